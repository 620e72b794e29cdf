// Every caption whole: on every page and dialog, at its template size and the pages in the sheet
// on a large, a middling and a small screen at the stations that show other controls, the text
// of each label, check box, radio button, push button, group title, list header section and the
// current entry of each drop-down list fits its control (its font's advance within the rectangle
// the style gives the text; for a list, the ink of its letters within the field that clips them),
// and no control lies outside its parent.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QTabWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/error_code_list_dlg.h"
#include "dialogs/flash_id_dlg.h"
#include "dialogs/password_dlg.h"
#include "dialogs/sn_barcode_dlg.h"
#include "dialogs/sn_scan_dlg.h"
#include "dialogs/sn_setting_dlg.h"
#include "dialogs/test_message_dlg.h"
#include "legacy_page/result_message_dlg.h"
#include "qt_test_app.h"
#include "sheet_pages.h"
#include "station_fixture.h"
#include "support/source_tree_helpers.h"
#include "ui/fitted_font.h"
#include "ui/icon_button.h"
#include "ui/property_sheet_with_logo_dlg.h"
#include "ui/widgets/block_map_dlg.h"

namespace caption_fit {

// The text as the control shows it: "&&" is one ampersand, a single one marks the next letter.
QString Shown(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Width and height the text needs in the control's font, line by line.
QSize Needed(const QWidget& control, const QString& text) {
    const QFontMetrics metrics(control.font());
    int width = 0;
    const QStringList lines = Shown(text).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        width = std::max(width, metrics.horizontalAdvance(line));
    }
    return {width, static_cast<int>(lines.size()) * metrics.height()};
}

QRect LabelRoom(const QLabel& label) {
    const int margin = label.margin();
    const int indent = std::max(label.indent(), 0);
    return label.contentsRect().adjusted(margin + indent, margin, -margin, -margin);
}

QRect GroupTitleRoom(const QGroupBox& group) {
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = group.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (group.isCheckable()) {
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    }
    if (group.isFlat()) {
        option.features |= QStyleOptionFrame::Flat;
    }
    const QRect label =
        group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
    // The title is drawn inside the box: what sticks out of it is cut.
    return label.intersected(group.rect());
}

// The room a header section leaves its text: the section less the style's margins and, where the
// section shows it, the sort indicator.
QRect HeaderLabelRoom(const QHeaderView& header, int section) {
    QStyleOptionHeader option;
    option.initFrom(&header);
    option.orientation = header.orientation();
    option.section = section;
    option.text = header.model()->headerData(section, header.orientation()).toString();
    option.rect = header.orientation() == Qt::Horizontal
                      ? QRect(0, 0, header.sectionSize(section), header.height())
                      : QRect(0, 0, header.width(), header.sectionSize(section));
    if (header.isSortIndicatorShown() && header.sortIndicatorSection() == section) {
        option.sortIndicator = header.sortIndicatorOrder() == Qt::AscendingOrder
                                   ? QStyleOptionHeader::SortDown
                                   : QStyleOptionHeader::SortUp;
    }
    return header.style()->subElementRect(QStyle::SE_HeaderLabel, &option, &header);
}

std::string Describe(const QWidget& control) {
    return std::string(control.metaObject()->className()) + " " +
           control.objectName().toStdString();
}

// One finding: "<class> <name> "<text>" needs W x H, has W x H".
std::string Cut(const QWidget& control, const QString& text, QSize needed, QRect room) {
    return Describe(control) + " \"" + Shown(text).toStdString() + "\" needs " +
           std::to_string(needed.width()) + "x" + std::to_string(needed.height()) + ", has " +
           std::to_string(room.width()) + "x" + std::to_string(room.height());
}

void CheckText(const QWidget& control, const QString& text, QRect room, bool wraps,
               std::vector<std::string>& findings, const QFont* drawnIn = nullptr) {
    if (Shown(text).trimmed().isEmpty()) {
        return;
    }
    QSize needed = Needed(control, text);
    if (wraps) {
        const QFontMetrics metrics(drawnIn != nullptr ? *drawnIn : control.font());
        needed = metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text)
                     .size();
    }
    if (needed.width() > room.width() || needed.height() > room.height()) {
        findings.push_back(Cut(control, text, needed, room));
    }
}

// Every shown section of the list's shown headers.
void CheckHeaders(const QWidget& window, const QWidget& list, std::vector<std::string>& findings) {
    for (const QHeaderView* header : list.findChildren<QHeaderView*>()) {
        if (!header->isVisibleTo(&window) || header->model() == nullptr) {
            continue;
        }
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section)) {
                continue;
            }
            const QString text =
                header->model()->headerData(section, header->orientation()).toString();
            const QRect room = HeaderLabelRoom(*header, section);
            // A header shows its text as it is: an ampersand is no mnemonic there.
            const QFontMetrics metrics(header->font());
            const QSize needed(metrics.horizontalAdvance(text), metrics.height());
            if (!text.trimmed().isEmpty() && needed.width() > room.width()) {
                findings.push_back(Cut(list, text, needed, room) + " (header section " +
                                   std::to_string(section) + ")");
            }
        }
    }
}

