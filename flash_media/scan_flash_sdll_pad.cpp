// The first stage of the timing-window scan: the pad and drive record built from the drive's
// flash codes and the product configuration, sent to the controller, and the flash interface
// registers read once.
#include "flash_media/sdll_fail_ce.h"
#include "flash_media/sdll_pad_drive_record.h"
#include "flash_media/sdll_run.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_globals.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace sdll {
namespace {

// Codes above this one count as faster than 100 MHz: code 5 is still accepted with interface code
// 1, code 6 is not.
constexpr std::uint32_t kClockCodeOf100MHz = 5;
constexpr std::uint32_t kRegisterWidth = 4;
constexpr std::uint32_t kInterfaceRegisters[] = {0x04009800, 0x04009A00};
// Each channel has its own register 4 bytes further on, so channel 1 reads 0x04009824 and
// 0x04009A24.
constexpr std::uint32_t kChannelRegisterBases[] = {0x04009820, 0x04009A20};

// The values are not kept: each read leaves its result in m_SectorBuffer and the next one
// overwrites it. Only a failed read matters to the caller, as it ends the step.
bool ReadInterfaceRegisters(SdllRun& run) {
    CSlotDevice& device = run.device;
    for (std::uint32_t address : kInterfaceRegisters) {
        if (!device.Access4ByteReg(1, address, 0, kRegisterWidth)) {
            return false;
        }
    }
    for (std::uint32_t c = 0; c < run.channels; ++c) {
        for (std::uint32_t base : kChannelRegisterBases) {
            if (!device.Access4ByteReg(1, base + 4 * c, 0, kRegisterWidth)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool SendPadDriveRecord(SdllRun& run) {
    CSlotDevice& device = run.device;
    const auto interfaceCode = static_cast<std::uint8_t>(device.GetFlashInterface(false));
    device.WriteReport(platform::Format("FLH_IF=%d", interfaceCode), true);
    const auto clockCode = static_cast<std::uint8_t>(device.GetFlashClock(false));
    // Tested before the record is built, so a refused combination sends no pad settings to the
    // controller.
    if (clockCode > kClockCodeOf100MHz && interfaceCode == 1) {
        return run.Fail("S_xMC",
                        platform::Format("Flash Clock > 100MHz, Must use Toggle2 to run !!!, set "
                                         "FLH_Interface=%d",
                                         interfaceCode));
    }
    device.WriteReport(platform::Format("Flh_Clk=%d", clockCode), true);

    // The drive's own codes go in first and the configuration is applied over them, so a setting
    // that is present wins. The summary is logged after both and shows what is really sent.
    PadDriveRecord record = NewPadDriveRecord(interfaceCode, clockCode);
    ApplyPadDriveSettings(record, gParamIniPath.Get());
    for (const std::string& line : PadDriveSummaryLines(record)) {
        run.ReportAndLog(line);
    }

    if (!device.DoSetAPKey(1, 300)) {
        return false;
    }
    if (!device.m_Tester->Vender_InitialPadAndDrive(record.data(), 0)) {
        // The system information names the CEs that refused the settings, when it fails.
        if (device.CheckSystemInfo()) {
            // The system information could be read without an error, so there are no failing CEs
            // to name and the plain message is used.
            return run.Fail("I_x101", "Issue Vender_InitialPadAndDrive Command Failed !!!");
        }
        return run.Fail("I_x101", PadDriveFailureMessage(device.m_ErrorInfo));
    }
    return ReadInterfaceRegisters(run);
}

}  // namespace sdll
