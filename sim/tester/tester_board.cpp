/*
 * Answers CDBs as a tester board: INQUIRY and TEST UNIT READY directly, the 08 F2 vendor classes
 * through a handler chosen by class. Handlers here build their answer in a local buffer and pass
 * it to ReturnAnswer, which fits it to the host's transfer. SimSlot::PassThrough calls in with the
 * slot's lock held, so a handler may change the slot but must not take the lock again.
 */
#include "sim/tester/tester_board.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"
#include "sim/tester/tunnel_decode.h"

namespace sim {
namespace {

char HexDigit(unsigned value) {
    // The mask drops the higher bits, so a caller can pass a whole byte: 0x2A gives A, and 0x2A >>
    // 4 gives 2.
    return "0123456789ABCDEF"[value & 0x0F];
}

ScsiReply HandleTunnel(SimSlot& slot, const std::uint8_t* cdb, const Transfer& transfer) {
    // The SATA3 tester (kind 4) takes the 48-bit tunnel in layout B, the others in layout A.
    return RunTunnel(slot, cdb, transfer, slot.config.tester.kind == 4);
}

ScsiReply HandleUsbPage(SimSlot& slot, const std::uint8_t*, const Transfer& transfer) {
    std::uint8_t page[kUsbPageBytes];
    BuildUsbPage(slot, page);
    return ReturnAnswer(transfer, page, sizeof page);
}

ScsiReply HandleInquiry(SimSlot& slot, const Transfer& transfer) {
    std::uint8_t data[36];
    const TesterConfig& tester = slot.config.tester;
    // Major 12 and minor 10 give "120A", which fills the four-byte revision field; the remainder
    // keeps the major part to two digits.
    const std::string revision = platform::Format("%d%02X", tester.fwMajor % 100, tester.fwMinor);
    BuildInquiry(tester.signature.c_str(), tester.kind == 4 ? "SATA3-TESTER" : "SATA TESTER-S",
                 revision.c_str(), data);
    return ReturnAnswer(transfer, data, sizeof data);
}

}  // namespace

TesterHandler TesterClassHandler(std::uint8_t testerClass) {
    switch (testerClass) {
        case 0x71:
        case 0x48:
            // Both tunnel classes share this handler, which passes the whole CDB on, class byte
            // included.
            return HandleTunnel;
        case 0x50:
            return HandleTesterFunction;
        case 0x84:
            return HandlePowerOnOff;
        case 0x85:
            return HandleResetCard;
        case 0x90:
            return HandleResetTester;
        case 0x99:
            return HandleShortTest;
        case 0xA0:
            return HandleUsbPage;
        default:
            return nullptr;
    }
}

ScsiReply ExecuteTesterCdb(SimSlot& slot, const std::uint8_t* cdb, const Transfer& transfer) {
    if (cdb[0] == 0x12) {
        return HandleInquiry(slot, transfer);
    }
    // TEST UNIT READY succeeds even without a card or power, since the board answers for itself.
    if (cdb[0] == 0x00) {
        return ScsiReply::Good();
    }
    // Byte 1 must match too: 08 alone is the standard READ(6) opcode.
    if (cdb[0] != 0x08 || cdb[1] != 0xF2) {
        return ScsiReply::InvalidOpcode();
    }
    const TesterHandler handler = TesterClassHandler(cdb[2]);
    return handler != nullptr ? handler(slot, cdb, transfer) : ScsiReply::InvalidOpcode();
}

ScsiReply ReturnAnswer(const Transfer& transfer, const std::uint8_t* answer, std::size_t size) {
    if (transfer.phase != DataPhase::In) {
        // Without a data phase the answer is dropped and the command still succeeds; a data-out
        // transfer is refused.
        return transfer.phase == DataPhase::None ? ScsiReply::Good() : ScsiReply::InvalidField();
    }
    const std::size_t copied = std::min<std::size_t>(size, transfer.length);
    // The test allows a null answer of size 0, which clears the whole transfer. A 16-byte answer
    // in a 512-byte transfer leaves 496 bytes to clear; in an 8-byte transfer it is cut to 8.
    if (copied > 0) {
        std::memcpy(transfer.data, answer, copied);
    }
    std::memset(transfer.data + copied, 0, transfer.length - copied);
    return ScsiReply::Good();
}

void BuildInquiry(const char* vendor, const char* product, const char* revision,
                  std::uint8_t* data) {
    std::memset(data, 0, 36);
    data[1] = 0x80;  // removable
    data[2] = 0x06;
    data[3] = 0x02;
    // The additional length, counted after this byte: 36 - 5 = 31.
    data[4] = 31;
    // Longer text is cut at the field's width and no terminator is written.
    const auto put = [&](int offset, int width, const char* text) {
        const std::size_t length = std::strlen(text);
        for (int i = 0; i < width; ++i) {
            data[offset + i] =
                i < static_cast<int>(length) ? static_cast<std::uint8_t>(text[i]) : ' ';
        }
    };
    put(8, 8, vendor);
    put(16, 16, product);
    put(32, 4, revision);
}

void BuildUsbPage(const SimSlot& slot, std::uint8_t* page) {
    const TesterConfig& tester = slot.config.tester;
    std::memset(page, 0, kUsbPageBytes);
    // The USB IDs go low byte first, so 0x1234 is stored as 34 12; the calibration value further
    // down goes high byte first.
    page[8] = static_cast<std::uint8_t>(tester.usbVendorId);
    page[9] = static_cast<std::uint8_t>(tester.usbVendorId >> 8);
    page[10] = static_cast<std::uint8_t>(tester.usbProductId);
    page[11] = static_cast<std::uint8_t>(tester.usbProductId >> 8);
    page[118] = static_cast<std::uint8_t>(HexDigit(tester.number >> 4));
    page[120] = static_cast<std::uint8_t>(HexDigit(tester.number));
    // At most six characters are copied, and a shorter signature leaves zeros behind it.
    for (std::size_t i = 0; i < 6 && i < tester.signature.size(); ++i) {
        page[196 + i] = static_cast<std::uint8_t>(tester.signature[i]);
    }
    page[256] = tester.usbGeneration;
    page[257] = tester.sataGeneration;
    page[258] = tester.sataPowerOn;
    // Without a calibration the mark is left out as well, so a missing value can be told from a
    // stored zero.
    if (tester.calibrationRaw) {
        std::memcpy(page + 458, "TUCR", 4);
        page[462] = static_cast<std::uint8_t>(*tester.calibrationRaw >> 8);
        page[463] = static_cast<std::uint8_t>(*tester.calibrationRaw);
    }
    page[484] = tester.kind;
    // 3: the tester detects no card.
    page[486] = slot.drive.config.present ? tester.outputVoltage : 3;
}

void BuildCardDetectRecord(const SimSlot& slot, std::uint8_t* record) {
    std::memset(record, 0, 16);
    const bool present = slot.drive.config.present;
    record[5] = present ? 1 : 4;  // 4: the detect pin is not pulled low
    record[7] = present ? 0 : 1;  // still detecting while no card answers
    // Both detect bytes follow the configured presence alone; the card's power plays no part in
    // them.
    const AtaOutcome registers = slot.drive.Registers();
    record[8] = registers.status;
    record[10] = registers.error;
    // The record has room for the low byte of the count and for LBA bytes 0 to 2; the higher ones
    // are left out.
    record[11] = static_cast<std::uint8_t>(registers.count);
    record[12] = registers.lba[0];
    record[13] = registers.lba[1];
    record[14] = registers.lba[2];
    record[15] = registers.device;
}

}  // namespace sim
