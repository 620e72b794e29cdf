// The fields of CSlotDevice that make the slot context itself: which slot it serves, the objects
// it owns or links, and the slot stopwatch of the steps' timing lines.
#pragma once

#include <cstdint>
#include <string>

#include "platform/device_io.h"

class CTesterCommand;
class CTextFileWriter;
namespace platform {
class SlotTile;
}  // namespace platform

struct SlotContextFields {
    // Run identity
    std::uint32_t m_DriveNo = 0;
    std::int32_t m_StationKind = 0;
    std::int32_t m_SlotNo = 0;
    std::string m_SlotName;
    std::int32_t m_StationNumber = 0;  // GetTestStation

    // Owned and linked objects
    CTextFileWriter* m_TextWriter = nullptr;    // owned
    platform::SlotTile* m_StatusBox = nullptr;  // not owned, may be null
    CTesterCommand* m_Tester = nullptr;         // owned
    platform::DeviceHandle m_VolumeHandle = platform::kInvalidDeviceHandle;

    // Work text
    std::string m_WorkText;

    // Slot stopwatch of the steps' timing lines
    double m_ElapsedSec = 0.0;
    std::uint32_t m_ClockStart = 0;
    std::uint32_t m_ClockNow = 0;
};
