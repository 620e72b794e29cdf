// The configurable host burn-in: the last part of the logical space (a percentage, or a number
// of GB) written with one pattern per loop, flushed, read back, compared and cleared, loop after
// loop; and the two chunked DMA transfer routines.
#include <algorithm>
#include <cstring>
#include <string>

#include "file_formats/param_ini_keys.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/step_stopwatch.h"
#include "steps/burn_in_pattern.h"
#include "steps/host_burn_in.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace {

// Exercises the tail of the drive through a HostTest helper, and offers separate routines that
// split a DMA transfer into chunks. The burn-in first fixes the area, the chunk size and the
// voltage, then runs every loop over that same area. A loop writes the whole area and flushes,
// then walks it again to read, compare and clear chunk by chunk, and flushes once more.
// m_PageBuffer1 holds the expected pattern and m_PageBuffer2 the data read back, so the two must
// stay apart.
constexpr std::uint32_t kSector = 512;
constexpr std::uint32_t kNormalChunk = 128;
constexpr std::uint32_t kUsb3Chunk = 2048;
constexpr std::uint32_t kProbeSectors = 1024;
constexpr std::uint32_t kRoutineChunk = 128;

// The pattern of loop `loop` in `buffer`; true when it is random (and so carries positions).
bool BuildLoopPattern(std::uint8_t* buffer, std::uint32_t bytes, std::uint32_t loop) {
    // The caller counts loops from 0, so loop 0 and loops from 6 up fall to the random default. A
    // run of one loop therefore uses random data only.
    switch (loop) {
        case 1:
            for (std::uint32_t j = 0; j < bytes; ++j) {
                // The cast wraps at 256, so each 512-byte sector holds the values 0 to 255 twice.
                buffer[j] = static_cast<std::uint8_t>(j);
            }
            return false;
        case 2:
            std::memset(buffer, 0x10, bytes);
            return false;
        case 3:
            std::memset(buffer, 0x01, bytes);
            return false;
        case 4:
            std::memset(buffer, 0x00, bytes);
            return false;
        case 5:
            std::memset(buffer, 0xFF, bytes);
            return false;
        default:
            burn_in::FillRandom(buffer, bytes, burn_in::TimeSeed() + loop);
            return true;
    }
}

}  // namespace

