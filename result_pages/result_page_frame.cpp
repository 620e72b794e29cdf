/*
 * Fills a result page's disk combo and turns the chosen item back into a drive number.
 * RefreshDiskList rebuilds the list in one of two ways, and OnSelchangeDiskCombo then looks the
 * chosen slot up in the tester finder's devicenum table, so list and table have to stem from the
 * same refresh.
 */
#include "result_pages/result_page_frame.h"

#include "platform/text.h"
#include "tester_link/link_globals.h"
#include "tester_link/port_mapping.h"
#include "ui/gui_thread.h"
#include "ui/station_text.h"

namespace {

constexpr int kLastSlot = 24;

}  // namespace

CResultPageFrame::CResultPageFrame(const QString& caption, const QString& className,
                                   QWidget* parent)
    : CPropertyPage(caption, className, parent) {}

void CResultPageFrame::ResetSlotList() {
    m_ComboDisk->clear();
}

void CResultPageFrame::AddSlotListItem(const std::string& text) {
    // The list is sorted as text: "1", "10", "2".
    const QString item = StationText(text);
    int at = 0;
    // An item goes in front of the first one that is not smaller as text: with "1" and "2" listed,
    // "10" stops at "2" and lands at index 1.
    while (at < m_ComboDisk->count() && m_ComboDisk->itemText(at) < item) {
        ++at;
    }
    m_ComboDisk->insertItem(at, item);
    // Qt makes the first item put into an empty combo the current one; this leaves none chosen.
    m_ComboDisk->setCurrentIndex(-1);
}

std::string CResultPageFrame::CloseWhileWorkingQuestion() const {
    return kCloseWhileReadingQuestion;
}

bool CResultPageFrame::StationBusyRefuses(platform::SlotTile& status) const {
    if (!OtherPageWorking()) {
        return false;
    }
    status.SetText(kStationBusyText);
    return true;
}

void CResultPageFrame::RefreshDiskList() {
    if (OtherPageWorking()) {
        return;
    }
    if (gVL_U2A.load() != 0) {
        RefreshPortMapping(static_cast<ResultPageMappingLink&>(*this));
        return;
    }
    ResetSlotList();
    SetChosenSlot(-1);
    m_TesterFinder.DetectSATATesters();
    for (int slot = 1; slot <= kLastSlot; ++slot) {
        if (m_TesterFinder.devicenum[slot] != 0) {
            AddSlotListItem(platform::Format("%d", slot));
        }
    }
}

int CResultPageFrame::SelectedSlotNumber() const {
    if (m_ComboDisk->currentIndex() < 0) {
        return 0;
    }
    const std::string text = platform::Trim(m_ComboDisk->currentText().toStdString());
    return platform::TextToInt(text);
}

void CResultPageFrame::OnSelchangeDiskCombo() {
    const int slot = SelectedSlotNumber();
    // The range test guards the table index: a text that gives 0 or too large a number counts as a
    // slot without a drive.
    const bool inTable = slot > 0 && slot < CTesterFinder::kTesterNumbers;
    const std::uint32_t drive = inTable ? m_TesterFinder.devicenum[slot] : 0;
    m_nSelectedDrive = drive != 0 ? static_cast<int>(drive) : -1;
}

void CResultPageFrame::RunOnPage(const std::function<void()>& work) {
    RunOnGuiThread(work);
}
