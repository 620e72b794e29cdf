// Tester discovery against simulated tester boards. Every disk 0-24 that holds no simulated
// tester is a scripted plain disk, so the machine's own disks never answer, and the probes each
// disk saw can be counted.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/device_io.h"
#include "platform/profile.h"
#include "sim/bench.h"
#include "support/fault_rule_helpers.h"
#include "support/scripted_device_fake.h"
#include "support/station_folder_fixture.h"
#include "tester_link/tester_finder.h"

namespace {

using oxbend_test::ScriptedDevice;

struct TesterSetup {
    std::uint32_t disk;
    std::uint8_t number;
};

// The constructor puts a plain disk on each path up to kLastDisk, Build() lays simulated testers
// over some of them, and m_Finder runs against the mix.
class TesterFinderTest : public oxbend_test::StationFolderTest {
protected:
    TesterFinderTest() {
        for (std::uint32_t disk = 0; disk <= CTesterFinder::kLastDisk; ++disk) {
            m_Disks[disk] = std::make_shared<ScriptedDevice>();
            platform::RegisterDevice(Path(disk), m_Disks[disk]);
        }
    }
    ~TesterFinderTest() override {
        // Members are destroyed only after this body, so without the reset the bench would outlive
        // the registrations removed on the next line.
        m_Bench.reset();
        platform::UnregisterAllDevices();
    }

    static std::string Path(std::uint32_t disk) {
        return "\\\\.\\PhysicalDrive" + std::to_string(disk);
    }

    // Simulated testers replace the plain disks under their paths; a bench built again puts the
    // plain disks back first.
    void Build(std::vector<sim::SlotConfig> slots) {
        // The old bench must go before the plain disks come back. Left to the assignment below, it
        // would be destroyed after the new bench had been created, since the right-hand side is
        // evaluated first.
        m_Bench.reset();
        for (std::uint32_t disk = 0; disk <= CTesterFinder::kLastDisk; ++disk) {
            // These are the same device objects as before, so their request counts run on across
            // builds; a test that counts after a rebuild has to compare with an earlier count.
            platform::RegisterDevice(Path(disk), m_Disks[disk]);
        }
        sim::BenchConfig config;
        config.mode = sim::BenchMode::Tester;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            slots[i].slot = static_cast<int>(i + 1);
        }
        config.slots = std::move(slots);
        m_Bench = sim::Bench::Create(config);
    }
    static sim::SlotConfig Tester(TesterSetup setup) {
        sim::SlotConfig slot;
        slot.tester.diskNumber = setup.disk;
        slot.tester.number = setup.number;
        return slot;
    }
    void BuildTesters(const std::vector<TesterSetup>& testers) {
        std::vector<sim::SlotConfig> slots;
        for (const TesterSetup& setup : testers) {
            slots.push_back(Tester(setup));
        }
        Build(slots);
    }
    static void AssignTester(const std::string& value) {
        ASSERT_TRUE(
            platform::WriteProfileString(kTesterSettingFile, "Options", "Assign_Tester", value));
    }
    // Entries 1-48 that hold a disk, as "tester:disk".
    std::string Found() const {
        // Entries come out in tester order, whatever order the disks were found in. Zero means
        // empty here, so a tester on disk 0 would not show; the tests place theirs on disk 1 or
        // higher.
        std::string text;
        for (int t = 0; t < CTesterFinder::kTesterNumbers; ++t) {
            if (m_Finder.devicenum[t] != 0) {
                text += (text.empty() ? "" : " ") + std::to_string(t) + ":" +
                        std::to_string(m_Finder.devicenum[t]);
            }
        }
        return text;
    }

    std::array<std::shared_ptr<ScriptedDevice>, 25> m_Disks;
    std::unique_ptr<sim::Bench> m_Bench;
    CTesterFinder m_Finder;
};

TEST_F(TesterFinderTest, NoTesterGivesFalseAfterOneInquiryPerDiskAndClearsTheSlots) {
    for (int t = 0; t < CTesterFinder::kTesterNumbers; ++t) {
        m_Finder.devicenum[t] = 77;
    }
    EXPECT_FALSE(m_Finder.DetectSATATesters());
    for (std::uint32_t disk = 0; disk <= 24; ++disk) {
        const auto requests = m_Disks[disk]->Requests();
        // One request means that only the presence pass ran: with no tester found there, the main
        // pass does not send its own INQUIRY.
        ASSERT_EQ(requests.size(), 1u) << "disk " << disk;
        EXPECT_EQ(requests[0].record.Cdb[0], 0x12);
        EXPECT_EQ(m_Disks[disk]->Opens(), 1);
    }
    for (int t = 0; t <= 24; ++t) {
        EXPECT_EQ(m_Finder.devicenum[t], 0u) << t;
    }
    // A new discovery leaves the entries beyond the slots alone.
    for (int t = 25; t < CTesterFinder::kTesterNumbers; ++t) {
        EXPECT_EQ(m_Finder.devicenum[t], 77u) << t;
    }
}

