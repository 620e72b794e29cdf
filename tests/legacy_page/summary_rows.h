// The rows of a summary page list as "first|second|third" texts, top to bottom.
#pragma once

#include <string>
#include <vector>

#include "ui/widgets/sortable_list_ctrl.h"

namespace legacy_page_test {

inline std::vector<std::string> SummaryListRows(const CSortableListCtrl& list) {
    std::vector<std::string> rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        rows.push_back(list.GetItemText(row, 0).toStdString() + "|" +
                       list.GetItemText(row, 1).toStdString() + "|" +
                       list.GetItemText(row, 2).toStdString());
    }
    return rows;
}

}  // namespace legacy_page_test
