// The report list's rows, columns, cells and colours.
#include "ui/widgets/sortable_list_ctrl.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QStyledItemDelegate>
#include <utility>

#include "platform/text.h"
#include "ui/control_ids.h"
#include "ui/station_text.h"
#include "ui/widgets/list_header_view.h"

namespace {

// The alpha of the colour is dropped, so a colour that goes through here and back through ToQColor
// is opaque.
platform::ColorRef ToColorRef(const QColor& color) {
    return platform::Rgb(static_cast<std::uint8_t>(color.red()),
                         static_cast<std::uint8_t>(color.green()),
                         static_cast<std::uint8_t>(color.blue()));
}

QColor ToQColor(platform::ColorRef color) {
    return QColor(platform::RedOf(color), platform::GreenOf(color), platform::BlueOf(color));
}

// Draws each cell in its record's colours (the list's custom draw).
class ListCellDelegate : public QStyledItemDelegate {
public:
    explicit ListCellDelegate(CSortableListCtrl* list) : QStyledItemDelegate(list), m_List(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base class fills the option from the item first; the list then overrides colours,
        // alignment, icon and check box. In the other order the item's values would replace them.
        QStyledItemDelegate::initStyleOption(option, index);
        m_List->InitCellOption(*option, index);
    }

private:
    // Not owned: the list is the delegate's parent and deletes it.
    CSortableListCtrl* m_List;
};

// The non-empty parts of `text` between the separators, untrimmed.
std::vector<std::string> SplitNonEmpty(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (from <= text.size()) {
        // A missing separator gives npos, which min turns into the end of the text. "a,,b" gives
        // "a" and "b". Because empty parts vanish, later fields move up: in "Name,,1" the 1
        // becomes the second field.
        const std::size_t end = std::min(text.find(separator, from), text.size());
        if (end > from) {
            parts.push_back(text.substr(from, end - from));
        }
        from = end + 1;
    }
    return parts;
}

Qt::Alignment ColumnAlignment(int format) {
    // Format bits outside the justification mask do not affect the alignment.
    switch (format & CSortableListCtrl::LVCFMT_JUSTIFYMASK) {
        case CSortableListCtrl::LVCFMT_CENTER:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case CSortableListCtrl::LVCFMT_RIGHT:
            return Qt::AlignRight | Qt::AlignVCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

CSortableListCtrl::CSortableListCtrl(QWidget* parent) : QTableWidget(parent) {
    // Comes before the header settings and connections below, which would otherwise go to the
    // header it replaces.
    setHorizontalHeader(new CListHeaderView(this));
    setItemDelegate(new ListCellDelegate(this));
    verticalHeader()->hide();
    // Lets a column be as narrow as 0 pixels; otherwise the style's minimum would widen it.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setShowGrid(false);
    setWordWrap(false);
    setMouseTracking(true);
    verticalHeader()->setMinimumSectionSize(0);
    // Rows are two pixels taller than the font: a font height of 16 gives rows of 18.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
    // A header click sorts; unlike a table's header it selects nothing.
    disconnect(horizontalHeader(), &QHeaderView::sectionPressed, this, nullptr);
    disconnect(horizontalHeader(), &QHeaderView::sectionEntered, this, nullptr);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // A click on the sorted column reverses it, and a click on another starts ascending. After
        // ForgetOrder the sort column is -1, so the next click on any column sorts ascending.
        SortByColumn(column, column == m_nSortColumn ? !m_bSortAscending : true);
    });
}

CSortableListCtrl::~CSortableListCtrl() = default;

bool CSortableListCtrl::Create(QWidget* parent, int id, const QRect& rect) {
    setParent(parent);
    WithControlId(this, id);
    // An empty rectangle stands for the parent's whole area.
    if (rect.isEmpty() && parent != nullptr) {
        setGeometry(parent->rect());
    } else {
        setGeometry(rect);
    }
    // Needed after setParent, which hides the widget.
    show();
    return true;
}

long CSortableListCtrl::Notify(unsigned message, long wParam, long lParam) {
    // With no handler set, the answer is 0.
    return m_Notify ? m_Notify(message, wParam, lParam) : 0;
}

void CSortableListCtrl::ForgetOrder() {
    // Called by operations that may break the sorted order, such as inserting, moving or changing
    // text. It moves no rows; it just stops the list from claiming a sorted column.
    m_nSortColumn = -1;
    m_bSortAscending = true;
}

CSortableListCtrl::RowEntry CSortableListCtrl::NewRowEntry() const {
    RowEntry entry;
    // The colour vectors get one entry for each column that exists now, so the columns must be in
    // place before a row entry is made.
    const std::size_t columns = static_cast<std::size_t>(columnCount());
    // The system colours, whatever state the list is in now.
    entry.data.TextColors.assign(columns,
                                 ToColorRef(palette().color(QPalette::Active, QPalette::Text)));
    entry.data.BkColors.assign(columns,
                               ToColorRef(palette().color(QPalette::Active, QPalette::Base)));
    return entry;
}

void CSortableListCtrl::InitCellOption(QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    const int row = index.row();
    const int column = index.column();
    if (!IsValidCell(row, column)) {
        return;
    }
    const RowEntry& entry = m_Rows[static_cast<std::size_t>(row)];
    // Both colour vectors are indexed directly, so they must keep the length of the column count;
    // InsertColumn and DeleteColumn see to that.
    option.backgroundBrush = ToQColor(entry.data.BkColors[static_cast<std::size_t>(column)]);
    const QColor text = ToQColor(entry.data.TextColors[static_cast<std::size_t>(column)]);
    // Replaces just the Text role, so a selected row still takes its text colour from
    // HighlightedText.
    option.palette.setColor(QPalette::Text, text);
    option.displayAlignment = ColumnAlignment(GetColumnFormat(column));
    const int image = GetItemImage(row, column);
    // An index of -1 or one past the end of the image list draws no icon.
    if (image >= 0 && image < m_ImageList.size()) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.icon = QIcon(m_ImageList[image]);
        option.decorationSize = m_ImageList[image].size();
    }
    // The check mark comes from the row entry and not from the cell's item, and column 0 alone
    // shows it.
    if (column == 0 && (m_ExtendedStyle & LVS_EX_CHECKBOXES) != 0) {
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        option.checkState = entry.checked ? Qt::Checked : Qt::Unchecked;
    } else {
        // The base class sets this flag for an item that has check-state data, so it is cleared to
        // keep the row entry the one source.
        option.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    }
}

