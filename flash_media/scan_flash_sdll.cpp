// The flash interface timing-window scan: the controller gets the pad and drive settings, a
// random reference page is written into every present bank and die, and for each duty code of
// the configured range the firmware sweeps the read and write delays of every bank and die. The
// widest read window per channel chooses the duty; its window centres, as offsets from the
// hardware delays, are the results the info block and the RDT parameter block carry.
#include <cstring>
#include <random>

#include "file_formats/param_ini_keys.h"
#include "flash_media/sdll_run.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"
#include "slot_engine/station_globals.h"
#include "slot_engine/step_stopwatch.h"
#include "tester_link/link_globals.h"
#include "tester_link/tester_command.h"

namespace sdll {

void SdllRun::ReportAndLog(const std::string& text) {
    device.WriteReport(text, true);
    log.Line(text);
}

bool SdllRun::Fail(const std::string& code, const std::string& message) {
    log.Close();
    return device.FailStep(code, message);
}

bool SdllRun::BankPresent(std::uint32_t channel, std::uint32_t bank) const {
    return ((device.m_CEMap >> (channel * kMaxBanksPerChannel + bank)) & 1) != 0;
}

namespace {

// The tables, the result sector and the commands hold two channels of up to 8 banks, 64 banks
// times dies and one byte of sectors per page; a drive reporting more (or none) is refused
// before the scan sends anything.
bool TakeGeometry(SdllRun& run) {
    CSlotDevice& device = run.device;
    run.channels = device.m_ChannelCount;
    run.banks = run.channels != 0 ? device.m_CECount / run.channels : 0;
    run.dies = device.m_DiePerFlash;
    run.sectorsPerPage = device.m_SysInfoDword40;
    const bool fits = run.channels == kMaxChannels && run.banks >= 1 &&
                      run.banks <= kMaxBanksPerChannel && run.dies >= 1 &&
                      run.banks * run.dies <= kMaxBanksTimesDies && run.sectorsPerPage >= 1 &&
                      run.sectorsPerPage <= kMaxSectorsPerPage;
    if (fits) {
        return true;
    }
    return run.Fail("I_x08",
                    platform::Format("Scan Window: drive geometry not supported (Channel=%u, "
                                     "Bank=%u, Die=%u, SectorPerPage=%u) !!!",
                                     run.channels, run.banks, run.dies, run.sectorsPerPage));
}

void ClearTables(SdllRun& run) {
    CSlotDevice& device = run.device;
    std::memset(device.ReadWindow, 0, sizeof device.ReadWindow);
    std::memset(device.WriteWindow, 0, sizeof device.WriteWindow);
    for (auto& row : device.ScanWindowTable) {
        for (std::uint32_t& entry : row) {
            entry = 0xFF;
        }
    }
    std::memset(run.FailCE, 0, sizeof run.FailCE);
    std::memset(run.FailDuty, 0, sizeof run.FailDuty);
}

// One page of pseudo-random bytes, drawn anew for every run.
void FillRandomPage(SdllRun& run) {
    std::mt19937 generator(static_cast<std::uint32_t>(platform::UnixTimeSeconds()) ^
                           platform::ProcessClockMs());
    std::uint8_t* page = run.device.m_PageBuffer1;
    for (std::uint32_t i = 0; i < run.sectorsPerPage * 512; ++i) {
        page[i] = static_cast<std::uint8_t>(generator());
    }
}

// The random page into every present bank and die of both channels; the sweeps read it back.
bool WriteReferencePage(SdllRun& run) {
    CSlotDevice& device = run.device;
    for (std::uint32_t c = 0; c < run.channels; ++c) {
        for (std::uint32_t b = 0; b < run.banks; ++b) {
            if (!run.BankPresent(c, b)) {
                continue;
            }
            for (std::uint32_t e = 0; e < run.dies; ++e) {
                if (!device.DoSetAPKey(1, 300)) {
                    return false;
                }
                if (!device.m_Tester->CACHE_WRITE_FLASH(
                        device.m_PageBuffer1, static_cast<std::uint8_t>(c),
                        static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(e),
                        run.sectorsPerPage)) {
                    return run.Fail("T_x17", "Issue CACHE_WRITE_FLASH Command Failed !!!");
                }
            }
        }
    }
    return true;
}

// The criterion and the duty range of the product configuration. Scan indices past the 16
// entries of the duty order are not scanned.
void ReadScanSettings(SdllRun& run) {
    const std::string param = gParamIniPath.Get();
    const int criterion = ReadIniNumber(param, param_ini::kScanWindowCriteria);
    run.criterion = criterion == 0 ? kDefaultCriterion : criterion;
    run.device.WriteReport(
        platform::Format("Set Scan Window Criteria : %d", static_cast<int>(run.criterion)), true);

    const int start = ReadIniNumber(param, param_ini::kStartREBDuty);
    const int end = ReadIniNumber(param, param_ini::kEndREBDuty);
    run.ReportAndLog(platform::Format("Duty Range : %d~%d", start, end));
    run.startIndex = static_cast<std::uint32_t>(start);
    run.endIndex = end == 0 ? 1 : static_cast<std::uint32_t>(end);
    if (run.endIndex > static_cast<std::uint32_t>(kDutyCodes)) {
        run.endIndex = kDutyCodes;
    }
}

}  // namespace
}  // namespace sdll

bool CSlotDevice::Scan_Flash_SDLL() {
    WriteReport("Scan_Flash_SDLL:", true);
    m_ClockStart = platform::ProcessClockMs();
    if (!CheckSystemInfo()) {
        return false;
    }
    WriteReport(
        platform::Format("DiePerFlash=%u, SectorPerPage=%u", m_DiePerFlash, m_SysInfoDword40),
        true);
    sdll::SdllRun run(*this);
    if (!sdll::TakeGeometry(run)) {
        return false;
    }
    if (!run.log.Open(gWorkFolder.Get(), m_SerialNumber)) {
        WriteReport(platform::Format("Scan window log not created: %s", run.log.Path().c_str()),
                    true);
    }
    run.ReportAndLog(
        platform::Format("Ch=%d~%u, Bank=%d~%u", 0, run.channels - 1, 0, run.banks - 1));
    if (!m_ICIsVL7040 && !m_ICIsQN3318 && !m_ICIsBR6120) {
        WriteReport("Error IC Ver", true);
    }
    if (!sdll::SendPadDriveRecord(run)) {
        return false;
    }
    sdll::ClearTables(run);
    sdll::FillRandomPage(run);
    if (!sdll::WriteReferencePage(run)) {
        return false;
    }
    sdll::ReadScanSettings(run);
    if (!sdll::ScanDuties(run) || !sdll::EvaluateWindows(run)) {
        return false;
    }
    ReadStepClock(*this);
    const std::string done =
        platform::Format("Scan Window Process OK- Total take %.3f sec.", m_ElapsedSec);
    WriteReport(done);
    run.log.Line(done);
    return true;
}
