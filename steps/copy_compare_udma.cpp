// The MP station's host burn-in over UDMA: a pattern (a pattern file, or random data whose
// sectors carry their LBAs) written into an area from LBA 0 and an area just before the end of
// the logical space, then every chunk read back, compared and cleared, then the cache flushed.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "file_formats/param_ini_keys.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/step_stopwatch.h"
#include "steps/burn_in_pattern.h"
#include "steps/host_burn_in.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::uint32_t kSector = 512;
constexpr std::uint32_t kBufferBytes = 2u * 1024 * 1024;
constexpr std::uint32_t kProbeSectors = 1024;
constexpr std::uint32_t kPlanUnit = 128;  // area 2's start is planned in 128-sector units

std::uint32_t ChunksPerArea(std::uint32_t physicalMB) {
    if (physicalMB <= 32768) {
        return 100;
    }
    if (physicalMB <= 65536) {
        return 200;
    }
    return physicalMB <= 131072 ? 300 : 400;
}

// The pattern file, relative to the working folder, into the write buffer (up to its size).
bool LoadPatternFile(CSlotDevice& d, const std::string& name) {
    platform::ReadOnlyFile file;
    if (!file.Open(".\\" + name)) {
        return d.FailStep("S_K01", "Create Pattern File handle Failed: INVALID_HANDLE_VALUE.");
    }
    std::uint64_t size = 0;
    if (!file.Size(size)) {
        return d.FailStep("S_K01", "Set Pattern File Pointer Failed: INVALID_SET_FILE_POINTER");
    }
    // A file longer than the buffer is read as far as the buffer holds.
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, kBufferBytes));
    std::memset(d.m_PageBuffer1, 0, wanted);
    std::size_t got = 0;
    while (got < wanted) {
        std::size_t piece = 0;
        if (!file.Read(d.m_PageBuffer1 + got, wanted - got, piece)) {
            return d.FailStep("S_K04", "Read Pattern File Error!!!");
        }
        if (piece == 0) {
            break;
        }
        got += piece;
    }
    if (got == 0) {
        return d.FailStep("S_K04", "Read MP BIN File fail: Byte=0.");
    }
    if (got != wanted) {
        return d.FailStep("S_K04",
                          platform::Format("Read MP BIN File fail: Read Byte(%ld) != filesize",
                                           static_cast<long>(got)));
    }
    return true;
}

}  // namespace

