/*
 * Builds the tree of log folders a run needs on disk, and reads and resets the yield counts kept
 * in it. PrepareStationLogFiles drives most of the rest: it reads the names once, prepares the
 * folders in table order, then returns the paths of the current station in one struct. Existing
 * logs keep their content, while the serial number record takes a new start at each preparation.
 * Larger sets of entries are gathered in an IniBatch and saved in one rewrite, and the record and
 * the results list are changed under a FileLock. The settings come from ini files, so
 * gParamIniPath must already name the active configuration.
 */
#include "station_flows/station_log_files.h"

#include <algorithm>
#include <vector>

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/param_ini_keys.h"
#include "file_formats/safe_text.h"
#include "file_formats/settings_paths.h"
#include "platform/clock.h"
#include "platform/device_io.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/ini_document.h"
#include "platform/profile.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "slot_engine/station_utils.h"
#include "tester_link/link_globals.h"

// The position in this table is what kFolderOfStation holds, so reordering or inserting a row
// means changing those indexes too. RDTlog and QC share the file tag Init; their lists stay apart
// because they lie in different folders.
const std::array<StationLogFolder, kStationLogFolderCount> kStationLogFolders = {{
    {"RDTtest", "RDTtest", "RDTtest"},
    {"MP", "MP", "MP"},
    {"EA", "EA", "EA"},
    {"RDTlog", "RDTlog", "Init"},
    {"QC", "QC", "Init"},
}};

namespace {

using platform::RoomFor;

constexpr char kPcMacFile[] = ".\\PC_MAC_Address.txt";
constexpr char kSerialNumberFileName[] = "SATA_Setting.ini";
constexpr char kRecordSNFileName[] = "SATA_RecordSN.ini";
constexpr char kPlaceholderKey[] = "[Year-Month-Day-Hour-Minute-Second]";
constexpr char kPlaceholderSerial[] = "xxxxxxxxxxxxxxxxxxxx";
constexpr int kRecordSNTesters = 24;
constexpr const char* kTotalLogKinds[] = {"Init", "QC", "Debug"};

// Folder group of each station number: EraseAll EA, RDT RDTtest, RDTResult RDTlog, MP/ReMP/EraseMP
// MP, QC/UpdateFW QC.
constexpr int kFolderOfStation[] = {2, 0, 3, 1, 1, 1, 4, 4};

std::string Trimmed(const std::string& file, const char* section, const char* key,
                    std::size_t maxChars, const char* def = "") {
    return platform::Trim(platform::GetProfileString(file, section, key, def, maxChars));
}

std::string Trimmed(const std::string& file, const IniSetting& setting, std::size_t maxChars) {
    return platform::Trim(ReadIniText(file, setting, maxChars));
}

void Write(const std::string& file, const char* section, const char* key,
           const std::string& value) {
    platform::WriteProfileString(file, section, key, value);
}

// Many keys of one file in a single rewrite: a new station log takes dozens of entries, and each
// profile write is a whole atomic rewrite of its own.
class IniBatch {
public:
    explicit IniBatch(std::string path) : m_Path(std::move(path)) {}

    void Set(const std::string& section, const std::string& key, const std::string& value) {
        m_Entries.push_back({section, key, value});
    }
    // Nothing reaches the file until this call, which applies the collected entries in the order
    // they were set.
    bool Save() const {
        return platform::ModifyProfile(m_Path, [&](platform::CIniDocument& document) {
            for (const Entry& entry : m_Entries) {
                document.Set(entry.section, entry.key, entry.value);
            }
            return true;
        });
    }

private:
    struct Entry {
        std::string section;
        std::string key;
        std::string value;
    };
    std::string m_Path;
    std::vector<Entry> m_Entries;
};

std::string MacText() {
    return Trimmed(kPcMacFile, "PC Info", "MAC_Address", RoomFor(250));
}

}  // namespace

void WriteErrorLogLegend(const std::string& errorLogPath) {
    Write(errorLogPath, "Error List", "[Year-Month-Day Hour:Min:Sec]   SlotNo:No   SN:xxxxx",
          "--Error_Code:Error_Msg");
}

