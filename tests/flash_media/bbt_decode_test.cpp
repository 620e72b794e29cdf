// The table-walking operations of the slot context on tables built in the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "bbt_record.h"
#include "file_formats/settings_paths.h"
#include "platform/profile.h"
#include "slot_engine/slot_device.h"
#include "support/station_state_fixture.h"

namespace {

using bbt_test::MakeRecord;
using bbt_test::RecordLayout;

// Two CEs, one die, two planes, two rows: entry (CE s, row r, plane p) at (2r + s) x 2 + p.
RecordLayout SmallLayout() {
    // Makes 2 x 2 x 1 x 2 = 8 entries, the number that the totals below rely on.
    return bbt_test::Layout(2, 2, 1, 2);
}

// For example, CE 1, row 1, plane 1 gives (2 + 1) x 2 + 1 = 7, the last entry.
std::size_t SmallIndex(int ce, int row, int plane) {
    return static_cast<std::size_t>((2 * row + ce) * 2 + plane);
}

// Holds a slot device together with the record that describes its table. The tests put flag bytes
// straight into the device's buffer, so no drive is needed.
class BbtDecode : public oxbend_test::StationStateTest {
protected:
    void SetUp() override {
        StationStateTest::SetUp();
        std::filesystem::create_directories(Root() / "Configuration" / "System");
        m_Device = std::make_unique<CSlotDevice>(0, LinkMode::kSataTester, 11, "Slot", 0, 0);
        // One channel and one die per flash fit the single die of the layouts used here.
        m_Device->m_ChannelCount = 1;
        m_Device->m_DiePerFlash = 1;
    }
    void TearDown() override {
        // The device goes before the station state it was built on is torn down.
        m_Device.reset();
        StationStateTest::TearDown();
    }

    // Puts a table of the record's size into the context: zeros, then `entries` (index, flags).
    void Hold(const RecordLayout& layout,
              const std::vector<std::pair<std::size_t, std::uint8_t>>& entries) {
        m_Layout = layout;
        m_Record = MakeRecord(layout);
        // Releases the table of an earlier call, so a test may call Hold repeatedly; the device
        // owns the new buffer from here on.
        m_Device->ReleaseBBTBuffer();
        const std::size_t bytes = std::size_t{layout.sizeSectors} * 512;
        // The parentheses zero the buffer, which makes each entry not listed a good one.
        m_Device->m_BBTBuffer = new std::uint8_t[bytes]();
        for (const auto& [index, flags] : entries) {
            m_Device->m_BBTBuffer[index] = flags;
        }
    }

    // The addresses ListBadBlockAddresses or ListBBTTextAddresses left in the list.
    static std::vector<std::uint16_t> Addresses(const std::vector<std::uint8_t>& list) {
        // Reads pairs of bytes, low byte first, up to the end mark 0xFFFF: the bytes 03 00 give
        // address 3. The list must be at least 64 KB long, since a missing end mark lets the loop
        // run that far.
        std::vector<std::uint16_t> found;
        for (std::size_t i = 0; i + 1 < 65536; i += 2) {
            const auto address = static_cast<std::uint16_t>(list[i] | list[i + 1] << 8);
            if (address == 0xFFFF) {
                break;
            }
            found.push_back(address);
        }
        return found;
    }

