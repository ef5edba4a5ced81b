// The course notes as the tests read them, read with the site's own
// Markdown parser (web/pages/site/markdown.mjs: markdown-it), so that a
// section, a code block or a paragraph is one to the tests where it is one
// on the site:
//
//     node notes-outline.mjs DOCS OUTLINE.json
//
// For each language's folder of DOCS, each file (README.md first, then
// the chapters in their order), its sections, split at its #, ## and ###
// headings (the text before the first is the section ""), each with its
// heading as written, its body (the lines up to the next heading), its
// prose (the body without its code blocks), its code blocks (each with its
// opening line, "```cpp"), its paragraphs, each as written, and its
// anchor as GitHub makes it (github-slugger, as the site does); and the
// file's links, each as written.
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { markdown, plainText } from '../../web/pages/site/markdown.mjs';
import { anchorsFor } from '../../web/pages/site/notes.mjs';

const [docs, output] = process.argv.slice(2);
if (!docs || !output) {
  console.error('usage: node notes-outline.mjs DOCS OUTLINE.json');
  process.exit(2);
}

const lines = (all, from, to) =>
  all
    .slice(from, to)
    .map((line) => `${line}\n`)
    .join('');

function sectionsOf(source) {
  const all = source.split('\n');
  if (all[all.length - 1] === '') {
    all.pop(); // (the newline that ends the file ends its last line)
  }
  const tokens = markdown.parse(source, {});
  const headings = tokens
    .map((token, index) => ({ token, index }))
    .filter(
      ({ token }) => token.type === 'heading_open' && token.level === 0 && ['h1', 'h2', 'h3'].includes(token.tag)
    );
  const anchors = anchorsFor(headings.map(({ index }) => plainText(tokens[index + 1])));
  const starts = [{ heading: '', from: 0, index: 0 }].concat(
    headings.map(({ token, index }) => ({
      heading: tokens[index + 1].content,
      from: token.map[1],
      at: token.map[0],
      index,
    }))
  );
  return starts.map((start, k) => {
    const to = k + 1 < starts.length ? starts[k + 1].at : all.length;
    const inside = tokens.filter((token) => token.map && token.map[0] >= start.from && token.map[0] < to);
    const fences = inside.filter((token) => token.type === 'fence');
    const prose = all
      .slice(start.from, to)
      .map((line, i) => ({ line, n: start.from + i }))
      .filter(({ n }) => !fences.some((fence) => n >= fence.map[0] && n < fence.map[1]))
      .map(({ line }) => `${line}\n`)
      .join('');
    return {
      heading: start.heading,
      anchor: k === 0 ? '' : anchors[k - 1],
      body: lines(all, start.from, to),
      prose,
      code: fences.map((fence) => `${fence.markup}${fence.info}\n${fence.content}`),
      paragraphs: inside
        .filter((token) => token.type === 'paragraph_open')
        .map((token) => lines(all, token.map[0], token.map[1])),
    };
  });
}

const outline = {};
for (const language of ['en', 'pt-BR']) {
  const folder = join(docs, language);
  const files = readdirSync(folder)
    .filter((file) => file.endsWith('.md') && file !== 'README.md')
    .sort();
  outline[language] = ['README.md', ...files].map((file) => {
    const source = readFileSync(join(folder, file), 'utf8');
    const links = markdown
      .parse(source, {})
      .flatMap((token) => token.children || [])
      .filter((child) => child.type === 'link_open')
      .map((link) => decodeURI(link.attrGet('href')));
    return { file, sections: sectionsOf(source), links };
  });
}
writeFileSync(output, JSON.stringify(outline));
