// The slot report: header, progress lines, failure block and end line of the slot's report
// file, with the station error-log entry, the Fail_Log copy and the serial-number record.
// Every line ends with CR LF; times in the report are blank-padded ("%2d"), in INI keys
// zero-padded.
#include <algorithm>
#include <optional>

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "file_formats/safe_text.h"
#include "file_formats/text_file_writer.h"
#include "platform/clock.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/system_message.h"
#include "platform/text.h"
#include "slot_engine/error_list_entry.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_utils.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"
#include "tester_link/tester_firmware_version.h"
#include "tester_link/unlock_key.h"

namespace {

constexpr char kAsteriskLine[] = "************************************************************\r\n";
// The Windows ERROR_SEM_TIMEOUT code. WriteErrorReport compares the last OS error with it to tell
// a command that timed out from other failures.
constexpr std::uint32_t kErrorSemTimeout = 121;
// Length cleared in m_TesterPage and then requested from the tester, so that buffer must hold at
// least 528 bytes. The highest index read from it below is 484.
constexpr std::uint32_t kUSBPageBytes = 528;

// "[2018-12-05 08:03:09]": the time key of the serial-number record; a second drive's record of
// the same slot and second goes under "[2018-12-05 08:03:09#2]".
RecordKey IniTimeKey(const platform::CalendarTime& t) {
    // The key is returned in two pieces so that a suffix such as "#2" can go in before the closing
    // bracket. "%02d" is only a minimum width, so the year 2018 still prints with all four digits.
    return {platform::Format("[%02d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                             t.minute, t.second),
            "]"};
}

// An entry of the drive with the serial number `serial`: one without a serial number names no
// drive.
RecordOwnerTest NamesSerial(const std::string& serial) {
    // The serial is captured by value because the returned test is used after this function has
    // ended. With an empty serial the test is false for every entry, so no existing entry is taken
    // for this drive's own.
    return [serial](std::string_view, std::string_view value) {
        return !serial.empty() && value == serial;
    };
}

}  // namespace

bool CSlotDevice::WriteSerialNumberRecord(const std::string& section,
                                          const platform::CalendarTime& t) {
    // Another station program may write the same record file.
    const platform::FileLock lock(m_RecordSNPath);
    // The same converted text is both stored and compared. Comparing the raw m_SerialNumber
    // instead could miss an entry this drive wrote earlier, if the conversion changed it.
    const std::string serial = SafeIniText(m_SerialNumber);
    return m_RecordKeys.Write(m_RecordSNPath, section, IniTimeKey(t), serial, NamesSerial(serial));
}

// The text writer returns 0 on success, hence the comparison. A failed append does not stop the
// report; it is remembered through NoteRecordWrite, and WriteReport("END") acts on it.
void CSlotDevice::AppendReport(const std::string& path, std::string text) {
    NoteRecordWrite(m_TextWriter->AppendTextToFile(path, std::move(text)) == 0, path);
}

// Keeps only the first loss of a run: once m_LostRecordPath is filled, later failures leave both
// the path and the error alone. Call it directly after the write, since it picks up the last OS
// error at that moment.
void CSlotDevice::NoteRecordWrite(bool written, const std::string& path) {
    if (!written && m_LostRecordPath.empty()) {
        m_LostRecordPath = path;
        m_LostRecordError = platform::GetLastOsError();
    }
}

// The text doubles as a command: exactly "START" resets the run and writes the header, exactly
// "END" closes it, and anything else becomes a progress line. `plain` matters only for progress
// lines. The path formula must stay the same as in WriteErrorReport, or the failure block would
// land in another file.
void CSlotDevice::WriteReport(std::string text, bool plain) {
    const std::string path =
        platform::Format("%s\\%s_%d_Report.txt", m_ReportFolder.c_str(), m_PCId.c_str(), m_SlotNo);
    if (text == "START") {
        // Run state is reset before the first write, so a header line that fails already counts
        // against this run. Clearing the serial number also keeps END from filing a pass record
        // under the previous card's number.
        m_SerialNumber.clear();
        m_LostRecordPath.clear();
        m_LostRecordError = 0;
        m_RecordKeys.Clear();
        const platform::CalendarTime t = platform::LocalCalendarTime();
        NoteRecordWrite(m_TextWriter->WriteTextToFile(path, kAsteriskLine) == 0, path);
        AppendReport(
            path, platform::Format("Day: (%4d\\%2d\\%2d) Time: (%2d:%2d:%2d)  SlotNo:%d\r\n",
                                   t.year, t.month, t.day, t.hour, t.minute, t.second, m_SlotNo));

        const std::string param = gParamIniPath.Get();
        const std::string version =
            platform::Trim(ReadIniText(kMPToolSettingPath, mptool_setting::kBuildVersion, 254));
        const std::string mpBinType =
            platform::Trim(ReadIniText(param, param_ini::kFlhMPBinType, 254));
        const std::string rdtBinType =
            platform::Trim(ReadIniText(param, param_ini::kFlhRDTBinType, 254));
        AppendReport(path, platform::Format("MP ver:%s    ", version.c_str()) +
                               platform::Format("MPBinType:%s    ", mpBinType.c_str()) +
                               platform::Format("RDTBinType:%s\r\n", rdtBinType.c_str()));

        const std::string station =
            platform::Trim(ReadIniText(kMPToolSettingPath, mptool_setting::kTestStation, 9));
        // The key is looked up in the section named after the station's folder. The 0 passed as
        // default means the report shows 0 both for a missing key and for a stored 0.
        const int checkRdtTable = platform::GetProfileInt(
            param, GetStationFolderName(m_StationNumber), param_ini::kCheckRDTTableKey, 0);
        AppendReport(path, platform::Format("Test Station:%s  Check RDT Table:%d\r\n",
                                            station.c_str(), checkRdtTable));

        std::string iniFile =
            platform::Trim(ReadIniText(kMPToolSettingPath, mptool_setting::kIniFilePath, 254));
        // This fallback affects only the name printed in the report. The bin types and the table
        // check above were read through gParamIniPath, whatever name appears here.
        if (iniFile.empty())
            iniFile = "param.ini";
        AppendReport(path, platform::Format("INI file:%s\r\n", iniFile.c_str()));
        AppendReport(path, kAsteriskLine);
    } else if (text == "END") {
        const platform::CalendarTime t = platform::LocalCalendarTime();
        // The serial number's pass record first: a card whose record is lost ends without the
        // end line.
        if (!m_SerialNumber.empty()) {
            NoteRecordWrite(
                WriteSerialNumberRecord(platform::Format("Tester-%d PASS", m_SlotNo), t),
                m_RecordSNPath);
        }
        // Any loss noted since START suppresses the end line, be it a header line, a progress line
        // or the pass record just attempted. A card without a serial number gets no pass record
        // but can still get its end line.
        if (m_LostRecordPath.empty()) {
            AppendReport(path, platform::Format("[ End ] Time: (%2d:%2d:%2d) \r\n", t.hour,
                                                t.minute, t.second));
        }
    } else {
        AppendReport(path, plain ? platform::Format("   %s \r\n", text.c_str())
                                 : platform::Format("[ Success ] %s \r\n", text.c_str()));
        // Only a progress line sets m_ReportPath here; START and END leave it as it was.
        m_ReportPath = path;
    }
}

// Appends the failure block to the slot's report, then files the station's failure records. The
// appends to the report are not passed to NoteRecordWrite; only the error-log entry and the
// serial-number record are.
void CSlotDevice::WriteErrorReport() {
    const std::string path =
        platform::Format("%s\\%s_%d_Report.txt", m_ReportFolder.c_str(), m_PCId.c_str(), m_SlotNo);
    // Fetched first, so that the command and error describe the failure itself and not the tester
    // page read further down.
    m_Tester->GetLastAPCommand(m_LastCDB, m_LastOSError);
    // The unlock key is a secret: neither the context nor the report keeps it.
    MaskUnlockKey(m_LastCDB, LoadUnlockHandshake().value_or(kDefaultUnlockHandshake));

    m_TextWriter->AppendTextToFile(
        path, platform::Format("[ Fail ]  Error Message : %s \r\n", m_ErrorMessage.c_str()));
    // One time serves the error end line, the error-log entry and the serial-number record, so the
    // three can be matched with each other.
    const platform::CalendarTime t = platform::LocalCalendarTime();

    const std::string number = GetErrorCodeNumber(m_ErrorCode);
    const std::uint8_t* c = m_LastCDB;
    // "%x" does not pad, so a command byte of 10 prints as [a] and a zero byte as [0].
    m_TextWriter->AppendTextToFile(
        path, platform::Format("             Error Code : %s \r\n", number.c_str()) +
                  platform::Format("             AP Command : [%x]-[%x]-[%x]-[%x]-[%x]-[%x]-[%x]-"
                                   "[%x]-[%x]-[%x]-[%x]-[%x] \r\n",
                                   c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9],
                                   c[10], c[11]) +
                  platform::Format("             OS LastError : [ %d ] \r\n",
                                   static_cast<int>(m_LastOSError)));
    // A command that never reached the device: the report says which device did not open and
    // why (device permissions, a drive gone), not only a number.
    if (m_Tester->LastSendNotOpened()) {
        m_TextWriter->AppendTextToFile(
            path, platform::Format("             Device Not Opened : %s, %s \r\n",
                                   m_Tester->LastOpenPath().c_str(),
                                   platform::SystemErrorReason(m_LastOSError).c_str()));
    }

