// CTesterCommand: the per-slot command object, the one path by which the station talks to a
// slot's tester board and the drive behind it.
//
// Each builder clears m_APCommand, lays out its 16-byte CDB (the tester's 08 F2 tunnel form),
// in U2A mode rewrites it into SAT form where the command goes through a plain USB-to-SATA
// bridge, sends it with SendPassThroughDirect and returns true when the send result is 0.
// m_APCommand then holds the bytes exactly as sent (unlock key included: callers that show it
// mask it first, see unlock_key.h) and m_OSLastError the OS error of the last I/O control, or of
// the open when the device did not open (-256): a report then says why nothing was sent.
//
// Modes (LinkMode, chosen when the object is made): SATA-tester mode opens
// "\\.\PhysicalDrive<driveNo>"; U2A mode opens the DevicePath of gRootDevice.Map entry
// driveNo - 1, taken when the object is made (the entry is read again only while it held no disk
// then).
//
// Buffers are the caller's and at least as long as the command's data phase. Builders taking a
// byte length put length / 512 (low 8 bits) in the CDB; builders taking a sector count send
// count x 512 bytes and put the count's low 8 bits in the CDB. 28-bit builders take LBAs below
// 2^28: they OR LBA bits 24-31 into the device byte (SetMaxAddress only bits 24-27).
//
// One object per slot thread; no locks of its own.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "platform/device_io.h"
#include "tester_link/link_mode.h"
#include "tester_link/unlock_key.h"

class CTesterCommand {
public:
    static constexpr std::uint32_t kDefaultTimeOut = 900;  // seconds

    // SendPassThroughDirect results besides 0, SCSI statuses and OS errors.
    static constexpr std::int32_t kResultOpenFailed = -256;
    static constexpr std::int32_t kResultGaveUp = 1;

    CTesterCommand(std::uint32_t driveNo, LinkMode mode);

    // --- Transport ---------------------------------------------------------------------------
    std::int32_t SendPassThroughDirect(std::uint32_t driveNo, const std::uint8_t* cdb,
                                       std::uint8_t dataIn, void* buffer, std::uint32_t length,
                                       std::uint32_t timeOut);
    // Zeroes the record and fills it for one request; -1 (record untouched) when cdbLength > 16.
    static int FillPassThroughDirect(platform::PassThroughRecord& record, std::uint8_t cdbLength,
                                     const std::uint8_t* cdb, std::uint8_t direction,
                                     std::uint32_t length, std::uint32_t timeOut);
    platform::DeviceHandle OpenDriveHandle(std::uint32_t driveNo);
    void CloseDriveHandle(platform::DeviceHandle handle);
    void GetLastAPCommand(std::uint8_t* cdb, std::uint32_t& osError) const;
    // True when the last send ended because the device did not open (-256); m_OSLastError then
    // holds the open's OS error and LastOpenPath() the path it tried.
    bool LastSendNotOpened() const { return m_LastSendNotOpened; }
    const std::string& LastOpenPath() const { return m_OpenPath; }
    bool TestUnitReady();
    // Rewrites an 08 F2 tunnel CDB (classes 71, 50, 48) in place into its SAT form; any other
    // CDB, a SAT one included, is left as it is.
    static void TranslateToSAT(std::uint8_t* cdb);

    std::uint32_t GetDriveNo() const { return m_DriveNo; }
    // True when the link is a plain USB-to-SATA bridge (U2A mode), false for a tester board.
    bool IsU2AMode() const { return m_U2AMode; }

    // --- Tester-board commands -----------------------------------------------------------------
    bool ReadUSBPage(std::uint8_t* buffer, std::uint32_t length);
    bool GetTesterFWVersion(std::uint8_t* buffer);  // 16 bytes
    bool CardDetect(std::uint8_t* buffer, std::uint32_t length);
    bool AdjustCardVoltage(std::uint8_t voltageCode);
    bool GetMaxCurrent(std::uint8_t* buffer, std::uint32_t length);
    bool GetCardCurrent(std::uint8_t* buffer, std::uint32_t length);
    bool ClearCurrentBuffer();
    bool GetICFWName(std::uint8_t* buffer);  // 16 bytes
    bool DisableDEVSLP(std::uint8_t value);
    bool DEVSLP_IO_Control(std::uint8_t value);
    bool DEVSLP_SET_Feature(std::uint8_t value);
    bool Power_Ground_Short(std::uint8_t* buffer, std::uint32_t length);
    bool PowerResetTester(std::uint8_t mode);
    bool PowerResetCard(std::uint8_t delay, std::uint8_t value, std::uint8_t switchBoard,
                        bool flag);
    bool PowerOnOff(std::uint8_t action, std::uint8_t delay, std::uint8_t voltageSelect,
                    std::uint8_t switchBoard);

