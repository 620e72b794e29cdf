/*
 * Drives a CSortableListCtrl with simulated keys, clicks and mouse moves, then checks the list's
 * own state, the notices its parent receives and the tip it offers. The ListInput fixture attaches
 * a recorder to a three-by-three list, and m_Parent.notices then collects what the list reports
 * until a test clears it. The ListTips tests build and show their own lists, because a tip depends
 * on where cells are laid out and, in the last test, on real elapsed time.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QToolTip>
#include <vector>

#include "list_test_helpers.h"
#include "ui/qt_test_app.h"
#include "ui/widgets/block_map_layout.h"

namespace {

using oxbend_test::ClickCell;
using oxbend_test::FillList;
using oxbend_test::ListNotice;
using oxbend_test::NoticeRecorder;
using oxbend_test::PressKey;

constexpr unsigned kEdited = CSortableListCtrl::WM_LIST_EDITED;
constexpr unsigned kChecked = CSortableListCtrl::WM_LIST_CHECKCHANGED;

class ListInput : public ::testing::Test {
protected:
    void SetUp() override {
        m_Parent.Attach(m_List);
        // A cell's text gives its place: the letter is the column and the digit the row, so "b2"
        // is row 2, column 1. Tests expect an empty log after this, so filling must not report
        // edits or checks.
        FillList(m_List, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                 {{"a0", "b0", "c0"}, {"a1", "b1", "c1"}, {"a2", "b2", "c2"}});
    }

    // Aims at the centre of the row's box. Under CHECK_NONE that rectangle is empty, so a check
    // mode has to be set first.
    void ClickCheckBox(int row, Qt::MouseButton button = Qt::LeftButton) {
        oxbend_test::Click(m_List, m_List.CheckBoxRect(row).center(), button);
    }

    // Rows come out in ascending order whatever order they were clicked in.
    std::vector<int> CheckedRows() const {
        std::vector<int> rows;
        for (int row = 0; row < m_List.rowCount(); ++row) {
            if (m_List.GetCheck(row)) {
                rows.push_back(row);
            }
        }
        return rows;
    }

    CSortableListCtrl m_List;
    NoticeRecorder m_Parent;
};

TEST_F(ListInput, EachKeyOfARunningEdit) {
    m_List.EnableEdit(true);
    // Starting in the last column makes the first Tab wrap: (1,2) goes to (1,0), and the second
    // Tab to (1,1). The later steps need an open edit box, hence the assert.
    ASSERT_TRUE(m_List.StartEdit(1, 2));
    PressKey(m_List, Qt::Key_Tab);
    EXPECT_EQ(std::pair(m_List.EditItem(), m_List.EditSubItem()), std::pair(1, 0))
        << "Tab in the last column goes to column 0 of the same row";
    PressKey(m_List, Qt::Key_Tab);
    EXPECT_EQ(m_List.EditSubItem(), 1);

    PressKey(m_List, Qt::Key_Up);
    EXPECT_EQ(std::pair(m_List.EditItem(), m_List.EditSubItem()), std::pair(0, 1));
    PressKey(m_List, Qt::Key_Up);
    EXPECT_EQ(m_List.EditItem(), 0) << "Up on the first row does not move the edit";
    // From row 0 the three presses reach row 1, then row 2, and the third has nowhere to go. The
    // column is still 1, which is why the Escape check reads cell (2,1).
    PressKey(m_List, Qt::Key_Down);
    PressKey(m_List, Qt::Key_Down);
    PressKey(m_List, Qt::Key_Down);
    EXPECT_EQ(m_List.EditItem(), 2) << "Down on the last row does not move the edit";

    m_List.GetEditControl()->setText(QStringLiteral("typed"));
    PressKey(m_List, Qt::Key_Escape);
    EXPECT_FALSE(m_List.IsEditing());
    EXPECT_EQ(m_List.GetItemText(2, 1), QStringLiteral("b2")) << "Escape discards";

    m_List.StartEdit(2, 1);
    PressKey(m_List, Qt::Key_Return);
    // The log has been running since SetUp, so this also shows that the Tab, Up and Down moves
    // with unchanged text and the Escape reported nothing.
    EXPECT_TRUE(m_Parent.notices.empty()) << "Enter with the same text sends nothing";

    m_List.StartEdit(2, 1);
    m_List.GetEditControl()->setText(QStringLiteral("new"));
    PressKey(m_List, Qt::Key_Enter);
    EXPECT_EQ(m_List.GetItemText(2, 1), QStringLiteral("new"));
    EXPECT_EQ(m_Parent.notices, (std::vector<ListNotice>{{kEdited, 2, 1}}));

    m_List.StartEdit(0, 0);
    m_List.GetEditControl()->setText(QStringLiteral("moved on"));
    PressKey(m_List, Qt::Key_Down);
    EXPECT_EQ(m_List.GetItemText(0, 0), QStringLiteral("moved on")) << "Down saves the edit";
    // The log still holds the earlier edit of (2,1), so only its last entry is compared. It names
    // the cell that was left, not the one Down moved to.
    EXPECT_EQ(m_Parent.notices.back(), (ListNotice{kEdited, 0, 0}));
}

TEST_F(ListInput, StartEditRefusesCellsOutsideAndADisabledList) {
    EXPECT_FALSE(m_List.StartEdit(0, 0)) << "editing is off";
    m_List.EnableEdit(true);
    // Valid rows and columns are 0 to 2, so 3 is the first index past either edge.
    EXPECT_FALSE(m_List.StartEdit(3, 0));
    EXPECT_FALSE(m_List.StartEdit(0, 3));
    EXPECT_FALSE(m_List.StartEdit(-1, 0));
    EXPECT_TRUE(m_List.StartEdit(0, 0));
    // Turning editing off also ends the edit that is already running.
    m_List.EnableEdit(false);
    EXPECT_FALSE(m_List.IsEditing());
}

TEST_F(ListInput, TheSecondClickOnASelectedRowEditsItsCell) {
    ClickCell(m_List, 1, 1);
    ClickCell(m_List, 1, 1);
    EXPECT_FALSE(m_List.IsEditing()) << "editing is off";

    m_List.EnableEdit(true);
    // Row 1 is still selected from the clicks above, so a click there could edit at once. Row 2
    // gives a first click that lands on an unselected row.
    ClickCell(m_List, 2, 1);
    EXPECT_FALSE(m_List.IsEditing()) << "the first click selects";
    ClickCell(m_List, 2, 1);
    EXPECT_TRUE(m_List.IsEditing());
    EXPECT_EQ(std::pair(m_List.EditItem(), m_List.EditSubItem()), std::pair(2, 1));
    // Row 2 is selected and editing is on, so this click would open (2,2) if no edit were running.
    ClickCell(m_List, 2, 2);
    EXPECT_FALSE(m_List.IsEditing()) << "a click during an edit only ends it";
    ClickCell(m_List, 2, 2, Qt::RightButton);
    EXPECT_FALSE(m_List.IsEditing()) << "the right button never edits";
}

TEST_F(ListInput, CheckModesFollowClicks) {
    m_List.SetCheckBoxMode(CSortableListCtrl::CHECK_MULTI);
    ClickCheckBox(0);
    ClickCheckBox(2);
    EXPECT_EQ(CheckedRows(), (std::vector<int>{0, 2}));
    EXPECT_EQ(m_Parent.notices,
              (std::vector<ListNotice>{{kChecked, 0, 0x201}, {kChecked, 2, 0x201}}));
    // Clicking a box also selects and focuses its row; row 2 was the last one clicked.
    EXPECT_EQ(m_List.GetItemStateFlags(2), CSortableListCtrl::ROW_SELECTED |
                                               CSortableListCtrl::ROW_CHECKED |
                                               CSortableListCtrl::ROW_FOCUSED);

    m_Parent.notices.clear();
    m_List.SetCheckBoxMode(CSortableListCtrl::CHECK_SINGLE);
    EXPECT_EQ(CheckedRows(), (std::vector<int>{0})) << "only the first checked row stays";
    // The check moves from row 0 to row 1, yet the log below holds just the two notices for row 1.
    // Neither the mode change nor the implied uncheck of row 0 is reported.
    ClickCheckBox(1);
    EXPECT_EQ(CheckedRows(), (std::vector<int>{1}));
    ClickCheckBox(1);
    EXPECT_EQ(CheckedRows(), std::vector<int>{}) << "unchecking leaves none";
    EXPECT_EQ(m_Parent.notices,
              (std::vector<ListNotice>{{kChecked, 1, 0x201}, {kChecked, 1, 0x201}}));

    m_Parent.notices.clear();
    m_List.SetCheckBoxMode(CSortableListCtrl::CHECK_READONLY);
    ClickCheckBox(2);
    EXPECT_EQ(CheckedRows(), std::vector<int>{});
    EXPECT_TRUE(m_Parent.notices.empty());

    m_List.SetCheckBoxMode(CSortableListCtrl::CHECK_NONE);
    EXPECT_TRUE(m_List.CheckBoxRect(0).isEmpty());
    EXPECT_EQ(m_List.GetExtendedStyle() & CSortableListCtrl::LVS_EX_CHECKBOXES, 0u);
}

TEST_F(ListInput, SpaceNeverTogglesACheckBox) {
    m_List.SetCheckBoxMode(CSortableListCtrl::CHECK_MULTI);
    // Gives Space a selected and focused row to act on, so the unchanged check means something.
    m_List.SetItemStateFlags(1, CSortableListCtrl::ROW_SELECTED | CSortableListCtrl::ROW_FOCUSED);
    PressKey(m_List, Qt::Key_Space);
    EXPECT_FALSE(m_List.GetCheck(1));
    EXPECT_TRUE(m_Parent.notices.empty());
}

TEST_F(ListInput, RowStatesMasksAndSearches) {
    m_List.SetCheckBoxMode(CSortableListCtrl::CHECK_MULTI);
    EXPECT_EQ(m_List.SetItemsStateFlags(CSortableListCtrl::ROW_ALL, CSortableListCtrl::ROW_CHECKED),
              3);
    // A mask of 0 matches no row, so nothing is set and the count is 0.
    EXPECT_EQ(m_List.SetItemsStateFlags(0, CSortableListCtrl::ROW_CHECKED), 0);
    m_List.SetItemStateFlags(2, CSortableListCtrl::ROW_SELECTED);
    EXPECT_EQ(m_List.FindPrevItem(CSortableListCtrl::ROW_SELECTED, -1), 2);
    // Rows 0 and 1 are checked but not selected, so a search satisfied by either bit would stop at
    // 0. Both bits have to match.
    EXPECT_EQ(
        m_List.FindNextItem(CSortableListCtrl::ROW_SELECTED | CSortableListCtrl::ROW_CHECKED, -1),
        2);
    EXPECT_EQ(m_List.GetItemCountByState(CSortableListCtrl::ROW_UNSELECTED), 2);
    EXPECT_FALSE(m_List.ItemMatches(0, 0));
    // Flips the checks from three to none and leaves the selection alone: had that flipped too,
    // two rows would be selected and the delete below would return 2.
    m_List.InvertItems(1);
    EXPECT_EQ(m_List.GetItemCountByState(CSortableListCtrl::ROW_CHECKED), 0);
    EXPECT_EQ(m_List.DeleteItems(CSortableListCtrl::ROW_SELECTED), 1);
    EXPECT_EQ(m_List.rowCount(), 2);
}

TEST(ListTips, ABlockCellTipsItsBlockNumber) {
    CSortableListCtrl grid;
    // Column 0 has no width and the others have 25, so column 136 starts at 135 * 25 = 3375 and
    // needs a view this wide to be under the mouse.
    grid.resize(4000, 600);
    for (int column = 0; column < kBlockMapColumnCount; ++column) {
        grid.InsertColumn(column, QString(), 50, column == 0 ? 0 : 25);
    }
    for (int row = 0; row < 12; ++row) {
        grid.InsertItem(row, BlockMapRowLabel(row));
        grid.SetItemText(row, 18, BlockMapRowLabel(row));
    }
    grid.show();
    QApplication::processEvents();
    struct Case {
        int row;
        int column;
        QString tip;
    };
    // Each row covers 16 blocks. Row 10 starts at 160 (0xA0), so columns 5 and 22 both tip 163,
    // while row 11 starts at 176 and column 136 tips its last block, 191. A label cell tips its
    // own text and an empty cell tips nothing.
    const std::vector<Case> cases = {
        {10, 22, QStringLiteral("163")},    {10, 5, QStringLiteral("163")},
        {0, 2, QStringLiteral("0")},        {11, 136, QStringLiteral("191")},
        {10, 18, QStringLiteral("00A0 h")}, {3, 1, QString()},
    };
    for (const Case& c : cases) {
        oxbend_test::MoveMouse(grid,
                               grid.visualRect(grid.model()->index(c.row, c.column)).center());
        EXPECT_EQ(grid.TipText(), c.tip) << c.row << "," << c.column;
        // The tip's cell follows the mouse even where the tip is empty, as at (3,1).
        EXPECT_EQ(std::pair(grid.TipRow(), grid.TipColumn()), std::pair(c.row, c.column));
    }
    const QRect last = grid.visualRect(grid.model()->index(11, 3));
    oxbend_test::MoveMouse(grid, QPoint(last.center().x(), last.bottom() + 30));
    EXPECT_EQ(grid.TipText(), QString()) << "below the last row";
    EXPECT_EQ(grid.TipRow(), -1);

    grid.SetShowCellTips(false);
    oxbend_test::MoveMouse(grid, grid.visualRect(grid.model()->index(2, 4)).center());
    EXPECT_EQ(grid.TipRow(), -1) << "with tips off the tip never changes";
}

// A cell's tip shows once the mouse has rested on the cell for half a second, not at once.
TEST(ListTips, ATipShowsAfterTheMouseRestsHalfASecond) {
    CSortableListCtrl list;
    list.resize(400, 200);
    for (int column = 0; column < 3; ++column) {
        list.InsertColumn(column, QStringLiteral("C%1").arg(column), 0, 100);
    }
    list.InsertItem(0, QStringLiteral("A"));
    list.SetItemText(0, 2, QStringLiteral("cell text"));
    list.show();
    QApplication::processEvents();
    // A tip left over from an earlier test would make the "not at once" check fail.
    QToolTip::hideText();
    QElapsedTimer rested;
    // Started before the mouse moves, so the measured time cannot come out shorter than the list's
    // own delay.
    rested.start();
    oxbend_test::MoveMouse(list, list.visualRect(list.model()->index(0, 2)).center());
    QApplication::processEvents();
    EXPECT_FALSE(QToolTip::isVisible()) << "not at once";
    ASSERT_TRUE(oxbend_test::PumpUntil([] { return QToolTip::isVisible(); }, 3000));
    EXPECT_GE(rested.elapsed(), CSortableListCtrl::kTipDelayMs);
    EXPECT_EQ(CSortableListCtrl::kTipDelayMs, 500);
    EXPECT_FALSE(list.CellTipText(0, 2).isEmpty());
    EXPECT_EQ(QToolTip::text(), list.CellTipText(0, 2));
    QToolTip::hideText();
}

}  // namespace
