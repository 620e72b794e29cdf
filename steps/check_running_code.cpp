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

// A failure of this step; its report only when the caller asks for it.
bool Fail(CSlotDevice& d, std::uint8_t report, const char* code, const char* message) {
    return d.FailStep(code, message, report == 1);
}

// The running code's name: behind a bridge the IDENTIFY firmware revision (a few tries), else
// the tester's firmware-name answer. `buffer` keeps the answer.
bool ReadRunningCodeName(CSlotDevice& d, bool u2a, std::uint8_t report, std::uint8_t* buffer,
                         std::string& name) {
    if (u2a) {
        bool read = false;
        for (int attempt = 0; attempt < kNameTries && !read; ++attempt) {
            read = d.m_Tester->IdentifyDevice(buffer);
            if (!read) {
                platform::SleepMs(kNameRetryMs);
            }
        }
        if (!read) {
            return Fail(d, report, "I_B06", "[ChkRC]GetIdentify Command Fail");
        }
        name = SwappedPairText(buffer + 46, 8);
    } else {
        if (!d.m_Tester->GetICFWName(buffer)) {
            return Fail(d, report, "I_B06", "[ChkRC]GetICFWName Command Fail");
        }
        name = SwappedPairText(buffer, 8);
    }
    name = platform::TrimLeft(name);
    return true;
}

// Which code the name says runs: boot, burner, self burn-in or flash code. A name of none of
// them is flash code only where the caller expects it (states 3 and 4).
bool ClassifyRunningCode(CSlotDevice& d, const std::string& name, std::int32_t state,
                         std::uint8_t report, const std::string& customName,
                         const std::string& binFileName) {
    d.m_UltraMode = false;
    d.m_OnSelfBurnInCode = false;
    const auto prefixIs = [&](const char* prefix) {
        return name.size() >= 3 && platform::StartsWithNoCase(name, prefix);
    };
    if (prefixIs("SBR")) {
        d.m_OnBootCode = true;
    } else if (prefixIs("SBB")) {
        d.m_OnBurnerCode = true;
        d.m_CodeVersion = name.size() > 5 ? name.substr(5) : std::string();
    } else if (prefixIs("SBF")) {
        d.m_OnFlashCode = true;
    } else if (prefixIs("SBS") || prefixIs("RBS") || prefixIs("RDT")) {
        d.m_OnFlashCode = true;
        d.m_OnSelfBurnInCode = true;
    } else if (SamePrefix(name, customName) || SamePrefix(name, binFileName)) {
        d.m_OnFlashCode = true;
    } else if (state == 3 || state == 4) {
        d.m_OnFlashCode = true;
    } else {
        return Fail(d, report, "P_B03", "[ChkRC]Got FW-Name not correctly !!!");
    }
    return true;
}

// The code the caller needs (state 0 boot, 1 burner, 2 flash code) against the running one.
// Behind a bridge the boot code is not required.
bool CheckRequiredCode(CSlotDevice& d, std::int32_t state, bool u2a, std::uint8_t report) {
    switch (state) {
        case 0:
            if (!u2a && !d.m_OnBootCode) {
                return Fail(d, report, "I_B65", "[ChkRC]Not Running on Boot Code now");
            }
            break;
        case 1:
            if (!d.m_OnBurnerCode) {
                return Fail(d, report, "I_B66", "[ChkRC]Not Running on Burner Code now");
            }
            break;
        case 2:
            if (!d.m_OnFlashCode) {
                if (d.m_StationNumber == 6) {
                    return Fail(d, report, "P_B09",
                                "[ChkRC]Device don't do initial.Not Running on Flash Code now");
                }
                return Fail(d, report, "I_B67", "[ChkRC]Not Running on Flash Code now");
            }
            break;
        default:
            break;
    }
    return true;
}

// Boot code: the model number (words 27-46) must be the boot code's.
bool CheckBootCodeModel(CSlotDevice& d, std::uint8_t report) {
    std::uint8_t identify[512] = {};
    if (!d.m_Tester->IdentifyDevice(identify)) {
        return Fail(d, report, "I_x06", "[ChkRC]Issue Identify Command Failed.");
    }
    std::string model;
    for (int i = 54; i < 94; i += 2) {
        model += static_cast<char>(identify[i + 1]);
        model += static_cast<char>(identify[i]);
    }
    model = platform::Trim(model);
    if (!platform::StartsWithNoCase(model, "VL00") || model.size() < 4) {
        return Fail(d, report, "M_x03", "[ChkRC]Model Name NOT correct on Boot Code !!!");
    }
    return true;
}

}  // namespace

bool CSlotDevice::CheckRunningCode(std::int32_t state, std::uint8_t /*versionFlag*/,
                                   std::uint8_t report, const std::string& binFileName,
                                   std::uint8_t* identifyOut) {
    std::string customName = GetCustomFwName(false, binFileName);
    if (ReadIniNumber(kMPToolSettingPath, mptool_setting::kSetCustomFwName) == 0) {
        customName.clear();
    }

    std::uint8_t buffer[512] = {};
    const bool u2a = IsU2AMode();
    std::string name;
    if (!ReadRunningCodeName(*this, u2a, report, buffer, name)) {
        return false;
    }
    m_StateText = name;
    m_OnBootCode = false;
    m_OnBurnerCode = false;
    m_OnFlashCode = false;

    if (!m_IsBR6120) {
        return Fail(*this, report, "S_B07", "[ChkRC]Controller Type NOT supported by AP.");
    }
    if (!ClassifyRunningCode(*this, name, state, report, customName, binFileName)) {
        return false;
    }
    if (identifyOut != nullptr && m_OnFlashCode && !m_OnSelfBurnInCode) {
        std::memcpy(identifyOut, buffer, sizeof buffer);
    }
    if (!CheckRequiredCode(*this, state, u2a, report)) {
        return false;
    }
    if (!m_OnBootCode) {
        if (name.size() >= 3 && name[2] == 'U') {
            m_UltraMode = true;
        }
        return true;
    }
    return CheckBootCodeModel(*this, report);
}