void WriteNewSummaryLog(const std::string& summaryPath) {
    IniBatch summary(summaryPath);
    summary.Set("Time", "Start Time", StationLogTimeStamp());
    summary.Set("Time", "End Time", "");
    summary.Set("Results", "Pass", "0");
    summary.Set("Results", "TotalErrorCount", "0");
    summary.Set("ErrorList", "ErrorCode", "count");
    summary.Save();
}

bool WriteStartSerialNumberRecord(const std::string& folder, const std::string& driveSnFile,
                                  const std::string& settingsFile) {
    const std::string record = platform::Format("%s\\%s", folder.c_str(), kRecordSNFileName);
    const bool existed = platform::FileExists(record);
    const std::string lastSn = Trimmed(driveSnFile, mptool_setting::kLastSN, RoomFor(250));
    const int length =
        platform::TextToInt(Trimmed(settingsFile, mptool_setting::kSerialNumLength, 0));
    std::string start = lastSn;
    // With no last number the settings' serial number starts the run and is also noted in the
    // drive file. StartSerialNumber then hands it back unchanged, without applying the length.
    if (lastSn.empty()) {
        start = Trimmed(settingsFile, mptool_setting::kSerialNum, 20);
        Write(driveSnFile, "Global_Setting", "Start SN", start);
    }
    start = StartSerialNumber(lastSn, length, start);
    // Locked from the read to the rewrite: another station program may add its records.
    const platform::FileLock lock(record);
    IniBatch batch(record);
    batch.Set("Serial Number", "Start Serial Number", SafeIniLineText(start));
    batch.Set("Serial Number", "Last Serial Number", "");
    // Only a record that did not exist gets the 48 placeholder sections, two for each of the 24
    // testers.
    for (int tester = 1; !existed && tester <= kRecordSNTesters; ++tester) {
        batch.Set(platform::Format("Tester-%d PASS", tester), kPlaceholderKey, kPlaceholderSerial);
        batch.Set(platform::Format("Tester-%d Error", tester), kPlaceholderKey, kPlaceholderSerial);
    }
    return batch.Save();
}

bool CreateResultsList(const std::string& path, const StationLogNames& names,
                       const StationLogFolder& folder, std::string* keptAside) {
    // Two station programs on one log folder may start at once: one makes the list, the other
    // finds it made.
    const platform::FileLock lock(path);
    const std::string mac = names.macText;
    const std::string macTail = mac.size() > 4 ? mac.substr(mac.size() - 4) : mac;
    const std::string header = platform::Format("%s\\%s\\%s\\\r\n", names.workOrder.c_str(),
                                                folder.headerTag, macTail.c_str());
    std::string bytes;
    // A missing file leaves bytes empty and goes on. One that exists but cannot be read must end
    // here, or it would look empty and be replaced by a new list.
    if (platform::FileExists(path) && !platform::ReadWholeFile(path, bytes)) {
        return false;
    }
    // A list begins with its work order and station tag (the MAC part may be another
    // computer's on a shared folder); what a start on a full disk left is a piece of the header.
    const std::string mark =
        platform::Format("%s\\%s\\", names.workOrder.c_str(), folder.headerTag);
    // The test runs from the header to the file: a file holding only W1\M, or nothing, is the
    // beginning of the header and so a broken start. A list with entries is longer than the header
    // and fails this test, then passes the one on mark.
    const bool leftByAStart = header.starts_with(bytes);
    if (!leftByAStart && !bytes.starts_with(mark)) {
        // Foreign content is no list to add entries to: it is kept aside under a name of its own
        // and a whole list begun.
        const platform::CalendarTime t = platform::LocalCalendarTime();
        const std::string aside =
            path + platform::Format(".foreign-%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day,
                                    t.hour, t.minute, t.second);
        // If the move fails, the foreign file stays where it is and no list is written over it.
        if (!platform::MoveFileTo(path, aside)) {
            return false;
        }
        if (keptAside != nullptr) {
            *keptAside = aside;
        }
    } else if (!leftByAStart) {
        return true;
    }
    // Missing, empty or cut short (a full disk): made whole now, header and work order in one
    // write, so no entry ever goes into a list without them.
    return platform::ModifyProfile(path, [&](platform::CIniDocument& list) {
        // Replaces whatever was loaded, so a cut-off header does not stay in front of the new one.
        list = platform::CIniDocument(header);
        list.Set("Base Info", "WorkOrder", SafeIniLineText(names.workOrder));
        return true;
    });
}

