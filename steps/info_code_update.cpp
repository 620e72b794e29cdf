// The UpdateFW station's two short steps: the drive's ISP code erased, and its info-code block
// stamped with the maker name and the custom firmware name (pairs swapped) and written back.
#include <cstring>

#include "file_formats/settings_paths.h"
#include "platform/profile.h"
#include "slot_engine/slot_device.h"
#include "tester_link/tester_command.h"

namespace {

constexpr char kMakerName[] = "Velmor";
constexpr std::size_t kNameMark = 78;
constexpr std::size_t kNameField = 79;
constexpr std::size_t kNameLength = 8;

}  // namespace

bool CSlotDevice::DoEraseISPCode() {
    if (!DoSetAPKey(1, 300)) {
        return false;
    }
    std::memset(m_TesterPage, 0, 512);
    if (!m_Tester->EraseISPCode(m_TesterPage)) {
        return FailStep("M_x04", "Erase ISP Code fail!!!");
    }
    return true;
}

bool CSlotDevice::DoUpdateInfoCode() {
    if (!DoSetAPKey(1, 300)) {
        return false;
    }
    std::memset(m_TesterPage, 0, 512);
    if (!m_Tester->UpdateInfoCode(m_TesterPage, true)) {
        return FailStep("M_x04", "Update Info Code - Read fail!!!");
    }
    std::memcpy(m_TesterPage, kMakerName, sizeof kMakerName - 1);
    const bool setName =
        platform::GetProfileInt(kMPToolSettingPath, "General Info", "SetCustomFwName", 1) != 0;
    std::string name = setName ? GetCustomFwName(false, "") : "";
    // The field holds eight characters: a longer name is cut, not spilled past it.
    if (name.size() > kNameLength) {
        name.resize(kNameLength);
    }
    if (!name.empty()) {
        m_TesterPage[kNameMark] = '3';
        std::memset(m_TesterPage + kNameField, ' ', kNameLength);
        for (std::size_t j = 0; j < name.size(); j += 2) {
            if (j + 1 < name.size()) {
                m_TesterPage[kNameField + j] = static_cast<std::uint8_t>(name[j + 1]);
            }
            m_TesterPage[kNameField + j + 1] = static_cast<std::uint8_t>(name[j]);
        }
    }
    if (!DoSetAPKey(1, 300)) {
        return false;
    }
    if (!m_Tester->UpdateInfoCode(m_TesterPage, false)) {
        return FailStep("M_x04", "Update Info Code - Write fail!!!");
    }
    return true;
}
