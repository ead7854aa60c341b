// The splitter: reads the trace's top level from the byte stream, checking its syntax, and cuts out the
// status table and each call whole, so that only one call is held and calls can be checked on other threads.
// Nothing between the tokens is kept: memory follows the largest call, whatever the blanks.
#include <algorithm>
#include <cstring>
#include <memory>

#include "viewer/input/CallDecoder.h"
#include "viewer/input/TraceReader.h"

#if defined(__SSE2__) && !defined(KIVO_SPLIT_BY_WORDS)
#define KIVO_SPLIT_BY_SSE2
#include <emmintrin.h>
#endif

namespace kivo::viewer {
namespace {

// The scan looks at a block of bytes at a time for the few that matter between and inside the values:
// 16 with SSE2 where the build may assume it, else 8 in a 64-bit word (both x86: little-endian).
#if defined(KIVO_SPLIT_BY_SSE2)
constexpr std::size_t kBlock = 16;
using tMask = uint32_t;  // a bit per byte, the first byte in the lowest bit
constexpr tMask kAll = 0xFFFFu;
constexpr tMask kLast = 0x8000u;  // the block's last byte
struct tClasses {
    tMask quotes, escapes, brackets, newlines;
};

inline __m128i Load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i Equal(__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }
inline tMask Bits(__m128i m) { return static_cast<tMask>(_mm_movemask_epi8(m)); }

// Quotes, backslashes, brackets and braces, and newlines for the count of lines, each kind by itself.
inline tClasses Classify(const char* p) {
    const __m128i v = Load(p);
    tClasses k;
    k.quotes = Bits(Equal(v, '"'));
    k.escapes = Bits(Equal(v, '\\'));
    k.brackets = Bits(
        _mm_or_si128(_mm_or_si128(Equal(v, '{'), Equal(v, '}')), _mm_or_si128(Equal(v, '['), Equal(v, ']'))));
    k.newlines = Bits(Equal(v, '\n'));
    return k;
}

// Each byte's bit set where the quotes at and before it are odd in number.
inline tMask PrefixParity(tMask quotes) {
    quotes ^= quotes << 1;
    quotes ^= quotes << 2;
    quotes ^= quotes << 4;
    quotes ^= quotes << 8;
    return quotes & kAll;
}

inline void BlankMasks(const char* p, tMask& other, tMask& newlines) {
    const __m128i v = Load(p);
    const __m128i nl = Equal(v, '\n');
    const __m128i blank = _mm_or_si128(_mm_or_si128(Equal(v, ' '), Equal(v, '\t')), _mm_or_si128(Equal(v, '\r'), nl));
    other = Bits(blank) ^ 0xFFFFu;
    newlines = Bits(nl);
}

inline unsigned First(tMask m) { return static_cast<unsigned>(__builtin_ctz(m)); }
inline unsigned Last(tMask m) { return 31u - static_cast<unsigned>(__builtin_clz(m)); }
inline unsigned Count(tMask m) { return static_cast<unsigned>(__builtin_popcount(m)); }
inline tMask Below(tMask m, unsigned i) { return m & ((tMask{1} << i) - 1); }
#else
constexpr std::size_t kBlock = 8;
using tMask = uint64_t;  // 0x80 in each byte that matches, the first byte lowest

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
constexpr tMask kAll = ~kLow7;
constexpr tMask kLast = tMask{0x80} << 56;
struct tClasses {
    tMask quotes, escapes, brackets, newlines;
};

inline uint64_t Load(const char* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// 0x80 in each byte of word that is c, exactly (no carry crosses from one byte to the next).
inline tMask Equal(uint64_t word, char c) {
    const uint64_t t = word ^ (kOnes * static_cast<unsigned char>(c));
    return ~(((t & kLow7) + kLow7) | t) & ~kLow7;
}

inline tClasses Classify(const char* p) {
    const uint64_t w = Load(p);
    tClasses k;
    k.quotes = Equal(w, '"');
    k.escapes = Equal(w, '\\');
    k.brackets = Equal(w, '{') | Equal(w, '}') | Equal(w, '[') | Equal(w, ']');
    k.newlines = Equal(w, '\n');
    return k;
}

inline tMask PrefixParity(tMask quotes) {
    uint64_t x = quotes >> 7;  // one in the lowest bit of each byte
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return (x & kOnes) << 7;
}

inline void BlankMasks(const char* p, tMask& other, tMask& newlines) {
    const uint64_t w = Load(p);
    newlines = Equal(w, '\n');
    other = (Equal(w, ' ') | Equal(w, '\t') | Equal(w, '\r') | newlines) ^ ~kLow7;
}

inline unsigned First(tMask m) { return static_cast<unsigned>(__builtin_ctzll(m)) / 8; }
inline unsigned Last(tMask m) { return (63u - static_cast<unsigned>(__builtin_clzll(m))) / 8; }
inline unsigned Count(tMask m) { return static_cast<unsigned>(__builtin_popcountll(m)); }
inline tMask Below(tMask m, unsigned i) { return i == 0 ? 0 : m & (~uint64_t{0} >> (64 - 8 * i)); }
#endif

constexpr bool IsStructural(char c) {
    return c == '{' || c == '}' || c == '[' || c == ']' || c == '\n' || c == '"' || c == '\\';
}

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The first byte that can begin a JSON value; anything else where a value must be is a syntax fault.
constexpr bool BeginsValue(int c) {
    return c == '{' || c == '[' || c == '"' || c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f' || c == 'n';
}

// The open brackets of a value, innermost last; the memory for them is kept from one value to the next.
class tOpenBrackets {
public:
    void Clear() { depth = 0; }
    bool Empty() const { return depth == 0; }
    void Push(char c) {
        if (depth == kinds.size()) {
            kinds.push_back(c);
        } else {
            kinds[depth] = c;
        }
        ++depth;
    }
    char Pop() { return kinds[--depth]; }
    std::size_t Capacity() const { return kinds.capacity(); }

private:
    std::string kinds;
    std::size_t depth = 0;
};

// The longest field name of the top level that is kept: longer ones are no name the trace has.
constexpr std::size_t kNameLimit = 256;

class Splitter {
public:
    Splitter(const tTraceInput& input, const tTraceHandler& handler, tReadStats& stats)
        : input(input), handler(handler), stats(stats), storage(new char[kHistory + kChunk]),
          chunk(storage.get() + kHistory) {
        Hold(0);
    }

    // False when the reading stopped (the input or the handler asked for it), or ended after a call that
    // its decoder will report.
    bool Run() {
        // An editor may begin the file with UTF-8's byte order mark: no part of the trace.
        if (Peek() == 0xEF) {
            for (const int mark : {0xEF, 0xBB, 0xBF}) {
                if (Peek() != mark) return Syntax(Peek(), tSyntax::kValue);
                ++pos;
            }
        }
        int c = SkipBlanks();
        if (c != '{') return NotThere(c, kTraceRoot, "expected an object");
        ++pos;
        c = SkipBlanks();
        if (c == '}') {
            ++pos;
        } else {
            for (;;) {
                if (c != '"') return Syntax(c, tSyntax::kFieldName);
                const tPlace at = Here();
                std::string name;
                const tCut cut = Cut(name, kNameLimit);
                if (cut == kStopped) return false;
                if (name.size() > kNameLimit) FailField(-1, Field(kTraceRoot, name), "unknown field");
                name = DecodeFieldName(name, at);
                c = SkipBlanks();
                if (c != ':') return Syntax(c, tSyntax::kColon);
                ++pos;
                c = SkipBlanks();
                if (name == "calls") {
                    if (callsGiven) FailField(-1, kTraceCalls, "given twice");
                    callsGiven = true;
                    if (c != '[') return NotThere(c, kTraceCalls, "expected an array");
                    if (!Calls()) return false;
                } else if (name == "statusDescriptions") {
                    const tWhere where = Field(kTraceRoot, name);
                    // The calls are shown as they are read: the table they use must be known before them.
                    if (callsGiven) FailField(-1, where, "expected before \"calls\"");
                    if (tableGiven) FailField(-1, where, "given twice");
                    tableGiven = true;
                    if (c != '{') return NotThere(c, where, "expected an object");
                    if (!StatusTable()) return false;
                } else if (name == "session") {
                    const tWhere where = Field(kTraceRoot, name);
                    // Its start is shown beside each call: it must be known before them too.
                    if (callsGiven) FailField(-1, where, "expected before \"calls\"");
                    if (sessionGiven) FailField(-1, where, "given twice");
                    sessionGiven = true;
                    if (c != '{') return NotThere(c, where, "expected an object");
                    if (!Session()) return false;
                } else {
                    FailField(-1, Field(kTraceRoot, name), "unknown field");
                }
                c = SkipBlanks();
                if (c == '}') {
                    ++pos;
                    break;
                }
                if (c != ',') return Syntax(c, tSyntax::kObjectNext);
                ++pos;
                c = SkipBlanks();
            }
        }
        if (!callsGiven) FailField(-1, kTraceCalls, "required field is missing");
        c = SkipBlanks();
        if (c >= 0) Syntax(c, tSyntax::kAfterEnd);
        return !stopped;
    }

private:
    // The bytes before the chunk kept for the excerpt of a fault at its first bytes.
    static constexpr std::size_t kHistory = kExcerptBefore;
    static constexpr std::size_t kChunk = 64 * 1024;

    enum tCut { kWhole, kBroken, kStopped };
    enum tStep { kOn, kEnds, kMismatch };  // after one structural byte of a value

    void Hold(std::size_t bytes) {
        stats.heldBytes = std::max(stats.heldBytes, kHistory + kChunk + brackets.Capacity() + bytes);
    }

    uint64_t Offset(const char* p) const { return base + static_cast<uint64_t>(p - chunk); }
    tPlace Here() const { return tPlace{line, base + pos - lineStart + 1}; }

    // The next byte, pos at it; -1 at the end of the trace or when the reading stopped.
    int Peek() {
        if (pos == size && !Fill()) return -1;
        return static_cast<unsigned char>(chunk[pos]);
    }

    bool Fill() {
        if (ended || stopped) return false;
        // The last bytes read stay before the chunk, for an excerpt.
        const std::size_t keep = std::min(kHistory, kept + size);
        std::memmove(storage.get() + kHistory - keep, chunk + size - keep, keep);
        kept = keep;
        base += size;
        pos = 0;
        size = 0;
        const std::size_t got = input(chunk, kChunk);
        if (got == kInputStopped) {
            stopped = true;
            return false;
        }
        size = std::min(got, kChunk);
        ended = size == 0;
        return !ended;
    }

    void NewLines(const char* block, tMask newlines) {
        line += Count(newlines);
        lineStart = Offset(block) + Last(newlines) + 1;
    }

    // The next byte that is not a blank, pos at it; -1 as Peek.
    int SkipBlanks() {
        for (;;) {
            if (pos == size && !Fill()) return -1;
            const char* p = chunk + pos;
            const char* end = chunk + size;
            for (; end - p >= static_cast<std::ptrdiff_t>(kBlock); p += kBlock) {
                tMask other, newlines;
                BlankMasks(p, other, newlines);
                if (other != 0) {
                    const unsigned first = First(other);
                    if (const tMask before = Below(newlines, first)) NewLines(p, before);
                    pos = static_cast<std::size_t>(p - chunk) + first;
                    return static_cast<unsigned char>(chunk[pos]);
                }
                if (newlines != 0) NewLines(p, newlines);
            }
            for (; p < end && IsBlank(*p); ++p) {
                if (*p == '\n') {
                    ++line;
                    lineStart = Offset(p) + 1;
                }
            }
            pos = static_cast<std::size_t>(p - chunk);
            if (p < end) return static_cast<unsigned char>(*p);
        }
    }

    // A syntax fault at the byte c (-1: the end) at pos; nothing when the reading has stopped there.
    bool Syntax(int c, tSyntax what) {
        if (stopped) return false;
        const std::size_t upTo = kept + pos + (c >= 0 ? 1 : 0);
        FailSyntax(Here(), c >= 0 ? what : tSyntax::kCutShort, std::string_view(chunk - kept, upTo), base > kept);
    }

    // c where a value of one kind must begin: another value is a fault of the field where, anything else of
    // the syntax.
    bool NotThere(int c, const tWhere& where, const char* what, long long callIndex = -1) {
        if (BeginsValue(c)) FailField(callIndex, where, what);
        return Syntax(c, tSyntax::kValue);
    }

    // Takes the value that begins at pos (an object, an array or a string) into text, up to the byte that
    // ends it. Only quotes, escapes and brackets are followed: the value's own parse finds every other fault
    // in it at its place. A closing bracket of the wrong kind ends it too (broken), as does the end of the
    // trace. Beyond limit bytes, text keeps only its first limit + 1.
    tCut Cut(std::string& text, std::size_t limit = static_cast<std::size_t>(-1)) {
        brackets.Clear();
        bool inString = chunk[pos] == '"';
        std::size_t from = pos++;
        const auto take = [&](std::size_t to) {
            if (text.size() > limit) return;
            const std::size_t room = limit - text.size();  // beyond it, one byte more marks the text as too long
            text.append(chunk + from, room < to - from ? room + 1 : to - from);
        };
        if (!inString) brackets.Push(chunk[from]);
        const char* escapedAt = nullptr;  // the byte after a backslash in a string, which it takes
        // A bracket outside a string.
        const auto bracket = [&](char c) {
            if (c == '{' || c == '[') {
                brackets.Push(c);
                return kOn;
            }
            if (brackets.Pop() != (c == '}' ? '{' : '[')) return kMismatch;
            return brackets.Empty() ? kEnds : kOn;
        };
        // One structural byte at q.
        const auto visit = [&](const char* q) {
            const char c = *q;
            if (c == '\n') {
                ++line;
                lineStart = Offset(q) + 1;
            } else if (q == escapedAt) {
                // An escaped quote or backslash is text.
            } else if (inString) {
                if (c == '\\') {
                    escapedAt = q + 1;
                } else if (c == '"') {
                    inString = false;
                    if (brackets.Empty()) return kEnds;
                }
            } else if (c == '"') {
                inString = true;
            } else if (c == '{' || c == '}' || c == '[' || c == ']') {
                return bracket(c);
            }
            return kOn;
        };
        for (;;) {
            const char* p = chunk + pos;
            const char* end = chunk + size;
            for (; end - p >= static_cast<std::ptrdiff_t>(kBlock); p += kBlock) {
                const tClasses k = Classify(p);
                // A block without escapes inside an object or array: the quotes tell which bytes are in a
                // string, and only the brackets outside them are looked at one by one.
                if (k.escapes == 0 && escapedAt != p && !brackets.Empty()) {
                    tMask inside = PrefixParity(k.quotes);
                    if (inString) inside ^= kAll;
                    for (tMask m = k.brackets & ~inside; m != 0; m &= m - 1) {
                        const unsigned i = First(m);
                        const tStep step = bracket(p[i]);
                        if (step == kOn) continue;
                        if (const tMask before = Below(k.newlines, i)) NewLines(p, before);
                        return Taken(take, p + i + 1, step == kEnds ? kWhole : kBroken);
                    }
                    if (k.newlines != 0) NewLines(p, k.newlines);
                    inString = (inside & kLast) != 0;  // as the block's last byte leaves it
                    continue;
                }
                for (tMask m = k.quotes | k.escapes | k.brackets | k.newlines; m != 0; m &= m - 1) {
                    const char* q = p + First(m);
                    const tStep step = visit(q);
                    if (step != kOn) return Taken(take, q + 1, step == kEnds ? kWhole : kBroken);
                }
            }
            for (; p < end; ++p) {
                if (!IsStructural(*p)) continue;
                const tStep step = visit(p);
                if (step != kOn) return Taken(take, p + 1, step == kEnds ? kWhole : kBroken);
            }
            pos = size;
            take(pos);
            Hold(text.capacity());
            // The chunk's buffer stays where it is: a backslash at its end takes the first byte read next.
            const bool escapeFirst = escapedAt == end;
            if (!Fill()) return stopped ? kStopped : kBroken;
            escapedAt = escapeFirst ? chunk : nullptr;
            from = 0;
        }
    }

    template <typename Take>
    tCut Taken(const Take& take, const char* end, tCut cut) {
        pos = static_cast<std::size_t>(end - chunk);
        take(pos);
        return cut;
    }

    bool StatusTable() {
        const tPlace at = Here();
        std::string text;
        const tCut cut = Cut(text);
        Hold(text.capacity());
        if (cut == kStopped) return false;
        tStatusTable table = DecodeStatusTable(text, at);
        if (cut != kWhole) return false;  // the decoder has found the fault already
        return !handler.statusDescriptions || handler.statusDescriptions(std::move(table));
    }

    bool Session() {
        const tPlace at = Here();
        std::string text;
        const tCut cut = Cut(text);
        Hold(text.capacity());
        if (cut == kStopped) return false;
        tTraceSession session = DecodeSession(text, at);
        if (cut != kWhole) return false;  // the decoder has found the fault already
        return !handler.session || handler.session(std::move(session));
    }

    bool Calls() {
        ++pos;
        int c = SkipBlanks();
        if (c == ']') {
            ++pos;
            return true;
        }
        // The handler may leave a buffer of its own in the text: the next call is read into it.
        tCallText call;
        for (std::size_t index = 0;; ++index) {
            if (c != '{') {
                return NotThere(c, Element(kTraceCalls, index), "expected an object", static_cast<long long>(index));
            }
            call.index = index;
            const tPlace at = Here();
            call.line = at.line;
            call.column = at.column;
            call.json.clear();
            // Most calls are about as long as the one before: one allocation for the text, if any.
            call.json.reserve(std::min(lastCall + lastCall / 4, kChunk));
            const tCut cut = Cut(call.json);
            Hold(call.json.capacity());
            if (cut == kStopped) return false;
            lastCall = call.json.size();
            if (handler.call && !handler.call(std::move(call))) return false;
            if (cut != kWhole) return false;  // its decoder reports the fault
            c = SkipBlanks();
            if (c == ']') {
                ++pos;
                return true;
            }
            if (c != ',') return Syntax(c, tSyntax::kArrayNext);
            ++pos;
            c = SkipBlanks();
        }
    }

    const tTraceInput& input;
    const tTraceHandler& handler;
    tReadStats& stats;
    std::unique_ptr<char[]> storage;  // kHistory bytes of what came before the chunk, then the chunk
    char* chunk;
    std::size_t pos = 0;   // the next byte of the chunk to look at
    std::size_t size = 0;  // bytes in the chunk
    std::size_t kept = 0;  // bytes before the chunk that are the trace's
    bool ended = false;
    bool stopped = false;
    uint64_t base = 0;       // the offset in the file of the chunk's first byte
    uint64_t line = 1;
    uint64_t lineStart = 0;  // the offset of the current line's first byte
    tOpenBrackets brackets;  // of the value being cut
    std::size_t lastCall = 0;
    bool callsGiven = false;
    bool tableGiven = false;
    bool sessionGiven = false;
};

}  // namespace

void ReadTrace(const tTraceInput& input, const tTraceHandler& handler, tReadStats& stats) {
    Splitter(input, handler, stats).Run();
}

void ReadTrace(const tTraceInput& input, const tTraceHandler& handler) {
    tReadStats stats;
    ReadTrace(input, handler, stats);
}

}  // namespace kivo::viewer
