#include "station_flows/rdt_result_text.h"

#include "platform/text.h"

std::string RDTPassText(const BlockInfoRecord& record) {
    constexpr int kEntries = 16;
    std::string text = "Pass*CE:OB/RB*";
    for (int i = 0; i < kEntries; ++i) {
        const int channel = i < 8 ? 0 : 1;
        std::uint32_t factoryBad = 0;
        std::uint32_t rdtBad = 0;
        for (int plane = 0; plane < 4; ++plane) {
            factoryBad += record.FactoryBad[i][channel][plane];
            rdtBad += record.RDTBad[i][channel][plane][0];
        }
        text += platform::Format("%02d:%d/%d", i, static_cast<int>(factoryBad),
                                 static_cast<int>(rdtBad));
        if (i + 1 < kEntries) {
            text += "*";
        }
    }
    return text;
}
