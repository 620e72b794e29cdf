// A station flow end to end on a simulated bench, once per mode (SATA testers and USB bridges):
// the sample station folder, drives built in code, and a headless run of the station (or one
// slot job of a chosen mode). Checks read what an operator and the records see: the tile, the
// per-slot result text, gSlotResult and the slot report.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "file_formats/mp_tool_setting_keys.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/win_path.h"
#include "sim/bench.h"
#include "slot_engine/block_info_record.h"
#include "slot_engine/error_code_map.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/slot_job_records.h"
#include "slot_engine/station_globals.h"
#include "station_flows/station_run.h"
#include "support/after_rdt_drive.h"
#include "support/run_station_fixture.h"
#include "support/sim_bench_fixture.h"
#include "test_job_links.h"

namespace flow_test {

// What a run left for one slot.
struct SlotOutcome {
    std::int32_t slotResult = -1;  // gSlotResult
    std::string resultText;        // the creator's per-slot text
    std::string tileText;
    platform::ColorRef tileBackground = 0;
    std::string stateText;  // "Pass", "Error", ...
    std::string errorCodeText;
    std::string report;
    platform::ColorRef textColor = 0;
    platform::ColorRef backgroundColor = 0;
};

// Parameterised by the bench mode (sim_test::ModeParameter).
class StationBenchTest : public oxbend_test::RunStationTest, public sim_test::ModeParameter {
public:
    using sim_test::ModeParameter::GetParam;
    using sim_test::ModeParameter::SetParam;

protected:
    // The flows' drives come to MP without an RDT.
    void SetUp() override {
        RunStationTest::SetUp();
        ASSERT_TRUE(oxbend_test::RunMPWithoutRDTLogs(Root()));
    }
    void TearDown() override {
        m_Mode.reset();
        m_Bench.reset();
        StationStateTest::TearDown();
    }

    bool TesterMode() const { return GetParam() == sim::BenchMode::Tester; }

    void Param(const std::string& section, const std::string& key, const std::string& value) {
        StationStateTest::SetParam(section, key, value);
    }

    // A drive with the DDR test kept short (the simulated DDR is real memory).
    static sim::SlotConfig Drive(int slotNo, sim::CodeState code = sim::CodeState::Boot) {
        sim::SlotConfig slot;
        slot.slot = slotNo;
        slot.tester.diskNumber = 140 + static_cast<std::uint32_t>(slotNo);
        slot.bridge.usbPort = platform::Format("1-%d", slotNo);
        slot.drive.serialNumber = platform::Format("OXBFLOW%02d", slotNo);
        slot.drive.ddrTestEndSectors = 8192;
        slot.drive.powerOnCode = code;
        return slot;
    }

    // The bench in the test's mode; the station settings follow it.
    void UseBench(std::vector<sim::SlotConfig> slots) {
        sim::BenchConfig config;
        config.mode = GetParam();
        config.slots = std::move(slots);
        Use(sim::Bench::Create(config));
    }

    // A bench from the sections of a bench file (format in sim/README.md), in the test's mode.
    void UseBenchFile(const std::string& sections) {
        WriteFile("flow_bench.ini", std::string("[Bench]\r\nMode=") +
                                        (TesterMode() ? "Tester" : "Bridge") + "\r\n" + sections);
        std::string error;
        Use(sim::Bench::Load(".\\flow_bench.ini", &error));
        EXPECT_EQ(error, "");
    }

    void Use(std::unique_ptr<sim::Bench> bench) {
        m_Bench = std::move(bench);
        ASSERT_NE(m_Bench, nullptr);
        m_Mode = std::make_unique<sim_test::MapScope>(*m_Bench);
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "VL_U2A",
                                     TesterMode() ? "0" : "1");
    }

