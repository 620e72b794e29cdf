// The legacy station page's log folder: one folder ".\<work order>_<computer>" with the Total_
// and Error_ logs of the page's station kind, _Summary.log, the serial-number record, the report
// folders and a results list. The page prepares it at its initialisation and when a product
// configuration is chosen, on its user-interface thread.
#pragma once

#include <string>

// The station part of the results list's name and header, as the Total_ and Error_ logs name the
// station kind (RunTotalsLogPaths): 1 "Init", 4 "QC", else "Debug".
const char* LegacyLogKind(int stationKind);

struct LegacyLogFolder {
    std::string logFolder;
    std::string totalLogPath;
    std::string errorLogPath;
    std::string snSettingPath;      // "<drive of the working folder>:\SATA_Setting.ini"
    std::string resultsListHeader;  // set when the results list was created now
    std::string resultsListPath;    // empty when the results list could not be created
};

// Prepares the folder tree and the files that are missing, rewrites the serial-number record's
// start and last serial numbers, and sets gResultsListPath. The work order and the computer name
// become safe file-name components. With [Log Path] SetLogFolderPath of .\param.ini set, the
// folder is "<SetLogFolderPath>\<work order>".
LegacyLogFolder PrepareLegacyLogFolder(const std::string& workFolder, int stationKind);

// Writes the first contents of a Total_ log: times, zero counters and a copy of the settings of
// .\param.ini.
void WriteLegacyTotalLogHeader(const std::string& totalLogPath);

// "<prefix><start> ~ <tail>" from the serial-number record of the folder: the prefix is the first
// 12 characters of the last serial number, the tail its last 8 characters as a number minus 1
// ("%08d"); both empty without a last serial number.
std::string SerialNumberRangeText(const std::string& logFolder);
