// One fuzz input through the legacy page's Base64 decoder and encoder: the libFuzzer target
// (base64_fuzzer.cpp) and the corpus test (tests/legacy_page/base64_corpus_test.cpp) share it.
// The input is decoded as text in a buffer of its own size, and encoded as bytes. False when a
// decoded text does not encode back to the same bytes' decoding, a refused text changed the
// buffer, or encoded bytes do not decode back to themselves.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "legacy_page/legacy_text_utils.h"

namespace base64_fuzz {

// The text of `length` bytes at the start of `buffer` (sized for it) decodes back to them.
inline bool RoundTrips(std::vector<std::uint8_t> buffer, std::size_t length) {
    const std::vector<std::uint8_t> bytes(buffer.begin(),
                                          buffer.begin() + static_cast<std::ptrdiff_t>(length));
    buffer.resize((length + 2) / 3 * 4 + 1);
    if (!Base64Encode(buffer, length)) {
        return false;
    }
    std::size_t characters = 0;
    while (characters < buffer.size() && buffer[characters] != 0) {
        ++characters;
    }
    return characters == (length + 2) / 3 * 4 && Base64Decode(buffer, characters) &&
           characters == length && std::equal(bytes.begin(), bytes.end(), buffer.begin());
}

inline bool FuzzBase64(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> text(data, data + size);
    std::size_t length = text.size();
    bool ok = true;
    if (!Base64Decode(text, length)) {
        // Refused: buffer and length as they were.
        ok = length == size && std::equal(text.begin(), text.end(), data);
    } else {
        ok = length <= size * 3 / 4 && (length > kBase64MaxInput || RoundTrips(text, length));
    }
    // Any bytes round-trip through their text.
    const std::vector<std::uint8_t> bytes(data, data + size);
    return ok && (size > kBase64MaxInput || RoundTrips(bytes, size));
}

}  // namespace base64_fuzz
