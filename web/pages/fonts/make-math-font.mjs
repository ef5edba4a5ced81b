// Cuts the maths font the notes' pages are set in, latinmodern-math.woff2,
// out of Latin Modern Math: the characters the site's maths is drawn with,
// and the letters and digits a new formula is the likeliest to want, with
// the MATH table and the glyphs it stretches fences and radicals with. Served with the site, it sets the maths the same way on
// every system, whatever fonts the reader has.
//
//     node web/pages/fonts/make-math-font.mjs SITE [FONT]
//
// SITE is a written site (build-web/web/site); FONT is Latin Modern Math
// (Debian: fonts-lmodern; the cutting is fonttools' pyftsubset, Debian's
// fonttools and python3-brotli). The site's check (checks/web/site_test.mjs)
// fails, naming the characters, when the maths uses one this font lacks:
// then cut it again.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { mathsCharacters } from './maths-characters.mjs';

const [site, font = '/usr/share/texmf/fonts/opentype/public/lm-math/latinmodern-math.otf'] = process.argv.slice(2);
if (!site) {
  console.error('usage: node make-math-font.mjs SITE [FONT]');
  process.exit(2);
}

const pages = (folder) =>
  readdirSync(folder, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory()
      ? pages(join(folder, entry.name))
      : entry.name.endsWith('.html')
        ? [join(folder, entry.name)]
        : []
  );
const used = new Set();
for (const page of pages(site)) {
  for (const character of mathsCharacters(readFileSync(page, 'utf8'))) {
    used.add(character.codePointAt(0));
  }
}
// Besides, the digits and the Latin letters, upright and italic, which a
// new formula is the likeliest to want.
const wanted = new Set(used);
for (const c of '0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ') {
  for (const drawn of mathsCharacters(`<math>${c}</math>`)) {
    wanted.add(drawn.codePointAt(0));
  }
}

const here = dirname(fileURLToPath(import.meta.url));
const work = mkdtempSync(join(tmpdir(), 'math-font-'));
try {
  const unicodes = join(work, 'unicodes');
  writeFileSync(
    unicodes,
    [...wanted]
      .sort((a, b) => a - b)
      .map((c) => c.toString(16))
      .join('\n') + '\n'
  );
  execFileSync(
    'pyftsubset',
    [
      font,
      `--unicodes-file=${unicodes}`,
      // Every OpenType feature: math's script-size forms (ssty) among them.
      '--layout-features=*',
      '--flavor=woff2',
      `--output-file=${join(here, 'latinmodern-math.woff2')}`,
    ],
    { stdio: 'inherit' }
  );
} finally {
  rmSync(work, { recursive: true, force: true });
}
console.log(`latinmodern-math.woff2: ${used.size} characters used by the site's maths, ${wanted.size} in all`);
