// CSortableListCtrl, the station's report list: always a report view, with per-cell text and
// background colours, sorting by a clicked column, in-place editing, check boxes in four modes
// and cell tips (the block map's cells tip their block number). It tells its parent of a sort,
// a saved edit and a check changed by a click through three notifications.
//
// Rows and columns must be added and removed through this class, so every row keeps its record
// (the caller's item data and one colour pair per column) and the record travels with the row
// when rows move or are sorted.
#pragma once

#include <QDateTime>
#include <QList>
#include <QPixmap>
#include <QTableWidget>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/window_ui.h"
#include "ui/widgets/list_records.h"

class QLineEdit;
class QStyleOptionViewItem;

// One row's record: the caller's item data and its colours, one entry per column.
struct CListRowData {
    std::uint32_t dwData = 0;
    std::vector<platform::ColorRef> TextColors;
    std::vector<platform::ColorRef> BkColors;
};

class CSortableListCtrl : public QTableWidget {
public:
    // Row-state flags; as a mask ROW_ALL is every row.
    enum : unsigned {
        ROW_ALL = 1,
        ROW_SELECTED = 2,
        ROW_UNSELECTED = 4,
        ROW_CHECKED = 8,
        ROW_UNCHECKED = 16,
        ROW_FOCUSED = 32,
        ROW_UNFOCUSED = 64,
    };
    enum { CHECK_NONE = 0, CHECK_MULTI = 1, CHECK_SINGLE = 2, CHECK_READONLY = 3 };
    // Column formats: the alignment in the low two bits; a header image on the right.
    enum {
        LVCFMT_LEFT = 0,
        LVCFMT_RIGHT = 1,
        LVCFMT_CENTER = 2,
        LVCFMT_JUSTIFYMASK = 3,
        LVCFMT_BITMAP_ON_RIGHT = 0x1000,
    };
    // Window styles. Child, visible, both scroll bars and report view are always set; the other
    // view types, label editing and no-scroll are always clear. No column header hides the
    // header, no sort header makes it unclickable (IsSortable), disabled disables the list and
    // tab stop lets Tab give it the focus. Other bits are kept but change nothing.
    enum : unsigned {
        LVS_REPORT = 0x1,
        LVS_TYPEMASK = 0x3,
        LVS_EDITLABELS = 0x200,
        LVS_NOSCROLL = 0x2000,
        LVS_NOCOLUMNHEADER = 0x4000,
        LVS_NOSORTHEADER = 0x8000,
        WS_TABSTOP = 0x10000,
        WS_HSCROLL = 0x100000,
        WS_VSCROLL = 0x200000,
        WS_DISABLED = 0x8000000,
        WS_VISIBLE = 0x10000000,
        WS_CHILD = 0x40000000,
        kAlwaysStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | LVS_REPORT,
        kNeverStyle = (LVS_TYPEMASK & ~LVS_REPORT) | LVS_EDITLABELS | LVS_NOSCROLL,
    };
    // Extended styles: grid lines and check boxes follow their operations; full-row select,
    // sub-item images and info tips are always set.
    enum : unsigned {
        LVS_EX_GRIDLINES = 0x1,
        LVS_EX_SUBITEMIMAGES = 0x2,
        LVS_EX_CHECKBOXES = 0x4,
        LVS_EX_FULLROWSELECT = 0x20,
        LVS_EX_INFOTIP = 0x400,
        kAlwaysExtendedStyle = 0x422,
    };
    // The notifications to the parent; "sent", so the result is the parent's answer.
    enum : unsigned {
        WM_LIST_CHECKCHANGED = 0xA710,  // row, the mouse message
        WM_LIST_SORTED = 0xA711,        // column, 1 ascending / 0 descending
        WM_LIST_EDITED = 0xA712,        // row, column
    };
    // The mouse messages a check change carries.
    enum : unsigned {
        WM_LBUTTONDOWN = 0x201,
        WM_LBUTTONDBLCLK = 0x203,
        WM_RBUTTONDOWN = 0x204,
        WM_RBUTTONDBLCLK = 0x206,
        WM_MBUTTONDOWN = 0x207,
        WM_MBUTTONDBLCLK = 0x209,
    };
    // Date-time text flags: both parts, or one of them.
    enum : unsigned { DATE_AND_TIME = 0, DATE_ONLY = 1, TIME_ONLY = 2 };
    static constexpr platform::ColorRef kDefaultColor = 0xFFFFFFFF;

    using ParentNotify = std::function<long(unsigned message, long wParam, long lParam)>;

    explicit CSortableListCtrl(QWidget* parent = nullptr);
    ~CSortableListCtrl() override;

    // Places the list on `parent` as control `id`, in `rect` or, when it is empty, over the
    // parent's client area.
    bool Create(QWidget* parent, int id, const QRect& rect = QRect());
    // The parent window's handler of the three notifications; none answers 0.
    void SetParentNotify(ParentNotify notify) { m_Notify = std::move(notify); }