namespace {

struct FolderPaths {
    std::string folder;
    std::string totalLog;
    std::string errorLog;
    std::string resultsList;
};

// Only builds names and creates nothing, so the selection at the end of PrepareStationLogFiles can
// also name a folder that was not prepared.
FolderPaths PathsOf(const StationLogNames& names, const StationLogFolder& entry) {
    FolderPaths paths;
    paths.folder = StationLogFolderPath(names, entry.name);
    paths.totalLog = platform::Format("%s\\Total_%s.log", paths.folder.c_str(), "Init");
    paths.errorLog = platform::Format("%s\\Error_%s.log", paths.folder.c_str(), "Init");
    paths.resultsList = ResultsListFilePath(paths.folder, names, entry.fileTag);
    return paths;
}

// Prepares one station folder; false when its results list cannot be created.
bool PrepareFolder(const FolderPaths& paths, const StationLogNames& names,
                   const StationLogFolder& entry, PreparedStationLogs& prepared,
                   const std::string& settingsFile) {
    const std::string& folder = paths.folder;
    CreateFolderPath(platform::Format("%s\\D_Reports\\", folder.c_str()));
    CreateFolderPath(platform::Format("%s\\Fail_Log\\", folder.c_str()));
    // This log and the two below are written only when missing, so counts and failures from
    // earlier runs survive a new preparation.
    if (!platform::FileExists(paths.totalLog)) {
        InitTotalLog(paths.totalLog);
    }
    if (!platform::FileExists(paths.errorLog)) {
        WriteErrorLogLegend(paths.errorLog);
    }
    const std::string summary = platform::Format("%s\\_Summary.log", folder.c_str());
    if (!platform::FileExists(summary)) {
        WriteNewSummaryLog(summary);
    }
    if (ReadIniNumber(gParamIniPath.Get(), param_ini::kSaveCurrent) == 1) {
        CreateFolderPath(platform::Format("%s\\Current\\", folder.c_str()));
    }
    WriteStartSerialNumberRecord(folder, prepared.serialNumberFilePath, settingsFile);
    std::string aside;
    // A failed list ends this folder before Pass_Log is made; what was created above stays.
    if (!CreateResultsList(paths.resultsList, names, entry, &aside)) {
        return false;
    }
    if (!aside.empty()) {
        prepared.keptAsideLists.push_back(paths.resultsList + " -> " + aside);
    }
    CreateFolderPath(platform::Format("%s\\Pass_Log\\", folder.c_str()));
    return true;
}

}  // namespace

// The range test keeps the table read in bounds. Station 2 gives 3, the RDTlog folder; stations 3,
// 4 and 5 all give 1, the MP folder.
int StationLogFolderIndex(std::int32_t station) {
    return station >= 0 && station <= 7 ? kFolderOfStation[station] : -1;
}

StationLogNames ReadStationLogNames() {
    const std::string param = gParamIniPath.Get();
    StationLogNames names;
    names.workOrder = Trimmed(param, param_ini::kWorkingNo, RoomFor(250));
    names.logFolderPath = Trimmed(param, param_ini::kSetLogFolderPath, RoomFor(250));
    names.computerName = platform::ComputerName();
    names.macText = MacText();
    return names;
}

// With path D:\Logs, work order W1 and folder MP the result is D:\Logs\W1\MP. Without a path it is
// relative to the current directory, .\W1_PC1\MP for a computer named PC1, whose name is cut to 16
// characters first. The configured path itself is used as it stands.
std::string StationLogFolderPath(const StationLogNames& names, const char* folderName) {
    const std::string workOrder = SafeFileNameText(names.workOrder);
    if (!names.logFolderPath.empty()) {
        return platform::Format("%s\\%s\\%s", names.logFolderPath.c_str(), workOrder.c_str(),
                                folderName);
    }
    return platform::Format(".\\%s_%s\\%s", workOrder.c_str(),
                            SafeFileNameText(names.computerName.substr(0, 16)).c_str(), folderName);
}

