// The log root of the result pages' actions and of the block map: the folder of the station's
// logs for a station word ("QC", "EA", "RDTlog"), by the rule the main page prepares them with,
// so a page reads the reports where a run wrote them and writes its own beside them.
#pragma once

#include <string>

// "<SetLogFolderPath>\<working number>\<word>" or ".\<working number>_<computer name>\<word>";
// the working number is the main page's (gWorkOrder) when it has one, else [General Info]
// WorkingNo of the product configuration.
std::string ResultLogRoot(const std::string& stationWord);
