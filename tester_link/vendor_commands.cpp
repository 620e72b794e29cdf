// Builders of the controller's vendor commands: ATA command 21 (read class) and 31 (write class)
// in the 28-bit tunnel with the vendor sub-command in the features byte, and the vendor-mode
// unlock.
#include <cstring>

#include "platform/clock.h"
#include "tester_link/cdb_fields.h"
#include "tester_link/tester_command.h"
#include "tester_link/unlock_key.h"

using namespace cdb;

namespace {

constexpr std::uint32_t kFlashIdTimeOut = 6;  // seconds: a silent flash position is given up
constexpr std::uint32_t kUnlockAnswerLength = 16;

constexpr int kScanBadParameterTries = 10;
constexpr std::uint32_t kScanBadParameterWaitMs = 100;

}  // namespace

// Fills the command record, then sends it. `count` goes to the drive's count register, `sectors`
// is the tester's own count and `length` is the size of the host buffer in bytes. They are passed
// apart because they can differ, as in Get_RDT_BadBlock_SpecialLog.
bool CTesterCommand::SendVendorRead(std::uint8_t features, std::uint8_t count, std::uint8_t lbaLow,
                                    std::uint8_t lbaMid, std::uint8_t lbaHigh, std::uint8_t sectors,
                                    std::uint8_t* buffer, std::uint32_t length,
                                    std::uint32_t timeOut) {
    SetTaskFileCDB(kPioIn, kVendorRead, features, count, lbaLow, lbaMid, lbaHigh, kDevice, sectors);
    return Send(InU2A::kTranslate, true, buffer, length, timeOut);
}

// The write twin of SendVendorRead. It takes no time-out, so Send's default applies, and it lets
// the caller pick the U2A treatment: DoCut_EFuse and Vender_SendPattern pass kAsIs.
bool CTesterCommand::SendVendorWrite(std::uint8_t features, std::uint8_t count, std::uint8_t lbaLow,
                                     std::uint8_t lbaMid, std::uint8_t lbaHigh,
                                     std::uint8_t sectors, std::uint8_t* buffer,
                                     std::uint32_t length, InU2A u2a) {
    SetTaskFileCDB(kPioOut, kVendorWrite, features, count, lbaLow, lbaMid, lbaHigh, kDevice,
                   sectors);
    return Send(u2a, false, buffer, length);
}

// For sub-commands whose LBA registers stay 00. One byte of `count` serves as both the drive's and
// the tester's count, while the length uses the full value, so they agree for counts up to 255: a
// count of 4 gives 04, 04 and 4 * kSector bytes.
bool CTesterCommand::SendVendorReadCount(std::uint8_t features, std::uint8_t* buffer,
                                         std::uint32_t count) {
    const std::uint8_t n = Byte(count, 0);
    return SendVendorRead(features, n, 0x00, 0x00, 0x00, n, buffer, count * kSector);
}

bool CTesterCommand::SendVendorWriteCount(std::uint8_t features, std::uint8_t* buffer,
                                          std::uint32_t count) {
    const std::uint8_t n = Byte(count, 0);
    return SendVendorWrite(features, n, 0x00, 0x00, 0x00, n, buffer, count * kSector);
}

bool CTesterCommand::SendProtocol09(std::uint8_t features, std::uint8_t lbaLow,
                                    std::uint8_t lbaHigh) {
    SetTaskFileCDB(kWriteClass, kVendorWrite, features, 0x01, lbaLow, 0x20, lbaHigh, kDevice, 0x01);
    if (!m_U2AMode) {
        return Send(InU2A::kAsIs, false, nullptr, 0);
    }
    // The SAT form is a PIO data-out command of one sector: a bridge expects the sector.
    std::uint8_t zeros[kSector] = {};
    return Send(InU2A::kTranslate, false, zeros, sizeof(zeros));
}

// --- Read class ---------------------------------------------------------------------------------

