/*
 * Runs the controller's power states, its restarts into one of its codes, and its commands.
 * Restart sets the running code, the lock, the busy time and the start registers; Execute passes a
 * request to its handler and keeps the resulting registers, which Registers later returns under a
 * freshly computed status. The two paths share m_LastOutcome, and m_Starts tells Execute whether a
 * handler restarted the controller.
 */
#include "sim/controller/controller.h"

#include <cstring>

#include "platform/clock.h"
#include "sim/controller/ata_handlers.h"
#include "sim/controller/controller_smart.h"
#include "sim/controller/rdt_run.h"
#include "sim/nand/later_bad_blocks.h"

namespace sim {
namespace {

// What a starting controller posts: sector count 1, the signature's word that a device is there.
// LBA low, which carries the result of its long operations, starts at 0: nothing pending.
AtaOutcome StartRegisters() {
    AtaOutcome registers;
    registers.count = 1;
    return registers;
}

}  // namespace

bool PramLoad::SectionsComplete() const {
    for (int i = 0; i < kSections - 1; ++i) {
        if (programmedBytes[i] != length[i]) {
            return false;
        }
    }
    // Section 6 is not compared above because its bytes arrive after the jump. Before a seed, all
    // lengths and counts are 0 and the loop passes, so this flag must decide.
    return seeded;
}

Controller::Controller(const DriveConfig& driveConfig, const UnlockConfig& unlockHandshake,
                       std::uint32_t seed)
    : config(driveConfig),
      handshake(unlockHandshake),
      nand(driveConfig.geometry, driveConfig.factoryBadBlocks, driveConfig.randomBadBlocksPerCe,
           seed, driveConfig.cePositionMask),
      flashBootCode(driveConfig.powerOnCode),
      rdt(driveConfig.rdt),
      badLbas(driveConfig.badLbas.begin(), driveConfig.badLbas.end()) {
    ddrBadByte = config.ddrBadByte;
    health.security.word128 = config.securityWord;
    health.devSleepEnabled = config.devSleepEnabled;
    nand.SetLaterBadBlocks(
        PlaceLaterBadBlocks(nand, config.laterBadBlocks, config.randomLaterBadPerPlane, seed));
    PutSmartEntryTable(*this);
    if (config.present) {
        PowerOn();
    }
}

// Clears what is lost without power. The NAND, user data, info block, flashBootCode and rdtPending
// stay, so a pending RDT run can still begin at the next power-on.
void Controller::PowerOff() {
    m_Powered = false;
    unlocked = false;
    registers.clear();
    sram.Clear();
    pram.Clear();
    iccm.Clear();
    pramLoad = {};
    ddr.Clear();
    sdll = {};
    media.PowerOff();
    firmware.PowerOff();
    health.security.erasePrepared = false;
    m_LastOutcome = {};
}

void Controller::PowerOn() {
    if (!config.present) {
        return;
    }
    m_Powered = true;
    Restart(flashBootCode);
}

void Controller::Restart(CodeState next) {
    code = next;
    unlocked = false;
    if (next != CodeState::Burner) {
        // The program RAM load only survives the jump that starts it.
        pram.Clear();
        iccm.Clear();
        pramLoad = {};
    }
    busyUntilMs = platform::ProcessClockMs() + config.powerOnBusyMs;
    stateReadsSinceStart = 0;
    ++m_Starts;
    m_LastOutcome = StartRegisters();
    // Comes last: RunsRdtFirmware reads the code set above, and the run then finds the start state
    // complete.
    if (next == CodeState::Flash && rdtPending && RunsRdtFirmware()) {
        RunRdt(*this);
    }
}

bool Controller::RunsRdtFirmware() const {
    return code == CodeState::Flash && FirmwareName().compare(0, 3, "RDT") == 0;
}

// The first match wins: a missing or unpowered drive outranks a stuck state, which outranks
// burn-in, sleep and the busy time of a start.
std::uint8_t Controller::CardState() const {
    if (!config.present || !m_Powered) {
        return 0x00;
    }
    if (stuckCardState) {
        return *stuckCardState;
    }
    if (SelfBurnInRunning()) {
        return 0xD0;
    }
    if (health.devSleepAsserted && health.devSleepEnabled) {
        return kCardStateAsleep;
    }
    // The signed difference survives a wrap of the 32-bit millisecond clock: busyUntilMs 0x10 at
    // clock 0xFFFFFFF0 gives 32, still busy.
    if (static_cast<std::int32_t>(busyUntilMs - platform::ProcessClockMs()) > 0) {
        return 0xD0;
    }
    return unlocked ? 0x50 : 0x51;
}

AtaOutcome Controller::Registers() const {
    AtaOutcome registersNow = m_LastOutcome;
    // Replaces the status the command left, such as 0x51 after an abort; its error and count
    // registers stay.
    registersNow.status = CardState();
    if (SelfBurnInRunning() && m_Powered) {
        registersNow.lba[0] = 0xAB;
        registersNow.lba[1] = 0xCD;
    }
    return registersNow;
}

void Controller::Execute(const AtaRequest& request, AtaOutcome& outcome) {
    // The sector count register keeps what the drive last posted (1 from its start: a device is
    // there) unless the command outputs a count of its own; a bridge's status return reads it.
    outcome = AtaOutcome{};
    outcome.count = m_LastOutcome.count;
    const AtaHandlerEntry* entry = AtaHandlers().Find(request);
    const bool vendor =
        request.command == kVendorReadCommand || request.command == kVendorWriteCommand;
    // Clearing comes before the lock check, so a locked vendor read aborts with a zeroed buffer,
    // while an unknown command leaves the buffer as it came.
    if (entry != nullptr && request.phase == DataPhase::In && !entry->fillsData &&
        request.data != nullptr) {
        std::memset(request.data, 0, request.length);
    }
    const std::uint32_t startsBefore = m_Starts;
    if (entry == nullptr || (vendor && !unlocked)) {
        outcome.Abort();
    } else {
        entry->handler(*this, request, outcome);
    }
    // A command that restarted the controller (a jump, a reset) leaves the new code's registers.
    if (m_Starts == startsBefore) {
        m_LastOutcome = outcome;
    }
}

// Reads are counted after their answer is built. With selfBurnInReadyReads at 2, the first two
// reads answer like other code and the third shows the burn-in.
bool Controller::SelfBurnInRunning() const {
    return code == CodeState::SelfBurnIn && stateReadsSinceStart >= selfBurnInReadyReads;
}

const std::string& Controller::FirmwareName() const {
    switch (code) {
        case CodeState::Boot:
            return config.bootName;
        case CodeState::Burner:
            return config.burnerName;
        case CodeState::Flash:
            // Firmware programmed into flash runs under the name it carries.
            return firmware.flashName.empty() ? config.flashName : firmware.flashName;
        case CodeState::SelfBurnIn:
            return config.selfBurnInName;
    }
    return config.bootName;
}

std::uint64_t Controller::CapacitySectors() const {
    if (preFormat.userSectors) {
        return *preFormat.userSectors;
    }
    return config.capacitySectors != 0 ? config.capacitySectors : nand.TotalBytes() / 512;
}

std::uint64_t Controller::CePositionMask() const {
    return nand.Ces().PositionMask();
}

std::uint32_t Controller::ReadRegister(std::uint32_t address) const {
    // Fuse registers are looked up first, so a value written to such an address is stored but not
    // returned.
    if (const std::optional<std::uint32_t> fuse = ReadFuseRegister(config, address)) {
        return *fuse;
    }
    const auto found = registers.find(address);
    return found == registers.end() ? 0 : found->second;
}

void Controller::WriteRegister(std::uint32_t address, std::uint32_t value, std::uint8_t width) {
    std::uint32_t mask = 0xFFFFFFFFu;
    if (width == 1) {
        mask = 0xFFu;
    } else if (width == 2) {
        mask = 0xFFFFu;
    }
    std::uint32_t& stored = registers[address];
    // Narrow writes keep the upper bits: 0xAABB written with width 1 over 0x11223344 leaves
    // 0x112233BB. A new address starts from 0.
    stored = (stored & ~mask) | (value & mask);
}

}  // namespace sim
