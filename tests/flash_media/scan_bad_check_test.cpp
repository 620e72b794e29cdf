// Check mode of the bad-block scan on the simulated bench: early plus later bad blocks per plane,
// the later limit per CE, the "Later Bad Result" page's limit, the address listing and the detail
// lines of the drive.
#include "scan_bad_fixture.h"

namespace {

using scan_bad_test::Plain;
using scan_bad_test::PlaneBlocks;

// Later bad blocks of plane `plane` of die 0 of `ce` from row `firstRow` on, with `flags`.
std::vector<sim::LaterBadBlock> LaterBlocks(std::uint32_t ce, std::uint32_t plane,
                                            std::uint32_t count, std::uint8_t flags,
                                            std::uint32_t firstRow = 100) {
    std::vector<sim::LaterBadBlock> blocks;
    for (const sim::BadBlock& bad : PlaneBlocks(ce, plane, 2, count, firstRow)) {
        blocks.push_back({bad.ce, bad.block, flags});
    }
    return blocks;
}

class ScanBadCheckMode : public scan_bad_test::ScanBadTest {
protected:
    void SetUp() override {
        ScanBadTest::SetUp();
        Param("Options", "Scan_MaxBadPercent", "2");  // 1024 x 2 % / 2 planes = 10 per plane
    }
};

TEST_P(ScanBadCheckMode, CountLinesAndPlaneJudgement) {
    struct Case {
        std::uint32_t early;
        std::uint32_t later;
        bool passes;
    };
    for (const Case c : {Case{9, 1, true}, Case{10, 1, false}, Case{3, 1, true}}) {
        SCOPED_TRACE(c.early);
        Param("Options", "LaterBad_Spec", "5");
        CSlotDevice& device = StartWithTable([&](sim::SlotConfig& slot) {
            slot.drive.factoryBadBlocks = PlaneBlocks(1, 0, 2, c.early);
            slot.drive.laterBadBlocks = LaterBlocks(1, 0, c.later, 0x10);
        });
        EXPECT_EQ(Scan(Call{.scan = false}), c.passes) << device.m_ErrorMessage;
        EXPECT_TRUE(HasLine(Plain("Max Block Per CE= 1024; ")));
        EXPECT_TRUE(HasLine(Plain("FlashNumber=4, MaxBad_perPlane/Die=10, Max.Later Bad=5/CE")));
        EXPECT_TRUE(HasLine(Plain(platform::Format(
            "     CENo_1/Die_0-> Channel:0,EarlyBad:Plane0=%d,Plane1=0", c.early))));
        EXPECT_TRUE(HasLine(Plain(platform::Format(
            "                      Channel:0,LaterBad:Plane0=%d,Plane1=0", c.later))));
        EXPECT_TRUE(HasLine(Plain(platform::Format("Original Bad Count = %d", c.early))));
        EXPECT_TRUE(HasLine(Plain(platform::Format("Run      Bad Count = %d", c.later))));
        if (!c.passes) {
            EXPECT_EQ(device.m_ErrorCode, "F_J10");
            EXPECT_TRUE(HasLine(Plain("   1. CENo= 1")));
        }
        // The record of check mode: early and later counts of CE index 1.
        EXPECT_EQ(std::string(m_Record.Kind, 4), "SCA2");
        EXPECT_EQ(m_Record.MaxBadPerPlane, 10u);
        EXPECT_EQ(m_Record.FactoryBad[1][0][0], c.early);
        EXPECT_EQ(m_Record.RDTBad[1][0][0][0], c.later);
    }
}

// The later limit per CE: 1 by default, "LaterBad_Spec" when set; a CE over it fails with F_J27
// and the packages to replace, whatever the kinds counted.
TEST_P(ScanBadCheckMode, LaterLimitPerCe) {
    struct Case {
        const char* limitText;
        std::uint32_t later;
        std::int32_t kinds;
        bool passes;
    };
    // A limit of 0 is no limit.
    for (const Case c : {Case{"", 1, 0, true}, Case{"", 2, 0, false}, Case{"3", 3, 0, true},
                         Case{"3", 4, 2, false}, Case{"3", 4, 3, true}, Case{"0", 4, 0, true},
                         Case{"0", 4, 2, true}}) {
        SCOPED_TRACE(std::string(c.limitText) + "/" + std::to_string(c.later));
        Param("Options", "LaterBad_Spec", c.limitText);
        CSlotDevice& device = StartWithTable([&](sim::SlotConfig& slot) {
            // Spread over both planes, none of them over the limit per plane.
            slot.drive.laterBadBlocks = LaterBlocks(2, 0, c.later / 2, 0x10);
            const auto rest = LaterBlocks(2, 1, c.later - c.later / 2, 0x20);
            slot.drive.laterBadBlocks.insert(slot.drive.laterBadBlocks.end(), rest.begin(),
                                             rest.end());
        });
        EXPECT_EQ(Scan(Call{.scan = false, .kinds = c.kinds}), c.passes) << device.m_ErrorMessage;
        if (!c.passes) {
            EXPECT_EQ(device.m_ErrorCode, "F_J27");
            // No flash map: the package list is empty brackets.
            EXPECT_EQ(device.m_ErrorMessage,
                      "Flash Bad Block Too Much(Later), Ref. CENo-CHNo to replace corresponding "
                      "Flash.[]");
            EXPECT_TRUE(HasFailureBlock("F_J27"));
        }
        if (c.kinds == 2) {
            EXPECT_TRUE(HasLine(
                Plain(platform::Format("     CENo_8/Die_0-> Later Bad Count: Plane0=%d, Plane1=%d",
                                       c.later / 2, c.later - c.later / 2))));
        }
    }
}

// The "Later Bad Result" page's limit: "2%" of 4096 blocks on 1 die and 2 planes is 40 per
// plane, and the shared text loses its "%"; "0" changes nothing. The page's flag is cleared.
TEST_P(ScanBadCheckMode, LaterBadResultLimit) {
    struct Case {
        const char* text;
        std::uint32_t limit;
        const char* after;
    };
    Param("Options", "Scan_MaxBadPercent", "4");  // 4096 x 4 % / 2 planes = 81 per plane
    for (const Case c : {Case{"2%", 40, "2"}, Case{"7", 7, "7"}, Case{"0", 81, "0"}}) {
        SCOPED_TRACE(c.text);
        CSlotDevice& device =
            StartWithTable([](sim::SlotConfig& slot) { slot.drive.geometry.blocksPerCe = 4096; });
        gLaterBadBlockLimit.Set(c.text);
        gLaterBadRerun = true;
        EXPECT_TRUE(Scan(Call{.scan = false, .forceAddressList = true})) << device.m_ErrorMessage;
        EXPECT_FALSE(gLaterBadRerun);
        EXPECT_EQ(gLaterBadBlockLimit.Get(), c.after);
        EXPECT_EQ(m_Record.MaxBadPerPlane, c.limit);
        const bool taken = std::string(c.text) != "0";
        EXPECT_EQ(HasLine(Plain(platform::Format("Later Bad Result Bad Block limit = %s", c.text))),
                  taken);
        EXPECT_EQ(
            HasLine(Plain(platform::Format("Later Bad Result max bad pre plane = %d", c.limit))),
            taken);
        // While the page runs the later limit per CE is off.
        EXPECT_TRUE(HasLine(
            Plain(platform::Format("FlashNumber=4, MaxBad_perPlane/Die=81, Max.Later Bad=0/CE"))));
    }
}

// The address listing: early blocks by plane slice, later blocks by list with their labels, the
// erase/program/read sums, and the blanks the block viewer expects.
TEST_P(ScanBadCheckMode, AddressListing) {
    Param("Options", "LaterBad_Spec", "5");
    StartWithTable([](sim::SlotConfig& slot) {
        slot.drive.factoryBadBlocks = {{3, 100}, {3, 205}, {3, 301}};
        slot.drive.laterBadBlocks = {{3, 40, 0x10}, {3, 51, 0x14}, {3, 62, 0x44}, {3, 73, 0x12}};
    });
    ASSERT_TRUE(Scan(Call{.scan = false, .forceAddressList = true})) << m_Device->m_ErrorMessage;
    const std::vector<std::string> lines = ScanLines();
    const auto at = std::find(lines.begin(), lines.end(),
                              Plain("     CENo_9/Die_0-> Channel:1,EarlyBad:Plane0=2,Plane1=2"));
    ASSERT_NE(at, lines.end());
    const std::vector<std::string> expected = {
        Plain("     CENo_9/Die_0-> Channel:1,EarlyBad:Plane0=2,Plane1=2"),
        Plain("                      Channel:1,LaterBad:Plane0=1,Plane1=2"),
        Plain("          <Plane0><Erase= 2; Program= 0; Read= 0>"),
        Plain("          <Plane1><Erase= 1; Program= 1; Read= 0>"),
        Plain("               All Bad Block Count= 7 (0.683594%)"),
        Plain("     Channel:1,CE:9,Die:0,Plane:0,    Early Bad Block_100 (0x0064)"),
        Plain("     Channel:1,CE:9,Die:0,Plane:1,    Early Bad Block_205 (0x00cd)"),
        Plain("     Channel:1,CE:9,Die:0,Plane:1,    Early Bad Block_301 (0x012d)"),
        Plain("     Channel:1,CE:9,Die:0,Plane:0;     Later Bad Block_40 (0x0028)Raid Read Bad"),
        Plain("     Channel:1,CE:9,Die:0,Plane:0;     Later Bad Block_62 (0x003e)Erase Bad"),
        Plain("     Channel:1,CE:9,Die:0,Plane:0,    Early Bad Block_62 (0x003e)RDT_Bad"),
        Plain("     Channel:1,CE:9,Die:0,Plane:1;     Later Bad Block_51 (0x0033)Erase Bad-Run"),
        Plain("     Channel:1,CE:9,Die:0,Plane:0;     Later Bad Block_62 (0x003e)Erase Bad-Run"),
        Plain("     Channel:1,CE:9,Die:0,Plane:1;     Later Bad Block_73 (0x0049)Program Bad-Run"),
    };
    ASSERT_GE(lines.end() - at, static_cast<std::ptrdiff_t>(expected.size()));
    EXPECT_EQ(std::vector<std::string>(at, at + static_cast<std::ptrdiff_t>(expected.size())),
              expected);
}

// Blocks per CE as the drive reports them size the block lists; a number far beyond any flash
// never takes the ten lists past the page buffers.
TEST_P(ScanBadCheckMode, AHugeBlockCountStaysInsideTheBuffers) {
    Param("Options", "LaterBad_Spec", "5");
    CSlotDevice& device = StartWithTable([](sim::SlotConfig& slot) {
        slot.drive.factoryBadBlocks = {{0, 10}};
        slot.drive.laterBadBlocks = {{0, 21, 0x12}};
    });
    device.m_MaxBlockPerCE = 0xFFFFFF00u;
    EXPECT_TRUE(Scan(Call{.scan = false, .forceAddressList = true})) << device.m_ErrorMessage;
    EXPECT_TRUE(
        HasLine(Plain("     Channel:0,CE:0,Die:0,Plane:0,    Early Bad Block_10 (0x000a)")));
    EXPECT_TRUE(HasLine(Plain(
        "     Channel:0,CE:0,Die:0,Plane:1;     Later Bad Block_21 (0x0015)Program Bad-Run")));
}

// The detail lines the "Later Bad Result" page asks for, and the RDT summary of every check.
TEST_P(ScanBadCheckMode, DriveDetailsAndRdtSummary) {
    CSlotDevice& device =
        StartWithTable([](sim::SlotConfig& slot) { slot.drive.smartSpareBlocks = 37; });
    OnDrive([](sim::Controller& drive) {
        std::uint8_t info[512] = {};
        info[475] = 3;
        drive.infoBlock.Write(0, info, sizeof info);
        std::uint8_t* r = drive.rdtInfoRecord.data();
        r[19] = 0x0F;
        r[23] = 0x80 | 0x08 | 0x40;  // loops doubled, program mode off, read retry on
        r[47] = 25;
        r[48] = 70;
        r[49] = 45;
        std::memcpy(r + 50, "A123", 4);
        r[56] = 5;
        r[57] = 3;
        r[58] = 40;
        r[59] = 72;
        r[60] = 3725 & 0xFF;
        r[61] = 3725 >> 8;
        return true;
    });
    ASSERT_TRUE(Scan(Call{.scan = false, .forceAddressList = true, .withDetails = true}))
        << device.m_ErrorMessage;
    for (const char* line : {
             "Identify_FW Version = SBB0A100",
             "Info Block_Max Bad Percent = 3%",
             "SMART_Spare Block = 148",
             "Original Bad Count = 0",
             "All Good Blk Count = 4096",
             "RDT Info_RDT Loop = 6/10",
             "RDT Info_SLC ECC = 40",
             "RDT Info_XLC ECC = 72",
             "RDT Info_CE Map = 000F",
             "RDT Info_Erase Mode = Enable",
             "RDT Info_Program Mode = Disable",
             "RDT Info_Read Mode = Enable",
             "RDT Info_Read Retry = Enable",
             "RDT_MaxTemperature = 70",
             "RDT_MinTemperature = 25",
             "RDT_Temperature    = 45",
             "RDT_TotalTime      = 1:02:05",
             "RDT_FWVersion    =123",
         }) {
        EXPECT_TRUE(HasLine(Plain(line))) << line;
    }
}

// An identity read that fails ends the step with its id and no failure block; info-block and
// SMART reads that fail only leave their line, each failure block with the id of its own read.
TEST_P(ScanBadCheckMode, DetailReadFailures) {
    StartWithTable([](sim::SlotConfig&) {});
    Inject("ata:21/28 status=2 always");
    EXPECT_TRUE(Scan(Call{.scan = false, .forceAddressList = true, .withDetails = true}));
    EXPECT_TRUE(HasLine(Plain("Read InfoBlock failed!!")));
    EXPECT_TRUE(HasLine(Plain("Get SMART ID fail!!")));
    EXPECT_TRUE(HasFailureBlock("I_x45"));

    StartWithTable([](sim::SlotConfig&) {});
    Inject("ata:EC status=2 always");
    EXPECT_FALSE(Scan(Call{.scan = false, .forceAddressList = true, .withDetails = true}));
    EXPECT_EQ(m_Device->m_ErrorCode, "I_x06");
    EXPECT_EQ(m_Device->m_ErrorMessage, "Issue Identify Command Fail.");
    EXPECT_FALSE(ReportHas("Error Code"));
}

INSTANTIATE_TEST_SUITE_P(Modes, ScanBadCheckMode,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

}  // namespace
