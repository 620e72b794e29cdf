// The station's log pair, the customer firmware name, the flash database lookup and the plain
// buffer dump.
#include "file_formats/flash_info_keys.h"
#include "file_formats/param_ini_keys.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "tester_link/link_globals.h"

namespace {

// The firmware name field of the info block.
constexpr std::size_t kCustomNameWidth = 8;

}  // namespace

// The log pair follows from the station kind, not from the number passed in: kinds 1 and 4 use the
// Init logs, others the Debug logs. m_StationKind and m_LogRoot must be set before the call,
// because the paths are built here once and do not follow later changes.
void CSlotDevice::SetTestStation(std::int32_t station) {
    m_StationNumber = station;
    const bool init = m_StationKind == 1 || m_StationKind == 4;
    m_TotalLogPath =
        platform::Format(init ? "%s\\Total_Init.log" : "%s\\Total_Debug.log", m_LogRoot.c_str());
    m_ErrorLogPath =
        platform::Format(init ? "%s\\Error_Init.log" : "%s\\Error_Debug.log", m_LogRoot.c_str());
}

// Gives the configured name, or else an eight-character name cut out of the firmware file's name.
// An empty result means that none could be formed.
std::string CSlotDevice::GetCustomFwName(bool useSetName, const std::string& binFileName) {
    const std::string param = gParamIniPath.Get();
    const std::string setName = platform::Trim(ReadIniText(param, param_ini::kSetFirmwareName, 9));
    // Without a file name from the caller, a configured name is used even if the caller did not
    // ask for it.
    if (!setName.empty() && binFileName.empty()) {
        useSetName = true;
    }
    if (useSetName) {
        // Cut to the field the name is written into.
        return setName.substr(0, kCustomNameWidth);
    }
    // The path in the configuration wins over the caller's file name, which is the fallback.
    std::string path = platform::Trim(ReadIniText(param, param_ini::kISPMPBinCode, 259));
    if (path.empty()) {
        path = binFileName;
    }
    if (path.empty()) {
        WriteReport("File Name is not empty!", true);
        return "";
    }
    // For a path without a backslash, npos + 1 wraps to 0 and the whole text is kept.
    std::string base = path.substr(path.find_last_of('\\') + 1);
    const std::size_t dot = base.find_last_of('.');
    if (dot != std::string::npos) {
        base = base.substr(0, dot);
    }
    // Characters 8 and 10 to 15, counted from 0, are kept and character 9 is skipped:
    // "ABCDEFGHIJKLMNOP" gives "0IKLMNOP".
    if (base.size() == 16) {
        return "0" + base.substr(8, 1) + base.substr(10, 6);
    }
    // Here character 15 and characters 17 to 20 are kept: "ABCDEFGHIJKLMNOPQRSTU" gives
    // "000PRSTU", again eight characters.
    if (base.size() == 21) {
        return "000" + base.substr(15, 1) + base.substr(17, 4);
    }
    WriteReport("The format of file Name is not correct!", true);
    return "";
}

// Goes through the numbered sections from 0 and takes the first whose ID matches without regard to
// case. An empty result can mean no match or a matching section without a type.
std::string CSlotDevice::GetMPBinTypeByFlashID(const std::string& flashIdText) {
    const int total = ReadIniNumber(flash_info::kPath, flash_info::kTotalCount);
    for (int i = 0; i < total; ++i) {
        const std::string section = platform::Format(flash_info::kSectionFormat, i);
        const std::string id = platform::Trim(
            platform::GetProfileString(flash_info::kPath, section, flash_info::kID, "", 259));
        if (platform::CompareNoCase(id, flashIdText) == 0) {
            return platform::Trim(
                platform::GetProfileString(flash_info::kPath, section, flash_info::kMPBinType, ""));
        }
    }
    return "";
}

bool CSlotDevice::DumpBufferToFile(const std::uint8_t* buffer, std::uint32_t count,
                                   const std::string& path) {
    // The view carries its length, so zero bytes in the buffer do not end the output early.
    return platform::WriteWholeFile(path,
                                    std::string_view(reinterpret_cast<const char*>(buffer), count));
}
