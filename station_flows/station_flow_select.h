// Which station flow a slot job runs: chosen by the job mode, the controller kind, the test
// station and the firmware-upgrade-only switch.
#pragma once

#include <cstdint>

enum class StationFlow {
    None,
    EraseAll,
    RDTPreTest,
    MP,
    UpgradeFirmware,
    ZeroMBCheck,
    UpdateFW,
    QC,
    ReadRDTLog,
};

// Mode 1: EraseAll (station 0), RDT pre-test (1, 2), MP or, with OnlyDoISP, the firmware upgrade
// (any other). Mode 4: 0MB check (2), UpdateFW (7), QC (any other). Mode 10 at station 2: the RDT
// log read-out. Anything else, or a controller not of the BR6120 kind: None.
StationFlow SelectStationFlow(std::int32_t mode, bool isBR6120, std::int32_t station,
                              bool onlyDoISP);
