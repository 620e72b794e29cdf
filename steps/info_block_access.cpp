// Raw access to the drive's information area for callers that need the pages themselves: the info
// block (page 0), the SMART entry table (page 1) and the ATA SMART data. Each operation unlocks the
// vendor mode first. A failed command keeps an id with x, so the failure block names the read that
// failed rather than whatever the previous step left in the id.
#include <cstring>

#include "slot_engine/slot_device.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::uint8_t kInfoBlockPage = 0;
constexpr std::uint8_t kSmartEntryPage = 1;
constexpr char kReadInfoBlockId[] = "I_x45";
constexpr char kWriteInfoBlockId[] = "I_x10";
constexpr char kSmartReadId[] = "I_x72";

// Page 0 into m_InfoBlock (cleared first).
bool ReadInfoBlockPage(CSlotDevice& device) {
    std::memset(device.m_InfoBlock, 0, 512);
    if (!device.m_Tester->DirectReadInfoBlock(device.m_InfoBlock, kInfoBlockPage)) {
        return device.FailStep(kReadInfoBlockId, "Issue DirectReadInfoBlock Command Failed");
    }
    return true;
}

}  // namespace

bool CSlotDevice::ReadWriteInfoBlock(std::uint8_t* buffer512, bool write) {
    if (!DoSetAPKey(true, 300)) {
        return false;
    }
    if (write) {
        if (!m_Tester->DirectWriteInfoBlock(buffer512, kInfoBlockPage)) {
            return FailStep(kWriteInfoBlockId, "Issue DirectWriteInfoBlock Command Fail");
        }
        return true;
    }
    if (!m_Tester->DirectReadInfoBlock(buffer512, kInfoBlockPage)) {
        return FailStep(kReadInfoBlockId, "Issue DirectReadInfoBlock Command Fail");
    }
    return true;
}

bool CSlotDevice::DoSmartReadData(std::uint8_t* buffer512) {
    if (!DoSetAPKey(true, 300) || !ReadInfoBlockPage(*this)) {
        return false;
    }
    if (!m_Tester->SmartReadData(buffer512)) {
        return FailStep(kSmartReadId, "Issue SMART_READ_DATA Command Failed");
    }
    return true;
}

bool CSlotDevice::ReadSmartEntry(std::uint8_t* buffer512) {
    if (!DoSetAPKey(true, 300)) {
        return false;
    }
    if (!m_Tester->DirectReadInfoBlock(buffer512, kSmartEntryPage)) {
        return FailStep(kReadInfoBlockId, "Issue DirectReadInfoBlock Smart Entry Command Failed");
    }
    return true;
}

bool CSlotDevice::ReadDeviceInfoBlock() {
    if (!DoSetAPKey(true, 300)) {
        m_ErrorMessage = "Issue APKey Command Failed_GetInfoBlock";
        return false;
    }
    return ReadInfoBlockPage(*this);
}
