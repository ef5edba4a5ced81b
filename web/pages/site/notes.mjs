// The notes of every language, read: each language's README.md, whose
// "##" list gives the chapters in their order, and a file for each, parsed
// (site/markdown.mjs), with its headings. A section has the same anchor in
// every language (its English heading's, as GitHub makes anchors in the
// English file, by github-slugger), so that the language switch keeps the
// reader where they are; a link to a section of another language's file,
// written with the anchor GitHub makes in that file, is led to the same
// section on the site, and every link of the notes to what the site holds.
import { readFileSync, readdirSync } from 'node:fs';
import { join, posix } from 'node:path';

import GithubSlugger from 'github-slugger';

import { markdown, plainText } from './markdown.mjs';

// GitHub's anchor for each heading of a file, -1, -2 after a repeated one
// (the notes' tests take them from here too).
export function anchorsFor(headings) {
  const slugger = new GithubSlugger();
  return headings.map((text) => slugger.slug(text));
}

// A chapter's page, from its file's name: 07-projection.md is projection.html.
export const pageOf = (file) => `${file.replace(/^\d+-/, '').replace(/\.md$/, '')}.html`;

// A language's notes: README.md, whose "##" list gives the chapters in
// their order, and a file for each, parsed, with its headings.
function readNotes(project, language) {
  const folder = join(project, 'docs', language);
  const parse = (file) => {
    const path = join(folder, file);
    const tokens = markdown.parse(readFileSync(path, 'utf8'), {});
    const headings = [];
    tokens.forEach((token, index) => {
      if (token.type === 'heading_open') {
        headings.push({ index, level: Number(token.tag.slice(1)), text: plainText(tokens[index + 1]) });
      }
    });
    return { file, path, tokens, headings, ownAnchors: anchorsFor(headings.map((heading) => heading.text)) };
  };
  const readme = parse('README.md');
  const contents = readme.headings.find((heading) => heading.level === 2);
  if (!contents) {
    throw new Error(`${readme.path}: no "##" heading before the list of chapters`);
  }
  const files = readme.tokens
    .slice(contents.index)
    .flatMap((token) => (token.children || []).filter((child) => child.type === 'link_open'))
    .map((link) => link.attrGet('href'));
  const onDisk = readdirSync(folder)
    .filter((file) => file.endsWith('.md') && file !== 'README.md')
    .sort();
  if (JSON.stringify(files) !== JSON.stringify(onDisk)) {
    throw new Error(`${readme.path}: its contents list ${files.join(', ')}, but the folder holds ${onDisk.join(', ')}`);
  }
  return { language, readme, contents, chapters: files.map(parse) };
}

export function readCourseNotes(project, languages) {
  const notes = Object.fromEntries(languages.map((language) => [language, readNotes(project, language)]));
  const english = notes.en;

  // Every language's headings take the English ones' anchors, one for one,
  // file by file.
  for (const language of languages) {
    const { chapters, readme } = notes[language];
    for (const [i, chapter] of chapters.entries()) {
      const ours = english.chapters[i];
      if (
        chapter.file !== ours.file ||
        chapter.headings.length !== ours.headings.length ||
        chapter.headings.some((heading, h) => heading.level !== ours.headings[h].level)
      ) {
        throw new Error(`${chapter.path}: its headings do not match ${ours.path}'s, one for one`);
      }
      chapter.page = pageOf(chapter.file);
      chapter.headings.forEach((heading, h) => {
        heading.anchor = ours.ownAnchors[h];
        heading.english = ours.headings[h].text;
        chapter.tokens[heading.index].attrSet('id', heading.anchor);
      });
    }
    readme.headings.forEach((heading, h) => {
      heading.anchor = english.readme.ownAnchors[h];
    });
  }

  // Where a link of the notes leads, from a page of the site in the
  // language's folder: a chapter's file to its page, and its anchor (as
  // GitHub makes it in that file) to the section's anchor on the site; the
  // project's files that the site holds to their copies beside the pages'
  // folders.
  function siteLink(href, language, where) {
    if (/^(https?:|mailto:)/.test(href)) {
      return href;
    }
    // A program's source with a query is that program running, live, with
    // the query's arguments and vertex (a link that, read on GitHub, opens
    // the source itself).
    const live = /^\.\.\/\.\.\/(spinwire|gableshift)\/\1\.cpp\?([\w.,=&%-]+)$/.exec(href);
    if (live) {
      return `programs/${live[1]}.html?${live[2]}`;
    }
    const [path, encodedAnchor] = href.split('#');
    // (markdown-it writes the link's letters beyond ASCII escaped.)
    const anchor = encodedAnchor && decodeURIComponent(encodedAnchor);
    const chapterLink = /^(?:\.\.\/([\w-]+)\/)?([\w-]+\.md)?$/.exec(path);
    if (chapterLink && languages.includes(chapterLink[1] || language)) {
      const linked = notes[chapterLink[1] || language];
      const file = chapterLink[2] || where.file;
      const folder = chapterLink[1] ? `../${chapterLink[1]}/` : '';
      if (file === 'README.md') {
        return `${folder}index.html${anchor ? `#${anchor}` : ''}`;
      }
      const chapter = linked.chapters.find((each) => each.file === file);
      if (!chapter) {
        throw new Error(`${where.path}: the notes link to ${href}, and there is no ${file}`);
      }
      if (!anchor) {
        return `${folder}${chapter.page}`;
      }
      const h = chapter.ownAnchors.indexOf(anchor);
      if (h === -1) {
        throw new Error(`${where.path}: the notes link to ${href}, and ${file} has no section with that anchor`);
      }
      return `${folder}${chapter.page}#${chapter.headings[h].anchor}`;
    }
    const inProject = posix.normalize(posix.join('docs', language, path));
    if (
      /^docs\/pictures\/[\w.-]+$/.test(inProject) ||
      /^experiments\/[\w-]+\/[\w-]+\.(change|png)$/.test(inProject) ||
      /^(spinwire\/spinwire|gableshift\/gableshift)\.cpp$/.test(inProject)
    ) {
      return `../${inProject.replace(/^docs\//, '')}${anchor ? `#${anchor}` : ''}`;
    }
    throw new Error(`${where.path}: the notes link to ${href}, which the site does not hold`);
  }

  for (const language of languages) {
    for (const where of [notes[language].readme, ...notes[language].chapters]) {
      for (const token of where.tokens) {
        for (const child of token.children || []) {
          if (child.type === 'link_open') {
            child.attrSet('href', siteLink(child.attrGet('href'), language, where));
          } else if (child.type === 'image') {
            child.attrSet('src', siteLink(child.attrGet('src'), language, where));
          }
        }
      }
    }
  }
  return notes;
}