    // After a timeout the card state is not queried and the report has no ATA Reg line. Otherwise
    // the line prints bytes 10 to 15 of m_CardRecord; the local state and status are only there to
    // satisfy the call.
    if (m_LastOSError != kErrorSemTimeout) {
        std::uint8_t state = 0;
        std::uint32_t status = 0;
        GetCardState(state, status, 0);
        const CardDetectRecord& r = m_CardRecord;
        m_TextWriter->AppendTextToFile(
            path, platform::Format("             ATA Reg:[%x][%x][%x][%x][%x][%x]\r\n", r[10],
                                   r[11], r[12], r[13], r[14], r[15]));
    }
    m_TextWriter->AppendTextToFile(path, platform::Format("[ Error End ] Time: (%2d:%2d:%2d) \r\n",
                                                          t.hour, t.minute, t.second));

    if (m_ErrorCode == "I_I24") {
        // Cleared first so that bytes from an earlier page cannot be mistaken for this answer.
        std::fill(m_TesterPage, m_TesterPage + kUSBPageBytes, 0);
        if (m_Tester->ReadUSBPage(m_TesterPage, kUSBPageBytes)) {
            std::string lines = "[ Debug Message ] \r\n";
            // Byte 484 selects the tester description. Any value outside 1 to 4 adds no
            // description, though the heading is still written. If the page read fails, the whole
            // debug section is left out.
            switch (m_TesterPage[484]) {
                case 1:
                    lines += "     2.5\" 5V Tester \r\n";
                    break;
                case 2:
                    lines += "     1.8\" 3.3V Tester \r\n";
                    break;
                case 3:
                    lines += "     SATA V2.5, 5V+3.3V Tester \r\n";
                    break;
                case 4:
                    lines += "     SATAIII V3.x, 5V+3.3V Tester \r\n";
                    break;
                default:
                    break;
            }
            // The trimmed text is stored back in the member, so later readers see it without the
            // surrounding blanks too.
            m_TesterFWVersion = platform::Trim(m_TesterFWVersion);
            if (TesterFirmwareVersion::Parse(m_TesterFWVersion).HasGenerations()) {
                lines += platform::Format("     USB Gen_%d, SATA Gen_%d, SATA Power_On: %d  \r\n",
                                          m_TesterPage[256], m_TesterPage[257], m_TesterPage[258]);
            }
            m_TextWriter->AppendTextToFile(path, lines);
        }
    }

