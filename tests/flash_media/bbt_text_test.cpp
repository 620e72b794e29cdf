// BBT.txt: line wrapping, the entries and record dumps the writer produces, the readers, and what
// a write that fails leaves behind.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bbt_record.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "support/station_state_fixture.h"

namespace {

using bbt_test::MakeRecord;
using bbt_test::RecordLayout;

// The doubled backslashes are C++ escapes, so the device receives a drive-letter path. The tests
// reach the same file on disk as Configuration/BBT/BBT.txt below Root(), and the two spellings
// must stay in step.
constexpr char kPath[] = "C:\\Configuration\\BBT\\BBT.txt";

// Splits on CR LF and drops the separators, so a lone CR or LF would stay inside a line and show
// up as a mismatch. Empty text gives no lines and passes the check below.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos;
         end = text.find("\r\n", from)) {
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    // After the loop, from is the start of whatever follows the last CR LF, so it equals the size
    // only when nothing does. An unterminated rest is not returned, but it fails here. This has to
    // be EXPECT because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(from, text.size()) << "every line ends in CR LF";
    return lines;
}

// Builds the list as the writer prints it: four lower-case hex digits, joined by a comma and a
// blank. Addresses(9, 2) gives "0009, 000a".
std::string Addresses(int first, int count) {
    std::string list;
    for (int a = first; a < first + count; ++a) {
        list += (list.empty() ? "" : ", ") + platform::Format("%04x", a);
    }
    return list;
}

// Only the head, up to and including the semicolon, is measured against the width. The tail may
// run past it: ten addresses make a head of 82 characters, and the count behind it takes the line
// to 96 without a break. Once the head does not fit, later pieces are indented and the tail gets a
// line of its own, even when it is empty.
TEST(BbtTextWrap, LinesBreakAfterTheirHeadWidth) {
    const std::string blanks23(23, ' ');
    const std::string ten = "        CE_00/Die_00 = " + Addresses(0, 10) + ";";
    const std::string eleven = "        CE_00/Die_00 = " + Addresses(0, 11) + ";";
    // The dump head is 13 characters, 64 times 3 and a semicolon, 206 in all. The first line takes
    // 62 and each later one 48 behind 14 blanks, and 62 + 3 * 48 is exactly 206. The semicolon
    // therefore ends the fourth line, and the fifth holds only the indent of the empty tail.
    std::string raw = "        RAW =";
    for (int i = 0; i < 64; ++i) {
        raw += platform::Format(" %02X", i);
    }
    raw += ";";
    const std::string longNoSemicolon(30, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::uint32_t width, indent;
        std::vector<std::string> lines;
    };
    // In the last case a continuation line would have no room behind its indent, so no piece could
    // ever be taken. The text has to come back whole instead.
    const Case cases[] = {
        {"short line", "abc; tail", 10, 2, {"abc; tail"}},
        {"ten addresses stay on one line (82 characters)",
         ten + " // Count = 10",
         83,
         23,
         {ten + " // Count = 10"}},
        {"eleven addresses take three lines",
         eleven + " // Count = 11",
         83,
         23,
         {eleven.substr(0, 83), blanks23 + "000a;", blanks23 + " // Count = 11"}},
        {"RAW dump of 64 bytes",
         raw,
         62,
         14,
         {raw.substr(0, 62), std::string(14, ' ') + raw.substr(62, 48),
          std::string(14, ' ') + raw.substr(110, 48), std::string(14, ' ') + raw.substr(158, 48),
          std::string(14, ' ')}},
        {"no semicolon: all head, empty tail",
         longNoSemicolon,
         20,
         5,
         {longNoSemicolon.substr(0, 20), "     " + longNoSemicolon.substr(20), "     "}},
        {"width not above the indent", longNoSemicolon, 5, 5, {longNoSemicolon}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitLines(CSlotDevice::WrapBBTTextLine(c.text, c.width, c.indent)), c.lines);
    }
    // These two checks pin the sums behind the width of 83: a prefix of 23 characters plus ten
    // addresses of six characters with their separators. Ten addresses closed by a semicolon are
    // one shorter and fit, while an eleventh moves the break to just behind a separator, never
    // into an address.
    EXPECT_EQ(ten.size(), 82u);
    EXPECT_EQ(eleven.substr(0, 83).substr(81), ", ");
}

