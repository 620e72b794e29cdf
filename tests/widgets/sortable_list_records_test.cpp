/*
 * Checks how a CSortableListCtrl exchanges columns, rows and styles with its callers through
 * masks: a mask bit decides which field is read or written, and a field without its bit must be
 * neither applied nor overwritten. Cases put recognisable values into unnamed fields so that a
 * stray read or write shows. Where a call has both a record form and a full-argument form, both
 * run against the same expectations. States are LVIS bits in a record but ROW flags in the list,
 * and the tests translate between the two. The last tests change style bits and compare the stored
 * style with what the view shows.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <functional>
#include <string>
#include <vector>

#include "list_test_helpers.h"
#include "ui/qt_test_app.h"
#include "ui/widgets/list_header_view.h"

namespace {

using oxbend_test::ColumnTexts;
using oxbend_test::FillList;
using L = CSortableListCtrl;
using Col = ListColumnRecord;
using Item = ListItemRecord;

// The check state is not a single flag: LVIS_STATEIMAGEMASK covers a field that holds either
// LVIS_CHECKED or LVIS_UNCHECKED.
constexpr unsigned kAllStates =
    Item::LVIS_SELECTED | Item::LVIS_FOCUSED | Item::LVIS_STATEIMAGEMASK;
constexpr unsigned kAllFields =
    Item::LVIF_TEXT | Item::LVIF_IMAGE | Item::LVIF_PARAM | Item::LVIF_STATE;
// The list reports a cleared state with a bit of its own, so a row with nothing set reads as these
// three flags and not as 0.
constexpr unsigned kRowAllClear = L::ROW_UNSELECTED | L::ROW_UNCHECKED | L::ROW_UNFOCUSED;
constexpr unsigned kRowAllSet = L::ROW_SELECTED | L::ROW_CHECKED | L::ROW_FOCUSED;

// Drops the vertical part of the heading's alignment, so a case compares left, right or centre
// alone.
Qt::Alignment HeaderAlignment(const CSortableListCtrl& list, int column) {
    return Qt::Alignment(list.horizontalHeaderItem(column)->textAlignment()) &
           Qt::AlignHorizontal_Mask;
}

TEST(SortableListRecords, InsertColumnTakesTheFieldsItsMaskNames) {
    const platform::ColorRef red = platform::Rgb(200, 0, 0);
    // What the inserted column must look like afterwards, as opposed to what its record asked for.
    // The two differ wherever the mask leaves a field out.
    struct Shown {
        QString heading;
        int width;  // -1: the header's default width
        int format;
        Qt::Alignment alignment;
        int image;
        bool imageOnLeft;
    };
    struct Case {
        const char* name;
        ListColumnRecord record;
        Shown shown;
    };
    const int right = L::LVCFMT_RIGHT;
    const int imageOnRight = L::LVCFMT_BITMAP_ON_RIGHT;
    // The first case fills in a format, a width and an image but names only the text, so the
    // column still gets left alignment, the default width and image -1. An image goes on the left
    // unless the format has LVCFMT_BITMAP_ON_RIGHT, as the last two cases show; a column without
    // an image has the left flag off.
    const std::vector<Case> cases = {
        {"text only",
         {.mask = Col::LVCF_TEXT, .format = right, .width = 33, .text = "T", .image = 1},
         {"T", -1, L::LVCFMT_LEFT, Qt::AlignLeft, -1, false}},
        {"text and width",
         {.mask = Col::LVCF_TEXT | Col::LVCF_WIDTH, .width = 55, .text = "W"},
         {"W", 55, L::LVCFMT_LEFT, Qt::AlignLeft, -1, false}},
        {"text and format",
         {.mask = Col::LVCF_TEXT | Col::LVCF_FMT, .format = right, .width = 33, .text = "R"},
         {"R", -1, L::LVCFMT_RIGHT, Qt::AlignRight, -1, false}},
        {"format and width without text",
         {.mask = Col::LVCF_FMT | Col::LVCF_WIDTH,
          .format = L::LVCFMT_CENTER,
          .width = 20,
          .text = "unused"},
         {"", 20, L::LVCFMT_CENTER, Qt::AlignHCenter, -1, false}},
        {"image on the right",
         {.mask = Col::LVCF_TEXT | Col::LVCF_FMT | Col::LVCF_IMAGE,
          .format = imageOnRight,
          .text = "I",
          .image = 1},
         {"I", -1, imageOnRight, Qt::AlignLeft, 1, false}},
        {"image on the left",
         {.mask = Col::LVCF_TEXT | Col::LVCF_IMAGE, .text = "J", .image = 0},
         {"J", -1, L::LVCFMT_LEFT, Qt::AlignLeft, 0, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSortableListCtrl list;
        // One old column with two rows, so inserting at 0 has something to push to column 1 and
        // rows that need new cells.
        FillList(list, {QStringLiteral("old")}, {{"r0"}, {"r1"}});
        // Row -1 means every row. Red marks the old column's cells so they can be recognised after
        // the shift.
        list.SetCellBkColor(-1, 0, red, false);
        // The checks below read columns 0 and 1, so they make sense only if the insertion took
        // place.
        ASSERT_EQ(list.InsertColumn(0, c.record), 0);
        ASSERT_EQ(list.GetColumnCount(), 2);
        const Shown& shown = c.shown;
        EXPECT_EQ(list.GetColumnText(0), shown.heading);
        EXPECT_EQ(list.columnWidth(0),
                  shown.width < 0 ? list.horizontalHeader()->defaultSectionSize() : shown.width);
        EXPECT_EQ(list.GetColumnFormat(0), shown.format);
        EXPECT_EQ(HeaderAlignment(list, 0), shown.alignment);
        EXPECT_EQ(list.GetColumnImage(0), shown.image);
        EXPECT_EQ(list.horizontalHeaderItem(0)->data(CListHeaderView::kImageOnLeftRole).toBool(),
                  shown.imageOnLeft);
        // Every row got a colour pair for the new column; the old column kept its own.
        for (int row = 0; row < 2; ++row) {
            // Not red means the new column did not take over the old one's colours. Not
            // kDefaultColor matters as well, since that is what reading a cell outside the list
            // gives: the new cell must have a real colour of its own.
            EXPECT_NE(list.GetCellBkColor(row, 0), red);
            EXPECT_NE(list.GetCellBkColor(row, 0), L::kDefaultColor);
            EXPECT_EQ(list.GetCellBkColor(row, 1), red);
        }
        EXPECT_EQ(list.GetColumnText(1), QStringLiteral("old"));
    }
    CSortableListCtrl list;
    FillList(list, {QStringLiteral("A"), QStringLiteral("B")}, {});
    const ListColumnRecord record{.mask = Col::LVCF_TEXT, .text = "Z"};
    EXPECT_EQ(list.InsertColumn(9, record), 2) << "past the end appends";
    EXPECT_EQ(list.GetColumnText(2), QStringLiteral("Z"));
    // An index past the end is pulled back to the end, but a negative one is refused and adds
    // nothing, so the count stays at 3.
    EXPECT_EQ(list.InsertColumn(-1, record), -1);
    EXPECT_EQ(list.GetColumnCount(), 3);
}

// The record form and the full-argument form insert at the start, in the middle and past the
// end alike; every field the mask names lands on the new row.
TEST(SortableListRecords, InsertItemFormsAtEachPosition) {
    // Pairs of requested row and resulting row for a list of three rows: 3 appends, 10 is pulled
    // back to 3, and -1 is refused with -1.
    const std::vector<std::pair<int, int>> positions = {{0, 0}, {1, 1}, {3, 3}, {10, 3}, {-1, -1}};
    // Both forms are wrapped in the same signature and carry the same values, so one set of checks
    // serves them both.
    const std::vector<std::pair<const char*, std::function<int(CSortableListCtrl&, int)>>> forms = {
        {"record",
         [&](CSortableListCtrl& list, int row) {
             return list.InsertItem(ListItemRecord{.mask = kAllFields,
                                                   .item = row,
                                                   .state = Item::LVIS_SELECTED,
                                                   .stateMask = Item::LVIS_SELECTED,
                                                   .text = "new",
                                                   .image = 1,
                                                   .param = 42});
         }},
        {"full",
         [&](CSortableListCtrl& list, int row) {
             // The order here is state, state mask, image, data. The full form of SetItem puts the
             // image before the state, and all of these convert to one another without a compile
             // error, so take care when copying a call.
             return list.InsertItem(kAllFields, row, QStringLiteral("new"), Item::LVIS_SELECTED,
                                    Item::LVIS_SELECTED, 1, 42);
         }},
    };
    for (const auto& [form, insert] : forms) {
        for (const auto& [row, expected] : positions) {
            SCOPED_TRACE(std::string(form) + " at " + std::to_string(row));
            CSortableListCtrl list;
            FillList(list, {QStringLiteral("V"), QStringLiteral("W")}, {{"a"}, {"b"}, {"c"}});
            // The texts are already in order, so sorting moves no row; it only gives the list a
            // sort column to forget.
            list.SortByColumn(0, true);
            ASSERT_EQ(insert(list, row), expected);
            // Checked before the refused case leaves the loop, so an insertion at -1 has to leave
            // no sort column either.
            EXPECT_EQ(list.GetSortColumn(), -1) << "an insertion forgets the order";
            std::vector<QString> texts = {"a", "b", "c"};
            if (expected < 0) {
                EXPECT_EQ(ColumnTexts(list, 0), texts);
                continue;
            }
            // Builds the expected column the same way: for row 1 it becomes a, new, b, c.
            texts.insert(texts.begin() + expected, QStringLiteral("new"));
            EXPECT_EQ(ColumnTexts(list, 0), texts);
            EXPECT_EQ(list.GetItemData(expected), 42u);
            EXPECT_EQ(list.GetItemImage(expected, 0), 1);
            EXPECT_EQ(list.GetItemStateFlags(expected) & L::ROW_SELECTED, L::ROW_SELECTED);
            // The comparison serves as a row number: 1 when the new row is at 0, otherwise 0.
            // Either way it picks a row that was there before, so the new row must have the same
            // background as an old one.
            EXPECT_EQ(list.GetCellBkColor(expected, 1), list.GetCellBkColor(expected == 0, 1));
        }
    }
}

TEST(SortableListRecords, InsertItemLeavesWhatTheMaskDoesNotName) {
    CSortableListCtrl list;
    FillList(list, {QStringLiteral("V")}, {{"a"}});
    // Every field is filled in but only the text is named, so data, image and state must keep the
    // values of an empty row: 0, -1 and all clear.
    const ListItemRecord record{.mask = Item::LVIF_TEXT,
                                .item = 0,
                                .state = Item::LVIS_SELECTED | Item::LVIS_CHECKED,
                                .stateMask = kAllStates,
                                .text = "t",
                                .image = 1,
                                .param = 42};
    ASSERT_EQ(list.InsertItem(record), 0);
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("t"));
    EXPECT_EQ(list.GetItemData(0), 0u);
    EXPECT_EQ(list.GetItemImage(0, 0), -1);
    EXPECT_EQ(list.GetItemStateFlags(0), kRowAllClear);
    // The same record with a sub-item is refused. The row count stays at 2, the original row plus
    // the one inserted above.
    ListItemRecord cell = record;
    cell.subItem = 1;
    EXPECT_EQ(list.InsertItem(cell), -1) << "a sub-item is no row";
    EXPECT_EQ(list.rowCount(), 2);
}

// Row 0: a0 b0 c0, data 10, unselected; row 1: a1 b1 c1, data 11, selected, checked, focused.
void FillRecordList(CSortableListCtrl& list) {
    FillList(list, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
             {{"a0", "b0", "c0"}, {"a1", "b1", "c1"}});
    list.SetItemData(0, 10);
    list.SetItemData(1, 11);
    list.SetItemImage(0, 0, 1);
    list.SetItemStateFlags(1, kRowAllSet);
}

TEST(SortableListRecords, GetItemFillsOnlyWhatTheMaskAsks) {
    // The input is the cell and the two masks; the other members are the record's expected content
    // after the call, including the fields that must be left alone.
    struct Case {
        const char* name;
        int row;
        int column;
        unsigned mask;
        unsigned stateMask;
        QString text;
        int image;
        std::uint32_t param;
        unsigned state;
    };
    const QString keep = QStringLiteral("keep");
    // The values "keep", -7, 77 and 0xBEEF are what the record holds before the call, so seeing
    // one means the field was not touched. Row 1 is selected, checked and focused, yet asking for
    // the selection alone returns just that bit. An all-clear row still returns LVIS_UNCHECKED.
    // For a sub-item, data and state are asked for but belong to the row, so they come back as 0
    // and not as the old values.
    const std::vector<Case> cases = {
        {"text only", 1, 0, Item::LVIF_TEXT, 0, "a1", -7, 77, 0xBEEF},
        {"param only", 1, 0, Item::LVIF_PARAM, 0, keep, -7, 11, 0xBEEF},
        {"image only", 0, 0, Item::LVIF_IMAGE, 0, keep, 1, 77, 0xBEEF},
        {"selection of the state", 1, 0, Item::LVIF_STATE, Item::LVIS_SELECTED, keep, -7, 77,
         Item::LVIS_SELECTED},
        {"whole state, all set", 1, 0, Item::LVIF_STATE, kAllStates, keep, -7, 77,
         Item::LVIS_SELECTED | Item::LVIS_FOCUSED | Item::LVIS_CHECKED},
        {"whole state, all clear", 0, 0, Item::LVIF_STATE, kAllStates, keep, -7, 77,
         Item::LVIS_UNCHECKED},
        {"a sub-item", 1, 2, kAllFields, kAllStates, "c1", -1, 0, 0},
    };
    CSortableListCtrl list;
    FillRecordList(list);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListItemRecord record{.mask = c.mask,
                              .item = c.row,
                              .subItem = c.column,
                              .state = 0xBEEF,
                              .stateMask = c.stateMask,
                              .text = keep,
                              .image = -7,
                              .param = 77};
        // GetItem works in place: the masks and the cell go in, and the answers come back in the
        // same record.
        ASSERT_TRUE(list.GetItem(record));
        EXPECT_EQ(record.text, c.text);
        EXPECT_EQ(record.image, c.image);
        EXPECT_EQ(record.param, c.param);
        EXPECT_EQ(record.state, c.state);
    }
}

// Each case runs through the record form and the full-argument form of SetItem.
TEST(SortableListRecords, SetItemSetsOnlyWhatTheMaskSays) {
    // The cell and the masks that vary by case. The new text, image 0 and data 99 are the same in
    // each call.
    struct Target {
        int row;
        int column;
        unsigned mask;
        unsigned state;
        unsigned stateMask;
    };
    struct After {
        std::vector<QString> texts;  // the row's
        int image;                   // the cell's
        std::uint32_t param;         // the row's
        unsigned flags;              // the row's
    };
    struct Case {
        const char* name;
        Target target;
        After after;
    };
    // Cases that do not name the state still pass this one with a full state mask, so a state
    // applied by mistake would show in the flags.
    const unsigned selectCheck = Item::LVIS_SELECTED | Item::LVIS_CHECKED;
    const unsigned selectedOnly = L::ROW_SELECTED | L::ROW_UNCHECKED | L::ROW_UNFOCUSED;
    // In the masked selection case the state asks for selected and checked but the state mask
    // admits only the selection, so the row stays unchecked. The clearing case uses row 1, which
    // starts with everything set; its image is -1 because that row never had one. The sub-item
    // case changes column 2 alone and leaves data 10 and the row's flags as they were.
    const std::vector<Case> cases = {
        {"text only",
         {0, 0, Item::LVIF_TEXT, selectCheck, kAllStates},
         {{"new", "b0", "c0"}, 1, 10, kRowAllClear}},
        {"param only",
         {0, 0, Item::LVIF_PARAM, selectCheck, kAllStates},
         {{"a0", "b0", "c0"}, 1, 99, kRowAllClear}},
        {"image only",
         {0, 0, Item::LVIF_IMAGE, selectCheck, kAllStates},
         {{"a0", "b0", "c0"}, 0, 10, kRowAllClear}},
        {"state: select and check",
         {0, 0, Item::LVIF_STATE, selectCheck, Item::LVIS_SELECTED | Item::LVIS_STATEIMAGEMASK},
         {{"a0", "b0", "c0"}, 1, 10, L::ROW_SELECTED | L::ROW_CHECKED | L::ROW_UNFOCUSED}},
        {"state: only the masked selection",
         {0, 0, Item::LVIF_STATE, selectCheck, Item::LVIS_SELECTED},
         {{"a0", "b0", "c0"}, 1, 10, selectedOnly}},
        {"state: clear all",
         {1, 0, Item::LVIF_STATE, Item::LVIS_UNCHECKED, kAllStates},
         {{"a1", "b1", "c1"}, -1, 11, kRowAllClear}},
        {"a sub-item: its text and image, not the row's state or data",
         {0, 2, kAllFields, selectCheck, kAllStates},
         {{"a0", "b0", "new"}, 0, 10, kRowAllClear}},
    };
    for (const bool fullForm : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fullForm ? " (full form)" : " (record)"));
            // A new list for each run, because a change left by one case would spoil the next
            // one's expectations.
            CSortableListCtrl list;
            FillRecordList(list);
            const Target& t = c.target;
            // Here the image, 0, comes before the state and its mask, unlike in the full form of
            // InsertItem.
            const bool set = fullForm ? list.SetItem(t.row, t.column, t.mask, QStringLiteral("new"),
                                                     0, t.state, t.stateMask, 99)
                                      : list.SetItem(ListItemRecord{.mask = t.mask,
                                                                    .item = t.row,
                                                                    .subItem = t.column,
                                                                    .state = t.state,
                                                                    .stateMask = t.stateMask,
                                                                    .text = "new",
                                                                    .image = 0,
                                                                    .param = 99});
            ASSERT_TRUE(set);
            // Compares the whole row and not just the target, so text written to the wrong column
            // is caught.
            for (int column = 0; column < 3; ++column) {
                EXPECT_EQ(list.GetItemText(t.row, column),
                          c.after.texts[static_cast<std::size_t>(column)]);
            }
            EXPECT_EQ(list.GetItemImage(t.row, t.column), c.after.image);
            EXPECT_EQ(list.GetItemData(t.row), c.after.param);
            EXPECT_EQ(list.GetItemStateFlags(t.row), c.after.flags);
        }
    }
}

TEST(SortableListRecords, CellsOutsideTheListAreRefused) {
    CSortableListCtrl list;
    FillRecordList(list);
    // The list has rows 0 and 1 and columns 0 to 2, so each pair is one step past a single edge
    // while its other index is valid.
    const std::vector<std::pair<int, int>> outside = {{-1, 0}, {2, 0}, {0, -1}, {0, 3}};
    for (const auto& [row, column] : outside) {
        SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
        ListItemRecord record{.mask = kAllFields,
                              .item = row,
                              .subItem = column,
                              .state = 0xBEEF,
                              .stateMask = kAllStates,
                              .text = "keep",
                              .image = -7,
                              .param = 77};
        // A refused read must leave the record exactly as the caller filled it, even though all
        // four fields were asked for.
        EXPECT_FALSE(list.GetItem(record));
        EXPECT_EQ(record.text, QStringLiteral("keep"));
        EXPECT_EQ(record.image, -7);
        EXPECT_EQ(record.param, 77u);
        EXPECT_EQ(record.state, 0xBEEFu);
        // Swaps the marker for a real state, so that a write accepted by mistake, say at (0,-1),
        // would select row 0 and fail the flag checks after the loop.
        record.state = Item::LVIS_SELECTED;
        EXPECT_FALSE(list.SetItem(record));
        EXPECT_FALSE(
            list.SetItem(row, column, kAllFields, QStringLiteral("x"), 0, 0, kAllStates, 1));
    }
    // An index wrongly pulled back to the nearest cell would write into the first or last column,
    // so those two are compared.
    EXPECT_EQ(ColumnTexts(list, 0), (std::vector<QString>{"a0", "a1"}));
    EXPECT_EQ(ColumnTexts(list, 2), (std::vector<QString>{"c0", "c1"}));
    EXPECT_EQ(list.GetItemData(0), 10u);
    EXPECT_EQ(list.GetItemStateFlags(0), kRowAllClear);
    EXPECT_EQ(list.GetItemStateFlags(1), kRowAllSet);
}

// Each style a caller may change, as the view shows it.
TEST(SortableListRecords, ModifyStyleAddsAndRemovesEachStyleInTheView) {
    // The flag picks the normal or the extended style word, and the function asks the view itself
    // whether the style is in effect, so a bit that is stored but has no effect fails.
    struct Case {
        const char* name;
        bool extended;
        unsigned bit;
        std::function<bool(L&)> shown;
    };
    const std::vector<Case> cases = {
        {"no column header", false, L::LVS_NOCOLUMNHEADER,
         [](L& l) { return l.horizontalHeader()->isHidden() && !l.HasColumnHeader(); }},
        {"no sort header", false, L::LVS_NOSORTHEADER,
         [](L& l) { return !l.horizontalHeader()->sectionsClickable() && !l.IsSortable(); }},
        {"disabled", false, L::WS_DISABLED, [](L& l) { return !l.isEnabled(); }},
        {"tab stop", false, L::WS_TABSTOP,
         [](L& l) { return (l.focusPolicy() & Qt::TabFocus) != 0; }},
        {"grid lines", true, L::LVS_EX_GRIDLINES, [](L& l) { return l.showGrid(); }},
        {"check boxes", true, L::LVS_EX_CHECKBOXES,
         [](L& l) {
             // The check box is drawn from the cell's paint options, so this asks for the options
             // of cell (0,0) and looks for the indicator there.
             QStyleOptionViewItem option;
             l.InitCellOption(option, l.model()->index(0, 0));
             return (option.features & QStyleOptionViewItem::HasCheckIndicator) != 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        L list;
        FillList(list, {QStringLiteral("A")}, {{"a"}});
        const auto modify = [&](unsigned remove, unsigned add) {
            return c.extended ? list.ModifyStyleEx(remove, add) : list.ModifyStyle(remove, add);
        };
        const auto style = [&] { return c.extended ? list.GetExtendedStyle() : list.GetStyle(); };
        // A new list may or may not have the style already, so it is cleared first and the result
        // is ignored. From here each later call has a known starting point.
        modify(c.bit, 0);
        EXPECT_FALSE(c.shown(list));
        EXPECT_EQ(style() & c.bit, 0u);
        // The result says whether the style changed: true for the first time a bit is added, false
        // for the repeat below, and true again when it is removed.
        EXPECT_TRUE(modify(0, c.bit));
        EXPECT_TRUE(c.shown(list));
        EXPECT_EQ(style() & c.bit, c.bit);
        EXPECT_FALSE(modify(0, c.bit)) << "already set: nothing changes";
        EXPECT_TRUE(modify(c.bit, 0));
        EXPECT_FALSE(c.shown(list));
        EXPECT_EQ(style() & c.bit, 0u);
    }
}

TEST(SortableListRecords, ForcedStylesStay) {
    L list;
    FillList(list, {QStringLiteral("A")}, {{"a"}});
    // The request is dropped as a whole, so nothing changes and the result is false.
    EXPECT_FALSE(list.ModifyStyle(L::kAlwaysStyle, 0));
    EXPECT_EQ(list.GetStyle() & L::kAlwaysStyle, static_cast<unsigned>(L::kAlwaysStyle));
    const unsigned listView = 0x3;
    // The view type is a value within LVS_TYPEMASK and not a set of separate flags. A different
    // type, label editing and the no-scroll style are all turned down, so the result is false and
    // the view settings checked below stay put.
    EXPECT_FALSE(list.ModifyStyle(0, listView | L::LVS_EDITLABELS | L::LVS_NOSCROLL));
    EXPECT_EQ(list.GetStyle() & L::LVS_TYPEMASK, static_cast<unsigned>(L::LVS_REPORT));
    EXPECT_EQ(list.GetStyle() & (L::LVS_EDITLABELS | L::LVS_NOSCROLL), 0u);
    // Qt must not open editors by itself; the list starts its edits through StartEdit.
    EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(list.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_FALSE(list.ModifyStyleEx(L::kAlwaysExtendedStyle, 0));
    // An exact comparison: a new list has the forced extended styles and no others.
    EXPECT_EQ(list.GetExtendedStyle(), static_cast<unsigned>(L::kAlwaysExtendedStyle));
    EXPECT_EQ(list.selectionBehavior(), QAbstractItemView::SelectRows);

    // A style the list does not act on is still kept.
    const unsigned alignLeft = 0x800;
    EXPECT_TRUE(list.ModifyStyle(0, alignLeft));
    EXPECT_EQ(list.GetStyle() & alignLeft, alignLeft);

    // The header's sorting style changes while the header is hidden and holds once it shows.
    EXPECT_TRUE(list.ModifyStyle(0, L::LVS_NOCOLUMNHEADER));
    EXPECT_TRUE(list.ModifyStyle(0, L::LVS_NOSORTHEADER));
    EXPECT_TRUE(list.ModifyStyle(L::LVS_NOCOLUMNHEADER, 0));
    EXPECT_TRUE(list.HasColumnHeader());
    EXPECT_FALSE(list.horizontalHeader()->sectionsClickable());
    EXPECT_FALSE(list.IsSortable());
}

}  // namespace