std::string ResultsListFilePath(const std::string& folder, const StationLogNames& names,
                                const char* fileTag) {
    return platform::Format("%s\\WO_%s_%s.txt", folder.c_str(),
                            SafeFileNameText(names.workOrder).c_str(), fileTag);
}

std::string DriveSerialNumberFilePath(const std::string& workFolder) {
    if (workFolder.empty()) {
        return {};
    }
    // Just the first character counts: D:\Work gives D:\SATA_Setting.ini.
    return platform::Format("%c:\\%s", workFolder[0], kSerialNumberFileName);
}

std::string SerialNumberSettingsFile(const std::string& driveSerialNumberFile) {
    const bool local = ReadIniNumber(kMPToolSettingPath, mptool_setting::kUseLocalSN) != 0;
    return local ? std::string(kMPToolSettingPath) : driveSerialNumberFile;
}

std::string StartSerialNumber(const std::string& lastSerialNumber, int length,
                              const std::string& settingsSerialNumber) {
    if (lastSerialNumber.empty()) {
        return settingsSerialNumber;
    }
    // A negative length is raised to 0 first, since as an unsigned size it would be huge and ask
    // for that much padding. AB0012 with length 4 gives 0012 and with length 8 gives AB001200, as
    // the zeros go on the end.
    const std::size_t wanted = static_cast<std::size_t>(std::max(length, 0));
    if (lastSerialNumber.size() >= wanted) {
        return lastSerialNumber.substr(lastSerialNumber.size() - wanted);
    }
    return lastSerialNumber + std::string(wanted - lastSerialNumber.size(), '0');
}