bool CSlotDevice::CopyCompareTest(platform::ProgressBar* progress, std::int32_t progressSpan) {
    m_UseUSB3Transfer = false;
    const std::string param = gParamIniPath.Get();
    const bool skipArea1 = ReadIniNumber(param, param_ini::kWRDisBegin) == 1;
    const bool skipArea2 = ReadIniNumber(param, param_ini::kWRDisEnd) == 1;
    const std::uint32_t sc =
        static_cast<std::uint32_t>(ReadIniNumber(param, param_ini::kBurnInSectorsPerCommand));
    const std::string patternFile =
        platform::Trim(ReadIniText(param, param_ini::kWRPatternFile, 254));
    if (gVL_U2A.load() != 0) {
        m_TesterKind = 4;  // the 16-bit-count command forms
    }
    burn_in::HostTest test(*this);
    if (!test.RefreshLogicalSize()) {
        return false;
    }
    const std::uint32_t logical = m_LogicalSize_Sectors;
    const std::uint32_t perArea = ChunksPerArea(m_PhysicalSize);
    const std::uint32_t plannedArea2 = logical - (perArea + 20) * kPlanUnit;
    WriteReport(platform::Format("Copy-Compare Test Start: Flash Num=%d, Logical Size=%d MB",
                                 static_cast<int>(m_CECount), static_cast<int>(logical / 2048)),
                true);
    const std::uint32_t start = platform::ProcessClockMs();

    std::memset(m_PageBuffer1, 0, 512 * 1024);
    test.ProbeUsb3(kProbeSectors, kProbeSectors, "SATA3 Tester, use USB3 transfer.");
    const std::uint32_t chunk = test.ChunkSectors(128, 2048, sc, burn_in::kMaxChunkSectors);
    const std::uint32_t chunkBytes = chunk * kSector;
    std::memset(m_PageBuffer1, 0, chunkBytes);
    std::memset(m_PageBuffer2, 0, chunkBytes);

    const bool random = patternFile.empty();
    if (random) {
        burn_in::FillRandom(m_PageBuffer1, chunkBytes, burn_in::TimeSeed());
    } else {
        if (!LoadPatternFile(*this, patternFile)) {
            return false;
        }
        SaveBufferToFile(".\\WRPattern.txt", m_PageBuffer1, chunkBytes);
    }
    burn_in::ChunkPattern pattern(m_PageBuffer1, chunk, random);
    if (!test.AdjustVoltage()) {
        return false;
    }
    if (!DoSetAPKey(1, 300)) {
        return test.TakeOver();
    }
    DoClearCurrentBuffer();
    m_RecordStandbyCurrent = true;

    const std::uint64_t area2Start = test.AreaStart(plannedArea2, perArea, chunk);
    const std::vector<std::uint32_t> area1 =
        burn_in::AreaChunks(0, perArea, chunk, std::min(logical, plannedArea2));
    const std::vector<std::uint32_t> area2 =
        burn_in::AreaChunks(area2Start, perArea, chunk, logical);
    const int areaMB = static_cast<int>(chunk * perArea / 2048);
    const std::int32_t quarter = progressSpan / 4;
    const auto writeArea = [&](const std::vector<std::uint32_t>& area, bool ext,
                               const char* failure) {
        for (std::uint32_t x : area) {
            pattern.Place(x, chunk);
            if (!test.Transfer(true, false, ext, m_PageBuffer1, chunk, x)) {
                return test.Fail("F_K17", failure, x);
            }
        }
        return true;
    };

    if (!skipArea1) {
        WriteReport(platform::Format("     Write begin %d MB", areaMB), true);
        if (!writeArea(area1, false, "Write Data In UDMA Mode Failed,LBA=0x%08x")) {
            return false;
        }
        burn_in::Advance(progress, quarter);
        WriteReport(platform::Format("     Area1: start LBA=0x%x, End LBA= 0x%x", 0u,
                                     burn_in::AreaEnd(area1, 0, chunk)),
                    true);
    }
    if (!skipArea2) {
        WriteReport(platform::Format("     Write End %d MB", areaMB), true);
        if (!writeArea(area2, true, "Write Data In UDMA Mode Fail,LBA=0x%08x")) {
            return false;
        }
        burn_in::Advance(progress, quarter);
        WriteReport(platform::Format("     Area2: start LBA=0x%x, End LBA= 0x%x",
                                     static_cast<std::uint32_t>(area2Start),
                                     burn_in::AreaEnd(area2, area2Start, chunk)),
                    true);
    }
    if (!skipArea1) {
        WriteReport(platform::Format("     Read_Compare_Clear begin %d MB", areaMB), true);
        burn_in::ChunkCheck check;
        check.readFormat = "Read Data In UDMA Mode Failed,LBA=0x%08x";
        check.compareFormat = "Compare Data In UDMA Mode Failed,LBA=0x%08x";
        check.clearFormat = "Clear Data In UDMA Mode Failed,LBA=0x%08x";
        for (std::uint32_t x : area1) {
            if (!burn_in::ReadCompareClear(
                    test, *this, pattern, check, x, chunk,
                    platform::Format(".\\WRTest_DMA_GBuffer31_0x%08x.bin", x),
                    platform::Format(".\\WRTest_DMA_GBuffer61_0x%08x.bin", x))) {
                return false;
            }
        }
    }
    burn_in::Advance(progress, quarter);
    if (!skipArea2) {
        WriteReport(platform::Format("     Read_Compare_Clear End %d MB", areaMB), true);
        burn_in::ChunkCheck check;
        check.extAllowed = true;
        check.readFormat = "Read Data In UDMA Mode Failed,LBA=0x%06x";
        check.compareFormat = "Compare Data In UDMA Mode Failed,LBA=0x%08x";
        check.clearFormat = "Clear Data In UDMA Mode Failed,LBA=0x%06x";
        for (std::uint32_t x : area2) {
            if (!burn_in::ReadCompareClear(test, *this, pattern, check, x, chunk,
                                           ".\\WRTest_DMA_GBuffer32.txt",
                                           ".\\WRTest_DMA_GBuffer62.txt")) {
                return false;
            }
        }
    }
    burn_in::Advance(progress, quarter);
    if (!test.FlushSettleRestore()) {
        return false;
    }
    ReadStepClock(*this, start);
    WriteReport(platform::Format("Copy-Compare Test OK- Total take %2.3f sec.", m_ElapsedSec));
    return true;
}
