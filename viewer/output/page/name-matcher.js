// The viewer's name rule in the pages' script: one piece that EmbedPage.cmake puts where a template asks for it.
// The rule of --name: a pattern without '*' or '?' matches any part of the name; with them it must match
// the whole name, '*' any run of characters, '?' one character, every other character only itself. The
// matcher is the viewer's own: two pointers and the last '*' seen, never a regular expression, so no
// pattern can make it backtrack without end. Returns the test for one name.
function nameMatcher(pattern) {
  if (!/[*?]/.test(pattern)) return function (name) { return name.indexOf(pattern) >= 0; };
  var glob = Array.from(pattern);  // characters, not UTF-16 halves
  return function (name) {
    // A name without surrogate pairs is indexed as it is, its characters being its code units.
    var text = /[\uD800-\uDFFF]/.test(name) ? Array.from(name) : name;
    var p = 0, n = 0, star = -1, resume = 0;
    while (n < text.length) {
      if (p < glob.length && glob[p] === "*") {
        star = p++;
        resume = n;
      } else if (p < glob.length && (glob[p] === "?" || glob[p] === text[n])) {
        ++p;
        ++n;
      } else if (star >= 0) {
        p = star + 1;
        n = ++resume;
      } else {
        return false;
      }
    }
    while (p < glob.length && glob[p] === "*") ++p;
    return p === glob.length;
  };
}