// Gives each test a device with a small known geometry, a parameter record describing that
// geometry and an RDT record with recognisable bytes. HoldTable puts flags into the device's
// table, the writer turns them into BBT.txt, and the readers turn the file back into a table or a
// record. WriteFile can stand in for the writer when a test needs text the writer would not
// produce.
class BbtTextFile : public oxbend_test::StationStateTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because the directory and the device's log root below
        // are made inside the station state it prepares.
        StationStateTest::SetUp();
        std::filesystem::create_directories(Root() / "Configuration" / "BBT");
        m_Device = std::make_unique<CSlotDevice>(0, LinkMode::kSataTester, 1, 1, MakeLogRoot(),
                                                 nullptr, nullptr);
        m_Device->WriteReport("START");
        m_Device->m_ChannelCount = 1;
        m_Device->m_DiePerFlash = 1;
        m_Device->m_MaxBlockPerCE = 16;
        // Two CEs of 16 blocks, one plane: the address is the row.
        m_Layout = bbt_test::Layout(16, 2, 1, 1);
        // The writer and the readers take the geometry from this record, so it must describe the
        // same layout that Index assumes: two CEs side by side in each row.
        m_Record = MakeRecord(m_Layout);
        for (std::size_t i = 0; i < m_Rdt.size(); ++i) {
            // The bytes run from 0xA0 to 0xDF. All differ and none is zero, so a shifted,
            // shortened or cleared record cannot compare equal.
            m_Rdt[i] = static_cast<std::uint8_t>(0xA0 + i);
        }
    }
    void TearDown() override {
        // The device goes first, while the station state it was built on still stands.
        m_Device.reset();
        StationStateTest::TearDown();
    }

    // Entry of CE `ce`, block `block` in the context's table.
    static std::size_t Index(int ce, int block) { return static_cast<std::size_t>(2 * block + ce); }

    // Replaces the device's table with 512 zeroed bytes and sets the given entries. The device
    // holds the buffer from then on, so the previous one is released first and would leak
    // otherwise. With two CEs to a row, 512 bytes are 256 rows; the highest valid index is
    // Index(1, 255), which is 511. If an index is given twice, the later flags win.
    std::uint8_t* HoldTable(const std::vector<std::pair<std::size_t, std::uint8_t>>& entries) {
        m_Device->ReleaseBBTBuffer();
        m_Device->m_BBTBuffer = new std::uint8_t[512]();
        for (const auto& [index, flags] : entries) {
            m_Device->m_BBTBuffer[index] = flags;
        }
        return m_Device->m_BBTBuffer;
    }

    std::vector<std::string> FileLines() const {
        return SplitLines(ReadFile("Configuration/BBT/BBT.txt"));
    }

    // The path is asked of the device, so this works only while m_Device is alive.
    std::string Report() const {
        std::string bytes;
        platform::ReadWholeFile(m_Device->m_ReportPath, bytes);
        return bytes;
    }

    std::unique_ptr<CSlotDevice> m_Device;
    RecordLayout m_Layout;
    std::array<std::uint8_t, 64> m_Record{};
    std::array<std::uint8_t, 64> m_Rdt{};
};