TEST_F(TesterFinderTest, TesterOnDiskThreeReportingTwelveIsFound) {
    BuildTesters({{3, 0x0C}});
    std::uint8_t page[CTesterFinder::kUsbPageBytes];
    ASSERT_EQ(m_Finder.ProbeTesterPage(3), 0u);
    // Answer() points into the finder's own record, which later probes reuse, so the page is
    // copied before the checks.
    std::memcpy(page, m_Finder.Answer(), sizeof page);
    // The number stands as two hexadecimal characters with a byte between them: '0' at 118 and 'C'
    // at 120 make "0C", which is 12.
    ASSERT_EQ(page[118], '0');
    ASSERT_EQ(page[120], 'C');

    EXPECT_TRUE(m_Finder.DetectSATATesters());
    EXPECT_EQ(m_Finder.devicenum[12], 3u);
    EXPECT_EQ(Found(), "12:3");
}

// Disks are taken in rising order, so tester 7 on disk 9 is stored first and then overwritten by
// disk 22. Number 36 shows that entries above 24 are filled too.
TEST_F(TesterFinderTest, EveryTesterLandsAtItsNumberAndALaterDiskWins) {
    BuildTesters({{2, 5}, {9, 7}, {17, 24}, {20, 36}, {22, 7}});
    EXPECT_TRUE(m_Finder.DetectSATATesters());
    EXPECT_EQ(Found(), "5:2 7:22 24:17 36:20");
}

TEST_F(TesterFinderTest, AssignTesterKeepsOnlyThatTester) {
    struct Row {
        std::string setting;
        std::string found;
    };
    // The setting is decimal, unlike the number in the page: "123" is cut to "12" and keeps tester
    // 12 on disk 14, where a hexadecimal reading would give 18.
    const Row rows[] = {
        {"", "5:2 7:9 12:14"},
        {"5", "5:2"},
        {" 7 ", "7:9"},
        {"123", "12:14"},  // at most two characters are read
        {"9", ""},         // a number with no tester clears every slot
        {"x", ""},         // a text that is no number assigns tester 0
    };
    BuildTesters({{2, 5}, {9, 7}, {14, 12}});
    for (const Row& row : rows) {
        AssignTester(row.setting);
        // True in every row, even where the filter leaves no entry: the result tells that the
        // discovery ran through, not that a slot remains.
        EXPECT_TRUE(m_Finder.DetectSATATesters()) << row.setting;
        EXPECT_EQ(Found(), row.found) << "Assign_Tester=" << row.setting;
    }
}

// Disk 1 is stored at entry 5 before disk 4 reports the bad number, and that entry stays. Had the
// filter run with "9", it would have cleared entry 5 as well.
TEST_F(TesterFinderTest, TesterNumberBeyondTheRangeEndsTheDiscoveryAtOnce) {
    // 49 is the page's characters '3' and '1'; 0 is "00".
    for (const std::uint8_t badNumber : {std::uint8_t{49}, std::uint8_t{0}}) {
        BuildTesters({{1, 5}, {4, badNumber}, {8, 9}});
        AssignTester("9");  // the filter is not applied after a failure
        // Discovery does not clear the entries from 25 up, so they are zeroed here to keep older
        // values out of Found().
        for (int t = 25; t < CTesterFinder::kTesterNumbers; ++t) {
            m_Finder.devicenum[t] = 0;
        }
        // Disk 5 keeps its count through Build(). For an unchanged count the presence pass must
        // also stop short of disk 5, which the good tester on disk 1 brings about.
        const auto probesBefore = m_Disks[5]->Requests().size();
        EXPECT_FALSE(m_Finder.DetectSATATesters()) << int{badNumber};
        EXPECT_EQ(Found(), "5:1") << int{badNumber};
        // The main pass stopped at disk 4: the disks after it were not probed.
        EXPECT_EQ(m_Disks[5]->Requests().size(), probesBefore) << int{badNumber};
    }
}