// The edit field of a drop-down list's box: the box draws its current entry in it, clipped to it,
// from a pixel inside its left edge (a list one can type in: from its left edge).
QRect ComboField(const QComboBox& combo) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.currentText = combo.currentText();
    option.frame = combo.hasFrame();
    return combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                         QStyle::SC_ComboBoxEditField, &combo);
}

// The width of the field the entry's letters cover, from the field's left edge to their far end
// and beyond the left edge where they reach past it: the font's own measure of the drawn text (its
// ink), not the advance the page sizes its lists by.
int ComboEntryReach(const QComboBox& combo, const QString& text) {
    const int start = combo.isEditable() ? 0 : 1;
    const QRect ink = QFontMetrics(combo.font()).boundingRect(text);
    return start + ink.right() + 1 - std::min(0, start + ink.left());
}

// Controls whose own children are the control's inner parts, not the page's controls.
bool Composite(const QWidget& widget) {
    return qobject_cast<const QAbstractScrollArea*>(&widget) != nullptr ||
           qobject_cast<const QComboBox*>(&widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr ||
           qobject_cast<const QTabWidget*>(&widget) != nullptr;
}

void CheckControl(const QWidget& window, const QWidget& control,
                  std::vector<std::string>& findings) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        if (label->textFormat() != Qt::RichText && label->pixmap().isNull()) {
            CheckText(control, label->text(), LabelRoom(*label), label->wordWrap(), findings);
        }
    } else if (const auto* iconButton = dynamic_cast<const CIconButton*>(&control)) {
        // It draws its caption itself, word-wrapped in the room its image leaves.
        const QFont captionFont = iconButton->CaptionFont();
        CheckText(control, iconButton->text(), iconButton->CaptionRect(), true, findings,
                  &captionFont);
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        CheckText(control, button->text(), ButtonCaptionRoom(*button), false, findings);
    } else if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
        // An entry is shown as it is: an ampersand is no mnemonic there.
        const QString text = combo->currentText();
        const QRect room = ComboField(*combo);
        const QSize needed(ComboEntryReach(*combo, text), 0);
        if (!text.trimmed().isEmpty() && needed.width() > room.width()) {
            findings.push_back(Cut(control, text, needed, room) + " (current entry)");
        }
    } else if (qobject_cast<const QAbstractScrollArea*>(&control) != nullptr) {
        CheckHeaders(window, control, findings);
    } else if (const auto* group = qobject_cast<const QGroupBox*>(&control)) {
        const QRect room = GroupTitleRoom(*group);
        const QSize needed = Needed(control, group->title());
        if (!group->title().isEmpty() && needed.width() > room.width()) {
            findings.push_back(Cut(control, group->title(), needed, room));
        }
    }
    const QWidget* parent = control.parentWidget();
    if (&control != &window && parent != nullptr &&
        !parent->rect().contains(control.geometry())) {
        const QRect g = control.geometry();
        findings.push_back(Describe(control) + " at " + std::to_string(g.x()) + "," +
                           std::to_string(g.y()) + " " + std::to_string(g.width()) + "x" +
                           std::to_string(g.height()) + " outside its parent " +
                           Describe(*parent) + " of " + std::to_string(parent->width()) + "x" +
                           std::to_string(parent->height()));
    }
}

// Every shown control of `window`, inner parts of lists, combos and tabs left out.
std::vector<std::string> Findings(const QWidget& window) {
    std::vector<std::string> findings;
    std::function<void(const QWidget&)> walk = [&](const QWidget& widget) {
        for (QObject* child : widget.children()) {
            auto* control = qobject_cast<QWidget*>(child);
            if (control == nullptr || control->isWindow() || !control->isVisibleTo(&window)) {
                continue;
            }
            CheckControl(window, *control, findings);
            if (!Composite(*control)) {
                walk(*control);
            }
        }
    };
    walk(window);
    return findings;
}

class CaptionFitTest : public oxbend_test::SampleStationTest {
protected:
    CaptionFitTest() {
        std::filesystem::copy_file(
            oxbend_test::SourceFolder() / "station/Configuration/System/ENG.ini",
            SystemFolder() / "ENG.ini");
        SetStationSetting("Language", "1");
    }

    // Shows the window and reports what does not fit in it, each finding under `where`.
    static void Expect(QWidget& window, const std::string& where, int& total) {
        QApplication::processEvents();
        const std::vector<std::string> findings = Findings(window);
        total += static_cast<int>(findings.size());
        for (const std::string& finding : findings) {
            ADD_FAILURE() << where << ": " << finding;
        }
    }
};

struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

template <typename Dialog>
DialogCase Case(const char* name) {
    return {name, [] { return std::make_unique<Dialog>(); }};
}

TEST_F(CaptionFitTest, EveryDialogAtItsTemplateSize) {
    const DialogCase dialogs[] = {
        Case<CErrorCodeListDlg>("error code list"), Case<CFlashIdDlg>("flash id"),
        Case<CPasswordDlg>("password"),             Case<CSNBarCodeDlg>("serial barcode"),
        Case<CSNScanDlg>("serial scan"),            Case<CSNSettingDlg>("serial setting"),
        Case<CTestMessageDlg>("test message"),      Case<CResultMessageDlg>("result message"),
        Case<CBlockMapDlg>("block map"),
    };
    int total = 0;
    for (const DialogCase& dialog : dialogs) {
        const std::unique_ptr<QWidget> window = dialog.make();
        window->show();
        Expect(*window, dialog.name, total);
        window->hide();
    }
    EXPECT_EQ(total, 0);
}

struct SheetCase {
    QSize screen;
    const char* station;  // the stations show other controls (MP is the sample's)
};

std::string Text(QSize size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

std::string CaseName(const SheetCase& c) {
    return Text(c.screen) + "_" + c.station;
}

class CaptionFitInSheetTest : public CaptionFitTest,
                              public ::testing::WithParamInterface<SheetCase> {};

// The sheet as the program opens it, at the size it first takes on the screen and maximised (the
// screen less a title bar). Fresh pages for each case: a page lays itself out for the sizes it
// meets.
TEST_P(CaptionFitInSheetTest, EveryPageInTheSheet) {
    const SheetCase c = GetParam();
    SetStationSetting("TestStation", c.station);
    const std::vector<std::unique_ptr<CPropertyPage>> pages = oxbend_test::MakeSheetPages();
    int total = 0;
    CPropertySheetWithLogoDlg sheet(QStringLiteral("Oxbend"), nullptr, 0);
    for (const auto& page : pages) {
        sheet.AddPage(page.get());
    }
    bool checked = false;
    oxbend_test::WhenModal<CPropertySheetWithLogoDlg>([&](CPropertySheetWithLogoDlg& shown) {
        const QSize first = FirstSheetSize(
            shown.sizeHint(), c.screen, shown.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        shown.setWindowState(Qt::WindowNoState);
        for (const QSize size : {first, c.screen - QSize(0, 30)}) {
            shown.resize(size);
            for (int index = 0; index < shown.GetPageCount(); ++index) {
                shown.GetTabControl()->setCurrentIndex(index);
                QApplication::processEvents();
                CPropertyPage& page = *shown.GetPage(index);
                Expect(page,
                       page.Caption().toStdString() + " in a sheet of " + Text(size) + " at " +
                           c.station,
                       total);
            }
        }
        checked = true;
        shown.close();
    });
    sheet.DoModal();
    EXPECT_TRUE(checked);
    EXPECT_EQ(total, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, CaptionFitInSheetTest,
                         ::testing::Values(SheetCase{{1920, 1080}, "MP"},
                                           SheetCase{{1366, 768}, "MP"},
                                           SheetCase{{1366, 768}, "RDT"},
                                           SheetCase{{1024, 600}, "MP"},
                                           SheetCase{{1024, 600}, "RDT"}),
                         [](const ::testing::TestParamInfo<SheetCase>& info) {
                             return CaseName(info.param);
                         });

// Each page at the size its template gives it, once the sheet has set it up.
TEST_F(CaptionFitTest, EveryPageAtItsTemplateSize) {
    const std::vector<std::unique_ptr<CPropertyPage>> pages = oxbend_test::MakeSheetPages();
    std::vector<QSize> templateSizes;
    for (const auto& page : pages) {
        templateSizes.push_back(page->size());
    }
    {
        CPropertySheetWithLogoDlg sheet(QStringLiteral("Oxbend"), nullptr, 0);
        for (const auto& page : pages) {
            sheet.AddPage(page.get());
        }
        sheet.resize(1920, 1050);
        sheet.show();
        for (std::size_t index = 0; index < pages.size(); ++index) {
            sheet.GetTabControl()->setCurrentIndex(static_cast<int>(index));
            QApplication::processEvents();
            pages[index]->OnSetActive();
        }
        sheet.hide();
    }
    int total = 0;
    for (std::size_t index = 0; index < pages.size(); ++index) {
        CPropertyPage& page = *pages[index];
        if (templateSizes[index] == QSize(640, 480)) {
            continue;  // a page without a template size of its own: laid out to the sheet only
        }
        page.resize(templateSizes[index]);
        page.show();
        Expect(page, page.Caption().toStdString() + " at its template size", total);
        page.hide();
    }
    EXPECT_EQ(total, 0);
}

}  // namespace caption_fit