bool CSlotDevice::WriteReadBurnInTest(platform::ProgressBar* progress, std::int32_t progressSpan,
                                      float amount, bool capacity, std::uint32_t loops) {
    using burn_in::HostTest;
    HostTest test(*this);
    // Cleared before the probe below, so a choice left by an earlier run does not carry over.
    m_UseUSB3Transfer = false;
    WriteReport(capacity
                    ? platform::Format("Do Write-Read BurnIn Test, Loop=%d, Capacity=%f GB",
                                       static_cast<int>(loops), static_cast<double>(amount))
                    : platform::Format("Do Write-Read BurnIn Test, Loop=%d, Percent=%f %s",
                                       static_cast<int>(loops), static_cast<double>(amount), "%"),
                true);
    if (!test.RefreshLogicalSize()) {
        return false;
    }
    const std::uint32_t logical = m_LogicalSize_Sectors;
    const std::uint32_t end =
        test.Disable48() && logical > burn_in::kLba28Ceiling ? burn_in::kLba28Ceiling : logical;
    // In floating point and truncated; an amount past the area (or below nothing) is held to it.
    double requested = capacity ? static_cast<double>(amount) * 1024 * 2048
                                : static_cast<double>(logical) * amount / 100;
    // Written as a negated compare so that NaN also becomes 0.
    if (!(requested > 0)) {
        requested = 0;
    }
    // The compare comes before the cast, so the cast value always fits 32 bits. With 1,000,000
    // sectors and 10 percent, 100,000 are requested and the area starts at 900,000; a capacity of
    // 1 GB requests 2,097,152. The percentage is of the full logical size even where end is held
    // to the ceiling. A request of 0 puts start at end, which leaves nothing to transfer.
    const std::uint32_t start = requested < end ? end - static_cast<std::uint32_t>(requested) : 0;
    WriteReport(platform::Format("LogicalSize_Sectors=0x%x", logical), true);
    const std::uint32_t loopCount = loops == 0 ? 1 : loops;
    // Each loop has three shares: one for writing, two for read, compare and clear. The division
    // truncates: a span of 100 over 3 loops gives steps of 11 and advances 99 in all.
    const std::uint32_t step = static_cast<std::uint32_t>(progressSpan) / (loopCount * 3);
    WriteReport(platform::Format("     StartLBA= %x, EndLBA= %x", start, end));
    const std::uint32_t testStart = platform::ProcessClockMs();

    test.ProbeUsb3(kProbeSectors, start + kProbeSectors, "SATA3 Tester, use USB3 transfer.");
    if (!test.AdjustVoltage()) {
        return false;
    }
    const std::uint32_t sc = static_cast<std::uint32_t>(
        ReadIniNumber(gParamIniPath.Get(), param_ini::kBurnInSectorsPerCommand));
    const std::uint32_t chunk =
        test.ChunkSectors(kNormalChunk, kUsb3Chunk, sc, burn_in::kMaxChunkSectors);
    // Both page buffers are cleared over this length, so each must hold at least one full chunk.
    const std::uint32_t chunkBytes = chunk * kSector;

    // Every transfer of the area: whole chunks while one ends before the area's end, then the
    // rest (which may be a whole chunk).
    const auto forEachTransfer = [&](auto&& transfer) {
        // 64 bits wide, so x + chunk cannot wrap when the area ends near the top of the 32-bit
        // range.
        std::uint64_t x = start;
        // The strict compare leaves the final piece to the call below, even when it is a full
        // chunk: 256 sectors in chunks of 128 make one transfer here and one flagged as the rest.
        for (; x + chunk < end; x += chunk) {
            if (!transfer(static_cast<std::uint32_t>(x), chunk, false)) {
                return false;
            }
        }
        // An empty area succeeds without calling transfer.
        return x >= end ||
               transfer(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(end - x), true);
    };

    for (std::uint32_t loop = 0; loop < loopCount; ++loop) {
        if (loopCount > 1) {
            WriteReport(platform::Format("Loop-%d:", static_cast<int>(loop)), true);
        }
        std::memset(m_PageBuffer1, 0, chunkBytes);
        std::memset(m_PageBuffer2, 0, chunkBytes);
        const bool random = BuildLoopPattern(m_PageBuffer1, chunkBytes, loop);
        burn_in::ChunkPattern pattern(m_PageBuffer1, chunk, random);

        std::uint32_t phaseStart = platform::ProcessClockMs();
        const bool written = forEachTransfer([&](std::uint32_t x, std::uint32_t n, bool) {
            // Place has to run before each write, as a random pattern carries positions that
            // depend on x. The read pass walks the same borders, so Matches gets the same x and n.
            pattern.Place(x, n);
            return test.Transfer(true, false, true, m_PageBuffer1, n, x) ||
                   test.Fail("F_K17", "Write Data In UDMA Mode Failed,LBA=0x%08x", x);
        });
        if (!written) {
            return false;
        }
        burn_in::Advance(progress, static_cast<std::int32_t>(step));
        ReadStepClock(*this, phaseStart);
        WriteReport(platform::Format("     Write OK.- Total take %.3f sec.", m_ElapsedSec), true);
        // The read-back starts only once this flush has succeeded.
        if (!test.FlushCache()) {
            return false;
        }

        // Restarted after the flush, so neither reported phase time includes it.
        phaseStart = platform::ProcessClockMs();
        const bool compared = forEachTransfer([&](std::uint32_t x, std::uint32_t n, bool rest) {
            const std::uint32_t bytes = n * kSector;
            if (!test.Transfer(false, false, true, m_PageBuffer2, n, x)) {
                // The dump first: one that cannot be written does not replace the read failure.
                SaveBufferToFile(".\\WRTest_ReadBuf.txt", m_PageBuffer2, chunkBytes);
                return test.Fail("F_K18", "Read Data In UDMA Mode Failed,LBA=0x%08x", x);
            }
            if (!pattern.Matches(m_PageBuffer2, x, n)) {
                // Expected bytes go to the first dump and the bytes read to the second; the file
                // numbers tell a full chunk from the rest.
                SaveBufferToFile(
                    rest ? ".\\WRTest_DMA_GBuffer34.txt" : ".\\WRTest_DMA_GBuffer33.txt",
                    pattern.Bytes(), bytes);
                SaveBufferToFile(
                    rest ? ".\\WRTest_DMA_GBuffer64.txt" : ".\\WRTest_DMA_GBuffer63.txt",
                    m_PageBuffer2, bytes);
                return test.Fail("F_K19", "Compare Data In UDMA Mode Failed,LBA=0x%08x", x);
            }
            // Here the chunk is compared but not cleared, so the pattern stays on the drive.
            if (test.BgaNand()) {
                return true;
            }
            // The read buffer can be reused for the zeros because its compare is done.
            // m_PageBuffer1 cannot, since the next chunk still needs the pattern.
            std::memset(m_PageBuffer2, 0, bytes);
            return test.Transfer(true, false, true, m_PageBuffer2, n, x) ||
                   test.Fail("F_K17", "Clear Data In UDMA Mode Failed,LBA=0x%08x", x);
        });
        // This flush follows the clearing writes, so the next loop starts writing only after it
        // succeeds.
        if (!compared || !test.FlushCache()) {
            return false;
        }
        burn_in::Advance(progress, static_cast<std::int32_t>(2 * step));
        ReadStepClock(*this, phaseStart);
        WriteReport(
            platform::Format("     Read-Compare-Clear OK.- Total take %.3f sec.", m_ElapsedSec),
            true);
    }
    if (!DoSetAPKey(1, 300)) {
        return test.TakeOver();
    }
    if (!test.RestoreVoltage()) {
        return false;
    }
    // Counts from testStart, so the total spans all loops as well as the probe and voltage steps.
    ReadStepClock(*this, testStart);
    WriteReport(platform::Format("Copy-Compare Test OK- Total take %.3f sec.", m_ElapsedSec));
    return true;
}

