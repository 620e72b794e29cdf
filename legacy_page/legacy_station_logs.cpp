/*
 * Prepares the log folder of a work order and the files a station run writes to.
 * PrepareLegacyLogFolder derives the folder from param.ini, creates the subfolders, and starts the
 * total log, error log, summary and results list where they do not exist yet, so that earlier
 * records are continued. It also rewrites the serial number record in that folder, from which
 * SerialNumberRangeText later builds the range shown. The paths go back to the caller in one
 * struct, and the results list path is also published in gResultsListPath.
 */
#include "legacy_page/legacy_station_logs.h"

#include "file_formats/param_ini_keys.h"
#include "file_formats/safe_text.h"
#include "file_formats/settings_paths.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/ini_document.h"
#include "platform/profile.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "slot_engine/station_globals.h"
#include "slot_engine/station_utils.h"
#include "station_flows/run_totals.h"
#include "station_flows/station_log_files.h"

namespace {

using platform::RoomFor;

constexpr const char* kParamIni = kDefaultParamIniPath;
constexpr char kPcMacFile[] = ".\\PC_MAC_Address.txt";
constexpr char kRecordSNFile[] = "SATA_RecordSN.ini";
constexpr int kRecordSNTesters = 24;
constexpr std::size_t kSerialTail = 8;

std::string Trimmed(const std::string& file, const char* section, const char* key,
                    std::size_t maxChars) {
    return platform::Trim(platform::GetProfileString(file, section, key, "", maxChars));
}

std::string Trimmed(const std::string& file, const IniSetting& setting, std::size_t maxChars) {
    return platform::Trim(ReadIniText(file, setting, maxChars));
}

// With a configured folder "D:\logs" and work order "WO1" the result is "D:\logs\WO1"; without one
// it is ".\WO1_PC7" on computer "PC7". Only the names are made fit for a file name; the configured
// path goes in as it is, since its backslashes must stay.
std::string LogFolderOf(const std::string& workOrder, const std::string& computerName) {
    const std::string configured = Trimmed(kParamIni, param_ini::kSetLogFolderPath, RoomFor(250));
    if (!configured.empty()) {
        return platform::Format("%s\\%s", configured.c_str(), SafeFileNameText(workOrder).c_str());
    }
    return platform::Format(".\\%s_%s", SafeFileNameText(workOrder).c_str(),
                            SafeFileNameText(computerName).c_str());
}

void WriteSerialNumberRecord(const std::string& logFolder, const std::string& snSettingPath) {
    const std::string record = platform::Format("%s\\%s", logFolder.c_str(), kRecordSNFile);
    // Taken before anything is written, because the rewrite below creates the file and the
    // placeholder loop needs to know whether it was new.
    const bool existed = platform::FileExists(record);
    const std::string lastSn = Trimmed(snSettingPath, "Global_Setting", "Last SN", RoomFor(250));
    std::string start;
    if (lastSn.empty()) {
        // Without a last serial number the start comes from param.ini, padded to eight digits: 42
        // becomes "00000042".
        start = platform::Format("%08d", ReadIniNumber(kParamIni, param_ini::kSerialNum));
    } else {
        // Keeps the last eight characters: "AB1200001234" gives "00001234". Shorter numbers stay
        // whole.
        start = lastSn.size() > kSerialTail ? lastSn.substr(lastSn.size() - kSerialTail) : lastSn;
    }
    // Locked from the read to the rewrite: another station program may add its records.
    const platform::FileLock lock(record);
    // The result of the read is not checked: a record that does not exist yet starts as an empty
    // document.
    std::string bytes;
    platform::ReadWholeFile(record, bytes);
    platform::CIniDocument document(bytes);
    document.Set("Serial Number", "Start Serial Number", SafeIniLineText(start));
    // Emptied at each preparation, so SerialNumberRangeText shows no end number until a new last
    // number is stored.
    document.Set("Serial Number", "Last Serial Number", "");
    // Only a new record gets the placeholders, a PASS and an Error section for each of the 24
    // testers; in an existing one they would overwrite an entry.
    for (int tester = 1; !existed && tester <= kRecordSNTesters; ++tester) {
        for (const char* kind : {"PASS", "Error"}) {
            document.Set(platform::Format("Tester-%d %s", tester, kind),
                         "[Year-Month-Day-Hour-Minute-Second]", "xxxxxxxxxxxxxxxxxxxx");
        }
    }
    platform::WriteWholeFile(record, document.Serialize());
}

}  // namespace

const char* LegacyLogKind(int stationKind) {
    return stationKind == 1 ? "Init" : stationKind == 4 ? "QC" : "Debug";
}

