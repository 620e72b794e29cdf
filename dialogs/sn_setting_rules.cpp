/*
 * Decides whether the serial-number range, mask and date position entered in the settings can be
 * accepted, and builds the texts those fields show. CheckSNSetting runs its tests in a fixed order
 * and returns at the first failure. The lengths come first because the later steps cut the texts
 * at positions taken from the mask. The trimmed mask's first "#" splits a number into fixed prefix
 * and counted digits, both here and in ApplyMaskPrefix. The date test comes last, and only for
 * settings that add a date without a bar code.
 */
#include "dialogs/sn_setting_rules.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "file_formats/settings_paths.h"
#include "platform/name_case.h"
#include "platform/text.h"
#include "slot_engine/station_globals.h"
#include "station_flows/station_log_files.h"

namespace {

// Length of the list's entry 0, so entry 8 means 20 characters.
constexpr int kFirstLength = 12;

struct DateForm {
    const char* name;
    int width;
};
// The order is the date list's index order. Each width must equal its name's length, because
// CheckDate cuts that many characters out of the mask and compares them with the name.
constexpr std::array<DateForm, kDateTypeCount> kDateForms = {{
    {"YYYYMMDD", 8},
    {"YYMMDD", 6},
    {"YMDD", 4},
    {"YYYYMM", 6},
    {"YYMM", 4},
}};

bool IsDigitText(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// -1, 0 or 1 as `left` is below, equal to or above `right`. Serial numbers of one length made of
// digits compare digit by digit: 20 digits are beyond a double's exact range, and two close
// numbers would otherwise look equal. Other texts compare by their leading decimal value.
int CompareSerialNumbers(const std::string& left, const std::string& right) {
    if (left.size() == right.size() && IsDigitText(left) && IsDigitText(right)) {
        return left.compare(right) < 0 ? -1 : (left == right ? 0 : 1);
    }
    const double a = platform::TextToDouble(left);
    const double b = platform::TextToDouble(right);
    return a < b ? -1 : (a > b ? 1 : 0);
}

std::string Tail(const std::string& text, std::size_t count) {
    return text.size() > count ? text.substr(text.size() - count) : text;
}

std::string From(const std::string& text, std::size_t first) {
    return first < text.size() ? text.substr(first) : std::string();
}

// Characters [first, last) are all digits (a text shorter than `last` fails).
bool DigitsAt(const std::string& text, std::size_t first, std::size_t last) {
    if (text.size() < last) {
        return false;
    }
    return IsDigitText(text.substr(first, last > first ? last - first : 0));
}

// The date position text's number, as "%d" reads it; `previous` when it holds none.
int ParseDatePos(const std::string& text, int previous) {
    const std::string trimmed = platform::TrimLeft(text);
    std::size_t digit = 0;
    if (!trimmed.empty() && (trimmed[0] == '-' || trimmed[0] == '+')) {
        digit = 1;
    }
    // A lone sign or a leading letter counts as no number, so "-" and "x7" both return `previous`.
    if (digit >= trimmed.size() || std::isdigit(static_cast<unsigned char>(trimmed[digit])) == 0) {
        return previous;
    }
    return platform::TextToInt(trimmed);
}

std::string CheckDate(const SNSettingInput& input, const std::string& mask, int length,
                      int datePos) {
    if (datePos > 10) {
        return "Date Pos error!";
    }
    if (input.dateTypeIndex < 0 || input.dateTypeIndex >= kDateTypeCount) {
        return "Date type error!";
    }
    const DateForm& form = kDateForms[static_cast<std::size_t>(input.dateTypeIndex)];
    // Positions count from 1; zero and negative ones read from the mask's start. The size test on
    // the next line matters because substr throws when it starts past the end.
    const std::size_t first = static_cast<std::size_t>(std::max(datePos - 1, 0));
    const std::string code = first < mask.size() ? mask.substr(first, form.width) : "";
    if (!platform::EqualsNoCase(code, form.name)) {
        return "Date Pos or Type Error!";
    }
    // At least five characters must follow the date code. With length 12 and "YYMMDD", position 2
    // gives 2 + 6 + 4 = 12 and passes, while position 3 gives 13 and fails.
    if (datePos + form.width + 4 > length) {
        return "Total Length error!";
    }
    return {};
}

}  // namespace

std::string ActiveSerialNumberSettingsFile() {
    return SerialNumberSettingsFile(DriveSerialNumberFilePath(gWorkFolder.Get()));
}

std::string FitSerialNumberText(const std::string& text, int length, char fill) {
    // A negative length counts as 0 and gives an empty text.
    const std::size_t wanted = static_cast<std::size_t>(std::max(length, 0));
    if (text.size() >= wanted) {
        return text.substr(0, wanted);
    }
    return text + std::string(wanted - text.size(), fill);
}

std::string ApplyMaskPrefix(const std::string& mask, const std::string& text) {
    const std::string trimmed = platform::Trim(mask);
    // Without a "#", find returns npos and the min makes the whole trimmed mask the prefix. For
    // mask "AB##" and text "1234" the prefix is "AB" and the result "AB34".
    const std::string prefix = trimmed.substr(0, std::min(trimmed.find('#'), trimmed.size()));
    if (prefix.empty()) {
        return text;
    }
    return prefix + From(text, prefix.size());
}

std::string DateTypeName(int dateType) {
    if (dateType < 0 || dateType >= kDateTypeCount) {
        return {};
    }
    return kDateForms[static_cast<std::size_t>(dateType)].name;
}

SNSettingCheck CheckSNSetting(const SNSettingInput& input) {
    SNSettingCheck check;
    check.length = input.lengthIndex < 0 ? kFirstLength - 1 : input.lengthIndex + kFirstLength;
    check.datePos = input.datePos;
    const auto length = static_cast<std::size_t>(check.length);
    if (input.begin.size() != length) {
        check.message = "Start Length error!";
        return check;
    }
    if (input.end.size() != length) {
        check.message = "End Length error!";
        return check;
    }
    if (input.mask.size() != length) {
        check.message = "Mask Length error!";
        return check;
    }
    const std::string mask = platform::Trim(input.mask);
    const std::size_t maskLength = mask.size();
    // For mask "AB##########" the prefix is 2 and the mask length 12, so characters 2 to 11 of
    // both range texts must be digits. A mask without "#" leaves an empty stretch, which passes
    // the digit tests.
    const std::size_t prefix = std::min(mask.find('#'), maskLength);
    if (!DigitsAt(input.begin, prefix, maskLength)) {
        check.message = "Start SN error!";
        return check;
    }
    if (!DigitsAt(input.end, prefix, maskLength)) {
        check.message = "End SN error!";
        return check;
    }
    bool rangeGood = false;
    // With a short prefix the whole texts are compared first. "AB0000000001" and "AB0000000009" do
    // not begin with a number, so they tie and their last ten digits decide. From a prefix of 10
    // on, only the part after it is compared.
    if (prefix < 10) {
        const int whole = CompareSerialNumbers(input.begin, input.end);
        rangeGood = whole < 0 ||
                    (whole == 0 && CompareSerialNumbers(Tail(input.begin, maskLength - prefix),
                                                        Tail(input.end, maskLength - prefix)) < 0);
    } else {
        rangeGood = CompareSerialNumbers(From(input.begin, prefix), From(input.end, prefix)) < 0;
    }
    // The comparison is strict, so a range whose begin equals its end is refused too.
    if (!rangeGood) {
        check.message = "End SN error!";
        return check;
    }
    if (input.addDate && !input.usingBarCode) {
        // The position read from the text is handed back even when the date check then fails.
        check.datePos = ParseDatePos(input.datePosText, input.datePos);
        check.message = CheckDate(input, mask, check.length, check.datePos);
    }
    return check;
}
