// The run firmware into flash while the controller runs its program-RAM code: the normal code
// of the image as seed, chunks and rest, the controller's transfer verdict, the programming, the
// read-back and compare, the jump, the vendor unlock again and the running-code check.
#include "platform/clock.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/step_stopwatch.h"
#include "steps/flash_firmware_transfer.h"
#include "steps/mp_bin_load.h"
#include "steps/step_code.h"
#include "tester_link/tester_command.h"

namespace {

constexpr int kAfterJumpApKeys = 20;
constexpr std::uint32_t kAfterJumpApKeyPauseMs = 100;
constexpr double kProgramWaitSec = 30;

// The seed, every whole chunk and the rest, each behind its own vendor unlock.
bool SendFirmwareChunks(CSlotDevice& d, FlashFirmwareTransfer& transfer) {
    if (!transfer.SendSeed()) {
        return false;
    }
    for (std::uint32_t i = 0; i < transfer.Chunks(); ++i) {
        if (!transfer.ApKey()) {
            return false;
        }
        if (!d.m_Tester->Vender_Send_Binfile(const_cast<std::uint8_t*>(transfer.Chunk(i)),
                                             FlashFirmwareTransfer::kChunkSectors,
                                             static_cast<std::uint8_t>(i), true)) {
            return d.FailStep("I_F0C",
                              platform::Format("issue Vender_Send_Binfile_loop:%d Failed !!",
                                               static_cast<int>(i)));
        }
    }
    if (transfer.RestSectors() != 0) {
        if (!transfer.ApKey()) {
            return false;
        }
        if (!d.m_Tester->Vender_Send_Binfile(
                const_cast<std::uint8_t*>(transfer.Chunk(transfer.Chunks())),
                transfer.RestSectors(), static_cast<std::uint8_t>(transfer.Chunks()), true)) {
            return d.FailStep("I_F0C", "issue Vender_Send_Binfile_remainder Failed !!");
        }
    }
    return true;
}

// The controller's verdict on what it received.
bool CheckTransferVerdict(CSlotDevice& d, FlashFirmwareTransfer& transfer) {
    std::uint8_t verdict = 0;
    switch (transfer.ReadVerdict(verdict)) {
        case FlashFirmwareTransfer::Verdict::kGood:
            return true;
        case FlashFirmwareTransfer::Verdict::kBad:
            return d.FailStep("I_F0C",
                              platform::Format("CRC fail after Send_Binfile (LBA Hi=0x%x) !!",
                                               static_cast<unsigned>(verdict)));
        case FlashFirmwareTransfer::Verdict::kUnread:
            break;
    }
    return false;
}

// The programming command, then the wait until the card is ready again.
bool ProgramFlashAndWait(CSlotDevice& d, FlashFirmwareTransfer& transfer) {
    if (!transfer.ApKey()) {
        return false;
    }
    if (!d.m_Tester->ISPProgramFlash()) {
        return d.FailStep("I_F28", "Issue ISPProgramFlash Command failed !!");
    }
    std::uint8_t state = 0;
    switch (d.WaitCardReady(state, kProgramWaitSec)) {
        case 0:
            return d.FailStep(
                "I_F24", platform::Format(
                             "After issue ISPProgramFlash, Device status(%02x) failed !!", state));
        case 2:
            return d.FailStep("I_F87",
                              platform::Format("After issue ISPProgramFlash, polling Device "
                                               "status(%02x) TimeOut(30sec) !!",
                                               state));
        default:
            return true;
    }
}

// The jump into the programmed code, the unlock again and, unless skipped, the proof that the
// controller now runs its flash code.
bool StartProgrammedCode(CSlotDevice& d, FlashFirmwareTransfer& transfer,
                         bool skipRunningCodeCheck) {
    if (!d.DoJumpToBoot()) {
        return d.FailCalledStep('F');
    }
    if (!d.DoSetAPKeyTries(1, kAfterJumpApKeys, kAfterJumpApKeyPauseMs)) {
        d.m_ErrorMessage = "ISP-Flash, after ISPJump, AP-Key Failed !!";
        return d.FailCalledStep('F');
    }
    if (skipRunningCodeCheck) {
        d.WriteReport("Short, skip check running code!!", true);
        return true;
    }
    // The check proves the flash code runs; it compares no firmware version.
    if (!d.CheckRunningCode(2, 0, 0, "", nullptr)) {
        return d.FailCalledStep('F');
    }
    return transfer.ApKey();
}

}  // namespace

bool CSlotDevice::DoISPProgramFlash(bool rdtFirmware, bool skipRunningCodeCheck,
                                    const std::string& binTypeOverride) {
    const std::uint32_t start = platform::ProcessClockMs();
    m_ClockStart = start;
    const MPBinLoad request = MPBinLoad::ForFlashProgramming(
        rdtFirmware ? MPBinLoad::Firmware::kRDT : MPBinLoad::Firmware::kMP, binTypeOverride);
    if (!LoadMPBinImage(request)) {
        return false;
    }
    FlashFirmwareTransfer transfer(*this);
    if (!transfer.Prepare() || !SendFirmwareChunks(*this, transfer) ||
        !CheckTransferVerdict(*this, transfer) || !ProgramFlashAndWait(*this, transfer) ||
        !transfer.HeaderReadBack(8) || !transfer.CodeReadBack() ||
        !StartProgrammedCode(*this, transfer, skipRunningCodeCheck)) {
        return false;
    }
    ReadStepClock(*this, start);
    WriteReport(platform::Format(rdtFirmware ? "ISP RDT Firmware OK- Total take %.3f sec."
                                             : "ISP Normal Firmware OK- Total take %.3f sec.",
                                 m_ElapsedSec));
    return true;
}
