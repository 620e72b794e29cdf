/*
 * Checks the text a slot's tile shows after an identify. The first test builds IDENTIFY blocks by
 * hand and sends them straight through ReadIdentifyStrings and ComposeIdentifyText, with no bench.
 * The fixture's tests run IdentifySlotThread against a simulated one-slot bridge bench: OpenBench
 * puts the drive in a chosen code state, then Identified makes the call and hands back the filled
 * record. Settings and bench have to be in place before Identified is called.
 */
#include "station_flows/slot_identify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "file_formats/settings_paths.h"
#include "platform/profile.h"
#include "support/sim_bench_fixture.h"
#include "support/station_state_fixture.h"

namespace {

// An IDENTIFY block with ATA strings: each pair of characters stored second byte first.
std::array<std::uint8_t, 512> Identify(const std::string& serial, const std::string& firmware,
                                       const std::string& model) {
    std::array<std::uint8_t, 512> block{};
    const auto put = [&block](int firstWord, int words, std::string text) {
        text.resize(static_cast<std::size_t>(words) * 2, ' ');
        for (int i = 0; i < words * 2; ++i) {
            // The i ^ 1 swaps the two bytes of each word: for the model at word 27, character 0
            // goes to byte 55 and character 1 to byte 54.
            block[static_cast<std::size_t>(2 * firstWord + (i ^ 1))] =
                static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
        }
    };
    put(10, 10, serial);
    put(23, 4, firmware);
    put(27, 20, model);
    return block;
}

std::array<std::uint8_t, 512> NoModel(std::array<std::uint8_t, 512> identify) {
    // Bytes 54 to 93 are words 27 to 46, the whole model field. Zeros are needed here, because an
    // empty model passed to Identify is padded with spaces instead.
    std::fill(identify.begin() + 54, identify.begin() + 94, std::uint8_t{0});
    return identify;
}

TEST(SlotIdentifyTextTest, TheTileTextFollowsTheModelTheFirmwareAndTheSlotCount) {
    const auto production = Identify("OXB0000000001", "SBF0A100", "OXBEND SATA SSD");
    const char* serial = "ABCDEFGHIJKLM";
    // Names are cut into lines of ten characters, so a model of exactly ten gives one line and no
    // empty one after it. RDTS0A10 drops the size line, and SBRM03.0 gets no firmware line even
    // with eight slots.
    const struct {
        const char* name;
        std::array<std::uint8_t, 512> identify;
        int slots;
        const char* text;
    } cases[] = {
        // Eight slots: four model lines (blank ones too), the firmware line.
        {"eight slots", production, 8,
         "512 MB*OXBEND SAT*A SSD     *          *OXB0000000*001*SBF0A100"},
        {"24 slots", production, 24, "512 MB*OXBEND SAT*A SSD*OXB0000000*001*"},
        {"model ending at a line", Identify(serial, "SBF0A100", "TENCHARSXY"), 24,
         "512 MB*TENCHARSXY*ABCDEFGHIJ*KLM*"},
        {"RDT firmware", Identify(serial, "RDTS0A10", "OXBEND MODEL 12"), 24,
         "OXBEND MOD*EL 12*ABCDEFGHIJ*KLM*"},
        {"boot code name", Identify(serial, "SBRM03.0", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD"),
         8, "512 MB*ABCDEFGHIJ*KLMNOPQRST*UVWXYZ0123*456789ABCD*ABCDEFGHIJ*KLM*"},
        {"no model", NoModel(Identify(serial, "SBF0A100", "")), 8, "512 MB"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(
            ComposeIdentifyText("512 MB", ReadIdentifyStrings(entry.identify.data(), entry.slots)),
            entry.text);
    }
}

class SlotIdentifyTest : public oxbend_test::StationStateTest {
protected:
    void SetUp() override {
        StationStateTest::SetUp();
        std::filesystem::create_directories(Root() / "Configuration" / "System");
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "SlotNumber", "24");
    }

    void OpenBench(sim::CodeState code) {
        sim::BenchConfig config = sim_test::OneSlotBench(sim::BenchMode::Bridge);
        config.slots[0].drive.powerOnCode = code;
        m_Bench = sim::Bench::Create(config);
        m_Mode.emplace(*m_Bench);
    }

    static SlotIdentifyRecord Identified(std::uint8_t drive, bool full) {
        SlotIdentifyRecord record;
        record.driveNumber = drive;
        record.fullIdentify = full ? 1 : 0;
        // The thread routine is called directly on the test's own thread, so the record is
        // complete when it returns. A failure must give 0 together with the text "Error", and
        // textReady is set in both outcomes.
        const std::uint32_t result = IdentifySlotThread(record, LinkMode::kU2A);
        EXPECT_EQ(result, std::string(record.text) == "Error" ? 0u : 1u);
        EXPECT_EQ(record.textReady, 1);
        return record;
    }

    // Declared before the map scope, which is built from a reference to the bench: members are
    // destroyed in reverse order, so the scope goes first.
    std::unique_ptr<sim::Bench> m_Bench;
    std::optional<sim_test::MapScope> m_Mode;
};

TEST_F(SlotIdentifyTest, ADriveInItsBootCodeShowsItsSizeInMegabytesAndItsIdentity) {
    OpenBench(sim::CodeState::Boot);
    EXPECT_STREQ(Identified(1, true).text, "16384 MB*VL00 BOOT *OXB0000000*001*");
}

TEST_F(SlotIdentifyTest, ADriveInItsFlashCodeShowsTheCapacityItMayBeGivenAfterAScan) {
    platform::WriteProfileString(".\\param.ini", "Options", "AutoCapacity_SizeArray", "8,16,32");
    platform::WriteProfileString(".\\param.ini", "Flash Info", "Flh_SingleCE_Capacity", "4096");
    platform::WriteProfileString(kMPToolSettingPath, "General Info", "Capacity", "16");
    OpenBench(sim::CodeState::Flash);
    EXPECT_STREQ(Identified(1, true).text, "16(16) GB*OXBEND SAT*A SSD*OXB0000000*001*");
    // Without the full identify the number in brackets is left out; the identity lines stay the
    // same.
    EXPECT_STREQ(Identified(1, false).text, "16 GB*OXBEND SAT*A SSD*OXB0000000*001*");
}

TEST_F(SlotIdentifyTest, NoDriveOrNoAnswerGivesError) {
    // Asked before OpenBench, so no bench exists yet; number 5 below is asked with a bench that
    // has just one slot.
    EXPECT_STREQ(Identified(0, true).text, "Error");
    OpenBench(sim::CodeState::Boot);
    EXPECT_STREQ(Identified(5, true).text, "Error");
}

TEST_F(SlotIdentifyTest, AnEntryBeyondTheMapsCountIsNotRead) {
    OpenBench(sim::CodeState::Boot);
    // A stale entry behind the listed ones still names the bench's drive.
    RefillRootDevice([&](ROOT_Device& root) {
        std::strncpy(root.Map[1].DevicePath, m_Bench->DevicePath(1).c_str(),
                     sizeof root.Map[1].DevicePath - 1);
    });
    EXPECT_STREQ(Identified(2, true).text, "Error");
    // Drive 1 still answers after the refill, so the error for number 2 comes from the map's count
    // and not from a lost bench.
    EXPECT_STRNE(Identified(1, true).text, "Error");
}

}  // namespace
