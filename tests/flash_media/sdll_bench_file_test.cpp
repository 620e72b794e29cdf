// The bench-file keys of a drive's timing windows: values, defaults and refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "sim/bench_file.h"
#include "support/station_state_fixture.h"

namespace {

// Checks how sim::ReadBenchFile turns the Sdll keys of a slot into its SdllWindowModel. Each test
// passes key lines to Read, which writes a one-slot bench.ini and parses it, then examines either
// the model in slots[0] or the error text. Accepted values come first, then the fallback to the
// model's own defaults, then the refused spellings and ranges.
class SdllBenchFileTest : public oxbend_test::StationStateTest {
protected:
    // The fixed head ends inside [Slot 1], so the keys passed in belong to that section, which
    // comes back as slots[0]. Callers supply the line ends.
    std::optional<sim::BenchConfig> Read(const std::string& slotKeys, std::string* error) {
        WriteFile("bench.ini", "[Bench]\r\nMode=Bridge\r\n[Slot 1]\r\n" + slotKeys);
        return sim::ReadBenchFile(".\\bench.ini", error);
    }
};

TEST_F(SdllBenchFileTest, KeysSetTheDrivesWindows) {
    std::string error;
    const auto bench = Read(
        "SdllBestDuty=9,3\r\nSdllReadWindow=0x80-0x180\r\nSdllWriteWindow=16 - 400\r\n"
        "SdllNarrowing=4\r\nSdllHardwareDelay=0x103 0xED\r\nSdllPadFailCEs=2,9\r\n",
        &error);
    ASSERT_TRUE(bench) << error;
    const sim::SdllWindowModel& m = bench->slots[0].drive.sdll;
    EXPECT_EQ(m.bestDuty[0], 9);
    EXPECT_EQ(m.bestDuty[1], 3);
    EXPECT_EQ(m.readMin, 0x80);
    EXPECT_EQ(m.readMax, 0x180);
    EXPECT_EQ(m.writeMin, 16);
    EXPECT_EQ(m.writeMax, 400);
    EXPECT_EQ(m.narrowing, 4);
    EXPECT_EQ(m.hwRead, 0x103);
    EXPECT_EQ(m.hwWrite, 0xED);
    // Each listed CE sets the bit of its own number: 2 and 9 give 0x204.
    EXPECT_EQ(m.padFailCes, (1u << 2) | (1u << 9));
}

TEST_F(SdllBenchFileTest, OneDutyServesBothChannelsAndMissingKeysKeepTheDefaults) {
    std::string error;
    const auto bench = Read("SdllBestDuty=12\r\nSdllReadWindow=0x120-0x100\r\n", &error);
    ASSERT_TRUE(bench) << error;
    const sim::SdllWindowModel& m = bench->slots[0].drive.sdll;
    // Taking the expected values from a default-constructed model keeps this test valid when a
    // default changes.
    const sim::SdllWindowModel defaults;
    EXPECT_EQ(m.bestDuty[0], 12);
    EXPECT_EQ(m.bestDuty[1], 12);
    EXPECT_EQ(m.readMin, 0x120);  // above the maximum: no window at any duty
    EXPECT_EQ(m.readMax, 0x100);
    EXPECT_EQ(m.writeMin, defaults.writeMin);
    EXPECT_EQ(m.writeMax, defaults.writeMax);
    EXPECT_EQ(m.narrowing, defaults.narrowing);
    EXPECT_EQ(m.hwRead, defaults.hwRead);
    EXPECT_EQ(m.padFailCes, 0u);
}

TEST_F(SdllBenchFileTest, BadValuesAreRefusedWithTheReason) {
    // Several entries sit just past a limit: duty 16, a delay of 0x10000 that no longer fits 16
    // bits, and CE 32, one past the last bit of a 32-bit mask. Others give too few or too many
    // numbers, or none.
    const std::vector<std::string> bad = {
        "SdllBestDuty=16",         "SdllBestDuty=1,2,3",
        "SdllBestDuty=",           "SdllBestDuty=x",
        "SdllReadWindow=0x60",     "SdllReadWindow=0x60-512",
        "SdllWriteWindow=-1-20",   "SdllNarrowing=abc",
        "SdllHardwareDelay=0x100", "SdllHardwareDelay=1,0x10000",
        "SdllPadFailCEs=32",       "SdllPadFailCEs=",
    };
    for (const std::string& line : bad) {
        std::string error;
        EXPECT_FALSE(Read(line + "\r\n", &error)) << line;
        const std::string key = line.substr(0, line.find('='));
        EXPECT_NE(error.find("bad value"), std::string::npos) << line << ": " << error;
        // The message carries the key in lower case, so the key is lowered before the search.
        EXPECT_NE(error.find(platform::ToLowerAscii(key)), std::string::npos) << error;
    }
}

}  // namespace