// ---- columns ----

bool CSortableListCtrl::SetColumnHeader(const std::string& columns) {
    // The rows go first, so the columns can then be removed without trimming the colours of each
    // row.
    DeleteItems(ROW_ALL);
    DeleteAllColumns();
    EndEdit(true);
    int added = 0;
    for (const std::string& item : SplitNonEmpty(columns, ';')) {
        const std::vector<std::string> fields = SplitNonEmpty(item, ',');
        // An item made of commas alone has no fields and adds no column.
        if (fields.empty()) {
            continue;
        }
        // Fields are heading, width and alignment. "Name,120,1;Value" gives a centred column 120
        // pixels wide and a left-aligned one of the default 100.
        const int width = fields.size() > 1 ? platform::TextToInt(fields[1]) : 100;
        const int number = fields.size() > 2 ? platform::TextToInt(fields[2]) : 0;
        const int format = number == 1 ? LVCFMT_CENTER : number == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT;
        if (InsertColumn(columnCount(), StationText(fields[0]), format, width) >= 0) {
            ++added;
        }
    }
    // Text without a usable item returns false, and the previous rows and columns are gone by
    // then.
    return added > 0;
}

int CSortableListCtrl::InsertColumn(int column, const QString& heading, int format, int width,
                                    int subItem) {
    ListColumnRecord record{.mask = ListColumnRecord::LVCF_FMT | ListColumnRecord::LVCF_TEXT,
                            .format = format,
                            .width = width,
                            .text = heading,
                            .subItem = subItem};
    // A width or sub-item of -1 means "not given": its mask bit stays off, and the column keeps
    // the default width.
    if (width != -1) {
        record.mask |= ListColumnRecord::LVCF_WIDTH;
    }
    if (subItem != -1) {
        record.mask |= ListColumnRecord::LVCF_SUBITEM;
    }
    return InsertColumn(column, record);
}

