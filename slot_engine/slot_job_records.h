// CSlotJobRecords: the traces a slot job leaves in files that outlive the run, and the tile
// messages it appends. It is the records half of the slot job: CSlotJob derives from it, fills
// the fields below in its constructor and during Run, and implements ShowSlotState.
//
// Files: the station's results list with its checksum, the Total, Error and summary station
// logs, the slot's block-information file, a time-stamped copy of the slot report, and the
// failed-serial-number record with its upload.
//
// Threading: each job runs on its own worker. The results list and the station logs are shared
// by every slot: the job calls WriteResultsList and WriteStationLogs under critical section 0
// of its array, and WriteResultsList also keeps its entry and checksum together on its own, so
// no other slot's entry falls between the two. Each change of a shared count or list is also made
// under the file's FileLock, which other station programs on the same log folder take too. The
// block-information and backup files carry the slot's or drive's number in their names.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "slot_engine/block_info_record.h"
#include "slot_engine/yield_totals.h"

class CSlotDevice;

// The slot's block-information file: "<program folder>\Configuration\Temp\#<slot>.bin".
std::string BlockInfoFilePath(std::int32_t slotNo);

// Where a slot report's copy went, or why it could not be made.
struct SlotReportCopy {
    bool kept = false;  // a copy holds the report's bytes (made now, or made before)
    std::string path;   // the copy, or the folder or file that refused it
    std::uint32_t osError = 0;
};

// Keeps a slot report as "<work folder>Log\#<drive>_<station word>_<date> <time>.txt" (the folder
// made when missing). A report of which that folder already holds a copy under the drive and
// station word is not copied again, and a copy never replaces another: a name taken in the same
// millisecond gets "#2" ("#3", ...) before ".txt".
SlotReportCopy BackupSlotReportCopy(const std::string& reportPath, std::int32_t driveNo,
                                    std::int32_t station);

namespace platform {
class SlotTile;
}

class CSlotJobRecords {
public:
    virtual ~CSlotJobRecords() = default;

    // Paints the slot tile for a state kind and records it (the slot job's own painter).
    virtual void ShowSlotState(std::int32_t kind, std::string code, std::string text) = 0;

    // Adds the card's [Results List] entry (result 0 = fail, anything else = pass) and rewrites
    // [Base Info] Checksum, under the list's FileLock (another station program may write the
    // same list). An entry never takes the place of another card's: a key that one holds gets
    // "#2" ("#3", ...) after its slot number (shared_record_key.h). False when either write
    // failed (the reason in GetLastOsError).
    bool WriteResultsList(std::int32_t result);
    // CRC-16/MODBUS over every line but empty and "//" lines; 1 when the file cannot be read.
    std::uint16_t ComputeResultsListChecksum(const std::string& path);
    // Counts one card in the Total, Error and summary logs (the Total and summary log each in one
    // rewrite, all of the card's change or none) and shows the counts the Total log holds.
    // Returns the logs that could not be written (Total, Error, summary).
    std::vector<YieldFileFailure> WriteStationLogs(bool pass);
    // Ends a flow on a result: paints the tile, releases a locked volume and, with
    // `addSerialNumber`, adds the serial number (and `extra`) to the failure detail.
    void ReportSlotResult(bool addSerialNumber, std::int32_t kind, std::string code,
                          std::string text, std::string extra);
    // Appends the record to "<program folder>\Configuration\Temp\#<slot>.bin".
    void WriteBlockInfoToFile(BlockInfoRecord record);
    // Copies the report to "<work folder>Log\#<drive>_<station>_<date> <time>.txt"
    // (BackupSlotReportCopy).
    void BackupSlotReport(std::string reportPath, std::int32_t station);
    // Records the current card as failed and uploads the records waiting for upload.
    void WriteFailSNRecord();

    // Appends "*" + text to the slot tile, black on red (AppendSlotMessage) or on green
    // (AppendSlotPassMessage), text size 18 by 9.
    void AppendSlotMessage(const std::string& text);
    void AppendSlotPassMessage(const std::string& text);

    // The station word of a station number: "EraseAll" ... "UpdateFW", else "unKnown".
    static std::string StationWord(std::int32_t station);

protected:
    CSlotDevice* m_Device = nullptr;                      // owned by the job's Run
    platform::SlotTile* m_StatusTile = nullptr;           // the slot tile
    std::array<platform::SlotTile*, 3> m_CounterEdits{};  // the page's Total, Pass, Fail
    std::string m_ErrorCode;                              // the card's failure code
    std::string m_ToolVersion = "V2.04";
    std::string m_LogFolder;  // the station's log folder
    std::string m_TotalLogPath;
    std::string m_ErrorLogPath;
    std::int32_t m_SlotNo = 0;
    std::int32_t m_Mode = 0;
    std::int32_t m_DriveNo = 0;
    bool m_IsBR6120 = false;
    bool m_VolumeLocked = false;
    std::string m_NameBuffer;     // ControllerType, then the INI texts the records read
    std::string m_StartTimeText;  // "%04d/%02d/%02d_%02d:%02d:%02d"
    std::string m_EndTimeText;    // "%02d:%02d:%02d"

private:
    void AppendTileMessage(const std::string& text, std::uint8_t red, std::uint8_t green);
};
