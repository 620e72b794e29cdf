// Scan mode of the bad-block scan on the simulated bench: the automatic capacity, the limit per
// plane with its boundary, the over-limit list with the flash packages, the table's match with the
// RDT record, the record the caller receives and the failures with their ids.
#include "scan_bad_fixture.h"

namespace {

using scan_bad_test::Plain;
using scan_bad_test::PlaneBlocks;

class ScanBadScanMode : public scan_bad_test::ScanBadTest {
protected:
    // Four flash packages, CE n (at positions 0, 1, 8 and 9) in package Fn: F2 also names
    // positions 0 and 1, which stay with the first package that names them.
    void WriteFlashMap() {
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "FlashTypeFile",
                                     "Map.ini");
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "FlashCEType", "One");
        WriteFile("Configuration/Flash Map Cfg/Map.ini",
                  "[One]\r\nF0=CE0;\r\nF1=CE1;\r\nF2=CE0,CE1,CE8;\r\nF3=CE9;\r\n");
    }

    // The RDT record's checksum as the drive keeps it.
    std::uint16_t RdtChecksum() {
        return OnDrive([](sim::Controller& drive) {
            return static_cast<std::uint16_t>(drive.rdtInfoRecord[21] | drive.rdtInfoRecord[22]
                                                                            << 8);
        });
    }
};

// Sizes 480, 240 and 120 with percents 1, 2 and 3 aiming at 480 GB; CE 0 holds 20 early bad
// blocks on plane 0 of a 1-die, 2-plane drive of 4096 blocks per CE: 480 GB allows 20 per plane
// and fails (20 >= 20), 240 GB allows 40 and is selected.
TEST_P(ScanBadScanMode, AutomaticCapacityExample) {
    Param("Options", "Scan_MaxBadPercent", "1");
    Param("Options", "AutoCapacity_Enable", "1");
    Param("Options", "AutoCapacity_SizeArray", "120, 480 240");
    Param("Options", "AutoCapacity_MaxBadPercent", "3,1 2");
    Param("Options", "SetSSDSize", " 480 ");
    CSlotDevice& device = StartWithTable([](sim::SlotConfig& slot) {
        slot.drive.geometry.blocksPerCe = 4096;
        slot.drive.factoryBadBlocks = PlaneBlocks(0, 0, 2, 20);
    });
    const std::uint16_t checksum = RdtChecksum();

    ASSERT_TRUE(Scan()) << device.m_ErrorMessage;
    std::vector<std::string> lines = ScanLines();
    ASSERT_FALSE(lines.empty());
    const std::string success = lines.back();
    lines.pop_back();
    const std::vector<std::string> expected = {
        Plain("Start Scan Bad Block Progress ..."),
        Plain("Die Per Flash= 1;"),
        Plain("Plane Number = 2;"),
        Plain("Max Block Per CE= 4096;"),
        Plain("Get Max Bad block number Percent= 1 "),
        Plain("Get Max Bad block number per Plane= 20"),
        Plain("FlashNumber=4, MaxBad_perPlane/Die=20"),
        Plain("Get CE Map=0"),
        Plain("Find RDT Info"),
        Plain(platform::Format("BBT check sum from RDT:%x", checksum)),
        Plain("RDT_BuildBBT:1"),
        Plain("Find BBT parameter"),
        Plain(platform::Format("Read BBT checksum:%x", checksum)),
        Plain("     CENo_0/Die_0-> Early Bad Count: Plane0=20, Plane1=0"),
        Plain("     CENo_1/Die_0-> Early Bad Count: Plane0=0, Plane1=0"),
        Plain("     CENo_8/Die_0-> Early Bad Count: Plane0=0, Plane1=0"),
        Plain("     CENo_9/Die_0-> Early Bad Count: Plane0=0, Plane1=0"),
        Plain("Enable auto capacity"),
        Plain("Auto capacity size = 480, Max Bad Percent = 1, Max Bad = 20"),
        Plain("Get CE Map=0"),
        Plain("Auto capacity size = 240, Max Bad Percent = 2, Max Bad = 40"),
        Plain("Get CE Map=0"),
        Plain("Select capacity size = 240, Max Bad Percent = 2, Max Bad = 40"),
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(success.rfind("[ Success ] Scan Bad Process OK- Total take ", 0), 0u) << success;
    EXPECT_EQ(device.m_SelectedCapacity, 240u);
    EXPECT_EQ(device.m_BBTBuffer, nullptr);

    // The record: mark, the selected limit, then the early counts by CE index, die and plane.
    std::vector<std::uint8_t> bytes(sizeof m_Record);
    std::memcpy(bytes.data(), &m_Record, bytes.size());
    std::vector<std::uint8_t> want(sizeof m_Record, 0);
    const std::uint8_t head[] = {'S', 'C', 'A', '1', 40, 0, 0, 0};
    std::copy(std::begin(head), std::end(head), want.begin());
    want[12] = 20;  // CE 0, die 0, plane 0
    EXPECT_EQ(bytes, want);
    EXPECT_EQ(m_Progress.GetPos(), 8);  // span 10 over four dies: steps of 2 while below 10
}

TEST_P(ScanBadScanMode, OverTheLimitListsTheCesAndTheirPackages) {
    WriteFlashMap();
    Param("Options", "Scan_MaxBadPercent", "2");  // 1024 x 2 % / 2 planes = 10 per plane
    CSlotDevice& device = StartWithTable([](sim::SlotConfig& slot) {
        auto& bad = slot.drive.factoryBadBlocks;
        for (const auto& [ce, plane, count] :
             {std::tuple{1u, 1u, 11u}, {2u, 0u, 12u}, {3u, 0u, 10u}}) {
            const auto blocks = PlaneBlocks(ce, plane, 2, count);
            bad.insert(bad.end(), blocks.begin(), blocks.end());
        }
    });
    EXPECT_FALSE(Scan());
    EXPECT_EQ(device.m_ErrorCode, "F_J10");
    EXPECT_EQ(device.m_ErrorMessage,
              "Flash Bad Block Too Much, Ref. CENo-CHNo to replace corresponding Flash.[F1,2]");
    const std::vector<std::string> lines = ScanLines();
    const auto at = std::find(lines.begin(), lines.end(),
                              Plain("Following Flash Bad Block Over Spec. Replace it:"));
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*(at + 1), Plain("   1. CENo= 1"));
    EXPECT_EQ(*(at + 2), Plain("   2. CENo= 8"));  // CE 2, by its position
    EXPECT_TRUE(HasFailureBlock("F_J10"));
    EXPECT_EQ(device.m_SelectedCapacity, 0u);
    EXPECT_EQ(device.m_BBTBuffer, nullptr);
}

