// The flash clock and interface codes from the station settings, the PC's settings, the
// controller family and the flash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/profile.h"
#include "steps/flash_id_mask.h"
#include "steps_fixture.h"
#include "file_formats/settings_paths.h"

namespace {

using steps_test::StepsTest;

// Writes station and PC settings to ini files, starts a device on them and compares the clock or
// interface code it picks with a table. A null field means that the key is left out of the file,
// which is a different case from a key with an empty value. Apply rebuilds both files for each
// row, then the test sets the controller and flash fields by hand and calls GetFlashClock or
// GetFlashInterface. The flash ID mask comes from a source shared by the whole process, so the
// fixture resets it around every test.
struct Settings {
    const char* useIni = nullptr;        // MPToolSetting.ini [General Info] UseIniClkInterface
    const char* defaultClock = nullptr;  // MPToolSetting.ini [General Info] DefaultClock
    const char* clock = nullptr;         // param.ini [04_MP] Flash Clock
    const char* interface = nullptr;     // param.ini [04_MP] Flash Interface
    const char* toggle2 = nullptr;       // param.ini [Options] EnableToggle2
};

class FlashClockInterfaceTest : public StepsTest {
protected:
    void SetUp() override {
        StepsTest::SetUp();
        // Clears a mask source that an earlier test may have left; it lives outside the fixture,
        // and a wrong mask could turn clock code 7 into 6.
        SetFlashIdMaskSource({});
    }
    void TearDown() override {
        SetFlashIdMaskSource({});
        StepsTest::TearDown();
    }