bool CTesterCommand::DirectReadInfoBlock(std::uint8_t* buffer, std::uint8_t page) {
    // Page 3 needs a buffer of 2 * kSector bytes here, but DirectWriteInfoBlock sends four sectors
    // for the same page, so a buffer sized for this read is too small for that write.
    const std::uint8_t n = page == 3 ? 2 : 1;
    return SendVendorRead(0x28, n, page, 0x00, 0x00, n, buffer, n * kSector);
}

bool CTesterCommand::GetFlashID(std::uint8_t* buffer, std::uint8_t flashNumber) {
    return SendVendorRead(0x14, 0x01, 0x00, 0x00, flashNumber, 0x01, buffer, kSector,
                          kFlashIdTimeOut);
}

bool CTesterCommand::ScanAllFlashID(std::uint8_t* buffer) {
    return SendVendorRead(0x15, 0x01, 0x00, 0x00, 0x00, 0x01, buffer, kSector, kFlashIdTimeOut);
}

// `a` is split low byte first: 0x0123 puts 23 in LBA low and 01 in LBA mid, and `b` follows in LBA
// high.
bool CTesterCommand::ReadUniqueID(std::uint8_t* buffer, std::uint8_t b, std::uint16_t a) {
    return SendVendorRead(0x16, 0x01, Byte(a, 0), Byte(a, 1), b, 0x01, buffer, kSector);
}

bool CTesterCommand::DirectReadSRAM(std::uint8_t* buffer, std::uint32_t count, std::uint8_t a,
                                    std::uint8_t b) {
    const std::uint8_t n = Byte(count, 0);
    return SendVendorRead(0x12, n, 0x00, a, b, n, buffer, count * kSector);
}

// Shares sub-command 12 with DirectReadSRAM: the command equals that of DirectReadSRAM with 0 and
// this `a` as its last two arguments.
bool CTesterCommand::DirectReadSRAM_DDR(std::uint8_t* buffer, std::uint32_t count, std::uint8_t a) {
    const std::uint8_t n = Byte(count, 0);
    return SendVendorRead(0x12, n, 0x00, 0x00, a, n, buffer, count * kSector);
}

bool CTesterCommand::GetSystemInfo(std::uint8_t* buffer, std::uint32_t count) {
    return SendVendorReadCount(0x13, buffer, count);
}

bool CTesterCommand::Vender_Check_CRC(std::uint8_t* buffer, std::uint32_t count) {
    return SendVendorReadCount(0x30, buffer, count);
}

bool CTesterCommand::ISPVerifyFlash(std::uint8_t* buffer, std::uint32_t count, std::uint8_t a,
                                    std::uint8_t b) {
    const std::uint8_t n = Byte(count, 0);
    return SendVendorRead(0x31, n, 0x00, a, b, n, buffer, count * kSector);
}

// Goes out in the read class although it is named an erase, so the caller must supply one sector
// for the answer.
bool CTesterCommand::EraseISPCode(std::uint8_t* buffer) {
    return SendVendorReadCount(0x46, buffer, 1);
}

bool CTesterCommand::Read4ByteReg(std::uint8_t* buffer, std::uint8_t a) {
    return SendVendorRead(0x61, 0x01, 0x00, a, 0x00, 0x01, buffer, kSector);
}

// Sub-commands 76 to 7D come in pairs: the even one reads one sector, the odd one after it reads
// `count` sectors into a buffer the caller must size to match.
bool CTesterCommand::Get_ALLBadBlockCount_perCE(std::uint8_t* buffer) {
    return SendVendorReadCount(0x76, buffer, 1);
}

bool CTesterCommand::Get_ALLBadBlockAddress_perCE(std::uint8_t* buffer, std::uint32_t count) {
    return SendVendorReadCount(0x77, buffer, count);
}

bool CTesterCommand::Get_LaterBadBlockCount_perCE(std::uint8_t* buffer) {
    return SendVendorReadCount(0x78, buffer, 1);
}

bool CTesterCommand::Get_LaterBadBlockAddress_perCE(std::uint8_t* buffer, std::uint32_t count) {
    return SendVendorReadCount(0x79, buffer, count);
}

