// Which firmware the controller runs, for the Flash ID dialog: the firmware name (the tester's
// name answer, or the IDENTIFY firmware revision behind a bridge) decides boot, burner or flash
// code, and a controller in boot code must report the boot-code model name.
#include <cstring>

#include "file_formats/mp_tool_setting_keys.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "steps/ata_text.h"
#include "tester_link/tester_command.h"

namespace {

// The first three characters of `prefixSource` begin `name` (letter case ignored); an empty
// source matches nothing.
bool SharesPrefix(const std::string& name, const std::string& prefixSource) {
    // A source shorter than three characters is compared whole, so "AB" matches any name beginning
    // with AB.
    return !prefixSource.empty() && platform::StartsWithNoCase(name, prefixSource.substr(0, 3));
}

}  // namespace

// Classifies the firmware by name first, then confirms the controller by the model name from a
// separate IDENTIFY. The mode flags are members, so a failure in the second stage leaves the first
// stage's result in place.
bool CSlotDevice::IdentifyRunningCode(std::int32_t state, std::uint8_t, std::uint8_t,
                                      const std::string& binFileName, std::uint8_t* identifyOut) {
    std::string custom = GetCustomFwName(false, binFileName);
    if (ReadIniNumber(kMPToolSettingPath, mptool_setting::kSetCustomFwName) == 0) {
        // With the setting at 0 the custom name is emptied, which makes its prefix test below fail
        // for every firmware name.
        custom.clear();
    }
    std::uint8_t answer[512] = {};
    std::string name;
    if (IsU2AMode()) {
        if (!m_Tester->IdentifyDevice(answer)) {
            m_ErrorMessage = "GetIdentify Command Fail";
            return false;
        }
        name = AtaText(answer, 23, 4);
    } else {
        if (!m_Tester->GetICFWName(answer)) {
            m_ErrorMessage = "GetICFWName Command Fail";
            return false;
        }
        name = AtaText(answer, 0, 4);
    }
    // The prefix tests start at the first character, so leading blanks would defeat all of them.
    name = platform::TrimLeft(name);
    m_FWRevision = name;
    m_OnBootCode = m_OnBurnerCode = m_OnFlashCode = false;
    if (!m_IsBR6120) {
        m_ErrorMessage = "Controller Type NOT supported by AP.";
        return false;
    }
    m_UltraMode = false;
    m_OnSelfBurnInCode = false;
    if (platform::StartsWithNoCase(name, "SBR")) {
        m_OnBootCode = true;
        // The version starts at index 4: "SBR-12" gives "12". The size check also keeps a bare
        // "SBR" from reaching substr(4), which would throw.
        m_BootCodeVersion = name.size() > 4 ? name.substr(4) : "";
    } else if (platform::StartsWithNoCase(name, "SBB")) {
        m_OnBurnerCode = true;
        m_BurnerCodeVersion = name.size() > 5 ? name.substr(5) : "";
    } else if (platform::StartsWithNoCase(name, "SBF")) {
        m_OnFlashCode = true;
    } else if (platform::StartsWithNoCase(name, "SBS") || platform::StartsWithNoCase(name, "RBS") ||
               platform::StartsWithNoCase(name, "RDT")) {
        m_OnFlashCode = true;
        m_OnSelfBurnInCode = true;
    } else if (SharesPrefix(name, custom) || SharesPrefix(name, binFileName) || state == 4) {
        // State 4 accepts any name not matched above as flash code, even an empty one.
        m_OnFlashCode = true;
    } else {
        m_ErrorMessage = "Got FW-Name not correctly !!! ";
        return false;
    }
    // Copies all 512 bytes of the first answer, so the caller's buffer must hold that many. It is
    // IDENTIFY data in U2A mode and the name answer otherwise; for boot, burner and self burn-in
    // code the buffer stays untouched.
    if (identifyOut != nullptr && m_OnFlashCode && !m_OnSelfBurnInCode) {
        std::memcpy(identifyOut, answer, sizeof answer);
    }
    // Burner or flash code with another model name is forced to boot code once and asked again.
    // Setting m_OnBootCode then makes a second mismatch end in the boot code error instead of
    // another forced switch.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::uint8_t identify[512] = {};
        if (!m_Tester->IdentifyDevice(identify)) {
            m_ErrorMessage = "Issue Identify Command Failed.";
            return false;
        }
        if (platform::StartsWithNoCase(platform::Trim(AtaText(identify, 27, 18)), "VL00")) {
            return true;
        }
        if (m_OnBootCode) {
            m_ErrorMessage = "Model Name NOT correct on Boot Code !!! ";
            return false;
        }
        if (!ForceToBootCode()) {
            m_ErrorMessage = "Force to Boot Failed.";
            return false;
        }
        m_OnBootCode = true;
    }
    return false;
}