int CSortableListCtrl::InsertColumn(int column, const ListColumnRecord& record) {
    EndEdit(true);
    if (column < 0) {
        return -1;
    }
    const int format =
        (record.mask & ListColumnRecord::LVCF_FMT) != 0 ? record.format : LVCFMT_LEFT;
    // A position past the end appends: 9 in a list of three columns becomes 3. A negative one was
    // refused above.
    column = std::min(column, columnCount());
    insertColumn(column);
    auto* header = new QTableWidgetItem(
        (record.mask & ListColumnRecord::LVCF_TEXT) != 0 ? record.text : QString());
    header->setTextAlignment(ColumnAlignment(format));
    setHorizontalHeaderItem(column, header);
    // m_ColumnFormats and m_ColumnImages run parallel to the table's columns, so they get their
    // entry at the same position as the new column.
    m_ColumnFormats.insert(m_ColumnFormats.begin() + column, format);
    m_ColumnImages.insert(m_ColumnImages.begin() + column, -1);
    if ((record.mask & ListColumnRecord::LVCF_WIDTH) != 0 && record.width >= 0) {
        setColumnWidth(column, record.width);
    }
    // Taken after insertColumn, so the vectors hold at least one colour and front() is valid even
    // for the first column.
    const RowEntry defaults = NewRowEntry();
    for (int row = 0; row < rowCount(); ++row) {
        RowEntry& entry = m_Rows[static_cast<std::size_t>(row)];
        entry.data.TextColors.insert(entry.data.TextColors.begin() + column,
                                     defaults.data.TextColors.front());
        entry.data.BkColors.insert(entry.data.BkColors.begin() + column,
                                   defaults.data.BkColors.front());
        // Existing rows need a cell here as well as a colour, because the table leaves the new
        // positions without items.
        setItem(row, column, NewCell());
    }
    if ((record.mask & ListColumnRecord::LVCF_IMAGE) != 0) {
        // Comes last, when the column has its header item and its place in m_ColumnImages.
        SetColumnImage(column, record.image, (format & LVCFMT_BITMAP_ON_RIGHT) == 0);
    }
    return column;
}

bool CSortableListCtrl::DeleteColumn(int column) {
    EndEdit(true);
    if (column < 0 || column >= columnCount()) {
        return false;
    }
    removeColumn(column);
    // Everything kept per column loses the same index: the formats, the images and both colour
    // vectors of each row. Leaving one out would shift its later entries against the table.
    m_ColumnFormats.erase(m_ColumnFormats.begin() + column);
    m_ColumnImages.erase(m_ColumnImages.begin() + column);
    for (RowEntry& entry : m_Rows) {
        entry.data.TextColors.erase(entry.data.TextColors.begin() + column);
        entry.data.BkColors.erase(entry.data.BkColors.begin() + column);
    }
    return true;
}

bool CSortableListCtrl::DeleteAllColumns() {
    while (columnCount() > 0) {
        // The remaining columns move down after each removal, so index 0 is the next one until
        // none is left.
        DeleteColumn(0);
    }
    return true;
}

QString CSortableListCtrl::GetColumnText(int column) const {
    const QTableWidgetItem* header = horizontalHeaderItem(column);
    return HasColumnHeader() && header != nullptr ? header->text() : QString();
}

bool CSortableListCtrl::SetColumnText(int column, const QString& text) {
    QTableWidgetItem* header = horizontalHeaderItem(column);
    if (!HasColumnHeader() || header == nullptr) {
        return false;
    }
    header->setText(text);
    return true;
}

int CSortableListCtrl::GetColumnFormat(int column) const {
    // An unknown column reads as left-aligned, so callers need no range check of their own.
    return column >= 0 && column < static_cast<int>(m_ColumnFormats.size())
               ? m_ColumnFormats[static_cast<std::size_t>(column)]
               : LVCFMT_LEFT;
}

// ---- rows ----

QTableWidgetItem* CSortableListCtrl::NewCell() {
    auto* cell = new QTableWidgetItem();
    // An unset role would convert to 0, which is a valid image index, so "no image" is stored as
    // -1.
    cell->setData(kImageRole, -1);
    return cell;
}

