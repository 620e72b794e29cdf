// Builders of the standard ATA commands: the 28-bit task-file tunnel (class 71), the 48-bit
// tunnel (class 48) and the two plain SCSI CDBs.
#include <cstring>

#include "tester_link/cdb_fields.h"
#include "tester_link/tester_command.h"

using namespace cdb;

// Packs one 28-bit transfer. The low byte of `sectors` goes into both the count field and the last
// tunnel byte, so 256 sectors are sent as 00, which ATA reads as 256 for these commands. `length`
// goes to Send unchanged and must match `sectors` * 512.
bool CTesterCommand::SendLba28(std::uint8_t protocol, std::uint8_t command, std::uint8_t deviceBase,
                               std::uint32_t sectors, std::uint32_t lba, bool dataIn,
                               std::uint8_t* buffer, std::uint32_t length) {
    // LBA bits 24-31 are ORed into the device byte; callers keep the LBA below 2^28, so only
    // bits 24-27 reach it.
    const std::uint8_t n = Byte(sectors, 0);
    // With base E0 and LBA 0x0ABCDEF0 the device byte becomes E0 | 0A = EA, and the three LBA
    // fields get F0, DE and BC.
    const auto device = static_cast<std::uint8_t>(deviceBase | Byte(lba, 3));
    // The arguments run protocol, command, features, count, LBA low, mid, high, device, then the
    // number of data blocks. That last one is 0 in all the no-data commands here.
    SetTaskFileCDB(protocol, command, 0x00, n, Byte(lba, 0), Byte(lba, 1), Byte(lba, 2), device, n);
    return Send(InU2A::kTranslate, dataIn, buffer, length);
}

// Builds a 48-bit transfer in one of two byte orders. Layout A is used only outside U2A mode; with
// m_U2AMode set, a layout-A request is rearranged into layout B.
bool CTesterCommand::SendLba48(std::uint8_t command, bool layoutA, std::uint32_t count,
                               std::uint32_t lbaLow, std::uint32_t lbaHigh, bool dataIn,
                               std::uint8_t* buffer, std::uint32_t length) {
    // The address goes out lowest byte first: lbaLow 0x12345678 with lbaHigh 0x0001 gives 78 56 34
    // 12 01 00. The upper 16 bits of lbaHigh are dropped, as a 48-bit address has no room for
    // them.
    const std::uint8_t lba[6] = {Byte(lbaLow, 0), Byte(lbaLow, 1),  Byte(lbaLow, 2),
                                 Byte(lbaLow, 3), Byte(lbaHigh, 0), Byte(lbaHigh, 1)};
    if (layoutA && !m_U2AMode) {
        // Layout A repeats the one-byte count at the end, where layout B has no such copy, so its
        // LBA starts one place earlier in the list.
        const std::uint8_t n = Byte(count, 0);
        SetTunnelCDB({0x48, command, n, lba[0], lba[1], lba[2], lba[3], lba[4], lba[5], n});
    } else {
        // Layout B; a layout-A count (one byte) has 00 as its high byte. The SAT translation
        // reads this layout.
        const std::uint8_t countHigh = layoutA ? 0x00 : Byte(count, 1);
        // The count's low byte comes before its high byte: 0x0102 sectors are sent as 02 01.
        SetTunnelCDB({0x48, command, Byte(count, 0), countHigh, lba[0], lba[1], lba[2], lba[3],
                      lba[4], lba[5]});
    }
    return Send(InU2A::kTranslate, dataIn, buffer, length);
}

// Reads the 512-byte IDENTIFY DEVICE sector, so `buffer` must hold a full sector. The device byte
// is 00 here, unlike the other data commands.
bool CTesterCommand::IdentifyDevice(std::uint8_t* buffer) {
    SetTaskFileCDB(kPioIn, 0xEC, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01);
    return Send(InU2A::kTranslate, true, buffer, kSector);
}

// The size is given in bytes and divided by 512 with the remainder lost, while Send still gets the
// full byte length. Pass a multiple of 512, from 512 up to 131072 bytes (256 sectors).
bool CTesterCommand::ReadSectors(std::uint8_t* buffer, std::uint32_t byteLength,
                                 std::uint32_t lba) {
    return SendLba28(kPioIn, 0x20, kLbaDevice, byteLength / kSector, lba, true, buffer, byteLength);
}

bool CTesterCommand::WriteSectors(std::uint8_t* buffer, std::uint32_t byteLength,
                                  std::uint32_t lba) {
    return SendLba28(kPioOut, 0x30, kLbaDevice, byteLength / kSector, lba, false, buffer,
                     byteLength);
}