    // --- Standard ATA commands, 28-bit tunnel --------------------------------------------------
    bool IdentifyDevice(std::uint8_t* buffer);  // 512 bytes
    bool ReadSectors(std::uint8_t* buffer, std::uint32_t byteLength, std::uint32_t lba);
    bool WriteSectors(std::uint8_t* buffer, std::uint32_t byteLength, std::uint32_t lba);
    bool ReadDma(std::uint8_t* buffer, std::uint32_t byteLength, std::uint32_t lba);
    bool WriteDma(std::uint8_t* buffer, std::uint32_t byteLength, std::uint32_t lba);
    bool DMA_Read_DDR(std::uint8_t* buffer, std::uint32_t count, std::uint32_t lba);
    bool DMA_Write_DDR(std::uint8_t* buffer, std::uint32_t count, std::uint32_t lba);
    bool ReadSectors_DMA(std::uint8_t* buffer, std::uint32_t count, std::uint32_t lba);
    bool WriteSectors_DMA(std::uint8_t* buffer, std::uint32_t count, std::uint32_t lba);
    bool FlushCache();
    bool StandbyImmediate();
    bool SmartReadData(std::uint8_t* buffer);  // 512 bytes
    bool SmartReturnStatus();
    bool SecuritySetPassword(std::uint8_t* buffer);  // 512 bytes
    bool SecurityErasePrepare();
    bool SecurityEraseUnit(std::uint8_t* buffer);  // 512 bytes
    bool SecurityUnlock(std::uint8_t* buffer);     // 512 bytes
    bool SecurityFreezeLock();
    bool SecurityDisablePassword(std::uint8_t* buffer);  // 512 bytes
    bool DCOIdentify(std::uint8_t* buffer);              // 512 bytes
    bool DCOSet(std::uint8_t* buffer);                   // 512 bytes
    bool WriteBuffer(std::uint8_t* buffer);              // 512 bytes
    bool WriteBufferZero();
    bool ReadNativeMaxAddress();
    bool SetMaxAddress(std::uint32_t lba, bool flag);
    bool DownloadMicrocode(std::uint8_t* buffer, std::uint16_t blockCount,
                           std::uint16_t blockOffset);
    bool TunnelNop();

    // --- Standard ATA commands, 48-bit tunnel --------------------------------------------------
    // Layout A: byte length and the LBA in two 32-bit halves.
    bool ReadSectorsExt(std::uint8_t* buffer, std::uint32_t byteLength, std::uint32_t lbaLow,
                        std::uint32_t lbaHigh);
    bool WriteSectorsExt(std::uint8_t* buffer, std::uint32_t byteLength, std::uint32_t lbaLow,
                         std::uint32_t lbaHigh);
    bool ReadDmaExt(std::uint8_t* buffer, std::uint32_t byteLength, std::uint32_t lbaLow,
                    std::uint32_t lbaHigh);
    bool WriteDmaExt(std::uint8_t* buffer, std::uint32_t byteLength, std::uint32_t lbaLow,
                     std::uint32_t lbaHigh);
    // Layout B: 16-bit sector count.
    bool ReadSectorsExt_SATA3(std::uint8_t* buffer, std::uint16_t count, std::uint32_t lbaLow,
                              std::uint32_t lbaHigh);
    bool WriteSectorsExt_SATA3(std::uint8_t* buffer, std::uint16_t count, std::uint32_t lbaLow,
                               std::uint32_t lbaHigh);
    bool ReadDmaExt_SATA3(std::uint8_t* buffer, std::uint16_t count, std::uint32_t lbaLow,
                          std::uint32_t lbaHigh);
    bool WriteDmaExt_SATA3(std::uint8_t* buffer, std::uint16_t count, std::uint32_t lbaLow,
                           std::uint32_t lbaHigh);

    // --- CDBs outside the 08 F2 scheme ---------------------------------------------------------
    bool Inquiry(std::uint8_t* buffer);  // 50 bytes
    bool SATDeviceReset();

