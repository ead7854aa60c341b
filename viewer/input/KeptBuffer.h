// The buffers that the reader, the decoder and the pool keep from one call to the next.
#pragma once

#include <cstddef>
#include <string>

namespace kivo::viewer {

// A kept buffer larger than this is given back: one long call must not hold its memory for the rest of the
// session.
inline constexpr std::size_t kKeptBytes = 64 * 1024;

inline void GiveBackIfLarge(std::string& text) {
    if (text.capacity() > kKeptBytes) std::string().swap(text);
}

}  // namespace kivo::viewer
