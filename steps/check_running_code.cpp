// Which code the controller runs (boot, burner or flash code), checked against what the caller
// needs. The name comes from the tester's firmware-name answer, or behind a bridge from the
// IDENTIFY firmware revision; on boot code the model number must be the boot code's.
#include <cstring>

#include "file_formats/mp_tool_setting_keys.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "tester_link/tester_command.h"

namespace {

constexpr int kNameTries = 10;
constexpr std::uint32_t kNameRetryMs = 50;

// Characters of `bytes` taken in swapped pairs (1, 0, 3, 2, ...), up to the first zero byte.
std::string SwappedPairText(const std::uint8_t* bytes, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        const char c = static_cast<char>(bytes[i ^ 1]);
        if (c == '\0') {
            break;
        }
        text += c;
    }
    return text;
}

// True when both texts have a first three characters and they are equal, letter case ignored.
// An empty name never matches: it is "anything else", not the prefix of an empty file name.
bool SamePrefix(const std::string& name, const std::string& other) {
    if (name.empty() || other.empty()) {
        return false;
    }
    return platform::CompareNoCase(name.substr(0, 3), other.substr(0, 3)) == 0;
}

}  // namespace

bool CSlotDevice::CheckRunningCode(std::int32_t state, std::uint8_t /*versionFlag*/,
                                   std::uint8_t report, const std::string& binFileName,
                                   std::uint8_t* identifyOut) {
    const auto fail = [&](const char* code, const char* message) {
        return FailStep(code, message, report == 1);
    };

    std::string customName = GetCustomFwName(false, binFileName);
    if (ReadIniNumber(kMPToolSettingPath, mptool_setting::kSetCustomFwName) == 0) {
        customName.clear();
    }

    std::uint8_t buffer[512] = {};
    const bool u2a = IsU2AMode();
    std::string name;
    if (u2a) {
        bool read = false;
        for (int attempt = 0; attempt < kNameTries && !read; ++attempt) {
            read = m_Tester->IdentifyDevice(buffer);
            if (!read) {
                platform::SleepMs(kNameRetryMs);
            }
        }
        if (!read) {
            return fail("I_B06", "[ChkRC]GetIdentify Command Fail");
        }
        name = SwappedPairText(buffer + 46, 8);
    } else {
        if (!m_Tester->GetICFWName(buffer)) {
            return fail("I_B06", "[ChkRC]GetICFWName Command Fail");
        }
        name = SwappedPairText(buffer, 8);
    }
    name = platform::TrimLeft(name);
    m_StateText = name;
    m_OnBootCode = false;
    m_OnBurnerCode = false;
    m_OnFlashCode = false;

    if (!m_IsBR6120) {
        return fail("S_B07", "[ChkRC]Controller Type NOT supported by AP.");
    }

    m_UltraMode = false;
    m_OnSelfBurnInCode = false;
    const auto prefixIs = [&](const char* prefix) {
        return name.size() >= 3 && platform::StartsWithNoCase(name, prefix);
    };
    if (prefixIs("SBR")) {
        m_OnBootCode = true;
    } else if (prefixIs("SBB")) {
        m_OnBurnerCode = true;
        m_CodeVersion = name.size() > 5 ? name.substr(5) : std::string();
    } else if (prefixIs("SBF")) {
        m_OnFlashCode = true;
    } else if (prefixIs("SBS") || prefixIs("RBS") || prefixIs("RDT")) {
        m_OnFlashCode = true;
        m_OnSelfBurnInCode = true;
    } else if (SamePrefix(name, customName) || SamePrefix(name, binFileName)) {
        m_OnFlashCode = true;
    } else if (state == 3 || state == 4) {
        m_OnFlashCode = true;
    } else {
        return fail("P_B03", "[ChkRC]Got FW-Name not correctly !!!");
    }

    if (identifyOut != nullptr && m_OnFlashCode && !m_OnSelfBurnInCode) {
        std::memcpy(identifyOut, buffer, sizeof buffer);
    }

    switch (state) {
        case 0:
            if (!u2a && !m_OnBootCode) {
                return fail("I_B65", "[ChkRC]Not Running on Boot Code now");
            }
            break;
        case 1:
            if (!m_OnBurnerCode) {
                return fail("I_B66", "[ChkRC]Not Running on Burner Code now");
            }
            break;
        case 2:
            if (!m_OnFlashCode) {
                if (m_StationNumber == 6) {
                    return fail("P_B09",
                                "[ChkRC]Device don't do initial.Not Running on Flash Code now");
                }
                return fail("I_B67", "[ChkRC]Not Running on Flash Code now");
            }
            break;
        default:
            break;
    }

    if (!m_OnBootCode) {
        if (name.size() >= 3 && name[2] == 'U') {
            m_UltraMode = true;
        }
        return true;
    }

    // Boot code: the model number (words 27-46) must be the boot code's.
    std::uint8_t identify[512] = {};
    if (!m_Tester->IdentifyDevice(identify)) {
        return fail("I_x06", "[ChkRC]Issue Identify Command Failed.");
    }
    std::string model;
    for (int i = 54; i < 94; i += 2) {
        model += static_cast<char>(identify[i + 1]);
        model += static_cast<char>(identify[i]);
    }
    model = platform::Trim(model);
    if (!platform::StartsWithNoCase(model, "VL00") || model.size() < 4) {
        return fail("M_x03", "[ChkRC]Model Name NOT correct on Boot Code !!!");
    }
    return true;
}
