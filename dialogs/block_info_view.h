// The per-CE bad-block counts of a slot's block-information file, as the test message dialog
// shows them in its two channel lists: the RDT read-out's record, or the first or second
// bad-block scan's. The file is a run of whole records; a trailing part record (a worker may be
// appending) is not read.
#pragma once

#include <array>
#include <optional>
#include <string>

enum class BlockInfoView { RDT, Scan1, Scan2 };

// One list row: "All", then "P0" to "P3" as "first / second count".
struct BlockInfoRow {
    std::string all = "0";
    std::array<std::string, 4> planes{"0", "0", "0", "0"};
    bool operator==(const BlockInfoRow&) const = default;
};

struct BlockInfoTable {
    std::array<BlockInfoRow, 8> channel0;  // CE 0-7
    std::array<BlockInfoRow, 8> channel1;  // CE 8-15
    // The over-limit label: "CE_n, ... bad block too much!!" or empty; nothing when the file
    // exists but could not be read, so the label keeps what it showed.
    std::optional<std::string> overLimit;
};

// The view of the file's records of that kind, later records over earlier ones; all cells "0"
// and an empty label for a missing file.
BlockInfoTable ReadBlockInfoView(const std::string& path, BlockInfoView view);
