/*
 * Checks how two texts compare, how whole rows move in a sort, and what the parent is told about
 * it. The comparison is tried directly on pairs first and then through SortByColumn on filled
 * lists. Header clicks go in as mouse events through ClickHeader, while a NoticeRecorder attached
 * to the list collects the notices and supplies the answer that SortByColumn hands back.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <vector>

#include "list_test_helpers.h"
#include "ui/qt_test_app.h"
#include "ui/widgets/list_sort_compare.h"

namespace {

using oxbend_test::ColumnTexts;
using oxbend_test::FillList;
using oxbend_test::ListNotice;
using oxbend_test::NoticeRecorder;

// The events go to the header's viewport, the widget that takes its mouse input. The point lies
// five pixels inside the section, off the boundary where a header can take a press as the start of
// a resize.
void ClickHeader(CSortableListCtrl& list, int column) {
    QHeaderView* header = list.horizontalHeader();
    const QPointF at(header->sectionViewportPosition(column) + 5, header->height() / 2);
    const QPointF global(header->viewport()->mapToGlobal(at.toPoint()));
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &press);
    // A release names the left button as its cause but reports no button still held.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &release);
}

std::vector<QString> Texts(std::initializer_list<const char*> texts) {
    std::vector<QString> out;
    for (const char* text : texts) {
        out.push_back(QString::fromLatin1(text));
    }
    return out;
}

TEST(ListSortCompare, KindsAreTriedInOrderHexDecimalDateText) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // "AB" and "ab" are both 171 in hexadecimal, so they tie, while "Alpha" and "alpha" are plain
    // text and case decides. "9.5" has no hexadecimal reading, so its pair with "10" is compared
    // as decimals.
    const std::vector<Case> cases = {
        {"9", "A", -1},         {"A", "0x10", -1}, {"AB", "ab", 0},  {"10", "9.5", 1},
        {"5%", "12%", -1},      {"2", "x", -1},    {"10", "x", -1},  {"-5", "3", 1},
        {"Alpha", "alpha", -1}, {"", "0", -1},     {"1.5", "2", -1}, {"12%", "12", 0},
        {"7%x", "7%", 1},
    };
    for (const Case& c : cases) {
        const int order = CompareListTexts(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Just the sign of the result is fixed: a return of 5 becomes 1 - 0 = 1, and one of -5
        // becomes 0 - 1 = -1.
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " against " << c.b;
    }
    // A negative number wraps to 32 bits, 2^32 - 5 here, which is why "-5" ranks above "3" in the
    // cases.
    EXPECT_EQ(HexListValue(QStringLiteral("-5")), 0xFFFFFFFBUL);
    // One percent sign may end a decimal; with a second the text is no decimal at all.
    EXPECT_FALSE(DecimalListValue(QStringLiteral("5%%")));
}

TEST(ListSortCompare, DatesOfTheLocaleCompareAsDates) {
    CSortableListCtrl list;
    FillList(list, {QStringLiteral("When")}, {{""}, {""}, {""}});
    const QDateTime base(QDate(2025, 11, 3), QTime(9, 30));
    list.SetItemText(0, 0, base.addDays(40), CSortableListCtrl::DATE_AND_TIME);
    list.SetItemText(1, 0, base, CSortableListCtrl::DATE_AND_TIME);
    list.SetItemText(2, 0, base.addDays(3), CSortableListCtrl::DATE_AND_TIME);
    // The shown form depends on the locale, so the expected order is built from the texts the list
    // itself made: 3 November, 6 November, then 13 December.
    const std::vector<QString> before = ColumnTexts(list, 0);
    list.SortByColumn(0, true);
    EXPECT_EQ(ColumnTexts(list, 0), (std::vector<QString>{before[1], before[2], before[0]}));
    list.SetItemText(0, 0, QDateTime(), CSortableListCtrl::DATE_ONLY);
    EXPECT_EQ(list.GetItemText(0, 0), QString()) << "an invalid date-time shows nothing";
}

TEST(SortableList, SortsMixedColumnsInTheirOrder) {
    struct Case {
        std::vector<QString> texts;
        std::vector<QString> ascending;
    };
    // One column can mix kinds, and the pairwise results must still give a single order. In 1.5,
    // 2, 10 the last two compare as hexadecimal, 2 against 16, but either against 1.5 as decimals.
    const std::vector<Case> cases = {
        {Texts({"0x10", "9", "A"}), Texts({"9", "A", "0x10"})},
        {Texts({"1.5", "10", "2"}), Texts({"1.5", "2", "10"})},
        {Texts({"2", "10", "x"}), Texts({"2", "10", "x"})},
        {Texts({"12%", "5%", "7.5%"}), Texts({"5%", "7.5%", "12%"})},
        {Texts({"beta", "Alpha", "alpha"}), Texts({"Alpha", "alpha", "beta"})},
        {Texts({"-5", "3", "0"}), Texts({"0", "3", "-5"})},
    };
    for (const Case& c : cases) {
        CSortableListCtrl list;
        std::vector<std::vector<QString>> rows;
        for (const QString& text : c.texts) {
            rows.push_back({text});
        }
        FillList(list, {QStringLiteral("Value")}, rows);
        list.SortByColumn(0, true);
        EXPECT_EQ(ColumnTexts(list, 0), c.ascending) << c.texts.front().toStdString();
        // This sort starts from the ascending rows. No case holds two texts that compare equal, so
        // descending has to be the exact reverse.
        list.SortByColumn(0, false);
        EXPECT_EQ(ColumnTexts(list, 0),
                  std::vector<QString>(c.ascending.rbegin(), c.ascending.rend()));
    }
}

TEST(SortableList, RowsCarryTheirRecordStatesAndOtherCells) {
    CSortableListCtrl list;
    FillList(list, {QStringLiteral("Key"), QStringLiteral("Name")},
             {{"3", "three"}, {"1", "one"}, {"2", "two"}});
    list.SetCheckBoxMode(CSortableListCtrl::CHECK_MULTI);
    // The row with key 3 gets the data, colour and check, and the row with key 1 the selection and
    // focus. Sorting sends the first from row 0 to row 2 and the second from row 1 to row 0.
    list.SetItemData(0, 33);
    list.SetCellBkColor(0, 1, 0x0000FF);
    list.SetCheck(0, true);
    list.SetItemStateFlags(1, CSortableListCtrl::ROW_SELECTED | CSortableListCtrl::ROW_FOCUSED);

    list.SortByColumn(0, true);
    EXPECT_EQ(ColumnTexts(list, 1), Texts({"one", "two", "three"}));
    EXPECT_EQ(list.GetItemData(2), 33u);
    EXPECT_EQ(list.GetCellBkColor(2, 1), 0x0000FFu);
    EXPECT_TRUE(list.GetCheck(2));
    EXPECT_FALSE(list.GetCheck(0));
    // The flags are compared whole, so the unchecked state that check-box mode gives the row has
    // to be listed too.
    EXPECT_EQ(list.GetItemStateFlags(0), CSortableListCtrl::ROW_SELECTED |
                                             CSortableListCtrl::ROW_UNCHECKED |
                                             CSortableListCtrl::ROW_FOCUSED);
}

TEST(SortableList, HeaderClicksAlternateAndAnyChangeForgetsTheOrder) {
    CSortableListCtrl list;
    NoticeRecorder parent;
    parent.Attach(list);
    FillList(list, {QStringLiteral("A"), QStringLiteral("B")}, {{"1", "b"}, {"2", "a"}});
    list.SetItemStateFlags(1, CSortableListCtrl::ROW_SELECTED);
    ClickHeader(list, 0);
    ClickHeader(list, 0);
    ClickHeader(list, 1);
    // Each notice holds the message, the column and 1 for ascending or 0 for descending. The
    // second click on column 0 reverses it, and moving to column 1 starts ascending again.
    EXPECT_EQ(parent.notices, (std::vector<ListNotice>{{CSortableListCtrl::WM_LIST_SORTED, 0, 1},
                                                       {CSortableListCtrl::WM_LIST_SORTED, 0, 0},
                                                       {CSortableListCtrl::WM_LIST_SORTED, 1, 1}}));
    EXPECT_EQ(list.GetSortColumn(), 1);
    EXPECT_EQ(list.GetItemCountByState(CSortableListCtrl::ROW_SELECTED), 1)
        << "a header click selects no rows";
    // The changed cell is in column 0 while the list is sorted by column 1, so a change outside
    // the sorted column counts too.
    list.SetItemText(0, 0, QStringLiteral("7"));
    EXPECT_EQ(list.GetSortColumn(), -1);
    ClickHeader(list, 1);
    EXPECT_EQ(parent.notices.back(), (ListNotice{CSortableListCtrl::WM_LIST_SORTED, 1, 1}))
        << "after a change the same header sorts ascending again";
    // The click above set a sort column again; without it the -1 below would prove nothing about
    // inserting.
    list.InsertItem(0, QStringLiteral("0"));
    EXPECT_EQ(list.GetSortColumn(), -1);
}

TEST(SortableList, SeparatorRowsStayAndBoundTheirRuns) {
    CSortableListCtrl list;
    FillList(list, {QStringLiteral("V")},
             {{"9"}, {"5"}, {"7"}, {"--"}, {"3"}, {"1"}, {"2"}, {"--"}, {"8"}, {"4"}});
    // The separators at rows 3 and 7 split the list into runs of three, three and two rows, each
    // sorted on its own, so no value crosses a separator.
    list.SetSeparatorText("--");
    list.SortByColumn(0, true);
    EXPECT_EQ(ColumnTexts(list, 0), Texts({"5", "7", "9", "--", "1", "2", "3", "--", "4", "8"}));
    list.SetSeparatorText(nullptr);
    EXPECT_EQ(list.GetSeparatorText(), nullptr);
}

TEST(SortableList, EarlyReturnsAndShortRuns) {
    CSortableListCtrl list;
    NoticeRecorder parent;
    // 42 differs from 0 and from the column count 2, so each return value below shows which path
    // was taken.
    parent.answer = 42;
    parent.Attach(list);
    FillList(list, {QStringLiteral("A"), QStringLiteral("B")}, {});
    EXPECT_EQ(list.SortByColumn(0, true), 42) << "an empty list still notifies";
    EXPECT_EQ(list.SortByColumn(-1, true), 0);
    EXPECT_EQ(list.SortByColumn(5, true), 2) << "beyond the columns: the column count";
    list.SetSortable(false);
    EXPECT_EQ(list.SortByColumn(0, true), 0);
    // Just the empty list's sort reached the parent; the two bad columns and the unsortable list
    // returned without a notice.
    EXPECT_EQ(parent.notices.size(), 1u);
}

}  // namespace
