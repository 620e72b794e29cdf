// The first phase of the RDT read-out: the temperature/time log into the report and its CSV file,
// then the RDT information record kept inside that log, whose result code can end the read-out.
#include <cstring>

#include "flash_media/rdt_log_readout.h"
#include "flash_media/rdt_log_settings.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"

using namespace rdt_settings;

namespace {

constexpr char kColumns[] = "Cycle,Step,Temp1,Temp2,Temp3,Temp4,Temp5,Temp6,Time(ms)";

// FailOnResultCode turns these codes into failures; a record with another code passes.
enum : std::uint8_t {
    kResultTimeOut = 0x11,
    kResultBadBlocksOver = 0x12,
    kResultSystemBlockError = 0x15,
};

// The format decides the padding: 3725 seconds give 1:2:5 with %u:%u:%u and 1:02:05 with
// %u:%02u:%02u.
std::string HoursMinutesSeconds(const char* format, std::uint32_t seconds) {
    return platform::Format(format, seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// The record's lines, its CE map and its result code.
void TakeInfoRecord(CSlotDevice& device, RdtReadout& readout, rdtlog::RdtInfoRecord record) {
    // The record is a by-value copy, so the change to byte 12 reaches the report and the readout's
    // copy but not the caller's record. Without a destination, neither that copy nor the CE map is
    // taken.
    if (readout.rdtRecord != nullptr) {
        if (readout.dynamicCe) {
            record[12] |= 0x02;
            device.m_CEMap = rdtlog::Le16(&record[19]);
        }
        // Copied after byte 12 is changed, so the destination gets the dynamic CE bit too. It
        // needs room for all 64 bytes.
        std::memcpy(readout.rdtRecord, record.data(), record.size());
        device.WriteReport(platform::Format("Get CE Map=%x, bIsDynamicCE=%d",
                                            rdtlog::Le16(&record[19]), readout.dynamicCe ? 1 : 0),
                           true);
    }
    const std::uint32_t seconds = rdtlog::Le32(&record[60]);
    device.WriteReport("RDT total time= " + HoursMinutesSeconds("%u:%u:%u (h/m/s)", seconds), true);
    device.WriteReport(
        platform::Format("TLC ECC Threshold = %d, SLC ECC Threshold = %d", record[59], record[58]),
        true);
    device.WriteReport(
        platform::Format("TLC RDT Loop = %d, SLC RDT Loop = %d", record[57], record[56]), true);
    device.m_RDTResultCode = record[4];
    // Bit 2 of byte 12 is shown, so 0x04 gives 1; the 0x02 set above for dynamic CE does not
    // disturb it.
    device.WriteReport(platform::Format("Two Pass Program Type = %d", (record[12] >> 2) & 1), true);
    device.WriteReport(platform::Format("RDT_MaxTemperature = %d", record[48]), true);
    device.WriteReport(platform::Format("RDT_MinTemperature = %d", record[47]), true);
    device.WriteReport(platform::Format("RDT_Temperature    = %d", record[49]), true);
    device.WriteReport("RDT_TotalTime      = " + HoursMinutesSeconds("%u:%02u:%02u", seconds),
                       true);
    // "=" in place of byte 50, then bytes 51-53 up to a zero byte.
    char version[5] = {'=', static_cast<char>(record[51]), static_cast<char>(record[52]),
                       static_cast<char>(record[53]), '\0'};
    device.WriteReport(platform::Format("RDT_FWVersion    %s", version), true);
}

bool FailOnResultCode(CSlotDevice& device, const RdtReadout& readout, std::uint8_t code,
                      const rdtlog::RdtInfoRecord& record) {
    switch (code) {
        case kResultTimeOut: {
            const int limit = ParamInt(param_ini::kTimeOutLimitVL);
            // The limit only shapes the message here, since the failure is already decided by the
            // record's code. The seconds come from the longest time record of the log, not from
            // the information record, and are rounded down: 59999 ms shows as 59.
            const std::uint32_t seconds = readout.longestMs / 1000;
            return device.FailStep(
                "I_T52",
                limit == 0
                    ? platform::Format("e_RDT_RESULT_FLH_TEST_TIME_OUT,  total %u seconds", seconds)
                    : platform::Format("e_RDT_RESULT_FLH_TEST_TIME_OUT,  total %u seconds,  "
                                       "TimeOutLimit %d seconds",
                                       seconds, limit));
        }
        case kResultBadBlocksOver:
            return device.FailStep(
                "I_T53", platform::Format("e_RDT_RESULT_FLH_TEST_BB_OVER, Bad Block Number = %u",
                                          rdtlog::Le24(&record[9])));
        case kResultSystemBlockError:
            return device.FailStep(
                "I_T54", platform::Format("e_RDT_RESULT_SYS_BlK_ERROR, error code = %d", code));
        default:
            return true;
    }
}

}  // namespace

bool ReadRdtTemperatureLog(CSlotDevice& device, RdtReadout& readout) {
    RdtLogBuffer log;
    // The log is fetched before the CSV file is created, so a failed fetch ends the phase with no
    // CSV file made.
    if (!FetchRdtLog(device, RdtLogKind::kTemperature, readout.temperatureSectors, log)) {
        return false;
    }
    RdtLogFile csv;
    if (readout.saveCsv &&
        !CreateRdtCsv(device, readout, "Temperature", "Temperature", kColumns, csv)) {
        return false;
    }
    device.WriteReport("Temperature_Time Log:", true);
    device.WriteReport(kColumns, true);
    const rdtlog::TemperatureScan scan =
        rdtlog::ScanTemperatureLog(log.bytes.get(), log.size, readout.onlyDram,
                                   readout.temperatureText, [&](const std::string& row) {
                                       csv.Append(row + "\r\n");
                                       device.WriteReport(row, true);
                                   });
    // The verdict phase reads these values, and an SDR scan replaces rows and lastScanStop with
    // its own. longestMs must be set before FailOnResultCode runs, because the time-out message is
    // built from it.
    readout.rows = scan.rows;
    readout.lastScanStop = scan.recordsRead;
    readout.longestMs = scan.longestMs;

    rdtlog::RdtInfoRecord record{};
    const bool found = rdtlog::FindRdtInfoRecord(log.bytes.get(), log.size, record);
    // The information record is already copied out, so the log buffer can be let go here; the
    // search above must stay ahead of this line.
    log = {};
    csv.Close();
    // A log without an information record is no failure: the phase succeeds, and m_RDTResultCode
    // is not set here.
    if (!found) {
        return true;
    }
    // The record is reported before it is judged, so a read-out that ends on its result code still
    // leaves the details in the report.
    TakeInfoRecord(device, readout, record);
    return FailOnResultCode(device, readout, record[4], record);
}