bool CTesterCommand::Get_EarlyBadBlockCount_perCE(std::uint8_t* buffer) {
    return SendVendorReadCount(0x7A, buffer, 1);
}

bool CTesterCommand::Get_EarlyBadBlockAddress_perCE(std::uint8_t* buffer, std::uint32_t count) {
    return SendVendorReadCount(0x7B, buffer, count);
}

bool CTesterCommand::Get_BurnerEarlyBadCount_perCE(std::uint8_t* buffer) {
    return SendVendorReadCount(0x7C, buffer, 1);
}

bool CTesterCommand::Get_BurnerEarlyBadAddress_perCE(std::uint8_t* buffer, std::uint32_t count) {
    return SendVendorReadCount(0x7D, buffer, count);
}

bool CTesterCommand::Vender_Read_72(std::uint8_t* buffer, std::uint32_t count) {
    return SendVendorReadCount(0x72, buffer, count);
}

// With `a` = 0 and index 0x0123 the LBA bytes are 00 23 01; with `a` = 1 they are 01 00 00.
// WriteBBT differs: it sends the index whatever `a` is.
bool CTesterCommand::ReadBBT(std::uint8_t* buffer, std::uint32_t count, std::uint8_t a,
                             std::uint16_t index) {
    // Only the table data (a = 0) is addressed by the index.
    const std::uint16_t x = a == 0 ? index : 0;
    const std::uint8_t n = Byte(count, 0);
    return SendVendorRead(0x7F, n, a, Byte(x, 0), Byte(x, 1), n, buffer, count * kSector);
}

bool CTesterCommand::Vender_MaxBad_PerPlane(std::uint8_t* buffer, bool flag) {
    return SendVendorRead(0xA8, 0x01, 0x00, Flag(flag), 0x00, 0x01, buffer, kSector);
}

// Sub-commands 50, 51 and 52 share one layout: `a` in LBA low, then the index in LBA mid and high,
// low byte first. Index 0x0102 sends 02, then 01.
bool CTesterCommand::Get_RDT_BadBlock_Log(std::uint8_t* buffer, std::uint8_t a, std::uint16_t index,
                                          std::uint32_t count) {
    const std::uint8_t n = Byte(count, 0);
    return SendVendorRead(0x50, n, a, Byte(index, 0), Byte(index, 1), n, buffer, count * kSector);
}

bool CTesterCommand::Get_RDT_Temperature_Time_Log(std::uint8_t* buffer, std::uint8_t a,
                                                  std::uint16_t index, std::uint32_t count) {
    const std::uint8_t n = Byte(count, 0);
    return SendVendorRead(0x51, n, a, Byte(index, 0), Byte(index, 1), n, buffer, count * kSector);
}

bool CTesterCommand::Get_RDT_SDR_Log(std::uint8_t* buffer, std::uint8_t a, std::uint16_t index,
                                     std::uint32_t count) {
    const std::uint8_t n = Byte(count, 0);
    return SendVendorRead(0x52, n, a, Byte(index, 0), Byte(index, 1), n, buffer, count * kSector);
}

// The drive's count register and the buffer length still follow `count`: a count of 2 sends 02 to
// the drive and needs two sectors of buffer.
bool CTesterCommand::Get_RDT_BadBlock_SpecialLog(std::uint8_t* buffer, std::uint32_t count,
                                                 std::uint16_t index) {
    // The tester's sector count is 80 whatever the count is.
    return SendVendorRead(0x54, Byte(count, 0), 0x00, Byte(index, 0), Byte(index, 1), 0x80, buffer,
                          count * kSector);
}

// The arguments come in the order b, c, a, but the LBA registers take a, b, c from low to high.
// CACHE_WRITE_FLASH and Scan_SDLL use the same order.
bool CTesterCommand::CACHE_READ_FLASH(std::uint8_t* buffer, std::uint8_t b, std::uint8_t c,
                                      std::uint8_t a, std::uint32_t count) {
    const std::uint8_t n = Byte(count, 0);
    return SendVendorRead(0x11, n, a, b, c, n, buffer, count * kSector);
}

