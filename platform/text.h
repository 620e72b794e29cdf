// Text helpers: the stand-in for CString::Format and the small string operations the station
// uses. Text is single-byte; no function transcodes bytes, and letter case is ASCII only (bytes
// from 0x80 up are left as they are), whatever the process locale.
//
// Every back end defines: TextToDouble (the rest is portable, platform/text.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// printf-style formatting with the C library's exact output, of any length.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Trimming of white space (space, tab, CR, LF, vertical tab, form feed), as CString::Trim.
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string Trim(std::string_view text);

// ASCII letter case.
std::string ToUpperAscii(std::string_view text);
std::string ToLowerAscii(std::string_view text);

// Comparison ignoring ASCII letter case, as _stricmp (both sides folded to lower case, bytes
// compared unsigned): negative, 0 or positive. Equality alone: EqualsNoCase in name_case.h.
int CompareNoCase(std::string_view left, std::string_view right);
// True when text begins with prefix, letter case ignored (an empty prefix always matches).
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// Bytes as upper-case hexadecimal pairs separated by one blank: "08 F2 71"; no bytes give "".
std::string BytesToSpacedHex(const std::uint8_t* bytes, std::size_t count);

// Number parsers with the C library's semantics: leading white space is skipped, the leading
// number is read and the rest ignored; a text without a number gives 0. Results saturate as the
// Windows C library's do, so no input has undefined behaviour.
//
// atoi: optional sign and decimal digits; out of range gives INT_MIN or INT_MAX.
int TextToInt(std::string_view text);
// strtoul as on Windows (32-bit unsigned long): base 2-36, or 0 for C prefixes ("0x" hex,
// "0" octal); "0x" is also accepted with base 16. A minus sign negates modulo 2^32; a value
// beyond 32 bits gives 0xFFFFFFFF. An invalid base gives 0.
std::uint32_t TextToUnsigned(std::string_view text, int base);
// atof: decimal or hexadecimal floating-point text; the decimal point is always '.'.
double TextToDouble(std::string_view text);

}  // namespace platform
