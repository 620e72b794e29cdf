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
#include "steps/burn_in_pattern.h"
#include "steps/host_burn_in.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::uint32_t kSector = 512;
constexpr std::uint32_t kBufferBytes = 2u * 1024 * 1024;
constexpr std::uint32_t kProbeSectors = 1024;
constexpr std::uint32_t kPlanUnit = 128;  // area 2's start is planned in 128-sector units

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

// The chunk size after the USB 3 probe, and the chunk's pattern in the write buffer: random
// data, or the pattern file (kept as WRPattern.txt for the engineers).
bool PreparePattern(CSlotDevice& d, burn_in::HostTest& test, std::uint32_t sc,
                    const std::string& patternFile, std::uint32_t& chunk) {
    std::memset(d.m_PageBuffer1, 0, 512 * 1024);
    test.ProbeUsb3(kProbeSectors, kProbeSectors, "SATA3 Tester, use USB3 transfer.");
    chunk = test.ChunkSectors(128, 2048, sc, burn_in::kMaxChunkSectors);
    const std::uint32_t chunkBytes = chunk * kSector;
    std::memset(d.m_PageBuffer1, 0, chunkBytes);
    std::memset(d.m_PageBuffer2, 0, chunkBytes);
    if (patternFile.empty()) {
        burn_in::FillRandom(d.m_PageBuffer1, chunkBytes, burn_in::TimeSeed());
        return true;
    }
    if (!LoadPatternFile(d, patternFile)) {
        return false;
    }
    d.SaveBufferToFile(".\\WRPattern.txt", d.m_PageBuffer1, chunkBytes);
    return true;
}

// The two areas, the one from LBA 0 and the one before the end of the logical space, each
// written whole before either is read back, so the drive holds both at once.
class UdmaAreas {
public:
    UdmaAreas(CSlotDevice& device, burn_in::HostTest& test, burn_in::ChunkPattern& pattern,
              std::uint32_t chunk, platform::ProgressBar* progress, std::int32_t areaStep)
        : d(device),
          m_Test(test),
          m_Pattern(pattern),
          m_Chunk(chunk),
          m_Progress(progress),
          m_AreaStep(areaStep) {}

    // Plans the areas: `perArea` chunks each, area 2 planned at `plannedArea2`.
    void Plan(std::uint32_t logical, std::uint32_t perArea, std::uint32_t plannedArea2) {
        m_Area2Start = m_Test.AreaStart(plannedArea2, perArea, m_Chunk);
        m_Area1 = burn_in::AreaChunks(0, perArea, m_Chunk, std::min(logical, plannedArea2));
        m_Area2 = burn_in::AreaChunks(m_Area2Start, perArea, m_Chunk, logical);
        m_AreaMB = static_cast<int>(m_Chunk * perArea / 2048);
    }

    // Each write phase writes its area, advances the bar and reports where the area lies.
    bool WriteArea1() {
        d.WriteReport(platform::Format("     Write begin %d MB", m_AreaMB), true);
        if (!Write(m_Area1, false, "Write Data In UDMA Mode Failed,LBA=0x%08x")) {
            return false;
        }
        burn_in::Advance(m_Progress, m_AreaStep);
        d.WriteReport(platform::Format("     Area1: start LBA=0x%x, End LBA= 0x%x", 0u,
                                       burn_in::AreaEnd(m_Area1, 0, m_Chunk)),
                      true);
        return true;
    }
    bool WriteArea2() {
        d.WriteReport(platform::Format("     Write End %d MB", m_AreaMB), true);
        if (!Write(m_Area2, true, "Write Data In UDMA Mode Fail,LBA=0x%08x")) {
            return false;
        }
        burn_in::Advance(m_Progress, m_AreaStep);
        d.WriteReport(platform::Format("     Area2: start LBA=0x%x, End LBA= 0x%x",
                                       static_cast<std::uint32_t>(m_Area2Start),
                                       burn_in::AreaEnd(m_Area2, m_Area2Start, m_Chunk)),
                      true);
        return true;
    }

