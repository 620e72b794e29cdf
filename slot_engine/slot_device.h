// CSlotDevice: the per-slot device context. Everything one slot needs while a station flow, a
// result-page action or a configuration-page action works on the drive in that slot: the slot's
// tester command object, the page and work buffers, the error code and message of the last
// failure, the report and log paths, the card record and the working state of the steps.
//
// One class for the whole station: this header declares every step; each step's body lives in
// the folder of the subsystem that owns it (slot_engine/, steps/, flash_media/), in a file named
// by topic. Fields and steps are kept in commented groups; a subsystem adds its own group.
//
// How a step reports a failure:
//     m_ErrorCode = "I_B24";                      // the generic "x" replaced by the step letter
//     m_ErrorMessage = platform::Format("...", ...);
//     WriteErrorReport();                         // failure block, error log, Fail_Log copy
//     return false;
// A success line is WriteReport(text) ("[ Success ] text"), a plain line WriteReport(text, true).
//
// Threading: a context is used by one thread only (its slot worker, a page's action thread or
// the user-interface thread). Several contexts exist at once; they share nothing but the INI
// files, which the profile functions serialise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/device_io.h"
#include "slot_engine/block_info_record.h"
#include "slot_engine/card_state_record.h"

class CTesterCommand;
class CTextFileWriter;
struct MPBinLoad;
namespace platform {
class ProgressBar;
class SlotTile;
}  // namespace platform

// Test hook: a function that refuses page regions of some sizes, to see how a context without
// its page buffers behaves. Null restores normal allocation.
using PageRegionRefusal = bool (*)(std::size_t bytes);
void SetPageRegionRefusal(PageRegionRefusal refuse);

class CSlotDevice {
public:
    // Slot jobs, the Scan's per-tester reads and the result pages' actions: builds the report and
    // log paths under `logRoot` and reads its settings from the product configuration.
    // `statusBox` is the slot tile (not owned, may be null); `ownerPage` has no effect.
    CSlotDevice(std::uint32_t driveNo, std::int32_t stationKind, std::int32_t slotNo,
                std::string logRoot, platform::SlotTile* statusBox, void* ownerPage);
    // Short interactive uses (Scan, identify threads, Detect): no paths, no settings of its own.
    // `controllerKind` 11 is BR6120; `spare` has no effect.
    CSlotDevice(std::uint32_t driveNo, std::uint32_t controllerKind, std::string slotName,
                std::uint8_t spare, std::uint8_t switchBoard);
    ~CSlotDevice();
    CSlotDevice(const CSlotDevice&) = delete;
    CSlotDevice& operator=(const CSlotDevice&) = delete;

    std::uint32_t GetDriveNumber() const { return m_DriveNo; }

    // True when all three page buffers exist. Otherwise sets "S_x01" / "Cannot allocate page
    // memory !", writes the failure block and returns false: a job calls it before any step, so
    // no step ever writes into an absent buffer.
    bool CheckPageBuffers();

    // Sets the code and message of a failure, writes the failure block when `writeReport`, and
    // returns false, so a step can end with `return FailStep("I_B24", message);`.
    bool FailStep(std::string code, std::string message, bool writeReport = true);

    // ---- Error codes (slot_engine/slot_device.cpp) -------------------------------------------
    // "0x%03X" of the code's number in ErrorCodeMap; a text without "_" second is returned as is.
    std::string GetErrorCodeNumber(std::string code);

    // ---- Slot report (slot_engine/slot_report.cpp) -------------------------------------------
    // "START" writes the header (a new file), "END" the end line; any other text a progress line,
    // "[ Success ] %s " or with `plain` "   %s ".
    void WriteReport(std::string text, bool plain = false);
    // The failure block for m_ErrorCode / m_ErrorMessage, the station error-log entry, the
    // Fail_Log copy of the report and the serial-number record entry.
    void WriteErrorReport();
    // Current logs: kind 0 idle, 1 write/read, 3 burn-in; other kinds write nothing.
    void WriteCurrentLog(std::string text, std::int32_t kind);

