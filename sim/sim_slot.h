// One slot of the bench: a tester board (or a USB bridge) and the drive behind it, with the
// faults injected into it. Every pass-through request and every inspection takes the slot's
// lock, so slot workers on different slots never wait for each other and a test may look at a
// drive while a worker drives it.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/device_io.h"
#include "sim/bench_config.h"
#include "sim/controller/controller.h"
#include "sim/scsi_reply.h"

namespace sim {

// A power command the tester received, with the bytes it was sent.
struct PowerEvent {
    enum class Kind { PowerOnOff, ResetCard, ResetTester };
    Kind kind = Kind::PowerOnOff;
    std::uint8_t action = 0;         // PowerOnOff: 0 off, 1 on, 2 and 3 power-on tests
    std::uint8_t delay = 0;          // PowerOnOff, ResetCard
    std::uint8_t voltageSelect = 0;  // PowerOnOff
    std::uint8_t switchBoard = 0;    // PowerOnOff, ResetCard
    std::uint8_t resetByte = 0;      // ResetCard: CDB byte 5
    std::uint8_t br6120Flag = 0;     // ResetCard: CDB byte 8
    std::uint8_t mode = 0;           // ResetTester: CDB byte 5
};

// What the tester board holds and records.
struct TesterState {
    std::vector<PowerEvent> powerLog;
    std::uint32_t cardDetects = 0;
    std::uint32_t shortTests = 0;
    std::vector<std::uint8_t> voltageCodes;  // every AdjustCardVoltage code, in order
    std::uint8_t devSleepLine = 0;           // class 50 function 05
    std::uint8_t devSleepFeature = 0;        // class 50 function 06
    std::uint16_t peakCurrentRaw = 0;
};

// The data phase of one request, as the record describes it.
struct Transfer {
    std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    DataPhase phase = DataPhase::None;
};

class SimSlot {
public:
    SimSlot(const SlotConfig& config, BenchMode mode, const UnlockConfig& handshake,
            std::uint32_t seed);

    // The device calls (platform::Device).
    std::uint32_t PassThrough(platform::PassThroughRecord& record, void* data);
    std::uint32_t Open();

    // Runs `inspect(slot)` under the slot's lock.
    template <class Function>
    auto Locked(Function&& inspect) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return inspect(*this);
    }
    void InjectFault(const FaultRule& rule);
    void ClearFaults();

    // Slot state; touch it only inside Locked (or from the command handlers, which run locked).
    SlotConfig config;
    const BenchMode mode;
    Controller drive;
    TesterState tester;
    std::vector<FaultRule> faults;
    // Time every command takes (virtual in tests), so that a step polling back to back sees its
    // time pass; 0 = none.
    std::uint32_t commandLatencyMs = 0;
    // Real time the slot spent answering requests (the drive's own cost, which a benchmark of
    // the station's host work leaves out).
    std::uint64_t answerNanoseconds = 0;

    // Runs an ATA request on the drive and turns its outcome into the SCSI answer.
    ScsiReply RunAta(const AtaRequest& request);

private:
    std::mutex m_Mutex;
};

// The two wire front ends (tester_board.cpp, usb_bridge.cpp).
ScsiReply ExecuteTesterCdb(SimSlot& slot, const std::uint8_t* cdb, const Transfer& transfer);
ScsiReply ExecuteBridgeCdb(SimSlot& slot, const std::uint8_t* cdb, const Transfer& transfer);

// Which command a CDB carries, for fault targets.
CommandKey ClassifyCdb(const std::uint8_t* cdb);

}  // namespace sim
