// Helpers of the flash-media tests on a simulated bench: a drive of the test's mode brought to
// burner code with its system information read, faults from their text form, and faults that
// hit only one form of the unlock key.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"
#include "sim/controller/controller.h"
#include "steps/bring_up_fixture.h"
#include "support/fault_rule_helpers.h"
#include "tester_link/unlock_key.h"

namespace flash_media_test {

class FlashMediaTest : public steps_test::BringUpTest {
protected:
    // The bench of the test's mode, adjusted, with the drive running the burner code the PRAM
    // programming loads and the geometry read from its system information.
    template <class Adjust>
    CSlotDevice& StartOnBurnerCode(Adjust&& adjust) {
        CSlotDevice& device = Start(std::forward<Adjust>(adjust));
        EXPECT_TRUE(device.CheckRunningCode(3, 0, 1, "", nullptr)) << device.m_ErrorMessage;
        EXPECT_TRUE(device.DoISPProgramPRAM(false)) << device.m_ErrorMessage;
        EXPECT_TRUE(device.CheckSystemInfo()) << device.m_ErrorMessage;
        return device;
    }
    CSlotDevice& StartOnBurnerCode() {
        return StartOnBurnerCode([](sim::SlotConfig&) {});
    }

    void Inject(const std::string& rule) { Slot().InjectFault(oxbend_test::ParsedFault(rule)); }

    // The card record's byte `testerByte` (tester mode) or `bridgeByte` (bridge mode) reads
    // `value`, for `count` ("once", "always", "times=N").
    void CardRecordReads(int testerByte, int bridgeByte, int value, const char* count) {
        const bool tester = GetParam() == sim::BenchMode::Tester;
        Inject(platform::Format("%s answer[%d]=%d %s", tester ? "tester:50/00" : "ata:00",
                                tester ? testerByte : bridgeByte, value, count));
    }
    void CardStateReads(int state, const char* count) { CardRecordReads(8, 13, state, count); }
    void CardStateReadFails() {
        Inject(GetParam() == sim::BenchMode::Tester ? "tester:50/00 status=2 always"
                                                    : "ata:00 status=2 always");
    }

    // Tester mode: a fault on the unlock key sent with (`checked` true) or without the answer
    // check, the other form still passes. Behind a bridge both forms are one command.
    static std::string UnlockKeyFault(bool checked, const char* action) {
        const auto& key = kDefaultUnlockHandshake.key;
        return platform::Format("cdb:08F27100E000%02X%02X%02X%02X%02X%02X %s", key[0], key[1],
                                key[2], key[3], key[4], checked ? 1 : 0, action);
    }

    template <class Inspect>
    auto OnDrive(Inspect&& inspect) {
        return Slot().Locked([&](sim::SimSlot& slot) { return inspect(slot.drive); });
    }

    int CountLines(const std::string& line) const {
        int count = 0;
        for (const std::string& each : ReportLines()) {
            count += each == line ? 1 : 0;
        }
        return count;
    }
};

}  // namespace flash_media_test
