// The firmware image pickers and the MP image check before a write.
#include "file_formats/mp_bin_format.h"
#include "file_formats/mp_tool_setting_keys.h"
#include "platform/window_ui.h"
#include "set_param/set_param_ids.h"
#include "set_param/set_param_logic.h"

using namespace set_param_ids;

namespace {

// Accepts both separators, even mixed: "a\b/c.bin" gives "c.bin". A path without one comes back
// whole, and one that ends in a separator gives an empty name.
std::string FileNamePart(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

bool SetParamLogic::PickImage(mpbin_check::ImageRole role,
                              const std::optional<std::string>& chosenPath, std::string& path,
                              int field) {
    const bool checkName =
        ReadIniNumber(kMPToolSettingPath, mptool_setting::kCheckBinFileName) == 1;
    SetEditButtons(true, false);
    // A cancelled dialog changes nothing and checks nothing.
    if (!chosenPath) {
        return false;
    }
    // This is the caller's member, so clearing it after a failed check also drops the path of the
    // image picked before.
    path = *chosenPath;
    m_Controls.SetText(field, path);
    mpbin_check::CheckResult result;
    // A wrong name ends the checking here: the file's content is not looked at, and the message is
    // about the name.
    if (checkName && !mpbin_check::FileNameMatches(FileNamePart(path), role)) {
        result.message = mpbin_check::FileNameMessage(path);
    } else {
        // The Ultra MLC choice counts for the MP image only; a burn-in image is checked with
        // false.
        const bool ultraMLC = role == mpbin_check::ImageRole::kMP && m_UltraMLC;
        result = mpbin_check::CheckPickedFile(role, path, {ultraMLC, m_IsBR6120},
                                              mpbin::LoadRestoreConstant());
    }
    // Stored before the verdict is looked at, so a file that fails after its sizes were read still
    // replaces both values.
    if (result.sizesRead) {
        m_PramSize = result.pramSize;
        m_NormalSize = result.normalSize;
    }
    if (!result.ok) {
        platform::ShowMessageBox(result.message);
        path.clear();
        m_Controls.SetText(field, "");
        SetEditButtons(false, false);
    }
    return result.ok;
}

void SetParamLogic::PickMpBin(const std::optional<std::string>& chosenPath) {
    // The flash list is rebuilt from the new image only once it has passed; a cancelled or failed
    // pick leaves the old list.
    if (PickImage(mpbin_check::ImageRole::kMP, chosenPath, m_MPBinCode, kMpBin)) {
        BuildFlashList(m_MPBinCode, true, "");
        SetEditButtons(true, false);
    }
}

void SetParamLogic::PickBurnInBin(const std::optional<std::string>& chosenPath) {
    PickImage(mpbin_check::ImageRole::kBurnIn, chosenPath, m_RDTBinCode, kBurnInBin);
}

bool SetParamLogic::CheckMpBinFile() const {
    // Unlike the picker, a failure here keeps the path and its field, so the operator still sees
    // which file was refused.
    const mpbin_check::CheckResult result =
        mpbin_check::CheckMpFileForSave(m_MPBinCode, m_IsBR6120, mpbin::LoadRestoreConstant());
    if (!result.ok) {
        platform::ShowMessageBox(result.message);
    }
    return result.ok;
}
