/*
 * Carries out the shared parts of the host burn-in tests: planning areas of chunks, moving each
 * chunk to or from the drive, and verifying and clearing it. HostTest reads its settings once when
 * constructed and then works on the slot device it refers to, sharing that device's page buffers
 * and its USB 3 flag. A test probes before it asks for a chunk size, since the probe's result
 * selects the size. AreaChunks then lists the chunk starts, and ReadCompareClear takes each one
 * through HostTest::Transfer. Failures go through the device's failure calls, so the bool results
 * only tell the caller to stop.
 */
#include "steps/host_burn_in.h"

#include <algorithm>
#include <cstring>

#include "file_formats/param_ini_keys.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/step_stopwatch.h"
#include "steps/burn_in_pattern.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace burn_in {
namespace {

constexpr std::uint8_t kDefaultTestVoltage = 0x35;
constexpr std::uint8_t kNormalVoltage = 1;
// [Device Info] SSD Size of a BGA NAND drive (its first 13 characters, any case).
constexpr char kBgaNandSize[] = "BGA_NAND_uSSD";

}  // namespace

HostTest::HostTest(CSlotDevice& device) : d(device) {
    const std::string param = gParamIniPath.Get();
    m_Disable48 = ReadIniNumber(param, param_ini::kDisable48BitCommand) == 1;
    const std::string size = ReadIniText(param, param_ini::kSSDSize);
    // sizeof counts the terminating zero, so the 1 is taken off to compare exactly 13 characters;
    // a longer size text with this beginning still matches.
    m_BgaNand = platform::CompareNoCase(size.substr(0, sizeof kBgaNandSize - 1), kBgaNandSize) == 0;
    // 0 selects the default code. The value is stored in one byte, so a setting has to lie within
    // 1 to 255 to be used as written.
    const int code = ReadIniNumber(param, param_ini::kAdjustRWtestVoltage);
    m_VoltageCode = code == 0 ? kDefaultTestVoltage : static_cast<std::uint8_t>(code);
}

bool HostTest::Sata3Forms() const {
    return d.m_TesterKind >= 4 && !m_Disable48;
}

bool HostTest::TakeOver() {
    return d.FailCalledStep('K');
}

bool HostTest::Fail(const char* code, const char* format, std::uint32_t lba) {
    return d.FailStep(code, platform::Format(format, lba));
}

// Mode 0 is the IDENTIFY variant that updates m_LogicalSize_Sectors; a non-zero mode returns
// before reaching the size.
bool HostTest::RefreshLogicalSize() {
    return d.ReadDeviceSerialNumber(0, 0) || TakeOver();
}

bool HostTest::RunsAt3V3() const {
    return d.m_TesterKind == 2 ||
           ((d.m_TesterKind == 3 || d.m_TesterKind == 4) && d.m_TesterVoltage == 2);
}

// A card that does not run at 3.3 V counts as success without any command, so callers can call
// this and RestoreVoltage unconditionally.
bool HostTest::AdjustVoltage() {
    return !RunsAt3V3() || d.DoAdjustCardVoltage(m_VoltageCode) || TakeOver();
}

bool HostTest::RestoreVoltage() {
    return !RunsAt3V3() || d.DoAdjustCardVoltage(kNormalVoltage) || TakeOver();
}

bool HostTest::FlushCache() {
    return d.m_Tester->FlushCache() || d.FailStep("I_x32", "issue FLUSH_CACHE command failed!!!");
}

bool HostTest::FinishCopyCompare(std::uint32_t startMs) {
    if (!FlushCache()) {
        return false;
    }
    platform::SleepMs(500);
    if (!RestoreVoltage()) {
        return false;
    }
    d.WriteReport(
        platform::Format("Copy-Compare Test OK- Total take %.3f sec.", ReadStepClock(d, startMs)));
    return true;
}

// The probe really writes to the drive, so m_PageBuffer1 must be filled and the sectors at lba
// must be free to overwrite. The DDR form is allowed even with 48-bit commands disabled. A refused
// or failed probe leaves m_UseUSB3Transfer as it was.
void HostTest::ProbeUsb3(std::uint32_t sectors, std::uint32_t lba, const char* line, bool ddr) {
    const bool allowed =
        d.m_TesterKind >= 4 && (ddr || !m_Disable48) && d.m_NewTester && d.m_TesterUSBGen == 3;
    if (!allowed) {
        return;
    }
    const bool sent = ddr ? d.m_Tester->DMA_Write_DDR(d.m_PageBuffer1, sectors, lba)
                          : d.m_Tester->WriteDmaExt_SATA3(
                                d.m_PageBuffer1, static_cast<std::uint16_t>(sectors), lba, 0);
    if (sent) {
        d.m_UseUSB3Transfer = true;
        d.WriteReport(line, true);
    }
}

std::uint32_t HostTest::ChunkSectors(std::uint32_t normal, std::uint32_t usb3, std::uint32_t sc,
                                     std::uint32_t most) const {
    // With normal 256, usb3 2048, sc 0 and most 1024, the result is 256 without USB 3 and 1024
    // with it; an sc of 512 gives 512 in both cases.
    const std::uint32_t chosen = sc != 0 ? sc : (d.m_UseUSB3Transfer ? usb3 : normal);
    return std::min(chosen, most);
}

