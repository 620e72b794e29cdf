// Helpers of the step tests: the station folder of the slot-engine tests, a bench built in code
// with its mode set, and a slot device context on one of its slots.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "file_formats/mp_bin_format.h"
#include "sim/bench.h"
#include "slot_engine/slot_device.h"
#include "support/sim_bench_fixture.h"
#include "support/station_state_fixture.h"

namespace steps_test {

class StepsTest : public oxbend_test::StationStateTest {
protected:
    void TearDown() override {
        m_Device.reset();
        m_Mode.reset();
        m_Bench.reset();
        StationStateTest::TearDown();
    }

    // A one-slot bench (slot 1) of `mode`, adjusted by `adjust`, and a device context on it.
    template <class Adjust>
    CSlotDevice& StartBench(sim::BenchMode mode, Adjust&& adjust) {
        m_Device.reset();
        m_Mode.reset();
        m_Bench.reset();
        std::filesystem::create_directories(Root() / "Configuration" / "System");
        sim::BenchConfig config = sim_test::OneSlotBench(mode);
        adjust(config.slots[0]);
        m_Bench = sim::Bench::Create(config);
        m_Mode = std::make_unique<sim_test::MapScope>(*m_Bench);
        m_Device = std::make_unique<CSlotDevice>(sim_test::DriveNumber(*m_Bench, 1),
                                                 sim_test::LinkModeOf(*m_Bench), 1, 1,
                                                 MakeLogRoot(), nullptr, nullptr);
        m_Device->WriteReport("START");
        return *m_Device;
    }
    CSlotDevice& StartBench(sim::BenchMode mode = sim::BenchMode::Tester) {
        return StartBench(mode, [](sim::SlotConfig&) {});
    }

    sim::SimSlot& Slot() { return *m_Bench->Slot(1); }

    bool ReportHas(const std::string& text) const {
        return Report().find(text) != std::string::npos;
    }

    // The slot report written so far.
    std::string Report() const {
        return ReadFile(HostRelative(m_Device->m_ReportFolder + "\\" + m_Device->m_PCId + "_" +
                                     std::to_string(m_Device->m_SlotNo) + "_Report.txt"));
    }

    // "C:\Log\x" -> "Log/x".
    static std::string HostRelative(std::string windowsPath) {
        if (windowsPath.rfind("C:\\", 0) == 0) {
            windowsPath = windowsPath.substr(3);
        }
        for (char& c : windowsPath) {
            if (c == '\\')
                c = '/';
        }
        return windowsPath;
    }

    void WriteBytesFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
        WriteFile(relative, std::string(bytes.begin(), bytes.end()));
    }

    std::unique_ptr<sim::Bench> m_Bench;
    std::unique_ptr<sim_test::MapScope> m_Mode;
    std::unique_ptr<CSlotDevice> m_Device;
};

// A small image: two PRAM sections, an ICCM section and `normalBytes` of normal code.
inline mpbin::ImageContents SmallImageContents(std::uint8_t fill, std::size_t normalBytes = 1024) {
    std::vector<mpbin::PramSection> sections(mpbin::kPramSections);
    sections[0] = {0x00100000, std::vector<std::uint8_t>(1024, fill)};
    sections[1] = {0x00110000, std::vector<std::uint8_t>(512, static_cast<std::uint8_t>(fill + 1))};
    sections[6] = {0, std::vector<std::uint8_t>(512, static_cast<std::uint8_t>(fill + 2))};
    mpbin::ImageContents contents;
    contents.pramCode = mpbin::BuildPramCode(sections);
    contents.normalCode.resize(normalBytes);
    for (std::size_t i = 0; i < normalBytes; ++i) {
        contents.normalCode[i] = static_cast<std::uint8_t>(i * 7 + fill);
    }
    return contents;
}

}  // namespace steps_test