bool CTesterCommand::UpdateInfoCode(std::uint8_t* buffer, bool read) {
    if (read) {
        return SendVendorRead(0x29, 0x01, 0x00, 0x00, 0x00, 0x01, buffer, kSector);
    }
    return SendVendorWrite(0x29, 0x01, 0x01, 0x00, 0x00, 0x01, buffer, kSector);
}

// --- Write class, PIO data out ------------------------------------------------------------------

bool CTesterCommand::DirectWriteSRAM(std::uint8_t* buffer, std::uint32_t count, std::uint8_t a,
                                     std::uint8_t b) {
    const std::uint8_t n = Byte(count, 0);
    return SendVendorWrite(0x24, n, 0x00, a, b, n, buffer, count * kSector);
}

bool CTesterCommand::DirectWriteInfoBlock(std::uint8_t* buffer, std::uint8_t page) {
    const std::uint8_t n = page == 3 ? 4 : 1;
    return SendVendorWrite(0x25, n, page, 0x00, 0x00, n, buffer, n * kSector);
}

// A data-out command carries its sector even when the sub-command has nothing to pass, so zeros
// are sent. PollingStatus does the same.
bool CTesterCommand::Vendor_UnLock_Forzen() {
    std::uint8_t zeros[kSector] = {};
    return SendVendorWrite(0x05, 0x01, 0x00, 0x00, 0x00, 0x01, zeros, sizeof(zeros));
}

bool CTesterCommand::SetCEMap(std::uint8_t* buffer) {
    return SendVendorWrite(0x06, 0x01, 0x00, 0x01, 0x00, 0x01, buffer, kSector);
}

bool CTesterCommand::CACHE_WRITE_FLASH(std::uint8_t* buffer, std::uint8_t b, std::uint8_t c,
                                       std::uint8_t a, std::uint32_t count) {
    const std::uint8_t n = Byte(count, 0);
    return SendVendorWrite(0x21, n, a, b, c, n, buffer, count * kSector);
}

bool CTesterCommand::DoCut_EFuse(std::uint8_t a, std::uint8_t b) {
    std::uint8_t zeros[kSector] = {};
    return SendVendorWrite(0x27, 0x01, a, b, 0x00, 0x01, zeros, sizeof(zeros), InU2A::kAsIs);
}

bool CTesterCommand::ISPProgramPRAM(std::uint8_t* buffer, std::uint32_t count, bool programFlag) {
    const std::uint8_t n = Byte(count, 0);
    return SendVendorWrite(0x40, n, 0x00, Flag(programFlag), 0x00, n, buffer, count * kSector);
}

bool CTesterCommand::Write4ByteReg(std::uint8_t* buffer, std::uint8_t a) {
    return SendVendorWrite(0x60, 0x01, 0x00, a, 0x00, 0x01, buffer, kSector);
}

bool CTesterCommand::SetScanBadParameter_SATA3(std::uint8_t* buffer) {
    return SendVendorWriteCount(0x70, buffer, 1);
}

bool CTesterCommand::Vender_Send_Seed(std::uint8_t* buffer, std::uint32_t count) {
    return SendVendorWriteCount(0x80, buffer, count);
}

bool CTesterCommand::WriteBBT(std::uint8_t* buffer, std::uint32_t count, std::uint8_t a,
                              std::uint16_t index) {
    const std::uint8_t n = Byte(count, 0);
    return SendVendorWrite(0x81, n, a, Byte(index, 0), Byte(index, 1), n, buffer, count * kSector);
}

bool CTesterCommand::Vender_Send_Binfile(std::uint8_t* buffer, std::uint32_t count, std::uint8_t a,
                                         bool flag) {
    const std::uint8_t n = Byte(count, 0);
    return SendVendorWrite(0x82, n, 0x00, a, Flag(flag), n, buffer, count * kSector);
}

