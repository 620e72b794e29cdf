// The 64-byte record the drive's built-in reliability test (RDT) leaves beside its bad-block
// table: mark "VLRT", result code, flags, the CE map of the run and the table's checksum.
#include <cstring>

#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::size_t kClearedBytes = 16 * 1024;
constexpr std::uint8_t kRDTInfoArea = 2;

}  // namespace

bool CSlotDevice::DoReadRDTInfo(std::uint8_t* record64, std::uint16_t* checksumOut) {
    std::memset(m_PageBuffer2, 0, kClearedBytes);
    if (!DoSetAPKey(0, 300)) {
        return FailCalledStep('J');
    }
    if (!m_Tester->ReadBBT(m_PageBuffer2, 1, kRDTInfoArea, 0)) {
        m_ErrorMessage = "Issue ReadRDTInfo Command Failed !!!";
        WriteReport(m_ErrorMessage, true);
        return false;
    }
    std::memcpy(record64, m_PageBuffer2, 64);
    if (std::memcmp(record64, "VLRT", 4) != 0) {
        return false;
    }
    const std::uint16_t checksum = static_cast<std::uint16_t>(record64[21] | record64[22] << 8);
    WriteReport("Find RDT Info", true);
    WriteReport(platform::Format("BBT check sum from RDT:%x", checksum), true);
    if (checksumOut != nullptr) {
        *checksumOut = checksum;
    }
    WriteReport(platform::Format("RDT_BuildBBT:%x", (record64[17] >> 4) & 1), true);
    return true;
}
