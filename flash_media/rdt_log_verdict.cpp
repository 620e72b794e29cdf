// The last phase of the RDT read-out: the SDR (DRAM test) log into the report and the DDR CSV
// file with its judgement, the flash and total test times, the limit on all later bad blocks and
// the read-out's verdict.
#include <algorithm>

#include "flash_media/rdt_log_readout.h"
#include "flash_media/rdt_log_sdr.h"
#include "flash_media/rdt_log_settings.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"

using namespace rdt_settings;

namespace {

constexpr char kColumns[] = "Cycle,Step,Temp,Results,Time(ms)";

// A DRAM-test failure: kept in the code and message, and held against the drive unless
// [RDT] skip_DRAM says otherwise.
void DramTestFailure(CSlotDevice& device, RdtReadout& readout, const char* message, bool skipDram) {
    device.m_ErrorCode = "D_T07";
    device.m_ErrorMessage = message;
    if (!skipDram) {
        readout.pass = false;
        device.WriteErrorReport();
    }
}

bool ReadSdrLog(CSlotDevice& device, RdtReadout& readout, bool skipDram) {
    RdtLogBuffer log;
    if (!FetchRdtLog(device, RdtLogKind::kSdr, readout.sdrSectors, log)) {
        return false;
    }
    RdtLogFile csv;
    if (readout.saveCsv && !CreateRdtCsv(device, readout, "DDR", "SDR", kColumns, csv)) {
        return false;
    }
    device.WriteReport("DDR Log:", true);
    device.WriteReport(kColumns, true);
    const rdtlog::SdrScan scan = rdtlog::ScanSdrLog(
        log.bytes.get(), log.size, readout.temperatureText, [&](const std::string& row) {
            csv.Append(row + "\r\n");
            device.WriteReport(row, true);
        });
    readout.rows = scan.rows;
    readout.lastScanStop = scan.recordsRead;
    readout.sdrTimeSumMs = scan.timeSumMs;
    if (scan.rows) {
        device.WriteReport(platform::Format("     SDR testing time= %llu seconds",
                                            static_cast<unsigned long long>(scan.timeSumMs / 1000)),
                           true);
    } else {
        readout.pass = false;
        device.FailStep("S_T13", "[end] SDR Log is empty!!!");
        // Every record is listed, so a log without rows is one without records.
        DramTestFailure(device, readout, "[end]Don't do SDR Testing !!!", skipDram);
    }
    if (!scan.allPassed) {
        DramTestFailure(device, readout, "[end]SDR Testing Failed, replace it.", skipDram);
    }
    return true;
}

}  // namespace

bool ReadRdtSdrLogAndJudge(CSlotDevice& device, RdtReadout& readout) {
    const bool skipDram = ParamInt(param_ini::kSkipDRAM) != 0;
    if (readout.sdrSectors != 0 && !ReadSdrLog(device, readout, skipDram)) {
        return false;
    }
    if (!readout.rows) {
        // The CE number of the original text has no meaning: it tells where the last scan stopped.
        return device.FailStep("S_T13",
                               platform::Format("[end]CE_%d, Temperature_Time Log is empty!!!",
                                                static_cast<int>(readout.lastScanStop)));
    }
    device.WriteReport(
        platform::Format("     Flash testing time= %u seconds", readout.longestMs / 1000), true);

    const std::int64_t startWait = ParamInt(param_ini::kStartWaitTime);
    const std::int64_t totalMs =
        static_cast<std::int64_t>(readout.sdrTimeSumMs + readout.longestMs) + startWait;
    const auto seconds = static_cast<std::uint32_t>(std::max<std::int64_t>(totalMs, 0) / 1000);
    device.m_RDTTotalSeconds = seconds;
    device.WriteReport("", true);
    device.WriteReport(
        platform::Format(
            "RDT Total testing time= %s.",
            platform::Format("%u:%u:%u", seconds / 3600, seconds / 60 % 60, seconds % 60).c_str()),
        true);

    const int laterLimit = ParamInt(param_ini::kTotalLaterBadLimit);
    if (laterLimit > 0 && readout.totalLater > static_cast<std::uint64_t>(laterLimit)) {
        readout.pass = false;
        device.FailStep(
            "F_T27",
            platform::Format("[end]RDT Test Failed, Total Later Bad(%llu) > Setting "
                             "Spec.(%d)",
                             static_cast<unsigned long long>(readout.totalLater), laterLimit));
    }
    if (!readout.pass) {
        return false;
    }
    AdvanceRdtProgress(readout);
    device.WriteReport("[end]Read RDT Log ok.");
    return true;
}