std::string StationLogTimeStamp() {
    const platform::CalendarTime t = platform::LocalCalendarTime();
    return platform::Format("%02d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                            t.minute, t.second);
}

// Leaves sataSpeedForEveryController at false, so SATASpeed goes into the log only for a BR6120
// controller.
void InitTotalLog(const std::string& totalLogPath) {
    TotalLogHeaderSource source;
    source.paramPath = gParamIniPath.Get();
    source.testStation = Trimmed(kMPToolSettingPath, mptool_setting::kTestStation, RoomFor(100));
    source.slotNumber = Trimmed(kMPToolSettingPath, mptool_setting::kSlotNumber, RoomFor(100));
    WriteTotalLogHeader(totalLogPath, source);
}

// Gathers everything in one batch and saves once. It sets the three counters to 0 and restamps
// both times, so calling it on a log in use wipes its yield.
void WriteTotalLogHeader(const std::string& totalLogPath, const TotalLogHeaderSource& source) {
    const std::string& param = source.paramPath;
    IniBatch log(totalLogPath);
    // The log keeps each key under the configuration's own section and name.
    const auto copy = [&](const IniSetting& key, std::size_t buffer = 100) {
        log.Set(key.section, key.key, Trimmed(param, key, RoomFor(buffer)));
    };
    const std::string controller = Trimmed(param, param_ini::kControllerType, RoomFor(255));
    // Matches the beginning without regard to case, so a type with a suffix after BR6120 counts as
    // well.
    const bool isBR6120 = platform::StartsWithNoCase(controller, "BR6120");

    const std::string now = StationLogTimeStamp();
    log.Set("Time", "Start Time", now);
    log.Set("Time", "End Time", now);
    for (const char* key : {"Total", "Good", "Bad"}) {
        log.Set("Total Results", key, "0");
    }
    log.Set("General Info", "TestStation", source.testStation);
    using namespace param_ini;
    for (const IniSetting& key : {kWorkingNo, kModelName, kMaxCurrent}) {
        copy(key);
    }
    log.Set("General Info", "SlotNumber", source.slotNumber);
    for (const IniSetting& key :
         {kFlhType, kFlhMakeCode, kFlhDeviceCode, kFlhNumber, kFlhCapacity}) {
        copy(key);
    }
    // Written under this fixed name as well as under the configuration's own one from the loop
    // above.
    log.Set("Card Info", "Capacity", Trimmed(param, kFlhCapacity, RoomFor(100)));
    copy(kFlhLogicalSize);
    copy(kFlhID);
    copy(kControllerType);
    copy(kICFWVersion);
    if (isBR6120) {
        copy(kISPCodeVersion);
        copy(kISPMPBinCode);
    }
    if (isBR6120 || source.sataSpeedForEveryController) {
        copy(kSATASpeed);
    }
    copy(kOnlyDoISP);
    for (const IniSetting& key : {kSkipBuildFAT, kAutoIncreseSerialNum, kDDRSize}) {
        copy(key, 10);
    }
    log.Set("General Info", "NetCardID",
            Trimmed(kPcMacFile, "PC Info", "MAC_Address", RoomFor(20)));
    // Hexadecimal formatting: 2 and 4 give 2.04.
    log.Set("General Info", "MPVersion", platform::Format("%x.%02x", 2, 4));
    log.Save();
}

bool StationLogsWritable(const std::string& resultsListPath, std::uint32_t& osError) {
    // Set up front for the early return below, where no write has been tried that could supply an
    // error.
    osError = platform::kErrorFileNotFound;
    if (!platform::FileExists(resultsListPath)) {
        return false;
    }
    const std::string workOrder =
        platform::GetProfileString(resultsListPath, "Base Info", "WorkOrder", "");
    const bool written =
        platform::WriteProfileString(resultsListPath, "Base Info", "WorkOrder", workOrder);
    // Taken straight after the write, before another call can replace it. It is filled in on
    // success too, so the return value decides, not this code.
    osError = platform::GetLastOsError();
    return written;
}

// Reads the names once for the whole tree, makes sure the drive serial-number file exists,
// prepares the folders of all station groups whatever the station, then points the result at the
// current station's folder.
PreparedStationLogs PrepareStationLogFiles(const std::string& workFolder) {
    PreparedStationLogs prepared;
    const StationLogNames names = ReadStationLogNames();
    prepared.serialNumberFilePath = DriveSerialNumberFilePath(workFolder);
    // An empty work folder gives no drive path, and then no file is created.
    if (!prepared.serialNumberFilePath.empty() &&
        !platform::FileExists(prepared.serialNumberFilePath)) {
        Write(prepared.serialNumberFilePath, "Global_Setting", "SN_Log_Path", "");
    }
    prepared.station = GetTestStation();
    const std::string settingsFile = SerialNumberSettingsFile(prepared.serialNumberFilePath);

    for (const StationLogFolder& entry : kStationLogFolders) {
        const FolderPaths paths = PathsOf(names, entry);
        // Overwritten on each round. For an unknown station logRoot and totalLogPath therefore
        // stay at the last folder tried, while resultsListPath stays empty.
        prepared.logRoot = paths.folder;
        prepared.totalLogPath = paths.totalLog;
        prepared.errorLogPath = paths.errorLog;
        if (!PrepareFolder(paths, names, entry, prepared, settingsFile)) {
            prepared.failedResultsList = paths.resultsList;
            // Fetched at once, since a later call could change the last OS error.
            prepared.resultsListError = platform::GetLastOsError();
            break;
        }
    }

    const int index = StationLogFolderIndex(prepared.station);
    prepared.stationKnown = index >= 0;
    if (index >= 0) {
        const FolderPaths selected = PathsOf(names, kStationLogFolders[index]);
        prepared.logRoot = selected.folder;
        prepared.totalLogPath = selected.totalLog;
        prepared.resultsListPath = selected.resultsList;
    }
    return prepared;
}

// Stops at the first log kind that exists, so a Total_QC.log is not looked at beside a
// Total_Init.log. The starting 0 texts are sure to remain only when none of the three is there.
YieldCounters ReadYieldCounters(const std::string& logRoot) {
    YieldCounters counters;
    for (const char* kind : kTotalLogKinds) {
        const std::string path = platform::Format("%s\\Total_%s.log", logRoot.c_str(), kind);
        if (!platform::FileExists(path)) {
            continue;
        }
        counters.total = platform::GetProfileString(path, "Total Results", "Total", "", 254);
        counters.good = platform::GetProfileString(path, "Total Results", "Good", "", 254);
        counters.bad = platform::GetProfileString(path, "Total Results", "Bad", "", 254);
        break;
    }
    return counters;
}

// Does three separate profile writes and leaves the log's other entries, such as its times and
// copied settings, alone.
void ResetYieldCounters(const std::string& totalLogPath) {
    for (const char* key : {"Total", "Good", "Bad"}) {
        Write(totalLogPath, "Total Results", key, "0");
    }
}
