// The tester's power classes: 84 power on or off, 85 card reset, 90 tester reset, 99 the
// power-to-ground short test. Each records the bytes it was sent.
#include <algorithm>

#include "sim/tester/tester_board.h"

namespace sim {

// 84 a d v s 00 01: action, delay, voltage select, switch-board byte.
ScsiReply HandlePowerOnOff(SimSlot& slot, const std::uint8_t* cdb, const Transfer& transfer) {
    PowerEvent event;
    event.kind = PowerEvent::Kind::PowerOnOff;
    event.action = cdb[3];
    event.delay = cdb[4];
    event.voltageSelect = cdb[5];
    event.switchBoard = cdb[6];
    slot.tester.powerLog.push_back(event);
    if (event.action == 0) {
        slot.drive.PowerOff();
    } else if (!slot.drive.Powered()) {
        slot.drive.PowerOn();
        slot.tester.peakCurrentRaw =
            std::max(slot.tester.peakCurrentRaw, slot.config.tester.peakCurrentRaw);
    }
    return ReturnAnswer(transfer, nullptr, 0);
}

// 85 d 00 b s 00 f: delay, byte 5, switch-board byte, BR6120 flag. The card is power-cycled.
ScsiReply HandleResetCard(SimSlot& slot, const std::uint8_t* cdb, const Transfer& transfer) {
    PowerEvent event;
    event.kind = PowerEvent::Kind::ResetCard;
    event.delay = cdb[3];
    event.resetByte = cdb[5];
    event.switchBoard = cdb[6];
    event.br6120Flag = cdb[8];
    slot.tester.powerLog.push_back(event);
    slot.drive.PowerOff();
    slot.drive.PowerOn();
    return ReturnAnswer(transfer, nullptr, 0);
}

// 90 80 00 m: the tester restarts; the card keeps its supply.
ScsiReply HandleResetTester(SimSlot& slot, const std::uint8_t* cdb, const Transfer& transfer) {
    PowerEvent event;
    event.kind = PowerEvent::Kind::ResetTester;
    event.mode = cdb[5];
    slot.tester.powerLog.push_back(event);
    return ReturnAnswer(transfer, nullptr, 0);
}

// Answer byte 7: short on the 5 V rail; byte 8: short on the 3.3 V rail.
ScsiReply HandleShortTest(SimSlot& slot, const std::uint8_t*, const Transfer& transfer) {
    ++slot.tester.shortTests;
    std::uint8_t answer[16] = {};
    answer[7] = slot.config.tester.short5V ? 1 : 0;
    answer[8] = slot.config.tester.short3V3 ? 1 : 0;
    return ReturnAnswer(transfer, answer, sizeof answer);
}

}  // namespace sim
