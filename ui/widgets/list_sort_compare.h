// The order in which the report list sorts its cells: hexadecimal numbers, then decimal numbers
// (a trailing "%" allowed), then dates, then plain text byte by byte. The first kind that both
// texts are decides, so texts of decimal digits only compare as hexadecimal numbers, which gives
// the same order.
#pragma once

#include <QString>
#include <optional>

// Negative, zero or positive as `a` sorts before, with or after `b`.
int CompareListTexts(const QString& a, const QString& b);

// The value of a text the unsigned base-16 conversion consumes to its end (leading blanks, a
// sign and a "0x" prefix accepted); none for any other text.
std::optional<unsigned long> HexListValue(const QString& text);
// The value of a text the floating-point conversion reads to its end or to a final "%".
std::optional<double> DecimalListValue(const QString& text);
