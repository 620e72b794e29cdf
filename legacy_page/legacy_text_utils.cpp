/*
 * Tests whether a path names a directory, converts bytes to and from Base64 inside a caller's
 * buffer, and turns a text file into Base64 lines. The buffer encoder and the file converter share
 * EncodeText, while the decoder looks characters up in a reverse table built from the same
 * alphabet at compile time. Both buffer functions build their result aside and copy it back after
 * the last check, so a false return leaves the buffer as it was.
 */
#include "legacy_page/legacy_text_utils.h"

#include <array>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/text.h"

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The six-bit value of each character; -1 outside the alphabet.
constexpr std::array<int, 256> SixBitValues() {
    std::array<int, 256> values{};
    // Zero is the value of 'A', so characters outside the alphabet need a negative mark.
    values.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    }
    return values;
}
constexpr std::array<int, 256> kSixBitValues = SixBitValues();

// Packs three bytes into 24 bits and cuts them into four six-bit indexes; a short last group is
// filled with zero bits and "=". "Man" gives "TWFu", "Ma" gives "TWE=".
std::string EncodeText(const std::uint8_t* bytes, std::size_t length) {
    std::string text;
    text.reserve((length + 2) / 3 * 4);
    for (std::size_t i = 0; i < length; i += 3) {
        const std::size_t left = length - i;
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) |
                                    (left > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                    (left > 2 ? std::uint32_t{bytes[i + 2]} : 0);
        text += kAlphabet[(group >> 18) & 0x3F];
        text += kAlphabet[(group >> 12) & 0x3F];
        text += left > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=';
        text += left > 2 ? kAlphabet[group & 0x3F] : '=';
    }
    return text;
}

// The next read of at most kEncodeLineChars characters, up to and with its line feed.
std::string_view NextRead(std::string_view bytes, std::size_t& position) {
    // A line longer than the limit comes back in pieces: 1500 characters and a line feed give
    // reads of 1023 and 478. The position must not lie past the end, or the subtraction wraps.
    const std::size_t end = bytes.find('\n', position);
    std::size_t count =
        end == std::string_view::npos ? bytes.size() - position : end + 1 - position;
    count = std::min(count, kEncodeLineChars);
    const std::string_view read = bytes.substr(position, count);
    position += count;
    return read;
}

}  // namespace

bool IsDirectoryPath(const std::string& path) {
    std::vector<platform::FileEntry> found;
    if (path.starts_with("\\\\")) {
        // A share is searched inside; its first entry (".") is a directory when it is reached.
        const std::string inside = path + (path.ends_with('\\') ? "*" : "\\*");
        return platform::FindFiles(inside, found);
    }
    return platform::FindFiles(path, found) && !found.empty() && found.front().isFolder;
}

bool Base64Encode(std::span<std::uint8_t> buffer, std::size_t length) {
    if (length > kBase64MaxInput || length > buffer.size()) {
        return false;
    }
    const std::string text = EncodeText(buffer.data(), length);
    // The largest input, 153597 bytes, makes 204796 characters and needs 204797 bytes with the
    // zero byte.
    if (text.size() + 1 > buffer.size()) {
        return false;
    }
    std::copy(text.begin(), text.end(), buffer.begin());
    buffer[text.size()] = 0;
    return true;
}

bool Base64Decode(std::span<std::uint8_t> buffer, std::size_t& length) {
    if (length > buffer.size()) {
        return false;
    }
    std::size_t characters = length;
    std::size_t padding = 0;
    // Padding is optional: "TWE" decodes like "TWE=".
    while (characters > 0 && buffer[characters - 1] == '=') {
        --characters;
        ++padding;
    }
    if (padding > 2 || characters % 4 == 1) {
        return false;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(characters * 3 / 4);
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (std::size_t i = 0; i < characters; ++i) {
        const int value = kSixBitValues[buffer[i]];
        if (value < 0) {
            return false;
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        bitCount += 6;
        // A byte is taken as soon as eight bits are there. For "TWE" the count runs 6, 12 (byte, 4
        // left), 10 (byte, 2 left), and the last two bits are dropped.
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> bitCount));
        }
    }
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    length = bytes.size();
    return true;
}

bool EncodeFileLines(const std::string& source, const std::string& target, std::string& lastLine) {
    const std::string sourcePath = platform::Trim(source);
    if (sourcePath.empty()) {
        return false;
    }
    // The target goes before the source is read, so the two paths must name different files.
    if (platform::FileExists(target)) {
        platform::DeleteFileAt(target);
    }
    std::string bytes;
    if (!platform::ReadWholeFile(sourcePath, bytes)) {
        return false;
    }
    std::string encoded;
    for (std::size_t position = 0; position < bytes.size();) {
        const std::string line = platform::Trim(NextRead(bytes, position));
        // A file of blank lines only gives an empty target and leaves lastLine unchanged.
        if (line.empty()) {
            continue;
        }
        lastLine = line;
        encoded += EncodeText(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
        encoded += "\r\n";
    }
    return platform::WriteWholeFile(target, encoded);
}
