// Sorting the report list by one column, in runs between separator rows.
#include <cstring>

#include "ui/widgets/list_sort_compare.h"
#include "ui/widgets/sortable_list_ctrl.h"

// A null text turns separators off through m_HasSeparator rather than through the stored string,
// and GetSeparatorText hands the null back in that case.
void CSortableListCtrl::SetSeparatorText(const char* text) {
    m_HasSeparator = text != nullptr;
    m_Separator = text != nullptr ? text : "";
}

const char* CSortableListCtrl::GetSeparatorText() const {
    return m_HasSeparator ? m_Separator.c_str() : nullptr;
}

// Returns 0 for a negative column or a list that is not sortable, columnCount() for a column past
// the end, and otherwise whatever Notify returns.
long CSortableListCtrl::SortByColumn(int column, bool ascending) {
    EndEdit(true);
    if (column < 0) {
        return 0;
    }
    if (column >= columnCount()) {
        return columnCount();
    }
    if (!IsSortable()) {
        return 0;
    }
    // Both fields must be set before the first SortRun: CompareRows reads the column and SortRun
    // the direction.
    m_nSortColumn = column;
    m_bSortAscending = ascending;

    auto isSeparator = [&](int row) {
        return m_HasSeparator &&
               GetItemText(row, column).toLocal8Bit().toStdString() == m_Separator;
    };
    int first = 0;
    // Separators stay where they are and cut the list into runs. With separators at rows 3 and 7
    // of 10, the runs are 0..2, 4..6 and 8..9, the last one sorted after the loop. Two adjacent
    // separators give first > last, which SortRun ignores.
    for (int row = 0; row < rowCount(); ++row) {
        if (isSeparator(row)) {
            SortRun(first, row - 1);
            first = row + 1;
        }
    }
    SortRun(first, rowCount() - 1);
    return Notify(WM_LIST_SORTED, column, ascending ? 1 : 0);
}

int CSortableListCtrl::CompareRows(int a, int b) const {
    return CompareListTexts(GetItemText(a, m_nSortColumn), GetItemText(b, m_nSortColumn));
}

void CSortableListCtrl::SortRun(int first, int last) {
    if (first >= last || !IsValidItem(first) || !IsValidItem(last)) {
        return;
    }
    std::vector<int> order;
    for (int row = first; row <= last; ++row) {
        order.push_back(row);
    }
    // Quicksort on the row indexes, the middle element as pivot; equal rows keep no order.
    const int sign = m_bSortAscending ? 1 : -1;
    auto sortPart = [&](auto& self, int low, int high) -> void {
        if (low >= high) {
            return;
        }
        // The pivot is a row number, not a position in order, so swapping entries does not change
        // what the scans compare against. No row moves until the whole order is known.
        const int pivot = order[static_cast<std::size_t>((low + high) / 2)];
        int up = low;
        int down = high;
        while (up <= down) {
            while (sign * CompareRows(order[static_cast<std::size_t>(up)], pivot) < 0) {
                ++up;
            }
            while (sign * CompareRows(order[static_cast<std::size_t>(down)], pivot) > 0) {
                --down;
            }
            if (up <= down) {
                std::swap(order[static_cast<std::size_t>(up)],
                          order[static_cast<std::size_t>(down)]);
                ++up;
                --down;
            }
        }
        self(self, low, down);
        self(self, up, high);
    };
    sortPart(sortPart, 0, static_cast<int>(order.size()) - 1);

    // Every row is captured before any is written, because a write destroys contents that a later
    // position may still need. For order {2, 0, 1} with first 0, row 0 receives the old row 2,
    // while old row 0 goes to row 1.
    std::vector<RowSnapshot> snapshots;
    for (int row : order) {
        snapshots.push_back(TakeSnapshot(row));
    }
    for (std::size_t i = 0; i < snapshots.size(); ++i) {
        PutSnapshot(first + static_cast<int>(i), snapshots[i]);
    }
}
