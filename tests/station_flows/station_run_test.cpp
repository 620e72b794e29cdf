// The station run end to end: the sample station (a copy of station/) on a simulated bench runs
// MP and then QC through the pool, one job per slot, in virtual time. Every slot leaves its
// report, its results-list line, its station-log entries and its block-information records;
// drives with injected faults fail with their exact codes while the others pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "file_formats/mp_tool_setting_keys.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "platform/win_path.h"
#include "platform/write_fault.h"
#include "sim/bench.h"
#include "sim/fault_rule.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/slot_job_records.h"
#include "slot_engine/station_globals.h"
#include "station_flows/station_run.h"
#include "station_records.h"
#include "station_run_samples.h"
#include "support/after_rdt_drive.h"
#include "support/run_station_fixture.h"
#include "support/sim_bench_fixture.h"
#include "support/source_tree_helpers.h"
#include "support/station_state_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBridgeSlots = 24;
using flow_test::ResultsListFields;
using flow_test::SampleDrive;
constexpr std::uint32_t kDDRTestSectors = flow_test::kSampleDDRTestSectors;

class StationRunTest : public oxbend_test::RunStationTest {
protected:
    void TearDown() override {
        m_Mode.reset();
        m_Bench.reset();
        StationStateTest::TearDown();
    }