// Same limits on `byteLength` as ReadSectors. The opcode and the protocol byte must change
// together, since the protocol tells the bridge how the data phase of C8 runs.
bool CTesterCommand::ReadDma(std::uint8_t* buffer, std::uint32_t byteLength, std::uint32_t lba) {
    return SendLba28(kDmaIn, 0xC8, kLbaDevice, byteLength / kSector, lba, true, buffer, byteLength);
}

bool CTesterCommand::WriteDma(std::uint8_t* buffer, std::uint32_t byteLength, std::uint32_t lba) {
    return SendLba28(kDmaOut, 0xCA, kLbaDevice, byteLength / kSector, lba, false, buffer,
                     byteLength);
}

// Sends the same command as ReadDma but counts in sectors, so the byte length is derived and
// cannot disagree with the count: 8 sectors give 4096 bytes.
bool CTesterCommand::DMA_Read_DDR(std::uint8_t* buffer, std::uint32_t count, std::uint32_t lba) {
    return SendLba28(kDmaIn, 0xC8, kLbaDevice, count, lba, true, buffer, count * kSector);
}

bool CTesterCommand::DMA_Write_DDR(std::uint8_t* buffer, std::uint32_t count, std::uint32_t lba) {
    return SendLba28(kDmaOut, 0xCA, kLbaDevice, count, lba, false, buffer, count * kSector);
}

// Not interchangeable with DMA_Read_DDR: the DMA protocol byte is the same, but the opcode is 20
// and the device base is A0.
bool CTesterCommand::ReadSectors_DMA(std::uint8_t* buffer, std::uint32_t count, std::uint32_t lba) {
    return SendLba28(kDmaIn, 0x20, kDevice, count, lba, true, buffer, count * kSector);
}

bool CTesterCommand::WriteSectors_DMA(std::uint8_t* buffer, std::uint32_t count,
                                      std::uint32_t lba) {
    return SendLba28(kDmaOut, 0x30, kDevice, count, lba, false, buffer, count * kSector);
}

bool CTesterCommand::FlushCache() {
    SetTaskFileCDB(kNoData, 0xE7, 0x00, 0x00, 0x00, 0x00, 0x00, kDevice, 0x00);
    return Send(InU2A::kTranslate, false, nullptr, 0);
}

bool CTesterCommand::StandbyImmediate() {
    SetTaskFileCDB(kNoData, 0xE0, 0x00, 0x00, 0x00, 0x00, 0x00, kDevice, 0x00);
    return Send(InU2A::kTranslate, false, nullptr, 0);
}

// ATA requires the signature 4F, C2 in LBA mid and high for every SMART command; a drive aborts B0
// without it. Features D0 selects the data sector.
bool CTesterCommand::SmartReadData(std::uint8_t* buffer) {
    SetTaskFileCDB(kPioIn, 0xB0, 0xD0, 0x01, 0x00, 0x4F, 0xC2, kDevice, 0x01);
    return Send(InU2A::kTranslate, true, buffer, kSector);
}

// Under ATA the drive reports its health by leaving 4F, C2 in the LBA registers or changing them
// to F4, 2C. Those registers are not read here, so the return value is just that of Send.
bool CTesterCommand::SmartReturnStatus() {
    SetTaskFileCDB(kNoData, 0xB0, 0xDA, 0x00, 0x00, 0x4F, 0xC2, kDevice, 0x00);
    return Send(InU2A::kTranslate, false, nullptr, 0);
}

// The caller lays out the whole 512-byte sector, password and control word included; it is sent
// unchanged.
bool CTesterCommand::SecuritySetPassword(std::uint8_t* buffer) {
    SetTaskFileCDB(kPioOut, 0xF1, 0x00, 0x01, 0x00, 0x00, 0x00, kDevice, 0x01);
    return Send(InU2A::kTranslate, false, buffer, kSector);
}

// ATA wants this command directly before SecurityEraseUnit; another command in between makes the
// drive reject the erase.
bool CTesterCommand::SecurityErasePrepare() {
    SetTaskFileCDB(kNoData, 0xF3, 0x00, 0x00, 0x00, 0x00, 0x00, kDevice, 0x00);
    return Send(InU2A::kTranslate, false, nullptr, 0);
}

// Does not send the prepare step itself, so call SecurityErasePrepare first. The sector carries
// the password, and the protocol is the write class rather than the PIO-out value of the other
// security commands.
bool CTesterCommand::SecurityEraseUnit(std::uint8_t* buffer) {
    SetTaskFileCDB(kWriteClass, 0xF4, 0x00, 0x01, 0x00, 0x10, 0x00, kDevice, 0x01);
    return Send(InU2A::kTranslate, false, buffer, kSector);
}

