// The legacy page's "..." buttons, each opening the result view of its slot's report, and the
// run clock on its time button.
#include <QPushButton>

#include "legacy_page/first_property_page.h"
#include "legacy_page/result_message_dlg.h"
#include "legacy_page/slot_result_view.h"
#include "platform/clock.h"
#include "slot_engine/slot_report_path.h"
#include "slot_engine/station_utils.h"
#include "ui/icon_button.h"
#include "ui/station_text.h"

namespace {

constexpr int kDisabledResultButtons = 8;

}  // namespace

void CFirstPropertyPage::ConnectSlotResultButtons() {
    for (int slot = 1; slot <= kSlots; ++slot) {
        connect(m_SlotResultButton[slot - 1], &QPushButton::clicked, this,
                [this, slot] { OpenSlotResult(slot); });
    }
}

void CFirstPropertyPage::OpenSlotResult(int slot) {
    // The report the slot's context writes, by the same rule.
    CResultMessageDlg dialog(this);
    dialog.m_nSlot = slot;
    dialog.m_strFile = SlotReportPath(m_LogFolder, slot);
    dialog.m_strFolder =
        SlotResultFolderToOpen(GetModuleDirectory() + "\\", SlotReportFolder(m_LogFolder));
    dialog.DoModal();
}

void CFirstPropertyPage::MarkRunStart() {
    m_RunStartClock = platform::ProcessClockMs();
}

void CFirstPropertyPage::OnTimer(int timerId) {
    if (timerId == kRunClockTimer) {
        m_TimeButton->setText(
            StationText(RunClockText(platform::ProcessClockMs() - m_RunStartClock)));
    }
}

void CFirstPropertyPage::DisableSlotResultButtons() {
    for (int index = 0; index < kDisabledResultButtons; ++index) {
        m_SlotResultButton[index]->setEnabled(false);
    }
    UpdateData(false);
}
