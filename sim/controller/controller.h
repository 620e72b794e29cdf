// The simulated SSD controller: what it runs, its vendor-mode lock, its registers, SRAM and
// program RAM, the drive's data and the NAND behind it. Commands arrive as AtaRequest and are
// dispatched by command byte (and, for the vendor commands 21 and 31, by the sub-command in the
// features byte) to the small handlers of the controller_*.cpp files (see ata_handlers.h).
//
// Not thread-safe by itself: the slot that owns it serialises every access (sim_slot.h).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "sim/bench_config.h"
#include "sim/controller/ata_request.h"
#include "sim/controller/firmware_store.h"
#include "sim/controller/flash_media_state.h"
#include "sim/controller/health_state.h"
#include "sim/controller/pre_format_state.h"
#include "sim/controller/sdll_state.h"
#include "sim/controller/sparse_store.h"
#include "sim/nand/nand_model.h"

namespace sim {

// The status a drive in Device Sleep leaves the tester: busy, not ready.
inline constexpr std::uint8_t kCardStateAsleep = 0x80;

// Controller registers the station uses.
enum : std::uint32_t {
    kRegisterForceBoot = 0x04000044,  // 2 = the next jump goes to the boot code
    kRegisterAccessEnable = 0x04002400,
    kRegisterIcVersion = 0x040024BC,  // bits 16-17: IC version code
};

// The eFuse-backed registers (sim/controller/controller_efuse.cpp): the IC version with the die
// identity, the fuse state and the CTL version; nothing for any other address.
std::optional<std::uint32_t> ReadFuseRegister(const DriveConfig& config, std::uint32_t address);

// Program-RAM loading: the seed's section table and how much of each section has arrived.
struct PramLoad {
    static constexpr int kSections = 7;  // 0-5 program RAM, 6 ICCM/DCCM
    bool seeded = false;
    std::array<std::uint32_t, kSections> address{};
    std::array<std::uint32_t, kSections> length{};
    std::array<std::uint32_t, kSections> programmedBytes{};  // of sections 0-5, in order
    std::array<bool, kSections> crcPassed{};
    bool started = false;  // a jump started the loaded burner code: it starts once
    std::uint64_t iccmBytes = 0;  // ICCM/DCCM bytes received after the jump
    bool iccmComplete = false;    // the last-chunk flag arrived
    bool SectionsComplete() const;
};

class Controller {
public:
    Controller(const DriveConfig& config, const UnlockConfig& handshake, std::uint32_t seed);

    // Power and restarts. A start runs `code`, locked, busy for the configured time.
    void PowerOff();
    void PowerOn();
    void Restart(CodeState code);
    bool Powered() const { return m_Powered; }

    // The status byte the tester reads: 0x00 off, 0xD0 busy, 0x51 locked, 0x50 ready.
    std::uint8_t CardState() const;
    // Runs one command; the outcome's registers are kept for the card-detect record.
    void Execute(const AtaRequest& request, AtaOutcome& outcome);
    // The output registers the tester reads with the card state (and a bridge returns as its
    // card record): those of the last command, or of the last start (sector count 1, LBA low 0)
    // when the code started after it, or in self burn-in code the mark AB (LBA low) CD (LBA mid).
    AtaOutcome Registers() const;

    const std::string& FirmwareName() const;
    // The flash code running is RDT firmware (its name begins "RDT").
    bool RunsRdtFirmware() const;
    // The self burn-in firmware is running its burn-in (busy, mark AB CD).
    bool SelfBurnInRunning() const;
    std::uint64_t CapacitySectors() const;
    std::uint64_t CePositionMask() const;

    std::uint32_t ReadRegister(std::uint32_t address) const;
    void WriteRegister(std::uint32_t address, std::uint32_t value, std::uint8_t width);

    // State the handlers work on and tests inspect.
    DriveConfig config;
    UnlockConfig handshake;
    NandModel nand;
    CodeState code = CodeState::Boot;
    CodeState flashBootCode = CodeState::Boot;  // what the controller starts from flash
    bool unlocked = false;
    std::optional<std::uint8_t> stuckCardState;
    std::uint32_t busyUntilMs = 0;
    std::map<std::uint32_t, std::uint32_t> registers;
    SparseStore userData;
    SparseStore sram;  // addressed in 512-byte sectors: CDB bytes 8 (low) and 9 (high)
    SparseStore pram;  // program RAM by load address
    SparseStore iccm;  // ICCM/DCCM by offset
    PramLoad pramLoad;
    std::uint32_t jumpCount = 0;
    std::uint32_t unlockCount = 0;

    // Self burn-in firmware: the card-state reads after a start that it answers like other code
    // before its burn-in shows (busy, with the mark AB CD); 0 = busy from the start.
    std::uint32_t selfBurnInReadyReads = 0;
    std::uint32_t stateReadsSinceStart = 0;
    // Counts one card-state read of the tester or bridge (after its answer was built).
    void NoteStateRead() { ++stateReadsSinceStart; }

    // DDR behind the controller (controller_ddr.cpp), addressed from the DDR window's start;
    // bytes past the drive's DDR size are not there. A bad byte reads back inverted.
    SparseStore ddr;
    std::optional<std::uint32_t> ddrBadByte;
    // The info block pages (2 KB apart) and the RDT info record kept beside the bad-block table
    // (controller_info_block.cpp); both live in flash and survive power cycles.
    SparseStore infoBlock;
    std::array<std::uint8_t, 64> rdtInfoRecord{};
    // What the drive's RDT run left (its logs answer from it, rdt_logs.h): the bench's
    // description at first, the drive's own run once its RDT firmware has run (rdt_run.h).
    RdtLogConfig rdt;
    // An RDT parameter block arrived that the RDT firmware has not run yet.
    bool rdtPending = false;
    // The timing-window scan's pad record and reference pages (controller/sdll_scan.cpp).
    SdllState sdll;
    // The bad-block table, the CE map and the erase and table commands
    // (sim/controller/controller_flash_media.cpp, controller_bad_block_table.cpp).
    FlashMediaState media;
    // The run firmware, microcode and info-code page (controller_firmware.cpp).
    FirmwareStore firmware;
    // SMART, Device Sleep and ATA security (controller_smart.cpp, controller_security.cpp).
    HealthState health;
    // The pre-format's identity, SMART array and RDT parameter block (controller_pre_format.cpp).
    PreFormatState preFormat;
    // Host data faults (controller_host_data.cpp): sectors that read back corrupted, and a write
    // whose first sector is to land this many sectors off its LBA (set by a fault rule).
    std::set<std::uint64_t> badLbas;
    std::optional<std::int64_t> misdirectNextWrite;

private:
    bool m_Powered = false;
    std::uint32_t m_Starts = 0;
    AtaOutcome m_LastOutcome;
};

}  // namespace sim