    CSlotDevice& Apply(const Settings& s, bool vl7040) {
        // Both files start afresh, because the set helper below skips null values. Without this, a
        // key written for the previous row would still be there and count as configured.
        std::filesystem::remove(m_Folder / "param.ini");
        WriteFile("Configuration/System/MPToolSetting.ini", "[General Info]\r\nTestStation=MP\r\n");
        // Null leaves the key absent, while "" writes it with an empty value, so a table can test
        // the two separately.
        const auto set = [](const std::string& file, const char* section, const char* key,
                            const char* value) {
            if (value != nullptr) {
                platform::WriteProfileString(file, section, key, value);
            }
        };
        set(kMPToolSettingPath, "General Info", "UseIniClkInterface", s.useIni);
        set(kMPToolSettingPath, "General Info", "DefaultClock", s.defaultClock);
        set(".\\param.ini", "04_MP", "Flash Clock", s.clock);
        set(".\\param.ini", "04_MP", "Flash Interface", s.interface);
        set(".\\param.ini", "Options", "EnableToggle2", s.toggle2);
        // The device is started after the files are complete. The controller flag follows, since
        // it is set on the device that StartBench returns.
        CSlotDevice& device = StartBench();
        device.m_ICIsVL7040 = vl7040;
        return device;
    }
};

TEST_F(FlashClockInterfaceTest, ClockCodes) {
    struct Case {
        Settings settings;
        bool vl7040;
        bool rdtPreTest;
        std::uint32_t code;
    };
    // UseIniClkInterface picks the source: with "0", 83 from the PC gives 4 although param.ini
    // says 266; with "1", 266 gives 8. The RDT pre-test replaces the PC's clock by 4, or by 5 on a
    // VL7040, but keeps the station's 10 MHz as 1. EnableToggle2 overrides the clock on a VL7040:
    // 50 MHz becomes 7 or 5, while another controller keeps 3.
    const std::vector<Case> cases = {
        {{}, false, false, 7},                                      // 200 MHz by default
        {{.useIni = "0", .defaultClock = "120"}, false, false, 7},  // not allowed: 200 MHz
        {{.useIni = "0", .defaultClock = "133"}, false, false, 9},
        {{.useIni = "0", .defaultClock = "83", .clock = "266"}, false, false, 4},  // PC's wins
        {{.useIni = "1", .clock = "266"}, false, false, 8},
        {{.useIni = "1", .clock = "Default"}, false, false, 0},
        {{.useIni = "1", .clock = ""}, false, false, 0},
        {{.useIni = "1", .clock = "default"}, false, false, 0},  // not "Default": no clock
        {{.useIni = "1", .clock = "120"}, false, false, 0},
        {{.useIni = "1", .clock = "10"}, false, true, 1},  // the station's clock also for RDT
        {{.useIni = "0", .defaultClock = "50"}, true, true, 5},
        {{.useIni = "0", .defaultClock = "50"}, false, true, 4},
        {{.useIni = "0", .toggle2 = "1"}, true, true, 5},
        {{.useIni = "0", .toggle2 = "2"}, true, true, 4},
        {{.useIni = "1", .clock = "50", .toggle2 = "1"}, true, false, 7},
        {{.useIni = "1", .clock = "50", .toggle2 = "2"}, true, false, 5},
        {{.useIni = "1", .clock = "50", .toggle2 = "1"}, false, false, 3},  // not VL7040
    };
    for (const Case& c : cases) {
        CSlotDevice& device = Apply(c.settings, c.vl7040);
        EXPECT_EQ(device.GetFlashClock(c.rdtPreTest), c.code)
            << (c.settings.useIni ? c.settings.useIni : "-") << " "
            << (c.settings.clock ? c.settings.clock : "-") << " "
            << (c.settings.defaultClock ? c.settings.defaultClock : "-") << " vl7040 " << c.vl7040
            << " rdt " << c.rdtPreTest;
    }
}

TEST_F(FlashClockInterfaceTest, SixteenCEsOfTheSlowerFlashRunAt166MHz) {
    struct Case {
        const char* mask;
        const char* flashId;
        std::uint32_t ces;
        bool rdtPreTest;
        std::uint32_t code;
    };
    // Code 7 drops to 6 when two things hold together: 16 CEs and a flash ID that matches under
    // the mask. The first row meets both; the second has 8 CEs, and the fourth has an ID that
    // differs under a full mask. The last row repeats that ID with an empty mask and now matches.
    const std::vector<Case> cases = {
        {"FFFFFFFFFFFFFF", "45 3c a5 93 7e d0 0c", 16, false, 6},
        {"FFFFFFFFFFFFFF", "45 3c a5 93 7e d0 0c", 8, false, 7},
        {"FFFFFFFFFFFFFF", "45 3c a5 93 7e d0 0c", 16, true, 7},  // forced by EnableToggle2
        {"FFFFFFFFFFFFFF", "98 3c 98 b3 76 72 08", 16, false, 7},
        {"", "98 3c 98 b3 76 72 08", 16, false, 6},  // an empty mask matches every flash
    };
    for (const Case& c : cases) {
        const std::string mask = c.mask;
        // The lambda holds its own copy of the mask, because the source stays installed after this
        // pass of the loop has ended.
        SetFlashIdMaskSource([mask] { return mask; });
        CSlotDevice& device =
            Apply({.useIni = "1", .clock = "200", .toggle2 = c.rdtPreTest ? "1" : nullptr}, true);
        device.m_CECount = c.ces;
        device.m_FlashIdText = c.flashId;
        // In the RDT row EnableToggle2 is "1" on a VL7040, which forces 5 whatever the table's
        // code is. As 5 is not 7, the 16-CE change does not apply.
        EXPECT_EQ(device.GetFlashClock(c.rdtPreTest), c.rdtPreTest ? 5u : c.code) << c.flashId;
        // The change has to be announced in the report when it happens, and the line must be
        // absent otherwise.
        const bool changed =
            Report().find("   7DFK 16CE, Change Clock to 6 \r\n") != std::string::npos;
        EXPECT_EQ(changed, c.code == 6 && !c.rdtPreTest) << c.flashId;
    }
}

TEST_F(FlashClockInterfaceTest, InterfaceCodes) {
    struct Case {
        Settings settings;
        bool vl7040;
        bool toggleFlash;
        bool rdtPreTest;
        std::uint32_t code;
    };
    // The configured text is read as hexadecimal, so "1A" is 0x1A. Without a set code a VL7040
    // uses 3, or 5 with toggle flash. EnableToggle2 "1" brings these two back even over a set
    // code; "2" gives 2, or 0 with toggle flash or in the RDT pre-test. The last row shows that
    // another controller ignores the key.
    const std::vector<Case> cases = {
        {{}, false, false, false, 0},
        {{}, true, false, false, 3},
        {{}, true, true, false, 5},
        {{.useIni = "0", .interface = "1A"}, false, false, false, 0},  // station keys unused
        {{.useIni = "1", .interface = "1A"}, false, false, false, 0x1A},
        {{.useIni = "1", .interface = "1A"}, true, false, false, 0x1A},
        {{.useIni = "1", .interface = "Default"}, true, false, false, 3},
        {{.useIni = "1", .interface = "1A", .toggle2 = "1"}, true, false, false, 3},
        {{.useIni = "1", .interface = "1A", .toggle2 = "1"}, true, true, false, 5},
        {{.useIni = "1", .interface = "1A", .toggle2 = "2"}, true, false, false, 2},
        {{.useIni = "1", .interface = "1A", .toggle2 = "2"}, true, true, false, 0},
        {{.useIni = "1", .interface = "1A", .toggle2 = "2"}, true, false, true, 0},
        {{.useIni = "1", .interface = "1A", .toggle2 = "2"}, false, false, false, 0x1A},
    };
    for (const Case& c : cases) {
        CSlotDevice& device = Apply(c.settings, c.vl7040);
        // Set after Apply and before the call, because the interface choice on a VL7040 depends on
        // it.
        device.m_IFToggleB = c.toggleFlash;
        EXPECT_EQ(device.GetFlashInterface(c.rdtPreTest), c.code)
            << (c.settings.interface ? c.settings.interface : "-") << " toggle2 "
            << (c.settings.toggle2 ? c.settings.toggle2 : "-") << " vl7040 " << c.vl7040
            << " toggle flash " << c.toggleFlash << " rdt " << c.rdtPreTest;
    }
}

}  // namespace