// A plane count equal to the limit passes the scan's judgement; one more fails it. The
// automatic capacity judges a count equal to its limit as failing.
TEST_P(ScanBadScanMode, LimitBoundaries) {
    struct Case {
        std::uint32_t count;
        bool autoCapacity;
        bool passes;
    };
    for (const Case c : {Case{10, false, true}, Case{11, false, false}, Case{9, true, true},
                         Case{10, true, false}}) {
        SCOPED_TRACE(c.count);
        Param("Options", "Scan_MaxBadPercent", "2");
        Param("Options", "AutoCapacity_Enable", c.autoCapacity ? "1" : "0");
        Param("Options", "AutoCapacity_SizeArray", "64");
        Param("Options", "AutoCapacity_MaxBadPercent", "2");
        Param("Options", "SetSSDSize", "64");
        CSlotDevice& device = StartWithTable([&](sim::SlotConfig& slot) {
            slot.drive.factoryBadBlocks = PlaneBlocks(3, 1, 2, c.count);
        });
        EXPECT_EQ(Scan(), c.passes) << device.m_ErrorMessage;
        if (!c.passes) {
            EXPECT_EQ(device.m_ErrorCode, "F_J10");
        }
        EXPECT_EQ(device.m_SelectedCapacity, c.passes && c.autoCapacity ? 64u : 0u);
    }
}

TEST_P(ScanBadScanMode, PerPlaneLimitReplacesThePercentLimit) {
    Param("Options", "Scan_MaxBadPercent", "2");
    Param("Options", "MaxBad_Spec_PerPlane", " 3 ");
    CSlotDevice& device = StartWithTable(
        [](sim::SlotConfig& slot) { slot.drive.factoryBadBlocks = PlaneBlocks(0, 0, 2, 4); });
    EXPECT_FALSE(Scan());
    EXPECT_TRUE(HasLine(Plain("Set MaxBad Spec. per plane= 3")));
    EXPECT_TRUE(HasLine(Plain("FlashNumber=4, MaxBad_perPlane/Die=3")));
    EXPECT_EQ(device.m_ErrorMessage,
              "Flash Bad Block Too Much, Ref. CENo-CHNo to replace corresponding Flash.[]");
}