    // ---- Card state and vendor unlock (slot_engine/card_state.cpp) ---------------------------
    bool DoSetAPKey(std::uint8_t verify, std::uint32_t retryDelayMs);
    // 1 card present, 4 no device, 5 detection timed out, 0 failure (T_x07).
    std::int32_t DoCardDetect(std::uint32_t reads);
    bool GetCardState(std::uint8_t& state, std::uint32_t& status, std::uint8_t setError);
    // 1 ready, 0 error (code set), 2 time-out. Restarts the slot stopwatch.
    std::int32_t WaitCardReady(std::uint8_t& state, double timeoutSec);
    bool PollDeviceStatus(std::uint32_t timeoutSec);
    bool DetectCardReady();

    // ---- Power, reset, current and voltage (slot_engine/power_control*.cpp) ------------------
    bool DoResetCard(std::uint8_t report);
    bool DoResetTester(std::uint8_t report, std::uint8_t disableDevSlp);
    bool DoResetTesterAndCard(std::uint8_t report, std::uint8_t unused, std::uint8_t devSlp);
    // action 0 off, 1 on, 2 power-on test at 5 V, 3 at 3.3 V.
    bool DoCardPower(std::int32_t action, std::uint8_t report, std::int32_t voltageSelect,
                     std::uint8_t devSlp);
    bool DoPowerGroundShortTest();
    bool MeasureCardCurrent(double& milliamperes);
    bool MeasureMaxCurrent(double& milliamperes, std::int32_t unused);
    bool DoClearCurrentBuffer();
    bool DoAdjustCardVoltage(std::uint8_t voltageCode);
    bool DoCardPowerBasic(std::int32_t action, std::uint8_t report, std::int32_t voltageSelect,
                          std::uint8_t devSlp);
    bool DoResetCardAndWait(std::uint8_t report);

    // ---- Slot test steps (steps/) ------------------------------------------------------------
    // Reads IDENTIFY (steps/identity.cpp): full mode the serial number and firmware revision,
    // normal mode the size, SATA generation and Device Sleep bit; `unused` has no effect.
    bool ReadDeviceSerialNumber(std::uint8_t unused, std::uint8_t fullMode);
    // Tester and card resets, the AP key and the serial-number read as one process
    // (steps/power_off_on.cpp).
    bool DoPowerOffOnProcess(std::uint8_t devSlp);

    // ==== Step foundation (steps/): boot control, firmware image, identity, system info ======
    // Register access and boot code (steps/boot_control.cpp). Ids with x; only ForceToBootCode
    // and DoStandbyImmediate write the failure report. A register read leaves its answer in
    // m_Buffer1K (value in bytes 4-7, little-endian).
    bool WriteControllerRegister(std::uint32_t address, std::uint32_t value, std::uint8_t width);
    bool ReadControllerRegister(std::uint32_t address, std::uint8_t width);
    bool DoJumpToBoot();
    bool ForceToBootCode();
    bool DoStandbyImmediate();
    bool DoSoftResetCard();
    bool DoQuickJumpToBoot();

    // The MP BIN firmware image (steps/mp_bin_image.cpp, request in steps/mp_bin_load.h): true
    // with the image in the request's destination and m_MPBinImageSize, m_PramSize and
    // m_NormalSize set; on failure the failure report is written (or shown, see the request).
    bool LoadMPBinImage(const MPBinLoad& request);
    // Checksum mode 0 PRAM code, 1 normal code, other values none. Sets "S_x06" on failure.
    bool BINHeaderCheck(const std::uint8_t* image, std::uint32_t imageSize,
                        std::int32_t checksumMode, bool rdtRequired);
    static std::uint16_t ByteSum16(const std::uint8_t* bytes, std::uint32_t count);

    // Current check, step letter I (steps/current_check.cpp).
    bool CheckDeviceCurrent(std::int32_t kind);

    // Drive volume lock (steps/volume_lock.cpp); report nothing, set no error.
    bool FindDriveLetterByDeviceNumber(std::uint32_t driveMask, std::uint32_t deviceNumber,
                                       char& letter);
    bool LockDriveVolume();
    bool UnlockDriveVolume();

