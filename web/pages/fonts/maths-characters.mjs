// The characters a page's maths is drawn with: the text inside its <math>
// elements, with its character references read, and the italic form of
// each letter, in which an engine draws a variable of one letter (MathML's
// mathvariant "auto", CSS's text-transform: math-auto).
const named = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: '\u00a0' };

// A letter's mathematical italic, or null. Unicode keeps the italic h apart,
// as the Planck constant.
function italic(character) {
  const c = character.codePointAt(0);
  if (c === 0x68) return '\u210e';
  if (c >= 0x41 && c <= 0x5a) return String.fromCodePoint(0x1d434 + c - 0x41);
  if (c >= 0x61 && c <= 0x7a) return String.fromCodePoint(0x1d44e + c - 0x61);
  if (c >= 0x391 && c <= 0x3a9) return String.fromCodePoint(0x1d6e2 + c - 0x391);
  if (c >= 0x3b1 && c <= 0x3c9) return String.fromCodePoint(0x1d6fc + c - 0x3b1);
  return null;
}

export function mathsCharacters(html) {
  const found = new Set();
  for (const [, maths] of html.matchAll(/<math\b[^>]*>([\s\S]*?)<\/math>/g)) {
    const text = maths
      .replace(/<annotation\b[\s\S]*?<\/annotation>/g, '')
      .replace(/<[^>]*>/g, '')
      .replace(/&(#x[0-9a-f]+|#[0-9]+|[a-z]+);/gi, (whole, name) =>
        name[0] === '#'
          ? String.fromCodePoint(
              name[1] === 'x' || name[1] === 'X' ? parseInt(name.slice(2), 16) : Number(name.slice(1))
            )
          : (named[name] ?? whole)
      );
    for (const character of text) {
      if (!/\s/.test(character)) {
        found.add(character);
        const slanted = italic(character);
        if (slanted) {
          found.add(slanted);
        }
      }
    }
  }
  return found;
}