// ATA drives count failed unlock attempts and refuse more after a few until a power cycle or
// hardware reset, so do not retry this in a loop.
bool CTesterCommand::SecurityUnlock(std::uint8_t* buffer) {
    SetTaskFileCDB(kPioOut, 0xF2, 0x00, 0x01, 0x00, 0x00, 0x00, kDevice, 0x01);
    return Send(InU2A::kTranslate, false, buffer, kSector);
}

// After this the drive rejects the password, unlock and erase commands until it is power-cycled,
// so it has to come last in a security sequence.
bool CTesterCommand::SecurityFreezeLock() {
    SetTaskFileCDB(kNoData, 0xF5, 0x00, 0x00, 0x00, 0x00, 0x00, kDevice, 0x00);
    return Send(InU2A::kTranslate, false, nullptr, 0);
}

bool CTesterCommand::SecurityDisablePassword(std::uint8_t* buffer) {
    SetTaskFileCDB(kPioOut, 0xF6, 0x00, 0x01, 0x00, 0x00, 0x00, kDevice, 0x01);
    return Send(InU2A::kTranslate, false, buffer, kSector);
}

bool CTesterCommand::DCOIdentify(std::uint8_t* buffer) {
    SetTaskFileCDB(kPioIn, 0xB1, 0xC2, 0x01, 0x00, 0x00, 0x00, kDevice, 0x01);
    return Send(InU2A::kTranslate, true, buffer, kSector);
}

// The sector must be a complete DCO structure with a valid checksum, because the drive checks it
// before changing its reported features.
bool CTesterCommand::DCOSet(std::uint8_t* buffer) {
    SetTaskFileCDB(kPioOut, 0xB1, 0xC3, 0x01, 0x00, 0x00, 0x00, kDevice, 0x01);
    return Send(InU2A::kTranslate, false, buffer, kSector);
}

// Fills the drive's sector buffer, not its media, so no LBA is given.
bool CTesterCommand::WriteBuffer(std::uint8_t* buffer) {
    SetTaskFileCDB(kPioOut, 0xE8, 0x00, 0x01, 0x00, 0x00, 0x00, kDevice, 0x01);
    return Send(InU2A::kTranslate, false, buffer, kSector);
}

bool CTesterCommand::WriteBufferZero() {
    // This sector lives on the stack, so Send must have finished with it when WriteBuffer returns.
    std::uint8_t zeros[kSector] = {};
    return WriteBuffer(zeros);
}

// The address comes back in the drive's registers, which are not read here; the caller gets only
// Send's result.
bool CTesterCommand::ReadNativeMaxAddress() {
    SetTaskFileCDB(kNoData, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, kDevice, 0x00);
    return Send(InU2A::kAsIs, false, nullptr, 0);
}

// ATA accepts this only directly after READ NATIVE MAX ADDRESS, so call ReadNativeMaxAddress
// first. Note the sense of `flag`: true makes the change temporary, false makes it permanent.
bool CTesterCommand::SetMaxAddress(std::uint32_t lba, bool flag) {
    // Count bit 0 asks the drive to keep the new maximum over a power cycle.
    const std::uint8_t keep = flag ? 0x00 : 0x01;
    // Unlike SendLba28, the LBA is masked here: 0x12345678 gives device byte E0 | 02 = E2, so
    // stray high bits cannot alter the LBA flag.
    const auto device = static_cast<std::uint8_t>(kLbaDevice | ((lba >> 24) & 0x0F));
    SetTaskFileCDB(kNoData, 0xF9, 0x00, keep, Byte(lba, 0), Byte(lba, 1), Byte(lba, 2), device,
                   0x00);
    return Send(InU2A::kAsIs, false, nullptr, 0);
}

// The 16-bit block count is split over the count and LBA low fields, and the offset over LBA mid
// and high, both in 512-byte units. For 0x0180 blocks the fields hold 80 and 01, and 196608 bytes
// are sent.
bool CTesterCommand::DownloadMicrocode(std::uint8_t* buffer, std::uint16_t blockCount,
                                       std::uint16_t blockOffset) {
    // Subcommand 03 (download with offsets) in the features byte.
    SetTaskFileCDB(kPioOut, 0x92, 0x03, Byte(blockCount, 0), Byte(blockCount, 1),
                   Byte(blockOffset, 0), Byte(blockOffset, 1), kDevice, Byte(blockCount, 0));
    return Send(InU2A::kTranslate, false, buffer, std::uint32_t{blockCount} * kSector);
}

