// Helpers of the simulator tests: a bench built in code, virtual time, and in U2A mode the
// mapping list that points drive numbers at the bench's bridges.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/clock.h"
#include "sim/bench.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace sim_test {

inline sim::BenchConfig OneSlotBench(sim::BenchMode mode) {
    sim::BenchConfig config;
    config.mode = mode;
    sim::SlotConfig slot;
    slot.slot = 1;
    slot.tester.diskNumber = 41;  // far from any disk of the machine running the tests
    slot.bridge.serial = "SIMTEST0001";
    config.slots.push_back(slot);
    return config;
}

// How a slot of the bench is reached: the mode a slot's link opens in.
inline LinkMode LinkModeOf(sim::BenchMode mode) {
    return mode == sim::BenchMode::Bridge ? LinkMode::kU2A : LinkMode::kSataTester;
}
inline LinkMode LinkModeOf(const sim::Bench& bench) {
    return LinkModeOf(bench.Mode());
}

// The mapping list that points drive numbers at the bench's bridges, in slot order. Slots open
// their link in the bench's mode themselves (LinkModeOf); the station's setting is left alone.
class MapScope {
public:
    explicit MapScope(const sim::Bench& bench) {
        RefillRootDevice([&](ROOT_Device& root) {
            std::memset(&root, 0, sizeof root);
            for (const auto& slot : bench.Slots()) {
                const std::string path = bench.DevicePath(slot->config.slot);
                ROOT_MapEntry& entry = root.Map[root.MapCount++];
                std::strncpy(entry.DevicePath, path.c_str(), sizeof entry.DevicePath - 1);
            }
        });
    }
};

// The mapping list and the station's setting (gVL_U2A) of the bench's mode, for the pages, which
// read the setting and open their slots in it; the setting comes back at the end.
class StationModeScope : public MapScope {
public:
    explicit StationModeScope(const sim::Bench& bench) : MapScope(bench) {
        m_Saved = gVL_U2A.load();
        gVL_U2A = bench.Mode() == sim::BenchMode::Bridge ? 1 : 0;
    }
    ~StationModeScope() { gVL_U2A = m_Saved; }
    StationModeScope(const StationModeScope&) = delete;
    StationModeScope& operator=(const StationModeScope&) = delete;

private:
    std::uint8_t m_Saved = 0;
};

// The drive number a CTesterCommand uses for a slot: the disk number with testers, the 1-based
// mapping index with bridges.
inline std::uint32_t DriveNumber(const sim::Bench& bench, int slotNumber) {
    if (bench.Mode() == sim::BenchMode::Tester) {
        return bench.Slot(slotNumber)->config.tester.diskNumber;
    }
    for (std::size_t i = 0; i < bench.Slots().size(); ++i) {
        if (bench.Slots()[i]->config.slot == slotNumber) {
            return static_cast<std::uint32_t>(i + 1);
        }
    }
    return 0;
}

// A running firmware name as the station reads it: the tester's name answer (pairs swapped) or
// the IDENTIFY firmware revision (words 23-26) behind a bridge.
inline std::string ReadFirmwareName(CTesterCommand& command, sim::BenchMode mode) {
    std::uint8_t buffer[512] = {};
    std::string name;
    if (mode == sim::BenchMode::Tester) {
        if (!command.GetICFWName(buffer)) {
            return "(failed)";
        }
        for (int i = 0; i < 8; ++i) {
            name += static_cast<char>(buffer[i ^ 1]);
        }
    } else {
        if (!command.IdentifyDevice(buffer)) {
            return "(failed)";
        }
        for (int i = 46; i < 54; i += 2) {
            name += static_cast<char>(buffer[i + 1]);
            name += static_cast<char>(buffer[i]);
        }
    }
    return name;
}

// The ATA string of IDENTIFY words [first, first + words).
inline std::string AtaString(const std::uint8_t* identify, int firstWord, int words) {
    std::string text;
    for (int w = firstWord; w < firstWord + words; ++w) {
        text += static_cast<char>(identify[2 * w + 1]);
        text += static_cast<char>(identify[2 * w]);
    }
    return text;
}

// The card state as the station reads it in each mode.
inline int ReadCardState(CTesterCommand& command, sim::BenchMode mode) {
    std::uint8_t record[16] = {};
    if (!command.CardDetect(record, 16)) {
        return -1;
    }
    return mode == sim::BenchMode::Tester ? record[8] : record[13];
}

// The bench mode as the GoogleTest parameter of a fixture whose station-folder base already has a
// SetParam of its own (the product settings), with which WithParamInterface's would clash. The
// fixture derives from it, brings in its SetParam and GetParam with using-declarations, and is
// instantiated with ::testing::Values of the modes.
class ModeParameter {
public:
    using ParamType = sim::BenchMode;
    static void SetParam(const ParamType* mode) { StoredMode() = *mode; }
    static sim::BenchMode GetParam() { return StoredMode(); }

private:
    static sim::BenchMode& StoredMode() {
        static sim::BenchMode mode = sim::BenchMode::Tester;
        return mode;
    }
};

// Test names of the two modes.
inline std::string ModeName(const ::testing::TestParamInfo<sim::BenchMode>& info) {
    return info.param == sim::BenchMode::Tester ? "Tester" : "Bridge";
}

}  // namespace sim_test
