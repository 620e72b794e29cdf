// The text a window shows for a station text. Station texts are bytes of the system code page
// (code page 950 on the line's machines: Big5 with Microsoft's extensions), as the files keep
// them; the window draws UTF-8. Texts already in UTF-8 (ASCII, captions written in UTF-8) are
// shown as they are.
//
// Every back end defines: DecodeCodePage950 (the rest is portable, platform/display_text.cpp).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// True when text is well-formed UTF-8: no stray continuation byte, no cut or overlong sequence,
// no surrogate, nothing above U+10FFFF. ASCII and the empty text are UTF-8.
bool IsUtf8(std::string_view text);

// Code page 950 bytes as UTF-8. A byte or byte pair that does not decode becomes one U+FFFD and
// decoding goes on after it; nothing is dropped.
std::string DecodeCodePage950(std::string_view bytes);

// The text to draw for a station text: unchanged when it is UTF-8, else decoded as code page 950.
std::string DisplayText(std::string_view text);

}  // namespace platform
