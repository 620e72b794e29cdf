/*
 * Builds the tile text from its arguments alone, adding up four planes for each of 16 positions.
 */
#include "station_flows/rdt_result_text.h"

#include <iterator>

#include "platform/text.h"

std::string RDTPassText(const BlockInfoRecord& record, const CeNumbering& ces) {
    constexpr int kRecordCes = static_cast<int>(std::size(BlockInfoRecord{}.FactoryBad));
    constexpr int kEntries = 16;
    std::string text = "Pass*CE:OB/RB*";
    for (int i = 0; i < kEntries; ++i) {
        const int channel = CeNumbering::Channel(i);
        const int ce = ces.Index(i);
        std::uint32_t factoryBad = 0;
        std::uint32_t rdtBad = 0;
        // The index test sits in the loop condition, so a position with a negative index or one
        // beyond the record's CE dimension runs no pass, reads no array and keeps both sums at 0.
        for (int plane = 0; ce >= 0 && ce < kRecordCes && plane < 4; ++plane) {
            factoryBad += record.FactoryBad[ce][channel][plane];
            rdtBad += record.RDTBad[ce][channel][plane][0];
        }
        text += platform::Format("%02d:%d/%d", i, static_cast<int>(factoryBad),
                                 static_cast<int>(rdtBad));
        if (i + 1 < kEntries) {
            text += "*";
        }
    }
    return text;
}
