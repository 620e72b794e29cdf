// Programs the PRAM code of a firmware image into the controller's program RAM: the seed block
// with its section table, sections 0-5 in chunks of at most 128 sectors placed by a parameter
// sector, a CRC check per section, the jump that starts the code (burner code), then the
// ICCM/DCCM section through the running burner code, and a fresh read of the system
// information. The station's step reports into the slot report; the card-information twin of
// the configuration page shows a few failures in a message box and keeps the rest quiet.
#include <cstring>

#include "file_formats/mp_bin_format.h"
#include "file_formats/param_ini_keys.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/step_stopwatch.h"
#include "steps/mp_bin_load.h"
#include "steps/step_code.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace {

constexpr std::uint32_t kSectorBytes = 512;
constexpr std::uint32_t kChunkSectors = 128;
constexpr std::uint32_t kChunkBytes = kChunkSectors * kSectorBytes;
constexpr int kIccmSection = mpbin::kPramSections - 1;
constexpr std::uint32_t kCrcGood = 0x55AA55AA;

std::uint32_t GetLe32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

void PutLe32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// One run of the device sequence on a loaded image. The two steps differ only in what a failure
// shows; each failure names its kind and the run applies the step's rule for it.
class PramProgramming {
public:
    PramProgramming(CSlotDevice& device, bool forCardInfo) : d(device), m_CardInfo(forCardInfo) {}

    bool Run() {
        const std::uint8_t* pram = d.m_PageBuffer1 + mpbin::kHeaderSize;
        if (!d.DoSetAPKey(1, 300)) {
            return ApKeyFailed(Shown::kBox);
        }
        if (d.m_PramSize < mpbin::kSeedBlockSize) {
            return Fail(Shown::kBox, "M_Cxx", "PRAM code shorter than its seed block !!!");
        }
        if (!d.m_Tester->Vender_Send_Seed(const_cast<std::uint8_t*>(pram),
                                          mpbin::kSeedBlockSize / kSectorBytes)) {
            return Fail(Shown::kBox, "I_C0A", "issue Vender_Send_Seed command Failed !!");
        }
        ProgressLine("Vender_Send_Seed done.");

        for (int i = 0; i < mpbin::kPramSections; ++i) {
            m_Address[i] = GetLe32(pram + 8 * i);
            m_Length[i] = GetLe32(pram + 8 * i + 4);
        }
        if (!ProgramSections(pram)) {
            return false;
        }
        ProgressLine("ISP Program ICCM/DCCM done.");
        if (!CheckSectionCrcs()) {
            return false;
        }

        if (!d.DoJumpToBoot()) {
            return CalledStepFailed(Shown::kNothingChanged);
        }
        if (!d.CheckRunningCode(1, 0, 0, "", nullptr)) {
            return CalledStepFailed(Shown::kBox);
        }
        if (m_IccmPresent && !ProgramIccm(pram)) {
            return false;
        }
        if (!d.CheckSystemInfo()) {
            return CalledStepFailed(Shown::kNothingChanged);
        }
        return true;
    }

private:
    // What the card-information twin does with a failure (the station step always writes the
    // failure report).
    enum class Shown {
        kBox,             // message box with the message
        kQuiet,           // id and message set, nothing shown
        kMessageOnly,     // message set, id left as it was, nothing shown
        kNothingChanged,  // the called step's id and message stay untouched, nothing shown
    };

    bool Fail(Shown shown, const char* code, std::string message) {
        if (!m_CardInfo || shown != Shown::kMessageOnly) {
            d.m_ErrorCode = code;
        }
        d.m_ErrorMessage = std::move(message);
        return Report(shown);
    }

    // A called step failed with its own id and message; the station step letters it.
    bool CalledStepFailed(Shown shown) {
        if (!m_CardInfo || shown != Shown::kNothingChanged) {
            d.m_ErrorCode = WithStepLetter(d.m_ErrorCode, 'C');
        }
        return Report(shown);
    }

    bool ApKeyFailed(Shown shown) { return CalledStepFailed(shown); }

    bool Report(Shown shown) {
        if (!m_CardInfo) {
            d.WriteErrorReport();
        } else if (shown == Shown::kBox) {
            platform::ShowMessageBox(d.m_ErrorMessage);
        }
        return false;
    }

    void ProgressLine(const char* line) {
        if (!m_CardInfo) {
            d.WriteReport(line, true);
        }
    }

