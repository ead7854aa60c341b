// Appending to a text through a pointer into its buffer. A call's JSON is some hundred pieces of a few bytes
// each, and std::string's append is a call of the library, with its checks, for every one of them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace kivo::viewer {

// While it is built, the text is as long as its buffer, the bytes after those appended being spare; when the
// builder goes, the text ends after the last byte appended, and keeps its buffer for the next call.
class TextBuilder {
public:
    explicit TextBuilder(std::string& text) : text(text), used(text.size()) {
        text.resize(used + kFirstRoom);
        Point();
    }
    ~TextBuilder() { text.resize(Size()); }  // shorter: never throws
    TextBuilder(const TextBuilder&) = delete;
    TextBuilder& operator=(const TextBuilder&) = delete;

    void Append(const char* bytes, std::size_t count) {
        Reserve(count);
        std::memcpy(next, bytes, count);
        next += count;
    }
    void Append(std::string_view piece) { Append(piece.data(), piece.size()); }
    // A piece of fixed text: its length is known where it is written.
    template <std::size_t N>
    void Append(const char (&literal)[N]) {
        Append(literal, N - 1);
    }
    void Append(char c) {
        Reserve(1);
        *next++ = c;
    }

    // Room for count more bytes, written at Next() and taken with Advance().
    void Reserve(std::size_t count) {
        if (static_cast<std::size_t>(end - next) < count) Grow(count);
    }
    char* Next() { return next; }
    void Advance(std::size_t count) { next += count; }

    std::size_t Size() const { return static_cast<std::size_t>(next - text.data()); }

private:
    static constexpr std::size_t kFirstRoom = 256;

    void Grow(std::size_t count) {
        const std::size_t size = Size();
        text.resize(std::max(2 * text.size(), size + count));
        used = size;
        Point();
    }
    void Point() {
        next = &text[0] + used;
        end = &text[0] + text.size();
    }

    std::string& text;
    std::size_t used;  // when the pointers were last set
    char* next = nullptr;
    char* end = nullptr;
};

// The appends of a builder and of a text itself, for code written once for both: a call's text goes through
// a builder, a few pieces at a time into a long text go to the text.
inline void Put(TextBuilder& out, const char* bytes, std::size_t count) { out.Append(bytes, count); }
inline void Put(TextBuilder& out, char c) { out.Append(c); }
inline void Put(std::string& out, const char* bytes, std::size_t count) { out.append(bytes, count); }
inline void Put(std::string& out, char c) { out += c; }
template <class tOut>
void Put(tOut& out, std::string_view piece) {
    Put(out, piece.data(), piece.size());
}
template <class tOut, std::size_t N>
void Put(tOut& out, const char (&literal)[N]) {
    Put(out, literal, N - 1);
}

}  // namespace kivo::viewer
