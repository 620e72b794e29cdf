// The main page's layout applied to its widgets: fonts, positions, visibility, the slot grid.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <map>

#include "file_formats/mp_tool_setting_keys.h"
#include "file_formats/settings_paths.h"
#include "main_page/main_page.h"
#include "main_page/main_page_ids.h"
#include "main_page/main_page_layout.h"
#include "platform/text.h"
#include "ui/control_ids.h"
#include "ui/fitted_font.h"
#include "ui/layout_fit.h"
#include "ui/station_text.h"

using namespace main_page_ids;

namespace {

// A Windows font of height 15 has a 15-pixel cell; its letters are about 12 pixels.
constexpr int kPageFontPixels = 12;
constexpr int kIniLabelTextSize = 50;

constexpr int kHiddenFirst[] = {kYieldGroup, kSetupGroup, kRightGroup,   kGridGroup,     kIniLabel,
                                kScan,       kStart,      kStationLabel, kResetCounters, kRunClock};

// Controls that keep the dialog's own font or get one of their own.
constexpr int kOwnFont[] = {kParamIniList, kLockIni,         kCopyButton,   kGridGroup,
                            kRightGroup,   kCustomModeLabel, kStationLabel, kIniLabel};

QFont CustomModeFont(int watermarkChars) {
    QFont font(QStringLiteral("Arial"));
    // The height of a Windows font is its cell; letters take about four fifths of it.
    font.setPixelSize(CustomModeFontHeight(watermarkChars) * 4 / 5);
    font.setWeight(QFont::Bold);
    return font;
}

bool TakesPageFont(int id) {
    return std::find(std::begin(kOwnFont), std::end(kOwnFont), id) == std::end(kOwnFont);
}

}  // namespace

void CPropertyPage_VLMP::ApplyLayout(int id, const ControlRect& rect) {
    QWidget* control = Control(id);
    if (control == nullptr) {
        return;
    }
    if (TakesPageFont(id)) {
        control->setFont(FontToFit(*control, rect.width));
    }
    int height = std::max(rect.height, 0);
    // A label is at least one line of its font tall.
    if (qobject_cast<QLabel*>(control) != nullptr && control != m_CustomModeLabel) {
        height = std::max(height, QFontMetrics(control->font()).height());
    }
    // A combo box's template height includes its drop-down list; the box itself is one line.
    if (qobject_cast<QComboBox*>(control) != nullptr) {
        height = control->sizeHint().height();
    }
    control->setGeometry(rect.x, rect.y, std::max(rect.width, 0), height);
    control->raise();
    control->show();
}

void CPropertyPage_VLMP::LayoutMainPage() {
    // The captions first: the page's font is chosen for them.
    ApplyCaptions();
    m_PageFont = FittedPageFont();
    const std::string watermark =
        platform::Trim(ReadIniText(kMPToolSettingPath, mptool_setting::kWatermark, 259));
    m_CustomModeFont = CustomModeFont(static_cast<int>(watermark.size()));

    for (const int id : kHiddenFirst) {
        Control(id)->hide();
    }
    for (const PlacedControl& placed : LayoutMainPageControls(0, 0, width(), height())) {
        ApplyLayout(placed.id, placed.rect);
    }
    m_IniLabel->SetTextSize(kIniLabelTextSize, kIniLabelTextSize);
    m_IniLabel->SetText("INI :");
    FindControl<QPushButton>(this, kCopyButton)->setText(QStringLiteral("Clear"));
    m_CustomModeLabel->setFont(m_CustomModeFont);
    m_CustomModeLabel->setText(StationText(watermark));

    const int configured = ReadIniNumber(kMPToolSettingPath, mptool_setting::kSlotNumber);
    const int slotCount = LayoutSlotCount(configured);
    if (slotCount != configured) {
        m_SlotCountList->setCurrentIndex(2);
        WriteIniText(kMPToolSettingPath, mptool_setting::kSlotNumber, "24");
    }
    m_SlotCount = slotCount;
    ApplySlotGrid();
    KeepMinimumSize();
}

