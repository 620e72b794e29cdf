// Dump files of failed comparisons, text appended to a file, and the slot tile's text.
#include "platform/file_system.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "slot_engine/slot_device.h"

// Two file helpers and one display helper. Both file methods report failure through FailStep with
// code A_x08. This one passes an explicit byte count, so zero bytes inside the data do not cut the
// dump short.
bool CSlotDevice::SaveBufferToFile(const std::string& path, const std::uint8_t* data,
                                   std::uint32_t count) {
    if (!platform::WriteWholeFile(path,
                                  std::string_view(reinterpret_cast<const char*>(data), count))) {
        return FailStep("A_x08", platform::Format("Open saving file-%s Failed", path.c_str()),
                        false);
    }
    return true;
}

bool CSlotDevice::AppendStringToFile(const std::string& path, const std::string& text) {
    if (!platform::AppendToFile(path, text)) {
        return FailStep("A_x08", "Open save file Failed.", false);
    }
    return true;
}

// Slot 3 with text PASS shows 3*PASS, or just 3 when numberOnly is set. Without a status box the
// call does nothing.
void CSlotDevice::ShowSlotTileText(const std::string& text, bool numberOnly) {
    if (m_StatusBox == nullptr) {
        return;
    }
    m_StatusBox->SetTextSize(20, 10);
    m_StatusBox->SetPaintColors(0, 0x00FFFF);
    std::string shown = platform::Format("%d", m_SlotNo);
    if (!numberOnly) {
        shown += "*" + text;
    }
    m_StatusBox->SetText(shown);
    m_StatusBox->Repaint();
}