    // --- Controller vendor commands, read class ------------------------------------------------
    bool DirectReadInfoBlock(std::uint8_t* buffer, std::uint8_t page);
    bool GetFlashID(std::uint8_t* buffer, std::uint8_t flashNumber);
    bool ScanAllFlashID(std::uint8_t* buffer);
    bool ReadUniqueID(std::uint8_t* buffer, std::uint8_t b, std::uint16_t a);
    bool DirectReadSRAM(std::uint8_t* buffer, std::uint32_t count, std::uint8_t a, std::uint8_t b);
    bool DirectReadSRAM_DDR(std::uint8_t* buffer, std::uint32_t count, std::uint8_t a);
    bool GetSystemInfo(std::uint8_t* buffer, std::uint32_t count);
    bool Vender_Check_CRC(std::uint8_t* buffer, std::uint32_t count);
    bool ISPVerifyFlash(std::uint8_t* buffer, std::uint32_t count, std::uint8_t a, std::uint8_t b);
    bool EraseISPCode(std::uint8_t* buffer);
    bool Read4ByteReg(std::uint8_t* buffer, std::uint8_t a);
    bool Get_ALLBadBlockCount_perCE(std::uint8_t* buffer);
    bool Get_ALLBadBlockAddress_perCE(std::uint8_t* buffer, std::uint32_t count);
    bool Get_LaterBadBlockCount_perCE(std::uint8_t* buffer);
    bool Get_LaterBadBlockAddress_perCE(std::uint8_t* buffer, std::uint32_t count);
    bool Get_EarlyBadBlockCount_perCE(std::uint8_t* buffer);
    bool Get_EarlyBadBlockAddress_perCE(std::uint8_t* buffer, std::uint32_t count);
    bool Get_BurnerEarlyBadCount_perCE(std::uint8_t* buffer);
    bool Get_BurnerEarlyBadAddress_perCE(std::uint8_t* buffer, std::uint32_t count);
    bool Vender_Read_72(std::uint8_t* buffer, std::uint32_t count);
    // a = 0: table data at `index`; 1: the table's parameter block; 2: the RDT info block.
    bool ReadBBT(std::uint8_t* buffer, std::uint32_t count, std::uint8_t a, std::uint16_t index);
    bool Vender_MaxBad_PerPlane(std::uint8_t* buffer, bool flag);
    bool Get_RDT_BadBlock_Log(std::uint8_t* buffer, std::uint8_t a, std::uint16_t index,
                              std::uint32_t count);
    bool Get_RDT_Temperature_Time_Log(std::uint8_t* buffer, std::uint8_t a, std::uint16_t index,
                                      std::uint32_t count);
    bool Get_RDT_SDR_Log(std::uint8_t* buffer, std::uint8_t a, std::uint16_t index,
                         std::uint32_t count);
    bool Get_RDT_BadBlock_SpecialLog(std::uint8_t* buffer, std::uint32_t count,
                                     std::uint16_t index);
    bool CACHE_READ_FLASH(std::uint8_t* buffer, std::uint8_t b, std::uint8_t c, std::uint8_t a,
                          std::uint32_t count);
    // One builder for both directions: the read form reads, the write form writes 512 bytes.
    bool UpdateInfoCode(std::uint8_t* buffer, bool read);

    // --- Controller vendor commands, write class -----------------------------------------------
    bool DirectWriteSRAM(std::uint8_t* buffer, std::uint32_t count, std::uint8_t a, std::uint8_t b);
    bool DirectWriteInfoBlock(std::uint8_t* buffer, std::uint8_t page);
    bool Vendor_UnLock_Forzen();
    bool SetCEMap(std::uint8_t* buffer);
    bool CACHE_WRITE_FLASH(std::uint8_t* buffer, std::uint8_t b, std::uint8_t c, std::uint8_t a,
                           std::uint32_t count);
    bool DoCut_EFuse(std::uint8_t a, std::uint8_t b);
    bool ISPProgramPRAM(std::uint8_t* buffer, std::uint32_t count, bool programFlag);
    bool Write4ByteReg(std::uint8_t* buffer, std::uint8_t a);
    bool SetScanBadParameter_SATA3(std::uint8_t* buffer);
    bool Vender_Send_Seed(std::uint8_t* buffer, std::uint32_t count);
    bool WriteBBT(std::uint8_t* buffer, std::uint32_t count, std::uint8_t a, std::uint16_t index);
    bool Vender_Send_Binfile(std::uint8_t* buffer, std::uint32_t count, std::uint8_t a, bool flag);
    bool Vender_InitialPadAndDrive(std::uint8_t* buffer, std::uint8_t a);
    bool Scan_SDLL(std::uint8_t* buffer, std::uint8_t b, std::uint8_t c, std::uint8_t a,
                   std::uint32_t count);
    bool ISPProgramPRAM_ICode(std::uint8_t* buffer, std::uint32_t count, std::uint8_t chunkIndex,
                              std::uint8_t lastChunk);
    bool ISPVerifyPRAM_ICode(std::uint8_t* buffer, std::uint32_t count, std::uint8_t chunkIndex);
    bool PollingStatus();
    bool Vender_SendPattern();
    bool ResetCard();
    bool JumpToBoot();
    bool Reset_Smart();
    bool ISPProgramFlash();
    bool EraseAllBlock(std::uint8_t mode, bool flag);
    bool DetectThermalSensor(std::uint8_t index);
    bool SetScanBadParameter(std::uint8_t* buffer);
    bool PreFormat(std::uint8_t* buffer, std::uint8_t mode, bool flag);
    bool Vender_Cmd_A3();