    // Word CRC and delimited fields (steps/word_checksum.cpp).
    static std::uint32_t WordCrc32(const std::uint32_t* words, std::uint32_t count,
                                   std::uint32_t initial);
    static std::string GetDelimitedField(const std::string& text, const std::string& delimiter,
                                         std::int32_t index);

    // System information (steps/system_info.cpp); ids with x, no failure report.
    bool CheckSystemInfo();
    bool DoGetSystemInfo();

    // Identity and running code (steps/identity.cpp, steps/running_code.cpp).
    bool IdentifyRunningCode(std::int32_t state, std::uint8_t spare1, std::uint8_t spare2,
                             const std::string& binFileName, std::uint8_t* identifyOut);
    bool ReadIdentifyData(std::uint8_t* buffer, bool useIdentify);
    void BuildMPToolVersion(std::uint8_t* out5);

    // Tester page and firmware version (steps/tester_info.cpp).
    bool CheckTesterFWVersion(bool skipMinimum);
    std::string GetTesterFWVersionText();
    bool ReadTesterInfoPage();

    // Station log names, custom firmware name, flash database (steps/station_names.cpp).
    void SetTestStation(std::int32_t station);
    std::string GetCustomFwName(bool useSetName, const std::string& binFileName);
    std::string GetMPBinTypeByFlashID(const std::string& flashIdText);
    bool DumpBufferToFile(const std::uint8_t* buffer, std::uint32_t count, const std::string& path);

    // eFuse and IC version, step letter S (steps/efuse.cpp, steps/ic_version.cpp).
    bool CheckEFuseInfo(std::int32_t mode, bool quiet, bool uartDisabled, bool jtagDisabled);
    bool CutEFuse(bool cutUart, bool cutJtag, bool cutAes);
    bool CheckICVersion();

    // Dump files, tile text, HPA (steps/dump_files.cpp, steps/hpa.cpp).
    bool SaveBufferToFile(const std::string& path, const std::uint8_t* data, std::uint32_t count);
    bool AppendStringToFile(const std::string& path, const std::string& text);
    void ShowSlotTileText(const std::string& text, bool numberOnly);
    bool EnableHPA(std::uint32_t maxLba);

    // Capacity helpers (steps/capacity.cpp).
    std::uint32_t GetSelectedCapacity() const { return m_SelectedCapacity; }
    std::uint32_t GetNominalCapacity();
    std::uint32_t GetAutoCapacityMaxBadPercent(std::uint32_t capacityGB);

    // ==== Bring-up (steps/): IO state, running code, PRAM programming, settings check =======
    // Step letter A (steps/check_io_state.cpp): kind 1 production stations, 4 QC.
    bool CheckIOState(std::int32_t kind);
    // Step letter B (steps/check_running_code.cpp): state 0 boot code, 1 burner code, 2 flash
    // code, 3 or 4 any code; `report` 1 writes the failure report; `versionFlag` has no effect.
    bool CheckRunningCode(std::int32_t state, std::uint8_t versionFlag, std::uint8_t report,
                          const std::string& binFileName, std::uint8_t* identifyOut);
    // Step letter C (steps/isp_program_pram.cpp): the PRAM code of the firmware image into the
    // controller's program RAM, checked and started; the drive then runs the burner code.
    bool DoISPProgramPRAM(bool rdtFirmware);
    bool DoISPProgramPRAMForCardInfo(const std::string& binPath, bool useFlashIdBinType);
    // Step letter D (steps/verify_param.cpp). `rdtInfoRecordOut`: 64 bytes or null.
    bool VerifyParamWithDeviceInfo(std::int32_t stationKind, bool checkGoodCardMark,
                                   std::uint8_t* rdtInfoRecordOut);
    // Step letter C (steps/sdr_test_on_boot_code.cpp): DDR write-read through the boot code.
    bool SDRWriteReadOnBootCode(platform::ProgressBar* progressControl, std::int32_t progressSpan);
    // Flash IDs and CE map (steps/flash_id_check.cpp); ids with x, no failure report.
    bool CheckFlashID(bool compare, bool acceptFirst);
    bool CheckFlashIDAndCEMap(std::uint8_t readInfoBlock, std::uint8_t stopAfterIDs,
                              std::uint8_t compareFlashID, std::uint8_t deviceCECount);
    // The scan table m_FlashIdTable as 66 plain report lines (steps/flash_id_table.cpp).
    void PrintFlashIdTable();
    // Good-card mark bits of m_InfoBlock byte 511 (steps/good_card_mark_check.cpp); ids with x.
    bool CheckGoodCardMark(bool needPreTest, bool needQC, bool needBurnIn, bool needPCBurnIn);
    // The drive's 64-byte RDT info record (steps/rdt_info.cpp); `checksumOut` may be null.
    bool DoReadRDTInfo(std::uint8_t* record64, std::uint16_t* checksumOut);

