// What a bench is made of, as the bench file (or a test) describes it: the mode, the slots, and
// per slot the tester or bridge and the drive behind it. Plain data; the bench file reader fills
// it (bench_file.h) and Bench builds the simulated devices from it (bench.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/controller/rdt_log_config.h"
#include "sim/controller/sdll_model.h"
#include "sim/fault_rule.h"

namespace sim {

enum class BenchMode { Tester, Bridge };

// The USB ids a tester board's bridge reports on its USB page: those of the maker's boards, which
// tester discovery looks for.
inline constexpr std::uint16_t kTesterBoardVendorId = 0x13FE;
inline constexpr std::uint16_t kTesterBoardProductId = 0x5200;

// The vendor-mode unlock handshake the controllers answer: the five key bytes of the unlock
// command's task-file registers (count, LBA low, LBA mid, LBA high, device) and the
// acknowledgement (answer bytes 1 and 2, device status in byte 6). The defaults are the
// controller family's; a station with other settings passes its own (LoadBenchFromEnvironment).
struct UnlockConfig {
    std::array<std::uint8_t, 5> key{0xA5, 0x5A, 0xC3, 0x3C, 0xA0};
    std::array<std::uint8_t, 3> ack{0xA5, 0x5A, 0x50};
};

// The code a controller runs.
enum class CodeState { Boot, Burner, Flash, SelfBurnIn };

enum class CellType { SLC, MLC, TLC };

struct FlashGeometry {
    std::uint32_t ceCount = 4;
    std::uint32_t channels = 2;
    std::uint32_t diesPerCe = 1;
    std::uint32_t planes = 2;
    std::uint32_t blocksPerCe = 1024;
    std::uint32_t pagesPerBlock = 256;
    std::uint32_t pageBytes = 16384;
    CellType cellType = CellType::TLC;
};

struct BadBlock {
    std::uint32_t ce = 0;
    std::uint32_t block = 0;
    bool operator==(const BadBlock&) const = default;
};

// A block that went bad while the drive ran: its flag byte in the bad-block table (0x10 or 0x20
// later bad, 0x40 RDT bad, with the fail kind in the low bits: 0x08 raid, 0x04 erase, 0x02
// program, 0x01 read).
struct LaterBadBlock {
    std::uint32_t ce = 0;
    std::uint32_t block = 0;
    std::uint8_t flags = 0x14;
    bool operator==(const LaterBadBlock&) const = default;
};

struct DriveConfig {
    bool present = true;
    // Controller chip: the IC version code of its version register (0 VL7040, 1 QN3318,
    // 2 BR6120, 3 unknown).
    std::uint8_t icVersionCode = 2;
    // Flash ID of every populated CE position (7 ID bytes and the extra byte).
    std::array<std::uint8_t, 8> flashId{0x98, 0x3C, 0x98, 0xB3, 0x76, 0x72, 0x08, 0x00};
    // Populated CE positions (bit n = position n); 0 spreads the CEs over the channels
    // (sim/nand/ce_layout.h).
    std::uint64_t cePositionMask = 0;
    FlashGeometry geometry;
    std::uint32_t ddrSizeMB = 512;
    std::string dashVersion = "01";
    // User-addressable sectors; 0 means the whole flash.
    std::uint64_t capacitySectors = 0;
    std::string serialNumber = "OXB0000000001";
    std::string model = "OXBEND SATA SSD";
    std::string bootModel = "VL00 BOOT";
    std::uint16_t securityWord = 0;  // IDENTIFY word 128
    bool devSleepEnabled = false;    // IDENTIFY word 79 bit 8
    CodeState powerOnCode = CodeState::Boot;
    std::string bootName = "SBR0A100";
    std::string burnerName = "SBB0A100";
    std::string flashName = "SBF0A100";
    std::string selfBurnInName = "SBS0A100";
    // Busy (0xD0) for this long after each power-on or card reset.
    std::uint32_t powerOnBusyMs = 0;
    // Busy (0xD0) for this long after each erase-all.
    std::uint32_t eraseBusyMs = 0;
    // Busy (0xD0) for this long after each programming of the run firmware into flash.
    std::uint32_t programFlashBusyMs = 0;
    std::vector<BadBlock> factoryBadBlocks;
    // Further factory bad blocks per CE, placed by the bench seed.
    std::uint32_t randomBadBlocksPerCe = 0;
    // Blocks that went bad while the drive ran, listed, and further ones on every plane of every
    // die of every CE, placed by the bench seed (sim/nand/later_bad_blocks.h).
    std::vector<LaterBadBlock> laterBadBlocks;
    std::uint32_t randomLaterBadPerPlane = 0;
    // The spare blocks per CE that the SMART data reports (sim/controller/controller_smart.cpp);
    // none: the SMART entry table has no spare-block attribute.
    std::optional<std::uint32_t> smartSpareBlocks;
    // Error id and detail the controller reports in its system information (0 = none).
    std::uint16_t sysInfoErrorId = 0;
    std::uint32_t sysInfoErrorInfo = 0;
    // Further system-information bytes (offset, value), written over the built sector last.
    std::vector<std::pair<std::uint16_t, std::uint8_t>> sysInfoBytes;
    // eFuses (sim/controller/controller_efuse.cpp): the die identity words (register 0x0400247C,
    // and bits 0-9 of 0x040024BC beside the IC version), the port fuses, trim good die, CTL
    // version.
    std::uint32_t dieIdentity1 = 0x4A8C2105;
    std::uint32_t dieIdentity2 = 0x000002AB;
    bool uartFused = false;
    bool jtagFused = false;
    bool trimGoodDie = true;
    std::uint8_t ctlVersion = 2;
    // The flash interface's timing windows (sim/controller/sdll_model.h).
    SdllWindowModel sdll;
    // What its built-in reliability test left: the RDT logs (sim/controller/rdt_logs.h).
    RdtLogConfig rdt;
    // Host data, SMART, security (controller_host_data.cpp, controller_smart.cpp,
    // controller_security.cpp): sectors that read back corrupted; the end of the range the DDR
    // test covers (system-information bytes 312-315, in sectors; 0 = the whole DDR); the SMART
    // temperature attribute (negative = no temperature attribute) and the threshold-exceeded
    // status; the position 0-2 of the thermal sensor (-1 = none); IDENTIFY word 89 (security
    // erase time in 2-minute units); how long a security erase keeps the drive busy; whether the
    // vendor unfreeze fails to lift the frozen state.
    std::vector<std::uint64_t> badLbas;
    std::uint32_t ddrTestEndSectors = 0;
    // A DRAM fault: the byte at this offset of the DDR reads back inverted.
    std::optional<std::uint32_t> ddrBadByte;
    std::int32_t smartTemperature = 40;
    bool smartThresholdExceeded = false;
    std::int32_t thermalSensorPosition = 0;
    std::uint16_t securityEraseTime = 1;
    std::uint32_t securityEraseBusyMs = 0;
    bool securityStaysFrozen = false;
};

struct TesterConfig {
    std::uint8_t kind = 4;
    std::uint8_t number = 1;  // the tester number the USB page reports
    std::uint8_t fwMajor = 3;
    std::uint8_t fwMinor = 0x08;
    std::uint32_t diskNumber = 1;  // "\\.\PhysicalDrive%d"
    std::uint16_t usbVendorId = kTesterBoardVendorId;
    std::uint16_t usbProductId = kTesterBoardProductId;
    std::string signature = "VELMOR";
    std::uint8_t usbGeneration = 3;
    std::uint8_t sataGeneration = 3;
    std::uint8_t sataPowerOn = 1;
    std::uint8_t outputVoltage = 1;               // page byte 486: 1 5 V, 2 3.3 V
    std::optional<std::uint16_t> calibrationRaw;  // zero-current reading ("TUCR" record)
    std::uint16_t cardCurrentRaw = 0x0400;
    std::uint16_t peakCurrentRaw = 0;  // highest reading after a clear; 0 = the card current
    bool short5V = false;
    bool short3V3 = false;
};

struct BridgeConfig {
    std::string vendor = "Oxbend";
    std::string product = "USB SATA Bridge";
    std::string revision = "0100";
    std::string serial;   // the bridge's USB serial; empty gives one made from the slot number
    std::string usbPort;  // where the bridge hangs in the USB tree ("1-2.3"), for the topology
};

struct SlotConfig {
    int slot = 1;
    TesterConfig tester;
    BridgeConfig bridge;
    DriveConfig drive;
    // Device-level faults.
    std::uint32_t openError = 0;                 // OS error of every open (0 = opens)
    std::optional<std::uint8_t> stuckCardState;  // the card never leaves this state
    std::vector<FaultRule> faults;
};

struct BenchConfig {
    BenchMode mode = BenchMode::Tester;
    std::uint32_t seed = 1;
    UnlockConfig unlock;  // every controller's
    std::vector<SlotConfig> slots;
};

}  // namespace sim
