// A slot's device in both modes: a scripted device registered as PhysicalDrive3 (SATA-tester
// mode, drive number 3) and as the DevicePath of Map entry 1 (U2A mode, drive number 2), with
// a second device under the other mode's path so a test sees which path was opened. Virtual time
// is on, so waits cost nothing and can be measured.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/device_io.h"
#include "platform/text.h"
#include "support/scripted_device_fake.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace oxbend_test {

inline constexpr char kTesterPath[] = "\\\\.\\PhysicalDrive3";
inline constexpr std::uint32_t kTesterDriveNo = 3;
inline constexpr char kBridgePath[] =
    "\\\\?\\usbstor#disk&ven_oxbend&prod_bridge#0001#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";
inline constexpr std::uint32_t kBridgeDriveNo = 2;  // Map entry 1

// Puts `path` into Map entry `index` of gRootDevice.
inline void SetMapPath(std::uint32_t index, const std::string& path) {
    RefillRootDevice([&](ROOT_Device& record) {
        std::memset(record.Map[index].DevicePath, 0, sizeof(record.Map[index].DevicePath));
        std::memcpy(record.Map[index].DevicePath, path.data(), path.size());
        record.MapCount = std::max<std::uint32_t>(record.MapCount, index + 1);
    });
}

inline void ClearRootDevice() {
    RefillRootDevice([](ROOT_Device& record) { std::memset(&record, 0, sizeof(record)); });
}

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RegisterDevice(kTesterPath, m_Tester);
        platform::RegisterDevice(kBridgePath, m_Bridge);
        SetMapPath(0, "NULL");
        SetMapPath(1, kBridgePath);
    }
    void TearDown() override {
        platform::UnregisterAllDevices();
        ClearRootDevice();
    }

    // The device a link of m_Mode opens, and the drive number that reaches it.
    ScriptedDevice& Slot() { return U2A() ? *m_Bridge : *m_Tester; }
    ScriptedDevice& OtherPath() { return U2A() ? *m_Tester : *m_Bridge; }
    std::uint32_t DriveNo() const { return U2A() ? kBridgeDriveNo : kTesterDriveNo; }
    bool U2A() const { return m_Mode == LinkMode::kU2A; }

    std::array<std::uint8_t, 16> LastCommand(const CTesterCommand& command,
                                             std::uint32_t* osError = nullptr) const {
        std::array<std::uint8_t, 16> cdb{};
        std::uint32_t error = 0;
        command.GetLastAPCommand(cdb.data(), error);
        if (osError != nullptr) {
            *osError = error;
        }
        return cdb;
    }

    LinkMode m_Mode = LinkMode::kSataTester;
    platform::VirtualTimeScope m_VirtualTime;
    std::shared_ptr<ScriptedDevice> m_Tester = std::make_shared<ScriptedDevice>();
    std::shared_ptr<ScriptedDevice> m_Bridge = std::make_shared<ScriptedDevice>();
};

// "08 F2 71 ..." to 16 bytes (the rest zero).
inline std::array<std::uint8_t, 16> Bytes(const char* hex) {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t count = 0;
    for (const char* p = hex; *p != '\0' && count < bytes.size();) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        bytes[count++] = static_cast<std::uint8_t>(std::stoi(std::string(p, 2), nullptr, 16));
        p += 2;
    }
    return bytes;
}

inline std::array<std::uint8_t, 16> CdbOf(const platform::PassThroughRecord& record) {
    std::array<std::uint8_t, 16> cdb{};
    std::memcpy(cdb.data(), record.Cdb, cdb.size());
    return cdb;
}

// "08 F2 71 ..." of 16 bytes, for readable comparisons.
inline std::string Hex(const std::array<std::uint8_t, 16>& bytes) {
    return platform::BytesToSpacedHex(bytes.data(), bytes.size());
}

}  // namespace oxbend_test