    // ---- Flash interface timing-window scan (flash_media/scan_flash_sdll*.cpp) --------------
    // The read and write windows per REB duty code; results in ReadMaxDuty, ScanValueRe and
    // ScanValueWr. Log "<work folder>_ScanWindowLog\<serial number>.txt".
    bool Scan_Flash_SDLL();
    // Mode 0 writes `value` to the 32-bit register at `address`, mode 1 reads it (the value in
    // m_SectorBuffer bytes 4-7, little-endian), any other mode does nothing. `width` goes into
    // CDB byte 8 (flash_media/sdll_access_4byte_reg.cpp).
    bool Access4ByteReg(std::uint32_t mode, std::uint32_t address, std::uint32_t value,
                        std::uint32_t width);

    // ---- RDT log read-out (flash_media/rdt_log_read.cpp) ----
    // Step letter T. Reads the logs of the drive's built-in reliability test, lists them in the
    // report (and with `saveCsv` the CSV files under the log root), judges them and returns true
    // for a passed drive; on false the last failure is in m_ErrorCode / m_ErrorMessage and every
    // failure has its failure block. `checkStateOnly` only confirms that the RDT firmware runs.
    // `progress` (may be null) advances twice by `progressSpan` / 2; `rdtRecord` (64 bytes) and
    // `blockInfo` may be null; with `tolerateOverSpec` planes over their limit are only listed.
    bool ReadRDTLog(bool saveCsv, std::int32_t reserved, platform::ProgressBar* progress,
                    std::int32_t progressSpan, bool onlyDram, bool checkStateOnly,
                    std::uint8_t* rdtRecord, BlockInfoRecord* blockInfo, bool tolerateOverSpec);

    // ---- Flash number, card information, flash-ID scans (steps/flash_number_check.cpp,
    // steps/card_information.cpp, steps/flash_id_scan.cpp) ----
    // Step letter D; every failure but the AP key's writes the failure report.
    bool CheckFlashNumber();
    // The Set Param page's read-out: tells the operator in message boxes, not the report.
    bool GetCardInfomation(bool powerCycleFirst, std::uint8_t devSlp,
                           const std::string& binFileName, bool checkFlashCodeVersion);
    // The 512-byte scan of all 64 CE positions into `table512`; no id of its own.
    bool DoScanAllFlashID(std::uint8_t* table512);
    // The unique ID of every populated position (DoReadUniqueID); true when every read passed.
    bool ReadFlashUniqueIDs();

    // ---- Flash clock and interface codes (steps/flash_clock.cpp) ----
    std::uint32_t GetFlashClock(bool rdtPreTest);
    std::uint32_t GetFlashInterface(bool rdtPreTest);

    // ---- Slot bad-block summary text (steps/bad_block_summary.cpp) ----
    // `countTable`: the count-table source's counters (6028 bytes), used with `useCountTable`.
    // `rdtInfoRecord`: 64 bytes; null gives an empty text.
    std::string FormatSlotBadBlockSummary(std::uint8_t detailFlags, bool useCountTable,
                                          const std::uint8_t* countTable,
                                          const std::uint8_t* rdtInfoRecord);

