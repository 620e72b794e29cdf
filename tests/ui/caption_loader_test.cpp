/*
 * Checks how a caption is found in the language files and put on a control. Every test gets its
 * own copies of the three files; the lookup tests then write the station's Language setting and
 * compare what ReadCaption returns for a section and key. Another test compares the files with one
 * another through the profile functions, and the last one sets texts on live widgets by number and
 * reads no file.
 */
#include "ui/caption_loader.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <vector>

#include "station_fixture.h"
#include "ui/control_ids.h"

namespace {

class CaptionLoaderTest : public oxbend_test::SampleStationTest {
protected:
    void SetUp() override {
        for (const char* file : {"ENG.ini", "CHS.ini", "CHT.ini"}) {
            // Without an overwrite option copy_file throws when the target exists, so the station
            // folder must not already hold these files.
            std::filesystem::copy_file(
                oxbend_test::SourceFolder() / "station/Configuration/System" / file,
                SystemFolder() / file);
        }
    }
};

TEST_F(CaptionLoaderTest, TheSampleStationsLanguageFilesNameTheControlsInEachLanguage) {
    struct Case {
        const char* language;
        const char* section;
        const char* key;
        QString caption;
    };
    // "1" reads ENG.ini, "2" CHS.ini and "3" CHT.ini. The last row shows that a key the section
    // lacks gives an empty caption, not the key's name.
    const std::vector<Case> cases = {
        {"1", "Main Function", "IDC_BTN_SCAN_VL", "Scan"},
        {"2", "Main Function", "IDC_BTN_SCAN_VL", QString::fromUtf8("扫描")},
        {"3", "Main Function", "IDC_BTN_SCAN_VL", QString::fromUtf8("掃描")},
        {"1", "Set Param", "STR_FixedSerialNum", "Fixed Serial Num"},
        {"3", "SN BarCode", "IDCANCEL", QString::fromUtf8("取消")},
        {"1", "LaterBad Result", "ID_BTN_LB_SHOW_RESULT", "Show Result"},
        {"1", "Main Function", "Unknown", ""},
    };
    for (const Case& c : cases) {
        SetStationSetting("Language", c.language);
        EXPECT_EQ(ReadCaption(c.section, c.key), c.caption) << c.language << " " << c.key;
    }
}

// A line machine's traditional-Chinese file holds its captions as Big5 bytes.
TEST_F(CaptionLoaderTest, ABig5LanguageFileShowsItsCaptionsAsCharacters) {
    // Replaces the copy made in SetUp. Each pair of bytes is one character, and the spaces around
    // the second value must not reach the caption.
    WriteFile("Configuration/System/CHT.ini",
              "[Main Function]\r\nIDC_BTN_SCAN_VL=\xB1\xBD\xB4\x79\r\n"
              "[SN BarCode]\r\nIDCANCEL= \xA8\xFA\xAE\xF8 \r\n");
    SetStationSetting("Language", "3");
    EXPECT_EQ(ReadCaption("Main Function", "IDC_BTN_SCAN_VL"), QString::fromUtf8("掃描"));
    EXPECT_EQ(ReadCaption("SN BarCode", "IDCANCEL"), QString::fromUtf8("取消"));
}

TEST_F(CaptionLoaderTest, EveryLanguageFileHasTheSameSectionsAndKeys) {
    const auto keysOf = [this](const char* file) {
        std::vector<std::string> keys;
        const std::string path = ".\\Configuration\\System\\" + std::string(file);
        for (const std::string& section : platform::GetProfileSectionNames(path)) {
            for (const auto& [key, value] : platform::GetProfileSection(path, section)) {
                EXPECT_FALSE(value.empty()) << file << " [" << section << "] " << key;
                keys.push_back(section + "/" + key);
            }
        }
        return keys;
    };
    const std::vector<std::string> english = keysOf("ENG.ini");
    // Also keeps the two comparisons below from passing on three empty lists. Adding or removing a
    // caption changes this number.
    EXPECT_EQ(english.size(), 104u);
    EXPECT_EQ(keysOf("CHS.ini"), english);
    EXPECT_EQ(keysOf("CHT.ini"), english);
}

TEST_F(CaptionLoaderTest, AControlTakesItsCaptionAlsoWhenItIsEmpty) {
    QWidget page;
    auto* scan = WithControlId(new QPushButton(QStringLiteral("Scan"), &page), 1272);
    auto* label = WithControlId(new QLabel(QStringLiteral("Slot No."), &page), 1767);
    EXPECT_TRUE(SetControlText(&page, 1272, QString::fromUtf8("扫描")));
    EXPECT_EQ(scan->text(), QString::fromUtf8("扫描"));
    EXPECT_TRUE(SetControlText(&page, 1767, QString()));
    EXPECT_EQ(label->text(), "");
    // No child carries 1999, which gives false; the empty text above was still a success and
    // cleared the label.
    EXPECT_FALSE(SetControlText(&page, 1999, QStringLiteral("none")));
}

}  // namespace
