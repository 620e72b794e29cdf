// Injected faults, seen through the transport and the builders.
#include <gtest/gtest.h>

#include "sim/fault_rule.h"
#include "support/fault_rule_helpers.h"
#include "support/sim_bench_fixture.h"

namespace {

using sim::BenchMode;
using sim::FaultRule;

// A rule text is a target, an action and an optional count. The accepted rows fix the defaults:
// with no count the rule fires once, "always" is stored as -1, and codes after the target are
// hexadecimal without a prefix, so "ata:21/13" gives 0x21 and 0x13 while "oserror=31" is decimal
// 31.
TEST(FaultRule, ParsesTheTextForm) {
    const struct {
        const char* text;
        FaultRule::Target target;
        std::uint8_t code;
        int sub;  // -1: any
        FaultRule::Action action;
        std::uint32_t value;
        // Filled only by the answer action: "answer[8]=0xD0" gives offset 8 and value 0xD0. The
        // other actions leave it 0.
        std::uint32_t offset;
        int remaining;
    } cases[] = {
        {"ata:EC status=2", FaultRule::Target::Ata, 0xEC, -1, FaultRule::Action::ScsiStatus, 2, 0,
         1},
        {"ata:21/13 oserror=31 always", FaultRule::Target::Ata, 0x21, 0x13,
         FaultRule::Action::OsError, 31, 0, -1},
        {"tester:50/00 answer[8]=0xD0 times=3", FaultRule::Target::Tester, 0x50, 0x00,
         FaultRule::Action::AnswerByte, 0xD0, 8, 3},
        {"any timeout once", FaultRule::Target::Any, 0, -1, FaultRule::Action::Timeout, 0, 0, 1},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto rule = FaultRule::Parse(c.text, &error);
        // Fatal, because the checks below dereference the rule; the parser's message tells which
        // row failed and why.
        ASSERT_TRUE(rule) << c.text << ": " << error;
        EXPECT_EQ(rule->target, c.target) << c.text;
        EXPECT_EQ(rule->code, c.code) << c.text;
        // An absent sub code becomes -1 here, which keeps it apart from an explicit zero such as
        // "tester:50/00".
        EXPECT_EQ(rule->sub ? *rule->sub : -1, c.sub) << c.text;
        EXPECT_EQ(rule->action, c.action) << c.text;
        EXPECT_EQ(rule->value, c.value) << c.text;
        EXPECT_EQ(rule->offset, c.offset) << c.text;
        EXPECT_EQ(rule->remaining, c.remaining) << c.text;
    }
    // Every refusal says why, so a bench file or a test can show it.
    const struct {
        const char* text;
        const char* why;
    } bad[] = {
        {"", "a fault needs a target and an action"},
        {"ata:EC", "a fault needs a target and an action"},
        {"ata:ECC status=2", "unknown fault target \"ata:ECC\""},
        {"cdb:0 status=2", "unknown fault target \"cdb:0\""},
        {"ata:EC status=0", "fault status must be 1 to 255 (0 is success), not \"status=0\""},
        {"ata:EC status=256", "fault status must be 1 to 255 (0 is success), not \"status=256\""},
        {"ata:EC oserror=0 once", "fault oserror must not be 0 (0 is success), not \"oserror=0\""},
        {"ata:EC answer[1]=0x100", "fault answer byte must be 0 to 255, not \"answer[1]=0x100\""},
        {"ata:EC answer[x]=1", "unknown fault action \"answer[x]=1\""},
        {"ata:EC explode", "unknown fault action \"explode\""},
        {"ata:EC status=2 twice", "unknown fault count \"twice\""},
        {"ata:EC status=2 once x", "unexpected \"x\" after the fault"},
    };
    for (const auto& c : bad) {
        std::string error;
        EXPECT_FALSE(FaultRule::Parse(c.text, &error)) << c.text;
        // The whole message is compared, so rewording one in the parser means changing its row
        // here.
        EXPECT_EQ(error, c.why) << c.text;
    }
}

class Faults : public ::testing::TestWithParam<BenchMode> {
protected:
    // The change runs before the bench is created from the configuration. The bench must exist
    // before the map scope and the command, which are both made from it.
    void Build(const std::function<void(sim::SlotConfig&)>& change = {}) {
        sim::BenchConfig config = sim_test::OneSlotBench(GetParam());
        // An empty std::function must not be called; it would throw std::bad_function_call.
        if (change) {
            change(config.slots[0]);
        }
        bench = sim::Bench::Create(config);
        mode.emplace(*bench);
        command.emplace(sim_test::DriveNumber(*bench, 1), sim_test::LinkModeOf(*bench));
    }
    // Needs Build first, since the bench pointer is null until then.
    void Inject(const char* text) { bench->Slot(1)->InjectFault(oxbend_test::ParsedFault(text)); }
    // Sends one identify below the command class's own helpers, so a test sees the raw result: 0
    // for success, a SCSI status such as 2, or one of the kResult codes. The buffer must hold 512
    // bytes.
    std::int32_t SendIdentify(std::uint8_t* buffer) {
        std::uint8_t cdb[16] = {0x08, 0xF2, 0x71, 0x01, 0xEC, 0x00, 0x01, 0, 0, 0, 0x00, 0x01};
        if (GetParam() == BenchMode::Bridge) {
            // Rewrites the CDB in place for the bridge. The ATA command stays 0xEC, so the same
            // "ata:EC" rule matches in both modes.
            CTesterCommand::TranslateToSAT(cdb);
        }
        return command->SendPassThroughDirect(command->GetDriveNo(), cdb, 1, buffer, 512, 900);
    }

