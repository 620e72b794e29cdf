/*
 * Runs the firmware and USB mode checks against a simulated tester and compares both their results
 * and what they leave in the page passed to them. The fixture starts a bench with one tester in
 * slot 5, and the page it hands out points at the fixture's own tables, text and tile, where the
 * tests read the outcome back. The rule that decides from a firmware text whether the USB mode is
 * reported is also tried alone, without a bench.
 */
#include "ui/tester_checks.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "platform/text.h"
#include "platform/window_ui_recorder.h"
#include "sim/bench.h"
#include "support/fault_rule_helpers.h"
#include "support/sim_bench_fixture.h"
#include "support/station_state_fixture.h"

namespace {

class TesterChecksTest : public oxbend_test::StationStateTest {
protected:
    // The mode scope refers to the bench, so it goes first. The table tests keep the same order
    // before they start another tester.
    void TearDown() override {
        m_Mode.reset();
        m_Bench.reset();
        StationStateTest::TearDown();
    }

    // A tester of `kind` with firmware major.minor in slot 5; its drive number.
    std::uint32_t StartTester(std::uint8_t kind, std::uint8_t major, std::uint8_t minor) {
        sim::BenchConfig config = sim_test::OneSlotBench(sim::BenchMode::Tester);
        config.slots[0].slot = 5;
        config.slots[0].tester.kind = kind;
        config.slots[0].tester.fwMajor = major;
        config.slots[0].tester.fwMinor = minor;
        // The same for every tester here, so a recorded mode of 0 comes from the check and not
        // from the bench.
        config.slots[0].tester.usbGeneration = 2;
        m_Bench = sim::Bench::Create(config);
        m_Mode = std::make_unique<sim_test::StationModeScope>(*m_Bench);
        return sim_test::DriveNumber(*m_Bench, 5);
    }

    TesterCheckPage Page() {
        TesterCheckPage page;
        page.logRoot = MakeLogRoot();
        page.statusTile = &m_Tile;
        page.testerKinds = m_Kinds;
        page.usbModes = m_UsbModes;
        page.testerFwText = &m_FwText;
        return page;
    }

    platform::RecordingSlotTile m_Tile;
    std::array<std::int32_t, 25> m_Kinds{};
    std::array<std::int32_t, 25> m_UsbModes{};
    std::string m_FwText = "unset";
    std::unique_ptr<sim::Bench> m_Bench;
    std::unique_ptr<sim_test::StationModeScope> m_Mode;
};

TEST_F(TesterChecksTest, FirmwareAgainstTheMinimumOfItsKind) {
    const struct {
        std::uint8_t kind;
        std::uint8_t major;
        std::uint8_t minor;
        bool passes;
    } cases[] = {{4, 3, 0x08, true}, {4, 3, 0x07, false}, {4, 10, 0x00, true},
                 {1, 1, 0x33, true}, {1, 1, 0x32, false}, {2, 3, 0x00, true}};
    // The major number counts before the minor: kind 4 passes with 3.08 and with 10.00, but not
    // with 3.07.
    for (const auto& c : cases) {
        m_Mode.reset();
        m_Bench.reset();
        m_FwText = "unset";
        TesterCheckPage page = Page();
        const std::uint32_t drive = StartTester(c.kind, c.major, c.minor);
        EXPECT_EQ(CheckTesterFirmware(page, drive, 5), c.passes)
            << int(c.kind) << " " << int(c.minor);
        // The kind is recorded even when the firmware is refused.
        EXPECT_EQ(m_Kinds[5], c.kind);
        // Only a tester that passed leaves its firmware text.
        const std::string version = platform::Format("%d.%02x", c.major, c.minor);
        EXPECT_EQ(m_FwText, c.passes ? version : "unset");
    }
}

TEST_F(TesterChecksTest, UsbModeOfASataIIITesterWhoseFirmwareReportsIt) {
    const struct {
        std::uint8_t kind;
        std::uint8_t major;
        std::uint8_t minor;
        std::int32_t usbMode;
    } cases[] = {{4, 3, 0x08, 2}, {4, 4, 0x01, 0}, {4, 5, 0x0a, 2}, {3, 3, 0x08, 0}};
    for (const auto& c : cases) {
        m_Mode.reset();
        m_Bench.reset();
        m_UsbModes = {};
        TesterCheckPage page = Page();
        const std::uint32_t drive = StartTester(c.kind, c.major, c.minor);
        // Run first, so the page already holds the tester's kind and firmware text when the mode
        // is checked.
        ASSERT_TRUE(CheckTesterFirmware(page, drive, 5));
        // A tester that does not report its mode still passes; its table entry is just 0.
        EXPECT_TRUE(CheckTesterUsbMode(page, drive, 5));
        EXPECT_EQ(m_UsbModes[5], c.usbMode) << int(c.kind) << " " << int(c.minor);
    }
}

// The tables have 25 entries, so slot 40 lies past their end, while the drive is still the one in
// slot 5.
TEST_F(TesterChecksTest, AnUnreadablePageFailsBothChecksAndRecordsNothingOutsideTheTables) {
    TesterCheckPage page = Page();
    const std::uint32_t drive = StartTester(4, 3, 0x08);
    m_Bench->Slot(5)->InjectFault(oxbend_test::ParsedFault("any status=2 always"));
    EXPECT_FALSE(CheckTesterFirmware(page, drive, 5));
    EXPECT_FALSE(CheckTesterUsbMode(page, drive, 5));
    EXPECT_EQ(m_FwText, "unset");
    // A slot outside the page's tables is checked but not recorded.
    EXPECT_FALSE(CheckTesterUsbMode(page, drive, 40));
}

TEST(FirmwareReportsUsbModeTest, FirstDigitAndLastTwoHexDigitsEachAtLeastThree) {
    const struct {
        const char* text;
        bool reports;
    } cases[] = {{"3.08", true},  {" 5.0a ", true}, {"3.02", false}, {"2.10", false},
                 {"4.01", false}, {"", false},      {"x.08", false}};
    // Blanks around the text do not count: " 5.0a " gives 5 and 0x0a, which is 10, and both reach
    // 3. "2.10" fails on its first digit although 0x10 is 16.
    for (const auto& c : cases) {
        EXPECT_EQ(FirmwareReportsUsbMode(c.text), c.reports) << c.text;
    }
}

}  // namespace