TEST_F(TesterFinderTest, BoardsWithTheWrongPageOrAFailingProbeAreNoSlot) {
    struct Row {
        const char* what;
        void (*change)(sim::SlotConfig&);
        bool slot;
    };
    const Row rows[] = {
        {"as configured", [](sim::SlotConfig&) {}, true},
        {"older tester kind", [](sim::SlotConfig& s) { s.tester.kind = 2; }, true},
        {"KoRaNt signature", [](sim::SlotConfig& s) { s.tester.signature = "KoRaNt"; }, true},
        {"other signature", [](sim::SlotConfig& s) { s.tester.signature = "ACMEIO"; }, false},
        {"signature in other case", [](sim::SlotConfig& s) { s.tester.signature = "Velmor"; },
         false},
        {"other vendor id", [](sim::SlotConfig& s) { s.tester.usbVendorId = 0x13FF; }, false},
        {"other product id", [](sim::SlotConfig& s) { s.tester.usbProductId = 0x5300; }, false},
        // The expected product id has a zero low byte: the high byte must count all the same.
        {"product id with the same low byte",
         [](sim::SlotConfig& s) { s.tester.usbProductId = 0x1100; }, false},
        {"product id zero", [](sim::SlotConfig& s) { s.tester.usbProductId = 0; }, false},
        {"does not open", [](sim::SlotConfig& s) { s.openError = platform::kErrorAccessDenied; },
         false},
        {"page probe refused",
         [](sim::SlotConfig& s) {
             // A0 is byte 2 of the page probe's CDB, so the rule leaves the INQUIRY alone and the
             // board fails only at its page.
             s.faults.push_back(oxbend_test::ParsedFault("tester:A0 status=2 always"));
         },
         false},
        {"page probe I/O error",
         [](sim::SlotConfig& s) {
             s.faults.push_back(oxbend_test::ParsedFault("tester:A0 oserror=31 always"));
         },
         false},
    };
    for (const Row& row : rows) {
        // A good tester on disk 1 keeps the presence pass satisfied in every row.
        sim::SlotConfig good = Tester({1, 3});
        sim::SlotConfig probed = Tester({6, 8});
        row.change(probed);
        Build({good, probed});
        // A board that fails a check is passed over and the discovery still succeeds, whereas a
        // tester number out of range ends it with false.
        EXPECT_TRUE(m_Finder.DetectSATATesters()) << row.what;
        EXPECT_EQ(Found(), row.slot ? "3:1 8:6" : "3:1") << row.what;
    }
}

TEST_F(TesterFinderTest, ProductNamesAreComparedOnTheirLeadingCharacters) {
    struct Row {
        const char* product;
        bool tester;
    };
    // The two accepted beginnings are "SATA TESTER-S" and "SATA3-TESTER". Characters after them
    // are ignored, but the S after the first dash counts, so "SATA TESTER-" is refused.
    const Row rows[] = {
        {"SATA TESTER-S", true},  {"SATA TESTER-SX2 ", true}, {"SATA3-TESTER", true},
        {"SATA3-TESTER-B", true}, {"SATA TESTER-", false},    {"SATA3-TESTEX", false},
        {"sata3-tester", false},  {"USB SATA Bridge", false},
    };
    for (const Row& row : rows) {
        // A fresh device per row drops replies the previous row left unused: a refused product
        // ends at the presence pass, with the second INQUIRY and the page still queued.
        auto disk = std::make_shared<ScriptedDevice>();
        std::vector<std::uint8_t> inquiry(36, ' ');
        std::memcpy(inquiry.data() + 16, row.product, std::strlen(row.product));
        std::vector<std::uint8_t> page(CTesterFinder::kUsbPageBytes, 0);
        // The ids are stored low byte first: FE 13 is vendor 0x13FE and 00 52 is product 0x5200.
        page[8] = 0xFE;
        page[9] = 0x13;
        page[10] = 0x00;
        page[11] = 0x52;
        // '1' and '4' read as hexadecimal 14, so the expected entry is 20.
        page[118] = '1';
        page[120] = '4';
        std::memcpy(page.data() + 196, "VELMOR", 6);
        disk->QueueReply({0, 0, inquiry});  // presence pass
        disk->QueueReply({0, 0, inquiry});  // main pass
        disk->QueueReply({0, 0, page});
        platform::RegisterDevice(Path(11), disk);
        EXPECT_EQ(m_Finder.DetectSATATesters(), row.tester) << row.product;
        EXPECT_EQ(Found(), row.tester ? "20:11" : "") << row.product;
    }
}

