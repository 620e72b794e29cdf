// The drive's DDR tested while the controller runs its boot code: the whole configured DDR is
// filled with one random 64 KB pattern through the RAM-programming commands, then every chunk
// is read back through the SRAM read command and compared.
#include <cstring>
#include <random>

#include "file_formats/param_ini_keys.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/step_stopwatch.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::uint32_t kDDRBase = 0x60000000;
constexpr std::uint64_t kDDRWindowEnd = 0x100000000;  // the 32-bit address space
constexpr std::uint32_t kChunkSectors = 128;
constexpr std::uint32_t kChunkBytes = kChunkSectors * 512;

void PutLe32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace

bool CSlotDevice::SDRWriteReadOnBootCode(platform::ProgressBar* progressControl,
                                         std::int32_t progressSpan) {
    const std::uint32_t start = platform::ProcessClockMs();
    const int progressEnd =
        (progressControl != nullptr ? progressControl->GetPos() : 0) + progressSpan;
    const int halfSpan = progressSpan / 2;
    const auto advance = [&]() {
        if (progressControl != nullptr && progressControl->GetPos() + halfSpan < progressEnd) {
            progressControl->SetPos(progressControl->GetPos() + halfSpan);
        }
    };
    const auto unlock = [&]() { return DoSetAPKey(1, 300) || FailCalledStep('C'); };
    // The chunk descriptor: start address and length, the rest of the sector zero.
    const auto sendDescriptor = [&](std::uint64_t chunk) {
        std::memset(m_TesterPage, 0, 512);
        PutLe32(m_TesterPage, static_cast<std::uint32_t>(kDDRBase + chunk * kChunkBytes));
        PutLe32(m_TesterPage + 4, kChunkBytes);
        if (!m_Tester->DirectWriteSRAM(m_TesterPage, 1, 0, 0)) {
            return FailStep("I_C20", "Issue DirectWriteSRAM cmd. Failed !!");
        }
        return true;
    };

    const std::int32_t configuredMB = ReadIniNumber(gParamIniPath.Get(), param_ini::kDDRSize);
    // A negative size is no size to test.
    m_DDRSizeMB = configuredMB > 0 ? static_cast<std::uint32_t>(configuredMB) : 0;
    if (m_DDRSizeMB == 0) {
        WriteReport("     Get SDR size=0 on INI file.", true);
        return true;
    }
    // Counted in 64 bits: 4096 MB and more would wrap a 32-bit byte count to nothing.
    const std::uint64_t bytes = static_cast<std::uint64_t>(m_DDRSizeMB) * 1048576u;
    // The chunk addresses are 32 bits: a window that passes 4 GB would wrap them round onto the
    // controller's low memory.
    if (bytes > kDDRWindowEnd - kDDRBase) {
        return FailStep("S_C02",
                        platform::Format("param.ini DDRSize Setting Is Incorrect, %u MB passes the "
                                         "DDR window (at most %u MB)",
                                         static_cast<unsigned>(m_DDRSizeMB),
                                         static_cast<unsigned>((kDDRWindowEnd - kDDRBase) >> 20)));
    }
    const std::uint64_t chunks = bytes / 512 / kChunkSectors;

    std::mt19937 generator(platform::ProcessClockMs());
    for (std::uint32_t i = 0; i < kChunkBytes; ++i) {
        m_PageBuffer1[i] = static_cast<std::uint8_t>(generator());
    }

    for (std::uint64_t i = 0; i < chunks; ++i) {
        if (!unlock() || !sendDescriptor(i) || !unlock()) {
            return false;
        }
        if (!m_Tester->ISPProgramPRAM(m_PageBuffer1, kChunkSectors, false)) {
            return FailStep("I_C13", platform::Format("ISPProgramPRAM_DDR Write_loop:%d failed !!",
                                                      static_cast<int>(i)));
        }
    }
    WriteReport("     Write SDR done, on Boot Code.", true);
    advance();

    for (std::uint64_t i = 0; i < chunks; ++i) {
        if (!unlock() || !sendDescriptor(i) || !unlock()) {
            return false;
        }
        if (!m_Tester->DirectReadSRAM_DDR(m_PageBuffer2, kChunkSectors, 1)) {
            return FailStep("I_C13", platform::Format("ISPProgramPRAM_DDR Read_loop:%d failed !!",
                                                      static_cast<int>(i)));
        }
        if (std::memcmp(m_PageBuffer1, m_PageBuffer2, kChunkBytes) != 0) {
            SaveBufferToFile(".\\SDR_WriteData.txt", m_PageBuffer1, kChunkBytes);
            SaveBufferToFile(".\\SDR_Readdata.txt", m_PageBuffer2, kChunkBytes);
            return FailStep(
                "I_C13", platform::Format("Compare SDR Data Failed_loop=%d", static_cast<int>(i)));
        }
    }
    WriteReport("     Read/Compare SDR done, on Boot Code.", true);
    advance();

    ReadStepClock(*this, start);
    WriteReport(
        platform::Format("Write-Read SDR on Boot Code Done- Total take %.3f sec.", m_ElapsedSec));
    return true;
}