bool CTesterCommand::Vender_InitialPadAndDrive(std::uint8_t* buffer, std::uint8_t a) {
    return SendVendorWrite(0xAA, 0x02, 0x00, 0x00, a, 0x01, buffer, 2 * kSector);
}

bool CTesterCommand::Scan_SDLL(std::uint8_t* buffer, std::uint8_t b, std::uint8_t c, std::uint8_t a,
                               std::uint32_t count) {
    const std::uint8_t n = Byte(count, 0);
    return SendVendorWrite(0xAB, n, a, b, c, n, buffer, count * kSector);
}

// LBA mid carries `lastChunk` and LBA high `chunkIndex`, the reverse of the argument order.
// ISPVerifyPRAM_ICode puts the chunk index in the same register, and it too sends data to the
// drive rather than reading it back.
bool CTesterCommand::ISPProgramPRAM_ICode(std::uint8_t* buffer, std::uint32_t count,
                                          std::uint8_t chunkIndex, std::uint8_t lastChunk) {
    const std::uint8_t n = Byte(count, 0);
    return SendVendorWrite(0xBD, n, 0x00, lastChunk, chunkIndex, n, buffer, count * kSector);
}

bool CTesterCommand::ISPVerifyPRAM_ICode(std::uint8_t* buffer, std::uint32_t count,
                                         std::uint8_t chunkIndex) {
    const std::uint8_t n = Byte(count, 0);
    return SendVendorWrite(0xBE, n, 0x00, 0x00, chunkIndex, n, buffer, count * kSector);
}

bool CTesterCommand::PollingStatus() {
    std::uint8_t zeros[kSector] = {};
    return SendVendorWrite(0xCC, 0x01, 0x00, 0x00, 0x00, 0x01, zeros, sizeof(zeros));
}