// Flags 0x80 on eleven blocks of CE 0 must fill only the first section, with one address more than
// a line holds. Flags 0x22 on block 3 of CE 1 must appear twice: 0x20 puts the address under
// [Later Bad], and 0x02 puts it under that section's Program Fail list as well.
TEST_F(BbtTextFile, WritesSectionsEntriesAndRecordDumps) {
    std::vector<std::pair<std::size_t, std::uint8_t>> entries;
    for (int block = 0; block < 11; ++block) {
        entries.emplace_back(Index(0, block), 0x80);
    }
    entries.emplace_back(Index(1, 3), 0x22);
    HoldTable(entries);
    ASSERT_TRUE(m_Device->WriteBBTTextFile(kPath, 2, m_Record.data(), m_Rdt.data()));

    const std::string blanks23(23, ' ');
    // The first line ends in a comma and a blank: 23 characters of prefix, 58 of addresses and 2
    // of separator fill the width of 83 exactly.
    std::vector<std::string> expected = {
        "[Early Bad]",
        "        CE_00/Die_00 = " + Addresses(0, 10) + ", ",
        blanks23 + "000a;",
        blanks23 + " // Count = 11",
        "        CE_01/Die_00 = ; // Count = 0",
    };
    const char* const later[] = {"[Early Bad | Read Fail]",
                                 "[Early Bad | Program Fail]",
                                 "[Early Bad | Erase Fail]",
                                 "[Early Bad | Raid Bad]",
                                 "[Later Bad]",
                                 "[Later Bad | Read Fail]",
                                 "[Later Bad | Program Fail]",
                                 "[Later Bad | Erase Fail]",
                                 "[Later Bad | Raid Bad]",
                                 "[RDT Bad]"};
    // A section is written even when it has nothing to list, with one line for each CE and a count
    // of 0. The file therefore has the same headers whatever the table holds.
    for (const char* header : later) {
        const std::string name = header;
        const bool listed = name == "[Later Bad]" || name == "[Later Bad | Program Fail]";
        expected.push_back(name);
        expected.push_back("        CE_00/Die_00 = ; // Count = 0");
        expected.push_back(listed ? "        CE_01/Die_00 = 0003; // Count = 1"
                                  : "        CE_01/Die_00 = ; // Count = 0");
    }
    // Repeats the wrapping of a 64-byte record, with cuts at 62, 110 and 158. Each of the four
    // text lines carries 16 bytes, and the indented blank line at the end belongs to the dump.
    const auto dump = [](const std::array<std::uint8_t, 64>& record) {
        std::string raw = "        RAW =";
        for (std::uint8_t byte : record) {
            raw += platform::Format(" %02X", byte);
        }
        raw += ";";
        const std::string blanks14(14, ' ');
        return std::vector<std::string>{raw.substr(0, 62), blanks14 + raw.substr(62, 48),
                                        blanks14 + raw.substr(110, 48),
                                        blanks14 + raw.substr(158, 48), blanks14};
    };
    // The order is fixed: the RDT record, then the parameter record, then the closing line.
    // Comparing the whole file also catches extra or missing lines between them.
    expected.push_back("[RDT Info]");
    for (const std::string& line : dump(m_Rdt)) {
        expected.push_back(line);
    }
    expected.push_back("[BBT Parameter]");
    for (const std::string& line : dump(m_Record)) {
        expected.push_back(line);
    }
    expected.push_back("// Done");
    EXPECT_EQ(FileLines(), expected);
}

// Bit n of the map stands for CE n, so 0x0002 leaves CE 1 alone. Finding the next header at index
// 2 proves that CE 0 was skipped and not merely moved.
TEST_F(BbtTextFile, WritesOnlyTheMappedAndPopulatedCes) {
    HoldTable({});
    m_Device->m_CEMap = 0x0002;
    ASSERT_TRUE(m_Device->WriteBBTTextFile(kPath, 2, m_Record.data(), m_Rdt.data()));
    const auto lines = FileLines();
    EXPECT_EQ(lines[1], "        CE_01/Die_00 = ; // Count = 0");
    EXPECT_EQ(lines[2], "[Early Bad | Read Fail]");

    // A dynamic-CE drive lists the populated positions of the 64 it is written for.
    m_Device->m_CEMap = 0;
    m_Device->m_IsDynamicCE = 1;
    // Bits 0 and 63 are set, the two ends of the mask. CE_63 must follow CE_00 directly, which a
    // mask cut to 32 bits could not give.
    m_Device->m_CEPositionMask = 0x8000000000000001ull;
    ASSERT_TRUE(m_Device->WriteBBTTextFile(kPath, 64, m_Record.data(), m_Rdt.data()));
    const auto wide = FileLines();
    EXPECT_EQ(wide[1], "        CE_00/Die_00 = ; // Count = 0");
    EXPECT_EQ(wide[2], "        CE_63/Die_00 = ; // Count = 0");  // no code byte: empty
    EXPECT_EQ(wide[3], "[Early Bad | Read Fail]");
}