    // Vendor-mode unlock: 0 failed, 1 unlocked, 2 answered without the acknowledgement. The
    // handshake is read from the station settings at the first call; the object keeps it, so
    // a slot job, which makes its own object, reads the settings once.
    std::uint32_t SetAPKey(bool check);

private:
    enum class InU2A { kTranslate, kAsIs };

    // Clears m_APCommand, sets bytes 0-1 to 08 F2 and bytes 2.. to `bytes`.
    void SetTunnelCDB(std::initializer_list<std::uint8_t> bytes);
    // The 28-bit tunnel: bytes 2-11 = 71, protocol, command, features, count, LBA low, mid,
    // high, device, sectors.
    void SetTaskFileCDB(std::uint8_t protocol, std::uint8_t command, std::uint8_t features,
                        std::uint8_t count, std::uint8_t lbaLow, std::uint8_t lbaMid,
                        std::uint8_t lbaHigh, std::uint8_t device, std::uint8_t sectors);
    // Translates m_APCommand in U2A mode when asked, sends it to m_DriveNo, true on result 0.
    bool Send(InU2A u2a, bool dataIn, void* buffer, std::uint32_t length,
              std::uint32_t timeOut = kDefaultTimeOut);
    bool SendVendorRead(std::uint8_t features, std::uint8_t count, std::uint8_t lbaLow,
                        std::uint8_t lbaMid, std::uint8_t lbaHigh, std::uint8_t sectors,
                        std::uint8_t* buffer, std::uint32_t length,
                        std::uint32_t timeOut = kDefaultTimeOut);
    bool SendVendorWrite(std::uint8_t features, std::uint8_t count, std::uint8_t lbaLow,
                         std::uint8_t lbaMid, std::uint8_t lbaHigh, std::uint8_t sectors,
                         std::uint8_t* buffer, std::uint32_t length, InU2A u2a = InU2A::kTranslate);
    // Vendor commands whose only argument is the sector count (no address bytes).
    bool SendVendorReadCount(std::uint8_t features, std::uint8_t* buffer, std::uint32_t count);
    bool SendVendorWriteCount(std::uint8_t features, std::uint8_t* buffer, std::uint32_t count);
    bool SendLba28(std::uint8_t protocol, std::uint8_t command, std::uint8_t deviceBase,
                   std::uint32_t sectors, std::uint32_t lba, bool dataIn, std::uint8_t* buffer,
                   std::uint32_t length);
    bool SendLba48(std::uint8_t command, bool layoutA, std::uint32_t count, std::uint32_t lbaLow,
                   std::uint32_t lbaHigh, bool dataIn, std::uint8_t* buffer, std::uint32_t length);
    bool SendProtocol09(std::uint8_t features, std::uint8_t lbaLow, std::uint8_t lbaHigh);

    std::uint8_t m_APCommand[16];
    std::uint32_t m_OSLastError;  // also the open's error when the device did not open
    std::uint32_t m_DriveNo;
    bool m_U2AMode;
    // U2A mode: the slot's DevicePath as the Map listed it when the object was made. A pulled
    // drive refills the Map and shifts the entries after it, so reading the entry afresh on
    // every command could reach another slot's drive; empty while the entry has no disk.
    std::string m_PinnedDevicePath;
    bool m_UnlockHandshakeRead = false;
    std::optional<UnlockHandshake> m_UnlockHandshake;  // nothing: the setting is malformed
    std::uint32_t m_OpenError = 0;  // the OS error of the last failed open try
    std::string m_OpenPath;         // the path of that try
    bool m_LastSendNotOpened = false;
};
