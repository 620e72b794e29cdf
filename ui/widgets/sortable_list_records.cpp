// Reading and setting a row or cell through an item record, and the full-argument forms.
#include "ui/widgets/sortable_list_ctrl.h"

namespace {

using Item = ListItemRecord;

// The row-state flags that set the record's state bits named in `stateMask`.
unsigned RowFlagsOfState(unsigned state, unsigned stateMask) {
    // A state bit outside `stateMask` yields neither flag of its pair. With selected and focused
    // in the mask but only selected in the state, the result is ROW_SELECTED | ROW_UNFOCUSED, 2 +
    // 64 = 66.
    unsigned flags = 0;
    if ((stateMask & Item::LVIS_SELECTED) != 0) {
        flags |= (state & Item::LVIS_SELECTED) != 0 ? CSortableListCtrl::ROW_SELECTED
                                                    : CSortableListCtrl::ROW_UNSELECTED;
    }
    if ((stateMask & Item::LVIS_FOCUSED) != 0) {
        flags |= (state & Item::LVIS_FOCUSED) != 0 ? CSortableListCtrl::ROW_FOCUSED
                                                   : CSortableListCtrl::ROW_UNFOCUSED;
    }
    if ((stateMask & Item::LVIS_STATEIMAGEMASK) != 0) {
        // The whole state-image field is compared, so any value other than LVIS_CHECKED, 0
        // included, means unchecked.
        flags |= (state & Item::LVIS_STATEIMAGEMASK) == Item::LVIS_CHECKED
                     ? CSortableListCtrl::ROW_CHECKED
                     : CSortableListCtrl::ROW_UNCHECKED;
    }
    return flags;
}

// The way back from RowFlagsOfState, except that a check value is always present: flags of 0 give
// LVIS_UNCHECKED, not 0. The caller cuts the result down to the bits it wants.
unsigned StateOfRowFlags(unsigned flags) {
    unsigned state =
        (flags & CSortableListCtrl::ROW_CHECKED) != 0 ? Item::LVIS_CHECKED : Item::LVIS_UNCHECKED;
    if ((flags & CSortableListCtrl::ROW_SELECTED) != 0) {
        state |= Item::LVIS_SELECTED;
    }
    if ((flags & CSortableListCtrl::ROW_FOCUSED) != 0) {
        state |= Item::LVIS_FOCUSED;
    }
    return state;
}

// The full argument list of the item operations, as their record.
ListItemRecord ItemOfArguments(unsigned mask, int row, int column, const QString& text, int image,
                               unsigned state, unsigned stateMask, std::uint32_t param) {
    // Designated initializers must keep the order in which ListItemRecord declares its fields.
    return ListItemRecord{.mask = mask,
                          .item = row,
                          .subItem = column,
                          .state = state,
                          .stateMask = stateMask,
                          .text = text,
                          .image = image,
                          .param = param};
}

}  // namespace

// The record is both question and answer: item, subItem, mask and stateMask are read, and fields
// the mask does not name keep what the caller left in them.
bool CSortableListCtrl::GetItem(ListItemRecord& record) const {
    const int row = record.item;
    const int column = record.subItem;
    if (!IsValidCell(row, column)) {
        return false;
    }
    if ((record.mask & Item::LVIF_TEXT) != 0) {
        record.text = GetItemText(row, column);
    }
    if ((record.mask & Item::LVIF_IMAGE) != 0) {
        record.image = GetItemImage(row, column);
    }
    if ((record.mask & Item::LVIF_PARAM) != 0) {
        // Item data belongs to the row, so a request for it on another column overwrites the field
        // with 0.
        record.param = column == 0 ? GetItemData(row) : 0;
    }
    if ((record.mask & Item::LVIF_STATE) != 0) {
        // The stateMask applies to column 0's state: for a selected and checked row, a mask of
        // LVIS_SELECTED returns that bit alone. Other columns have no state and give 0.
        record.state = column == 0 ? StateOfRowFlags(GetItemStateFlags(row)) & record.stateMask : 0;
    }
    return true;
}

bool CSortableListCtrl::SetItem(const ListItemRecord& record) {
    // A running edit is stored before the record is applied; if it ended later, its text could
    // replace the one set here.
    EndEdit(true);
    const int row = record.item;
    const int column = record.subItem;
    // Checked after EndEdit, because that can call the parent's handler, which may change the
    // rows.
    if (!IsValidCell(row, column)) {
        return false;
    }
    if ((record.mask & Item::LVIF_TEXT) != 0) {
        SetItemText(row, column, record.text);
    }
    if ((record.mask & Item::LVIF_IMAGE) != 0) {
        SetItemImage(row, column, record.image);
    }
    // Param and state are skipped on other columns, and the call still returns true.
    if (column == 0 && (record.mask & Item::LVIF_PARAM) != 0) {
        SetItemData(row, record.param);
    }
    if (column == 0 && (record.mask & Item::LVIF_STATE) != 0) {
        SetItemStateFlags(row, RowFlagsOfState(record.state, record.stateMask));
    }
    return true;
}

bool CSortableListCtrl::SetItem(int row, int column, unsigned mask, const QString& text, int image,
                                unsigned state, unsigned stateMask, std::uint32_t param) {
    return SetItem(ItemOfArguments(mask, row, column, text, image, state, stateMask, param));
}

// The sub-item is fixed at 0, since a record of any other inserts nothing.
int CSortableListCtrl::InsertItem(unsigned mask, int row, const QString& text, unsigned state,
                                  unsigned stateMask, int image, std::uint32_t param) {
    return InsertItem(ItemOfArguments(mask, row, 0, text, image, state, stateMask, param));
}