// The text holds less than the flag byte, so some codes change on the way through the file. 0x20
// and 0x12 are both listed as later bad, and that section reads back as 0x30, giving 0x30 and
// 0x32. 0x41 loses its low bit because [RDT Bad] has no lists by cause. 0x81 and 0x8F survive
// because the early bad sections carry the cause bits.
TEST_F(BbtTextFile, ReadingBackKeepsEachSectionsMarks) {
    struct Case {
        std::uint8_t written, readBack;
    };
    const Case cases[] = {
        {0x81, 0x81}, {0x20, 0x30}, {0x41, 0x40}, {0x12, 0x32}, {0x8F, 0x8F}, {0x00, 0x00},
    };
    std::vector<std::pair<std::size_t, std::uint8_t>> entries;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Entry i goes to block i and alternates between the CEs, so swapped CEs or rows would put
        // a mark in the wrong place.
        entries.emplace_back(Index(static_cast<int>(i % 2), static_cast<int>(i)), cases[i].written);
    }
    HoldTable(entries);
    ASSERT_TRUE(m_Device->WriteBBTTextFile(kPath, 2, m_Record.data(), m_Rdt.data()));

    std::vector<std::uint8_t> table(512, 0);
    ASSERT_TRUE(m_Device->ReadBBTTextBadBlocks(kPath, table.data(), m_Record.data()));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(::testing::Message() << "entry " << int{cases[i].written});
        EXPECT_EQ(table[Index(static_cast<int>(i % 2), static_cast<int>(i))], cases[i].readBack);
    }
    // Five of the six codes are not zero, so the other 507 entries must still be clear.
    EXPECT_EQ(std::count(table.begin(), table.end(), 0), 512 - 5);

    std::array<std::uint8_t, 64> rdt{};
    std::array<std::uint8_t, 64> parameter{};
    ASSERT_TRUE(m_Device->ReadBBTTextRDTInfo(kPath, rdt.data()));
    ASSERT_TRUE(m_Device->ReadBBTTextParameter(kPath, parameter.data()));
    EXPECT_EQ(rdt, m_Rdt);
    EXPECT_EQ(parameter, m_Record);
    EXPECT_FALSE(Report().find("outside the table geometry") != std::string::npos);
}

