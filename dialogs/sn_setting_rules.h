// The rules of the serial-number settings: how the range texts follow the length and the mask,
// the date code's forms, and the checks the settings pass before they are stored. The settings
// dialog calls these; nothing here touches a widget.
#pragma once

#include <string>

#include "platform/clock.h"
#include "steps/serial_number_text.h"

// The serial-number settings file now: MPToolSetting.ini when its UseLocalSN is set, otherwise
// the serial-number file on the working folder's drive.
std::string ActiveSerialNumberSettingsFile();

// The text at `length` characters: its first `length` ones, or it filled at its end with `fill`.
std::string FitSerialNumberText(const std::string& text, int length, char fill);

// The mask's fixed prefix (the trimmed mask's characters before its first "#") written over the
// start of `text`; `text` unchanged when the prefix is empty.
std::string ApplyMaskPrefix(const std::string& mask, const std::string& text);

// The date-code forms, by their list index 0 to 4.
inline constexpr int kDateTypeCount = 5;
// "YYYYMMDD", "YYMMDD", "YMDD", "YYYYMM", "YYMM"; empty outside 0-4.
std::string DateTypeName(int dateType);
// The date in that form: serialnumber::DateCodeText, the generator's own.
using serialnumber::DateCodeText;

// What the settings dialog's OK checks: the texts as the controls hold them.
struct SNSettingInput {
    int lengthIndex = -1;  // selected entry of the length list, -1 none
    std::string begin;
    std::string end;
    std::string mask;
    bool addDate = false;
    bool usingBarCode = false;
    int dateTypeIndex = -1;  // selected entry of the date list, -1 none
    std::string datePosText;
    int datePos = 1;  // the stored position, kept when the text holds no number
};

struct SNSettingCheck {
    std::string message;  // empty: the settings pass
    int length = 0;       // the length the list gives (index + 12, 11 without a selection)
    int datePos = 1;      // the date position after the check
};

// The checks of OK in their order; the first failure's message.
SNSettingCheck CheckSNSetting(const SNSettingInput& input);
