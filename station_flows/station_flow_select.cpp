/*
 * Picks the station flow for a slot job by a plain lookup without state; a controller of another
 * kind is turned away before the mode is looked at.
 */
#include "station_flows/station_flow_select.h"

StationFlow SelectStationFlow(std::int32_t mode, bool isBR6120, std::int32_t station,
                              bool onlyDoISP) {
    if (!isBR6120) {
        return StationFlow::None;
    }
    switch (mode) {
        case 1:
            if (station == 0) {
                return StationFlow::EraseAll;
            }
            if (station == 1 || station == 2) {
                return StationFlow::RDTPreTest;
            }
            // Stations 0 to 2 have returned above, so onlyDoISP has no effect on them.
            return onlyDoISP ? StationFlow::UpgradeFirmware : StationFlow::MP;
        case 4:
            if (station == 2) {
                return StationFlow::ZeroMBCheck;
            }
            return station == 7 ? StationFlow::UpdateFW : StationFlow::QC;
        case 10:
            return station == 2 ? StationFlow::ReadRDTLog : StationFlow::None;
        default:
            return StationFlow::None;
    }
}