// The automatic capacity when no candidate fits: a target of 0, a value other than 1, no lists.
TEST_P(ScanBadScanMode, AutomaticCapacityWithoutACandidateFails) {
    struct Case {
        const char* enable;
        const char* sizes;
        const char* target;
    };
    for (const Case c : {Case{"2", "480", "480"}, Case{"1", "480", ""}, Case{"1", "", "480"}}) {
        SCOPED_TRACE(std::string(c.enable) + "/" + c.sizes + "/" + c.target);
        Param("Options", "Scan_MaxBadPercent", "2");
        Param("Options", "AutoCapacity_Enable", c.enable);
        Param("Options", "AutoCapacity_SizeArray", c.sizes);
        Param("Options", "AutoCapacity_MaxBadPercent", "5");
        Param("Options", "SetSSDSize", c.target);
        CSlotDevice& device = StartWithTable([](sim::SlotConfig&) {});
        EXPECT_FALSE(Scan());
        EXPECT_TRUE(HasLine(Plain("Enable auto capacity")));
        EXPECT_EQ(device.m_ErrorCode, "F_J10");
        EXPECT_EQ(device.m_SelectedCapacity, 0u);
    }
}

TEST_P(ScanBadScanMode, TableMustMatchTheRdtRecordOnMPAndReMP) {
    struct Case {
        const char* station;
        const char* checkBBT;
        bool rdtBuilt;
        std::uint8_t byte17;
        bool passes;
    };
    for (const Case c : {Case{"MP", "", true, 0x10, true}, Case{"MP", "", true, 0x00, false},
                         Case{"MP", "", false, 0, false}, Case{"ReMP", "", false, 0, false},
                         Case{"ReMP", "0", false, 0, true}, Case{"EraseMP", "", false, 0, true}}) {
        SCOPED_TRACE(std::string(c.station) + " " + c.checkBBT);
        SetStation(c.station);
        if (*c.checkBBT != '\0') {
            Param("05_ReMP", "CheckBBT", c.checkBBT);
        }
        Param("Options", "Scan_MaxBadPercent", "2");
        CSlotDevice& device = StartWithTable([](sim::SlotConfig&) {}, false);
        if (c.rdtBuilt) {
            StampRdtRecord(c.byte17);
        }
        EXPECT_EQ(Scan(), c.passes);
        if (!c.passes) {
            EXPECT_EQ(device.m_ErrorCode, "F_T34");
            EXPECT_EQ(device.m_ErrorMessage, "Bad blocks map is not match!!!");
        }
        EXPECT_EQ(device.m_BBTBuffer, nullptr);
    }
}

TEST_P(ScanBadScanMode, AnUnreadableTableFailsWithTheTableReadId) {
    Param("Options", "Scan_MaxBadPercent", "2");
    CSlotDevice& device = StartWithTable([](sim::SlotConfig&) {});
    device.m_ErrorCode = "P_B03";  // what an earlier step left
    Inject("ata:21/7F status=2 always");
    EXPECT_FALSE(Scan(Call{.forceAddressList = true}));
    EXPECT_EQ(device.m_ErrorCode, "F_T34");
    EXPECT_EQ(device.m_ErrorMessage, "Issue Read BBT Command Failed !!!");
    EXPECT_TRUE(HasFailureBlock("F_T34"));
    EXPECT_FALSE(HasFailureBlock("P_B03"));
}

// A geometry of zero dies, planes or CEs cannot be divided by: the step fails with the id of its
// table read before any limit is taken.
TEST_P(ScanBadScanMode, ZeroGeometryFailsWithTheTableReadId) {
    for (int field = 0; field < 3; ++field) {
        SCOPED_TRACE(field);
        CSlotDevice& device = StartWithTable([](sim::SlotConfig&) {});
        (field == 0   ? device.m_DiePerFlash
         : field == 1 ? device.m_PlaneNumber
                      : device.m_CECount) = 0;
        EXPECT_FALSE(Scan());
        EXPECT_EQ(device.m_ErrorCode, "F_T34");
        EXPECT_FALSE(HasLine(Plain("Plane Number = 2;")));
        EXPECT_EQ(RecordWord(0), 0u);
    }
}

