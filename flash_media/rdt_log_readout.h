// The RDT log read-out of one call of CSlotDevice::ReadRDTLog: what its phases share, and the
// phases themselves. Each phase reports its own failures (code, message, failure block) and
// returns false when the read-out must end; the bad-block judgement and the SDR judgement only
// clear `pass` and let the read-out go on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "flash_media/rdt_log_bad_block.h"
#include "flash_media/rdt_log_file.h"
#include "slot_engine/flash_package_list.h"
#include "flash_media/rdt_log_temperature.h"

class CSlotDevice;
struct BlockInfoRecord;
namespace platform {
class ProgressBar;
}

// The four logs the RDT firmware keeps.
enum class RdtLogKind { kTemperature, kSpecial, kBadBlock, kSdr };

// A fetched log: its length in sectors times 512 bytes.
struct RdtLogBuffer {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
};

struct RdtReadout {
    // The call's arguments.
    bool saveCsv = false;
    platform::ProgressBar* progress = nullptr;
    int halfSpan = 0;
    bool onlyDram = false;
    std::uint8_t* rdtRecord = nullptr;
    BlockInfoRecord* blockInfo = nullptr;
    bool tolerateOverLimit = false;

    bool dynamicCe = false;     // [Options] AutoCapacity_DynamicCE_En
    bool notCompleted = false;  // the RDT start mark without its end mark

    // Texts of the CSV files' first line.
    std::string serialNumber;
    std::string apVersion;
    std::string flashIdText;

    // Log lengths in sectors (the special log's is m_RDTLogSectors).
    std::uint32_t badBlockSectors = 0;
    std::uint32_t temperatureSectors = 0;
    std::uint32_t sdrSectors = 0;

    // Bad-block limits.
    std::uint32_t perPlaneLimit = 0;
    std::uint32_t allBadLimit = 0;
    int stlLimit = 0;  // [Options] "STL_LaterBad_Spec"
    int btlLimit = 0;  // [Options] "BTL_LaterBad_Spec"

    rdtlog::BadBlockCounts counts;
    std::uint64_t totalLater = 0;  // later and SLC-mode later bad blocks of the evaluated CEs
    FlashPackageList packages;
    rdtlog::TemperatureText temperatureText;

    bool pass = true;
    bool rows = false;             // the log scanned last had rows
    std::size_t lastScanStop = 0;  // where that scan stopped (records or groups read)
    std::uint32_t longestMs = 0;   // the longest time of the temperature/time log
    std::uint64_t sdrTimeSumMs = 0;
};

// Fetches a log of `sectors` sectors in chunks of 128 (I_T51 on a failed command, or when the
// length is beyond what the commands can address).
bool FetchRdtLog(CSlotDevice& device, RdtLogKind kind, std::uint32_t sectors, RdtLogBuffer& log);

// Creates a CSV file "<log root>\RDT\<kind>\<kind>_<serial number>_<slot>.csv" with the common
// first line and the `columns` line as the second; A_T08 "Open <label> Save File: ..." when it
// cannot.
bool CreateRdtCsv(CSlotDevice& device, const RdtReadout& readout, const char* kind,
                  const char* label, const char* columns, RdtLogFile& file);

// The phases, in the order the read-out runs them. The first reads the temperature/time log with
// its CSV file and handles the RDT information record inside it.
bool ReadRdtTemperatureLog(CSlotDevice& device, RdtReadout& readout);
void ReportRdtLimits(CSlotDevice& device, RdtReadout& readout);
bool ReadRdtSpecialLog(CSlotDevice& device, RdtReadout& readout);
bool ReadRdtBadBlockLog(CSlotDevice& device, RdtReadout& readout);
void EvaluateRdtBadBlocks(CSlotDevice& device, RdtReadout& readout);
bool ReadRdtSdrLogAndJudge(CSlotDevice& device, RdtReadout& readout);

// Advances the progress bar (when there is one) by half the read-out's span.
void AdvanceRdtProgress(const RdtReadout& readout);