    m_WorkText.clear();
    // An empty slot is no failed drive: nothing goes to the station's failure records.
    if (HoldsNoCard()) {
        // By now the report already has its failure block; what is skipped is the error-log entry,
        // the Fail_Log copy and the serial-number record.
        return;
    }

    // A failure entry that does not reach the station's Error_ log is said with the card's
    // result (m_LostRecordPath).
    NoteRecordWrite(
        WriteErrorListEntry(
            m_RecordKeys, m_ErrorLogPath, t, m_SlotNo, SafeIniText(m_SerialNumber),
            platform::Format(" %s:%s", number.c_str(), SafeIniLineText(m_ErrorMessage).c_str())),
        m_ErrorLogPath);

    // Copied only after the whole failure block and any debug section are in the report, so the
    // copy includes them. Serial AB12 in slot 3 gives "AB12(fail)_3.txt". The result of the copy
    // is not noted.
    platform::CopyFileTo(path,
                         platform::Format("%s\\Fail_Log\\%s(fail)_%d.txt", m_LogRoot.c_str(),
                                          SafeFileNameText(m_SerialNumber).c_str(), m_SlotNo),
                         false);

    // Unlike the pass record in END, this one is attempted even without a serial number. Slot 3
    // files it under "Port-3 Error", whereas a pass goes under "Tester-3 PASS".
    NoteRecordWrite(WriteSerialNumberRecord(platform::Format("Port-%d Error", m_SlotNo), t),
                    m_RecordSNPath);
}

void CSlotDevice::WriteCurrentLog(std::string text, std::int32_t kind) {
    const char* name = kind == 0   ? "IdleCurrent"
                       : kind == 1 ? "WRCurrent"
                       : kind == 3 ? "BurnIn"
                                   : nullptr;
    // Kinds other than 0, 1 and 3, including 2, write nothing.
    if (!name)
        return;
    // No separator is added after the folder, so m_CurrentLogFolder has to end with one. Slot 3
    // with kind 3 gives "3_BurnIn.txt".
    const std::string path =
        platform::Format("%s%d_%s.txt", m_CurrentLogFolder.c_str(), m_SlotNo, name);
    // An existing file is extended, so texts of the same slot and kind collect in one file. The
    // text is passed on as given, and the caller supplies any line ends.
    if (platform::FileExists(path)) {
        m_TextWriter->AppendTextToFile(path, text);
    } else {
        m_TextWriter->WriteTextToFile(path, text);
    }
}
