// Helpers of the timing-window scan tests: a one-slot bench whose drive runs RAM firmware, a slot
// context on it set up as the MP flow leaves it before the scan, the report and log as lines,
// and a device put in front of the bench's slot that records every CDB and can fail chosen
// commands.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/device_io.h"
#include "platform/text.h"
#include "sim/bench.h"
#include "sim/sim_device.h"
#include "slot_engine/slot_device.h"
#include "support/sim_bench_fixture.h"
#include "support/station_state_fixture.h"

namespace sdll_test {

inline constexpr char kSerial[] = "OXBSIM000001";
inline constexpr char kLogFile[] = "_ScanWindowLog/OXBSIM000001.txt";

using Cdb = std::array<std::uint8_t, 16>;

// Stands in front of a bench slot: records each CDB, and when `fail` gives an OS error for a
// CDB the command goes no further and fails with it.
class InterposedDevice : public platform::Device {
public:
    explicit InterposedDevice(std::shared_ptr<sim::SimSlot> slot)
        : m_Inner(std::make_shared<sim::SimDevice>(std::move(slot))) {}

    std::uint32_t PassThrough(platform::PassThroughRecord& record, void* data) override {
        Cdb cdb{};
        std::copy(record.Cdb, record.Cdb + 16, cdb.begin());
        std::function<std::uint32_t(const Cdb&)> fail;
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Cdbs.push_back(cdb);
            fail = m_Fail;
        }
        if (fail) {
            if (const std::uint32_t error = fail(cdb); error != 0) {
                return error;
            }
        }
        return m_Inner->PassThrough(record, data);
    }
    std::uint32_t Open() override { return m_Inner->Open(); }

    void FailWhen(std::function<std::uint32_t(const Cdb&)> fail) {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Fail = std::move(fail);
    }
    std::vector<Cdb> Cdbs() const {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Cdbs;
    }

private:
    std::shared_ptr<sim::SimDevice> m_Inner;
    mutable std::mutex m_Lock;
    std::vector<Cdb> m_Cdbs;
    std::function<std::uint32_t(const Cdb&)> m_Fail;
};

// The tester-tunnel CDB of a controller vendor command: 08 F2 71, then the ATA command (21 read
// class, 31 write class) in byte 4 and the sub-command in byte 5.
inline bool IsVendor(const Cdb& cdb, std::uint8_t command, std::uint8_t sub) {
    return cdb[0] == 0x08 && cdb[1] == 0xF2 && cdb[2] == 0x71 && cdb[4] == command && cdb[5] == sub;
}
// The vendor-mode key: ATA E0 in the tunnel.
inline bool IsKey(const Cdb& cdb) {
    return cdb[0] == 0x08 && cdb[1] == 0xF2 && cdb[2] == 0x71 && cdb[4] == 0xE0;
}

// A command of the scan itself (not a key, not the system information).
inline bool IsScanCommand(const Cdb& cdb) {
    return IsVendor(cdb, 0x31, 0xAA) || IsVendor(cdb, 0x31, 0x21) || IsVendor(cdb, 0x31, 0xAB) ||
           IsVendor(cdb, 0x21, 0x12) || IsVendor(cdb, 0x31, 0x24) || IsVendor(cdb, 0x21, 0x61) ||
           IsVendor(cdb, 0x31, 0x60);
}

inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find("\r\n", from);
        if (end == std::string::npos) {
            lines.push_back(text.substr(from));
            break;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

class SdllScanTest : public oxbend_test::StationStateTest {
protected:
    void SetUp() override {
        StationStateTest::SetUp();
        WriteFile("Configuration/System/MPToolSetting.ini", "[General Info]\r\nTestStation=MP\r\n");
    }
    void TearDown() override {
        EndBench();
        StationStateTest::TearDown();
    }

    // A one-slot bench whose drive runs burner code (4 CEs on 2 channels: 2 banks each, one die,
    // 32 sectors per page), adjusted, and a context as the MP flow has it when it starts the
    // scan: report started, serial number read, CE map set, chip version known.
    template <class Adjust>
    CSlotDevice& StartDrive(sim::BenchMode mode, Adjust&& adjust) {
        EndBench();
        sim::BenchConfig config = sim_test::OneSlotBench(mode);
        config.slots[0].drive.powerOnCode = sim::CodeState::Burner;
        adjust(config.slots[0]);
        m_Bench = sim::Bench::Create(config);
        m_Mode = std::make_unique<sim_test::MapScope>(*m_Bench);
        m_Device = std::make_unique<CSlotDevice>(sim_test::DriveNumber(*m_Bench, 1),
                                                 sim_test::LinkModeOf(*m_Bench), 1, 1,
                                                 MakeLogRoot(), nullptr, nullptr);
        m_Device->WriteReport("START");
        m_Device->m_SerialNumber = kSerial;
        m_Device->m_CEMap = 0x0303;
        m_Device->m_ICIsVL7040 = true;
        m_Device->m_ICIsBR6120 = true;
        return *m_Device;
    }
    CSlotDevice& StartDrive(sim::BenchMode mode = sim::BenchMode::Tester) {
        return StartDrive(mode, [](sim::SlotConfig&) {});
    }
    void EndBench() {
        m_Device.reset();
        m_Mode.reset();
        m_Bench.reset();
    }

    sim::SimSlot& Slot() { return *m_Bench->Slot(1); }

    // Scan indices `start` to `end` of the duty order.
    void SetDutyRange(int start, int end) {
        SetParam("Options", "Start_REB_Duty", std::to_string(start));
        SetParam("Options", "End_REB_Duty", std::to_string(end));
    }

    // Puts a recording device in front of slot 1 (after StartDrive).
    InterposedDevice& Interpose() {
        m_Interposed = std::make_shared<InterposedDevice>(m_Bench->Slot(1));
        platform::RegisterDevice(m_Bench->DevicePath(1), m_Interposed);
        return *m_Interposed;
    }

    std::string Report() const {
        return ReadFile(
            platform::Format("Log/D_Reports/%s_1_Report.txt", m_Device->m_PCId.c_str()));
    }
    std::vector<std::string> ReportLines() const { return SplitLines(Report()); }
    std::vector<std::string> LogLines() const { return SplitLines(ReadFile(kLogFile)); }

    bool ReportHasLine(const std::string& line) const {
        for (const std::string& each : ReportLines()) {
            if (each == line) {
                return true;
            }
        }
        return false;
    }
    bool ReportHas(const std::string& text) const {
        return Report().find(text) != std::string::npos;
    }
    bool HasFailBlock() const { return ReportHas("[ Fail ]  Error Message : "); }

    std::unique_ptr<sim::Bench> m_Bench;
    std::unique_ptr<sim_test::MapScope> m_Mode;
    std::unique_ptr<CSlotDevice> m_Device;
    std::shared_ptr<InterposedDevice> m_Interposed;
};

}  // namespace sdll_test
