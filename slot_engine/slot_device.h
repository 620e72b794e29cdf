// CSlotDevice: the per-slot device context. Everything one slot needs while a station flow, a
// result-page action or a configuration-page action works on the drive in that slot: the slot's
// tester command object, the page and work buffers, the error code and message of the last
// failure, the report and log paths, the card record and the working state of the steps.
//
// One class for the whole station: this header declares every step; each step's body lives in
// the folder of the subsystem that owns it (slot_engine/, steps/, flash_media/), in a file named
// by topic. The fields are public, as the steps of every subsystem read and write them directly;
// each topic declares its group in a header of its own that the class inherits (the slot
// engine's beside this header, the steps' in fields/ below it), so a reader finds the state a
// step uses by its topic. A subsystem adds its steps here and its fields in its own group.
//
// How a step reports a failure: `return FailStep("I_B24", message);` sets the id and message and
// writes the failure block (error log, Fail_Log copy); when an operation it called failed with an
// id of its own ("I_x01"), `return FailCalledStep('B');` gives that id the step's letter.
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
#include <vector>

#include "slot_engine/card_power_fields.h"
#include "slot_engine/fields/bad_block_table_fields.h"
#include "slot_engine/fields/card_information_fields.h"
#include "slot_engine/fields/efuse_fields.h"
#include "slot_engine/fields/firmware_image_fields.h"
#include "slot_engine/fields/flash_id_fields.h"
#include "slot_engine/fields/host_test_fields.h"
#include "slot_engine/fields/identity_fields.h"
#include "slot_engine/fields/info_block_fields.h"
#include "slot_engine/fields/running_code_fields.h"
#include "slot_engine/fields/sdll_scan_fields.h"
#include "slot_engine/fields/system_info_fields.h"
#include "slot_engine/fields/tester_info_fields.h"
#include "slot_engine/job_record_fields.h"
#include "slot_engine/slot_buffer_fields.h"
#include "slot_engine/slot_context_fields.h"
#include "slot_engine/slot_report_fields.h"
#include "tester_link/link_mode.h"

struct BlockInfoRecord;
struct CEScanMatch;
struct MPBinLoad;
namespace mpbin {
struct ImageSpan;
}  // namespace mpbin
namespace platform {
struct CalendarTime;
class ProgressBar;
class ReadOnlyFile;
class SlotTile;
}  // namespace platform

// Test hook: a function that refuses page regions of some sizes, to see how a context without
// its page buffers behaves. Null restores normal allocation.
using PageRegionRefusal = bool (*)(std::size_t bytes);
void SetPageRegionRefusal(PageRegionRefusal refuse);

