// The working state of one timing-window scan and its stages, shared by the files of the step
// (scan_flash_sdll*.cpp). Nothing outside the step uses it.
#pragma once

#include <cstdint>
#include <string>

#include "flash_media/sdll_scan_log.h"
#include "flash_media/sdll_windows.h"

class CSlotDevice;

namespace sdll {

inline constexpr int kDefaultCriterion = 50;

struct SdllRun {
    explicit SdllRun(CSlotDevice& slot) : device(slot) {}

    CSlotDevice& device;
    // Geometry from the system information, checked against the tables.
    std::uint32_t channels = 0;
    std::uint32_t banks = 0;  // per channel
    std::uint32_t dies = 0;   // per CE
    std::uint32_t sectorsPerPage = 0;
    // Scan indices [startIndex, endIndex) of DutyOrder.
    std::uint32_t startIndex = 0;
    std::uint32_t endIndex = 1;
    std::int64_t criterion = kDefaultCriterion;
    bool FailCE[kMaxChannels][kMaxBanksPerChannel] = {};
    bool FailDuty[kDutyCodes] = {};
    // The hardware delays of the last result sector read in the run.
    std::uint32_t HW_Rd[kMaxChannels] = {};
    std::uint32_t HW_Wr[kMaxChannels] = {};
    CScanWindowLog log;

    // A plain report line that also goes to the log.
    void ReportAndLog(const std::string& text);
    // Fails the step: code and message, the failure block, the log closed; returns false.
    bool Fail(const std::string& code, const std::string& message);
    bool BankPresent(std::uint32_t channel, std::uint32_t bank) const;
};

// The pad and drive record sent, then the interface registers read (scan_flash_sdll_pad.cpp).
bool SendPadDriveRecord(SdllRun& run);
// The delay sweep of every scanned duty code, bank and die (scan_flash_sdll_duties.cpp).
bool ScanDuties(SdllRun& run);
// The combined windows, the duty choice and the per-die checks (scan_flash_sdll_evaluate.cpp).
bool EvaluateWindows(SdllRun& run);

}  // namespace sdll
