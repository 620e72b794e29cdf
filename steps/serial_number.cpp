// The serial-number generator: the slot's serial number from the station's counter (or from the
// slot's bar-code entry), and the next number stored at once, so that the next drive of any slot
// or station process continues the sequence.
//
// A number counts as used as soon as it is drawn: the counter is advanced, and the advance made
// durable, before the drive is given its number, so a station that dies between two draws leaves
// a gap in the sequence, never a number handed out twice. The counter is the settings file's Last
// SN (which wins over SerialNum) and SerialNum; Last SN is written first, so a process killed
// between the two writes still starts from the advanced number. A counter that cannot be written
// (a full or read-only disk) fails the slot before its drive gets the number, and so does a
// counter file that holds no counter (overwritten), which would start the sequence again.
#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "platform/clock.h"
#include "platform/device_io.h"
#include "platform/file_lock.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_utils.h"
#include "steps/info_block_format.h"
#include "steps/serial_counter.h"
#include "steps/serial_number_text.h"
#include "tester_link/link_globals.h"

namespace {

constexpr char kSerialNumberSection[] = "Serial Number";
constexpr char kLastSerialNumberKey[] = "Last Serial Number";
// A file could not be saved: the counter that keeps serial numbers apart.
constexpr char kCounterNotSavedCode[] = "A_x08";
// The serial-number settings cannot be used: the counter file holds no counter.
constexpr char kCounterSpoiledCode[] = "S_x29";

bool DrawsNextNumber(std::int32_t stationKind) {
    return stationKind == 1 || stationKind == 10 || stationKind == 11;
}

std::string Trimmed(const std::string& file, const IniSetting& setting) {
    return platform::Trim(platform::GetProfileString(file, setting.section, setting.key, ""));
}

}  // namespace

bool CSlotDevice::GenerateSerialNumber(bool noNext) {
    const std::string param = gParamIniPath.Get();
    const std::string snFile = ReadIniNumber(kMPToolSettingPath, mptool_setting::kUseLocalSN) == 1
                                   ? kMPToolSettingPath
                                   : m_SNSettingPath;
    const platform::FileLock counterLock(snFile);
    // A counter file that no longer holds a counter would start the sequence again.
    if (const std::string problem = SerialDrawProblem(param, snFile); !problem.empty()) {
        return FailStep(kCounterSpoiledCode, SerialCounterRefusalText(snFile, problem));
    }

    // The start value: a fixed serial number when the counter does not count.
    std::string start = Trimmed(snFile, mptool_setting::kSerialNum);
    if (start.empty()) {
        start = mptool_setting::kSerialNum.text;
        WriteIniText(snFile, mptool_setting::kSerialNum, start);
    }
    m_BaseSerialNumber = start;
    if (ReadIniNumber(param, param_ini::kAutoIncreseSerialNum) == 0) {
        m_SerialNumber = start;
        infoblock::PutSwappedText(m_NewInfoBlock + infoblock::kSerialOffset,
                                  infoblock::kSerialChars, m_SerialNumber);
        return true;
    }

    // The number itself: the bar-code entry of the slot, or the masked counter.
    const std::string lastSN = Trimmed(snFile, mptool_setting::kLastSN);
    const int useBarCode = ReadIniNumber(snFile, mptool_setting::kUseBarCode);
    std::string prefix;
    if (useBarCode != 0) {
        m_SerialNumber = platform::GetProfileString(
            snFile, mptool_setting::kGeneralInfo,
            platform::Format(mptool_setting::kPortNoFormat, static_cast<int>(m_SlotNo)), "");
    } else {
        if (!lastSN.empty() && lastSN != "0") {
            start = lastSN;
        }
        const int length =
            platform::TextToInt(ReadIniText(snFile, mptool_setting::kSerialNumLength));
        // A longer number is cut in the block: every drive would get the same leading digits.
        if (length > static_cast<int>(infoblock::kSerialChars)) {
            return FailStep("S_x29",
                            platform::Format("SerialNumLength=%d Setting Is Incorrect, the "
                                             "Info Block holds %d characters !!!",
                                             length, static_cast<int>(infoblock::kSerialChars)));
        }
        prefix = serialnumber::MaskPrefix(
            ReadIniText(snFile, mptool_setting::kSerialNumMask), length,
            ReadIniText(snFile, mptool_setting::kSerialNumAddDate) != "0",
            platform::TextToInt(ReadIniText(snFile, mptool_setting::kSerialNumDateType)),
            platform::UtcCalendarTime());
        const int numericChars = length - static_cast<int>(prefix.size());
        std::string numeric;
        if (numericChars > 0) {
            const auto keep = static_cast<std::size_t>(numericChars);
            numeric = start.size() > keep ? start.substr(start.size() - keep) : start;
        }
        m_SerialNumber = prefix + numeric;
        m_BaseSerialNumber = m_SerialNumber;
    }

    // The next number, stored only when computed; the counter first, durably. A number
    // whose successor cannot be stored is not used: the slot fails, and the next draw finds the
    // same counter and fails alike until the counter can be written again.
    const bool draws = DrawsNextNumber(m_StationKind) && !noNext && useBarCode != 1;
    std::string next;
    if (draws) {
        next = serialnumber::NextSerialNumber(m_SerialNumber, prefix.size(),
                                              ReadIniText(snFile, mptool_setting::kSerialNumEnd));
        if (!WriteIniText(snFile, mptool_setting::kLastSN, next) ||
            !WriteIniText(snFile, mptool_setting::kSerialNum, next)) {
            const std::uint32_t error = platform::GetLastOsError();
            m_SerialNumber.clear();
            m_BaseSerialNumber.clear();
            return FailStep(kCounterNotSavedCode,
                            platform::Format("Serial number counter not saved: %s (OS error %u)",
                                             snFile.c_str(), static_cast<unsigned>(error)));
        }
        platform::SyncFolderOf(snFile);
    }

    // Into the block (cut to its 20 characters) and the report.
    infoblock::PutSwappedText(m_NewInfoBlock + infoblock::kSerialOffset, infoblock::kSerialChars,
                              m_SerialNumber);
    const bool temporary = platform::GetProfileInt(param, GetStationFolderName(m_StationNumber),
                                                   param_ini::kCheckRDTTableKey, 0) == 1 &&
                           ReadIniNumber(param, param_ini::kGetSNFromSelfBNLog) != 0;
    WriteReport(platform::Format(
                    temporary ? "Temp Serial Number: %s" : "Serial Number write to infoblock: %s",
                    m_SerialNumber.c_str()),
                true);
    if (draws) {
        // Other station programs writing the same log folder add their records to these files
        // meanwhile: each rewrite under the file's lock, so it keeps theirs.
        for (const std::string* file : {&m_TotalLogPath, &m_RecordSNPath}) {
            const platform::FileLock lock(*file);
            platform::WriteProfileString(*file, kSerialNumberSection, kLastSerialNumberKey, next);
        }
    }
    return true;
}
