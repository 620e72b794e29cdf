// The controls of the Set Param page's dialog template: kind, caption and template state, in
// template order. The page creates its widgets from this table.
#pragma once

#include <vector>

enum class SetParamControlKind {
    kGroup,
    kLabel,
    kField,          // an edit control
    kReadOnlyField,  // an edit control without input
    kList,           // a drop-down list
    kCheck,
    kButton,
    kIconButton,
    kListBox,
    kAnimation,
};

struct SetParamControl {
    int id = 0;
    SetParamControlKind kind = SetParamControlKind::kLabel;
    const char* caption = "";
    bool hidden = false;    // hidden in the template
    bool disabled = false;  // disabled in the template
};

const std::vector<SetParamControl>& SetParamControlCatalogue();

// The language file's key of a control's caption ("Unknown" for a control without one); the
// alternatives 5000 and 5001 give "STR_CheckPCBurnInMark" and "STR_FixedSerialNum".
const char* SetParamCaptionKey(int id, int alternative);
// The controls with a caption key (the ones the layout reloads).
std::vector<int> SetParamCaptionControls();

// The template's Device Type and SATA Speed entries.
std::vector<const char*> DeviceTypeEntries();
std::vector<const char*> SataSpeedEntries();
