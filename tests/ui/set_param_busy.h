// The Set Param page's writing and detecting actions tried while another page of its sheet works
// on the drives (a Scan, a read-out): each is to refuse with the station's busy text before it
// sends a drive anything, opens a file dialog or writes a file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_ui_recorder.h"
#include "set_param/third_property_page.h"

namespace oxbend_test {

struct SetParamBusyOutcome {
    std::vector<std::string> said;  // by action, what its boxes said, "|" between two boxes
    bool saveDialogOpened = false;
};

// Create Ini, Save, Save as (its button: the file dialog first), Detect and Detect ID, each in
// turn on `page`, which is on the working sheet; `boxes` records the page's boxes.
inline SetParamBusyOutcome TrySetParamActions(CThirdPropertyPage& page,
                                              const platform::RecordingMessageBox& boxes) {
    SetParamBusyOutcome outcome;
    page.SetSaveFileChooser([&outcome]() -> std::optional<std::string> {
        outcome.saveDialogOpened = true;
        return std::nullopt;
    });
    SetParamLogic& logic = page.Logic();
    const std::function<void()> actions[] = {
        [&] { logic.OnCreateIni(); },
        [&] { logic.OnSaveIni(); },
        [&] { page.OnSaveIniAs(); },
        [&] { logic.OnSaveIniAs(std::string("busy.ini")); },
        [&] { logic.OnDetect(); },
        [&] { logic.OnDetectId(); },
    };
    for (const auto& action : actions) {
        const std::size_t before = boxes.Texts().size();
        action();
        page.WaitForWrite();
        const std::vector<std::string> texts = boxes.Texts();
        std::string said;
        for (std::size_t i = before; i < texts.size(); ++i) {
            said += (said.empty() ? "" : "|") + texts[i];
        }
        outcome.said.push_back(said);
    }
    return outcome;
}

}  // namespace oxbend_test
