// What the host burn-in tests share: their settings, the 3.3 V card voltage during a test, the
// USB 3 probe that allows larger chunks, the choice of command form for a chunk, and the
// progress bar. Each failure names the test's step letter K where it takes over another
// operation's id, and writes the failure report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CSlotDevice;
namespace platform {
class ProgressBar;
}

namespace burn_in {

inline constexpr std::uint32_t kLba28Ceiling = 0xF000000;  // above it the 48-bit forms serve
inline constexpr std::uint32_t kMaxChunkSectors = 4096;    // the 2 MB page buffers

class HostTest {
public:
    explicit HostTest(CSlotDevice& device);

    bool Disable48() const { return m_Disable48; }
    bool BgaNand() const { return m_BgaNand; }
    // The SATAIII tester's 16-bit-count DMA forms carry every chunk.
    bool Sata3Forms() const;

    // IDENTIFY to refresh the logical size; failure: K, report.
    bool RefreshLogicalSize();
    // The card voltage for the test when the card runs at 3.3 V; failure: K, report.
    bool AdjustVoltage();
    bool RestoreVoltage();
    // FLUSH CACHE; failure: "I_x32" (x kept), report.
    bool FlushCache();
    // The copy-compare tests' close: cache flush, a 500 ms settle, the voltage restored, and
    // the closing line with the seconds since `startMs`.
    bool FinishCopyCompare(std::uint32_t startMs);
    // The USB 3 probe: `sectors` of the write buffer at `lba`, when the tester allows it. A
    // success sets m_UseUSB3Transfer and writes `line`; a failure is no failure.
    void ProbeUsb3(std::uint32_t sectors, std::uint32_t lba, const char* line, bool ddr = false);
    // `normal`, `usb3` after a successful probe, a non-zero [Write_Read BurnIn] SC instead, never
    // above `most`.
    std::uint32_t ChunkSectors(std::uint32_t normal, std::uint32_t usb3, std::uint32_t sc,
                               std::uint32_t most) const;
    // One transfer of `sectors` at `lba`: the SATAIII forms, else the 48-bit forms above the
    // 28-bit ceiling when `extAllowed`, else the 28-bit forms; PIO or DMA.
    bool Transfer(bool write, bool pio, bool extAllowed, std::uint8_t* buffer,
                  std::uint32_t sectors, std::uint32_t lba);
    // Where an area of `count` chunks planned at `planned` starts: below the 28-bit ceiling when
    // the 48-bit forms are off and the area would reach past it.
    std::uint64_t AreaStart(std::uint64_t planned, std::uint32_t count, std::uint32_t chunk) const;
    // Fails the test with `code` and `format` filled with `lba`, report written.
    bool Fail(const char* code, const char* format, std::uint32_t lba);
    // The failure of an operation that set its own id: x becomes K, report written.
    bool TakeOver();

private:
    bool RunsAt3V3() const;

    CSlotDevice& d;
    bool m_Disable48 = false;
    bool m_BgaNand = false;
    std::uint8_t m_VoltageCode = 0;
};

// How many chunks a copy-compare area holds on `physicalMB` of flash: `smallest` up to 32 GB,
// twice that up to 64 GB, three times up to 128 GB, four times beyond.
std::uint32_t AreaChunkCount(std::uint32_t physicalMB, std::uint32_t smallest);
// At most `count` chunks of `chunk` sectors from `start`, each ending at or before `limit`.
std::vector<std::uint32_t> AreaChunks(std::uint64_t start, std::uint32_t count, std::uint32_t chunk,
                                      std::uint64_t limit);
// The LBA after an area's last chunk; `start` for an empty area.
std::uint32_t AreaEnd(const std::vector<std::uint32_t>& chunks, std::uint64_t start,
                      std::uint32_t chunk);

class ChunkPattern;

// How the copy-compare tests read back, compare and clear one chunk: the ids and formats (each
// with the chunk's LBA) of a failed read, a difference and a failed clear, and the two dump
// files of a difference (the pattern, the data read).
struct ChunkCheck {
    bool pio = false;
    bool extAllowed = false;
    bool clearAfter = true;
    const char* readCode = "F_K18";
    const char* readFormat = nullptr;
    const char* compareCode = "F_K19";
    const char* compareFormat = nullptr;
    const char* clearCode = "F_K17";
    const char* clearFormat = nullptr;
};

// Clears the read buffer, reads the chunk into it, compares it with the pattern (dumps and
// failure on a difference) and writes zeros over it unless told not to.
bool ReadCompareClear(HostTest& test, CSlotDevice& device, ChunkPattern& pattern,
                      const ChunkCheck& check, std::uint32_t lba, std::uint32_t sectors,
                      const std::string& patternDump, const std::string& readDump);

// Adds `step` to the bar's position (a null bar is left alone).
void Advance(platform::ProgressBar* bar, std::int32_t step);

}  // namespace burn_in
