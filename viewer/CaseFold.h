// Case folding for the filters' --ignore-case: the simple folding of the letters that the plug-in's code
// pages hold and that the viewer's UTF-8 names and descriptions use most.
#pragma once

#include <string>

namespace kivo::viewer {

// The code point that a letter folds to (its small form), or the point itself. Covered: ASCII, Latin-1 and
// Latin Extended-A (every letter of code page 1252, with Ÿ to ÿ, ſ to s and µ to μ), Greek and Cyrillic
// (those of code page 932 and the rest of their blocks' simple folding), the full-width Latin letters and the
// Roman numerals of code page 932. A fold that takes more than one character (ß, İ) is left out, as simple
// folding does.
char32_t FoldCodePoint(char32_t point);

// UTF-8 text with every character folded; a byte that starts no well-formed character stays as it is.
std::string FoldCase(const std::string& text);

}  // namespace kivo::viewer