    // The parameter sector: target address and byte count, the rest zero.
    bool SendParameter(std::uint32_t address, std::uint32_t bytes) {
        std::memset(d.m_TesterPage, 0, kSectorBytes);
        PutLe32(d.m_TesterPage, address);
        PutLe32(d.m_TesterPage + 4, bytes);
        if (!d.m_Tester->DirectWriteSRAM(d.m_TesterPage, 1, 0, 0)) {
            return Fail(Shown::kQuiet, "I_C20", "Issue DirectWriteSRAM cmd. Failed !!");
        }
        return true;
    }

    // One chunk: AP key, parameter sector, AP key, data. `failure` is the data command's message.
    bool ProgramChunk(std::uint32_t address, const std::uint8_t* data, std::uint32_t sectors,
                      const std::string& failure) {
        if (!d.DoSetAPKey(1, 300)) {
            return ApKeyFailed(Shown::kQuiet);
        }
        if (!SendParameter(address, sectors * kSectorBytes)) {
            return false;
        }
        if (!d.DoSetAPKey(1, 300)) {
            return ApKeyFailed(Shown::kQuiet);
        }
        if (!d.m_Tester->ISPProgramPRAM(const_cast<std::uint8_t*>(data), sectors, true)) {
            return Fail(Shown::kQuiet, "I_C13", failure);
        }
        return true;
    }

    bool ProgramSections(const std::uint8_t* pram) {
        std::uint64_t dataStart = mpbin::kSeedBlockSize;
        for (int i = 0; i < mpbin::kPramSections; ++i) {
            const std::uint32_t address = m_Address[i];
            const std::uint32_t length = m_Length[i];
            if (length == 0) {
                continue;
            }
            if (length % kSectorBytes != 0) {
                return Fail(
                    Shown::kBox, "M_Cxx",
                    platform::Format("Byte_Length must multiple of 512 bytes._Section_%d !!!", i));
            }
            // The section table comes from the file: a section that reaches past the PRAM code
            // would send bytes that are not part of the image.
            if (dataStart + length > d.m_PramSize) {
                return Fail(Shown::kBox, "M_Cxx",
                            platform::Format("Section_%d reaches past the PRAM code !!!", i));
            }
            if (i == kIccmSection) {
                m_IccmPresent = true;
                m_IccmStart = static_cast<std::uint32_t>(dataStart);
                continue;
            }
            const std::uint8_t* data = pram + dataStart;
            const std::uint32_t sectors = length / kSectorBytes;
            const std::uint32_t fullChunks = sectors / kChunkSectors;
            for (std::uint32_t j = 0; j < fullChunks; ++j) {
                if (!ProgramChunk(address + j * kChunkBytes, data + j * kChunkBytes, kChunkSectors,
                                  platform::Format("ISPProgramPRAM failed on Section_%d, Loop_%d",
                                                   i, static_cast<int>(j)))) {
                    return false;
                }
                ProgressLine(
                    platform::Format("     ISPProgramPRAM_loop:%d done.", static_cast<int>(j))
                        .c_str());
            }
            const std::uint32_t rest = sectors % kChunkSectors;
            if (rest != 0) {
                if (!ProgramChunk(
                        address + fullChunks * kChunkBytes, data + fullChunks * kChunkBytes, rest,
                        platform::Format("ISPProgramPRAM_lasted failed on Section_%d", i))) {
                    return false;
                }
                ProgressLine("     ISPProgramPRAM_lasted done.");
            }
            dataStart += length;
        }
        return true;
    }

    bool CheckSectionCrcs() {
        for (int i = 0; i < kIccmSection; ++i) {
            if (m_Length[i] == 0) {
                continue;
            }
            if (!d.DoSetAPKey(1, 300)) {
                return ApKeyFailed(Shown::kQuiet);
            }
            if (!SendParameter(m_Address[i], m_Length[i])) {
                return false;
            }
            if (!d.DoSetAPKey(1, 300)) {
                return ApKeyFailed(Shown::kQuiet);
            }
            std::memset(d.m_TesterPage, 0, kSectorBytes);
            if (!d.m_Tester->Vender_Check_CRC(d.m_TesterPage, 1)) {
                return Fail(
                    Shown::kQuiet, "I_C0B",
                    platform::Format("Issue Vender_Check_CRC cmd. failed on Section_%d.", i));
            }
            const std::uint32_t answer = GetLe32(d.m_TesterPage + 8);
            if (answer != kCrcGood) {
                return Fail(Shown::kQuiet, "I_C0Ba",
                            platform::Format("CRC for Section_%d failed (0x%x) !!", i, answer));
            }
            ProgressLine("     Vender_Check_CRC done.");
        }
        ProgressLine("Check CRC done.");
        return true;
    }

