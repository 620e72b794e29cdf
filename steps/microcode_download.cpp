// The firmware of a drive that runs its flash code, upgraded through ATA DOWNLOAD MICROCODE: the
// whole image in 512-byte blocks, 128 blocks per command, then a power cycle in tester mode.
#include <vector>

#include "platform/clock.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/step_stopwatch.h"
#include "steps/mp_bin_load.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::uint32_t kBlockBytes = 512;
constexpr std::uint32_t kChunkBlocks = 128;
constexpr std::uint32_t kChunkBytes = kChunkBlocks * kBlockBytes;
constexpr std::uint32_t kMaxBlocks = 65536;

}  // namespace

bool CSlotDevice::DoDownloadMicrocode() {
    const std::uint32_t start = platform::ProcessClockMs();
    m_ClockStart = start;
    std::vector<std::uint8_t> image;
    if (!LoadMPBinImage(MPBinLoad::ForMicrocode(image))) {
        return false;
    }
    // The last block is sent whole: the buffer grows to whole blocks, zero beyond the image.
    const std::uint32_t blocks = (m_MPBinImageSize + kBlockBytes - 1) / kBlockBytes;
    image.resize(static_cast<std::size_t>(blocks) * kBlockBytes, 0);
    // Block offsets are 16 bits: a larger image would wrap onto its own first blocks.
    if (blocks > kMaxBlocks) {
        return FailStep("S_F04", platform::Format("Read MP BIN File fail: image of %u blocks is "
                                                  "larger than the %u blocks of a download.",
                                                  static_cast<unsigned>(blocks),
                                                  static_cast<unsigned>(kMaxBlocks)));
    }
    const std::uint32_t chunks = blocks / kChunkBlocks;
    for (std::uint32_t i = 0; i < chunks; ++i) {
        if (!m_Tester->DownloadMicrocode(image.data() + static_cast<std::size_t>(i) * kChunkBytes,
                                         kChunkBlocks,
                                         static_cast<std::uint16_t>(i * kChunkBlocks))) {
            return FailStep("I_F42", platform::Format("DownLoadMicroCode Failed, loop-%d !!",
                                                      static_cast<int>(i)));
        }
    }
    const std::uint32_t rest = blocks % kChunkBlocks;
    if (rest != 0 &&
        !m_Tester->DownloadMicrocode(image.data() + static_cast<std::size_t>(chunks) * kChunkBytes,
                                     static_cast<std::uint16_t>(rest),
                                     static_cast<std::uint16_t>(chunks * kChunkBlocks))) {
        return FailStep("I_F42", "DownLoadMicroCode Failed !!");
    }
    image.clear();
    image.shrink_to_fit();
    // The power cycle starts the new firmware; its failures are reported but do not fail the
    // download.
    if (!IsU2AMode()) {
        DoCardPower(0, 1, 0, m_DevSlpControl ? 1 : 0);
        DoCardPower(1, 1, 0, m_DevSlpControl ? 1 : 0);
    }
    ReadStepClock(*this, start);
    WriteReport(platform::Format("DownLoadMicroCode OK- Total take %.3f sec.", m_ElapsedSec));
    return true;
}
