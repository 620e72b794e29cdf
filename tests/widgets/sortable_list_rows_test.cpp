/*
 * Checks that what belongs to a row or column stays with it while the list is rebuilt, moved,
 * sorted or recoloured. Tests mark a row with data, a colour or an image and then look for the
 * mark at the row's new index. Header strings and number formats are compared through the texts
 * the list gives back. The painting tests grab the widget and search the pixels for a colour,
 * which needs pending events to be processed first.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <string>
#include <vector>

#include "list_test_helpers.h"
#include "ui/qt_test_app.h"

namespace {

using oxbend_test::ColumnTexts;
using oxbend_test::FillList;

TEST(SortableListRows, ColumnHeaderFormats) {
    struct Case {
        std::string columns;
        std::vector<QString> headings;
        std::vector<int> widths;
        std::vector<int> formats;
    };
    // Columns are split at semicolons and their fields at commas. Blanks stay in a heading, as in
    // " Counter ", but do not disturb a width. An empty piece between two semicolons makes no
    // column, and a missing width or format becomes 100 or 0. The third field counts left, centre,
    // right as 0, 1, 2.
    const std::vector<Case> cases = {
        {"Item , 100; Counter , 80; Rate , 80",
         {QStringLiteral("Item "), QStringLiteral(" Counter "), QStringLiteral(" Rate ")},
         {100, 80, 80},
         {0, 0, 0}},
        {"A;;B", {QStringLiteral("A"), QStringLiteral("B")}, {100, 100}, {0, 0}},
        {"L,30,0;C,40,1;R,50,2",
         {QStringLiteral("L"), QStringLiteral("C"), QStringLiteral("R")},
         {30, 40, 50},
         {CSortableListCtrl::LVCFMT_LEFT, CSortableListCtrl::LVCFMT_CENTER,
          CSortableListCtrl::LVCFMT_RIGHT}},
    };
    for (const Case& c : cases) {
        CSortableListCtrl list;
        // The old column and row must disappear: a new header replaces the columns and empties the
        // list.
        FillList(list, {QStringLiteral("old")}, {{"row"}});
        EXPECT_TRUE(list.SetColumnHeader(c.columns)) << c.columns;
        EXPECT_EQ(list.rowCount(), 0);
        // The loop below uses the column number as an index into the expected values, so a wrong
        // count has to stop the test here.
        ASSERT_EQ(list.GetColumnCount(), static_cast<int>(c.headings.size())) << c.columns;
        for (int column = 0; column < list.GetColumnCount(); ++column) {
            EXPECT_EQ(list.GetColumnText(column), c.headings[static_cast<std::size_t>(column)]);
            EXPECT_EQ(list.columnWidth(column), c.widths[static_cast<std::size_t>(column)]);
            EXPECT_EQ(list.GetColumnFormat(column), c.formats[static_cast<std::size_t>(column)]);
        }
    }
    CSortableListCtrl list;
    FillList(list, {QStringLiteral("old")}, {{"row"}});
    // An empty header is reported as a failure, yet the old column is removed all the same.
    EXPECT_FALSE(list.SetColumnHeader(""));
    EXPECT_EQ(list.GetColumnCount(), 0);
}

TEST(SortableListRows, TypedTexts) {
    CSortableListCtrl list;
    FillList(list, {QStringLiteral("V")}, {{""}});
    struct Case {
        double value;
        int precision;
        QString text;
    };
    // A precision of -1 writes only the digits needed, so 3 gives "3" and not "3.0"; any other
    // value is the number of decimals, so 1.23456 with 2 gives "1.23".
    const std::vector<Case> cases = {
        {2.5, -1, QStringLiteral("2.5")}, {3, -1, QStringLiteral("3")},
        {0, -1, QStringLiteral("0")},     {1.23456, 2, QStringLiteral("1.23")},
        {7, 0, QStringLiteral("7")},      {-0.125, -1, QStringLiteral("-0.125")},
    };
    for (const Case& c : cases) {
        list.SetItemText(0, 0, c.value, c.precision);
        EXPECT_EQ(list.GetItemText(0, 0), c.text);
    }
    // The argument's type picks the overload: a char is written as a character, an int as a
    // number.
    list.SetItemText(0, 0, 'x');
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("x"));
    list.SetItemText(0, 0, -12);
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("-12"));
    // This value is above the largest 32-bit int, 2147483647, and would turn negative if it were
    // handled as signed.
    list.SetItemUInt(0, 0, 4000000000u);
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("4000000000"));
    EXPECT_FALSE(list.SetItemText(1, 0, QStringLiteral("no row")));
}

TEST(SortableListRows, MovesAndSwapsKeepRecords) {
    CSortableListCtrl list;
    FillList(list, {QStringLiteral("V")}, {{"0"}, {"1"}, {"2"}, {"3"}, {"4"}, {"5"}});
    list.SetItemData(1, 11);
    list.SetCellTextColor(1, 0, 0x123456);
    // The row is taken out and the ones below it move up before it lands, so 0 1 2 3 4 5 becomes 0
    // 2 3 4 5 1. Its data and colour have to arrive at row 5 with it.
    EXPECT_EQ(list.MoveItem(1, 5), 5);
    EXPECT_EQ(ColumnTexts(list, 0), (std::vector<QString>{"0", "2", "3", "4", "5", "1"}));
    EXPECT_EQ(list.GetItemData(5), 11u);
    EXPECT_EQ(list.GetCellTextColor(5, 0), 0x123456u);
    EXPECT_EQ(list.MoveItemToBottom(5), 5);
    // A target past the end means the last row, so the row stays at 5. A source that does not
    // exist is refused with -1.
    EXPECT_EQ(list.MoveItem(5, 99), 5);
    EXPECT_EQ(list.MoveItemToTop(5), 0);
    EXPECT_EQ(list.MoveItem(9, 0), -1);
    // After the move to the top the order is 1 0 2 3 4 5, so this swap restores the original one
    // and the marked row is back at 1.
    EXPECT_TRUE(list.SwapItems(0, 1));
    EXPECT_EQ(ColumnTexts(list, 0), (std::vector<QString>{"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(list.GetItemData(1), 11u);
    EXPECT_FALSE(list.SwapItems(0, 6));
}

TEST(SortableListRows, ColourTargetsFollowTheValidIndexes) {
    CSortableListCtrl list;
    FillList(list,
             {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")},
             {{"0"}, {"1"}, {"2"}});
    const platform::ColorRef base = list.GetCellBkColor(0, 0);
    // An index of -1 stands for every row or every column. Later calls win where they overlap:
    // cell (1,3) gets the column's colour first and then the row's.
    list.SetCellBkColor(-1, 3, 0x00FF00);
    list.SetCellBkColor(1, -1, 0x0000FF);
    list.SetCellBkColor(2, 0, 0xFF0000);
    const std::vector<std::vector<platform::ColorRef>> expected = {
        {base, base, base, 0x00FF00},
        {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF},
        {0xFF0000, base, base, 0x00FF00},
    };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(list.GetCellBkColor(row, column),
                      expected[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
        }
    }
    EXPECT_EQ(list.GetCellBkColor(3, 0), CSortableListCtrl::kDefaultColor);
    // kDefaultColor is stored as the system colour it stands for, so the cell reads as the
    // starting colour afterwards. Only a cell outside the list reads as kDefaultColor.
    list.SetCellBkColor(-1, -1, CSortableListCtrl::kDefaultColor);
    EXPECT_EQ(list.GetCellBkColor(1, 2), base) << "every cell back to the system colour";

    // A new column gives every row a colour pair; deleting one removes it.
    list.InsertColumn(1, QStringLiteral("new"));
    EXPECT_EQ(list.GetCellBkColor(2, 1), base);
    EXPECT_TRUE(list.DeleteColumn(1));
    EXPECT_EQ(list.GetColumnCount(), 4);
}

TEST(SortableListRows, PaintsCellsInTheirRecordColours) {
    CSortableListCtrl list;
    FillList(list, {QStringLiteral("A"), QStringLiteral("B")}, {{"0", "x"}, {"1", "y"}});
    list.SetCellBkColor(1, 1, platform::Rgb(200, 10, 30));
    QApplication::processEvents();
    EXPECT_TRUE(oxbend_test::HasPixelOf(oxbend_test::Snapshot(list), QColor(200, 10, 30)));
}

}  // namespace

namespace {

// Image 0 is red and image 1 is blue. Solid colours let a test tell from the pixels which one was
// drawn.
QList<QPixmap> TwoImages() {
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QPixmap blue(16, 16);
    blue.fill(Qt::blue);
    return {red, blue};
}

TEST(SortableListImages, ImagesTravelWithTheirRowsAndShow) {
    CSortableListCtrl list;
    FillList(list, {QStringLiteral("V"), QStringLiteral("W")}, {});
    list.SetImageList(TwoImages());
    // The texts are in the wrong order on purpose. Sorting puts "1" with image 0 first and "2"
    // with image 1 second, and the image set on cell (0,1) moves to (1,1).
    list.InsertItem(0, QStringLiteral("2"), 1);
    list.InsertItem(1, QStringLiteral("1"), 0);
    EXPECT_TRUE(list.SetItemImage(0, 1, 0));
    EXPECT_EQ(list.GetItemImage(1, 1), -1);
    EXPECT_FALSE(list.SetItemImage(2, 0, 0));
    list.SortByColumn(0, true);
    EXPECT_EQ(list.GetItemImage(0, 0), 0);
    EXPECT_EQ(list.GetItemImage(1, 0), 1);
    EXPECT_EQ(list.GetItemImage(1, 1), 0);
    QApplication::processEvents();
    const QImage shown = oxbend_test::Snapshot(list);
    EXPECT_TRUE(oxbend_test::HasPixelOf(shown, Qt::red));
    EXPECT_TRUE(oxbend_test::HasPixelOf(shown, Qt::blue));

    // The edit box leaves a cell's image visible.
    list.EnableEdit(true);
    ASSERT_TRUE(list.StartEdit(1, 1));
    // The images are 16 pixels wide, so the box starts 16 pixels into the cell.
    EXPECT_EQ(list.GetEditControl()->geometry().left(),
              list.visualRect(list.model()->index(1, 1)).left() + 16);

    EXPECT_TRUE(list.SetColumnImage(1, 1, false));
    EXPECT_EQ(list.GetColumnImage(1), 1);
    EXPECT_EQ(list.GetHeaderImageList().size(), 2) << "the header took the small images";
    EXPECT_EQ(list.GetColumnImage(5), -1);
    EXPECT_FALSE(list.LoadImageList(9999, Qt::white)) << "a bitmap that does not load";
}

// A header image sits on the right of its heading, or on the left when the column asks for it;
// a new header image list keeps each column's side.
TEST(SortableListImages, AHeaderImageSitsOnTheSideItsColumnAsks) {
    CSortableListCtrl list;
    list.InsertColumn(0, QStringLiteral("Right"), 0, 200);
    list.InsertColumn(1, QStringLiteral("Left"), 0, 200);
    list.resize(500, 200);
    list.show();
    list.SetHeaderImageList(TwoImages());
    ASSERT_TRUE(list.SetColumnImage(0, 0, false));
    ASSERT_TRUE(list.SetColumnImage(1, 1, true));
    // Cuts the column's heading into a left and a right half and tells which one contains the
    // colour. Finding it in both or in neither gives a third answer, so a missing image cannot
    // pass for a side.
    const auto side = [&list](int column, const QColor& colour) {
        QApplication::processEvents();
        const QImage header = list.horizontalHeader()->grab().toImage();
        const int start = list.horizontalHeader()->sectionViewportPosition(column);
        const int width = list.horizontalHeader()->sectionSize(column);
        const QImage left = header.copy(start, 0, width / 2, header.height());
        const QImage right = header.copy(start + width / 2, 0, width / 2, header.height());
        const bool onLeft = oxbend_test::HasPixelOf(left, colour);
        const bool onRight = oxbend_test::HasPixelOf(right, colour);
        return onLeft == onRight ? std::string("none or both") : onLeft ? "left" : "right";
    };
    EXPECT_EQ(side(0, Qt::red), "right");
    EXPECT_EQ(side(1, Qt::blue), "left");
    // Only the images are replaced here; each column must remember its image number and its side
    // without being told again.
    list.SetHeaderImageList(TwoImages());
    EXPECT_EQ(side(0, Qt::red), "right");
    EXPECT_EQ(side(1, Qt::blue), "left");
}

}  // namespace