// Dies from 4 on have no room in the record, dies from 16 on none in the counts: they are
// reported (up to 16) and judged but never written past their room.
TEST_P(ScanBadScanMode, CellsOutsideTheRecordAreSkipped) {
    Param("Options", "Scan_MaxBadPercent", "10");
    CSlotDevice& device = StartWithTable([](sim::SlotConfig& slot) {
        slot.drive.geometry.diesPerCe = 8;
        slot.drive.geometry.blocksPerCe = 2048;  // 128 rows per die and plane
        slot.drive.factoryBadBlocks = {{0, (128 * 5 + 1) * 2},
                                       {0, (128 * 5 + 2) * 2},
                                       {0, (128 * 5 + 3) * 2}};  // die 5, plane 0
    });
    ASSERT_TRUE(Scan()) << device.m_ErrorMessage;
    EXPECT_TRUE(HasLine(Plain("     CENo_0/Die_5-> Early Bad Count: Plane0=3, Plane1=0")));
    EXPECT_EQ(m_Record.FactoryBad[1][1][0], 0u);  // where die 5 of CE 0 would land
    for (std::uint32_t die = 0; die < 4; ++die) {
        EXPECT_EQ(m_Record.FactoryBad[0][die][0], 0u);
    }

    // More dies than the counts hold: the walk stops at die 15.
    device.m_DiePerFlash = 20;
    EXPECT_TRUE(Scan()) << device.m_ErrorMessage;
    EXPECT_TRUE(HasLine(Plain("     CENo_9/Die_15-> Early Bad Count: Plane0=0, Plane1=0")));
    EXPECT_FALSE(HasLine(Plain("     CENo_9/Die_16-> Early Bad Count: Plane0=0, Plane1=0")));
}

// With the address list on, the early blocks of each die follow its count line.
TEST_P(ScanBadScanMode, ListsEarlyBlockAddresses) {
    Param("Options", "Scan_MaxBadPercent", "2");
    StartWithTable([](sim::SlotConfig& slot) {
        slot.drive.factoryBadBlocks = {{2, 100}, {2, 205}, {2, 301}};
    });
    ASSERT_TRUE(Scan(Call{.forceAddressList = true}));
    const std::vector<std::string> lines = ScanLines();
    const auto at = std::find(lines.begin(), lines.end(),
                              Plain("     CENo_8/Die_0-> Early Bad Count: Plane0=1, Plane1=2"));
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*(at + 1), Plain("               All Early Bad Block Count= 3 (0.292969%)"));
    EXPECT_EQ(*(at + 2), Plain("               Early  Bad Block_100 (0x0064)"));
    EXPECT_EQ(*(at + 3), Plain("               Early  Bad Block_205 (0x00cd)"));
    EXPECT_EQ(*(at + 4), Plain("               Early  Bad Block_301 (0x012d)"));
}

// An RDT record with a CE map makes it the drive's (sent to the controller, the CE count
// recounted); the CEs outside it are not counted, reported or judged.
TEST_P(ScanBadScanMode, RdtRecordsCeMapSelectsTheCes) {
    SetStation("EraseMP");
    Param("Options", "Scan_MaxBadPercent", "2");
    CSlotDevice& device = StartWithTable([](sim::SlotConfig& slot) {
        slot.drive.factoryBadBlocks = PlaneBlocks(1, 0, 2, 30);  // far over, but not in the map
    });
    OnDrive([](sim::Controller& drive) {
        drive.rdtInfoRecord[12] = 0x02;
        drive.rdtInfoRecord[19] = 0x01;  // positions 0 and 8: CEs 0 and 2
        drive.rdtInfoRecord[20] = 0x01;
        return true;
    });
    ASSERT_TRUE(Scan()) << device.m_ErrorMessage;
    EXPECT_EQ(device.m_CEMap, 0x0101);
    EXPECT_EQ(device.m_CECount, 2u);
    EXPECT_EQ(OnDrive([](sim::Controller& drive) { return drive.media.ceMap; }), 0x0101);
    EXPECT_TRUE(HasLine(Plain("     CENo_8/Die_0-> Early Bad Count: Plane0=0, Plane1=0")));
    EXPECT_FALSE(HasLine(Plain("     CENo_1/Die_0-> Early Bad Count: Plane0=30, Plane1=0")));
    EXPECT_EQ(m_Record.FactoryBad[1][0][0], 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, ScanBadScanMode,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         steps_test::ModeName);

}  // namespace