    void UseBench(std::unique_ptr<sim::Bench> bench) {
        m_Bench = std::move(bench);
        m_Mode = std::make_unique<sim_test::MapScope>(*m_Bench);
        const bool bridge = m_Bench->Mode() == sim::BenchMode::Bridge;
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "VL_U2A",
                                     bridge ? "1" : "0");
        for (const auto& slot : m_Bench->Slots()) {
            std::filesystem::remove(BlockInfoFile(slot->config.slot));
        }
    }

    // What the RDT station leaves on a drive before MP (support/after_rdt_drive.h).
    void PrepareAsAfterRDT(int slotNo) {
        CSlotDevice device(sim_test::DriveNumber(*m_Bench, slotNo), sim_test::LinkModeOf(*m_Bench),
                           1, slotNo, MakeLogRoot(), nullptr, nullptr);
        EXPECT_EQ(
            oxbend_test::PrepareDriveAsAfterRDT(device, m_Bench->Mode() == sim::BenchMode::Tester),
            "")
            << "slot " << slotNo;
    }

    void PrepareEveryDrive() {
        ASSERT_TRUE(oxbend_test::RunMPWithoutRDTLogs(Root()));
        for (const auto& slot : m_Bench->Slots()) {
            if (slot->config.drive.present) {
                PrepareAsAfterRDT(slot->config.slot);
            }
        }
    }

    static void SetStation(const char* word) {
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "TestStation", word);
    }

    // Every slot of the bench whose bridge or tester is there; a bridge slot without a drive gets
    // no job (its mapping holds no disk).
    std::vector<StationRunSlot> Slots() const {
        std::vector<StationRunSlot> slots;
        for (const auto& slot : m_Bench->Slots()) {
            const int slotNo = slot->config.slot;
            if (m_Bench->Mode() == sim::BenchMode::Bridge && !slot->config.drive.present) {
                continue;
            }
            slots.push_back({slotNo, sim_test::DriveNumber(*m_Bench, slotNo)});
        }
        return slots;
    }

    std::unique_ptr<CHeadlessStation> RunStation(const char* station) {
        return RunStation(station, Slots());
    }

    std::unique_ptr<CHeadlessStation> RunStation(const char* station,
                                                 const std::vector<StationRunSlot>& slots) {
        SetStation(station);
        auto run = std::make_unique<CHeadlessStation>("C:\\", sim_test::LinkModeOf(*m_Bench));
        EXPECT_TRUE(run->Run(slots));
        return run;
    }

    // Where a drive leaves the line: the station and the code it fails with there.
    struct LineFailure {
        const char* station;
        const char* code;
    };

    // The sample bench's drives, fresh, through every station of the line in its order with the
    // sample station's product configuration as shipped; a drive that fails leaves the line. The
    // drives in `failures` fail at their station with their code; the others pass everywhere. A
    // tester board without a card answers "no card" at the first station.
    void RunLine(const char* benchFile, const std::map<int, LineFailure>& failures) {
        std::string error;
        auto bench = sim::Bench::Load(std::string(".\\bench\\") + benchFile, &error);
        ASSERT_NE(bench, nullptr) << error;
        UseBench(std::move(bench));
        std::vector<StationRunSlot> line = Slots();
        for (const char* station : {"EraseAll", "RDT", "RDTResult", "MP", "QC"}) {
            SCOPED_TRACE(station);
            auto run = RunStation(station, line);
            std::vector<StationRunSlot> next;
            for (const StationRunSlot& slot : line) {
                SCOPED_TRACE("slot " + std::to_string(slot.slotNo));
                const std::string result = run->Result().ResultText(slot.slotNo);
                const std::string tile = run->View(slot.slotNo).tile.GetText();
                const auto failure = failures.find(slot.slotNo);
                if (!m_Bench->Slot(slot.slotNo)->config.drive.present) {
                    EXPECT_EQ(result, "P_A01");
                    EXPECT_EQ(gSlotResult[slot.slotNo - 1].load(), 4);
                    // An empty slot, not a failed drive: the results list holds drives only.
                    EXPECT_EQ(ResultsList(*run).count(slot.slotNo), 0u);
                } else if (failure != failures.end() &&
                           std::string(failure->second.station) == station) {
                    EXPECT_EQ(result, failure->second.code) << tile;
                    EXPECT_EQ(run->View(slot.slotNo).tile.StateText(), "Error");
                } else {
                    EXPECT_EQ(result, "0_00") << tile;
                    EXPECT_EQ(run->View(slot.slotNo).tile.StateText(), "Pass") << tile;
                    // The sample images are named as the running-code checks expect.
                    const std::string report = SlotReportOf(*run, slot.slotNo);
                    EXPECT_NE(report.find("[ End ] Time:"), std::string::npos);
                    EXPECT_EQ(report.find("The format of file Name is not correct!"),
                              std::string::npos);
                    if (std::string(station) == "RDTResult") {
                        ExpectRdtCountsOfEveryCe(slot.slotNo, tile, report);
                    }
                    next.push_back(slot);
                }
            }
            line = next;
        }
        // Every drive without a defect came through.
        std::size_t good = 0;
        for (const auto& slot : m_Bench->Slots()) {
            good += slot->config.drive.present && !failures.count(slot->config.slot) ? 1 : 0;
        }
        EXPECT_EQ(line.size(), good);
    }

    // A passed RDTResult slot: its tile and its report's totals show the factory bad blocks and
    // the blocks that went bad under the RDT of every CE of the drive, each CE by its position
    // (its channel's CEs in runs from position channel x 8), on its channel.
    void ExpectRdtCountsOfEveryCe(int slotNo, const std::string& tile, const std::string& report) {
        struct Counts {
            std::uint32_t factory = 0, rdt = 0;
        };
        std::map<std::uint32_t, Counts> byCe;
        std::uint32_t ces = 0, channels = 1;
        m_Bench->Slot(slotNo)->Locked([&](sim::SimSlot& s) {
            ces = s.drive.config.geometry.ceCount;
            channels = s.drive.config.geometry.channels;
            for (const sim::BadBlock& bad : s.drive.nand.FactoryBadBlocks()) {
                ++byCe[bad.ce].factory;
            }
            for (const sim::LaterBadBlock& bad : s.drive.nand.LaterBadBlocks()) {
                ++byCe[bad.ce].rdt;
            }
            return 0;
        });
        const std::uint32_t perChannel = (ces + channels - 1) / channels;
        std::map<std::uint32_t, Counts> byPosition;
        for (std::uint32_t ce = 0; ce < ces; ++ce) {
            byPosition[ce / perChannel * 8 + ce % perChannel] = byCe[ce];
        }
        std::string expected = "Pass*CE:OB/RB";
        for (std::uint32_t entry = 0; entry < 16; ++entry) {
            const Counts c = byPosition.count(entry) ? byPosition[entry] : Counts{};
            expected += platform::Format("*%02u:%u/%u", entry, c.factory, c.rdt);
        }
        EXPECT_EQ(tile, expected);
        // A CE without a record in the drive's log has no totals line.
        for (const auto& [position, c] : byPosition) {
            if (c.factory + c.rdt == 0) {
                continue;
            }
            const std::string total = platform::Format(
                "[total] CE_%u, CH_%u: All Bad= %u, Manufacture Bad= %u, RDT Bad= %u", position,
                position / 8, c.factory + c.rdt, c.factory, c.rdt);
            EXPECT_NE(report.find(total), std::string::npos) << total;
        }
    }

    // Where the jobs write the slot's records: inside this station (support/run_station_fixture.h).
    static fs::path BlockInfoFile(int slotNo) {
        return platform::ToHostPath(BlockInfoFilePath(slotNo));
    }

    static std::string Read(const std::string& windowsPath) {
        std::string bytes;
        platform::ReadWholeFile(windowsPath, bytes);
        return bytes;
    }

    // The slot's report whatever serial number names it.
    static std::string SlotReportOf(const CHeadlessStation& run, int slotNo) {
        const std::string suffix = "_" + std::to_string(slotNo) + "_Report.txt";
        for (const auto& entry :
             fs::directory_iterator(platform::ToHostPath(run.LogRoot() + "\\D_Reports"))) {
            const std::string name = entry.path().filename().string();
            if (name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                std::string bytes;
                platform::ReadWholeFile(entry.path().string(), bytes);
                return bytes;
            }
        }
        return {};
    }

    static std::string ReportOf(const CHeadlessStation& run, int slotNo) {
        return Read(run.LogRoot() + "\\D_Reports\\0011AABBCC_" + std::to_string(slotNo) +
                    "_Report.txt");
    }

    // The results-list values by slot number.
    static std::map<int, std::string> ResultsList(const CHeadlessStation& run) {
        return flow_test::ResultsListLines(run.ResultsListPath());
    }

    // A passed slot: green or gold tile with the pass text, "0_00", the END line, a ten-field
    // results-list line ending in Pass.
    void ExpectPassed(CHeadlessStation& run, int slotNo, const std::string& line) {
        SCOPED_TRACE("slot " + std::to_string(slotNo));
        EXPECT_EQ(gSlotResult[slotNo - 1].load(), 1);
        EXPECT_EQ(run.Result().ResultText(slotNo), "0_00");
        const std::string tile = run.View(slotNo).tile.GetText();
        EXPECT_EQ(tile.substr(0, 4), "Pass") << tile;
        EXPECT_EQ(run.View(slotNo).tile.StateText(), "Pass");
        EXPECT_EQ(run.View(slotNo).progress.GetPos(), 0);
        const std::string report = ReportOf(run, slotNo);
        EXPECT_NE(report.find("[ End ] Time:"), std::string::npos) << report;
        EXPECT_EQ(report.find("[ Fail ]"), std::string::npos) << report;
        const std::vector<std::string> fields = ResultsListFields(line);
        ASSERT_EQ(fields.size(), 10u) << line;
        EXPECT_EQ(fields[0], "0");
        EXPECT_EQ(fields[1], platform::Format("Tester_%02d", slotNo));
        EXPECT_EQ(fields[3], "V2.04(Normal)");
        EXPECT_EQ(fields[4], "OXBEND01M_MPA100.bin");
        EXPECT_FALSE(fields[5].empty());
        EXPECT_EQ(fields[9], "Pass");
        // Every slot's pass reached the shared serial-number record (no write of another slot
        // lost it).
        EXPECT_TRUE(
            flow_test::HasPassRecord(run.LogRoot() + "\\SATA_RecordSN.ini", slotNo, fields[5]));
    }

    // A failed slot: red tile with the code's number, the code as result text, no END line, a
    // twelve-field line ending in Fail, the code and its message, and the Error_ log entry.
    void ExpectFailed(CHeadlessStation& run, int slotNo, const std::string& line,
                      const std::string& code, const char* errorLog) {
        SCOPED_TRACE("slot " + std::to_string(slotNo));
        EXPECT_EQ(gSlotResult[slotNo - 1].load(), 0);
        EXPECT_EQ(run.Result().ResultText(slotNo), code);
        EXPECT_EQ(run.View(slotNo).tile.StateText(), "Error");
        EXPECT_EQ(run.View(slotNo).tile.ErrorCodeText(),
                  run.View(slotNo).tile.GetText().substr(0, 5));
        const std::string report = ReportOf(run, slotNo);
        EXPECT_EQ(report.find("[ End ] Time:"), std::string::npos);
        const std::vector<std::string> fields = ResultsListFields(line);
        ASSERT_EQ(fields.size(), 12u) << line;
        EXPECT_EQ(fields[9], "Fail");
        EXPECT_EQ(fields[10], code);
        const std::string errors = Read(run.LogRoot() + "\\" + errorLog);
        EXPECT_NE(errors.find(platform::Format("SlotNo:%02d", slotNo)), std::string::npos)
            << errors;
    }

    std::unique_ptr<sim::Bench> m_Bench;
    std::unique_ptr<sim_test::MapScope> m_Mode;
};

