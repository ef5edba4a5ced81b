// The notes' Markdown as the site reads and writes it: markdown-it, with
// the maths ($…$, $$…$$) set as MathML by Temml, so that every engine
// shows it and screen readers read it, with no font to load. The notes'
// tests read the notes with this same parser.
import { tex } from '@mdit/plugin-tex';
import MarkdownIt from 'markdown-it';
import temml from 'temml';

export const markdown = new MarkdownIt({ html: false, linkify: false, typographer: false });
// Maths within a line may break after a relation or an operator, as TeX
// breaks it, so that a long formula wraps on a phone rather than running
// off the page. Each formula has a box of its own, since not every engine
// lets a <math> scroll: a display equation's box scrolls when it is wider
// than the column, and so does a formula within a line that cannot break
// enough (notes-page.js).
markdown.use(tex, {
  delimiters: 'dollars',
  render: (content, displayMode) => {
    const math = temml.renderToString(content, { displayMode, wrap: 'tex', throwOnError: true });
    return displayMode ? `<div class="equation">${math}</div>` : `<span class="formula">${math}</span>`;
  },
});

// Code blocks and tables may be wider than a phone: they scroll, and the
// keyboard must reach what scrolls.
const fence = markdown.renderer.rules.fence;
markdown.renderer.rules.fence = (tokens, index, options, env, self) =>
  fence(tokens, index, options, env, self).replace(/^<pre>/, '<pre tabindex="0">');
markdown.renderer.rules.table_open = () => '<div class="scrolls" tabindex="0"><table>\n';
markdown.renderer.rules.table_close = () => '</table></div>\n';

// A heading's or a link's words, as text: its text and its code.
export function plainText(inlineToken) {
  return inlineToken.children
    .filter((child) => child.type === 'text' || child.type === 'code_inline')
    .map((child) => child.content)
    .join('');
}

const Token = markdown.core.State.prototype.Token;

export function htmlBlock(content) {
  const token = new Token('html_block', '', 0);
  token.content = content;
  return token;
}

// The tokens with each heading raised by some levels: an experiment's ##
// is its own page's <h1>.
export function raised(tokens, by) {
  return tokens.map((token) => {
    if (token.type !== 'heading_open' && token.type !== 'heading_close') {
      return token;
    }
    const copy = Object.assign(new Token(token.type, '', token.nesting), token);
    copy.tag = `h${Number(token.tag.slice(1)) - by}`;
    return copy;
  });
}

// A table's corner cell, empty, is no header: a screen reader would read
// nothing for it. The stop or comma after a formula goes with it, onto
// the formula's own line when it is set apart on a phone.
export function render(tokens) {
  return markdown.renderer
    .render(tokens, markdown.options, {})
    .replace(/<th([^>]*)><\/th>/g, '<td$1></td>')
    .replace(/<\/math><\/span>([.,;:]+)/g, '</math>$1</span>');
}
