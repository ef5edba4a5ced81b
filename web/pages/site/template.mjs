// A page's template, site/templates/NAME.html, filled in: each {{name}} by
// the value given, which is HTML already (escaped where it is text). A name
// the template has and the values lack is a fault, and so is a value the
// template has no place for. (A template file ends with a newline, which
// is not part of it.)
import { readFileSync } from 'node:fs';

const templates = new Map();

// JSON as a script element of a page holds it: with no "</" to end the
// element.
export const asScriptJson = (value) => JSON.stringify(value).replace(/</g, '\\u003c');

export function fill(name, values) {
  if (!templates.has(name)) {
    const text = readFileSync(new URL(`templates/${name}.html`, import.meta.url), 'utf8');
    templates.set(name, text.replace(/\n$/, ''));
  }
  const template = templates.get(name);
  const used = new Set();
  const filled = template.replace(/\{\{(\w+)\}\}/g, (whole, key) => {
    if (!(key in values)) {
      throw new Error(`the template ${name}.html has {{${key}}}, and nothing was given for it`);
    }
    used.add(key);
    return String(values[key]);
  });
  const unused = Object.keys(values).filter((key) => !used.has(key));
  if (unused.length) {
    throw new Error(`the template ${name}.html has no place for ${unused.join(', ')}`);
  }
  return filled;
}