namespace {

// 128-sector transfers at increasing offsets and LBAs, the rest last.
template <class Send>
bool InChunks(std::uint8_t* buffer, std::uint32_t byteLength, std::uint32_t lba, Send&& send) {
    // Only whole sectors count: 1000 bytes send one sector, and fewer than 512 send none and
    // return true.
    const std::uint32_t sectors = byteLength / kSector;
    for (std::uint32_t done = 0; done < sectors; done += kRoutineChunk) {
        // 300 sectors go out as 128, 128 and 44, at lba, lba + 128 and lba + 256.
        const std::uint32_t n = std::min(kRoutineChunk, sectors - done);
        // The first failure ends the transfer; chunks already sent are not undone.
        if (!send(buffer + std::size_t{done} * kSector, n, lba + done)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool CSlotDevice::WriteDmaInChunks(std::uint8_t* buffer, std::uint32_t byteLength,
                                   std::uint32_t lba, bool ext48) {
    return InChunks(
        buffer, byteLength, lba, [&](std::uint8_t* at, std::uint32_t n, std::uint32_t x) {
            if (!ext48) {
                return m_Tester->WriteDma(at, n * kSector, x);
            }
            // The kind 4 call takes a sector count where the other takes bytes. n is at most 128,
            // so narrowing it to 16 bits loses nothing.
            return m_TesterKind == 4
                       ? m_Tester->WriteDmaExt_SATA3(at, static_cast<std::uint16_t>(n), x, 0)
                       : m_Tester->WriteDmaExt(at, n * kSector, x, 0);
        });
}

bool CSlotDevice::ReadDmaInChunks(std::uint8_t* buffer, std::uint32_t byteLength, std::uint32_t lba,
                                  bool ext48) {
    return InChunks(
        buffer, byteLength, lba, [&](std::uint8_t* at, std::uint32_t n, std::uint32_t x) {
            // The command is chosen as for writing: without ext48 the tester kind plays no part.
            // After a failure the buffer still holds the chunks read before it.
            if (!ext48) {
                return m_Tester->ReadDma(at, n * kSector, x);
            }
            return m_TesterKind == 4
                       ? m_Tester->ReadDmaExt_SATA3(at, static_cast<std::uint16_t>(n), x, 0)
                       : m_Tester->ReadDmaExt(at, n * kSector, x, 0);
        });
}
