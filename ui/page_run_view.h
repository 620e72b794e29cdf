// A page's slot tiles, progress bars and counter boxes as a station run lends them to its slot
// jobs. The jobs paint from their workers: the tiles and bars are safe for that, and a counter
// box takes its text on the GUI thread.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

#include "station_flows/station_run.h"
#include "ui/color_edit.h"
#include "ui/progress_ctrl.h"

// A counter box (Total, Good or Bad) as a slot job writes it.
class LineEditCounter final : public platform::SlotTile {
public:
    explicit LineEditCounter(QLineEdit* edit = nullptr) : m_Edit(edit) {}

    void SetText(std::string_view text) override;
    std::string GetText() const override;
    void SetPaintColors(platform::ColorRef, platform::ColorRef) override {}
    void SetTextSize(int, int) override {}
    void Repaint() override;
    void SetResultTexts(std::string_view, std::string_view, std::string_view) override {}

private:
    QPointer<QLineEdit> m_Edit;
    mutable std::mutex m_Lock;
    std::string m_Text;
};

class PageRunView final : public StationRunPage {
public:
    // Slot n is entry n - 1 of `tiles` and `bars`; without counter boxes the jobs leave the
    // counters to the end-of-run totals.
    PageRunView(std::span<CColorEdit* const> tiles, std::span<CProgressCtrl* const> bars,
                std::array<QLineEdit*, 3> counters = {});

    platform::SlotTile* SlotTileOf(std::int32_t slotNo) override;
    platform::ProgressBar* SlotProgressOf(std::int32_t slotNo) override;
    std::array<platform::SlotTile*, 3> CounterEdits() override;

private:
    bool InRange(std::int32_t slotNo) const;

    std::span<CColorEdit* const> m_Tiles;
    std::span<CProgressCtrl* const> m_Bars;
    std::array<LineEditCounter, 3> m_Counters;
    bool m_HasCounters = false;
};
