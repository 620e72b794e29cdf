// The RDT firmware's log reads: bad-block log (21/50), temperature/time log (21/51), SDR log
// (21/52) and special log (21/54), each from the start sector in CDB bytes 8 (low) and 9 (high)
// for the transfer's length; sectors past a log's end read as zeros. Only a drive that runs its
// flash (RDT) firmware answers them.
#include <algorithm>

#include "sim/controller/ata_handlers.h"
#include "sim/controller/controller.h"
#include "sim/controller/rdt_logs.h"

namespace sim {
namespace {

void ReadLog(Controller& drive, const AtaRequest& request, AtaOutcome& outcome, RdtLog log) {
    if (!ExpectData(request, outcome, DataPhase::In, 512)) {
        return;
    }
    if (drive.code != CodeState::Flash && drive.code != CodeState::SelfBurnIn) {
        outcome.Abort();
        return;
    }
    const std::vector<std::uint8_t> bytes = BuildRdtLog(drive, log);
    const std::size_t start =
        (std::size_t{request.lba[1]} | std::size_t{request.lba[2]} << 8) * 512;
    if (start < bytes.size()) {
        const std::size_t count = std::min<std::size_t>(request.length, bytes.size() - start);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), count, request.data);
    }
}

void HandleBadBlockLog(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    ReadLog(drive, request, outcome, RdtLog::BadBlock);
}

void HandleTemperatureLog(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    ReadLog(drive, request, outcome, RdtLog::Temperature);
}

void HandleSdrLog(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    ReadLog(drive, request, outcome, RdtLog::Sdr);
}

void HandleSpecialLog(Controller& drive, const AtaRequest& request, AtaOutcome& outcome) {
    ReadLog(drive, request, outcome, RdtLog::Special);
}

}  // namespace

void RegisterRdtLogHandlers(AtaHandlerTable& table) {
    table.AddVendor(kVendorReadCommand, 0x50, HandleBadBlockLog);
    table.AddVendor(kVendorReadCommand, 0x51, HandleTemperatureLog);
    table.AddVendor(kVendorReadCommand, 0x52, HandleSdrLog);
    table.AddVendor(kVendorReadCommand, 0x54, HandleSpecialLog);
}

}  // namespace sim
