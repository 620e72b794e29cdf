// The flash clock and interface codes the controller firmware drives the flash bus with: from the
// station's section of param.ini when the PC is set to use it, else from the PC's default clock;
// VL7040-family controllers can be forced by EnableToggle2.
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_globals.h"
#include "slot_engine/station_utils.h"
#include "steps/flash_id_mask.h"
#include "file_formats/settings_paths.h"

namespace {

// The station's section of param.ini (its folder name, "04_MP") and the PC's settings.
constexpr char kFlashClockKey[] = "Flash Clock";
constexpr char kFlashInterfaceKey[] = "Flash Interface";
constexpr char kOptionsSection[] = "Options";
constexpr char kEnableToggle2Key[] = "EnableToggle2";
constexpr char kGeneralInfoSection[] = "General Info";
constexpr char kUseIniClkInterfaceKey[] = "UseIniClkInterface";
constexpr char kDefaultClockKey[] = "DefaultClock";
constexpr char kDefaultText[] = "Default";
constexpr std::size_t kStationTextChars = 9;

// A 16-CE drive of this flash runs at 166 MHz instead of 200 MHz.
constexpr char kSlowerSixteenCeFlash[] = "45 3c a5 93 7e d0 0c";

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

// The PC's default clock; only the clocks it may set are taken, anything else is 200 MHz.
int DefaultClockMHz() {
    const int clock =
        platform::GetProfileInt(kMPToolSettingPath, kGeneralInfoSection, kDefaultClockKey, 0);
    switch (clock) {
        case 200:
        case 166:
        case 133:
        case 100:
        case 83:
        case 50:
        case 40:
        case 10:
            return clock;
        default:
            return 200;
    }
}

bool UseIniClockAndInterface() {
    return platform::GetProfileInt(kMPToolSettingPath, kGeneralInfoSection, kUseIniClkInterfaceKey,
                                   0) != 0;
}

int EnableToggle2() {
    return platform::GetProfileInt(gParamIniPath.Get(), kOptionsSection, kEnableToggle2Key, 0);
}

std::string StationText(std::int32_t station, const char* key) {
    return platform::Trim(platform::GetProfileString(
        gParamIniPath.Get(), GetStationFolderName(station), key, "", kStationTextChars));
}

bool IsSetting(const std::string& text) {
    return !text.empty() && text != kDefaultText;
}

}  // namespace

std::uint32_t CSlotDevice::GetFlashClock(bool rdtPreTest) {
    const bool useIni = UseIniClockAndInterface();
    std::string text = StationText(m_StationNumber, kFlashClockKey);
    if (!useIni) {
        text = platform::Format("%d", DefaultClockMHz());
    }
    std::uint32_t code = IsSetting(text) ? ClockCode(platform::TextToInt(text)) : 0;
    if (!useIni && rdtPreTest) {
        code = m_ICIsVL7040 ? 5 : 4;
    }
    if (m_ICIsVL7040) {
        const int toggle2 = EnableToggle2();
        if (toggle2 == 1) {
            code = rdtPreTest ? 5 : 7;
        } else if (toggle2 == 2) {
            code = rdtPreTest ? 4 : 5;
        }
    }
    if (!rdtPreTest && m_CECount == 16 && code == 7) {
        const MaskedIdParts parts =
            CompareMaskedIds(kSlowerSixteenCeFlash, m_FlashIdText, GetFlashIdMask(), true);
        if (parts.highEqual && parts.lowEqual) {
            code = 6;
            WriteReport("7DFK 16CE, Change Clock to 6", true);
        }
    }
    return code;
}

std::uint32_t CSlotDevice::GetFlashInterface(bool rdtPreTest) {
    std::string text = StationText(m_StationNumber, kFlashInterfaceKey);
    if (!UseIniClockAndInterface()) {
        text.clear();
    }
    std::uint32_t code = IsSetting(text) ? platform::TextToUnsigned(text, 16) : 0;
    const bool toggle = m_IFToggleA || m_IFToggleB;
    if (code == 0 && m_ICIsVL7040) {
        code = toggle ? 5 : 3;
    }
    if (m_ICIsVL7040) {
        const int toggle2 = EnableToggle2();
        if (toggle2 == 1) {
            code = toggle ? 5 : 3;
        } else if (toggle2 == 2) {
            code = (toggle || rdtPreTest) ? 0 : 2;
        }
    }
    return code;
}