    static void SetStation(const char* word) {
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "TestStation", word);
    }

    // What the RDT station leaves on the drive of `slotNo` before MP.
    void PrepareAsAfterRDT(int slotNo) {
        CSlotDevice device(sim_test::DriveNumber(*m_Bench, slotNo), sim_test::LinkModeOf(*m_Bench),
                           1, slotNo, MakeLogRoot(), nullptr, nullptr);
        ASSERT_EQ(oxbend_test::PrepareDriveAsAfterRDT(device, TesterMode()), "")
            << "slot " << slotNo;
    }

    // Every slot of the bench with the drive number its jobs open.
    std::vector<StationRunSlot> BenchSlots() const {
        std::vector<StationRunSlot> slots;
        for (const auto& slot : m_Bench->Slots()) {
            slots.push_back(
                {slot->config.slot, sim_test::DriveNumber(*m_Bench, slot->config.slot)});
        }
        return slots;
    }

    // Every slot of the bench, run as the main page runs the station.
    std::unique_ptr<CHeadlessStation> RunStation(const char* station) {
        SetStation(station);
        auto run = std::make_unique<CHeadlessStation>("C:\\", sim_test::LinkModeOf(*m_Bench));
        EXPECT_TRUE(run->Run(BenchSlots()));
        return run;
    }

    SlotOutcome OutcomeOf(CHeadlessStation& run, int slotNo) {
        SlotOutcome outcome;
        outcome.slotResult = gSlotResult[slotNo - 1].load();
        outcome.resultText = run.Result().ResultText(slotNo);
        const platform::HeadlessSlotTile& tile = run.View(slotNo).tile;
        outcome.tileText = tile.GetText();
        outcome.tileBackground = tile.BackgroundColor();
        outcome.stateText = tile.StateText();
        outcome.errorCodeText = tile.ErrorCodeText();
        outcome.textColor = tile.TextColor();
        outcome.backgroundColor = tile.BackgroundColor();
        platform::ReadWholeFile(
            run.LogRoot() + "\\D_Reports\\0011AABBCC_" + std::to_string(slotNo) + "_Report.txt",
            outcome.report);
        return outcome;
    }

    // One slot job of `mode` run to its end on this thread, as a pool worker runs it, with the
    // slot's gSlotResult at `slotResult` before.
    SlotOutcome RunJob(std::int32_t mode, const char* station, int slotNo,
                       std::int32_t slotResult = -1) {
        SetStation(station);
        TestJobLinks job(MakeLogRoot());
        job.links.linkMode = sim_test::LinkModeOf(*m_Bench);
        gSlotResult[slotNo - 1] = slotResult;
        const auto driveNo = static_cast<std::int32_t>(sim_test::DriveNumber(*m_Bench, slotNo));
        (new CSlotJob(mode, job.links, driveNo, slotNo))->Run(0);  // deletes itself

        SlotOutcome outcome;
        outcome.slotResult = gSlotResult[slotNo - 1].load();
        outcome.resultText = job.resultText.Get();
        outcome.tileText = job.tile.GetText();
        outcome.tileBackground = job.tile.BackgroundColor();
        outcome.stateText = job.tile.StateText();
        outcome.errorCodeText = job.tile.ErrorCodeText();
        outcome.textColor = job.tile.TextColor();
        outcome.backgroundColor = job.tile.BackgroundColor();
        platform::ReadWholeFile(
            "C:\\Log\\D_Reports\\0011AABBCC_" + std::to_string(slotNo) + "_Report.txt",
            outcome.report);
        return outcome;
    }

    // The block-count records stored for the slot, in order.
    static std::vector<BlockInfoRecord> StoredRecords(int slotNo) {
        std::string bytes;
        platform::ReadWholeFile(BlockInfoFilePath(slotNo), bytes);
        std::vector<BlockInfoRecord> records(bytes.size() / sizeof(BlockInfoRecord));
        if (!records.empty()) {
            std::memcpy(records.data(), bytes.data(), records.size() * sizeof(BlockInfoRecord));
        }
        return records;
    }

    // A slot whose block-information file this test alone writes while it runs: `tester` or
    // `bridge` by the mode (the two instances of a test may run at once), each a slot that no
    // other test uses; the file starts empty.
    int OwnSlot(int tester, int bridge) const {
        const int slotNo = TesterMode() ? tester : bridge;
        std::filesystem::remove(platform::ToHostPath(BlockInfoFilePath(slotNo)));
        return slotNo;
    }

    // A passed slot: the pass tile with `tileText`, "0_00", the closing line and "END".
    static void ExpectPassed(const SlotOutcome& outcome, const std::string& tileText,
                             const std::string& closingStart) {
        EXPECT_EQ(outcome.slotResult, 1);
        EXPECT_EQ(outcome.resultText, "0_00");
        EXPECT_EQ(outcome.tileText, tileText);
        EXPECT_EQ(outcome.stateText, "Pass");
        EXPECT_NE(outcome.report.find("[ Success ] " + closingStart), std::string::npos)
            << outcome.report;
        EXPECT_NE(outcome.report.find("[ End ] Time:"), std::string::npos) << outcome.report;
        EXPECT_EQ(outcome.report.find("[ Fail ]"), std::string::npos) << outcome.report;
    }

    // A failed slot: the fail tile with the code's number, the code as the result text, the
    // failure block with `message` and the code's number, no "END".
    static void ExpectFailed(const SlotOutcome& outcome, const std::string& code,
                             const std::string& message) {
        const std::string number = LookupErrorCodeNumber(code);
        EXPECT_EQ(outcome.slotResult, 0);
        EXPECT_EQ(outcome.resultText, code);
        EXPECT_EQ(outcome.stateText, "Error");
        EXPECT_EQ(outcome.errorCodeText, number);
        EXPECT_EQ(outcome.tileText.substr(0, 5), number);
        EXPECT_NE(outcome.report.find("[ Fail ]  Error Message : " + message + " \r\n"),
                  std::string::npos)
            << outcome.report;
        EXPECT_NE(outcome.report.find("Error Code : " + number), std::string::npos)
            << outcome.report;
        EXPECT_EQ(outcome.report.find("[ End ] Time:"), std::string::npos) << outcome.report;
    }

    // The slot's drive, read or changed under its lock.
    template <typename F>
    auto OnDrive(int slotNo, F&& f) {
        return m_Bench->Slot(slotNo)->Locked([&f](sim::SimSlot& slot) { return f(slot.drive); });
    }

    std::unique_ptr<sim::Bench> m_Bench;
    std::unique_ptr<sim_test::MapScope> m_Mode;
};

}  // namespace flow_test