// The order matters: the folder and its subfolders are created before the files in them, and each
// log is checked for existence before its header is written.
LegacyLogFolder PrepareLegacyLogFolder(const std::string& workFolder, int stationKind) {
    LegacyLogFolder prepared;
    const std::string computerName = platform::ComputerName();
    prepared.snSettingPath = DriveSerialNumberFilePath(workFolder);
    // An empty path means there is no serial number file to create.
    if (!prepared.snSettingPath.empty() && !platform::FileExists(prepared.snSettingPath)) {
        platform::WriteProfileString(prepared.snSettingPath, "Global_Setting", "SN_Log_Path", "");
    }
    const std::string workOrder = Trimmed(kParamIni, param_ini::kWorkingNo, RoomFor(250));
    // Stores the folder in the result and names it in one step; `folder` refers to that member and
    // is no copy.
    const std::string& folder = prepared.logFolder = LogFolderOf(workOrder, computerName);
    CreateFolderPath(platform::Format("%s\\D_Reports\\", folder.c_str()));
    CreateFolderPath(platform::Format("%s\\Fail_Log\\", folder.c_str()));

    // The same call with folder and kind is made by UpdateRunTotals, so the headers written here
    // land in the files the totals use.
    const RunTotalsLogPair logs = RunTotalsLogPaths(folder, stationKind);
    prepared.totalLogPath = logs.totalLogPath;
    prepared.errorLogPath = logs.errorLogPath;
    if (!platform::FileExists(prepared.totalLogPath)) {
        WriteLegacyTotalLogHeader(prepared.totalLogPath);
    }
    if (!platform::FileExists(prepared.errorLogPath)) {
        WriteErrorLogLegend(prepared.errorLogPath);
    }
    const std::string summary = platform::Format("%s\\_Summary.log", folder.c_str());
    if (!platform::FileExists(summary)) {
        WriteNewSummaryLog(summary);
    }
    if (platform::GetProfileInt(kParamIni, "Log", "save_current", 0) == 1) {
        CreateFolderPath(platform::Format("%s\\Current\\", folder.c_str()));
    }
    WriteSerialNumberRecord(folder, prepared.snSettingPath);

    StationLogNames names;
    names.workOrder = workOrder;
    names.computerName = computerName;
    names.macText = Trimmed(kPcMacFile, "PC Info", "MAC_Address", RoomFor(250));
    const char* kind = LegacyLogKind(stationKind);
    const std::string listPath = ResultsListFilePath(folder, names, kind);
    // Must be asked before CreateResultsList, after which the file exists in either case.
    const bool isNew = !platform::FileExists(listPath);
    // On failure the list path and header stay empty, and gResultsListPath keeps its former value.
    // The folders and logs made so far remain and are returned.
    if (!CreateResultsList(listPath, names, StationLogFolder{kind, kind, kind})) {
        return prepared;
    }
    if (isNew) {
        const std::string mac = names.macText;
        // Ends with the last four characters of the MAC text: "AABBCCDDEEFF" gives "EEFF", and a
        // text of four or fewer is used whole.
        prepared.resultsListHeader =
            platform::Format("%s\\%s\\%s\\", workOrder.c_str(), kind,
                             mac.substr(mac.size() > 4 ? mac.size() - 4 : 0).c_str());
    }
    prepared.resultsListPath = listPath;
    gResultsListPath.Set(listPath);
    CreateFolderPath(platform::Format("%s\\Pass_Log\\", folder.c_str()));
    return prepared;
}

// Writes the header with this station's settings. PrepareLegacyLogFolder calls it only for a total
// log that does not exist yet.
void WriteLegacyTotalLogHeader(const std::string& totalLogPath) {
    TotalLogHeaderSource source;
    source.paramPath = kParamIni;
    source.testStation = Trimmed(kParamIni, "General Info", "TestStation", RoomFor(100));
    source.slotNumber = Trimmed(kParamIni, "General Info", "SlotNumber", RoomFor(100));
    source.sataSpeedForEveryController = true;
    WriteTotalLogHeader(totalLogPath, source);
}

// Builds the range from the record. Start "00000100" and last "ABCDEFGHIJKL00000151" give
// "ABCDEFGHIJKL00000100 ~ 00000150": the first 12 characters of the last number go before the
// start, and the end shown is one below the stored number. With no last number the text is
// "00000100 ~ ".
std::string SerialNumberRangeText(const std::string& logFolder) {
    const std::string record = platform::Format("%s\\%s", logFolder.c_str(), kRecordSNFile);
    const std::string start = Trimmed(record, "Serial Number", "Start Serial Number", RoomFor(25));
    const std::string last = Trimmed(record, "Serial Number", "Last Serial Number", RoomFor(25));
    std::string prefix;
    std::string tail;
    if (!last.empty()) {
        prefix = last.substr(0, 12);
        const std::string digits =
            last.size() > kSerialTail ? last.substr(last.size() - kSerialTail) : last;
        tail = platform::Format("%08d", platform::TextToInt(digits) - 1);
    }
    return prefix + start + " ~ " + tail;
}
