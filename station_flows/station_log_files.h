// The station log tree that every run leaves behind: per station group a folder with the yield
// counters (Total_ log), the failures (Error_ log), the error-code summary (_Summary.log), the
// serial numbers handed out (SATA_RecordSN.ini), the work order's results list and the folders of
// the slot reports. The main page prepares the tree before a run; the slot jobs and the end-of-run
// totals write into it.
//
// Everything here runs on the user-interface thread, before the workers start, and takes no lock.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One station group: its folder name, the tag in its results list's header and the tag in the
// list's file name.
struct StationLogFolder {
    const char* name;
    const char* headerTag;
    const char* fileTag;
};

inline constexpr int kStationLogFolderCount = 5;
// In the order they are prepared: RDTtest, MP, EA, RDTlog, QC.
extern const std::array<StationLogFolder, kStationLogFolderCount> kStationLogFolders;

// The folder group of a station number 0-7 (EraseAll ... UpdateFW); -1 outside.
int StationLogFolderIndex(std::int32_t station);

// What names the tree: the work order ([General Info] WorkingNo of the product configuration),
// [Log Path] SetLogFolderPath of it, the computer name and the PC's MAC text.
struct StationLogNames {
    std::string workOrder;
    std::string logFolderPath;
    std::string computerName;
    std::string macText;
};

// Reads them from the active product configuration, the system and .\PC_MAC_Address.txt.
StationLogNames ReadStationLogNames();

// "<SetLogFolderPath>\<work order>\<folder>" or ".\<work order>_<computer>\<folder>". The work
// order and the computer name are outside texts: they are made safe as file-name components.
std::string StationLogFolderPath(const StationLogNames& names, const char* folderName);

// "<folder>\WO_<work order>_<file tag>.txt".
std::string ResultsListFilePath(const std::string& folder, const StationLogNames& names,
                                const char* fileTag);

// "<drive>:\SATA_Setting.ini" of the working folder's first character; empty for an empty one.
std::string DriveSerialNumberFilePath(const std::string& workFolder);

// The serial-number settings file: MPToolSetting.ini when its [General Info] UseLocalSN is not 0,
// otherwise the drive serial-number file.
std::string SerialNumberSettingsFile(const std::string& driveSerialNumberFile);

// The start serial number of a station folder from the last one handed out: the settings' serial
// number when it is empty, else its last `length` characters, or it padded with "0" to `length`.
std::string StartSerialNumber(const std::string& lastSerialNumber, int length,
                              const std::string& settingsSerialNumber);

// A run's start in a station log folder: [Serial Number] of its SATA_RecordSN.ini takes the start
// serial number (from the drive serial-number file's last one, or the settings file's) and an
// empty last one; a new record also gets every tester's placeholder sections. False when the
// record cannot be written (the reason in GetLastOsError).
bool WriteStartSerialNumberRecord(const std::string& folder, const std::string& driveSnFile,
                                  const std::string& settingsFile);

// The local time "%02d-%02d-%02d %02d:%02d:%02d" with a four-digit year.
std::string StationLogTimeStamp();

// Writes the start values and the copy of the settings into a Total_ log.
void InitTotalLog(const std::string& totalLogPath);

// Where the header of a new Total_ log takes its values: the product configuration it copies, the
// texts of its TestStation and SlotNumber, and whether SATASpeed is copied for every controller
// (else only for a BR6120 controller, as the firmware keys are).
struct TotalLogHeaderSource {
    std::string paramPath;
    std::string testStation;
    std::string slotNumber;
    bool sataSpeedForEveryController = false;
};
void WriteTotalLogHeader(const std::string& totalLogPath, const TotalLogHeaderSource& source);

// The tree after a preparation and the station it selected.
struct PreparedStationLogs {
    std::string serialNumberFilePath;  // the drive serial-number file
    std::int32_t station = 0;
    bool stationKnown = true;  // the station number lay in 0-7
    // The folder whose results list could not be created ("" when every folder was prepared);
    // the folders after it were not prepared.
    std::string failedResultsList;
    std::uint32_t resultsListError = 0;  // why it could not (an OS error)
    // Files found in the place of results lists and kept aside, each "<list> -> <kept as>".
    std::vector<std::string> keptAsideLists;
    // The selection: the station's folder, its Total_ log and results list; the Error_ log of
    // the last folder prepared.
    std::string logRoot;
    std::string totalLogPath;
    std::string errorLogPath;
    std::string resultsListPath;
};

// Whether the station's logs take a write now, before a run: the existing results list's work
// order is written again with its own value (a full or read-only disk refuses the rewrite). False
// with the OS error; a missing list is "file not found".
bool StationLogsWritable(const std::string& resultsListPath, std::uint32_t& osError);

// Prepares the five station folders in order and selects the folder of GetTestStation.
//
// When a results list cannot be created the preparation stops there, but the station's own
// folder, Total_ log and results list are still selected (the list names the file it should
// have been), so no result lands in another station's list and writes to it fail visibly; the
// caller tells the operator.
PreparedStationLogs PrepareStationLogFiles(const std::string& workFolder);

// The yield counters of a station folder: [Total Results] Total, Good and Bad of the first of
// Total_Init.log, Total_QC.log and Total_Debug.log that exists; "0" each when none does.
struct YieldCounters {
    std::string total = "0";
    std::string good = "0";
    std::string bad = "0";
};
YieldCounters ReadYieldCounters(const std::string& logRoot);

// Sets Total, Good and Bad of a Total_ log to "0".
void ResetYieldCounters(const std::string& totalLogPath);

// ---- The pieces of a station folder, also used by the legacy station page ----
// The first entry of a new Error_ log.
void WriteErrorLogLegend(const std::string& errorLogPath);
// A new _Summary.log: start time now, no end time, zero counts.
void WriteNewSummaryLog(const std::string& summaryPath);
// Creates a missing results list with its header line "<work order>\<header tag>\<last four
// characters of the MAC text>\" and its work order, in one write; a list that an earlier start
// left without them (a full disk) is made whole. A file there that does not begin as a list of
// the work order and station is no list: it is renamed "<path>.foreign-<date>-<time>" (that name
// in `keptAside`) and a whole list begun. False when the list cannot be made or the file not
// kept aside (the reason in GetLastOsError).
bool CreateResultsList(const std::string& path, const StationLogNames& names,
                       const StationLogFolder& folder, std::string* keptAside = nullptr);