class CSlotDevice : public SlotContextFields,
                    public SlotBufferFields,
                    public SlotReportFields,
                    public CardPowerFields,
                    public JobRecordFields,
                    public TesterInfoFields,
                    public RunningCodeFields,
                    public IdentityFields,
                    public FirmwareImageFields,
                    public SystemInfoFields,
                    public EFuseFields,
                    public FlashIdFields,
                    public SdllScanFields,
                    public BadBlockTableFields,
                    public CardInformationFields,
                    public HostTestFields,
                    public InfoBlockFields {
public:
    // Slot jobs, the Scan's per-tester reads and the result pages' actions: builds the report and
    // log paths under `logRoot` and reads its settings from the product configuration.
    // `statusBox` is the slot tile (not owned, may be null); `ownerPage` has no effect. The
    // slot's link reaches `driveNo` in `linkMode` for the context's whole life.
    CSlotDevice(std::uint32_t driveNo, LinkMode linkMode, std::int32_t stationKind,
                std::int32_t slotNo, std::string logRoot, platform::SlotTile* statusBox,
                void* ownerPage);
    // Short interactive uses (Scan, identify threads, Detect): no paths, no settings of its own.
    // `controllerKind` 11 is BR6120; `spare` has no effect.
    CSlotDevice(std::uint32_t driveNo, LinkMode linkMode, std::uint32_t controllerKind,
                std::string slotName, std::uint8_t spare, std::uint8_t switchBoard);
    ~CSlotDevice();
    CSlotDevice(const CSlotDevice&) = delete;
    CSlotDevice& operator=(const CSlotDevice&) = delete;

    std::uint32_t GetDriveNumber() const { return m_DriveNo; }
    // True when the slot's link is a plain USB-to-SATA bridge (U2A mode): the steps leave out
    // what only a tester board does and take the bridge's paths.
    bool IsU2AMode() const;

    // True when all three page buffers exist. Otherwise sets "S_x01" / "Cannot allocate page
    // memory !", writes the failure block and returns false: a job calls it before any step, so
    // no step ever writes into an absent buffer.
    bool CheckPageBuffers();

    // Sets the code and message of a failure, writes the failure block when `writeReport`, and
    // returns false, so a step can end with `return FailStep("I_B24", message);`.
    bool FailStep(std::string code, std::string message, bool writeReport = true);
    // A called operation failed and left its own id (with x) and message: the id takes
    // `stepLetter` (steps/step_code.h), `message` replaces the message when given, the failure
    // block is written and the result is false (steps/step_failure.cpp), so a step can end with
    // `return FailCalledStep('A');`.
    bool FailCalledStep(char stepLetter, const char* message = nullptr);

    // ---- Error codes (slot_engine/slot_device.cpp) -------------------------------------------
    // "0x%03X" of the code's number in ErrorCodeMap; a text without "_" second is returned as is.
    std::string GetErrorCodeNumber(std::string code);

    // ---- Slot report (slot_engine/slot_report.cpp) -------------------------------------------
    // "START" writes the header (a new file), "END" the serial number's pass record and then,
    // while no record of the card is lost, the end line; any other text a progress line,
    // "[ Success ] %s " or with `plain` "   %s ".
    void WriteReport(std::string text, bool plain = false);
    // The failure block for m_ErrorCode / m_ErrorMessage, the station error-log entry, the
    // Fail_Log copy of the report and the serial-number record entry. A slot without a card
    // (HoldsNoCard) gets the block in its report only: it has no drive to record.
    void WriteErrorReport();
    // Current logs: kind 0 idle, 1 write/read, 3 burn-in; other kinds write nothing.
    void WriteCurrentLog(std::string text, std::int32_t kind);
    // Keeps the first record write of the card that failed (m_LostRecordPath) with the OS error.
    void NoteRecordWrite(bool written, const std::string& path);

    // ---- Card state and vendor unlock (slot_engine/card_state.cpp) ---------------------------
    bool DoSetAPKey(std::uint8_t verify, std::uint32_t retryDelayMs);
    // DoSetAPKey(verify, 300) up to `attempts` times, pausing `pauseMs` after each failed one.
    bool DoSetAPKeyTries(std::uint8_t verify, int attempts, std::uint32_t pauseMs);
    // 1 card present, 4 no device, 5 detection timed out, 0 failure (T_x07).
    std::int32_t DoCardDetect(std::uint32_t reads);
    // True when m_ErrorCode says the tester holds no card ("P_A01", "P_x01"): an empty slot,
    // not a failed drive.
    bool HoldsNoCard() const;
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
    void PrintScanAllFlashIDTable();
    // Good-card mark bits of m_InfoBlock byte 511 (steps/good_card_mark_check.cpp); ids with x.
    bool CheckGoodCardMark(bool needPreTest, bool needQC, bool needBurnIn, bool needPCBurnIn);
    // The drive's 64-byte RDT info record (steps/rdt_info.cpp); `checksumOut` may be null.
    bool DoReadRDTInfo(std::uint8_t* record64, std::uint16_t* checksumOut);

    // ---- Firmware into flash, microcode, info code (steps/flash_firmware_*.cpp,
    // steps/microcode_download.cpp, steps/info_code_update.cpp) ----
    // Step letter F; every failure but an AP key's in the info-code steps writes the failure
    // report. The override replaces a container's configured bin type when not empty.
    bool DoISPProgramFlash(bool rdtFirmware, bool skipRunningCodeCheck,
                           const std::string& binTypeOverride);
    bool VerifyFirmwareOnFlash();
    bool DoDownloadMicrocode();
    bool DoEraseISPCode();
    bool DoUpdateInfoCode();

    // ---- Host burn-in tests (steps/copy_compare_udma.cpp, steps/copy_compare_pio.cpp,
    // steps/write_read_burn_in.cpp, steps/sdr_write_read.cpp) ----
    // Step letters K (host tests) and S (DRAM); each failure writes the failure report. The
    // progress bar may be null.
    bool CopyCompareTest(platform::ProgressBar* progress, std::int32_t progressSpan);
    bool CopyCompareTestPIO(platform::ProgressBar* progress, std::int32_t progressSpan);
    // `amount`: a percentage of the logical size, or GB with `capacity`; loop 0 counts as 1.
    bool WriteReadBurnInTest(platform::ProgressBar* progress, std::int32_t progressSpan,
                             float amount, bool capacity, std::uint32_t loops);
    // 128-sector transfers of `byteLength` / 512 sectors from LBA on; no id, no report.
    bool WriteDmaInChunks(std::uint8_t* buffer, std::uint32_t byteLength, std::uint32_t lba,
                          bool ext48);
    bool ReadDmaInChunks(std::uint8_t* buffer, std::uint32_t byteLength, std::uint32_t lba,
                         bool ext48);
    bool SDRWriteReadTest(platform::ProgressBar* progress, std::int32_t progressSpan,
                          bool sizeOnly);

    // ---- SMART, thermal, DEVSLP, security erase (steps/smart_checks.cpp,
    // steps/thermal_sensor.cpp, steps/devslp_check.cpp, steps/security_erase.cpp) ----
    bool CheckThermalSensor();
    bool CheckSmartReturnStatus();
    bool DoResetSmart();
    bool DoDetectThermalSensor();
    bool CheckDEVSLP();
    bool DoSecurityErase();

    // ---- Flash interface timing-window scan (flash_media/scan_flash_sdll*.cpp) --------------
    // The read and write windows per REB duty code; results in m_ReadMaxDuty, m_ScanValueRe and
    // m_ScanValueWr. Log "<work folder>_ScanWindowLog\<serial number>.txt".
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
    // `blockInfo` may be null; with `tolerateOverLimit` planes over their limit are only listed.
    bool ReadRDTLog(bool saveCsv, std::int32_t reserved, platform::ProgressBar* progress,
                    std::int32_t progressSpan, bool onlyDram, bool checkStateOnly,
                    std::uint8_t* rdtRecord, BlockInfoRecord* blockInfo, bool tolerateOverLimit);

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

    // ---- Info block, good-card mark, pre-format (steps/info_block_*.cpp,
    // steps/serial_number*.cpp, steps/good_card_mark.cpp, flash_media/pre_format*.cpp,
    // flash_media/rdt_parameter_block.cpp, flash_media/dps_table*.cpp) ----
    // Page 0 into m_InfoPage and its good-card mark (byte 511) into m_KeptGoodMark; true at once
    // on RDT firmware.
    bool ReadInfoPage();
    // Step letter G. With `newSerialNumber` (not at QC) only draws the next serial number;
    // otherwise composes m_NewInfoBlock from the product configuration. `temperatureLog` (64
    // bytes, the drive's RDT info record) may be null; it is taken with `keepLog`.
    bool BuildInfoBlock(bool newSerialNumber, bool keepDriveIdentity,
                        const std::uint8_t* temperatureLog, bool keepLog);
    // Draws the slot's serial number into m_SerialNumber and m_NewInfoBlock and, unless `noNext`,
    // stores the following one durably first. False ("A_x08", reported, no serial number) when
    // the counter cannot be stored. The flows hold the serial-number critical section; the
    // counter file is also locked against other station processes.
    bool GenerateSerialNumber(bool noNext);
    // Step letter G. `compareOnly` skips the read-back and the capacity checks.
    bool CheckInfoBlock(bool compareOnly);
    // Step letter Q. Stage 1 to 4 (2 is QC's).
    bool WriteGoodCardMark(std::int32_t stage);
    // Step letter H. `writeInfoBlock`: the MP form; otherwise the RDT pre-test set-up, whose
    // parameter block carries `noFullErase`.
    bool DoPreFormat(bool writeInfoBlock, platform::ProgressBar* progress,
                     std::int32_t progressSpan, bool noFullErase, bool poll);
    // The RDT parameter block into m_TesterPage (512 bytes); false ("M_F55", reported) when the
    // special tests would log too much.
    bool BuildRDTParameterBlock(bool rdtBlockFlag);
    // The DPS table of the drive's flash as info-block page 3, when it takes one.
    bool WriteDPSTable();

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
    // How many walked entries of each CE hold each entry byte: one walk of the table gives the
    // count of every include and exclude mask (CountBadBlocks walks it for one).
    using EntryCounts = std::array<std::array<std::uint32_t, 256>, 64>;
    void CountBadBlockEntries(EntryCounts& counts, std::uint32_t ceCount,
                              const std::uint8_t* parameterRecord);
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
    // Appends a report line; a write that fails is noted (NoteRecordWrite).
    void AppendReport(const std::string& path, std::string text);
    // The card's entry of the time `t` in `section` of the serial-number record, under the
    // file's FileLock and never in place of another card's entry.
    bool WriteSerialNumberRecord(const std::string& section, const platform::CalendarTime& t);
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
    void AllocateBuffers(std::size_t buffer1KBytes, LinkMode linkMode);

    // The phases of CheckIOState (steps/check_io_state.cpp), in the order it runs them.
    void ReportIOStateHeader();
    bool CheckTesterFitsProduct(const std::string& ssdSize);
    bool PowerOnAndWaitWhileBusy();
    bool DetectCardAndResetPower(const std::string& ssdSize);
    bool WaitDeviceStateAndUnlock();
    bool CheckCurrentCodeAndSerial(std::int32_t kind);
    bool CheckSecurityState();

    // The phases of VerifyParamWithDeviceInfo (steps/verify_param.cpp), in the order it runs them.
    bool CheckControllerSetting();
    bool CheckFlashAndMarks(std::int32_t stationKind, bool checkGoodCardMark);
    bool CheckFlashSettings();
    bool CheckSizesAndSpeed(std::int32_t stationKind);
    bool KeepInfoBlockValues(std::uint8_t* rdtInfoRecordOut);

    // The phases of CheckFlashIDAndCEMap (steps/flash_id_check.cpp), in the order it runs them.
    bool ReadFlashIdsOfAllCEs(bool compareFlashID);
    bool ScanAllFlashIds();
    void MatchScannedCEs(std::uint16_t expectedMap, bool dynamicCE, CEScanMatch& match);
    bool CheckCEScan(const CEScanMatch& match, std::uint16_t expectedMap, bool dynamicCE,
                     std::uint32_t expectedCount, std::uint8_t deviceCECount);

    // The phases of LoadMPBinImage (steps/mp_bin_image.cpp), in the order it runs them, and its
    // failure.
    bool OpenMPBinFile(const MPBinLoad& request, platform::ReadOnlyFile& file);
    bool ReadMPBinFile(const MPBinLoad& request, platform::ReadOnlyFile& file,
                       std::vector<std::uint8_t>& bytes);
    bool LocateMPBinImage(const MPBinLoad& request, const std::vector<std::uint8_t>& bytes,
                          mpbin::ImageSpan& span);
    bool DeliverMPBinImage(const MPBinLoad& request, const std::vector<std::uint8_t>& bytes,
                           const mpbin::ImageSpan& span);
    bool FailImageLoad(const MPBinLoad& request, const char* code, std::string message);
};
