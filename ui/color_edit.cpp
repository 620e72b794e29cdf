/*
 * Draws one status box in two ways, chosen at each paint by whether the widget is enabled. The
 * setters store their values, text and size under m_Lock and colours as atomics, and Repaint
 * queues an update, so the paint methods work with what is stored when the GUI thread gets to
 * them. SetText queues that update itself; SetPaintColors and SetTextSize do not, so their caller
 * follows them with Repaint.
 */
#include "ui/color_edit.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "file_formats/mp_tool_setting_keys.h"
#include "ui/gui_thread.h"
#include "ui/station_text.h"

namespace {

constexpr int kTextMargin = 2;

int ReadSlotNumber() {
    return ReadIniNumber(kMPToolSettingPath, mptool_setting::kSlotNumber);
}

// The heavy tile font whose character cell (ascent and descent) is the text height, as a
// Windows font of that height, stretched to the average character width asked for.
QFont TileFont(const TileTextSize& size, const QFont& base) {
    QFont font(base);
    const int height = std::max(size.height, 1);
    font.setPixelSize(height);
    font.setWeight(QFont::Black);
    font.setStyleStrategy(QFont::PreferOutline);
    const int cell = QFontMetrics(font).height();
    // Ascent and descent together often exceed the pixel size, so the size is scaled down in
    // proportion: height 20 with a cell of 24 gives 400 / 24 = 16.
    if (cell > height) {
        font.setPixelSize(std::max(1, height * height / cell));
    }
    const int natural = QFontMetrics(font).averageCharWidth();
    // The stretch is a percentage: width 6 over a natural 8 gives 75. A width of 0 keeps the
    // natural width, and the clamp holds the value in the range QFont accepts.
    if (size.width > 0 && natural > 0) {
        font.setStretch(std::clamp(100 * size.width / natural, 1, 4000));
    }
    return font;
}

QStringList DrawnLines(const std::string& text, int slotNumber) {
    QStringList shown;
    for (const std::string& line : TileLines(text, TileLineLimit(slotNumber))) {
        shown.append(StationText(line));
    }
    return shown;
}

}  // namespace

QColor ToQColor(platform::ColorRef color) {
    return QColor(platform::RedOf(color), platform::GreenOf(color), platform::BlueOf(color));
}

CColorEdit::CColorEdit(QWidget* parent)
    : QWidget(parent), m_TextSize(InitialTileTextSize(ReadTileTextSetting())) {}

void CColorEdit::SetText(std::string_view text) {
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Text = std::string(text);
    }
    Repaint();
}

std::string CColorEdit::GetText() const {
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Text;
}

void CColorEdit::SetPaintColors(platform::ColorRef text, platform::ColorRef back) {
    // The qualified name reaches the base's version; an unqualified call would enter this method
    // again without end.
    CColorHolder::SetPaintColors(text, back);
}

void CColorEdit::SetTextSize(int height, int width) {
    const auto size = RequestedTileTextSize(ReadTileTextSetting(), {height, width});
    // With no value the caller's size is refused and the present one stays.
    if (size) {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_TextSize = *size;
    }
}

void CColorEdit::Repaint() {
    PostToGuiThread(this, [this] { update(); });
}

void CColorEdit::SetResultTexts(std::string_view state, std::string_view code,
                                std::string_view message) {
    m_StateText.Set(std::string(state));
    m_ErrorCodeText.Set(std::string(code));
    m_ErrorMessageText.Set(std::string(message));
}

TileTextSize CColorEdit::TextSize() const {
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_TextSize;
}

QStringList CColorEdit::ShownLines() const {
    return DrawnLines(GetText(), ReadSlotNumber());
}

void CColorEdit::paintEvent(QPaintEvent* /*event*/) {
    if (isEnabled()) {
        PaintAsEdit();
    } else {
        PaintTile();
    }
}

void CColorEdit::PaintTile() {
    const int slotNumber = ReadSlotNumber();
    std::string text;
    TileTextSize size;
    {
        // The lowered size of a small station stays for later paints.
        std::lock_guard<std::mutex> guard(m_Lock);
        m_TextSize = TileTextSizeForSlots(m_TextSize, slotNumber);
        size = m_TextSize;
        text = m_Text;
    }
    // Text and size were copied under the lock, which is released by now, so workers need not wait
    // while the tile is drawn.
    QPainter painter(this);
    painter.setBrush(ToQColor(m_PaintBackColor));
    painter.setPen(Qt::black);
    // The one-pixel outline reaches a pixel beyond the width and height given, so 1 is taken off
    // to keep the right and bottom edges inside the box.
    painter.drawRect(0, 0, width() - 1, height() - 1);
    painter.setPen(ToQColor(m_PaintTextColor));
    painter.setFont(TileFont(size, font()));
    const QStringList lines = DrawnLines(text, slotNumber);
    for (qsizetype index = 0; index < lines.size(); ++index) {
        // Rows follow one another at the text height: at height 15 the third line starts at 2 + 2
        // × 15 = 32.
        const QRect cell(kTextMargin, kTextMargin + static_cast<int>(index) * size.height,
                         width() - kTextMargin, size.height);
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                         lines[index]);
    }
}

void CColorEdit::PaintAsEdit() {
    const bool hover = m_HoverFlag;
    QString text = StationText(GetText());
    // Of a CR LF line end only the LF stays, which breaks the line when the text is wrapped.
    text.remove(QLatin1Char('\r'));
    QPainter painter(this);
    painter.setBrush(ToQColor(hover ? m_HoverBackColor : m_NormalBackColor));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(0, 0, width() - 1, height() - 1);
    painter.setPen(ToQColor(hover ? m_HoverTextColor : m_NormalTextColor));
    const QRect room = rect().adjusted(kTextMargin + 1, kTextMargin, -kTextMargin, -kTextMargin);
    const QFontMetrics metrics(font());
    const bool fits =
        metrics.boundingRect(room, Qt::TextWordWrap, text).height() <= room.height();
    // A box too low for the wrapped text shows one line, cut with an ellipsis, and the whole
    // text as its tip, rather than a line cut across its middle.
    const QString tip = fits ? QString() : text;
    // Both tips start empty, so the first cut text can set one; later the box replaces only a tip
    // it set itself.
    if (toolTip() == m_WholeTextTip && tip != m_WholeTextTip) {  // a tip of its own stays
        setToolTip(tip);
        m_WholeTextTip = tip;
    }
    if (fits) {
        painter.drawText(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        return;
    }
    // simplified() turns line breaks into spaces, so the single line runs on through the text's
    // later lines until the cut.
    painter.drawText(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     metrics.elidedText(text.simplified(), Qt::ElideRight, room.width()));
}

void CColorEdit::enterEvent(QEnterEvent* event) {
    SetHover(true);
    QWidget::enterEvent(event);
}

void CColorEdit::leaveEvent(QEvent* event) {
    SetHover(false);
    QWidget::leaveEvent(event);
}

void CColorEdit::SetHover(bool hover) {
    // exchange returns the former value, so a repeated enter or leave asks for no repaint.
    if (m_HoverFlag.exchange(hover) != hover) {
        update();
    }
}