    // ---- columns ----
    // Columns from "heading,width,format;...": format 1 centres, 2 aligns right.
    bool SetColumnHeader(const std::string& columns);
    int GetColumnCount() const { return columnCount(); }
    // A width of -1 leaves the column at the header's default width.
    int InsertColumn(int column, const QString& heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    int InsertColumn(int column, const ListColumnRecord& record);
    bool DeleteColumn(int column);
    bool DeleteAllColumns();
    QString GetColumnText(int column) const;
    bool SetColumnText(int column, const QString& text);
    int GetColumnFormat(int column) const;

    // ---- rows ----
    // A row past the end is appended; a negative row, a record of a sub-item other than 0 or a
    // list without columns inserts nothing (-1).
    int InsertItem(const ListItemRecord& record);
    int InsertItem(unsigned mask, int row, const QString& text, unsigned state, unsigned stateMask,
                   int image, std::uint32_t param);
    int InsertItem(int row, const QString& text);
    // A row inserted with the image of its first cell.
    int InsertItem(int row, const QString& text, int image);
    // Column 0's text, then the following columns' texts (as many as given, up to the last).
    int InsertItemTexts(int row, const QString& text, const std::vector<QString>& more);
    bool DeleteItem(int row, bool selectNext = false);
    int DeleteItems(unsigned mask);
    bool IsValidItem(int row) const { return row >= 0 && row < rowCount(); }

    // ---- cells ----
    bool SetItemText(int row, int column, const QString& text);
    bool SetItemText(int row, int column, char character);
    bool SetItemText(int row, int column, int value);
    bool SetItemUInt(int row, int column, unsigned value);
    bool SetItemText(int row, int column, double value, int precision);
    bool SetItemText(int row, int column, const QDateTime& value, unsigned flags);
    QString GetItemText(int row, int column) const;
    bool SetItemData(int row, std::uint32_t value);
    std::uint32_t GetItemData(int row) const;
    // GetItem fills, and SetItem sets, the fields the record's mask names for the cell
    // (record.item, record.subItem); false, with nothing read or changed, when there is no such
    // cell. A text is set as SetItemText sets it (ending the edit, forgetting the order).
    bool GetItem(ListItemRecord& record) const;
    bool SetItem(const ListItemRecord& record);
    bool SetItem(int row, int column, unsigned mask, const QString& text, int image, unsigned state,
                 unsigned stateMask, std::uint32_t param);
    void SetCellTextColor(int row, int column, platform::ColorRef color, bool redraw = true);
    void SetCellBkColor(int row, int column, platform::ColorRef color, bool redraw = true);
    platform::ColorRef GetCellTextColor(int row, int column) const;
    platform::ColorRef GetCellBkColor(int row, int column) const;

    // ---- images (16 pixels wide, from the small image list) ----
    bool SetItemImage(int row, int column, int image);
    int GetItemImage(int row, int column) const;
    void SetImageList(const QList<QPixmap>& images);
    const QList<QPixmap>& GetImageList() const { return m_ImageList; }
    // The images of a bitmap resource, 16 pixels wide each, `mask` transparent.
    bool LoadImageList(int bitmapId, const QColor& mask);
    void SetHeaderImageList(const QList<QPixmap>& images);
    const QList<QPixmap>& GetHeaderImageList() const { return m_HeaderImageList; }
    bool LoadHeaderImageList(int bitmapId, const QColor& mask);
    // The header item's image (the header's list, or else the small image list).
    bool SetColumnImage(int column, int image, bool left);
    int GetColumnImage(int column) const;

    // ---- moves ----
    int MoveItem(int row, int target);
    int MoveItemUp(int row, int steps) { return MoveItem(row, row - steps); }
    int MoveItemDown(int row, int steps) { return MoveItem(row, row + steps); }
    int MoveItemToTop(int row) { return MoveItem(row, 0); }
    int MoveItemToBottom(int row) { return MoveItem(row, rowCount() - 1); }
    bool SwapItems(int a, int b);

    // ---- styles ----
    bool SetGridLines(bool on);
    unsigned SetExtendedStyle(unsigned style);
    unsigned GetExtendedStyle() const { return m_ExtendedStyle; }
    unsigned GetStyle() const;
    // Remove, then add, the given styles, keeping the forced ones; true when the style changed.
    // The list applies a change at once, so the base's window-position flags have nothing left
    // to do.
    bool ModifyStyle(unsigned remove, unsigned add, unsigned flags = 0);
    // The same for the extended style (the one SetExtendedStyle sets).
    bool ModifyStyleEx(unsigned remove, unsigned add, unsigned flags = 0);
    void SetCheckBoxMode(int mode);
    int GetCheckBoxMode() const { return m_nCheckMode; }
    bool SetSortable(bool on);
    bool IsSortable() const;
    bool HasColumnHeader() const;
    void SetColumnHeaderShown(bool shown);
    void FitToParent();

    // ---- row states ----
    bool SetCheck(int row, bool check);
    bool GetCheck(int row) const;
    // Where a row's check box is drawn (in the viewport); empty without check boxes.
    QRect CheckBoxRect(int row) const;
    unsigned GetItemStateFlags(int row) const;
    bool SetItemStateFlags(int row, unsigned flags);
    int SetItemsStateFlags(unsigned mask, unsigned flags);
    bool ItemMatches(int row, unsigned mask) const;
    int GetItemCountByState(unsigned mask) const;
    int FindNextItem(unsigned mask, int after) const;
    int FindPrevItem(unsigned mask, int before) const;
    void InvertItems(int what);

    // ---- sorting ----
    long SortByColumn(int column, bool ascending);
    int GetSortColumn() const { return m_nSortColumn; }
    bool IsSortAscending() const { return m_bSortAscending; }
    void SetSeparatorText(const char* text);
    const char* GetSeparatorText() const;

    // ---- in-place editing ----
    void EnableEdit(bool on);
    bool IsEditEnabled() const { return m_bEditEnabled; }
    bool IsEditing() const;
    bool StartEdit(int row, int column);
    bool EndEdit(bool save);
    QLineEdit* GetEditControl() const { return m_pEdit; }
    int EditItem() const { return m_nEditItem; }
    int EditSubItem() const { return m_nEditSubItem; }

    // ---- cell tips ----
    void SetShowCellTips(bool on) { m_bShowCellTips = on; }
    bool IsShowingCellTips() const { return m_bShowCellTips; }
    // The tip text registered last, and the cell it was made for.
    QString TipText() const { return m_TipText; }
    int TipRow() const { return m_nTipRow; }
    int TipColumn() const { return m_nTipColumn; }
    // The tip of a cell: empty off the rows and in columns 0 and 1, a block column's block
    // number, any other cell's text.
    QString CellTipText(int row, int column) const;
    // How long the mouse rests on a cell before its tip shows.
    static constexpr int kTipDelayMs = 500;

    // The style option the cell is drawn with (colours and check box of its record).
    void InitCellOption(QStyleOptionViewItem& option, const QModelIndex& index) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct RowEntry {
        CListRowData data;
        bool checked = false;
    };
    // Everything of a row that travels with it.
    struct RowSnapshot {
        unsigned states = 0;
        RowEntry entry;
        std::vector<QString> texts;
        std::vector<int> images;
    };

    void ForgetOrder();
    // The header's clickability, whether or not the header is shown.
    void ApplySortable(bool on);
    bool IsValidCell(int row, int column) const {
        return IsValidItem(row) && column >= 0 && column < columnCount();
    }
    long Notify(unsigned message, long wParam, long lParam);
    // Cells keep their image index under this role (-1: none).
    static constexpr int kImageRole = Qt::UserRole;
    static QTableWidgetItem* NewCell();
    void EnsureCells(int row);
    void SetCellTextDirect(int row, int column, const QString& text);
    RowEntry NewRowEntry() const;
    void SetCellColor(bool text, int row, int column, platform::ColorRef color, bool redraw);
    RowSnapshot TakeSnapshot(int row) const;
    void PutSnapshot(int row, const RowSnapshot& snapshot);
    bool RowSelected(int row) const;
    void SelectRow(int row, bool select);
    void ApplySingleCheckRule(int from);
    void SortRun(int first, int last);
    int CompareRows(int a, int b) const;
    void HandleMouse(QMouseEvent* event, bool doubleClick);
    bool CheckBoxHit(int row, int column, const QPoint& point) const;
    void ApplyCheckMode(int row, bool before, unsigned mouseMessage);
    bool HandleEditKey(int key);
    void UpdateTip(const QPoint& point);
    void ShowTip();

    bool m_bShowCellTips = true;
    QTimer* m_TipTimer = nullptr;
    QPoint m_TipPoint;  // where the mouse rests, on the screen
    int m_nTipColumn = -1;
    int m_nTipRow = -1;
    QString m_TipText;
    QLineEdit* m_pEdit = nullptr;
    std::string m_Separator;
    bool m_HasSeparator = false;
    bool m_bEditEnabled = false;
    int m_nEditItem = -1;
    int m_nEditSubItem = -1;
    int m_nCheckMode = CHECK_MULTI;
    int m_nEditAlign = 0;
    int m_nSortColumn = -1;
    bool m_bSortAscending = true;
    unsigned m_ExtendedStyle = kAlwaysExtendedStyle;
    unsigned m_UnmappedStyle = 0;  // style bits the list keeps but does not act on
    bool m_Sortable = true;
    std::vector<RowEntry> m_Rows;
    std::vector<int> m_ColumnFormats;
    std::vector<int> m_ColumnImages;
    QList<QPixmap> m_ImageList;
    QList<QPixmap> m_HeaderImageList;
    ParentNotify m_Notify;
};
