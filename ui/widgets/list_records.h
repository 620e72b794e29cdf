// The records the report list's column and item operations take: a mask says which fields
// count; the others are not set (on a write) and not filled (on a read).
#pragma once

#include <QString>
#include <cstdint>

// A column: its heading, format, width and header image.
struct ListColumnRecord {
    enum : unsigned {
        LVCF_FMT = 0x1,
        LVCF_WIDTH = 0x2,
        LVCF_TEXT = 0x4,
        LVCF_SUBITEM = 0x8,
        LVCF_IMAGE = 0x10,
    };
    unsigned mask = 0;
    int format = 0;   // CSortableListCtrl::LVCFMT_*
    int width = 0;    // pixels
    QString text;     // the heading
    int subItem = 0;  // column n always shows sub-item n in this list, so it is not used
    int image = -1;   // header image, on the left unless the format has LVCFMT_BITMAP_ON_RIGHT
};

// A row (sub-item 0) or one of its cells. State and parameter belong to the row: a cell of
// another column has neither, so they read as 0 there and are not set through it.
struct ListItemRecord {
    enum : unsigned {
        LVIF_TEXT = 0x1,
        LVIF_IMAGE = 0x2,
        LVIF_PARAM = 0x4,
        LVIF_STATE = 0x8,
    };
    // State bits; only those in stateMask count. The check box is the state image: 1 clear,
    // 2 set.
    enum : unsigned {
        LVIS_FOCUSED = 0x1,
        LVIS_SELECTED = 0x2,
        LVIS_UNCHECKED = 0x1000,
        LVIS_CHECKED = 0x2000,
        LVIS_STATEIMAGEMASK = 0xF000,
    };
    unsigned mask = 0;
    int item = 0;     // the row
    int subItem = 0;  // the column
    unsigned state = 0;
    unsigned stateMask = 0;
    QString text;
    int image = -1;
    std::uint32_t param = 0;  // the caller's item data
};