    // ---- Bad-block scan (flash_media/scan_bad_*.cpp) ----
    // Step letter J. Scan mode (`scan`) judges the early bad blocks per plane and may choose the
    // capacity (m_SelectedCapacity); check mode judges early plus later bad blocks (`kinds` 0 both,
    // 2 later only, 3 early only) and the later ones per CE. `progress` may be null and advances by
    // up to `span`; `forceAddressList` lists every block address (and in scan mode skips the
    // table's match with the RDT record); `withDetails` with it adds the identity, info-block and
    // SMART lines; `record` (may be null) receives the counts.
    bool ScanBadProcess(bool scan, std::int32_t kinds, platform::ProgressBar* progress,
                        std::int32_t span, bool forceAddressList, BlockInfoRecord* record,
                        bool withDetails);

    // ---- Info block and SMART entries (steps/info_block_access.cpp) ----
    // Each sends the AP key first; a failure keeps an id with x (I_x45 info-block read, I_x10
    // write, I_x72 SMART read) and writes the failure block, except the AP key's own.
    bool ReadWriteInfoBlock(std::uint8_t* buffer512, bool write);
    // Page 0 into m_InfoBlock, then the SMART data into `buffer512`.
    bool DoSmartReadData(std::uint8_t* buffer512);
    // Page 1, the SMART entry table.
    bool ReadSmartEntry(std::uint8_t* buffer512);
    bool ReadDeviceInfoBlock();

    // ---- CE map and erase-all (flash_media/ce_map.cpp, flash_media/erase_all.cpp) ----
    bool DoSetCEMap(std::uint16_t uiCEMap, bool compare);
    // Step letter E; reports every failure itself.
    bool DoEraseAllBlock(std::uint8_t type, bool skipJumpToBoot, platform::ProgressBar* progress,
                         std::int32_t progressSpan, bool poll);

    // ---- Drive bad-block table (flash_media/bbt_read.cpp, flash_media/bbt_write.cpp,
    // flash_media/unique_id.cpp) ----
    // Records are 64 bytes; checksum outputs may be null. DoReadBBT leaves the table in
    // m_BBTBuffer (size x 512 bytes of the record) for the caller to release.
    bool DoReadBBT(std::uint8_t* parameterRecord, std::uint16_t* checksumOut);
    bool DoWriteBBT(std::uint8_t* table, std::uint8_t* rdtInfoRecord,
                    const std::uint8_t* parameterRecord, std::uint16_t* checksumOut);
    bool DoReadUniqueID(std::uint8_t ce, std::uint16_t address, std::uint16_t length);
    void ReleaseBBTBuffer();

    // ---- Bad-block table decoding (flash_media/bbt_count.cpp, flash_media/bbt_address.cpp) ----
    // The table is m_BBTBuffer (Mark: the caller's), laid out as `parameterRecord` says and as
    // long as its table size. Address lists are 16-bit little-endian addresses in the first
    // 64 KB of `list`, the rest 0xFFFF.
    using PlaneCounts = std::uint32_t[64][16][4];
    void CountBadBlocksPerPlane(PlaneCounts& counts, std::uint32_t ceCount,
                                const std::uint8_t* parameterRecord, std::uint8_t badKind,
                                std::uint8_t failKind);
    void CountBadBlockTotals(std::uint32_t* totals4, std::uint32_t ceCount,
                             const std::uint8_t* parameterRecord);
    std::uint32_t CountBadBlocks(std::uint32_t ceCount, std::int32_t ce,
                                 const std::uint8_t* parameterRecord, std::uint8_t include,
                                 std::uint8_t exclude);
    void ListBadBlockAddresses(std::uint8_t* list, std::uint32_t ce, std::uint32_t die,
                               const std::uint8_t* parameterRecord, std::uint8_t badKind,
                               std::uint8_t failKind);
    void ListBBTTextAddresses(std::uint8_t* list, std::uint32_t& count, std::uint32_t ce,
                              std::uint32_t die, const std::uint8_t* parameterRecord,
                              std::uint8_t flagMask, std::uint8_t failBits);
    void MarkBBTTextAddresses(std::uint8_t* table, const std::string& line, std::uint32_t ce,
                              std::uint32_t die, const std::uint8_t* parameterRecord,
                              std::uint8_t flagMask, std::uint8_t failBits);
    std::uint32_t GetBBTByteSize(const std::uint8_t* parameterRecord);