TEST_F(TesterFinderTest, ThePassThroughRecordIsLaidOutForEveryProbe) {
    const std::uint8_t cdb[6] = {0x12, 0x00, 0x00, 0x00, 0x24, 0x00};
    ASSERT_EQ(m_Finder.FillPassThrough(6, cdb, 1, 36, 10), 0);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&m_Finder.Record());
    struct Field {
        std::size_t offset;
        std::size_t width;
        std::uint32_t value;
    };
    // Byte 6 holds 16 although a six-byte CDB was passed. The answer begins at 80, as bytes 20-23
    // say.
    const Field fields[] = {
        {0, 2, 44},    {2, 1, 0},     {3, 1, 0},   {4, 1, 1},   {5, 1, 0},   {6, 1, 16},
        {7, 1, 24},    {8, 1, 1},     {12, 4, 36}, {16, 4, 10}, {20, 4, 80}, {24, 4, 48},
        {28, 1, 0x12}, {32, 1, 0x24}, {34, 1, 0},  {43, 1, 0},
    };
    for (const Field& field : fields) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes + field.offset, field.width);
        EXPECT_EQ(value, field.value) << "offset " << field.offset;
    }
    EXPECT_EQ(sizeof(CTesterFinder::PassThroughWithBuffers), 66128u);
    EXPECT_EQ(m_Finder.Answer(), bytes + 80);

    // Too long a CDB leaves the record as it was.
    const std::uint8_t longCdb[17] = {0xA5};
    EXPECT_EQ(m_Finder.FillPassThrough(17, longCdb, 1, 99, 10), -1);
    EXPECT_EQ(m_Finder.Record().Header.DataTransferLength, 36u);
}

TEST_F(TesterFinderTest, ProbesSendTheirCommandAndReportStatusOrOsError) {
    auto& disk = *m_Disks[7];
    disk.QueueReply({0, 0, {}});
    disk.QueueReply({0, 2, {}});
    disk.QueueReply({platform::kErrorGenFailure, 0, {}});
    EXPECT_EQ(m_Finder.ProbeTestUnitReady(7), 0u);
    EXPECT_EQ(m_Finder.ProbeTesterPage(7), 2u);
    EXPECT_EQ(m_Finder.ProbeInquiry(7), platform::kErrorGenFailure);
    // Just the next open fails, so the probe returns the open's error without sending a command.
    // Disk 30 has no device registered, hence the file-not-found error.
    disk.FailOpens(1, platform::kErrorAccessDenied);
    EXPECT_EQ(m_Finder.ProbeInquiry(7), platform::kErrorAccessDenied);
    EXPECT_EQ(m_Finder.ProbeInquiry(30), platform::kErrorFileNotFound);

    const auto requests = disk.Requests();
    ASSERT_EQ(requests.size(), 3u);
    struct Expected {
        std::array<std::uint8_t, 6> cdb;
        std::uint32_t length;
    };
    const Expected expected[] = {{{0, 0, 0, 0, 0, 0}, 0},
                                 {{0x08, 0xF2, 0xA0, 0, 0, 0}, 528},
                                 {{0x12, 0, 0, 0, 0x24, 0}, 36}};
    for (std::size_t i = 0; i < 3; ++i) {
        const platform::PassThroughRecord& record = requests[i].record;
        EXPECT_EQ(std::memcmp(record.Cdb, expected[i].cdb.data(), 6), 0) << i;
        EXPECT_TRUE(std::all_of(record.Cdb + 6, record.Cdb + 16, [](auto b) { return b == 0; }));
        EXPECT_EQ(record.DataTransferLength, expected[i].length) << i;
        // The direction is data-in even for the TEST UNIT READY with length 0; CTesterCommand
        // sends kDataNone in that case.
        EXPECT_EQ(record.DataIn, platform::kDataIn) << i;
        EXPECT_EQ(record.TimeOutValue, 10u) << i;
    }
    // One open per probe, the failed one included; nothing stays open.
    EXPECT_EQ(disk.Opens(), 4);
}

TEST(TesterFinderHexText, DigitsOfEitherCaseAndNonDigitsAsZero) {
    struct Row {
        const char* text;
        int value;
    };
    // A non-digit counts as zero but keeps its place: "1g" is 16 + 0 and "x7" is 0 + 7. Reading
    // stops after two characters, so "123" gives 0x12, which is 18.
    const Row rows[] = {{"0", 0},   {"9", 9},    {"a", 10}, {"F", 15},  {"0C", 12},
                        {"31", 49}, {"fF", 255}, {"g", 0},  {"1g", 16}, {"x7", 7},
                        {"", 0},    {"123", 18}, {" 5", 5}};
    for (const Row& row : rows) {
        EXPECT_EQ(CTesterFinder::HexTextToValue(row.text), row.value) << row.text;
    }
}

}  // namespace