TEST_F(StationRunTest, TwentyFourBridgesRunMPThenQC) {
    sim::BenchConfig config;
    config.mode = sim::BenchMode::Bridge;
    for (int slotNo = 1; slotNo <= kBridgeSlots; ++slotNo) {
        config.slots.push_back(SampleDrive(slotNo));
    }
    config.slots[3].drive.icVersionCode = 3;              // slot 4: an unknown controller
    config.slots[8].drive.smartThresholdExceeded = true;  // slot 9: SMART
    UseBench(sim::Bench::Create(config));
    PrepareEveryDrive();
    m_Bench->Slot(15)->InjectFault(*sim::FaultRule::Parse("ata:EC status=2 always"));

    auto mp = RunStation("MP");
    const auto mpLines = ResultsList(*mp);
    ASSERT_EQ(mpLines.size(), static_cast<std::size_t>(kBridgeSlots));
    const std::map<int, std::string> failures = {{4, "I_V01"}, {9, "F_x26"}, {15, "I_B06"}};
    for (int slotNo = 1; slotNo <= kBridgeSlots; ++slotNo) {
        const auto failure = failures.find(slotNo);
        if (failure == failures.end()) {
            ExpectPassed(*mp, slotNo, mpLines.at(slotNo));
            EXPECT_EQ(mp->View(slotNo).tile.GetText().substr(0, 5), "Pass*");
            // The scan and the second read-out each leave a record.
            const auto bytes = fs::file_size(BlockInfoFile(slotNo));
            // Other test programs may append to the shared program folder's file meanwhile.
            EXPECT_GE(bytes, 2u * sizeof(BlockInfoRecord));
            EXPECT_EQ(bytes % sizeof(BlockInfoRecord), 0u);
        } else {
            ExpectFailed(*mp, slotNo, mpLines.at(slotNo), failure->second, "Error_Init.log");
        }
    }

    m_Bench->Slot(15)->ClearFaults();
    auto qc = RunStation("QC");
    const auto qcLines = ResultsList(*qc);
    for (int slotNo = 1; slotNo <= kBridgeSlots; ++slotNo) {
        if (!failures.count(slotNo)) {
            ExpectPassed(*qc, slotNo, qcLines.at(slotNo));
            EXPECT_EQ(qc->View(slotNo).tile.GetText(), "Pass");
        }
    }
}

