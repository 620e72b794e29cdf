// The QC station's host burn-in: random data (sectors carrying their LBAs) written into one area
// in the middle of the logical space with PIO commands (DMA on SATAIII testers), read back,
// compared and cleared chunk by chunk, then the cache flushed.
#include <cstring>
#include <vector>

#include "file_formats/param_ini_keys.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "steps/burn_in_pattern.h"
#include "steps/host_burn_in.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace {

// Runs the burn-in as one member function, with burn_in::HostTest doing transfers, voltage and
// failure reports and ChunkPattern holding the data. The order matters: the area is planned from
// the refreshed logical size, and the USB 3 probe comes before the chunk size is chosen. All
// chunks are written before the first is read back, and the first failing step ends the test.
constexpr std::uint32_t kSector = 512;
constexpr std::uint32_t kProbeSectors = 1024;

}  // namespace

bool CSlotDevice::CopyCompareTestPIO(platform::ProgressBar* progress, std::int32_t progressSpan) {
    burn_in::HostTest test(*this);
    // Cleared first, so a value left by an earlier step does not carry into this run.
    m_UseUSB3Transfer = false;
    if (!test.RefreshLogicalSize()) {
        return false;
    }
    const std::uint32_t logical = m_LogicalSize_Sectors;
    // The middle of the space: 1,000,000 logical sectors give a planned start of 500,000.
    const std::uint32_t planned = logical / 2;
    const std::uint32_t count = burn_in::AreaChunkCount(m_PhysicalSize, 50);
    const std::int32_t step = progressSpan / 2;
    WriteReport(platform::Format("Copy-Compare Test Start: Logical Size=%d MB",
                                 static_cast<int>(logical / 2048)));
    const std::uint32_t start = platform::ProcessClockMs();

    // 512 * 1024 bytes is exactly the 1024 probe sectors of 512 bytes.
    std::memset(m_PageBuffer1, 0, 512 * 1024);
    test.ProbeUsb3(kProbeSectors, planned + kProbeSectors, "SATA3 Tester, use USB3 transfer.");
    const std::uint32_t sc = static_cast<std::uint32_t>(
        ReadIniNumber(gParamIniPath.Get(), param_ini::kBurnInSectorsPerCommand));
    const std::uint32_t chunk = test.ChunkSectors(128, 2048, sc, burn_in::kMaxChunkSectors);
    const std::uint32_t chunkBytes = chunk * kSector;
    std::memset(m_PageBuffer1, 0, chunkBytes);
    std::memset(m_PageBuffer2, 0, chunkBytes);
    burn_in::FillRandom(m_PageBuffer1, chunkBytes, burn_in::TimeSeed());
    burn_in::ChunkPattern pattern(m_PageBuffer1, chunk, true);
    if (!test.AdjustVoltage()) {
        return false;
    }

    // AreaStart turns the planned start into the actual one, so everything below uses first and
    // not planned.
    const std::uint64_t first = test.AreaStart(planned, count, chunk);
    const std::vector<std::uint32_t> area = burn_in::AreaChunks(first, count, chunk, logical);
    for (std::uint32_t x : area) {
        // All chunks share one buffer, so the pattern has to be placed for this LBA before each
        // write.
        pattern.Place(x, chunk);
        if (!test.Transfer(true, true, true, m_PageBuffer1, chunk, x)) {
            return test.Fail("F_K11", "Write Data In PIO Mode Failed,LBA=0x%08x", x);
        }
    }
    burn_in::Advance(progress, step);
    WriteReport(
        platform::Format("     Area: start LBA=0x%x, End LBA= 0x%x",
                         static_cast<std::uint32_t>(first), burn_in::AreaEnd(area, first, chunk)),
        true);

    burn_in::ChunkCheck check;
    check.pio = true;
    check.extAllowed = true;
    check.clearAfter = !test.BgaNand();
    check.readCode = "F_K12";
    check.readFormat = "Read Data In PIO Mode Failed,LBA=0x%08x";
    check.compareCode = "F_K13";
    check.compareFormat = "Compare Data In PIO Mode Failed,LBA=0x%08x";
    // Writing and clearing share code F_K11; only the message tells them apart.
    check.clearCode = "F_K11";
    check.clearFormat = "Clear Data In PIO Mode Failed,LBA=0x%08x";
    for (std::uint32_t x : area) {
        if (!burn_in::ReadCompareClear(test, *this, pattern, check, x, chunk,
                                       ".\\WRTest_PIO_GBuffer3.txt",
                                       ".\\WRTest_PIO_GBuffer6.txt")) {
            return false;
        }
    }
    burn_in::Advance(progress, step);
    return test.FinishCopyCompare(start);
}