    // ---- BBT.txt (flash_media/bbt_text_write.cpp, flash_media/bbt_text_read.cpp) ----
    bool WriteBBTTextFile(const std::string& path, std::uint32_t ceCount,
                          const std::uint8_t* parameterRecord, const std::uint8_t* rdtInfoRecord);
    bool ReadBBTTextBadBlocks(const std::string& path, std::uint8_t* table,
                              const std::uint8_t* parameterRecord);
    bool ReadBBTTextRDTInfo(const std::string& path, std::uint8_t* record64);
    bool ReadBBTTextParameter(const std::string& path, std::uint8_t* record64);
    static std::string WrapBBTTextLine(const std::string& text, std::uint32_t width,
                                       std::uint32_t indent);

private:
    // Shared parts of the power operations (slot_engine/power_control.cpp).
    bool WaitAfterReset(double timeoutSec, std::uint8_t report, const char* failCode,
                        const char* failFormat, const char* timeoutCode);
    // Waits for the card to be ready; an error state fails the step with `failCode` and a time-out
    // with `timeoutCode`, each message formatted with the card state.
    bool WaitReadyOrFail(double timeoutSec, bool writeReport, const char* failCode,
                         const char* failFormat, const char* timeoutCode,
                         const char* timeoutFormat);
    bool PowerOnFailed(std::uint8_t state, const char* code, bool writeReport);
    bool MeasureCurrent(double& milliamperes, bool maximum);

    // The work buffers (`buffer1KBytes` for m_Buffer1K), the page regions, the writer and the
    // tester command object.
    void AllocateBuffers(std::size_t buffer1KBytes);

public:
    // ==== Fields ==============================================================================
    // Public like the original's: the steps of every subsystem read and write them directly.

    // Work text and feature flag
    std::string m_WorkText;
    bool m_DevSlpControl = false;

    // Page buffers: 2 MB, 2 MB and 256 KB, kept for the context's life; null when the allocation
    // failed (see CheckPageBuffers). The regions are the bases given back at destruction.
    std::uint8_t* m_PageBuffer1 = nullptr;
    std::uint8_t* m_PageBuffer2 = nullptr;
    std::uint8_t* m_PageBuffer3 = nullptr;
    void* m_PageRegion1 = nullptr;
    void* m_PageRegion2 = nullptr;
    void* m_PageRegion3 = nullptr;

    // Error state of the last failure
    std::string m_ErrorCode;
    std::string m_ErrorMessage;
    std::uint32_t m_LastOSError = 0;

    // Controller and tester
    bool m_IsBR6120 = false;
    bool m_UltraMode = false;
    std::string m_ReportPath;
    std::uint32_t m_TesterKind = 0;     // 1 2.5" 5 V, 2 1.8" 3.3 V, 3 SATA V2.5, 4 SATAIII V3.x
    std::uint32_t m_TesterVoltage = 0;  // page byte 486 on kinds 3 and 4
    bool m_SwitchBoard = false;
    std::uint32_t m_TesterUSBGen = 0;
    std::uint32_t m_TesterSATAGen = 0;
    std::uint32_t m_TesterSATAPower = 0;
    bool m_NewTester = false;
    std::string m_CodeVersion;

    // Paths (full constructor only)
    std::string m_SNSettingPath;  // "%c:\SATA_Setting.ini" on the working folder's drive
    std::string m_LogRoot;
    std::string m_ReportFolder;      // "%s\D_Reports\"
    std::string m_CurrentLogFolder;  // prefix of the current logs; nothing sets it
    std::string m_ErrorLogPath;
    std::string m_TotalLogPath;
    std::string m_RecordSNPath;   // "%s\SATA_RecordSN.ini"
    std::string m_BinInfoFolder;  // "%s\BINInfo\"

    // Identity
    std::string m_SlotName;
    std::string m_SerialNumber;
    std::string m_PCId;
    std::string m_TesterFWVersion;  // "%d.%02x"
    std::string m_CodeVersion2;

