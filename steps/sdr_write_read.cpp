// The controller's DRAM under the code loaded into its RAM: the size it reports against the
// configured size, then random data written through the whole tested range with the DMA write
// the RAM code answers from its DRAM, read back and compared.
#include <cstring>

#include "file_formats/param_ini_keys.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/step_stopwatch.h"
#include "steps/burn_in_pattern.h"
#include "steps/host_burn_in.h"
#include "steps/step_code.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::uint32_t kSector = 512;
constexpr std::uint32_t kNormalChunk = 128;
constexpr std::uint32_t kUsb3Chunk = 256;
constexpr std::uint32_t kMostChunk = 256;  // one count byte, 256 sent as 0
constexpr std::uint32_t kProbeSectors = 255;

}  // namespace

// Compares sizes first, then makes one full write pass and one full read pass. m_DDRSizeMB and
// m_DDRTestEnd are used here without being set in this method.
bool CSlotDevice::SDRWriteReadTest(platform::ProgressBar* progress, std::int32_t progressSpan,
                                   bool sizeOnly) {
    m_UseUSB3Transfer = false;
    // One half is for each pass; an odd span loses a step, so 25 advances 12 and 12.
    const std::int32_t step = progressSpan / 2;
    const std::uint32_t start = platform::ProcessClockMs();
    if (!CheckSystemInfo()) {
        return FailCalledStep('S');
    }
    const std::string param = gParamIniPath.Get();
    const int configured = ReadIniNumber(param, param_ini::kDDRSize);
    // A negative setting is refused before the cast, which would turn it into a huge unsigned
    // value.
    if (configured < 0 || static_cast<std::uint64_t>(configured) != m_DDRSizeMB) {
        return FailStep("D_S01", platform::Format("Wrong DDR Size.(Ini:%d-Get:%d)", configured,
                                                  static_cast<int>(m_DDRSizeMB)));
    }
    // Ends here without touching the page buffers, the tested range or the progress bar.
    if (sizeOnly) {
        return true;
    }
    WriteReport(
        platform::Format("Do SDR Write/Read Test, SDR Size= %d MB", static_cast<int>(m_DDRSizeMB)),
        true);
    burn_in::HostTest test(*this);
    std::memset(m_PageBuffer1, 0, kProbeSectors * kSector);
    test.ProbeUsb3(kProbeSectors, 0, "SATA3 Tester, enable USB3-SATA3 transfer.", true);
    const std::uint32_t sc =
        static_cast<std::uint32_t>(ReadIniNumber(param, param_ini::kDDRSectorsPerCommand));
    const std::uint32_t chunk = test.ChunkSectors(kNormalChunk, kUsb3Chunk, sc, kMostChunk);
    const std::uint32_t chunkBytes = chunk * kSector;
    // One random chunk serves every address, so m_PageBuffer1 must stay unchanged until the last
    // compare. At 256 sectors it is 131072 bytes.
    burn_in::FillRandom(m_PageBuffer1, chunkBytes, burn_in::TimeSeed() + 1);

    const std::uint64_t end = m_DDRTestEnd;
    // Addresses advance in sectors, not bytes, and a chunk is sent only if it ends below the
    // limit: with an end of 1024 and chunks of 128, the last start is 768. The 64-bit counter
    // keeps the sum from wrapping.
    for (std::uint64_t a = 0; a + chunk < end; a += chunk) {
        if (!m_Tester->DMA_Write_DDR(m_PageBuffer1, chunk, static_cast<std::uint32_t>(a))) {
            return FailStep("I_S30", platform::Format("     DMA_Write_DDR on 0x%x Failed !!",
                                                      static_cast<std::uint32_t>(a)));
        }
    }
    burn_in::Advance(progress, step);
    // The bounds must match the write loop, or chunks that were never written would be compared.
    for (std::uint64_t a = 0; a + chunk < end; a += chunk) {
        const auto address = static_cast<std::uint32_t>(a);
        if (!m_Tester->DMA_Read_DDR(m_PageBuffer2, chunk, address)) {
            return FailStep("I_S31",
                            platform::Format("     DMA_Read_DDR on 0x%x Failed !!", address));
        }
        // The first mismatch ends the test, so the two dumps show that chunk alone: the written
        // pattern in the -3 file and the data read back in the -6 file.
        if (std::memcmp(m_PageBuffer1, m_PageBuffer2, chunkBytes) != 0) {
            SaveBufferToFile(".\\ReadBackDDR-3.txt", m_PageBuffer1, chunkBytes);
            SaveBufferToFile(".\\ReadBackDDR-6.txt", m_PageBuffer2, chunkBytes);
            return FailStep("D_S02", platform::Format("     Compare DDR on 0x%x Failed", address));
        }
    }
    burn_in::Advance(progress, step);
    // The start time was taken before the system information check, so the total covers that and
    // the USB3 probe as well as both passes.
    ReadStepClock(*this, start);
    WriteReport(platform::Format("DMA Write_Read SDR test ok, Total take %.3f sec.", m_ElapsedSec));
    return true;
}
