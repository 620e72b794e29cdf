// The report list's row states (selection, check, focus) and its check-box modes.
#include <QItemSelectionModel>

#include "ui/widgets/sortable_list_ctrl.h"

bool CSortableListCtrl::RowSelected(int row) const {
    return selectionModel() != nullptr && selectionModel()->isRowSelected(row, QModelIndex());
}

// The Rows flag widens the index in column 0 to the whole row. That index exists only if there is
// a column, hence the columnCount() test.
void CSortableListCtrl::SelectRow(int row, bool select) {
    if (!IsValidItem(row) || columnCount() == 0) {
        return;
    }
    selectionModel()->select(model()->index(row, 0), (select ? QItemSelectionModel::Select
                                                             : QItemSelectionModel::Deselect) |
                                                         QItemSelectionModel::Rows);
}

bool CSortableListCtrl::GetCheck(int row) const {
    return IsValidItem(row) && m_Rows[static_cast<std::size_t>(row)].checked;
}

bool CSortableListCtrl::SetCheck(int row, bool check) {
    if (!IsValidItem(row)) {
        return false;
    }
    m_Rows[static_cast<std::size_t>(row)].checked = check;
    if (check && m_nCheckMode == CHECK_SINGLE) {
        ApplySingleCheckRule(row);
    }
    viewport()->update();
    return true;
}

// A negative from stands for the first checked row, which stays checked while the rows after it
// are cleared: with 2, 5 and 7 checked, only 2 remains. If no row is checked, nothing happens.
void CSortableListCtrl::ApplySingleCheckRule(int from) {
    if (from < 0) {
        from = FindNextItem(ROW_CHECKED, -1);
    }
    if (from < 0) {
        return;
    }
    for (int row = from + 1; row < rowCount(); ++row) {
        m_Rows[static_cast<std::size_t>(row)].checked = false;
    }
    viewport()->update();
}

// Changing to CHECK_NONE leaves the checked flags in m_Rows alone, so they still count for
// GetCheck and for state masks. Changing to CHECK_SINGLE trims existing checks to the first one.
void CSortableListCtrl::SetCheckBoxMode(int mode) {
    m_nCheckMode = mode;
    EndEdit(true);
    if (mode != CHECK_NONE) {
        ModifyStyleEx(0, LVS_EX_CHECKBOXES);
        if (mode == CHECK_SINGLE) {
            ApplySingleCheckRule(-1);
        }
    } else {
        ModifyStyleEx(LVS_EX_CHECKBOXES, 0);
    }
}

// Each property adds exactly one flag of its pair, so a mask can also ask for the negative state,
// such as ROW_SELECTED with ROW_UNCHECKED. Only an invalid row yields 0.
unsigned CSortableListCtrl::GetItemStateFlags(int row) const {
    if (!IsValidItem(row)) {
        return 0;
    }
    unsigned flags = RowSelected(row) ? ROW_SELECTED : ROW_UNSELECTED;
    flags |= GetCheck(row) ? ROW_CHECKED : ROW_UNCHECKED;
    flags |= currentIndex().isValid() && currentIndex().row() == row ? ROW_FOCUSED : ROW_UNFOCUSED;
    return flags;
}

// A pair with neither flag given is left untouched. If both flags of a pair are given, the
// clearing one wins, because it is applied second.
bool CSortableListCtrl::SetItemStateFlags(int row, unsigned flags) {
    if (!IsValidItem(row)) {
        return false;
    }
    if ((flags & ROW_SELECTED) != 0) {
        SelectRow(row, true);
    }
    if ((flags & ROW_UNSELECTED) != 0) {
        SelectRow(row, false);
    }
    if ((flags & ROW_CHECKED) != 0) {
        SetCheck(row, true);
    }
    if ((flags & ROW_UNCHECKED) != 0) {
        SetCheck(row, false);
    }
    if ((flags & ROW_FOCUSED) != 0) {
        // NoUpdate moves the focus without changing which rows are selected.
        selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::NoUpdate);
    }
    // Focus is dropped only if this row holds it, so unfocusing one row cannot take the focus from
    // another.
    if ((flags & ROW_UNFOCUSED) != 0 && currentIndex().row() == row) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    return true;
}

int CSortableListCtrl::SetItemsStateFlags(unsigned mask, unsigned flags) {
    if (mask == 0 || flags == 0) {
        return 0;
    }
    int changed = 0;
    for (int row = 0; row < rowCount(); ++row) {
        // Each row is tested just before it is changed. The count covers rows that matched and
        // were processed, including those that already had the requested state.
        if (ItemMatches(row, mask) && SetItemStateFlags(row, flags)) {
            ++changed;
        }
    }
    return changed;
}

bool CSortableListCtrl::ItemMatches(int row, unsigned mask) const {
    if (!IsValidItem(row) || mask == 0) {
        return false;
    }
    // All bits of the mask must be present, not just one of them. A mask with both flags of a pair
    // therefore matches no row, unless it equals ROW_ALL.
    return mask == ROW_ALL || (GetItemStateFlags(row) & mask) == mask;
}

int CSortableListCtrl::GetItemCountByState(unsigned mask) const {
    if (mask == ROW_ALL) {
        return rowCount();
    }
    int count = 0;
    for (int row = 0; row < rowCount(); ++row) {
        count += ItemMatches(row, mask) ? 1 : 0;
    }
    return count;
}

int CSortableListCtrl::FindNextItem(unsigned mask, int after) const {
    // The search excludes after itself, so -1 starts at row 0; the max keeps smaller values from
    // giving a negative row.
    for (int row = std::max(after + 1, 0); row < rowCount(); ++row) {
        if (ItemMatches(row, mask)) {
            return row;
        }
    }
    return -1;
}

int CSortableListCtrl::FindPrevItem(unsigned mask, int before) const {
    // The search excludes before itself; a negative value or one above rowCount() starts at the
    // last row. With 10 rows, 10 starts at row 9, and 0 starts at -1, so nothing is found.
    const int start = before < 0 || before > rowCount() ? rowCount() - 1 : before - 1;
    for (int row = start; row >= 0; --row) {
        if (ItemMatches(row, mask)) {
            return row;
        }
    }
    return -1;
}

// A what of 0 inverts the selection and 1 the checks; other values change no row.
void CSortableListCtrl::InvertItems(int what) {
    for (int row = 0; row < rowCount(); ++row) {
        if (what == 0) {
            SelectRow(row, !RowSelected(row));
        } else if (what == 1) {
            // Writing the flag directly avoids a repaint request per row; the one after the loop
            // covers them all.
            m_Rows[static_cast<std::size_t>(row)].checked = !GetCheck(row);
        }
    }
    viewport()->update();
}
