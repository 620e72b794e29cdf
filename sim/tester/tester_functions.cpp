// Class 50 of the tester board: card detect, firmware version, voltage, currents, the
// controller's firmware name and the DEVSLP lines, dispatched by the function code in byte 3.
#include <algorithm>
#include <cstring>

#include "sim/tester/tester_board.h"

namespace sim {
namespace {

ScsiReply HandleCardDetect(SimSlot& slot, const std::uint8_t*, const Transfer& transfer) {
    ++slot.tester.cardDetects;
    std::uint8_t record[16];
    BuildCardDetectRecord(slot, record);
    // Called after the record is built, so whatever this changes in the drive cannot show in the
    // present answer. It also runs when ReturnAnswer then refuses the transfer.
    slot.drive.NoteStateRead();
    return ReturnAnswer(transfer, record, sizeof record);
}

ScsiReply HandleFirmwareVersion(SimSlot& slot, const std::uint8_t*, const Transfer& transfer) {
    std::uint8_t answer[16] = {};
    answer[8] = slot.config.tester.fwMajor;
    answer[9] = slot.config.tester.fwMinor;
    return ReturnAnswer(transfer, answer, sizeof answer);
}

// Answer bytes 10-12 zero: the voltage was set.
ScsiReply HandleAdjustVoltage(SimSlot& slot, const std::uint8_t* cdb, const Transfer& transfer) {
    // Each code is logged, repeats included, and the answer is the same for all of them.
    slot.tester.voltageCodes.push_back(cdb[4]);
    const std::uint8_t answer[16] = {};
    return ReturnAnswer(transfer, answer, sizeof answer);
}

std::uint16_t CardCurrentRaw(const SimSlot& slot) {
    // An unpowered card draws no current. Both current functions read through here, so they agree
    // on that.
    return slot.drive.Powered() ? slot.config.tester.cardCurrentRaw : 0;
}

// Byte 4: 00 reads the highest reading (bytes 0 high, 1 low), 01 clears it.
ScsiReply HandleMaxCurrent(SimSlot& slot, const std::uint8_t* cdb, const Transfer& transfer) {
    std::uint8_t answer[16] = {};
    if (cdb[4] == 0x01) {
        // Clearing restarts the peak from the present current, not from zero: with a card drawing
        // 300 the next read gives 300. The clearing command itself answers zeros, and a byte 4
        // other than 01 counts as a read.
        slot.tester.peakCurrentRaw = CardCurrentRaw(slot);
    } else {
        answer[0] = static_cast<std::uint8_t>(slot.tester.peakCurrentRaw >> 8);
        answer[1] = static_cast<std::uint8_t>(slot.tester.peakCurrentRaw);
    }
    return ReturnAnswer(transfer, answer, sizeof answer);
}

ScsiReply HandleCardCurrent(SimSlot& slot, const std::uint8_t*, const Transfer& transfer) {
    const std::uint16_t raw = CardCurrentRaw(slot);
    // Reading the current also raises the peak. With a peak of 300, a reading of 450 makes it 450,
    // and a later reading of 0 with the power off leaves it there.
    slot.tester.peakCurrentRaw = std::max(slot.tester.peakCurrentRaw, raw);
    std::uint8_t answer[16] = {};
    answer[10] = static_cast<std::uint8_t>(raw >> 8);
    answer[11] = static_cast<std::uint8_t>(raw);
    return ReturnAnswer(transfer, answer, sizeof answer);
}

// The running firmware's name, the two bytes of each pair swapped.
ScsiReply HandleFirmwareName(SimSlot& slot, const std::uint8_t*, const Transfer& transfer) {
    // The name comes from the drive, so a missing or unpowered one is answered as not ready.
    if (!slot.drive.config.present || !slot.drive.Powered()) {
        return ScsiReply::NoMedium();
    }
    std::uint8_t answer[16] = {};
    const std::string& name = slot.drive.FirmwareName();
    for (std::size_t i = 0; i < 8; ++i) {
        const std::uint8_t c = i < name.size() ? static_cast<std::uint8_t>(name[i]) : ' ';
        // Flipping the lowest bit of the index swaps each pair: 0 with 1, 2 with 3, so "ABCD" goes
        // out as "BADC". A name is cut at eight characters or padded with blanks to eight before
        // the swap, and bytes 8 to 15 stay zero.
        answer[i ^ 1] = c;
    }
    return ReturnAnswer(transfer, answer, sizeof answer);
}

// 1 asserts the line, 2 releases it.
ScsiReply HandleDevSleepLine(SimSlot& slot, const std::uint8_t* cdb, const Transfer& transfer) {
    slot.tester.devSleepLine = cdb[4];
    // The tester keeps the raw byte, while the drive sees the line asserted for exactly 1 and
    // released for other values. The line changes with or without power, unlike the feature
    // setting below.
    slot.drive.health.devSleepAsserted = cdb[4] == 1;
    // There is nothing to report, so a data-in transfer comes back all zeros.
    return ReturnAnswer(transfer, nullptr, 0);
}

ScsiReply HandleDevSleepFeature(SimSlot& slot, const std::uint8_t* cdb, const Transfer& transfer) {
    slot.tester.devSleepFeature = cdb[4];
    // The tester sends the drive SET FEATURES (enable or disable Device Sleep).
    if (slot.drive.Powered()) {
        slot.drive.health.devSleepEnabled = cdb[4] == 1;
    }
    return ReturnAnswer(transfer, nullptr, 0);
}

}  // namespace

// Picks the handler by function code and returns null for an unlisted one, so the caller must test
// the result before using it.
TesterHandler TesterFunctionHandler(std::uint8_t function) {
    switch (function) {
        case 0x00:
            return HandleCardDetect;
        case 0x30:
            return HandleFirmwareVersion;
        case 0x18:
            return HandleAdjustVoltage;
        case 0x24:
            return HandleMaxCurrent;
        case 0x20:
            return HandleCardCurrent;
        case 0x60:
            return HandleFirmwareName;
        case 0x05:
            return HandleDevSleepLine;
        case 0x06:
            return HandleDevSleepFeature;
        default:
            return nullptr;
    }
}

ScsiReply HandleTesterFunction(SimSlot& slot, const std::uint8_t* cdb, const Transfer& transfer) {
    const TesterHandler handler = TesterFunctionHandler(cdb[3]);
    // The class is known by now, so an unknown function is an invalid field, where an unknown
    // class is an invalid opcode. The handler gets the whole CDB and reads its own argument from
    // byte 4 if it has one.
    return handler != nullptr ? handler(slot, cdb, transfer) : ScsiReply::InvalidField();
}

}  // namespace sim
