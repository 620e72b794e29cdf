// The flash clock and interface codes from the station's settings, the station PC's settings,
// the controller family and the flash.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "file_formats/settings_paths.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "slot_engine/slot_device.h"
#include "steps/flash_id_mask.h"
#include "support/station_state_fixture.h"

namespace {

// Checks the same two choices, GetFlashClock and GetFlashInterface, on a CSlotDevice built
// directly, without starting a bench. A table row names its settings, drive and expected code;
// ExpectCodes passes it to Configure, which writes the settings, creates the device and fills in
// the drive's fields. Unset settings are empty strings here and are written as such, so a row
// replaces whatever the one before it left in the files. The flash ID mask is shared process
// state, which the fixture sets and clears.
struct Settings {
    const char* useIni = "";        // MPToolSetting [General Info] UseIniClkInterface
    const char* defaultClock = "";  // MPToolSetting [General Info] DefaultClock
    const char* clock = "";         // param.ini [04_MP] Flash Clock
    const char* interface = "";     // param.ini [04_MP] Flash Interface
    const char* toggle2 = "";       // param.ini [Options] EnableToggle2
};

// The defaults describe a drive that stays clear of the 16-CE rule: it has 4 CEs, and its flash ID
// does not match under the full mask. Rows that want the rule have to change both.
struct Drive {
    bool vl7040 = false;
    bool toggleFlash = false;
    std::uint32_t ces = 4;
    const char* flashId = "98 3c 98 b3 76 72 08";
};

struct CodeCase {
    const char* name;
    Settings settings;
    Drive drive;
    bool rdtPreTest;
    std::uint32_t code;
};

// The single value fills the first member, vl7040; the others keep their defaults. Adding a member
// before it would silently change what this means.
const Drive kVL7040{true};

class FlashClock : public oxbend_test::StationStateTest {
protected:
    void SetUp() override {
        StationStateTest::SetUp();
        // The folder has to exist before Configure writes MPToolSetting.ini into it.
        std::filesystem::create_directories(Root() / "Configuration" / "System");
        // Seven FF bytes make all seven bytes of the flash ID count. An empty mask would match any
        // flash and move 16-CE rows from 7 to 6.
        SetFlashIdMaskSource([] { return std::string("FF FF FF FF FF FF FF"); });
    }
    void TearDown() override {
        // Removes the source before the base fixture is taken down, so that later tests do not
        // inherit this mask.
        SetFlashIdMaskSource({});
        StationStateTest::TearDown();
    }

    // Writes all five keys on each call, empty ones included; that is what clears the previous
    // row. The caller owns the returned device, and the settings must be on disk before it chooses
    // a code.
    std::unique_ptr<CSlotDevice> Configure(const Settings& s, const Drive& d) {
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "UseIniClkInterface",
                                     s.useIni);
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "DefaultClock",
                                     s.defaultClock);
        SetParam("04_MP", "Flash Clock", s.clock);
        SetParam("04_MP", "Flash Interface", s.interface);
        SetParam("Options", "EnableToggle2", s.toggle2);
        auto device = std::make_unique<CSlotDevice>(0, LinkMode::kSataTester, 1, 1, MakeLogRoot(),
                                                    nullptr, nullptr);
        device->WriteReport("START");
        device->m_StationNumber = 3;
        // No flash is identified here, so the values that the choice depends on are set by hand.
        device->m_ICIsVL7040 = d.vl7040;
        device->m_IFToggleB = d.toggleFlash;
        device->m_CECount = d.ces;
        device->m_FlashIdText = d.flashId;
        return device;
    }

    // Each case's code from `choose` (GetFlashClock or GetFlashInterface).
    void ExpectCodes(const std::vector<CodeCase>& cases,
                     std::uint32_t (CSlotDevice::*choose)(bool)) {
        for (const CodeCase& c : cases) {
            SCOPED_TRACE(c.name);
            const auto device = Configure(c.settings, c.drive);
            // The member pointer is applied to the dereferenced device because std::unique_ptr has
            // no ->* operator. A mismatch does not stop the loop, and the trace gives the name of
            // the failing row.
            EXPECT_EQ(((*device).*choose)(c.rdtPreTest), c.code);
        }
    }
};

