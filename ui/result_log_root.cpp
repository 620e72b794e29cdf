/*
 * Rebuilds the folder on each call, so a gWorkOrder changed between two calls changes the path
 * that the second returns.
 */
#include "ui/result_log_root.h"

#include "slot_engine/station_globals.h"
#include "station_flows/station_log_files.h"

std::string ResultLogRoot(const std::string& stationWord) {
    StationLogNames names = ReadStationLogNames();
    const std::string workingNo = gWorkOrder.Get();
    if (!workingNo.empty()) {
        names.workOrder = workingNo;
    }
    return StationLogFolderPath(names, stationWord.c_str());
}
