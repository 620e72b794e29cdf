// CColorEdit, the coloured status box: a slot tile of the main page (disabled: painted in its
// paint colours, its text in '*'-separated lines) or the status line of a result page (enabled:
// an ordinary read-only box in its normal or hover colours).
//
// Slot workers set its text, colours and font size and ask for a repaint from their own threads.
// That state is kept under the tile's lock, and the repaint is queued to the GUI thread, which
// alone paints.
#pragma once

#include <QStringList>
#include <QWidget>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/window_ui.h"
#include "slot_engine/station_globals.h"
#include "ui/color_holder.h"
#include "ui/color_tile_text.h"

class CColorEdit : public QWidget, public CColorHolder, public platform::SlotTile {
public:
    // Takes its font size from ColorEditTextH and ColorEditTextW of the station settings.
    explicit CColorEdit(QWidget* parent = nullptr);

    // The window text; the box repaints with it.
    void SetText(std::string_view text) override;
    std::string GetText() const override;
    void SetPaintColors(platform::ColorRef text, platform::ColorRef back) override;
    // Takes the caller's size only as the station settings allow (RequestedTileTextSize).
    void SetTextSize(int height, int width) override;
    void Repaint() override;
    void SetResultTexts(std::string_view state, std::string_view code,
                        std::string_view message) override;

    TileTextSize TextSize() const;
    // The lines the slot tile draws, as the window shows them.
    QStringList ShownLines() const;
    platform::ColorRef PaintTextColor() const { return m_PaintTextColor; }
    platform::ColorRef PaintBackColor() const { return m_PaintBackColor; }

    // The slot's last result, kept for the slot's result dialog; the box never shows them.
    SharedText& GetErrorCodeText() { return m_ErrorCodeText; }
    SharedText& GetErrorMessageText() { return m_ErrorMessageText; }
    SharedText& GetStateText() { return m_StateText; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void PaintTile();
    void PaintAsEdit();
    void SetHover(bool hover);

    mutable std::mutex m_Lock;
    std::string m_Text;
    TileTextSize m_TextSize;
    SharedText m_ErrorCodeText;
    SharedText m_ErrorMessageText;
    SharedText m_StateText;
    QString m_WholeTextTip;  // the tip a cut text set, cleared when the text fits again
};

// A window colour as a Qt colour.
QColor ToQColor(platform::ColorRef color);
