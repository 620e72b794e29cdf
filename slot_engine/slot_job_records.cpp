/*
 * Turns the end of a slot job into station records: an entry in the results list, the Total, Error
 * and Summary counts, the fail-serial table with its upload queue, copies of the slot report, a
 * raw block-info file and the text on the slot tile. The card's values come through m_Device,
 * which may be null; the methods then write blanks, skip the card's part or return at once. The
 * results list and the Total and Summary logs are changed under a platform::FileLock, because
 * other station programs may write the same files. m_StartTimeText, m_Mode, m_LogFolder and
 * m_SlotNo must be set before the calls, since they form the keys and file names.
 */
#include "slot_engine/slot_job_records.h"

#include <mutex>
#include <set>

#include "file_formats/crc16.h"
#include "file_formats/param_ini_keys.h"
#include "file_formats/safe_text.h"
#include "platform/clock.h"
#include "platform/device_io.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/ini_document.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/volume_lock.h"
#include "platform/window_ui.h"
#include "slot_engine/error_list_entry.h"
#include "slot_engine/shared_record_key.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_globals.h"
#include "slot_engine/station_utils.h"
#include "slot_engine/yield_totals.h"
#include "tester_link/link_globals.h"

namespace {

// Copies of slot reports that one millisecond's name may take ("#2" ... before ".txt").
constexpr int kMaxCopiesPerName = 1000;

// Characters of the [WaitForUpload] section that one upload pass reads.
constexpr std::size_t kWaitForUploadChars = 1000;

// Keeps a results-list entry and the checksum written after it together, whoever calls.
std::mutex gResultsListLock;

std::string IniDateTime(const platform::CalendarTime& t) {
    return platform::Format("%02d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                            t.minute, t.second);
}

// CRC-16/MODBUS over the characters of every line but empty lines and "//" lines.
std::uint16_t ResultsListChecksum(const platform::CIniDocument& list) {
    // Characters are fed in line by line without line ends, so blank lines and "//" remarks can be
    // added or removed without changing the sum, while moving or editing any other line changes
    // it.
    std::uint16_t crc = 0;
    InitCrc16(crc);
    list.ForEachLine([&](std::string_view line) {
        const bool comment = line.size() >= 2 && line[0] == '/' && line[1] == '/';
        if (!line.empty() && !comment) {
            UpdateCrc16Text(crc, line);
        }
    });
    return crc;
}

// Picks the Total_/Error_ file pair: mode 1 gives Total_Init.log, mode 4 Total_QC.log, and any
// other mode shares the Debug pair.
const char* LogPairName(std::int32_t mode) {
    return mode == 1 ? "Init" : mode == 4 ? "QC" : "Debug";
}

// For modes other than 1 and 4 the word is empty, so the record file is simply "_FailSNRecord.log"
// in the log folder.
const char* FailSNWord(std::int32_t mode) {
    return mode == 1 ? "F1" : mode == 4 ? "QC" : "";
}

}  // namespace

// The words are part of report copy names, and BackupSlotReportCopy finds earlier copies by them;
// changing one hides the existing copies from its duplicate check. The index is checked first, so
// -1 or 8 gives "unKnown" rather than a read outside the table.
std::string CSlotJobRecords::StationWord(std::int32_t station) {
    static const char* const kWords[] = {"EraseAll", "RDT",     "RDTResult", "MP",
                                         "ReMP",     "EraseMP", "QC",        "UpdateFW"};
    return station >= 0 && station <= 7 ? kWords[station] : "unKnown";
}

// Builds one comma-separated entry, keyed by start time, end time and slot, and lets the card's
// key book write it together with the new checksum. The result is the book's: false means the
// caller must treat the entry as not stored. A nonzero `result` is a pass.
bool CSlotJobRecords::WriteResultsList(std::int32_t result) {
    const std::string param = gParamIniPath.Get();
    // With m_IsBR6120 the name is read afresh from the parameter INI; otherwise m_NameBuffer is
    // used as it was left before the call.
    if (m_IsBR6120) {
        m_NameBuffer = ReadIniText(param, param_ini::kISPMPBinCode, 255);
    }
    std::string fileName = platform::TrimRight(m_NameBuffer);
    // Only the part after the last backslash is kept: "D:\fw\a.bin" becomes "a.bin", and a name
    // without a backslash stays whole.
    if (const auto slash = fileName.rfind('\\'); slash != std::string::npos) {
        fileName = fileName.substr(slash + 1);
    }

    const platform::CalendarTime t = platform::LocalCalendarTime();
    // The end time is kept in the member because the entry's key below is built from it.
    m_EndTimeText = platform::Format("%02d:%02d:%02d", t.hour, t.minute, t.second);

    const CSlotDevice* device = m_Device;
    const std::string serial = device ? SafeIniText(device->m_SerialNumber) : "";
    // The fields up to the serial number name the card: an entry that begins with them is this
    // card's own (one without a serial number names no card).
    const std::string card =
        platform::Format("%d,Tester_%02d,%s,%s(%s),%s,%s,", 0, m_SlotNo,
                         device ? device->m_TesterFWVersion.c_str() : "", m_ToolVersion.c_str(),
                         "Normal", SafeIniLineText(fileName).c_str(), serial.c_str());
    std::string value =
        card + platform::Format(
                   "%d,%s,%s,%s", device ? static_cast<int>(device->m_RDTTotalSeconds) : 0,
                   device ? device->m_StandbyCurrentText.c_str() : "",
                   device ? device->m_WRCurrentText.c_str() : "", result != 0 ? "Pass" : "Fail");
    // Only a failed card gets the two extra fields, so a pass entry ends at "Pass" and a fail
    // entry continues with code and message. The message goes through SafeIniLineText, as free
    // text must not break the single INI line.
    if (result == 0 && device) {
        value += platform::Format(",%s,%s", device->m_ErrorCode.c_str(),
                                  SafeIniLineText(device->m_ErrorMessage).c_str());
    }
    // "[start~end,03]"; a second card of slot 3 with the same times (another station program)
    // goes under "[start~end,03#2]".
    const RecordKey key{
        platform::Format("[%s~%s,%02d", m_StartTimeText.c_str(), m_EndTimeText.c_str(), m_SlotNo),
        "]"};

    const std::string path = gResultsListPath.Get();
    // The mutex orders the threads of this process and the file lock the other processes. Both
    // stay held until the return expression has finished, so no other writer that takes them can
    // slip between entry and checksum.
    std::lock_guard<std::mutex> lock(gResultsListLock);
    const platform::FileLock fileLock(path);
    // Without a device there is no lasting key book, so an empty one serves this call alone and
    // remembers nothing afterwards.
    CRecordKeyBook cardless;
    CRecordKeyBook& book = m_Device ? m_Device->m_RecordKeys : cardless;
    // The entry and the checksum over the list with it go in with one write.
    return book.Write(
        path, "Results List", key, value,
        [&](std::string_view, std::string_view entry) {
            // Without a serial number the prefix would match any unnamed card of the same slot,
            // tool and firmware file, so such an entry is never claimed as this card's own.
            return !serial.empty() && entry.starts_with(card);
        },
        [](platform::CIniDocument& list) {
            // The sum is computed before Set stores it, so it covers the new entry and whatever
            // Checksum line the list held until now, not the value being written.
            list.Set("Base Info", "Checksum", platform::Format("%04x", ResultsListChecksum(list)));
        });
}

// Takes neither the mutex nor the file lock. A file that cannot be read costs a 100 ms pause and
// gives 1 in place of a sum.
std::uint16_t CSlotJobRecords::ComputeResultsListChecksum(const std::string& path) {
    platform::FileBytes bytes;
    if (!platform::ReadWholeFile(path, bytes)) {
        platform::SleepMs(100);
        return 1;
    }
    return ResultsListChecksum(platform::CIniDocument(std::move(bytes)));
}

// Counts one card in the Total and Summary logs and, for a failure, adds an Error log entry. A
// file that fails does not stop the others: each is added to the result with its OS error, and an
// empty result means every write succeeded.
std::vector<YieldFileFailure> CSlotJobRecords::WriteStationLogs(bool pass) {
    const char* pair = LogPairName(m_Mode);
    m_TotalLogPath = platform::Format("%s\\Total_%s.log", m_LogFolder.c_str(), pair);
    m_ErrorLogPath = platform::Format("%s\\Error_%s.log", m_LogFolder.c_str(), pair);
    const std::string summary = platform::Format("%s\\_Summary.log", m_LogFolder.c_str());
    const std::string lastSerial = m_Device ? SafeIniText(m_Device->m_BaseSerialNumber) : "";
    const platform::CalendarTime t = platform::LocalCalendarTime();
    YieldAddition card;
    card.good = pass ? 1 : 0;
    card.bad = pass ? 0 : 1;
    card.endTime = IniDateTime(t);
    if (pass) {
        card.lastSerialNumber = lastSerial;
    } else {
        // The counted code is this object's m_ErrorCode, whereas the Error log entry below takes
        // the device's; the caller has to keep the two in step.
        card.errorCodes.push_back(m_ErrorCode);
    }

    // Each file's change under its lock, one file at a time: several station programs may count
    // in one log folder.
    std::vector<YieldFileFailure> failures;
    // Declared outside the block so that the lock is released before the next file is touched. The
    // OS error travels inside the result, since releasing the lock could overwrite the last one.
    TotalLogWrite total;
    {
        const platform::FileLock totalLock(m_TotalLogPath);
        total = AddToTotalLog(m_TotalLogPath, card);
    }
    if (!total.written) {
        failures.push_back({m_TotalLogPath, total.osError});
    }
    if (!pass) {
        CRecordKeyBook cardless;
        if (!WriteErrorListEntry(m_Device ? m_Device->m_RecordKeys : cardless, m_ErrorLogPath, t,
                                 m_SlotNo, lastSerial,
                                 "--" + (m_Device ? SafeIniLineText(m_Device->m_ErrorCode) : ""))) {
            failures.push_back({m_ErrorLogPath, platform::GetLastOsError()});
        }
    }
    {
        const platform::FileLock summaryLock(summary);
        if (!AddToSummaryLog(summary, card)) {
            failures.push_back({summary, platform::GetLastOsError()});
        }
    }

    // The counters show what the Total log holds: the new counts, or the kept ones.
    if (total.held) {
        // The order must match m_CounterEdits: index 0 total, 1 good, 2 bad. An edit may be null
        // and is then skipped.
        const int counts[3] = {total.held->total, total.held->good, total.held->bad};
        for (int i = 0; i < 3; ++i) {
            if (platform::SlotTile* edit = m_CounterEdits[i]) {
                edit->SetText(platform::Format("%d", counts[i]));
                edit->Repaint();
            }
        }
    }
    return failures;
}

// Shows the result on the slot first, which needs no device, then releases the drive volume and,
// with `addSerialNumber`, extends the device's m_FailDetail.
void CSlotJobRecords::ReportSlotResult(bool addSerialNumber, std::int32_t kind, std::string code,
                                       std::string text, std::string extra) {
    ShowSlotState(kind, std::move(code), std::move(text));
    if (!m_Device)
        return;
    // The handle is set to the invalid value after closing, so a second call or another user of
    // m_VolumeHandle cannot close or use it again.
    if (m_VolumeLocked) {
        m_VolumeLocked = false;
        if (m_Device->m_VolumeHandle != platform::kInvalidDeviceHandle) {
            platform::CloseVolume(m_Device->m_VolumeHandle);
        }
        m_Device->m_VolumeHandle = platform::kInvalidDeviceHandle;
    }
    if (!addSerialNumber)
        return;

    // The serial number is split after 10 characters with "*" as the separator: "AB12345678CDEF"
    // gives "AB12345678*CDEF". One of 10 characters or fewer leaves the second part empty but
    // keeps the "*", so the number of parts stays the same.
    const std::string& serial = m_Device->m_SerialNumber;
    const std::string first = serial.substr(0, 10);
    const std::string rest = serial.size() > 10 ? serial.substr(10) : "";
    if (m_Device->m_HasFailDetail) {
        m_Device->m_FailDetail += "*" + first + "*" + rest;
        if (!extra.empty())
            m_Device->m_FailDetail += "*" + extra;
    } else {
        m_Device->m_HasFailDetail = true;
        m_Device->m_FailDetail = first + "*" + rest;
    }
}

std::string BlockInfoFilePath(std::int32_t slotNo) {
    return GetModuleDirectory() + "\\Configuration\\Temp\\" + platform::Format("#%d.bin", slotNo);
}

// Appends the record's raw bytes, so the file is a run of BlockInfoRecord images and a change to
// that struct's layout changes the file format.
void CSlotJobRecords::WriteBlockInfoToFile(BlockInfoRecord record) {
    const std::string folder = GetModuleDirectory() + "\\Configuration\\Temp\\";
    const std::string path = BlockInfoFilePath(m_SlotNo);
    const std::string_view bytes(reinterpret_cast<const char*>(&record), sizeof record);
    // The append is tried before the folder is created, as the folder normally exists; only a
    // failed append leads to creating it and one more try. Failures go to the slot report, if
    // there is a device.
    if (platform::AppendToFile(path, bytes))
        return;
    if (!CreateFolderPath(folder)) {
        if (m_Device)
            m_Device->WriteReport("WriteBlockInfoToFile create folder fail!!");
        return;
    }
    if (!platform::AppendToFile(path, bytes) && m_Device) {
        m_Device->WriteReport("WriteBlockInfoToFile create file fail!!");
    }
}

// The outcome is dropped here; a caller that must know whether the copy exists uses
// BackupSlotReportCopy directly.
void CSlotJobRecords::BackupSlotReport(std::string reportPath, std::int32_t station) {
    BackupSlotReportCopy(reportPath, m_DriveNo, station);
}

namespace {

// True when `folder` holds a copy named "<prefix>*.txt" whose bytes are `report`'s.
bool HoldsCopyOf(const std::string& folder, const std::string& prefix, std::string_view report) {
    std::vector<platform::FileEntry> copies;
    // A search that fails counts as no copy found, which at worst leads to a second copy and never
    // to a missing one.
    if (!platform::FindFiles(platform::Format("%s\\%s*.txt", folder.c_str(), prefix.c_str()),
                             copies)) {
        return false;
    }
    for (const platform::FileEntry& copy : copies) {
        std::string bytes;
        // The size is compared first, so only files of equal length are read in full.
        if (!copy.isFolder && copy.size == report.size() &&
            platform::ReadWholeFile(folder + "\\" + copy.name, bytes) && bytes == report) {
            return true;
        }
    }
    return false;
}

// Reads the last OS error, so it must be called straight after the operation that failed, with no
// other system call between.
SlotReportCopy CopyRefused(std::string path) {
    return {false, std::move(path), platform::GetLastOsError()};
}

}  // namespace

// Copies the report to the Log folder under a name made of drive, station word and time. On
// success the path is the new copy's, or the folder's when an identical copy was already there; on
// failure it is the path that could not be created, read or written.
SlotReportCopy BackupSlotReportCopy(const std::string& reportPath, std::int32_t driveNo,
                                    std::int32_t station) {
    // No separator is inserted, so gWorkFolder has to end with a backslash for "Log" to be a
    // folder inside it.
    const std::string folder = platform::Format("%sLog", gWorkFolder.Get().c_str());
    if (!CreateFolderPath(folder)) {
        return CopyRefused(folder);
    }
    std::string report;
    if (!platform::ReadWholeFile(reportPath, report)) {
        return CopyRefused(reportPath);
    }
    const std::string prefix =
        platform::Format("#%d_%s_", driveNo, CSlotJobRecords::StationWord(station).c_str());
    if (HoldsCopyOf(folder, prefix, report)) {
        return {true, folder, 0};
    }
    const platform::CalendarTime t = platform::LocalCalendarTime();
    const std::string name =
        folder + "\\" + prefix + platform::Format("%04d%02d%02d", t.year, t.month, t.day) +
        platform::Format(" %02dh%02dm%02ds%03dms", t.hour, t.minute, t.second, t.milliseconds);
    std::string copy = name + ".txt";
    // The first try is "<name>.txt"; if that exists the next is "<name>#2.txt", then "#3". The
    // copy refuses to overwrite, so two stations using the same millisecond cannot replace each
    // other's file.
    for (int n = 2; n <= kMaxCopiesPerName; ++n) {
        if (platform::CopyFileTo(reportPath, copy, true)) {
            return {true, copy, 0};
        }
        const std::uint32_t error = platform::GetLastOsError();
        // An existing file belongs to another report and must not be deleted, so the clean-up is
        // only for other errors. The delete may change the last OS error, which is why the copy's
        // own error is put back for CopyRefused.
        if (error != platform::kErrorFileExists) {
            // A copy cut short by a full disk is no copy.
            platform::DeleteFileAt(copy);
            platform::SetLastOsError(error);
            break;
        }
        copy = platform::Format("%s#%d.txt", name.c_str(), n);
    }
    return CopyRefused(copy);
}

// Gives a failed card a short key, stores key, serial number and error code in the local record,
// queues the key, then tries to upload what is queued. The local entry is written before the
// server is touched, so an unreachable server loses nothing.
void CSlotJobRecords::WriteFailSNRecord() {
    if (!m_Device)
        return;
    const std::string word = FailSNWord(m_Mode);
    const std::string record =
        platform::Format("%s\\%s_FailSNRecord.log", m_LogFolder.c_str(), word.c_str());
    if (!platform::FileExists(record)) {
        platform::WriteProfileString(record, "Serial Number", "Last Serial Number", "0000");
    }

    const std::string counter = platform::Trim(
        platform::GetProfileString(record, "Serial Number", "Last Serial Number", "", 4));
    // The placeholder stays in the device, so a card without a label gets keys beginning with
    // "xxxx".
    if (m_Device->m_LabelText.empty())
        m_Device->m_LabelText = "xxxxxxxxxxxx";
    const std::string& label = m_Device->m_LabelText;
    const std::string labelTail = label.size() > 4 ? label.substr(label.size() - 4) : label;
    // The key is the label's last four characters plus the counter: label "ABCD1234" with counter
    // "0007" gives "12340007".
    const std::string key = SafeIniText(labelTail + counter);
    platform::WriteProfileString(
        record, "Fail_SN_Mapping_Table", key,
        SafeIniText(m_Device->m_SerialNumber) + "," + SafeIniLineText(m_Device->m_ErrorCode));

    AppendSlotMessage(key);

    // The counter moves on after its old value has gone into the key: "0007" becomes "0008" and
    // "9999" returns to "0000", which keeps it four digits long.
    const int next = counter == "9999" ? 0 : platform::TextToInt(counter) + 1;
    platform::WriteProfileString(record, "Serial Number", "Last Serial Number",
                                 platform::Format("%04d", next));

    // The first free "Wait_%04d" number queues the record for upload.
    std::set<std::string> taken;
    // A number whose value is empty counts as free. Names are compared in upper case because INI
    // keys ignore case, so "wait_0001" also occupies Wait_0001.
    for (const auto& [waitKey, value] : platform::GetProfileSection(record, "WaitForUpload")) {
        if (!value.empty())
            taken.insert(platform::ToUpperAscii(waitKey));
    }
    for (int n = 0; n <= 9999; ++n) {
        const std::string waitKey = platform::Format("Wait_%04d", n);
        if (!taken.count(platform::ToUpperAscii(waitKey))) {
            platform::WriteProfileString(record, "WaitForUpload", waitKey, key);
            break;
        }
    }

    const std::string param = gParamIniPath.Get();
    // The server is a drive letter; any other text (a path, "..\x") would place the upload
    // outside the station's drives, so it means the default drive.
    std::string drive =
        platform::ToUpperAscii(platform::Trim(ReadIniText(param, param_ini::kSetServerPath, 4)));
    // After trimming and upper-casing, "d" is accepted as "D", while "D:" has two characters and
    // falls back to "P".
    if (drive.size() != 1 || drive[0] < 'A' || drive[0] > 'Z')
        drive = "P";
    const std::string uploadFolder = platform::Format("%s:\\FailSNLog\\", drive.c_str());
    CreateFolderPath(uploadFolder);
    platform::SleepMs(500);
    if (!platform::FileExists(record))
        return;

    std::string workOrder = gWorkOrder.Get();
    if (workOrder.empty()) {
        workOrder = platform::Trim(ReadIniText(param, param_ini::kWorkingNo));
    }
    // Every entry sent in this call goes into this one file, including those queued earlier for
    // cards with other labels.
    const std::string upload =
        uploadFolder + platform::Format("%s_%s_%s.log", SafeFileNameText(workOrder).c_str(),
                                        SafeFileNameText(labelTail).c_str(), word.c_str());

    // A record that does not reach the server stays queued for the next call. One call reads
    // the waiting entries that fit whole into 1000 characters ("key=value" and a terminating
    // zero each, one more zero at the end); the rest wait for the next call rather than being
    // taken cut short.
    std::size_t sectionChars = 1;
    // With the usual 9-character "Wait_0000" and an 8-character key an entry takes 9 + 1 + 8 + 1 =
    // 19, so 52 entries reach 989 and the 53rd, at 1008, waits.
    for (const auto& [waitKey, mappingKey] : platform::GetProfileSection(record, "WaitForUpload")) {
        const std::size_t entryChars = waitKey.size() + 1 + mappingKey.size() + 1;
        if (sectionChars + entryChars > kWaitForUploadChars)
            break;
        sectionChars += entryChars;
        if (mappingKey.empty())
            continue;
        const std::string mapping = platform::Trim(
            platform::GetProfileString(record, "Fail_SN_Mapping_Table", mappingKey, "", 29));
        // The queue entry is removed only after the server file has taken the mapping; the mapping
        // itself stays in the local table.
        if (platform::WriteProfileString(upload, "Fail_SN_Mapping_Table", mappingKey, mapping)) {
            platform::DeleteProfileKey(record, "WaitForUpload", waitKey);
        }
    }
}

void CSlotJobRecords::AppendSlotMessage(const std::string& text) {
    AppendTileMessage(text, 255, 0);
}

void CSlotJobRecords::AppendSlotPassMessage(const std::string& text) {
    AppendTileMessage(text, 0, 255);
}

// Adds to the tile instead of replacing its text, with "*" before each message: "FAIL" and then
// "12340007" gives "FAIL*12340007". Callers choose the colour through red and green, with blue
// fixed at 0, and nothing happens without a tile.
void CSlotJobRecords::AppendTileMessage(const std::string& text, std::uint8_t red,
                                        std::uint8_t green) {
    if (!m_StatusTile)
        return;
    m_StatusTile->SetTextSize(18, 9);
    m_StatusTile->SetPaintColors(platform::Rgb(0, 0, 0), platform::Rgb(red, green, 0));
    m_StatusTile->SetText(platform::TrimRight(m_StatusTile->GetText()) + "*" + text);
    m_StatusTile->Repaint();
}