TEST_F(StationRunTest, FourTestersRunMPThenQC) {
    platform::WriteProfileString(".\\bench\\tester_4_slots.ini", "Defaults", "DDRTestEnd",
                                 std::to_string(kDDRTestSectors));
    std::string error;
    auto bench = sim::Bench::Load(".\\bench\\tester_4_slots.ini", &error);
    ASSERT_NE(bench, nullptr) << error;
    UseBench(std::move(bench));
    PrepareEveryDrive();
    // No factory bad block allowed per plane: slot 3's fail the scan.
    SetParam("Options", "Scan_MaxBadPercent", "0");

    auto mp = RunStation("MP");
    const auto lines = ResultsList(*mp);
    ASSERT_EQ(lines.size(), 3u);
    for (int slotNo = 1; slotNo <= 2; ++slotNo) {
        ExpectPassed(*mp, slotNo, lines.at(slotNo));
        // A tester's firmware-name page fills no model or serial text.
        EXPECT_NE(mp->View(slotNo).tile.GetText().find(" GB****"), std::string::npos)
            << mp->View(slotNo).tile.GetText();
    }
    // Slot 3's factory bad blocks are over the limit of none per plane.
    ExpectFailed(*mp, 3, lines.at(3), "F_J10", "Error_Init.log");
    // Slot 4 holds no card: the no-card state, white and empty, and no line in the results list.
    EXPECT_EQ(gSlotResult[3].load(), 4);
    EXPECT_EQ(mp->Result().ResultText(4), "P_A01");
    EXPECT_EQ(mp->View(4).tile.GetText(), "");
    EXPECT_EQ(mp->View(4).tile.BackgroundColor(), platform::Rgb(255, 255, 255));
    EXPECT_EQ(lines.count(4), 0u);

    auto qc = RunStation("QC");
    const auto qcLines = ResultsList(*qc);
    for (int slotNo = 1; slotNo <= 2; ++slotNo) {
        ExpectPassed(*qc, slotNo, qcLines.at(slotNo));
        EXPECT_EQ(qc->View(slotNo).tile.GetText(), "Pass");
    }
}

// The line as an operator runs it on the sample benches: fresh drives, nothing laid down between
// the stations. The drive whose blocks go bad under its RDT and the one with a DRAM fault past
// the station's DDR test both fail at RDTResult, where the drive's own test results are read.
TEST_F(StationRunTest, FreshDrivesOfTheBridgeBenchRunTheWholeLine) {
    RunLine("bridge_8_slots.ini", {{6, {"RDTResult", "F_T31"}}, {8, {"RDTResult", "D_T07"}}});
}