TEST_F(FlashClock, ClockCodes) {
    const Drive slowFlash{false, false, 16, "45 3c a5 93 7e d0 0c"};
    // At 100 MHz the code is 5, as the row with another controller shows, so "VL7040 toggle 1"
    // giving 7 proves the override. In the RDT pre-test the same two toggles give 5 and 4. The
    // last row has a matching flash with 16 CEs at code 7 and still keeps 7, because the change to
    // 6 is left out in the RDT pre-test.
    const std::vector<CodeCase> cases = {
        {"station PC default 200 MHz", {}, {}, false, 7},
        {"120 MHz is not allowed", {"0", "120"}, {}, false, 7},
        {"133 MHz is code 9", {"0", "133"}, {}, false, 9},
        {"each allowed clock", {"0", "83"}, {}, false, 4},
        {"station setting 266 MHz", {"1", "", "266"}, {}, false, 8},
        {"station setting Default", {"1", "", "Default"}, {}, false, 0},
        {"station setting default (letter case counts)", {"1", "", "default"}, {}, false, 0},
        {"station setting empty", {"1"}, {}, false, 0},
        {"RDT pre-test on the PC default", {"0", "50"}, {}, true, 4},
        {"RDT pre-test on a VL7040", {"0", "50"}, kVL7040, true, 5},
        {"VL7040 toggle 1", {"1", "", "100", "", "1"}, kVL7040, false, 7},
        {"VL7040 toggle 2", {"1", "", "100", "", "2"}, kVL7040, false, 5},
        {"VL7040 toggle 1, RDT pre-test", {"0", "", "", "", "1"}, kVL7040, true, 5},
        {"VL7040 toggle 2, RDT pre-test", {"0", "", "", "", "2"}, kVL7040, true, 4},
        {"toggle on another controller", {"1", "", "100", "", "1"}, {}, false, 5},
        {"7DFK with 16 CEs runs at 166 MHz", {}, slowFlash, false, 6},
        {"7DFK with 8 CEs", {}, {false, false, 8, "45 3c a5 93 7e d0 0c"}, false, 7},
        {"another flash with 16 CEs", {}, {false, false, 16}, false, 7},
        {"7DFK in the RDT parameter block", {"1", "", "200"}, slowFlash, true, 7},
    };
    ExpectCodes(cases, &CSlotDevice::GetFlashClock);
}

TEST_F(FlashClock, TheSlowFlashLineAndAnEmptyMask) {
    auto device = Configure({}, {false, false, 16, "45 3c a5 93 7e d0 0c"});
    EXPECT_EQ(device->GetFlashClock(false), 6u);
    std::string report;
    // Fatal on failure, since searching a report that could not be read would only add a
    // misleading second error.
    ASSERT_TRUE(platform::ReadWholeFile(device->m_ReportPath, report));
    EXPECT_NE(report.find("   7DFK 16CE, Change Clock to 6 \r\n"), std::string::npos);

    // An empty mask makes every flash ID match: every 16-CE drive at code 7 gets code 6.
    SetFlashIdMaskSource([] { return std::string(); });
    // This ID is unlike the 7DFK one, so under the fixture's full mask it would stay at 7; the
    // empty mask alone makes the difference. The new device is complete before the old one is
    // destroyed by the assignment.
    device = Configure({}, {false, false, 16, "2c 84 64 3c a5 00 08"});
    EXPECT_EQ(device->GetFlashClock(false), 6u);
}

TEST_F(FlashClock, InterfaceCodes) {
    // Both flags are needed for the toggle rows: toggle flash changes the default of a VL7040 from
    // 3 to 5.
    const Drive vl7040Toggle{true, true};
    // Follow "1A" through the rows: it gives 0x1A if UseIniClkInterface is "1", and 0 if that key
    // is "0". A VL7040 keeps it until EnableToggle2 is set, when "1" gives 3 and "2" gives 2. With
    // "2", toggle flash or the RDT pre-test leads to 0 instead. "Default" counts as no code set.
    const std::vector<CodeCase> cases = {
        {"nothing configured elsewhere", {}, {}, false, 0},
        {"station setting 1A", {"1", "", "", "1A"}, {}, false, 0x1A},
        {"station setting without UseIniClkInterface", {"0", "", "", "1A"}, {}, false, 0},
        {"station setting Default", {"1", "", "", "Default"}, {}, false, 0},
        {"VL7040 default", {}, kVL7040, false, 3},
        {"VL7040 toggle flash default", {}, vl7040Toggle, false, 5},
        {"VL7040 keeps a set code", {"1", "", "", "1A"}, kVL7040, false, 0x1A},
        {"VL7040 toggle 1", {"1", "", "", "1A", "1"}, kVL7040, false, 3},
        {"VL7040 toggle 1, toggle flash", {"1", "", "", "1A", "1"}, vl7040Toggle, false, 5},
        {"VL7040 toggle 2", {"1", "", "", "1A", "2"}, kVL7040, false, 2},
        {"VL7040 toggle 2, toggle flash", {"1", "", "", "1A", "2"}, vl7040Toggle, false, 0},
        {"VL7040 toggle 2, RDT pre-test", {"1", "", "", "1A", "2"}, kVL7040, true, 0},
        {"toggle on another controller", {"1", "", "", "1A", "2"}, {}, false, 0x1A},
    };
    ExpectCodes(cases, &CSlotDevice::GetFlashInterface);
}

}  // namespace