std::uint64_t HostTest::AreaStart(std::uint64_t planned, std::uint32_t count,
                                  std::uint32_t chunk) const {
    // Moves the area down so that it ends one chunk below the ceiling. For 10 chunks of 256
    // sectors the start becomes 251658240 - 11 * 256 = 251655424, and the area ends at 251657984.
    // The 64-bit products keep large areas from wrapping.
    if (m_Disable48 && planned + std::uint64_t{count} * chunk > kLba28Ceiling) {
        return kLba28Ceiling - std::uint64_t{count + 1} * chunk;
    }
    return planned;
}

bool HostTest::Transfer(bool write, bool pio, bool extAllowed, std::uint8_t* buffer,
                        std::uint32_t sectors, std::uint32_t lba) {
    CTesterCommand& t = *d.m_Tester;
    const std::uint32_t bytes = sectors * 512;
    // These forms take a 16-bit sector count, while the forms further down take a byte count. They
    // are tried first, so pio and extAllowed have no effect when they apply.
    if (Sata3Forms()) {
        const auto count = static_cast<std::uint16_t>(sectors);
        return write ? t.WriteDmaExt_SATA3(buffer, count, lba, 0)
                     : t.ReadDmaExt_SATA3(buffer, count, lba, 0);
    }
    // Only the first sector is tested. The ceiling lies 0x1000000 sectors below the 28-bit limit
    // of 0x10000000, so a chunk of up to 4096 sectors starting at the ceiling still fits the
    // 28-bit forms.
    if (extAllowed && lba > kLba28Ceiling) {
        if (pio) {
            return write ? t.WriteSectorsExt(buffer, bytes, lba, 0)
                         : t.ReadSectorsExt(buffer, bytes, lba, 0);
        }
        return write ? t.WriteDmaExt(buffer, bytes, lba, 0) : t.ReadDmaExt(buffer, bytes, lba, 0);
    }
    if (pio) {
        return write ? t.WriteSectors(buffer, bytes, lba) : t.ReadSectors(buffer, bytes, lba);
    }
    return write ? t.WriteDma(buffer, bytes, lba) : t.ReadDma(buffer, bytes, lba);
}

std::uint32_t AreaChunkCount(std::uint32_t physicalMB, std::uint32_t smallest) {
    if (physicalMB <= 32768) {
        return smallest;
    }
    if (physicalMB <= 65536) {
        return 2 * smallest;
    }
    return (physicalMB <= 131072 ? 3 : 4) * smallest;
}

std::vector<std::uint32_t> AreaChunks(std::uint64_t start, std::uint32_t count, std::uint32_t chunk,
                                      std::uint64_t limit) {
    std::vector<std::uint32_t> chunks;
    // Stops at the count or at the limit, whichever comes first: start 0, count 4, chunk 100 and
    // limit 350 give 0, 100 and 200, as the next chunk would end at 400. The starts are stored in
    // 32 bits, so the limit must fit there too.
    for (std::uint64_t x = start; chunks.size() < count && x + chunk <= limit; x += chunk) {
        chunks.push_back(static_cast<std::uint32_t>(x));
    }
    return chunks;
}

// Works from the last chunk actually planned, because the limit may have cut the list short; the
// three chunks 0, 100 and 200 of 100 sectors end at 300.
std::uint32_t AreaEnd(const std::vector<std::uint32_t>& chunks, std::uint64_t start,
                      std::uint32_t chunk) {
    return static_cast<std::uint32_t>(chunks.empty() ? start
                                                     : chunks.back() + std::uint64_t{chunk});
}

bool ReadCompareClear(HostTest& test, CSlotDevice& device, ChunkPattern& pattern,
                      const ChunkCheck& check, std::uint32_t lba, std::uint32_t sectors,
                      const std::string& patternDump, const std::string& readDump) {
    std::uint8_t* data = device.m_PageBuffer2;
    const std::uint32_t bytes = sectors * 512;
    // Zeroing first keeps the previous chunk's data from being compared if the read delivers
    // nothing. The buffer bounds sectors at kMaxChunkSectors.
    std::memset(data, 0, bytes);
    if (!test.Transfer(false, check.pio, check.extAllowed, data, sectors, lba)) {
        return test.Fail(check.readCode, check.readFormat, lba);
    }
    if (!pattern.Matches(data, lba, sectors)) {
        device.SaveBufferToFile(patternDump, pattern.Bytes(), bytes);
        device.SaveBufferToFile(readDump, data, bytes);
        return test.Fail(check.compareCode, check.compareFormat, lba);
    }
    if (!check.clearAfter) {
        return true;
    }
    // The read buffer becomes the zeros to write, so this must follow the comparison and the
    // dumps.
    std::memset(data, 0, bytes);
    return test.Transfer(true, check.pio, check.extAllowed, data, sectors, lba) ||
           test.Fail(check.clearCode, check.clearFormat, lba);
}

void Advance(platform::ProgressBar* bar, std::int32_t step) {
    if (bar != nullptr) {
        bar->SetPos(bar->GetPos() + step);
    }
}

}  // namespace burn_in
