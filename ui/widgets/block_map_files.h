// Where the block map looks for its files: the log root of the result pages (working number,
// computer name, station word) and, under it, the slot report the slot context writes there.
#pragma once

#include <string>

// ".\<working number>_<computer name>\<station word>": the working number of the main page, else
// [General Info] WorkingNo of the product configuration.
std::string ResultLogRoot(const std::string& stationWord);
// "<root>\D_Reports".
std::string ReportFolderOf(const std::string& logRoot);
// The PC id that names slot reports: [PC Info] MAC_Address of .\PC_MAC_Address.txt, else the
// computer name.
std::string ReportPCId();
// "<root>\D_Reports\<PC id>_<slot>_Report.txt".
std::string SlotReportPath(const std::string& logRoot, int slot);
