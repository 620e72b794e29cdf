// The controller's eFuses: the registers that show the die identity, the port fuses and the CTL
// version, and the vendor command that blows a port fuse (kept over power cycles: a blown fuse
// is permanent).
#include "sim/controller/ata_handlers.h"
#include "sim/controller/controller.h"

namespace sim {
namespace {

constexpr std::uint32_t kRegisterFuseState = 0x04002440;  // bit 0 JTAG, 1 UART off; 16 trim
constexpr std::uint32_t kRegisterDieIdentity1 = 0x0400247C;
constexpr std::uint32_t kRegisterCtlVersion = 0x0400303E;

// Features 27: LBA low selects the fuse (0 UART, 1 JTAG, 9 AES), LBA mid must be 1.
void HandleCutFuse(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    if (!ExpectData(request, outcome, DataPhase::Out, 512) || request.lba[1] != 1) {
        outcome.Abort();
        return;
    }
    switch (request.lba[0]) {
        case 0:
            drive.config.uartFused = true;
            break;
        case 1:
            drive.config.jtagFused = true;
            break;
        case 9:
            break;
        default:
            outcome.Abort();
            break;
    }
}

}  // namespace

std::optional<std::uint32_t> ReadFuseRegister(const DriveConfig& config, std::uint32_t address) {
    switch (address) {
        case kRegisterIcVersion:
            return static_cast<std::uint32_t>(config.icVersionCode) << 16 |
                   (config.dieIdentity2 & 0x3FF);
        case kRegisterFuseState:
            return (config.jtagFused ? 1u : 0u) | (config.uartFused ? 2u : 0u) |
                   (config.trimGoodDie ? 1u << 16 : 0u);
        case kRegisterDieIdentity1:
            return config.dieIdentity1;
        case kRegisterCtlVersion:
            return config.ctlVersion;
        default:
            return std::nullopt;
    }
}

void RegisterEFuseHandlers(AtaHandlerTable& table) {
    table.AddVendor(kVendorWriteCommand, 0x27, HandleCutFuse);
}

}  // namespace sim
