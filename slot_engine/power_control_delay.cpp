/*
 * Works out the two bytes that go with a power or reset command: a delay and a switch-board flag.
 * The delay starts from a table row for the operation, and each later source overrides the earlier
 * one: tester kind, then controller, then the context's own power-on delay.
 */
#include "slot_engine/power_control_delay.h"

#include "file_formats/param_ini_keys.h"
#include "platform/profile.h"
#include "slot_engine/slot_device.h"
#include "tester_link/link_globals.h"

namespace {

struct DelayRule {
    std::uint8_t byDefault;
    std::uint8_t testerKind4;
    std::uint8_t br6120WhenZero;  // 0: the controller kind does not change the delay
    bool usesPowerOnDelayTime;
};

DelayRule RuleFor(PowerDelayKind kind) {
    switch (kind) {
        case PowerDelayKind::kResetCard:
            return {32, 96, 35, false};
        case PowerDelayKind::kResetTesterAndCard:
            return {101, 101, 35, false};
        case PowerDelayKind::kPowerOff:
            return {48, 96, 60, false};
        case PowerDelayKind::kPowerOn:
            return {53, 53, 60, true};
        case PowerDelayKind::kWaitReadyReset:
            return {48, 48, 35, false};
        case PowerDelayKind::kBasicPowerOff:
            return {37, 37, 0, false};
        case PowerDelayKind::kBasicPowerOn:
            return {53, 53, 35, true};
        case PowerDelayKind::kPowerOffOnProcess:
            return {48, 96, 35, false};
    }
    // Reached only by a value outside the enumerators; it gets the same row as kWaitReadyReset.
    return {48, 48, 35, false};
}

}  // namespace

std::uint8_t PowerOnDelayFor(const CSlotDevice& device, PowerDelayKind kind) {
    const DelayRule rule = RuleFor(kind);
    std::uint32_t delay = device.m_TesterKind >= 4 ? rule.testerKind4 : rule.byDefault;
    // A zero in the row skips the ini read, so kBasicPowerOff stays at 37 even on a BR6120. For
    // kPowerOff an ini value of 0 gives 60.
    if (device.m_IsBR6120 && rule.br6120WhenZero != 0) {
        const int value = ReadIniNumber(gParamIniPath.Get(), param_ini::kPowerOnDelay5207);
        delay = value != 0 ? static_cast<std::uint32_t>(value) : rule.br6120WhenZero;
    }
    if (rule.usesPowerOnDelayTime && device.m_PowerOnDelay != 0)
        delay = device.m_PowerOnDelay;
    // Only the low 8 bits are kept, so a delay has to stay within 255: 300 would leave as 44.
    return static_cast<std::uint8_t>(delay);
}

std::uint8_t SwitchBoardByte(const CSlotDevice& device) {
    const bool configured = platform::GetProfileInt(".\\TesterSetting.ini", "Options",
                                                    "SATA_Tester_Switch_Board", 0) != 0;
    return device.m_SwitchBoard || configured ? 1 : 0;
}
