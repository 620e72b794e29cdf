// The texts of the serial-number generator: the prefix a mask gives (with today's date in it when
// asked) and the serial number that follows another.
#pragma once

#include <cstddef>
#include <string>

#include "platform/clock.h"

namespace serialnumber {

// The part of `mask` before its first '#', at most `length` characters; with `addDate` the date
// text of `dateType` (0-4) replaces every occurrence of that type's placeholder.
std::string MaskPrefix(const std::string& mask, int length, bool addDate, int dateType,
                       const platform::CalendarTime& utcDate);

// The serial number after `serial`, whose first `prefixLength` characters are the prefix: the
// numeric part plus one, to as many digits (a carry out of the highest digit wraps it to zeros),
// or all zeros when the numeric part equals the last digits of `endValue` as a number.
std::string NextSerialNumber(const std::string& serial, std::size_t prefixLength,
                             const std::string& endValue);

}  // namespace serialnumber
