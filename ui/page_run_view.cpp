/*
 * Lets slot jobs on worker threads reach a page's widgets by slot number. Tiles and bars are
 * handed out directly, while counter boxes are wrapped so that widget calls are posted to the GUI
 * thread.
 */
#include "ui/page_run_view.h"

#include "ui/gui_thread.h"
#include "ui/station_text.h"

void LineEditCounter::SetText(std::string_view text) {
    {
        // The kept copy lets GetText answer from a worker without touching the widget.
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Text = std::string(text);
    }
    if (m_Edit) {
        QLineEdit* edit = m_Edit;
        // The closure owns its text, since the caller's view may be gone when the GUI thread runs
        // it.
        PostToGuiThread(edit,
                        [edit, shown = StationText(std::string(text))] { edit->setText(shown); });
    }
}

std::string LineEditCounter::GetText() const {
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Text;
}

void LineEditCounter::Repaint() {
    if (m_Edit) {
        QLineEdit* edit = m_Edit;
        PostToGuiThread(edit, [edit] { edit->update(); });
    }
}

PageRunView::PageRunView(std::span<CColorEdit* const> tiles, std::span<CProgressCtrl* const> bars,
                         std::array<QLineEdit*, 3> counters)
    : m_Tiles(tiles),
      m_Bars(bars),
      m_Counters{LineEditCounter(counters[0]), LineEditCounter(counters[1]),
                 LineEditCounter(counters[2])},
      m_HasCounters(counters[0] != nullptr) {}

// Slots count from 1, so 0 and negatives fail before the cast to unsigned.
bool PageRunView::InRange(std::int32_t slotNo) const {
    return slotNo >= 1 && static_cast<std::size_t>(slotNo) <= m_Tiles.size() &&
           static_cast<std::size_t>(slotNo) <= m_Bars.size();
}

platform::SlotTile* PageRunView::SlotTileOf(std::int32_t slotNo) {
    return InRange(slotNo) ? m_Tiles[slotNo - 1] : nullptr;
}

platform::ProgressBar* PageRunView::SlotProgressOf(std::int32_t slotNo) {
    return InRange(slotNo) ? m_Bars[slotNo - 1] : nullptr;
}

std::array<platform::SlotTile*, 3> PageRunView::CounterEdits() {
    if (!m_HasCounters) {
        return {};
    }
    // These point into this object, so it must outlive the jobs using them.
    return {&m_Counters[0], &m_Counters[1], &m_Counters[2]};
}