    std::unique_ptr<CSlotDevice> m_Device;
    RecordLayout m_Layout;
    std::array<std::uint8_t, 64> m_Record{};
};

TEST_F(BbtDecode, TotalsCountEarlyRdtRunAndGood) {
    Hold(SmallLayout(), {{SmallIndex(0, 0, 0), 0x80},
                         {SmallIndex(0, 0, 1), 0xC0},
                         {SmallIndex(0, 1, 0), 0x41},
                         {SmallIndex(1, 0, 0), 0x10},
                         {SmallIndex(1, 1, 1), 0x02}});
    // Starts from 9 so that a total which is added to instead of set would show.
    std::uint32_t totals[4] = {9, 9, 9, 9};
    m_Device->CountBadBlockTotals(totals, 2, m_Record.data());
    // 0xC0 is not exactly early bad; 0x41 counts as RDT and as run bad, lowering good twice.
    EXPECT_EQ(totals[0], 1u);
    // 0xC0 and 0x41 both carry the RDT bit 0x40.
    EXPECT_EQ(totals[1], 2u);
    // 0x41, 0x10 and 0x02 each have a bit outside 0xC0.
    EXPECT_EQ(totals[2], 3u);
    // Good is the 8 entries less 1 + 2 + 3, not less the five entries that have flags.
    EXPECT_EQ(totals[3], 8u - 6u);
}

// An entry counts when it has the include bit and no exclude bit; CE -1 stands for all CEs. The
// first case is stricter: 0x09 has no bit of 0xC0 and is still left out.
TEST_F(BbtDecode, CountBadBlocksByMasksAndCe) {
    Hold(SmallLayout(), {{SmallIndex(0, 0, 0), 0x09},
                         {SmallIndex(0, 0, 1), 0x08},
                         {SmallIndex(0, 1, 0), 0x88},
                         {SmallIndex(1, 0, 0), 0x80},
                         {SmallIndex(1, 1, 0), 0xC0},
                         {SmallIndex(1, 1, 1), 0x82}});
    struct Case {
        std::int32_t ce;
        std::uint8_t include, exclude;
        std::uint32_t count;
    };
    // In the fourth case, for instance, 0x88, 0xC0 and 0x82 each have a bit of 0x4F, which leaves
    // 0x80 alone.
    const Case cases[] = {
        {-1, 0x08, 0xC0, 1},  // raid bad alone: 0x09 and 0x88 are not counted
        {-1, 0x08, 0x00, 3}, {-1, 0x80, 0x40, 3}, {-1, 0x80, 0x4F, 1}, {0, 0x80, 0x00, 1},
        {1, 0x80, 0x00, 3},  {1, 0x02, 0x40, 1},  {5, 0x80, 0x00, 0},  // beyond the CE count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "ce " << c.ce << " include " << int{c.include}
                                          << " exclude " << int{c.exclude});
        EXPECT_EQ(m_Device->CountBadBlocks(2, c.ce, m_Record.data(), c.include, c.exclude),
                  c.count);
    }
}

// The counts are indexed by CE and then by the whole flag byte, so one walk keeps each combination
// of flags apart.
TEST_F(BbtDecode, EntryCountsPerCeHoldEveryEntryTheWalkFinds) {
    Hold(SmallLayout(), {{SmallIndex(0, 0, 0), 0x09},
                         {SmallIndex(0, 0, 1), 0x08},
                         {SmallIndex(0, 1, 0), 0x88},
                         {SmallIndex(1, 0, 0), 0x88},
                         {SmallIndex(1, 1, 0), 0xC0},
                         {SmallIndex(1, 1, 1), 0x88}});
    auto counts = std::make_unique<CSlotDevice::EntryCounts>();
    (*counts)[5][0x80] = 7;  // cleared first
    m_Device->CountBadBlockEntries(*counts, 2, m_Record.data());
    EXPECT_EQ((*counts)[0][0x09], 1u);
    EXPECT_EQ((*counts)[0][0x08], 1u);
    EXPECT_EQ((*counts)[0][0x88], 1u);
    EXPECT_EQ((*counts)[1][0x88], 2u);
    EXPECT_EQ((*counts)[1][0xC0], 1u);
    EXPECT_EQ((*counts)[5][0x80], 0u);
    // Every entry of the table is counted once: good ones (0) among them.
    std::uint64_t all = 0;
    for (const auto& ce : *counts) {
        for (const std::uint32_t n : ce) {
            all += n;
        }
    }
    // Six flagged entries and two good ones.
    EXPECT_EQ(all, 8u);
}