// A reader finds its header and then takes the next RAW, even one that belongs to a later section.
// Once a RAW is found the record is rewritten whole, with zeros behind the bytes given. Without a
// header or a RAW the record stays as it was. The result is true in all these cases, so it does
// not tell a caller whether anything was read.
TEST_F(BbtTextFile, RecordReadersTakeWhatTheDumpHolds) {
    const std::array<std::uint8_t, 64> untouched = m_Rdt;
    struct Case {
        const char* name;
        std::string file;
        bool parameterSection;
        std::vector<std::uint8_t> bytes;  // the record's first bytes, the rest 0
        bool changed;
    };
    // In the bounded values case, zz is not a number and 100 does not fit a byte; both become 0
    // but keep their place, so Ff still lands in the fourth byte. Digits may be of either case,
    // and one digit is enough.
    const Case cases[] = {
        {"cut short",
         "[RDT Info]\r\n        RAW = 56 4C 52 54\r\n",
         false,
         {0x56, 0x4C, 0x52, 0x54},
         true},
        {"no RAW in its section takes the next RAW",
         "[RDT Info]\r\n[BBT Parameter]\r\n        RAW = 44 42;\r\n",
         false,
         {0x44, 0x42},
         true},
        {"bounded values",
         "[BBT Parameter]\r\n  RAW = 1 zz 100 Ff;\r\n",
         true,
         {1, 0, 0, 0xFF},
         true},
        {"no section", "[BBT Parameter]\r\n        RAW = 44 42;\r\n", false, {}, false},
        {"no RAW line", "[RDT Info]\r\n// Done\r\n", false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("Configuration/BBT/BBT.txt", c.file);
        std::array<std::uint8_t, 64> record = untouched;
        ASSERT_TRUE(c.parameterSection ? m_Device->ReadBBTTextParameter(kPath, record.data())
                                       : m_Device->ReadBBTTextRDTInfo(kPath, record.data()));
        std::array<std::uint8_t, 64> expected = untouched;
        if (c.changed) {
            expected.fill(0);
            std::copy(c.bytes.begin(), c.bytes.end(), expected.begin());
        }
        EXPECT_EQ(record, expected);
    }

    // A missing file also counts as success and leaves the caller's buffers alone. Callers have to
    // fill them beforehand.
    std::filesystem::remove(Root() / "Configuration" / "BBT" / "BBT.txt");
    std::array<std::uint8_t, 64> record = untouched;
    // The filler is not zero, so clearing the table would be noticed as well as marking it.
    std::vector<std::uint8_t> table(512, 0x5A);
    EXPECT_TRUE(m_Device->ReadBBTTextRDTInfo(kPath, record.data()));
    EXPECT_TRUE(m_Device->ReadBBTTextBadBlocks(kPath, table.data(), m_Record.data()));
    EXPECT_EQ(record, untouched);
    EXPECT_EQ(std::count(table.begin(), table.end(), 0x5A), 512);
}

// An entry runs to its semicolon, so the address 0002 on the continuation line still belongs to CE
// 0. The entry with 0007 has none before the next header and is dropped whole. A bad address does
// not spoil its neighbours: 0006 is marked, while 0fff would be index 8191 in a table of 512 and
// is passed over.
TEST_F(BbtTextFile, HandEditedEntriesOutsideTheGeometryAreIgnoredAndCounted) {
    WriteFile("Configuration/BBT/BBT.txt",
              "[Early Bad]\r\n"
              "        CE_00/Die_00 = 0001,\r\n"
              "                       0002; // Count = 2\r\n"
              "        CE_40/Die_00 = 0003; // Count = 1\r\n"
              "        CE_01/Die_05 = 0004; // Count = 1\r\n"
              "        CE_x/Die_00 = 0005; // Count = 1\r\n"
              "        CE_01/Die_00 = 0006, 0fff; // Count = 2\r\n"
              "        CE_01/Die_00 = 0007,\r\n"
              "[Later Bad]\r\n"
              "   CE_01/Die_00 = 0008; // Count = 1\r\n");
    std::vector<std::uint8_t> table(512, 0);
    ASSERT_TRUE(m_Device->ReadBBTTextBadBlocks(kPath, table.data(), m_Record.data()));
    std::vector<std::size_t> marked;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] != 0) {
            marked.push_back(i);
        }
    }
    EXPECT_EQ(marked,
              (std::vector<std::size_t>{Index(0, 1), Index(0, 2), Index(1, 6), Index(1, 8)}));
    // The header decides the value: an address under [Later Bad] is marked 0x30.
    EXPECT_EQ(table[Index(1, 8)], 0x30);
    // CE 40, die 5, CE "x" and the entry cut off by the next section.
    EXPECT_NE(Report().find("   BBT.txt: 4 entries outside the table geometry ignored \r\n"),
              std::string::npos);
}

