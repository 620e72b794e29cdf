// The run firmware held in flash compared with the normal code of the configured image, without
// writing anything to flash: the seed, the header read-back with its verdict, then every chunk
// and the rest read back and compared.
#include "platform/clock.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/step_stopwatch.h"
#include "steps/flash_firmware_transfer.h"
#include "steps/mp_bin_load.h"

bool CSlotDevice::VerifyFirmwareOnFlash() {
    const std::uint32_t start = platform::ProcessClockMs();
    m_ClockStart = start;
    if (!LoadMPBinImage(MPBinLoad::ForFlashVerify())) {
        return false;
    }
    FlashFirmwareTransfer transfer(*this);
    if (!transfer.Prepare() || !transfer.SendSeed() ||
        !transfer.HeaderReadBack(FlashFirmwareTransfer::kSeedSectors) || !transfer.CodeReadBack()) {
        return false;
    }
    ReadStepClock(*this, start);
    WriteReport(
        platform::Format("Verify Firmware code on Flash OK- Total take %.3f sec.", m_ElapsedSec));
    return true;
}
