/*
 * Builds serial-number texts without touching files or slot state. MaskPrefix makes the fixed
 * front part, and NextSerialNumber advances the characters behind it; the generator passes the
 * length of that prefix back in, so both agree where the number begins. Counting is done on the
 * characters themselves, which keeps leading zeros and the width and cannot overflow an integer.
 */
#include "steps/serial_number_text.h"

#include <algorithm>

#include "platform/text.h"

namespace serialnumber {
namespace {

struct DateForm {
    const char* placeholder;
    std::string (*text)(const platform::CalendarTime&);
};

// The position in this table is the dateType value from the settings, so the rows must keep their
// order.
const DateForm kDateForms[] = {
    {"YYYYMMDD",
     [](const platform::CalendarTime& t) {
         return platform::Format("%04d%02d%02d", t.year, t.month, t.day);
     }},
    {"YYMMDD",
     [](const platform::CalendarTime& t) {
         return platform::Format("%02d%02d%02d", t.year - 2000, t.month, t.day);
     }},
    {"YMDD",
     [](const platform::CalendarTime& t) {
         // The month takes one character: 1 to 9, then A, B and C for October to December. 7
         // October 2025 gives "5A07".
         return platform::Format("%d%c%02d", t.year % 10, "0123456789ABC"[t.month % 13], t.day);
     }},
    {"YYYYMM",
     [](const platform::CalendarTime& t) { return platform::Format("%04d%02d", t.year, t.month); }},
    {"YYMM",
     [](const platform::CalendarTime& t) {
         return platform::Format("%d%02d", t.year - 2000, t.month);
     }},
};

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement is not scanned again.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Decimal texts compared as numbers: leading zeros do not count.
bool SameNumber(const std::string& left, const std::string& right) {
    // "0099" and "99" both reduce to "99". Comparing texts avoids a conversion that long numbers
    // could overflow.
    const auto digits = [](const std::string& text) {
        const std::size_t first = text.find_first_not_of('0');
        return first == std::string::npos ? std::string() : text.substr(first);
    };
    return digits(left) == digits(right);
}

}  // namespace

std::string MaskPrefix(const std::string& mask, int length, bool addDate, int dateType,
                       const platform::CalendarTime& utcDate) {
    // A mask without '#' is taken whole. The cut to `length` comes before the date goes in, so a
    // placeholder that was cut short stays as plain text. Mask "AB-YYMM####", length 11 and type 4
    // in March 2025 give "AB-2503", leaving four places for the number.
    std::string prefix = mask.substr(0, mask.find('#'));
    prefix = prefix.substr(0, static_cast<std::size_t>(std::max(length, 0)));
    if (addDate && dateType >= 0 && dateType < static_cast<int>(std::size(kDateForms))) {
        const DateForm& form = kDateForms[dateType];
        ReplaceAll(prefix, form.placeholder, form.text(utcDate));
    }
    return prefix;
}

std::string NextSerialNumber(const std::string& serial, std::size_t prefixLength,
                             const std::string& endValue) {
    // The clamp keeps substr from throwing when the prefix is longer than the serial.
    const std::size_t prefix = std::min(prefixLength, serial.size());
    const std::size_t n = serial.size() - prefix;
    std::string numeric = serial.substr(prefix);
    // The end value is compared by as many trailing digits as the number has: "129999" against a
    // four-digit number counts as "9999".
    const std::string endDigits =
        endValue.size() > n ? endValue.substr(endValue.size() - n) : endValue;
    if (SameNumber(numeric, endDigits)) {
        return serial.substr(0, prefix) + std::string(n, '0');
    }
    // Plus one in decimal; the carry out of the highest digit is dropped.
    for (std::size_t i = n; i-- > 0;) {
        // A digit below 9 absorbs the carry and ends the loop; anything else becomes 0 and passes
        // the carry to the left. "0199" becomes "0200", and "9999" becomes "0000".
        if (numeric[i] >= '0' && numeric[i] < '9') {
            ++numeric[i];
            break;
        }
        numeric[i] = '0';
    }
    return serial.substr(0, prefix) + numeric;
}

}  // namespace serialnumber
