// The raw scan of all 64 CE positions for the pages and dialogs, and the unique IDs of the
// populated positions that the MP flow reads before a full erase.
#include <cstring>

#include "slot_engine/slot_device.h"
#include "tester_link/tester_command.h"

namespace {

constexpr int kCePositions = 64;
constexpr std::size_t kTableBytes = 512;

}  // namespace

bool CSlotDevice::DoScanAllFlashID(std::uint8_t* table512) {
    if (!DoSetAPKey(1, 300)) {
        return false;
    }
    std::memset(m_TesterPage, 0, kTableBytes);
    if (!m_Tester->ScanAllFlashID(m_TesterPage)) {
        return false;
    }
    std::memcpy(table512, m_TesterPage, kTableBytes);
    return true;
}

bool CSlotDevice::ReadFlashUniqueIDs() {
    if (!DoScanAllFlashID(m_FlashIdTable)) {
        return false;
    }
    bool allRead = true;
    for (int position = 0; position < kCePositions; ++position) {
        const std::uint8_t* entry = m_FlashIdTable + 8 * position;
        const bool populated =
            entry[0] != 0 && entry[1] != 0 && entry[2] != 0 && entry[3] != 0 && entry[4] != 0;
        // A failed read does not stop the others.
        if (populated && !DoReadUniqueID(static_cast<std::uint8_t>(position), 0, 512)) {
            allRead = false;
        }
    }
    return allRead;
}