    // ICCM/DCCM through the running burner code: no load address, no parameter sector; the chunk
    // index travels in the command, the last chunk carries the last-chunk flag.
    bool ProgramIccm(const std::uint8_t* pram) {
        const std::uint8_t* data = pram + m_IccmStart;
        const std::uint32_t sectors = m_Length[kIccmSection] / kSectorBytes;
        const std::uint32_t fullChunks = sectors / kChunkSectors;
        const std::uint32_t rest = sectors % kChunkSectors;
        for (std::uint32_t j = 0; j < fullChunks; ++j) {
            if (!d.DoSetAPKey(1, 300)) {
                return CalledStepFailed(Shown::kNothingChanged);
            }
            const bool last = rest == 0 && j + 1 == fullChunks;
            if (!d.m_Tester->ISPProgramPRAM_ICode(const_cast<std::uint8_t*>(data + j * kChunkBytes),
                                                  kChunkSectors, static_cast<std::uint8_t>(j),
                                                  last ? 1 : 0)) {
                return Fail(Shown::kMessageOnly, "I_CA5",
                            platform::Format("Issue ISPProgramPRAM_ICode, Loop_%d Failed !!",
                                             static_cast<int>(j)));
            }
        }
        if (rest != 0) {
            if (!d.DoSetAPKey(1, 300)) {
                return CalledStepFailed(Shown::kNothingChanged);
            }
            if (!d.m_Tester->ISPProgramPRAM_ICode(
                    const_cast<std::uint8_t*>(data + fullChunks * kChunkBytes), rest,
                    static_cast<std::uint8_t>(fullChunks), 1)) {
                return Fail(Shown::kMessageOnly, "I_CA5",
                            "Issue ISPProgramPRAM_ICode, lasted Failed !!");
            }
        }
        for (std::uint32_t j = 0; j < fullChunks; ++j) {
            if (!d.DoSetAPKey(1, 300)) {
                return CalledStepFailed(Shown::kNothingChanged);
            }
            if (!d.m_Tester->ISPVerifyPRAM_ICode(const_cast<std::uint8_t*>(data + j * kChunkBytes),
                                                 kChunkSectors, static_cast<std::uint8_t>(j))) {
                return Fail(Shown::kMessageOnly, "I_CA6",
                            platform::Format("Issue ISVerifyPRAM_ICode, Loop_%d Failed !!",
                                             static_cast<int>(j)));
            }
        }
        if (rest != 0) {
            if (!d.DoSetAPKey(1, 300)) {
                return CalledStepFailed(Shown::kNothingChanged);
            }
            if (!d.m_Tester->ISPVerifyPRAM_ICode(
                    const_cast<std::uint8_t*>(data + fullChunks * kChunkBytes), rest,
                    static_cast<std::uint8_t>(fullChunks))) {
                return Fail(Shown::kMessageOnly, "I_CA6",
                            "Issue ISPVerifyPRAM_ICode, lasted Failed !!");
            }
        }
        return true;
    }

    CSlotDevice& d;
    bool m_CardInfo;
    std::uint32_t m_Address[mpbin::kPramSections] = {};
    std::uint32_t m_Length[mpbin::kPramSections] = {};
    bool m_IccmPresent = false;
    std::uint32_t m_IccmStart = 0;
};

}  // namespace

bool CSlotDevice::DoISPProgramPRAM(bool rdtFirmware) {
    const std::uint32_t start = platform::ProcessClockMs();
    m_ClockStart = start;
    const MPBinLoad request = MPBinLoad::ForPramProgramming(rdtFirmware ? MPBinLoad::Firmware::kRDT
                                                                        : MPBinLoad::Firmware::kMP);
    if (!LoadMPBinImage(request)) {
        return false;
    }
    if (!PramProgramming(*this, false).Run()) {
        return false;
    }
    ReadStepClock(*this, start);
    WriteReport(platform::Format("ISP Program PRAM OK- Total take %2.3f sec.", m_ElapsedSec));
    return true;
}

bool CSlotDevice::DoISPProgramPRAMForCardInfo(const std::string& binPath, bool useFlashIdBinType) {
    WriteReport(binPath, true);
    const std::string binType =
        useFlashIdBinType
            ? ""
            : platform::TrimRight(ReadIniText(gParamIniPath.Get(), param_ini::kFlhMPBinType, 259));
    if (!LoadMPBinImage(MPBinLoad::ForCardInfo(binPath, binType, useFlashIdBinType))) {
        return false;
    }
    return PramProgramming(*this, true).Run();
}