    // Members are destroyed in reverse order: the command goes first, then the map scope and the
    // bench, and virtual time ends last.
    platform::VirtualTimeScope virtualTime;
    std::unique_ptr<sim::Bench> bench;
    std::optional<sim_test::MapScope> mode;
    std::optional<CTesterCommand> command;
};

TEST_P(Faults, ScsiStatusOnceThenTheCommandWorks) {
    Build();
    Inject("ata:EC status=2 once");
    std::uint8_t buffer[512];
    EXPECT_EQ(SendIdentify(buffer), 2);
    EXPECT_EQ(SendIdentify(buffer), 0);
}

// A single error 31 is hidden from the caller: the first attempt uses up the rule and the retry
// returns 0. With "always" the retries run out, and the second send gives up too because the rule
// is never used up; only ClearFaults brings the drive back.
TEST_P(Faults, Error31OnceIsRetriedAndAlwaysGivesUp) {
    Build();
    Inject("ata:EC oserror=31 once");
    std::uint8_t buffer[512];
    const std::uint32_t before = platform::ProcessClockMs();
    EXPECT_EQ(SendIdentify(buffer), 0);
    EXPECT_GE(platform::ProcessClockMs() - before, 50u);  // one retry, 50 ms later
    Inject("ata:EC oserror=31 always");
    EXPECT_EQ(SendIdentify(buffer), CTesterCommand::kResultGaveUp);
    EXPECT_EQ(SendIdentify(buffer), CTesterCommand::kResultGaveUp);
    bench->Slot(1)->ClearFaults();
    EXPECT_EQ(SendIdentify(buffer), 0);
}

TEST_P(Faults, DeviceThatDoesNotOpen) {
    Build([](sim::SlotConfig& slot) { slot.openError = platform::kErrorFileNotFound; });
    std::uint8_t buffer[512];
    EXPECT_EQ(SendIdentify(buffer), CTesterCommand::kResultOpenFailed);
}

// The key command still succeeds while the card state is stuck, so the fault shows only in the
// state read back.
TEST_P(Faults, CardThatNeverBecomesReady) {
    Build([](sim::SlotConfig& slot) { slot.stuckCardState = 0xD0; });
    ASSERT_EQ(command->SetAPKey(false), 1u);
    EXPECT_EQ(sim_test::ReadCardState(*command, GetParam()), 0xD0);
}

TEST_P(Faults, WrongAnswerByte) {
    Build();
    // Offset 20 is the low byte of word 10 (2 x 10). Only the data changes: the command still
    // reports success, and the next identify has the real byte again.
    Inject("ata:EC answer[20]=0x41 once");
    std::uint8_t identify[512] = {};
    ASSERT_TRUE(command->IdentifyDevice(identify));
    EXPECT_EQ(identify[20], 0x41);
    ASSERT_TRUE(command->IdentifyDevice(identify));
    EXPECT_EQ(identify[20], 'X');  // "OXB...": word 10 holds 'O' 'X', low byte first
}

TEST_P(Faults, TimeOutWaitsTheCommandsTimeOut) {
    Build();
    Inject("ata:21/14 timeout once");
    // This command does not match 21/14, so the rule is still waiting when GetFlashID runs.
    ASSERT_EQ(command->SetAPKey(false), 1u);
    std::uint8_t id[512];
    const std::uint32_t before = platform::ProcessClockMs();
    EXPECT_FALSE(command->GetFlashID(id, 0));
    EXPECT_GE(platform::ProcessClockMs() - before, 6000u);
    std::uint8_t sent[16];
    std::uint32_t osError = 0;
    // Asked before the second GetFlashID, so that the error belongs to the command that timed out.
    command->GetLastAPCommand(sent, osError);
    EXPECT_EQ(osError, platform::kErrorSemTimeout);
    EXPECT_TRUE(command->GetFlashID(id, 0));
}

// Runs each Faults test once per mode; the parser test needs no bench and runs once.
INSTANTIATE_TEST_SUITE_P(Modes, Faults, ::testing::Values(BenchMode::Tester, BenchMode::Bridge),
                         sim_test::ModeName);

}  // namespace