    // Code state and firmware sizes
    bool m_OnBootCode = false;
    bool m_OnBurnerCode = false;
    bool m_OnFlashCode = false;
    std::uint32_t m_PramSize = 0;
    std::uint32_t m_NormalSize = 0;
    std::uint32_t m_CECount = 0;
    std::uint32_t m_PhysicalSize = 0;
    std::string m_FlashIdText;
    std::string m_StateText;

    // Failure detail for the slot tile
    bool m_HasFailDetail = false;
    std::string m_FailDetail;

    bool m_PowerSelect2 = false;
    bool m_ThermalSensor = false;
    bool m_OnSelfBurnInCode = false;
    std::uint32_t m_ControllerKind = 0;

    // Current statistics
    std::string m_StandbyCurrentText;
    std::string m_WRCurrentText;
    bool m_StandbyStatistics = false;
    bool m_WRStatistics = false;
    bool m_RecordStandbyCurrent = false;
    std::uint32_t m_PowerOnDelay = 0;  // param.ini [Options] PowerOnDelayTime / 10

    // Work buffers (heap, freed by the destructor)
    std::uint8_t* m_SectorBuffer = nullptr;  // 512 bytes
    std::uint8_t* m_InfoBlock = nullptr;     // 512 bytes

    std::int32_t m_StationNumber = 0;  // GetTestStation
    std::uint16_t m_CEMap = 0;
    platform::DeviceHandle m_VolumeHandle = platform::kInvalidDeviceHandle;
    std::uint8_t m_LastCDB[16] = {};
    std::uint8_t* m_Buffer1K = nullptr;    // 1024 bytes (512 after the light constructor)
    std::uint8_t* m_TesterPage = nullptr;  // 2048 bytes
    std::string* m_TextTable = nullptr;    // 128 texts
    CardDetectRecord m_CardRecord = {};

    // Run identity
    std::uint32_t m_DriveNo = 0;
    std::int32_t m_StationKind = 0;
    std::int32_t m_SlotNo = 0;

    // Owned and linked objects
    CTextFileWriter* m_TextWriter = nullptr;    // owned
    platform::SlotTile* m_StatusBox = nullptr;  // not owned, may be null
    CTesterCommand* m_Tester = nullptr;         // owned

    // Slot stopwatch of the steps' timing lines
    double m_ElapsedSec = 0.0;
    std::uint32_t m_ClockStart = 0;
    std::uint32_t m_ClockNow = 0;

    std::uint32_t m_SelectedCapacity = 0;

    // ---- Fields the slot job records read (filled by the serial-number and RDT steps) -------
    std::string m_BaseSerialNumber;  // the last serial number drawn or read
    std::uint32_t m_RDTTotalSeconds = 0;
    std::uint32_t m_RDTResultCode = 0;
    std::string m_LabelText;  // label of the failed-serial-number record; no step fills it

    // ==== Step foundation fields (steps/) =====================================================
    std::uint32_t m_MPBinImageSize = 0;  // bytes of the image LoadMPBinImage delivered

    // Identity (IDENTIFY and the firmware name)
    bool m_DevSlpEnabled = false;
    std::int32_t m_SATAGeneration = 0;
    std::string m_BootCodeVersion;
    std::string m_BurnerCodeVersion;
    std::string m_FWRevision;
    std::uint32_t m_LogicalSize_Sectors = 0;
    std::uint32_t m_LogicalSectors2 = 0;
    std::uint32_t m_LogicalSizeMB = 0;

