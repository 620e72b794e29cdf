// The sheet's first size: its pages whole where the screen has room for them, never larger than
// the screen. The program's one test application has one screen; the test runs again on screens
// of other sizes (the offscreen platform's screen options, tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <memory>
#include <string>
#include <vector>

#include "main_page/main_page.h"
#include "main_page/main_page_ids.h"
#include "qt_test_app.h"
#include "result_pages/property_page_rdt_result.h"
#include "sheet_pages.h"
#include "station_fixture.h"
#include "ui/control_ids.h"
#include "ui/property_sheet_with_logo_dlg.h"

namespace sheet_first_size {

std::string Text(QSize size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// The "Main Function" page's controls the operator works with: the station list, Scan and Start
// in the right-hand column.
constexpr int kWorkingControls[] = {main_page_ids::kStationList, main_page_ids::kScan,
                                    main_page_ids::kStart};
constexpr int kNarrowestScreen = 1024;

TEST(FirstSheetSize, ThePagesWholeWhereTheScreenHasRoomAndNeverLargerThanIt) {
    struct Case {
        QSize wanted;
        QSize available;
        QSize expected;
    };
    const int bar = 15;
    const Case cases[] = {
        {{1280, 828}, {1920, 1080}, {1280, 828}},  // room for all of it
        {{1280, 828}, {1366, 768}, {1295, 768}},  // shorter, and a vertical scroll bar's width more
        {{1280, 828}, {1024, 600}, {1024, 600}},  // the whole screen: the pages scroll both ways
        {{1000, 500}, {1024, 600}, {1000, 500}},  // a small sheet on a small screen
        {{1100, 500}, {1024, 600}, {1024, 515}},  // narrower, a horizontal scroll bar's height more
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstSheetSize(c.wanted, c.available, bar), c.expected)
            << Text(c.wanted) << " on " << Text(c.available);
    }
}

class SheetFirstSizeTest : public oxbend_test::SampleStationTest {};

// The real pages in the sheet as the program shows it, on this run's screen.
TEST_F(SheetFirstSizeTest, OpensWithEveryPageWholeWhereTheScreenAllows) {
    const std::vector<std::unique_ptr<CPropertyPage>> pages = oxbend_test::MakeSheetPages();
    CPropertySheetWithLogoDlg sheet(QStringLiteral("Oxbend"), nullptr, 0);
    for (const auto& page : pages) {
        sheet.AddPage(page.get());
    }
    bool checked = false;
    oxbend_test::WhenModal<CPropertySheetWithLogoDlg>([&](CPropertySheetWithLogoDlg& shown) {
        const QSize available = shown.screen()->availableGeometry().size();
        const QSize wanted = shown.sizeHint();
        const QSize first = shown.normalGeometry().size();
        SCOPED_TRACE("screen " + Text(available) + ", pages whole at " + Text(wanted) +
                     ", first size " + Text(first));
        EXPECT_TRUE(shown.windowState() & Qt::WindowMaximized) << "it still asks to be maximised";
        EXPECT_LE(first.width(), available.width());
        EXPECT_LE(first.height(), available.height());
        EXPECT_EQ(first, FirstSheetSize(wanted, available,
                                        shown.style()->pixelMetric(QStyle::PM_ScrollBarExtent)));
        // Where the window system leaves it at its first size: every page is whole along each
        // side the screen had room for, and scrolls along the other.
        shown.setWindowState(Qt::WindowNoState);
        shown.resize(first);
        for (int index = 0; index < shown.GetPageCount(); ++index) {
            shown.GetTabControl()->setCurrentIndex(index);
            QApplication::processEvents();
            CPropertyPage* page = shown.GetPage(index);
            auto* area = qobject_cast<QScrollArea*>(page->parentWidget()->parentWidget());
            ASSERT_NE(area, nullptr);
            SCOPED_TRACE(page->Caption().toStdString() + " of minimum " +
                         Text(page->minimumSize()));
            EXPECT_GT(page->minimumWidth(), 0) << "the sheet knew its minimum when it opened";
            if (wanted.width() <= available.width()) {
                EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
            }
            if (wanted.height() <= available.height()) {
                EXPECT_FALSE(area->verticalScrollBar()->isVisible());
            }
            // RDT Result on a screen from 1024 wide: its status line ends inside the visible
            // width, and each channel's totals show their three rows ("All Bad", "OBB", "RBB")
            // whole.
            if (dynamic_cast<CPropertyPage_RDTResult*>(page) != nullptr &&
                available.width() >= kNarrowestScreen) {
                const QWidget* status = FindControl(page, 1215);
                ASSERT_NE(status, nullptr);
                const int right = status->mapTo(area->viewport(), QPoint(status->width(), 0)).x();
                EXPECT_LE(right, area->viewport()->width()) << "status line";
                for (const int id : {1827, 1829}) {
                    const auto* list = qobject_cast<const QTableWidget*>(FindControl(page, id));
                    ASSERT_NE(list, nullptr) << id;
                    EXPECT_GE(list->viewport()->height(),
                              3 * list->verticalHeader()->defaultSectionSize())
                        << "list " << id << " of height " << list->height();
                }
            }
            // The operator reaches them without scrolling sideways on a screen from 1024 wide.
            if (dynamic_cast<CPropertyPage_VLMP*>(page) != nullptr &&
                available.width() >= kNarrowestScreen) {
                const QRect visible = area->viewport()->rect();
                for (const int id : kWorkingControls) {
                    const QWidget* control = FindControl(page, id);
                    ASSERT_NE(control, nullptr) << id;
                    const QRect placed(control->mapTo(area->viewport(), QPoint(0, 0)),
                                       control->size());
                    EXPECT_TRUE(visible.left() <= placed.left() &&
                                placed.right() <= visible.right())
                        << "control " << id << " at x " << placed.left() << " to "
                        << placed.right() << " of a visible width of " << visible.width();
                }
            }
        }
        checked = true;
        shown.close();
    });
    sheet.DoModal();
    EXPECT_TRUE(checked);
}

}  // namespace sheet_first_size