TEST_F(StationRunTest, FreshDrivesOfTheTesterBenchRunTheWholeLine) {
    RunLine("tester_4_slots.ini", {{3, {"RDTResult", "F_T31"}}});
}

// The SAT translation has no DEVSLP line: a product that asks for the DEVSLP check
// ([Options] DEVSLP_Enable 1, which the info block also carries, so MP and QC ask alike) fails
// it behind a bridge, as the flows run it in both modes.
TEST_F(StationRunTest, ADEVSLPCheckTheProductAsksForFailsBehindABridge) {
    sim::BenchConfig config;
    config.mode = sim::BenchMode::Bridge;
    config.slots.push_back(SampleDrive(1));
    UseBench(sim::Bench::Create(config));
    PrepareEveryDrive();
    SetParam("Options", "DEVSLP_Enable", "1");
    auto mp = RunStation("MP");
    ExpectFailed(*mp, 1, ResultsList(*mp).at(1), "T_W10", "Error_Init.log");
}

// The station folder's disk fills up, or turns read-only, while 24 drives run MP: no drive passes
// without its report, its serial-number record and its results-list line, no serial number goes
// to two drives, and the counter stays ahead of every number handed out. The drives whose records
// were lost fail with the file-saving code, their tile showing it.
class StationRunDiskFaultTest : public StationRunTest {
protected:
    // `allowedBytes`: about half of what the run writes, so the fault strikes during it.
    void RunIntoFault(platform::WriteFault fault, std::uint64_t allowedBytes) {
        sim::BenchConfig config;
        config.mode = sim::BenchMode::Bridge;
        for (int slotNo = 1; slotNo <= kBridgeSlots; ++slotNo) {
            config.slots.push_back(SampleDrive(slotNo));
        }
        UseBench(sim::Bench::Create(config));
        PrepareEveryDrive();
        SetStation("MP");
        auto run = std::make_unique<CHeadlessStation>("C:\\", LinkMode::kU2A);
        {
            const platform::ScopedWriteFault failing(fault, allowedBytes, Root());
            ASSERT_TRUE(run->Run(Slots()));
        }

        const auto lines = ResultsList(*run);
        const std::string counter = platform::Trim(
            platform::GetProfileString("C:\\SATA_Setting.ini", "Global_Setting", "Last SN", ""));
        std::set<std::string> serials;
        int passed = 0;
        int lostRecords = 0;
        int reports = 0;
        int endedReports = 0;
        for (int slotNo = 1; slotNo <= kBridgeSlots; ++slotNo) {
            SCOPED_TRACE("slot " + std::to_string(slotNo));
            const std::string report = ReportOf(*run, slotNo);
            reports += report.empty() ? 0 : 1;
            endedReports += report.find("[ End ] Time:") == std::string::npos ? 0 : 1;
            if (gSlotResult[slotNo - 1].load() != 1) {
                EXPECT_EQ(gSlotResult[slotNo - 1].load(), 0);
                EXPECT_EQ(run->View(slotNo).tile.StateText(), "Error");
                lostRecords += run->Result().ResultText(slotNo) == "A_x08" ? 1 : 0;
                continue;
            }
            ++passed;
            ASSERT_TRUE(lines.count(slotNo)) << "a passed drive without its results-list line";
            ExpectPassed(*run, slotNo, lines.at(slotNo));
            const std::string serial = ResultsListFields(lines.at(slotNo))[5];
            EXPECT_NE(report.find("Serial Number write to infoblock: " + serial),
                      std::string::npos);
            EXPECT_TRUE(serials.insert(serial).second) << serial << " on two drives";
            // The stored counter is past every number a drive was given.
            EXPECT_EQ(counter.size(), serial.size());
            EXPECT_LT(serial, counter);
        }
        // The fault struck during the run: some drives passed before it, some lost their records.
        EXPECT_GT(passed, 0);
        EXPECT_GT(lostRecords, 0);
        std::cout << "[ figures  ] passed " << passed << ", distinct serial numbers "
                  << serials.size() << ", results-list lines " << lines.size() << ", reports "
                  << reports << " (" << endedReports << " with their end line), failed A_x08 "
                  << lostRecords << "\n";
    }
};

TEST_F(StationRunDiskFaultTest, AFullDiskPassesNoDriveWithoutItsRecords) {
    RunIntoFault(platform::WriteFault::DiskFull, 700000);
}

TEST_F(StationRunDiskFaultTest, AReadOnlyFolderPassesNoDriveWithoutItsRecords) {
    RunIntoFault(platform::WriteFault::ReadOnly, 700000);
}

}  // namespace