void CSortableListCtrl::EnsureCells(int row) {
    for (int column = 0; column < columnCount(); ++column) {
        // Cells that exist are kept with their contents. A row fresh from insertRow has none, and
        // item() returns null for them.
        if (item(row, column) == nullptr) {
            setItem(row, column, NewCell());
        }
    }
}

int CSortableListCtrl::InsertItem(const ListItemRecord& record) {
    EndEdit(true);
    ForgetOrder();
    // A row can be inserted just through its sub-item 0 and just when there is a column to hold
    // it. The pending edit and the sort order are gone even when the insert is refused.
    if (record.item < 0 || record.subItem != 0 || columnCount() == 0) {
        return -1;
    }
    const int row = std::min(record.item, rowCount());
    insertRow(row);
    // m_Rows runs parallel to the table's rows. The table row, its entry and its cells must all
    // exist before SetItem writes the record's fields.
    m_Rows.insert(m_Rows.begin() + row, NewRowEntry());
    EnsureCells(row);
    ListItemRecord placed = record;
    // The record may ask for a row past the end: 10 in a list of four rows lands at 4, and the
    // fields must go there.
    placed.item = row;
    SetItem(placed);
    return row;
}

int CSortableListCtrl::InsertItem(int row, const QString& text) {
    return InsertItem(ListItemRecord{.mask = ListItemRecord::LVIF_TEXT, .item = row, .text = text});
}

int CSortableListCtrl::InsertItem(int row, const QString& text, int image) {
    return InsertItem(ListItemRecord{.mask = ListItemRecord::LVIF_TEXT | ListItemRecord::LVIF_IMAGE,
                                     .item = row,
                                     .text = text,
                                     .image = image});
}

int CSortableListCtrl::InsertItemTexts(int row, const QString& text,
                                       const std::vector<QString>& more) {
    const int at = InsertItem(row, text);
    if (at < 0) {
        return at;
    }
    // more[0] goes to column 1, because column 0 already has `text`. With three columns and five
    // extra texts, the first two are used and the rest dropped.
    for (std::size_t i = 0; i < more.size() && static_cast<int>(i) + 1 < columnCount(); ++i) {
        SetCellTextDirect(at, static_cast<int>(i) + 1, more[i]);
    }
    return at;
}

bool CSortableListCtrl::DeleteItem(int row, bool selectNext) {
    // EndEdit gets false when the edited row is the one being deleted, and true for an edit in
    // another row.
    EndEdit(row != m_nEditItem);
    if (!IsValidItem(row)) {
        return false;
    }
    // Selects the following row while it still has the index row + 1; after the removal it sits at
    // `row`.
    if (selectNext && IsValidItem(row + 1)) {
        SelectRow(row + 1, true);
    }
    removeRow(row);
    // Removes the entry at the same index as the table row, so later rows keep their own colours
    // and data.
    m_Rows.erase(m_Rows.begin() + row);
    return true;
}

int CSortableListCtrl::DeleteItems(unsigned mask) {
    EndEdit(false);
    if (mask == ROW_ALL) {
        // Clears all rows in one step with painting off. The count is read first because it is the
        // return value; the columns stay.
        const int count = rowCount();
        setUpdatesEnabled(false);
        setRowCount(0);
        m_Rows.clear();
        setUpdatesEnabled(true);
        return count;
    }
    int deleted = 0;
    // Runs from the last row up, so a deletion moves just rows that were already tested.
    for (int row = rowCount() - 1; row >= 0; --row) {
        if (ItemMatches(row, mask) && DeleteItem(row)) {
            ++deleted;
        }
    }
    return deleted;
}

// ---- cells ----

void CSortableListCtrl::SetCellTextDirect(int row, int column, const QString& text) {
    // Unlike SetItemText, this keeps the sort order and leaves a pending edit alone, and it does
    // not check the position. The caller must pass a valid row and column.
    EnsureCells(row);
    item(row, column)->setText(text);
}

