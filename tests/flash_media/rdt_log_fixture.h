// The RDT read-out against the simulated bench: a drive that runs its RDT firmware ("RDT0A100")
// and finished its RDT, with the product settings of the bring-up tests and a per-plane limit of
// 20 (4 % of 1024 blocks on two planes), and the outputs of one ReadRDTLog call.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/window_ui.h"
#include "slot_engine/block_info_record.h"
#include "slot_engine/station_globals.h"
#include "steps/bring_up_fixture.h"

namespace rdt_log_test {

class RdtReadoutTest : public steps_test::BringUpTest {
protected:
    void SetUp() override {
        BringUpTest::SetUp();
        SetStation("RDTResult");
        Param("Options", "Scan_MaxBadPercent", "4");
        gRDTResultRerun = false;
        gRDTBadBlockLimit.Set("");
    }

    void TearDown() override {
        gRDTResultRerun = false;
        gRDTBadBlockLimit.Set("");
        BringUpTest::TearDown();
    }

    // The bench mode of the test: the parameter of a parameterised test.
    virtual sim::BenchMode Mode() const { return GetParam(); }

    // A drive on the RDT firmware with both RDT marks, adjusted; its running code is checked, as
    // the read-RDT-log flow does before the read-out.
    template <class Adjust>
    CSlotDevice& StartRdtDrive(Adjust&& adjust) {
        CSlotDevice& device = StartBench(Mode(), [&](sim::SlotConfig& slot) {
            slot.drive.powerOnCode = sim::CodeState::Flash;
            slot.drive.flashName = "RDT0A100";
            slot.drive.rdt.startMark = true;
            slot.drive.rdt.endMark = true;
            adjust(slot);
        });
        EXPECT_TRUE(device.CheckRunningCode(3, 0, 1, "", nullptr)) << device.m_ErrorMessage;
        return device;
    }
    CSlotDevice& StartRdtDrive() {
        return StartRdtDrive([](sim::SlotConfig&) {});
    }

    struct Options {
        bool saveCsv = true;
        bool onlyDram = false;
        bool tolerateOverLimit = false;
    };

    // One full read-out with fresh records and a progress bar at 20.
    bool Read(Options options) {
        m_Record.fill(0);
        m_BlockInfo = {};
        m_Progress.SetPos(20);
        return m_Device->ReadRDTLog(options.saveCsv, 1, &m_Progress, 70, options.onlyDram, false,
                                    m_Record.data(), &m_BlockInfo, options.tolerateOverLimit);
    }
    bool Read() { return Read(Options{}); }

    // A CSV file of the read-out ("Temperature", "BadBlock", "ECCBit", "DDR") for `serial`.
    std::string Csv(const std::string& kind, const std::string& serial = "OXB0000000001") const {
        return ReadFile("Log/RDT/" + kind + "/" + kind + "_" + serial + "_1.csv");
    }

    // Four flash packages of one CE each: the drive's CE n (at positions 0, 1, 8 and 9, two on
    // each channel) is package Fn.
    void WriteFlashMap() {
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "FlashTypeFile",
                                     "Map.ini");
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "FlashCEType", "One");
        WriteFile("Configuration/Flash Map Cfg/Map.ini",
                  "[One]\r\nF0=CE0;\r\nF1=CE1;\r\nF2=CE8;\r\nF3=CE9;\r\n");
    }

    // The report lines from the first one equal to `first` on, at most `count` of them.
    std::vector<std::string> LinesFrom(const std::string& first, std::size_t count) const {
        const std::vector<std::string> lines = ReportLines();
        const int at = LineIndex(first);
        if (at < 0) {
            return {};
        }
        const auto begin = lines.begin() + at;
        return {begin, begin + static_cast<std::ptrdiff_t>(
                                   std::min<std::size_t>(count, lines.end() - begin))};
    }

    std::array<std::uint8_t, 64> m_Record{};
    BlockInfoRecord m_BlockInfo{};
    platform::HeadlessProgressBar m_Progress;
};

// The same on a tester bench, for tests whose subject does not depend on the bench mode.
class RdtTesterTest : public RdtReadoutTest {
protected:
    sim::BenchMode Mode() const override { return sim::BenchMode::Tester; }
};

}  // namespace rdt_log_test
