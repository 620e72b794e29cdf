// The Linux back end of DecodeCodePage950: the C library's iconv converter "CP950".
#include <errno.h>
#include <iconv.h>

#include <cstdint>
#include <string>

#include "platform/display_text.h"

namespace platform {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool IsLeadByte(std::uint8_t byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

bool IsTrailByte(std::uint8_t byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE);
}

// The bytes one undecodable character takes: a lead byte with a trail byte after it is one
// unmapped pair; any other byte stands alone, so an ASCII byte after a stray lead byte shows.
std::size_t UndecodableLength(std::string_view rest) {
    const bool pair = rest.size() >= 2 && IsLeadByte(static_cast<std::uint8_t>(rest[0])) &&
                      IsTrailByte(static_cast<std::uint8_t>(rest[1]));
    return pair ? 2 : 1;
}

// Without the converter ASCII still shows and every other byte is one replacement.
std::string AsciiOnly(std::string_view bytes) {
    std::string text;
    for (const char byte : bytes) {
        if (static_cast<std::uint8_t>(byte) < 0x80) {
            text += byte;
        } else {
            text += kReplacement;
        }
    }
    return text;
}

}  // namespace

std::string DecodeCodePage950(std::string_view bytes) {
    const iconv_t converter = iconv_open("UTF-8", "CP950");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return AsciiOnly(bytes);
    }
    std::string text;
    char buffer[256];
    std::size_t at = 0;
    while (at < bytes.size()) {
        char* in = const_cast<char*>(bytes.data() + at);  // iconv's signature; it only reads
        std::size_t inLeft = bytes.size() - at;
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        text.append(buffer, static_cast<std::size_t>(out - buffer));
        at = bytes.size() - inLeft;
        if (result != static_cast<std::size_t>(-1) || error == E2BIG) {
            continue;
        }
        // EILSEQ (no such character) or EINVAL (a lead byte at the end).
        text += kReplacement;
        at += UndecodableLength(bytes.substr(at));
    }
    iconv_close(converter);
    return text;
}

}  // namespace platform
