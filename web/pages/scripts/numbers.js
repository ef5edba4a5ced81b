// Numbers as the page reads and writes them: one rule for every panel,
// field and message. A number GL keeps as a float (every matrix, and what
// the pipeline makes of a vertex) is written with the fewest digits that
// give back that very float, and a double (gluPerspective's arguments,
// say) with the fewest that give back that double: what is shown is what
// GL holds, no more and no less. Nothing that is not 0 is ever written 0.

// A float's digits: the shortest of 1 to 9 significant digits that reads
// back as the same float (9 always do).
function floatDigits(value) {
  const float = Math.fround(value);
  for (let digits = 1; digits < 9; digits += 1) {
    const text = float.toPrecision(digits);
    if (Math.fround(Number(text)) === float) {
      return Number(text);
    }
  }
  return Number(float.toPrecision(9));
}

// value as text. single: held as a float (true) or a double; digits: no
// more significant digits than that, where a message rounds (a plain
// rounding, never to 0); decimal: the reader's decimal mark; minus: the
// sign written before a negative number ('−' in running text, '-' in
// source).
export function formatNumber(value, { single = true, digits = 0, decimal = '.', minus = '-' } = {}) {
  if (Number.isNaN(value)) {
    return 'NaN';
  }
  if (!Number.isFinite(value)) {
    return (value < 0 ? minus : '') + '∞';
  }
  if (value === 0) {
    return '0'; // (and never −0)
  }
  let shown = single ? floatDigits(value) : value;
  if (!Number.isFinite(shown)) {
    return (shown < 0 ? minus : '') + '∞'; // (a double beyond a float's range is a float's infinity)
  }
  if (digits) {
    shown = Number(shown.toPrecision(digits));
  }
  const text = String(Math.abs(shown))
    .replace('.', decimal)
    .replace('e-', 'e' + minus);
  return (shown < 0 ? minus : '') + text;
}

// Whether a number that is not 0 is tiny beside the largest of the
// numbers it is shown with: smaller than a float's last digit of it (so
// that adding it to the largest would change nothing). Often it is
// rounding (cos 90°), sometimes a true scale (gluOrtho2D over ±1e7): the
// page shows it greyed, and says that it is tiny beside the largest, not
// which, and never writes it 0, which GL does not hold.
export function isTinyBeside(value, largest) {
  return value !== 0 && Math.abs(value) < Math.abs(largest) * 2 ** -23;
}

// A number as a reader may type it: with a point or, as Brazilians write
// it, a comma, with C's f after it, in C's own forms (1e3, .5); null for
// anything else, and for what no double holds (1e999).
export function parseNumber(text) {
  // (A true minus, as the page writes one, is C's minus.)
  const plain = String(text)
    .trim()
    .replace(',', '.')
    .replace(/^\u2212/, '-')
    .replace(/[fF]$/, '');
  if (!/^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/.test(plain)) {
    return null;
  }
  const value = Number(plain);
  return Number.isFinite(value) ? value : null;
}

// What C++ makes of a number given to an unsigned int (live-arguments.h's
// live::argument), written as the source then shows it: how it was
// converted (how), and to what (value).
//  - A whole number is an integer literal (the source writes it with no
//    point or exponent), converted modulo 2³², exactly: −30 is 4294967266
//    and 4294967326 is 30 (how: 'same' where it was in range, 'wrapped'
//    where not). Past 2⁶³ − 1 it is no literal C++ compiles: a decimal one
//    with no suffix is an int, a long or a long long ('tooLarge').
//  - Any other is a floating literal: its fraction is dropped, toward zero,
//    so that 30.6 is 30 and −0.5 is 0 ('truncated'); one whose whole part
//    the type cannot hold has no conversion, and C++ leaves the result
//    undefined ('undefined').
// Where C++ gives nothing, the page gives the nearest value the type holds.
export function asUnsigned(value, bits = 32) {
  const modulus = 2n ** BigInt(bits);
  const highest = Number(modulus - 1n);
  if (Number.isInteger(value) && !/e/i.test(String(value))) {
    const whole = BigInt(value);
    if (whole > 2n ** 63n - 1n || whole < -(2n ** 63n - 1n)) {
      return { value: whole < 0n ? 0 : highest, how: 'tooLarge' };
    }
    const wrapped = Number(((whole % modulus) + modulus) % modulus);
    return { value: wrapped, how: wrapped === value ? 'same' : 'wrapped' };
  }
  const whole = Math.trunc(value) + 0; // (+ 0: never −0)
  if (whole < 0 || whole > highest) {
    return { value: whole < 0 ? 0 : highest, how: 'undefined' };
  }
  return { value: whole, how: 'truncated' };
}