void CPropertyPage_VLMP::FindMinimumSize() {
    LayoutMainPage();
}

QFont CPropertyPage_VLMP::FittedPageFont() const {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kPageFontPixels);
    // The right column's controls keep their width at any page size: their captions decide.
    const std::vector<PlacedControl> roomy = LayoutMainPageControls(0, 0, 4000, 3000);
    return NarrowedToFit(font, [&](const QFont& candidate) {
        for (const PlacedControl& placed : roomy) {
            const QWidget* control = Control(placed.id);
            if (control != nullptr && TakesPageFont(placed.id) &&
                CaptionWidthNeed(*control, candidate) > placed.rect.width) {
                return false;
            }
        }
        return true;
    });
}

QFont CPropertyPage_VLMP::FontToFit(const QWidget& control, int width) const {
    if (CaptionWidthNeed(control, m_PageFont) <= width) {
        return m_PageFont;
    }
    return NarrowedToFit(m_PageFont, [&](const QFont& candidate) {
        return CaptionWidthNeed(control, candidate) <= width;
    });
}

void CPropertyPage_VLMP::KeepMinimumSize() {
    // A control in the page font may narrow it down to the narrowest (FontToFit): its caption
    // needs no more room than that font gives it.
    QFont narrowest(m_PageFont);
    narrowest.setStretch(kNarrowestStretch);
    // By id: a group frame, the caption's need, and a combo box's one-line height (0: the
    // rule's height).
    std::map<int, std::array<int, 3>> looks;
    for (const PlacedControl& placed : LayoutMainPageControls(0, 0, width(), height())) {
        const QWidget* control = Control(placed.id);
        const bool combo = qobject_cast<const QComboBox*>(control) != nullptr;
        looks[placed.id] = {
            qobject_cast<const QGroupBox*>(control) != nullptr,
            CaptionWidthNeed(*control, TakesPageFont(placed.id) ? narrowest : control->font()),
            combo ? control->sizeHint().height() : 0};
    }
    // The search runs again only when a caption or a font changed what the controls need.
    if (looks == m_MinimumLooks) {
        return;
    }
    m_MinimumLooks = looks;
    const PageLayoutRule rule = [&looks](PageSize size) {
        std::vector<LaidOutControl> controls;
        for (const PlacedControl& placed : LayoutMainPageControls(0, 0, size.width, size.height)) {
            const auto& [frame, need, lineHeight] = looks[placed.id];
            ControlRect rect = placed.rect;
            rect.height = lineHeight != 0 ? lineHeight : rect.height;
            controls.push_back({rect, frame != 0, need});
        }
        return controls;
    };
    const PageSize minimum = MinimumLayoutSize(rule, {400, 300}, {4000, 3000});
    // Below the size the layout needs, the page keeps that size and the sheet scrolls it.
    if (minimumSize() != QSize(minimum.width, minimum.height)) {
        setMinimumSize(minimum.width, minimum.height);
    }
}

void CPropertyPage_VLMP::ApplySlotGrid() {
    for (int index = 0; index < kTemplateSlots; ++index) {
        m_SlotButtons[index]->hide();
        m_SlotTiles[index]->hide();
        m_SlotProgress[index]->hide();
        if (!m_FirstLayoutDone) {
            m_SlotTiles[index]->SetPaintColors(platform::Rgb(255, 255, 255), GrayTextColor());
        }
    }
    const ControlRect area = SlotGridArea(0, 0, width(), height());
    const SlotGridLayout grid =
        LayoutSlotGrid(m_SlotCount, area.y, area.x, area.width, area.height);
    for (int index = 0; index < grid.shown; ++index) {
        ApplyLayout(kFirstSlotButton + index, grid.label[index]);
        m_SlotButtons[index]->setFont(QFont());
        ApplyLayout(kFirstSlotProgress + index, grid.progress[index]);
        ApplyLayout(kFirstSlotTile + index, grid.tile[index]);
    }
    for (int index = 0; index < kTemplateSlots; ++index) {
        m_SlotButtons[index]->setText(StationText(m_SlotLabels[index]));
    }
}