TEST_F(BbtTextFile, AHugeRowCountIsWalkedOnlyAsFarAsTheTable) {
    // The record claims 2^32 - 1 rows; its table is one sector. Every walk of one CE and die
    // must stop at the table's end rather than run through the claimed rows.
    bbt_test::RecordLayout layout = bbt_test::Layout(16, 2, 1, 1);
    layout.rows = 0xFFFFFFFFu;
    const std::array<std::uint8_t, 64> record = MakeRecord(layout);
    WriteFile("Configuration/BBT/BBT.txt",
              "[Early Bad]\r\n"
              "        CE_00/Die_00 = 0001, 0005; // Count = 2\r\n"
              "        CE_01/Die_00 = 00ff; // Count = 1\r\n");
    // Index(1, 255) is 511, the last byte of the table. A walk that stops a row early misses it,
    // and one that goes a row further leaves the buffer.
    HoldTable({{Index(1, 3), 0x80}, {Index(1, 255), 0x80}});
    struct Case {
        const char* name;
        std::function<void()> walk;
    };
    std::vector<std::uint8_t> table(512, 0);
    // The list goes in far larger than two addresses need, so its size does not limit the walk
    // under test.
    std::vector<std::uint8_t> list(64 * 1024);  // an address list's size
    std::uint32_t count = 0;
    const Case cases[] = {
        {"BBT.txt read into a table",
         [&] { ASSERT_TRUE(m_Device->ReadBBTTextBadBlocks(kPath, table.data(), record.data())); }},
        {"address list of a CE",
         [&] { m_Device->ListBBTTextAddresses(list.data(), count, 1, 0, record.data(), 0x80, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        // A failing ASSERT inside a walk leaves only the lambda, so the time check and the
        // comparisons below still run.
        c.walk();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
    std::vector<std::size_t> marked;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] != 0) {
            marked.push_back(i);
        }
    }
    EXPECT_EQ(marked, (std::vector<std::size_t>{Index(0, 1), Index(0, 5), Index(1, 255)}));
    // Both 0x80 entries of CE 1 are found, including the one in the last row.
    EXPECT_EQ(count, 2u);

    // Without planes no row has an entry: nothing is walked at all.
    layout.planes = 0;
    const std::array<std::uint8_t, 64> planeless = MakeRecord(layout);
    std::vector<std::uint8_t> untouched(512, 0);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(m_Device->ReadBBTTextBadBlocks(kPath, untouched.data(), planeless.data()));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(std::count(untouched.begin(), untouched.end(), 0), 512);
}

// The new text must reach its place only when it is complete. Limiting the file size makes the
// write fail after it has begun, which a missing directory or a locked file would not show.
TEST_F(BbtTextFile, AFailedWriteKeepsTheOldFile) {
    WriteFile("Configuration/BBT/BBT.txt", "old table\r\n");
    HoldTable({{Index(0, 1), 0x80}});
    // The new file cannot grow past 16 bytes: its write fails half-way.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write return an error that the device can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. It can be raised again without privileges as long as the
    // hard limit stays.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, because the limit applies to the whole process and
    // must be lifted before anything else writes a file.
    const bool written = m_Device->WriteBBTTextFile(kPath, 2, m_Record.data(), m_Rdt.data());
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(m_Device->m_ErrorCode, "A_x08");
    // rfind with position 0 tests for a prefix. The next check asks for more text behind it, so
    // the message must also carry some detail of the failure.
    EXPECT_EQ(m_Device->m_ErrorMessage.rfind("Open save file Failed.", 0), 0u);
    EXPECT_GT(m_Device->m_ErrorMessage.size(), std::strlen("Open save file Failed."));
    EXPECT_EQ(m_MessageBoxes.Texts(), std::vector<std::string>{m_Device->m_ErrorMessage});
    EXPECT_EQ(ReadFile("Configuration/BBT/BBT.txt"), "old table\r\n");
    EXPECT_EQ(Report().find("[ Fail ]"), std::string::npos);  // no failure block
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(Root() / "Configuration" / "BBT")) {
        ++files;
    }
    EXPECT_EQ(files, 1u);  // no temporary file left beside it
}

}  // namespace