// Each way of leaving out a CE is tried alone, against a first count of 2 with both CEs walked.
TEST_F(BbtDecode, WalksOnlySelectedCes) {
    RecordLayout layout = SmallLayout();
    Hold(layout, {{SmallIndex(0, 0, 0), 0x80}, {SmallIndex(1, 0, 0), 0x80}});
    EXPECT_EQ(m_Device->CountBadBlocks(2, -1, m_Record.data(), 0x80, 0), 2u);

    // Bit 1 selects CE 1. A map of 0 sets no limit, as the first count shows, so the map goes back
    // to 0 afterwards.
    m_Device->m_CEMap = 0x0002;
    EXPECT_EQ(m_Device->CountBadBlocks(2, -1, m_Record.data(), 0x80, 0), 1u);
    m_Device->m_CEMap = 0;

    m_Device->m_IsDynamicCE = 1;
    m_Device->m_CEPositionMask = 0x1;
    // The count of 64 goes far beyond the two CEs of the table; the position mask picks the one
    // that is walked.
    EXPECT_EQ(m_Device->CountBadBlocks(64, -1, m_Record.data(), 0x80, 0), 1u);
    m_Device->m_IsDynamicCE = 0;

    // A CE whose code is '?' is passed over. The codes are part of the record, so it has to be
    // built again.
    layout.ceCodes = {0, '?'};
    Hold(layout, {{SmallIndex(0, 0, 0), 0x80}, {SmallIndex(1, 0, 0), 0x80}});
    EXPECT_EQ(m_Device->CountBadBlocks(2, -1, m_Record.data(), 0x80, 0), 1u);

    // No table held: nothing to count.
    m_Device->ReleaseBBTBuffer();
    EXPECT_EQ(m_Device->CountBadBlocks(2, -1, m_Record.data(), 0x80, 0), 0u);
}

// Kind 1 counts the early side, kind 2 the later side narrowed by the selector, and kind 3 both.
TEST_F(BbtDecode, PerPlaneCountsByBadKindAndSelector) {
    Hold(SmallLayout(), {{SmallIndex(0, 0, 0), 0x80},
                         {SmallIndex(0, 0, 1), 0x48},
                         {SmallIndex(0, 1, 0), 0x08},
                         {SmallIndex(0, 1, 1), 0x50},
                         {SmallIndex(1, 0, 1), 0x09},
                         {SmallIndex(1, 1, 1), 0x24}});
    struct Case {
        std::uint8_t badKind, selector;
        std::uint32_t ce0Plane0, ce0Plane1, ce1Plane0, ce1Plane1;
    };
    // In the last case 0x50 matches as early side and as later bad but counts once: plane 1 of CE
    // 0 gets 2, from 0x48 and 0x50.
    const Case cases[] = {
        {1, 0, 1, 2, 0, 0},     // early side: 0xC0
        {2, 5, 1, 0, 0, 0},     // raid bad: 0x48 and 0x09 carry other bits of 0x47
        {2, 4, 0, 2, 0, 0},     // RDT bad, nothing excluded in counts
        {2, 1, 0, 0, 0, 0},     // erase fail without later bad: 0x24 has 0x20
        {2, 6, 0, 0, 0, 1},     // erase fail without early bad
        {2, 0xFF, 0, 1, 0, 1},  // later bad
        {3, 0xFF, 1, 2, 0, 1},  // early side and later bad
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "kind " << int{c.badKind} << " selector " << int{c.selector});
        CSlotDevice::PlaneCounts counts;
        // The fill shows that the function clears the counts itself, also for CE 2, which the
        // table doesn't have.
        std::memset(counts, 0xEE, sizeof counts);
        m_Device->CountBadBlocksPerPlane(counts, 2, m_Record.data(), c.badKind, c.selector);
        EXPECT_EQ(counts[0][0][0], c.ce0Plane0);
        EXPECT_EQ(counts[0][0][1], c.ce0Plane1);
        EXPECT_EQ(counts[1][0][0], c.ce1Plane0);
        EXPECT_EQ(counts[1][0][1], c.ce1Plane1);
        EXPECT_EQ(counts[2][0][0], 0u);
    }
}

