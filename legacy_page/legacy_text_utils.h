// Small text and file utilities of the legacy station page: a directory test for local and
// network paths, Base64 (RFC 4648 alphabet, "=" padding, no line breaks) in place in a caller's
// buffer, and a converter that rewrites a text file as one Base64 line per non-empty line.
// (The field splitter is GetField of ui/get_field.h.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The encoder works through areas of 204800 bytes: an input may hold at most 153597 bytes, whose
// text (4 characters per 3 bytes) and its zero byte fill them.
inline constexpr std::size_t kBase64WorkArea = 204800;
inline constexpr std::size_t kBase64MaxInput = 153597;

// The lines the file converter reads: at most 1023 characters a read.
inline constexpr std::size_t kEncodeLineChars = 1023;

// True when the path names an existing directory. A network path ("\\server\share") is looked
// into (its entries are searched), so a reachable share counts as a directory.
bool IsDirectoryPath(const std::string& path);

// The Base64 text of the first `length` bytes of `buffer`, followed by a zero byte, replaces
// them. False, with the buffer untouched, when the input is longer than kBase64MaxInput or the
// text and its zero byte do not fit in the buffer.
bool Base64Encode(std::span<std::uint8_t> buffer, std::size_t length);

// The bytes that the Base64 text of `length` characters at the start of `buffer` encodes replace
// it; `length` becomes their number. False, with buffer and length untouched, when `length`
// exceeds the buffer, a character lies outside the alphabet (an "=" only ends the text, at most
// two), or the text ends in a single character, which holds no whole byte.
bool Base64Decode(std::span<std::uint8_t> buffer, std::size_t& length);

// Writes `target` from `source`: every line (read 1023 characters at a time), trimmed, unless
// empty, as its Base64 text and CR LF; an existing target is replaced. `lastLine` receives each
// trimmed line as it is written. False when the source path is empty (nothing happens) or a file
// cannot be read or written.
bool EncodeFileLines(const std::string& source, const std::string& target, std::string& lastLine);
