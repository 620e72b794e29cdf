// The pieces of the flows that need no drive: the flow a job selects, the MP pass text and its
// capacity arithmetic, ATA pair texts and the burn-in amount.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "station_flows/ata_pair_text.h"
#include "station_flows/burn_in_amount.h"
#include "station_flows/mp_capacity.h"
#include "station_flows/station_flow_select.h"

namespace {

// One row of the dispatch table: the first four fields are passed to SelectStationFlow in this
// order, and the last is the flow it must return.
struct SelectCase {
    std::int32_t mode;
    bool br6120;
    std::int32_t station;
    bool onlyDoISP;
    StationFlow flow;
};

TEST(StationFlowSelect, FollowsTheDispatchTable) {
    // The same station number means different flows by mode: station 2 gives RDTPreTest in mode 1,
    // ZeroMBCheck in mode 4 and ReadRDTLog in mode 10. In mode 1 onlyDoISP turns station 3 from MP
    // into UpgradeFirmware, while in mode 4 that pair gives QC. The last two rows repeat valid
    // mode and station pairs with br6120 false, which must select nothing.
    const std::vector<SelectCase> cases = {
        {1, true, 0, false, StationFlow::EraseAll},
        {1, true, 1, false, StationFlow::RDTPreTest},
        {1, true, 2, false, StationFlow::RDTPreTest},
        {1, true, 3, false, StationFlow::MP},
        {1, true, 4, false, StationFlow::MP},
        {1, true, 5, false, StationFlow::MP},
        {1, true, 3, true, StationFlow::UpgradeFirmware},
        {4, true, 2, false, StationFlow::ZeroMBCheck},
        {4, true, 7, false, StationFlow::UpdateFW},
        {4, true, 6, false, StationFlow::QC},
        {4, true, 3, true, StationFlow::QC},
        {10, true, 2, false, StationFlow::ReadRDTLog},
        {10, true, 3, false, StationFlow::None},
        {11, true, 3, false, StationFlow::None},
        {1, false, 3, false, StationFlow::None},
        {4, false, 6, false, StationFlow::None},
    };
    for (const SelectCase& c : cases) {
        EXPECT_EQ(SelectStationFlow(c.mode, c.br6120, c.station, c.onlyDoISP), c.flow)
            << "mode " << c.mode << " station " << c.station << " BR6120 " << c.br6120
            << " OnlyDoISP " << c.onlyDoISP;
    }
}

TEST(MPCapacity, IdemaSizesInSixtyFourBits) {
    // The IDEMA rule counts 512-byte sectors: 97696368 for the first 50 GB and 1953504 for each
    // further GB, hence 190 for 240 GB. Dividing by 2048 turns sectors into MB.
    EXPECT_EQ(IdemaMB(240), (190ull * 1953504 + 97696368) / 2048);
    EXPECT_EQ(IdemaMB(256), (206ull * 1953504 + 97696368) / 2048);
    // 4 TB: the 32-bit form wraps; the size stays whole here.
    EXPECT_EQ(IdemaMB(4000), (3950ull * 1953504 + 97696368) / 2048);
    // 4000 GB is 7814037168 sectors, above the 32-bit limit, so the result must exceed the largest
    // MB figure a 32-bit sector count could give.
    EXPECT_GT(IdemaMB(4000), 0xFFFFFFFFull / 2048);
    // A factor of zero means no scaling, not a size of zero, so a percent setting of "0" leaves
    // the capacity as it is.
    EXPECT_EQ(ScaleMB(1000, 0.0), 1000u);
    EXPECT_EQ(ScaleMB(1000, 0.93), 930u);
    EXPECT_EQ(SizePercentFactor(""), 0.0);
    EXPECT_EQ(SizePercentFactor("0"), 0.0);
    EXPECT_DOUBLE_EQ(SizePercentFactor(" 0.9 "), 0.9);
}

TEST(MPPassText, CapacityModelSerialAndSummary) {
    PassTextParts parts;
    // 13107 MB / 1024 is 12.8, cut to 12 in the text; the nominal size follows in brackets.
    parts.capacityMB = 13107;
    parts.nominalGB = 16;
    // This model text already ends in a star, so no second one comes before the serial; "MODEL"
    // below gets one added.
    parts.modelText = "OXBEND SAT*A SSD*";
    parts.serialText = "OXBSIM1";
    parts.summary = "OB+OLB/RB:12+0/0*";
    EXPECT_EQ(ComposePassText(parts),
              "Pass*13107 MB*12(16) GB*OXBEND SAT*A SSD*OXBSIM1*OB+OLB/RB:12+0/0*");

    // The same parts are reused, so the capacity and serial carry over. With 24 slots the separate
    // MB figure is dropped.
    parts.slotCount = 24;
    parts.modelText = "MODEL";
    parts.summary = "";
    EXPECT_EQ(ComposePassText(parts), "Pass*12(16) GB*MODEL*OXBSIM1*");

    // 900 MB is less than one GB and would be cut to 0, so the figure stays in MB, and the unit
    // applies to the bracketed size too.
    parts.capacityMB = 900;
    EXPECT_EQ(ComposePassText(parts), "Pass*900(16) MB*MODEL*OXBSIM1*");
}

TEST(MPPassText, ReducedCapacityCarriesTheDownArrow) {
    PassTextParts parts;
    parts.autoCapacity = true;
    // The selected size is below the nominal 256, which adds the mark after "Pass" and puts 240 in
    // the brackets.
    parts.selectedGB = 240;
    parts.nominalGB = 256;
    parts.capacityMB = 900;
    parts.modelText = "***";
    parts.serialText = "*";
    // "Pass*%s*%s%s" with the model "***" and the serial "*", then "*" and an empty summary.
    EXPECT_EQ(ComposePassText(parts), "Pass\xA1\xF5*900(240) MB******");
    // Selected equals nominal: nothing is reduced, so the star directly follows "Pass".
    parts.selectedGB = 256;
    EXPECT_EQ(ComposePassText(parts).substr(0, 5), "Pass*");
    parts.selectedGB = 0;  // nothing selected: the nominal size and no arrow
    EXPECT_EQ(ComposePassText(parts), "Pass*900(256) MB******");
}

TEST(MPPassText, NoLaterBadMarkerLeavesTheText) {
    PassTextParts parts;
    parts.capacityMB = 900;
    parts.modelText = "M";
    parts.serialText = "S";
    // The marker goes together with its own trailing star; otherwise two stars would stand before
    // T(40).
    parts.summary = "OB+OLB/RB:1+0/0*NoRBBLBB*T(40)*";
    EXPECT_EQ(ComposePassText(parts), "Pass*900(0) MB*M*S*OB+OLB/RB:1+0/0*T(40)*");
}

TEST(AtaPairText, SwapsPairsAndStopsEachPairAtZero) {
    std::vector<std::uint8_t> bytes(64, 0);
    const std::string word = "BADC";  // "ABCD" as swapped pairs
    std::copy(word.begin(), word.end(), bytes.begin() + 20);
    EXPECT_EQ(AtaPairText(bytes.data(), 20, 10), "ABCD");
    // Byte 25 comes first once its pair is swapped, and the zero in byte 24 then ends the pair.
    bytes[25] = 'E';  // a pair whose second byte is zero adds its first character
    EXPECT_EQ(AtaPairText(bytes.data(), 20, 10), "ABCDE");
    // Byte 26 comes second after the swap, behind the zero in byte 27, so the Z is never reached.
    bytes[26] = 'Z';  // a pair whose first byte is zero adds nothing
    EXPECT_EQ(AtaPairText(bytes.data(), 20, 10), "ABCDE");
    // Three groups of one pair each, with a star between groups but none after the last.
    EXPECT_EQ(AtaPairGroups(bytes.data(), 20, 1, 3), "AB*CD*E");
    std::vector<std::uint8_t> empty(512, 0);
    // Empty groups keep their separators: four groups give three stars and two give one, the model
    // and serial texts used in the reduced-capacity test above.
    EXPECT_EQ(AtaPairGroups(empty.data(), 54, 5, 4), "***");
    EXPECT_EQ(AtaPairGroups(empty.data(), 20, 5, 2), "*");
}

TEST(BurnInAmount, OnlyATextWithANumberGivesAnAmount) {
    struct Case {
        const char* text;
        bool read;
        float amount;
    };
    for (const Case& c : std::vector<Case>{{"50", true, 50.0f},
                                           {" 12.5 ", true, 12.5f},
                                           {"7GB", true, 7.0f},
                                           {".5", true, 0.5f},
                                           {"", false, -1.0f},
                                           {"  ", false, -1.0f},
                                           {"abc", false, -1.0f},
                                           {"-", false, -1.0f}}) {
        // The preset shows that a text without a number leaves the caller's amount untouched;
        // "7GB" reads as 7 because text after the number is ignored.
        float amount = -1.0f;
        EXPECT_EQ(ReadBurnInAmount(c.text, amount), c.read) << c.text;
        EXPECT_FLOAT_EQ(amount, c.amount) << c.text;
    }
}

}  // namespace
