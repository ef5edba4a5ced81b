// A panel of the live source stands under the chosen call, after the line
// of its closing parenthesis, in the source: it is seen beside the call
// wherever the source is scrolled to. (Where the matrix and the vertex are
// under the same line, the last chosen comes first.)
function placeUnder(code, button, panel) {
  const walker = document.createTreeWalker(code, NodeFilter.SHOW_TEXT);
  walker.currentNode = button;
  let newlines = Number(button.dataset.lines);
  let node = walker.nextNode();
  while (node) {
    let newline = -1;
    while (!button.contains(node) && newlines > 0 && (newline = node.data.indexOf('\n', newline + 1)) >= 0) {
      newlines -= 1;
      if (newlines === 0) {
        const rest = node.splitText(newline + 1);
        rest.parentNode.insertBefore(panel, rest);
        return;
      }
    }
    node = walker.nextNode();
  }
}

// A call's button opens its panel under the call, and closes the one that
// had it (previous, or null). Gives the button that has it now.
export function openUnder(code, previous, button, panel) {
  if (previous) {
    previous.setAttribute('aria-expanded', 'false');
  }
  button.setAttribute('aria-expanded', 'true');
  panel.hidden = false;
  placeUnder(code, button, panel);
  return button;
}