    // System information
    std::uint32_t m_ChannelCount = 0;
    std::uint32_t m_PlaneNumber = 0;
    std::uint32_t m_MaxBlockPerCE = 0;
    std::uint32_t m_SysInfoDword40 = 0;
    std::uint32_t m_BlockCount = 0;
    std::uint32_t m_SectorsPerBlock = 0;
    std::uint32_t m_DiePerFlash = 0;
    bool m_SysInfo136Clear = false;
    bool m_Page4K = false, m_Page8K = false, m_Page16K = false;
    bool m_IsMLCFlash = false, m_IsTLCFlash = false;
    bool m_FlashTypeMLC = false, m_FlashTypeMLC_2K = false, m_FlashTypeMLC_4K = false,
         m_FlashTypeMLC_8K = false, m_FlashTypeMLC_16K = false;
    bool m_FlashTypeSLC = false, m_FlashTypeSLC_2K = false, m_FlashTypeSLC_4K = false,
         m_FlashTypeSLC_8K = false, m_FlashTypeSLC_16K = false;
    bool m_FlashTypeTLC_8K = false, m_FlashTypeTLC_16K = false;
    bool m_SupportDPSTable = false;
    bool m_IFToggleA = false, m_IFToggleB = false;
    bool m_BlockAlign512 = false;
    bool m_TwoPlane = false, m_FourPlane = false;
    bool m_SysInfoE6Bit4 = false;
    bool m_SysInfoE1Bit7 = false;
    std::uint64_t m_CEPositionMask = 0;
    std::int32_t m_DashVersion = 0;
    std::uint64_t m_DDRSizeMB = 0;
    std::uint32_t m_DDRTestEnd = 0;
    std::uint32_t m_ErrorInfo = 0;
    std::uint32_t m_ErrorID = 0;
    std::uint32_t m_CECapacityCode = 0;
    std::int32_t m_IsDynamicCE = 0;
    std::uint32_t m_RDT_Loops = 0, m_RDTFastPageLoops = 0, m_RDTTotalLoops = 0;
    std::uint32_t m_RDTLogSectors = 0;
    std::uint32_t m_SysInfoByte244 = 0, m_SysInfoByte245 = 0;
    std::uint32_t m_SysInfoByte328 = 0, m_SysInfoByte329 = 0;

    // eFuse die identity and the IC version found
    std::int32_t m_EFuseTrimGoodDie = 0, m_EFuseYCoordination = 0, m_EFuseXCoordination = 0,
                 m_EFuseWaferId = 0, m_EFuseLotId4 = 0, m_EFuseLotId3 = 0, m_EFuseLotId2 = 0,
                 m_EFuseLotId1 = 0;
    bool m_ICIsVL7040 = false, m_ICIsQN3318 = false, m_ICIsBR6120 = false;

    // ==== Bring-up fields (steps/) ============================================================
    // The accepted flash ID (CheckFlashID): seven ID bytes, maker and device code, and whether
    // the Toshiba device-code normalisation changed it.
    std::uint32_t m_FlashID[7] = {};
    std::uint8_t m_FlashMakerCode = 0;
    std::uint8_t m_FlashDeviceCode = 0;
    std::uint8_t m_FlashIDRemapped = 0;
    std::uint8_t m_FlashIdTable[512] = {};  // the last scan of all 64 CE positions
    std::string m_RDTFWVersion;             // info-block bytes 492-499, pairs swapped

    // ==== Timing-window scan fields (flash_media/scan_flash_sdll*.cpp) ========================
    // Results, zero until a scan runs; the info block and the RDT parameter block carry them:
    // ReadMaxDuty the chosen duty code of channel 0 and of the last channel (low byte used),
    // ScanValueRe / ScanValueWr per channel the window centre's offset from the hardware delay
    // as 16-bit sign-magnitude (0x8000 = no offset).
    std::uint32_t ReadMaxDuty[2] = {};
    std::uint32_t ScanValueRe[2] = {};
    std::uint32_t ScanValueWr[2] = {};
    // Tables of the last run, by duty code: the per-die windows ([d][4 * ((c * banks + b) * dies
    // + e) + t], t = read min, read max, write min, write max) and the combined window centres
    // per channel.
    std::uint32_t ScanWindowTable[16][512] = {};
    std::uint32_t ReadWindow[16][4] = {};
    std::uint32_t WriteWindow[16][4] = {};

    // ==== Flash identity and media fields (steps/, flash_media/) ==============================
    std::uint8_t* m_BBTBuffer = nullptr;  // the drive's bad-block table (DoReadBBT), heap
    std::uint8_t m_KeepRunningCode = 0;   // card read-out: keep the running code, load no PRAM
    std::string m_GetInfoBinName;         // BIN file of the card read-out's PRAM load; empty
};