bool CTesterCommand::TunnelNop() {
    SetTaskFileCDB(kNoData, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00);
    return Send(InU2A::kAsIs, false, nullptr, 0);
}

// The count travels as one byte here, even in layout B. Keep to 1 to 255 sectors, because a 48-bit
// command takes a count of zero as 65536.
bool CTesterCommand::ReadSectorsExt(std::uint8_t* buffer, std::uint32_t byteLength,
                                    std::uint32_t lbaLow, std::uint32_t lbaHigh) {
    return SendLba48(0x24, true, byteLength / kSector, lbaLow, lbaHigh, true, buffer, byteLength);
}

bool CTesterCommand::WriteSectorsExt(std::uint8_t* buffer, std::uint32_t byteLength,
                                     std::uint32_t lbaLow, std::uint32_t lbaHigh) {
    return SendLba48(0x34, true, byteLength / kSector, lbaLow, lbaHigh, false, buffer, byteLength);
}

bool CTesterCommand::ReadDmaExt(std::uint8_t* buffer, std::uint32_t byteLength,
                                std::uint32_t lbaLow, std::uint32_t lbaHigh) {
    return SendLba48(0x25, true, byteLength / kSector, lbaLow, lbaHigh, true, buffer, byteLength);
}

bool CTesterCommand::WriteDmaExt(std::uint8_t* buffer, std::uint32_t byteLength,
                                 std::uint32_t lbaLow, std::uint32_t lbaHigh) {
    return SendLba48(0x35, true, byteLength / kSector, lbaLow, lbaHigh, false, buffer, byteLength);
}

// Always uses layout B with its two-byte count, so 1 to 65535 sectors fit, the largest being
// 33553920 bytes. A count of 0 would give Send a length of 0 while ATA reads it as 65536 sectors.
bool CTesterCommand::ReadSectorsExt_SATA3(std::uint8_t* buffer, std::uint16_t count,
                                          std::uint32_t lbaLow, std::uint32_t lbaHigh) {
    return SendLba48(0x24, false, count, lbaLow, lbaHigh, true, buffer, count * kSector);
}

bool CTesterCommand::WriteSectorsExt_SATA3(std::uint8_t* buffer, std::uint16_t count,
                                           std::uint32_t lbaLow, std::uint32_t lbaHigh) {
    return SendLba48(0x34, false, count, lbaLow, lbaHigh, false, buffer, count * kSector);
}

bool CTesterCommand::ReadDmaExt_SATA3(std::uint8_t* buffer, std::uint16_t count,
                                      std::uint32_t lbaLow, std::uint32_t lbaHigh) {
    return SendLba48(0x25, false, count, lbaLow, lbaHigh, true, buffer, count * kSector);
}

bool CTesterCommand::WriteDmaExt_SATA3(std::uint8_t* buffer, std::uint16_t count,
                                       std::uint32_t lbaLow, std::uint32_t lbaHigh) {
    return SendLba48(0x35, false, count, lbaLow, lbaHigh, false, buffer, count * kSector);
}

bool CTesterCommand::Inquiry(std::uint8_t* buffer) {
    // m_APCommand is shared by the commands, so bytes left by the last one must be cleared before
    // a plain CDB is filled in.
    std::memset(m_APCommand, 0, sizeof(m_APCommand));
    m_APCommand[0] = 0x12;
    // The same 50 is passed to Send as the length; change both together, and `buffer` must hold
    // that many bytes.
    m_APCommand[4] = 50;  // allocation length
    return Send(InU2A::kAsIs, true, buffer, 50);
}

bool CTesterCommand::SATDeviceReset() {
    // ATA PASS-THROUGH(16), device-reset protocol, DEVICE RESET; its result does not matter.
    std::memset(m_APCommand, 0, sizeof(m_APCommand));
    m_APCommand[0] = 0x85;
    // The protocol sits in bits 1 to 4 of this byte: device reset is 9, and 9 << 1 = 12 hex. The
    // second CDB uses 15, giving 1E.
    m_APCommand[1] = 0x12;
    m_APCommand[14] = 0x08;
    Send(InU2A::kAsIs, false, nullptr, 0);
    // Then the return-response-information protocol, which tells whether the reset went through.
    std::memset(m_APCommand, 0, sizeof(m_APCommand));
    // Without the second clearing, byte 14 would still hold the 08 of the reset command.
    m_APCommand[0] = 0x85;
    m_APCommand[1] = 0x1E;
    std::uint8_t response[50] = {};
    return Send(InU2A::kAsIs, false, response, sizeof(response));
}
