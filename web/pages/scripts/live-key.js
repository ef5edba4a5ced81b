// A live argument's key: the line of its call's closing parenthesis and
// its place in the call, as one number (no call here has 16 arguments).
// The site's writer gives each input the keys it feeds, and the page
// answers the program's calls by them: both make them here.
export function keyOf(line, position) {
  return line * 16 + position;
}