TEST_F(BbtDecode, ScanAddressListsBySelection) {
    Hold(SmallLayout(), {{SmallIndex(0, 0, 0), 0x10},
                         {SmallIndex(0, 0, 1), 0x20},
                         {SmallIndex(0, 1, 0), 0x11},
                         {SmallIndex(0, 1, 1), 0x90}});
    // The 16 extra bytes are a guard zone: a write past 64 KB would change the 0x5A behind the
    // list.
    std::vector<std::uint8_t> list(65536 + 16, 0x5A);
    m_Device->ListBadBlockAddresses(list.data(), 0, 0, m_Record.data(), 2, 0xFF);
    // Addresses row x 2 + plane: 0x11 has a fail kind; 0x90 is early and later bad.
    EXPECT_EQ(Addresses(list), (std::vector<std::uint16_t>{0, 1, 3}));
    EXPECT_EQ(list[65536], 0x5A);  // the list stays within 64 KB

    // The setting takes effect on the same device at the next call. Address 3 then drops out,
    // because its 0x90 is early bad as well.
    platform::WriteProfileString(kMPToolSettingPath, "General Info", "OnlyShowCurLBBAddr", "1");
    m_Device->ListBadBlockAddresses(list.data(), 0, 0, m_Record.data(), 2, 0xFF);
    EXPECT_EQ(Addresses(list), (std::vector<std::uint16_t>{0, 1}));

    // An absent CE leaves the list as it was.
    std::fill(list.begin(), list.end(), 0x5A);
    // Not even an end mark is written for a CE that the table lacks, so the caller can't take the
    // list as empty.
    m_Device->ListBadBlockAddresses(list.data(), 5, 0, m_Record.data(), 2, 0xFF);
    EXPECT_EQ(list[0], 0x5A);
}

TEST_F(BbtDecode, MarksTheAddressesOfABbtTextLine) {
    // With one CE, die and plane, an entry's index equals its row, so the marked indexes are the
    // addresses themselves.
    const RecordLayout layout = bbt_test::Layout(256, 1, 1, 1);
    struct Case {
        const char* line;
        std::uint32_t ce;
        std::set<std::uint16_t> marked;
    };
    // Addresses are hexadecimal and stand between the equals sign and the semicolon. Items that
    // don't fit, such as "zz", "0x12" or "12345", are skipped without losing the rest of the line.
    // A single digit needs a second blank in front when it comes first: "= 1" marks nothing, "=
    // 1" marks row 1.
    const Case cases[] = {
        {"CE_00/Die_00 = ; // Count = 0", 0, {}},
        {"CE_00/Die_00 = 0012, 0a3; // Count = 2", 0, {0x12, 0xA3}},
        {"CE_00/Die_00 =0012, 0a3 // Count = 2", 0, {}},
        {"CE_00/Die_00 = 1; // Count = 1", 0, {}},
        {"CE_00/Die_00 =  1; // Count = 1", 0, {0x01}},
        {"CE_00/Die_00 = zz, 0x12, 12345, 7,,00ff; // hand-edited", 0, {0x07, 0xFF}},
        {"CE_00/Die_00 = 0fff, 0012; // beyond the rows", 0, {0x12}},
        {"CE_01/Die_00 = 0012; // absent CE", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Hold(layout, {});
        std::vector<std::uint8_t> table(512, 0);
        // The marks go into the table passed in, not into the one the device holds.
        m_Device->MarkBBTTextAddresses(table.data(), c.line, c.ce, 0, m_Record.data(), 0x30, 0x02);
        std::set<std::uint16_t> marked;
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (table[i] != 0) {
                // Both flag arguments are set together: 0x30 | 0x02 = 0x32.
                EXPECT_EQ(table[i], 0x32);
                marked.insert(static_cast<std::uint16_t>(i));
            }
        }
        EXPECT_EQ(marked, c.marked);
    }
}

TEST_F(BbtDecode, ByteSizeFromTheRecordOrTheSystemInformation) {
    RecordLayout layout = SmallLayout();
    layout.sizeSectors = 3;
    // The record gives the size in sectors: 3 x 512 = 1536.
    EXPECT_EQ(m_Device->GetBBTByteSize(MakeRecord(layout).data()), 1536u);
    m_Device->m_BlockCount = 1000;
    m_Device->m_CECount = 3;
    m_Device->m_PlaneNumber = 2;
    m_Device->m_Page8K = true;
    // Without a record the size comes from the device: 1000 blocks x 3 CEs x 2 planes = 6000
    // bytes, rounded up to 8192 for 8K pages.
    EXPECT_EQ(m_Device->GetBBTByteSize(nullptr), 8192u);
    m_Device->m_Page8K = false;
    // The same 6000 bytes now round up to 12 sectors of 512.
    EXPECT_EQ(m_Device->GetBBTByteSize(nullptr), 6144u);
}

}  // namespace