bool CSortableListCtrl::SetItemText(int row, int column, const QString& text) {
    // The overloads for characters, numbers and dates turn their value into text and end up here,
    // so this is where the edit ends and the sort order is dropped.
    EndEdit(true);
    ForgetOrder();
    if (!IsValidCell(row, column)) {
        return false;
    }
    SetCellTextDirect(row, column, text);
    return true;
}

bool CSortableListCtrl::SetItemText(int row, int column, char character) {
    return SetItemText(row, column, QString(QChar::fromLatin1(character)));
}

bool CSortableListCtrl::SetItemText(int row, int column, int value) {
    return SetItemText(row, column, QString::number(value));
}

bool CSortableListCtrl::SetItemUInt(int row, int column, unsigned value) {
    return SetItemText(row, column, QString::number(value));
}

bool CSortableListCtrl::SetItemText(int row, int column, double value, int precision) {
    if (precision >= 0) {
        // The inner Format builds the format string: precision 2 gives "%.2f", with which 3.14159
        // becomes "3.14".
        return SetItemText(
            row, column,
            StationText(platform::Format(platform::Format("%%.%df", precision).c_str(), value)));
    }
    // A negative precision means as many decimals as needed, up to the six of "%f": 2.5 gives
    // "2.500000" and then "2.5". For 100 the trimming stops at the point, so the zeros before it
    // stay, and the point goes next.
    std::string text = platform::Format("%f", value);
    while (!text.empty() && text.back() == '0') {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return SetItemText(row, column, StationText(text));
}

bool CSortableListCtrl::SetItemText(int row, int column, const QDateTime& value, unsigned flags) {
    const QLocale locale = QLocale::system();
    QString text;
    // An invalid date-time writes an empty text. Flags other than exactly DATE_ONLY or TIME_ONLY
    // write both date and time.
    if (value.isValid()) {
        text = flags == DATE_ONLY   ? locale.toString(value.date(), QLocale::ShortFormat)
               : flags == TIME_ONLY ? locale.toString(value.time(), QLocale::ShortFormat)
                                    : locale.toString(value, QLocale::ShortFormat);
    }
    return SetItemText(row, column, text);
}

QString CSortableListCtrl::GetItemText(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    // A missing cell and an empty one both read as an empty string.
    return cell == nullptr ? QString() : cell->text();
}

bool CSortableListCtrl::SetItemData(int row, std::uint32_t value) {
    if (!IsValidItem(row)) {
        return false;
    }
    m_Rows[static_cast<std::size_t>(row)].data.dwData = value;
    return true;
}

std::uint32_t CSortableListCtrl::GetItemData(int row) const {
    // An invalid row reads as 0, which cannot be told from a stored 0.
    return IsValidItem(row) ? m_Rows[static_cast<std::size_t>(row)].data.dwData : 0;
}

void CSortableListCtrl::SetCellColor(bool text, int row, int column, platform::ColorRef color,
                                     bool redraw) {
    // The default is resolved to the palette colour now and stored as a plain value, so a later
    // palette change does not reach these cells.
    if (color == kDefaultColor) {
        color =
            ToColorRef(palette().color(QPalette::Active, text ? QPalette::Text : QPalette::Base));
    }
    // A valid row or column alone is one row or column; an invalid one stands for all.
    const bool oneRow = IsValidItem(row);
    const bool oneColumn = column >= 0 && column < columnCount();
    // Row 2 with column -1 colours all of row 2, row -1 with column 1 colours that column in all
    // rows, and -1 for both colours the whole list.
    const int firstRow = oneRow ? row : 0;
    const int endRow = oneRow ? row + 1 : rowCount();
    for (int r = firstRow; r < endRow; ++r) {
        CListRowData& data = m_Rows[static_cast<std::size_t>(r)].data;
        std::vector<platform::ColorRef>& colors = text ? data.TextColors : data.BkColors;
        for (int c = 0; c < columnCount(); ++c) {
            if (!oneColumn || c == column) {
                colors[static_cast<std::size_t>(c)] = color;
            }
        }
    }
    // A caller with many changes can pass false and repaint once at the end.
    if (redraw) {
        viewport()->update();
    }
}

void CSortableListCtrl::SetCellTextColor(int row, int column, platform::ColorRef color,
                                         bool redraw) {
    SetCellColor(true, row, column, color, redraw);
}

void CSortableListCtrl::SetCellBkColor(int row, int column, platform::ColorRef color, bool redraw) {
    SetCellColor(false, row, column, color, redraw);
}

platform::ColorRef CSortableListCtrl::GetCellTextColor(int row, int column) const {
    if (!IsValidCell(row, column)) {
        // The default colour marker is the answer for a position outside the list.
        return kDefaultColor;
    }
    return m_Rows[static_cast<std::size_t>(row)].data.TextColors[static_cast<std::size_t>(column)];
}

platform::ColorRef CSortableListCtrl::GetCellBkColor(int row, int column) const {
    if (!IsValidCell(row, column)) {
        return kDefaultColor;
    }
    return m_Rows[static_cast<std::size_t>(row)].data.BkColors[static_cast<std::size_t>(column)];
}

// ---- moves ----

CSortableListCtrl::RowSnapshot CSortableListCtrl::TakeSnapshot(int row) const {
    RowSnapshot snapshot;
    snapshot.states = GetItemStateFlags(row);
    // Copies the whole entry, with colours, item data and check, so the snapshot outlives the
    // removal of the row. The row is not checked here; MoveItem and SwapItems do that first.
    snapshot.entry = m_Rows[static_cast<std::size_t>(row)];
    for (int column = 0; column < columnCount(); ++column) {
        snapshot.texts.push_back(GetItemText(row, column));
        snapshot.images.push_back(GetItemImage(row, column));
    }
    return snapshot;
}

void CSortableListCtrl::PutSnapshot(int row, const RowSnapshot& snapshot) {
    // The row must already exist in the table and in m_Rows. The columns must be those of the time
    // of the snapshot, since its texts and images are indexed by column.
    m_Rows[static_cast<std::size_t>(row)] = snapshot.entry;
    for (int column = 0; column < columnCount(); ++column) {
        SetCellTextDirect(row, column, snapshot.texts[static_cast<std::size_t>(column)]);
        item(row, column)->setData(kImageRole, snapshot.images[static_cast<std::size_t>(column)]);
    }
    // The check travels inside the entry; selection and focus are applied as flags.
    SetItemStateFlags(
        row, snapshot.states & (ROW_SELECTED | ROW_UNSELECTED | ROW_FOCUSED | ROW_UNFOCUSED));
}

int CSortableListCtrl::MoveItem(int row, int target) {
    if (!IsValidItem(row)) {
        return -1;
    }
    EndEdit(true);
    // A target out of range goes to the nearest end: 99 in a list of five rows becomes 4.
    target = std::clamp(target, 0, rowCount() - 1);
    // A move to the same place returns before ForgetOrder, so the sort order stays.
    if (target == row) {
        return row;
    }
    ForgetOrder();
    const RowSnapshot snapshot = TakeSnapshot(row);
    // The target counts in the list without the moved row, so it is also the final index. In A B C
    // D, moving 0 to 2 leaves B C D and then gives B C A D.
    removeRow(row);
    m_Rows.erase(m_Rows.begin() + row);
    insertRow(target);
    // A placeholder that gives PutSnapshot an entry to overwrite and keeps m_Rows as long as the
    // table.
    m_Rows.insert(m_Rows.begin() + target, NewRowEntry());
    EnsureCells(target);
    PutSnapshot(target, snapshot);
    return target;
}

bool CSortableListCtrl::SwapItems(int a, int b) {
    EndEdit(true);
    if (!IsValidItem(a) || !IsValidItem(b)) {
        return false;
    }
    // Swapping a row with itself succeeds and keeps the sort order.
    if (a == b) {
        return true;
    }
    ForgetOrder();
    // Both rows are copied before either is written; otherwise the second copy would already hold
    // the other row's contents.
    const RowSnapshot first = TakeSnapshot(a);
    const RowSnapshot second = TakeSnapshot(b);
    PutSnapshot(a, second);
    PutSnapshot(b, first);
    return true;
}

void CSortableListCtrl::FitToParent() {
    // A list without a parent keeps its geometry.
    if (parentWidget() != nullptr) {
        setGeometry(parentWidget()->rect());
    }
}
