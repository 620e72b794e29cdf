// The scan table of all 64 CE positions in the slot report, so that a mismatch shows which
// positions answered and with what.
#include "platform/text.h"
#include "slot_engine/slot_device.h"

void CSlotDevice::PrintScanAllFlashIDTable() {
    WriteReport("", true);
    WriteReport("Print ScanAllFlashID Table as following:", true);
    for (int e = 0; e < 64; ++e) {
        const std::uint8_t* entry = m_FlashIdTable + 8 * e;
        WriteReport(
            platform::Format("     CE_%d: %02x_%02x_%02x_%02x_%02x_%02x_%02x_%02x", e, entry[0],
                             entry[1], entry[2], entry[3], entry[4], entry[5], entry[6], entry[7]),
            true);
    }
}
