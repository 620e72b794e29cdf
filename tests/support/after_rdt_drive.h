// A drive as the RDT station leaves it for MP, made with the station's own steps: its bad-block
// table built by an erase and marked as the RDT's (the RDT info record carries the build flag and
// the table's checksum), the drive back on boot code. Used where a run starts at the MP station.
#pragma once

#include <cstdint>
#include <string>

#include "slot_engine/slot_device.h"

namespace oxbend_test {

// "" when the drive is ready, else the step that failed and its message.
inline std::string PrepareDriveAsAfterRDT(CSlotDevice& device, bool testerMode) {
    const auto failed = [&device](const char* step) {
        return std::string(step) + ": " + device.m_ErrorMessage;
    };
    if (testerMode && !device.CheckIOState(1)) {
        return failed("CheckIOState");
    }
    if (!device.CheckRunningCode(3, 0, 1, "", nullptr)) {
        return failed("CheckRunningCode");
    }
    if (!device.m_OnBootCode &&
        !(device.ForceToBootCode() && device.CheckRunningCode(0, 0, 1, "", nullptr))) {
        return failed("ForceToBootCode");
    }
    if (!device.DoISPProgramPRAM(false)) {
        return failed("DoISPProgramPRAM");
    }
    if (!device.DoEraseAllBlock(0x11, true, nullptr, 0, false)) {
        return failed("DoEraseAllBlock");
    }
    std::uint8_t parameter[64] = {};
    if (!device.DoReadBBT(parameter, nullptr)) {
        return failed("DoReadBBT");
    }
    std::uint8_t record[64] = {'V', 'L', 'R', 'T'};
    record[17] = 0x10;  // built by the RDT
    record[19] = static_cast<std::uint8_t>(device.m_CEMap != 0 ? device.m_CEMap : 0x0F);
    std::uint16_t checksum = 0;
    const bool written = device.DoWriteBBT(device.m_BBTBuffer, record, parameter, &checksum);
    device.ReleaseBBTBuffer();
    if (!written) {
        return failed("DoWriteBBT");
    }
    return device.ForceToBootCode() ? "" : failed("ForceToBootCode");
}

}  // namespace oxbend_test
