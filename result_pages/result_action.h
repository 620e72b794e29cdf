// One device action of a result page on its worker thread: its own slot context for the chosen
// drive, the page's progress bar and status line (both safe to set from a worker), and the
// failure rule every result page shows a failed step with.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window_ui.h"
#include "slot_engine/slot_device.h"

class ResultAction {
public:
    ResultAction(std::uint32_t driveNumber, std::int32_t stationKind, std::int32_t slotNumber,
                 const std::string& logRoot, platform::SlotTile* status,
                 platform::ProgressBar* progress);
    // The table buffer goes with the action, whatever path it ended on; the report it wrote is
    // remembered as an action's.
    ~ResultAction();
    ResultAction(const ResultAction&) = delete;
    ResultAction& operator=(const ResultAction&) = delete;

    CSlotDevice& Device() { return m_Device; }
    platform::ProgressBar* ProgressBar() const { return m_Progress; }

    // Starts the action's slot report. The report takes the name of the report the station
    // wrote for the drive in the same log folder: that one is kept as a time-stamped copy first
    // (BackupSlotReportCopy), once per station report (a report an action of this program wrote
    // is not copied), so looking at a drive never loses what its station recorded. False, with
    // the reason on the status line, when the copy cannot be made: the station's report then
    // stays as it is and the action writes nothing and must not go on.
    bool StartReport();

    void Progress(int position);
    void Status(const std::string& text);

    // "Fail, <error number>, <message>" of the context's last failure; false.
    bool Fail();
    // A failure the action names itself; the step that failed has written its own block.
    bool FailShowing(const char* code, const char* message);
    // A failure the action finds itself: its block goes to the report and the error log.
    bool FailReporting(const char* code, const char* message);

private:
    CSlotDevice m_Device;
    std::uint32_t m_DriveNumber;
    std::int32_t m_SlotNumber;
    std::string m_LogRoot;
    bool m_ReportStarted = false;
    platform::SlotTile* m_Status;
    platform::ProgressBar* m_Progress;
};
