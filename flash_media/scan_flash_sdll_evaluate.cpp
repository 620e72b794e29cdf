// The evaluation stage of the timing-window scan: the duty codes that failed, the window common
// to every bank and die per duty and channel, the duty with the widest read window per channel,
// and the check of every present die at that duty against the criterion. The results go into
// m_ReadMaxDuty, m_ScanValueRe and m_ScanValueWr.
#include "flash_media/sdll_fail_ce.h"
#include "flash_media/sdll_run.h"
#include "platform/text.h"
#include "slot_engine/slot_device.h"

namespace sdll {
namespace {

// With the two channels TakeGeometry insists on, a first channel of 0 ending one below the count
// covers channel 0 alone, and a first channel of 1 ending at the count covers channel 1 alone.
struct CombinedPass {
    const char* header;
    std::uint32_t firstChannel;
    std::uint32_t channelsBelowCount;  // the pass ends at channel count - this
    bool write;
    const char* line;
};

// Both formats take duty, channel, minimum, maximum and range in this order, because
// CombineWindows fills either one through the same call.
constexpr char kReadLine[] = "  Duty_%u: CH_%u: Read_Min : %u Read_Max : %u (Range : %u)";
constexpr char kWriteLine[] = "  Duty_%u: CH_%u: Write_Min : %u Write_Max : %u (Range : %u)";

constexpr CombinedPass kCombinedPasses[] = {
    {"CH0 Read : ", 0, 1, false, kReadLine},
    {"CH1 Read : ", 1, 0, false, kReadLine},
    {"CH0 Write : ", 0, 1, true, kWriteLine},
    {"CH1 Write : ", 1, 0, true, kWriteLine},
};

// The widest read window found so far for a channel, and its duty; 0 until one is wider.
struct BestDuty {
    std::uint32_t width = 0;
    std::uint32_t duty = 0;
};

// A duty code outside the scanned range keeps the false that ClearTables gave it, so this returns
// true only when every code of the table was scanned and failed.
bool AllDutiesFailed(const SdllRun& run) {
    for (bool failed : run.FailDuty) {
        if (!failed) {
            return false;
        }
    }
    return true;
}

// The raw mapping bytes and the whole FailCE table are reported before Fail closes the log and
// sets the code, so the CE list in the message can be traced back to channel and bank.
bool FailNoWindow(SdllRun& run, std::uint32_t mapping0, std::uint32_t mapping1) {
    CSlotDevice& device = run.device;
    device.WriteReport(platform::Format("Mapping0:%2X Mapping1:%2X", mapping0, mapping1), true);
    for (std::uint32_t c = 0; c < kMaxChannels; ++c) {
        for (std::uint32_t b = 0; b < kMaxBanksPerChannel; ++b) {
            device.WriteReport(
                platform::Format("FailCE[%u][%u]= %d", c, b, run.FailCE[c][b] ? 1 : 0), true);
        }
    }
    return run.Fail("I_x96", platform::Format("Issue Can Not Find Window!!! %s",
                                              FailCEList(run.FailCE, mapping0, mapping1).c_str()));
}

// The four passes over the scanned duty codes; the read passes choose each channel's duty.
void CombineWindows(SdllRun& run, BestDuty& first, BestDuty& last) {
    CSlotDevice& device = run.device;
    for (const CombinedPass& pass : kCombinedPasses) {
        run.ReportAndLog(pass.header);
        for (std::uint32_t i = run.startIndex; i < run.endIndex; ++i) {
            const std::uint32_t duty = DutyOrder[i];
            // A failed duty may hold only part of its sweep values, so it gets no window here: its
            // ReadWindow and WriteWindow entries stay 0 and it cannot be chosen.
            if (run.FailDuty[duty]) {
                continue;
            }
            for (std::uint32_t c = pass.firstChannel; c < run.channels - pass.channelsBelowCount;
                 ++c) {
                const Window window = CombinedWindow(device.ScanWindowTable[duty], c, run.banks,
                                                     run.dies, pass.write);
                run.ReportAndLog(
                    platform::Format(pass.line, duty, c, window.min, window.max, window.Range()));
                (pass.write ? device.WriteWindow : device.ReadWindow)[duty][c] = window.Centre();
                // Only the read width decides the duty. The write centre is stored for every
                // usable duty, so that CheckChannel finds the one belonging to the duty the read
                // passes chose.
                if (pass.write) {
                    continue;
                }
                // The comparison is strict, so on a tie the duty that comes earlier in DutyOrder
                // stays: width 40 at one duty and 40 again at a later one keeps the first.
                if (c == 0 && window.Width() > first.width) {
                    first = {window.Width(), duty};
                } else if (c == run.channels - 1 && window.Width() > last.width) {
                    last = {window.Width(), duty};
                }
            }
        }
    }
}

// The checking pass of one channel at its chosen duty: the results, then every present die.
bool CheckChannel(SdllRun& run, std::uint32_t duty, std::uint32_t c) {
    // Needs CombineWindows to have filled both window tables for this duty. The results are stored
    // before the dies are checked, so they stay in the device even when a die then fails the step.
    CSlotDevice& device = run.device;
    const std::uint32_t readWindow = device.ReadWindow[duty][c];
    const std::uint32_t writeWindow = device.WriteWindow[duty][c];
    run.ReportAndLog(platform::Format("Duty_%u CH_%u: Read Window=0x%x, Write Window=0x%x", duty, c,
                                      readWindow, writeWindow));
    // StoreResult overwrites the hardware delays at each decoded sweep, so these are the values of
    // the last one, whichever duty, bank and die it belonged to.
    run.ReportAndLog(platform::Format("Duty_%u CH_%u: HW_Rd=0x%x, HW_Wr=0x%x", duty, c,
                                      run.HW_Rd[c], run.HW_Wr[c]));
    // The subtraction is done in 64 bits so that a centre below the hardware delay gives a
    // negative number instead of wrapping: centre 0x30 with delay 0x38 passes -8 to the encoder.
    device.m_ScanValueRe[c] =
        EncodeSignMagnitude(static_cast<std::int64_t>(readWindow) - run.HW_Rd[c]);
    device.m_ScanValueWr[c] =
        EncodeSignMagnitude(static_cast<std::int64_t>(writeWindow) - run.HW_Wr[c]);
    run.ReportAndLog(platform::Format("ScanValueRe[%u] = 0x%X  ScanValueWr[%u] = 0x%X", c,
                                      device.m_ScanValueRe[c], c, device.m_ScanValueWr[c]));

    const std::uint32_t* row = device.ScanWindowTable[duty];
    for (std::uint32_t b = 0; b < run.banks; ++b) {
        // The sweeps also ran on banks missing from the CE map, so their table entries must not be
        // judged here.
        if (!run.BankPresent(c, b)) {
            continue;
        }
        for (std::uint32_t e = 0; e < run.dies; ++e) {
            // The index has to be built with the same bank and die counts StoreResult used, or the
            // values of another die would be read.
            const auto at = [&](std::uint32_t item) {
                return row[WindowIndex(c, b, e, item, run.banks, run.dies)];
            };
            const std::uint32_t rMin = at(kReadMin), rMax = at(kReadMax);
            const std::uint32_t wMin = at(kWriteMin), wMax = at(kWriteMax);
            run.ReportAndLog(
                platform::Format("     Duty_%u: Bank_%u: Die_%u: Read Win=0x%x(Min=0x%x, Max=0x%x)",
                                 duty, b, e, (rMin + rMax) / 2, rMin, rMax));
            run.ReportAndLog(
                platform::Format("                      Write_Win=0x%x(Min=0x%x, Max=0x%x)",
                                 (wMin + wMax) / 2, wMin, wMax));
            // The order is tested before the widths because the difference is unsigned: with
            // minimum 5 and maximum 3 it would wrap to 4294967294 and pass the criterion below.
            if (rMin > rMax) {
                return run.Fail("D_S15", platform::Format("     Duty_%u CH_%u Bank_%u Die_%u : "
                                                          "Read_Min : %u  > Read_Max : %u !!",
                                                          duty, c, b, e, rMin, rMax));
            }
            if (wMin > wMax) {
                return run.Fail("D_S15", platform::Format("     Duty_%uCH_%u Bank_%u Die_%u : "
                                                          "Write_Min : %u  > Write_Max : %u !!",
                                                          duty, c, b, e, wMin, wMax));
            }
            const int criterion = static_cast<int>(run.criterion);
            // A width equal to the criterion passes: with a criterion of 20, the window 30 to 50
            // is accepted and 31 to 50, width 19, fails. An entry pair still at the initial 0xFF
            // has width 0.
            if (static_cast<std::int64_t>(rMax - rMin) < run.criterion) {
                return run.Fail("D_S14", platform::Format("     Duty_%u CH_%u Bank_%u Die_%u : "
                                                          "Read Win = %u  < %d !!",
                                                          duty, c, b, e, rMax - rMin, criterion));
            }
            if (static_cast<std::int64_t>(wMax - wMin) < run.criterion) {
                return run.Fail("D_S14", platform::Format("     Duty_%u CH_%u Bank_%u Die_%u : "
                                                          "Write Win = %u  < %d !!",
                                                          duty, c, b, e, wMax - wMin, criterion));
            }
        }
    }
    return true;
}

}  // namespace

bool EvaluateWindows(SdllRun& run) {
    CSlotDevice& device = run.device;
    // The system information is read again so that the two mapping bytes below are current. This
    // path does not go through Fail, so it has to close the log itself.
    if (!device.DoGetSystemInfo()) {
        device.WriteErrorReport();
        run.log.Close();
        return false;
    }
    const std::uint32_t mapping0 = device.m_SysInfoByte328;
    const std::uint32_t mapping1 = device.m_SysInfoByte329;
    for (std::uint32_t d = 0; d < kDutyCodes; ++d) {
        if (run.FailDuty[d]) {
            run.ReportAndLog(platform::Format("Fail Duty : %u", d));
        }
    }
    // This has to come before the choice of duty: with every duty skipped, both BestDuty records
    // would keep duty 0 as if it had been chosen.
    if (AllDutiesFailed(run)) {
        return FailNoWindow(run, mapping0, mapping1);
    }

    BestDuty first;
    BestDuty last;
    CombineWindows(run, first, last);
    run.ReportAndLog(platform::Format("Find Read Max Duty :Ch_%d Duty_%u Ch_%u Duty_%u", 0,
                                      first.duty, run.channels - 1, last.duty));
    // Both duties are stored before either channel is checked, so they remain available after a
    // failed check.
    device.m_ReadMaxDuty[0] = first.duty;
    device.m_ReadMaxDuty[1] = last.duty;

    run.ReportAndLog("[Windows]:");
    // Channel 0 is checked first, and if it fails the last channel is not looked at, so its
    // m_ScanValueRe and m_ScanValueWr are not written by this run.
    return CheckChannel(run, device.m_ReadMaxDuty[0], 0) &&
           CheckChannel(run, device.m_ReadMaxDuty[1], run.channels - 1);
}

}  // namespace sdll
