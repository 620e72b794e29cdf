/*
 * Runs the flash ID read-out and its dialog against a simulated one-slot bench, in tester mode and
 * in bridge mode. A test starts the bench with a code state and a mask of populated CE positions,
 * may inject a fault rule that alters or fails one of the drive's answers, and then compares the
 * read-out's error text, identity, flash ID and CE scan. The fixture holds the virtual time, the
 * bench and the station mode, which are built in that order and released in reverse. Faults go to
 * the running bench, so they can be injected only after it has started.
 */
#include "dialogs/flash_id_dlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "ui/dialog_fixture.h"
#include "dialogs/flash_id_readout.h"
#include "platform/clock.h"
#include "ui/qt_test_app.h"
#include "sim/bench.h"
#include "support/fault_rule_helpers.h"
#include "support/sim_bench_fixture.h"
#include "ui/control_ids.h"

namespace {

using oxbend_test::WhenModal;

// ID text of a populated CE on the simulated drive as long as no fault alters it; the faults below
// replace its first byte.
const std::string kFirstId = "98 3C 98 B3 76 72 08";
// Text expected for a CE position without flash: seven zero bytes, the same length as a real ID.
const std::string kNoFlash = "00 00 00 00 00 00 00";

class FlashIdTest : public oxbend_test::OperatorDialogTest,
                    public ::testing::WithParamInterface<sim::BenchMode> {
protected:
    // The mode scope was built on the bench and the bench was created under the virtual time, so
    // they go in the reverse of that order, and before the base fixture cleans up.
    void TearDown() override {
        m_Mode.reset();
        m_Bench.reset();
        m_Time.reset();
        OperatorDialogTest::TearDown();
    }

    // A one-slot bench of the test's mode whose drive runs `code` with `ces` populated positions.
    std::uint32_t StartBench(sim::CodeState code, std::uint64_t cePositions = 0) {
        // Virtual time is set up first, so the bench is created and run under it.
        m_Time = std::make_unique<platform::VirtualTimeScope>();
        sim::BenchConfig config = sim_test::OneSlotBench(GetParam());
        config.slots[0].drive.powerOnCode = code;
        config.slots[0].drive.cePositionMask = cePositions;
        config.slots[0].drive.flashName = m_FlashName;
        m_Bench = sim::Bench::Create(config);
        m_Mode = std::make_unique<sim_test::StationModeScope>(*m_Bench);
        return sim_test::DriveNumber(*m_Bench, 1);
    }
    // Needs a started bench, because the rule goes to the drive in slot 1 of m_Bench.
    void Inject(const std::string& rule) {
        m_Bench->Slot(1)->InjectFault(oxbend_test::ParsedFault(rule));
    }
    // CE 3 and 9 in the flash map's package F1.
    void InstallFlashMap() {
        // CE 4 to 7 stand in neither package, so error texts name them without one, as in "4, "
        // against "3(F1), ".
        WriteFile("Configuration/Flash Map Cfg/map.ini",
                  "[Info]\r\nCfg Type=TYPE\r\n[TYPE]\r\nF0=CE0,CE1,CE2,\r\nF1=CE3,CE9,\r\n");
        // One setting names the map file, the other the Cfg Type section to read in it.
        SetStationSetting("FlashTypeFile", "map.ini");
        SetStationSetting("FlashCEType", "TYPE");
    }
    bool Bridge() const { return GetParam() == sim::BenchMode::Bridge; }

    // StartBench copies this name into the slot configuration, so a test has to change it before
    // starting the bench.
    std::string m_FlashName = "SBF0A100";
    std::unique_ptr<platform::VirtualTimeScope> m_Time;
    std::unique_ptr<sim::Bench> m_Bench;
    std::unique_ptr<sim_test::StationModeScope> m_Mode;
};

TEST_P(FlashIdTest, AllCEsAgree) {
    // The default mask of 0 does not mean an empty drive: the simulated drive then has the four
    // populated positions checked below.
    const FlashIdReadout readout = ReadFlashIdReadout(StartBench(sim::CodeState::Boot), "");
    EXPECT_EQ(readout.errorText, "");
    ASSERT_TRUE(readout.identity);
    // A drive on its boot code has no identify block to show.
    EXPECT_EQ(*readout.identity,
              (std::array<std::string, 3>{"Not ROM Mode", "Not ROM Mode", "Not ROM Mode"}));
    EXPECT_EQ(readout.flashId, kFirstId);
    ASSERT_TRUE(readout.ceIds);
    // Two CEs on each channel: positions 0, 1, 8 and 9.
    for (int ce = 0; ce < kFlashIdReadoutCEs; ++ce) {
        // Each channel has eight positions, so ce % 8 is the position within its channel: CE 9
        // gives 1 and is populated, CE 10 gives 2 and is not.
        EXPECT_EQ((*readout.ceIds)[ce], ce % 8 < 2 ? kFirstId : kNoFlash) << ce;
    }
}

TEST_P(FlashIdTest, ADriveOnItsFlashCodeShowsItsIdentity) {
    struct Case {
        const char* flashName;
        const char* shownName;
    };
    // The second flash name is not shown as it stands: behind a bridge the read-out puts " - -" in
    // its place. With a tester both cases expect the same three texts.
    for (const Case& c : {Case{"SBF0A100", "SBF0A100"}, Case{"SBFS0100", " - -"}}) {
        m_FlashName = c.flashName;
        const FlashIdReadout readout = ReadFlashIdReadout(StartBench(sim::CodeState::Flash), "");
        ASSERT_TRUE(readout.identity);
        EXPECT_EQ(readout.errorText, "");
        // Behind a bridge the block is IDENTIFY's; a tester's firmware-name answer holds no
        // serial number.
        const std::array<std::string, 3> identity =
            Bridge() ? std::array<std::string, 3>{"OXBEND SATA SSD", c.shownName, "OXB0000000001"}
                     : std::array<std::string, 3>{"Not ROM Mode", "Not ROM Mode", "Not ROM Mode"};
        EXPECT_EQ(*readout.identity, identity);
        EXPECT_EQ(readout.flashId, kFirstId);
        // Assigning a new bench would destroy the old one only after the new one was built, so
        // mode and bench are released before the next pass.
        m_Mode.reset();
        m_Bench.reset();
    }
}

TEST_P(FlashIdTest, CEsWithAnotherFlashAreNamedPerChannelWithTheirPackage) {
    InstallFlashMap();
    struct Case {
        const char* fault;
        int ce;  // the CE whose scan entry the fault changes, -1 none
        const char* text;
    };
    // The scan answer has eight bytes per CE, so CE n's ID starts at byte 8 * n: byte 24 belongs
    // to CE 3, 40 to CE 5 and 72 to CE 9. Every named CE is followed by a comma and a blank, even
    // the last one, and a channel without a differing CE gets no "CHn:" label.
    const std::vector<Case> cases = {
        {"ata:21/15 answer[24]=0x2C always", 3, "CH0: 3(F1), "},
        {"ata:21/15 answer[40]=0x2C always", 5, "CH0: 5, "},
        {"ata:21/15 answer[72]=0x2C always", 9, "CH1: 9(F1), "},
        // The first flash reads another ID than the scan: every populated CE differs.
        {"ata:21/14 answer[0]=0x2C always", -1,
         "CH0: 0(F0), 1(F0), 2(F0), 3(F1), 4, 5, 6, 7, CH1: 9(F1), "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const std::uint32_t drive = StartBench(sim::CodeState::Boot, 0x2FF);  // CE 0-7 and 9
        Inject(c.fault);
        const FlashIdReadout readout = ReadFlashIdReadout(drive, "");
        ASSERT_TRUE(readout.ceIds);
        for (int ce = 0; ce < kFlashIdReadoutCEs; ++ce) {
            // CE 8 stays empty under the mask 0x2FF. Its zero ID also differs from the first
            // flash's ID, yet the error texts do not name it, as only populated CEs are compared.
            const bool populated = ce < 8 || ce == 9;
            // With ce at -1 the first test matches no position, so the scan is expected unaltered:
            // that fault changes the separate read of the first flash.
            const std::string expected =
                ce == c.ce ? "2C 3C 98 B3 76 72 08" : (populated ? kFirstId : kNoFlash);
            EXPECT_EQ((*readout.ceIds)[ce], expected) << ce;
        }
        EXPECT_EQ(readout.errorText, c.text);
        m_Mode.reset();
        m_Bench.reset();
    }
}

TEST_P(FlashIdTest, FailuresEndTheReadOutWithTheirText) {
    struct Case {
        const char* fault;
        const char* text;
        bool identity;
    };
    // Command 21/15 gives the CE scan and 21/14 the first flash's ID; the failure of either one
    // ends the read-out with the same text.
    const std::vector<Case> cases = {
        {"ata:21/15 status=2 always", "Device Get Info Failed!!!", true},
        {"ata:21/14 status=2 always", "Device Get Info Failed!!!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const std::uint32_t drive = StartBench(sim::CodeState::Boot);
        Inject(c.fault);
        const FlashIdReadout readout = ReadFlashIdReadout(drive, "");
        EXPECT_EQ(readout.errorText, c.text);
        // The identity is already filled when these commands fail, so it stays in the result,
        // while the CE IDs are left unset.
        EXPECT_EQ(readout.identity.has_value(), c.identity);
        EXPECT_FALSE(readout.ceIds);
        m_Mode.reset();
        m_Bench.reset();
    }
}

TEST_P(FlashIdTest, TheTesterCheckRunsOnlyWithTesters) {
    const std::uint32_t drive = StartBench(sim::CodeState::Boot);
    Inject("tester:50/00 status=2 always");
    const FlashIdReadout readout = ReadFlashIdReadout(drive, "");
    // The same rule is injected in both modes, but behind a bridge it has no effect and the
    // read-out runs to its end.
    if (Bridge()) {
        EXPECT_EQ(readout.errorText, "");
        EXPECT_TRUE(readout.ceIds);
    } else {
        EXPECT_EQ(readout.errorText, "Tester Failed!!!");
        // An unset identity shows that the tester check comes before the identity is read.
        EXPECT_FALSE(readout.identity);
    }
}

TEST_P(FlashIdTest, TheDialogShowsTheReadOut) {
    InstallFlashMap();
    CFlashIdDlg dialog;
    dialog.m_DriveNumber = StartBench(sim::CodeState::Boot, 0x20F);  // CE 0-3 and 9
    dialog.m_SlotNumber = 1;
    // Byte 72 is 9 * 8, the first byte of CE 9's ID, so only that CE differs from the first flash.
    Inject("ata:21/15 answer[72]=0x45 always");
    QString flashId, error, serial;
    QStringList channel0, channel1;
    // The callback is registered before exec() and runs while the dialog is open. It copies the
    // texts into locals and has to close the dialog, or exec() would not return.
    WhenModal<CFlashIdDlg>([&](CFlashIdDlg& shown) {
        flashId = FindControl<QLabel>(&shown, CFlashIdDlg::IDC_STATIC_FLASH_ID)->text();
        error = FindControl<QLabel>(&shown, CFlashIdDlg::IDC_STATIC_ERROR)->text();
        serial = FindControl<QLineEdit>(&shown, CFlashIdDlg::IDC_EDIT_SN)->text();
        for (auto [id, list] : {std::pair{CFlashIdDlg::IDC_LIST_CHANNEL0, &channel0},
                                std::pair{CFlashIdDlg::IDC_LIST_CHANNEL1, &channel1}}) {
            auto* widget = FindControl<QListWidget>(&shown, id);
            for (int row = 0; row < widget->count(); ++row) {
                *list << widget->item(row)->text();
            }
        }
        FindControl<QPushButton>(&shown, IDCANCEL)->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(dialog.windowTitle(), "Flash ID");
    EXPECT_EQ(flashId.toStdString(), kFirstId);
    EXPECT_EQ(error, "CH1: 9(F1), ");
    EXPECT_EQ(serial, "Not ROM Mode");
    // Both sizes are asserted before rows are indexed.
    ASSERT_EQ(channel0.size(), 8);
    ASSERT_EQ(channel1.size(), 8);
    EXPECT_EQ(channel0[3].toStdString(), kFirstId);
    EXPECT_EQ(channel0[4].toStdString(), kNoFlash);
    // Row 1 of the second list is CE 8 + 1 = 9, the one the fault changed.
    EXPECT_EQ(channel1[1], "45 3C 98 B3 76 72 08");
}

TEST_P(FlashIdTest, AFailureLeavesTheTemplateTexts) {
    CFlashIdDlg dialog;
    dialog.m_DriveNumber = StartBench(sim::CodeState::Boot);
    Inject("ata:21/14 status=2 always");
    QString flashId, error;
    // Starts at -1 so that the 0 expected below can come only from the callback.
    int rows = -1;
    WhenModal<CFlashIdDlg>([&](CFlashIdDlg& shown) {
        flashId = FindControl<QLabel>(&shown, CFlashIdDlg::IDC_STATIC_FLASH_ID)->text();
        error = FindControl<QLabel>(&shown, CFlashIdDlg::IDC_STATIC_ERROR)->text();
        rows = FindControl<QListWidget>(&shown, CFlashIdDlg::IDC_LIST_CHANNEL0)->count();
        shown.reject();
    });
    dialog.exec();
    // Eight zero bytes, one more than an empty CE's text has, so this is the label's own text and
    // not a read-out result.
    EXPECT_EQ(flashId, "00 00 00 00 00 00 00 00");
    EXPECT_EQ(error, "Device Get Info Failed!!!");
    EXPECT_EQ(rows, 0);
}

// Runs every test of the suite once per mode.
INSTANTIATE_TEST_SUITE_P(Modes, FlashIdTest,
                         ::testing::Values(sim::BenchMode::Tester, sim::BenchMode::Bridge),
                         sim_test::ModeName);

}  // namespace
