// The decoder's quick path: a call's text read in one pass, without a document, for a call that is right
// in every field, as nearly every call of a trace is.
#pragma once

#include <string_view>

#include "viewer/input/TraceModel.h"

namespace kivo::viewer {

// Whether a call's text is short and plain, as nearly every call's is: then the parser reads it as its
// strict form does, by recursion and without the check of UTF-8, and the quick path may read it.
// - At most 2,048 bytes: a text of n bytes nests at most n deep, and one this short is parsed by recursion,
//   on some 50 bytes of stack a level natively (about 128 KB at most, some 512 KB with the address
//   sanitizer), well within the megabyte or more that every thread of the viewer has.
// - No byte above 0x7F: such a text is UTF-8 whatever it holds. The check of UTF-8 costs the parser a test of
//   every byte of every string, and keeps it from scanning strings many bytes at a time.
// - No byte from 0x18 to 0x1F: scanning strings 16 bytes at a time (natively), the parser takes 0x1A to 0x1F
//   for text (it compares with 0x19). Such a byte is a fault wherever it is, and the strict parse names it.
bool IsShortPlainText(std::string_view text);

// Decodes the call's text in place (text ends in a NUL byte; it is overwritten) into call, whose buffers it
// reuses, and answers true; the call is then what the checking decoder makes of the same text. For any text
// that the checking decoder would refuse, and for some that it would take, it answers false with call in some
// valid state: the checking decoder then reads the text again and words what is wrong. Only for a text that
// IsShortPlainText takes.
bool DecodeCommonCall(char* text, tTraceCall& call);

}  // namespace kivo::viewer
