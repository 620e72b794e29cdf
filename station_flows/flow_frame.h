// The frame every station flow follows: the "START" report, the steps in a fixed order, a fail
// exit on the first failing step (the job's and the creator's error-code texts take the step's
// code, the tile is painted, no "END" line) and, when every step passed, the closing time line,
// the pass tile, the unlock of a locked volume, "END" and the creator's text "0_00".
//
// A flow object lives for one call of its flow, on the slot's worker thread, and works on the
// job's device context.
#pragma once

#include <cstdint>
#include <string>

#include "file_formats/ini_setting.h"
#include "station_flows/burn_in_amount.h"
#include "station_flows/slot_job.h"

class CSlotDevice;

class CFlowFrame {
public:
    explicit CFlowFrame(CSlotJob& job);

protected:
    // Start clock and the new slot report.
    void StartReport();
    void Progress(int position);
    platform::ProgressBar* Bar() const { return m_Job.m_Links.progressBar; }
    platform::CriticalSection& SerialNumberSection() const;

    // Product configuration values; `StationNumber` and `StationText` read the station's own
    // section (GetStationFolderName).
    int ParamNumber(const IniSetting& setting) const;
    std::string ParamText(const IniSetting& setting, std::size_t maxChars) const;
    int StationNumber(const char* key) const;
    std::string StationText(const char* key, std::size_t maxChars) const;

    // The job's and the creator's error-code texts take the device's code.
    void TakeErrorCode();
    // Fail exit through ShowSlotState (QC and the critical-section block of MP).
    bool FailShown(std::int32_t state = 0);
    // Fail exit through ReportSlotResult without the serial number: the tile, and a locked
    // volume's handle closed (EraseAll, RDT pre-test, UpdateFW). State 4 passes no message.
    bool FailReported(std::int32_t state = 0);
    // Fail exit after CheckIOState: "P_A01" / "P_x01" (no card) shows the no-card tile.
    bool IsNoCardCode() const;
    // A tester that says it holds no card (card detect 4 or 5) before a flow draws a serial
    // number: the draw waits until CheckIOState has found a card, so an empty slot takes none.
    // Always false behind a bridge. Leaves the device's error code and message as they were.
    bool TesterHoldsNoCard();
    // Sets the code and message the flow words itself, writes the failure block, then
    // returns false for the flow's own fail exit.
    bool SetFailure(const char* code, std::string message);

    // Volume lock of the frame's start ("Drive Letter are ..."), unlock of its end.
    void LockVolume();
    void UnlockVolume();

    // The frame's end: the closing line with the seconds, the unlock, the serial number's pass
    // record and "END", the results-list line, then the pass tile (`kind` 1 or 8) and progress
    // 100 (PassShown); then 100 ms, progress 0, "0_00" (PassClosed). A card whose record could
    // not be written fails there instead (A_x08) and shows no pass; a lost report line or pass
    // record leaves no END either.
    bool PassEnd(const std::string& closingFormat, const std::string& resultText,
                 std::int32_t kind);
    bool PassShown(const std::string& closingFormat, const std::string& resultText,
                   std::int32_t kind);
    bool PassClosed();

    // The erase settings of the EraseAll and RDT stations: [<station>] EraseType (two hex
    // digits; `whenNotGiven` when empty or not a number), and [General Info] CHCEMap sent as the
    // CE map when it is not 0 (the result is not looked at).
    std::uint8_t StationEraseType(std::uint8_t whenNotGiven) const;
    void SendConfiguredCEMap();
    // The same CE map unless [General Info] SkipCEMapAtEraseALl is set (before an erase).
    void SendCEMapBeforeErase();

    // The host data test of [Write_Read BurnIn]: Enable 0 the copy-compare test (`pio` its PIO
    // form), else the percent or the GB form of the write/read burn-in, or none. `gbForm` tells
    // which ran. A Percent or Capacity text without a number fails with a settings code.
    bool HostDataTest(bool pio, std::int32_t span, bool& gbForm);

    // What a flow reads of its job.
    bool JobDevSlp() const { return m_Job.m_DevSlp; }
    bool JobIsBR6120() const { return m_Job.m_IsBR6120; }
    std::int32_t JobStation() const { return m_Job.m_TestStation; }
    std::int32_t JobSlot() const { return m_Job.m_SlotNo; }

    CSlotJob& m_Job;
    CSlotDevice& d;
    const std::string m_Param;
    const std::string m_StationSection;
    std::uint32_t m_StartClock = 0;
};
