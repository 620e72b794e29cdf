// The one-byte codes of the flash bus clock and interface mode that the info block and the RDT
// parameter block hand to the firmware, chosen from the station's settings, the station PC's
// settings, the controller family and the flash on the drive.
#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_globals.h"
#include "slot_engine/station_utils.h"
#include "steps/flash_id_mask.h"
#include "tester_link/link_globals.h"

namespace {

// The 7DFK flash with 16 CEs runs at 166 MHz instead of 200 MHz.
constexpr char kSlowFlashId[] = "45 3c a5 93 7e d0 0c";
constexpr std::uint32_t kSlowFlashCEs = 16;

std::uint32_t ClockCode(int megahertz) {
    switch (megahertz) {
        case 10:
            return 1;
        case 40:
            return 2;
        case 50:
            return 3;
        case 83:
            return 4;
        case 100:
            return 5;
        case 166:
            return 6;
        case 200:
            return 7;
        case 266:
            return 8;
        case 133:
            return 9;
        default:
            return 0;
    }
}

// The station PC's clock in MHz: only the listed values are taken, anything else means 200.
int DefaultClock() {
    const int clock = ReadIniNumber(kMPToolSettingPath, mptool_setting::kDefaultClock);
    for (int allowed : {200, 166, 133, 100, 83, 50, 40, 10}) {
        if (clock == allowed) {
            return clock;
        }
    }
    return 200;
}

bool UseIniClockAndInterface() {
    return ReadIniNumber(kMPToolSettingPath, mptool_setting::kUseIniClkInterface) != 0;
}

std::string StationSetting(std::int32_t station, const char* key) {
    return platform::Trim(
        platform::GetProfileString(gParamIniPath.Get(), GetStationFolderName(station), key, "", 9));
}

int EnableToggle2() {
    return ReadIniNumber(gParamIniPath.Get(), param_ini::kEnableToggle2);
}

// Neither empty nor the exact word "Default".
bool IsValue(const std::string& text) {
    return !text.empty() && text != "Default";
}

}  // namespace

std::uint32_t CSlotDevice::GetFlashClock(bool rdtPreTest) {
    const bool useIni = UseIniClockAndInterface();
    std::string text = StationSetting(m_StationNumber, param_ini::kStationFlashClockKey);
    if (!useIni) {
        text = platform::Format("%d", DefaultClock());
    }
    std::uint32_t code = IsValue(text) ? ClockCode(platform::TextToInt(text)) : 0;
    if (!useIni && rdtPreTest) {
        code = m_ICIsVL7040 ? 5 : 4;
    }
    if (m_ICIsVL7040) {
        const int toggle = EnableToggle2();
        if (toggle == 1) {
            code = rdtPreTest ? 5 : 7;
        } else if (toggle == 2) {
            code = rdtPreTest ? 4 : 5;
        }
    }
    if (!rdtPreTest && m_CECount == kSlowFlashCEs && code == 7) {
        const MaskedIdParts parts =
            MaskedIDCompare(kSlowFlashId, m_FlashIdText, GetFlashIdMask(), true);
        if (parts.highEqual && parts.lowEqual) {
            code = 6;
            WriteReport("7DFK 16CE, Change Clock to 6", true);
        }
    }
    return code;
}

std::uint32_t CSlotDevice::GetFlashInterface(bool rdtPreTest) {
    std::string text = StationSetting(m_StationNumber, param_ini::kStationFlashInterfaceKey);
    if (!UseIniClockAndInterface()) {
        text.clear();
    }
    std::uint32_t code = IsValue(text) ? platform::TextToUnsigned(text, 16) : 0;
    const bool toggleFlash = m_IFToggleA || m_IFToggleB;
    if (code == 0 && m_ICIsVL7040) {
        code = toggleFlash ? 5 : 3;
    }
    if (m_ICIsVL7040) {
        const int toggle = EnableToggle2();
        if (toggle == 1) {
            code = toggleFlash ? 5 : 3;
        } else if (toggle == 2) {
            code = toggleFlash || rdtPreTest ? 0 : 2;
        }
    }
    return code;
}
