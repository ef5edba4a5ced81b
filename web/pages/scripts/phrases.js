// A phrase of the pages' words (words/LANGUAGE.json) with its {names}
// filled in. The words are HTML of our own; what fills them is text, and
// is escaped, then wrapped as given. One definition for the site's writer,
// which fills the words it writes (make-site.mjs), and for the program's
// page, which fills those it says as the program loads and runs.

export function escapeHtml(text) {
  return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

// (For the site's writer: a phrase with each value set as code.)
export function sayWithCode(phrase, values) {
  return say(phrase, values, (html) => `<code>${html}</code>`);
}

export function say(phrase, values, wrap) {
  return phrase.replace(/\{(\w+)\}/g, (whole, name) => {
    if (!values || !(name in values)) {
      return whole;
    }
    const html = escapeHtml(values[name]);
    return wrap ? wrap(html) : html;
  });
}