    // Area 1 keeps a pair of dumps per differing chunk, named by its LBA.
    bool ReadBackArea1() {
        d.WriteReport(platform::Format("     Read_Compare_Clear begin %d MB", m_AreaMB), true);
        burn_in::ChunkCheck check;
        check.readFormat = "Read Data In UDMA Mode Failed,LBA=0x%08x";
        check.compareFormat = "Compare Data In UDMA Mode Failed,LBA=0x%08x";
        check.clearFormat = "Clear Data In UDMA Mode Failed,LBA=0x%08x";
        for (std::uint32_t x : m_Area1) {
            if (!burn_in::ReadCompareClear(
                    m_Test, d, m_Pattern, check, x, m_Chunk,
                    platform::Format(".\\WRTest_DMA_GBuffer31_0x%08x.bin", x),
                    platform::Format(".\\WRTest_DMA_GBuffer61_0x%08x.bin", x))) {
                return false;
            }
        }
        return true;
    }
    // Area 2 may lie above the 28-bit ceiling; its dumps have fixed names.
    bool ReadBackArea2() {
        d.WriteReport(platform::Format("     Read_Compare_Clear End %d MB", m_AreaMB), true);
        burn_in::ChunkCheck check;
        check.extAllowed = true;
        check.readFormat = "Read Data In UDMA Mode Failed,LBA=0x%06x";
        check.compareFormat = "Compare Data In UDMA Mode Failed,LBA=0x%08x";
        check.clearFormat = "Clear Data In UDMA Mode Failed,LBA=0x%06x";
        for (std::uint32_t x : m_Area2) {
            if (!burn_in::ReadCompareClear(m_Test, d, m_Pattern, check, x, m_Chunk,
                                           ".\\WRTest_DMA_GBuffer32.txt",
                                           ".\\WRTest_DMA_GBuffer62.txt")) {
                return false;
            }
        }
        return true;
    }

private:
    bool Write(const std::vector<std::uint32_t>& area, bool ext, const char* failure) {
        for (std::uint32_t x : area) {
            m_Pattern.Place(x, m_Chunk);
            if (!m_Test.Transfer(true, false, ext, d.m_PageBuffer1, m_Chunk, x)) {
                return m_Test.Fail("F_K17", failure, x);
            }
        }
        return true;
    }

    CSlotDevice& d;
    burn_in::HostTest& m_Test;
    burn_in::ChunkPattern& m_Pattern;
    std::uint32_t m_Chunk;
    std::uint64_t m_Area2Start = 0;
    std::vector<std::uint32_t> m_Area1;
    std::vector<std::uint32_t> m_Area2;
    platform::ProgressBar* m_Progress;
    std::int32_t m_AreaStep;
    int m_AreaMB = 0;
};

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
    if (IsU2AMode()) {
        m_TesterKind = 4;  // the 16-bit-count command forms
    }
    burn_in::HostTest test(*this);
    if (!test.RefreshLogicalSize()) {
        return false;
    }
    const std::uint32_t logical = m_LogicalSize_Sectors;
    const std::uint32_t perArea = burn_in::AreaChunkCount(m_PhysicalSize, 100);
    const std::uint32_t plannedArea2 = logical - (perArea + 20) * kPlanUnit;
    WriteReport(platform::Format("Copy-Compare Test Start: Flash Num=%d, Logical Size=%d MB",
                                 static_cast<int>(m_CECount), static_cast<int>(logical / 2048)),
                true);
    const std::uint32_t start = platform::ProcessClockMs();

    std::uint32_t chunk = 0;
    if (!PreparePattern(*this, test, sc, patternFile, chunk)) {
        return false;
    }
    burn_in::ChunkPattern pattern(m_PageBuffer1, chunk, patternFile.empty());
    if (!test.AdjustVoltage()) {
        return false;
    }
    if (!DoSetAPKey(1, 300)) {
        return test.TakeOver();
    }
    DoClearCurrentBuffer();
    m_RecordStandbyCurrent = true;

    const std::int32_t quarter = progressSpan / 4;
    UdmaAreas areas(*this, test, pattern, chunk, progress, quarter);
    areas.Plan(logical, perArea, plannedArea2);
    if ((!skipArea1 && !areas.WriteArea1()) || (!skipArea2 && !areas.WriteArea2())) {
        return false;
    }
    if (!skipArea1 && !areas.ReadBackArea1()) {
        return false;
    }
    burn_in::Advance(progress, quarter);
    if (!skipArea2 && !areas.ReadBackArea2()) {
        return false;
    }
    burn_in::Advance(progress, quarter);
    return test.FinishCopyCompare(start);
}