bool CTesterCommand::Vender_SendPattern() {
    // The initializer sets six bytes and the language fills the rest of the sector with 00, so no
    // stack contents are sent.
    std::uint8_t pattern[kSector] = {0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
    return SendVendorWrite(0x00, 0x01, 0x00, 0x00, 0x00, 0x01, pattern, sizeof(pattern),
                           InU2A::kAsIs);
}

// --- Write class, protocol 09 -------------------------------------------------------------------

bool CTesterCommand::ResetCard() {
    return SendProtocol09(0x01, 0x00, 0x00);
}

bool CTesterCommand::JumpToBoot() {
    return SendProtocol09(0x0F, 0x00, 0x00);
}

bool CTesterCommand::Reset_Smart() {
    return SendProtocol09(0x02, 0x00, 0x00);
}

bool CTesterCommand::ISPProgramFlash() {
    return SendProtocol09(0x41, 0x00, 0x00);
}

// The arguments change places on the way: `flag` goes to LBA low and `mode` to LBA high, on either
// side of the fixed 20.
bool CTesterCommand::EraseAllBlock(std::uint8_t mode, bool flag) {
    return SendProtocol09(0x26, Flag(flag), mode);
}

bool CTesterCommand::DetectThermalSensor(std::uint8_t index) {
    // The index shares the device register with the bits of kDevice. The mask keeps it to the low
    // four bits, so an index of 0x12 is sent as 2.
    const auto device = static_cast<std::uint8_t>(kDevice | (index & 0x0F));
    // Sub-command 52 also serves Get_RDT_SDR_Log; the ATA command, 31 here and 21 there, tells
    // them apart. Unlike SendProtocol09, this passes no buffer in U2A mode either.
    SetTaskFileCDB(kWriteClass, kVendorWrite, 0x52, 0x01, 0x00, 0x20, 0x00, device, 0x01);
    return Send(InU2A::kTranslate, false, nullptr, 0);
}

// Waits before the first try and after each one, the successful one included. Success at once
// costs 200 ms of waiting and ten failures cost 1100 ms, on top of the time spent in Send, and the
// calling thread is blocked throughout.
bool CTesterCommand::SetScanBadParameter(std::uint8_t* buffer) {
    platform::SleepMs(kScanBadParameterWaitMs);
    for (int attempt = 0; attempt < kScanBadParameterTries; ++attempt) {
        // LBA mid is 10 in the protocol 09 commands that pass a buffer in both modes (here,
        // PreFormat, Vender_Cmd_A3) and 20 in SendProtocol09 and DetectThermalSensor.
        SetTaskFileCDB(kWriteClass, kVendorWrite, 0x70, 0x01, 0x00, 0x10, 0x00, kDevice, 0x01);
        if (Send(InU2A::kTranslate, false, buffer, kSector)) {
            platform::SleepMs(kScanBadParameterWaitMs);
            return true;
        }
        platform::SleepMs(kScanBadParameterWaitMs);
    }
    return false;
}

bool CTesterCommand::PreFormat(std::uint8_t* buffer, std::uint8_t mode, bool flag) {
    // Mode 2 sends one sector; modes 0 and 1 the two-sector form with their sub-mode, any other
    // mode the two-sector form with sub-mode 00.
    const std::uint8_t n = mode == 2 ? 1 : 2;
    const std::uint8_t subMode = mode == 0 ? 0x01 : (mode == 1 ? 0x02 : 0x00);
    // Mode 0 sends count 2 with LBA high 01, mode 1 count 2 with 02, and mode 2 count 1 with 00.
    // `n` sets both counts and the length together, so `buffer` must hold two sectors for any mode
    // but 2.
    SetTaskFileCDB(kWriteClass, kVendorWrite, 0x08, n, Flag(flag), 0x10, subMode, kDevice, n);
    return Send(InU2A::kTranslate, false, buffer, n * kSector);
}

bool CTesterCommand::Vender_Cmd_A3() {
    SetTaskFileCDB(kWriteClass, kVendorWrite, 0xA3, 0x01, 0x00, 0x10, 0x00, kDevice, 0x01);
    std::uint8_t zeros[kSector] = {};
    return Send(InU2A::kAsIs, false, zeros, sizeof(zeros));
}

// --- Vendor-mode unlock -------------------------------------------------------------------------

std::uint32_t CTesterCommand::SetAPKey(bool check) {
    // The flag is kept apart from the optional so that a refused setting is remembered as well: a
    // later call reuses the first result, good or bad, instead of reading the file again.
    if (!m_UnlockHandshakeRead) {
        m_UnlockHandshake = LoadUnlockHandshake();
        m_UnlockHandshakeRead = true;
    }
    const std::optional<UnlockHandshake>& handshake = m_UnlockHandshake;
    if (!handshake) {
        std::memset(m_APCommand, 0, sizeof(m_APCommand));
        return 0;  // a malformed key setting: nothing is sent
    }
    const auto& key = handshake->key;
    if (m_U2AMode) {
        // ATA PASS-THROUGH(12), non-data, the key in the task-file registers; the check flag
        // does not apply (a bridge returns no answer block).
        std::memset(m_APCommand, 0, sizeof(m_APCommand));
        // The key must stay in bytes 4 to 8, where MaskUnlockKey looks for it; moved elsewhere, it
        // would remain readable in texts that rely on that mask. The bytes are already in the
        // bridge's form, hence kAsIs.
        const std::uint8_t sat[] = {0xA1,   0x06,   0x00,   0x00, key[0], key[1],
                                    key[2], key[3], key[4], 0xE0, 0x00,   0x00};
        std::memcpy(m_APCommand, sat, sizeof(sat));
        return Send(InU2A::kAsIs, false, nullptr, 0) ? 1 : 0;
    }
    SetTaskFileCDB(kNoData, 0xE0, 0x00, key[0], key[1], key[2], key[3], key[4], Flag(check));
    if (!check) {
        return Send(InU2A::kAsIs, false, nullptr, 0) ? 1 : 0;
    }
    std::uint8_t answer[kUnlockAnswerLength] = {};
    if (!Send(InU2A::kAsIs, true, answer, sizeof(answer))) {
        return 0;
    }
    const auto& ack = handshake->ack;
    return answer[1] == ack[0] && answer[2] == ack[1] && answer[6] == ack[2] ? 1 : 2;
}
