// Helpers of the result-page tests: a drive on the simulated bench of the test's mode that the
// page can find by its slot (behind a bridge through the port mapping, on a tester board through
// the tester finder, with every other disk 0-24 a scripted plain disk so the machine's own disks
// never answer), and a page's worker waited for on the GUI thread.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "flash_media/flash_media_fixture.h"
#include "platform/device_io.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "platform/win_path.h"
#include "result_pages/result_page_frame.h"
#include "slot_engine/slot_report_path.h"
#include "slot_engine/station_globals.h"
#include "support/scripted_device_fake.h"
#include "tester_link/link_globals.h"
#include "tester_link/port_mapping_table.h"
#include "ui/property_page.h"
#include "ui/result_log_root.h"

namespace result_pages_test {

inline constexpr int kTesterDisk = 3;

// Every disk 0-24 a scripted plain disk while it lives; a bench built afterwards puts its
// testers in their place.
class ScriptedDisks {
public:
    ScriptedDisks() {
        for (std::uint32_t disk = 0; disk <= CTesterFinder::kLastDisk; ++disk) {
            m_Disks[disk] = std::make_shared<oxbend_test::ScriptedDevice>();
            platform::RegisterDevice(platform::Format("\\\\.\\PhysicalDrive%u", disk),
                                     m_Disks[disk]);
        }
    }
    ~ScriptedDisks() { platform::UnregisterAllDevices(); }
    ScriptedDisks(const ScriptedDisks&) = delete;
    ScriptedDisks& operator=(const ScriptedDisks&) = delete;

private:
    std::array<std::shared_ptr<oxbend_test::ScriptedDevice>, 25> m_Disks;
};

// A page of the sheet that works on the drives while the test says so, as the main page does
// during a run or a Scan.
class DrivesInUsePage : public CPropertyPage {
public:
    DrivesInUsePage() : CPropertyPage(QStringLiteral("Main Function"), QStringLiteral("main")) {}
    bool IsWorking() const override { return working; }
    bool working = false;
};

class ResultPageTest : public flash_media_test::FlashMediaTest {
protected:
    void SetUp() override {
        FlashMediaTest::SetUp();
        m_Disks = std::make_unique<ScriptedDisks>();
        // The result pages map ports only through an existing mapping file.
        m_SavedMappingType = gMappingType.load();
        gMappingType = 0;
        ASSERT_TRUE(platform::CreateFolders("C:\\MP_SSD_NODE"));
        ASSERT_TRUE(platform::WriteWholeFile(kAutoMappingPath, ""));
    }
    void TearDown() override {
        FlashMediaTest::TearDown();
        m_Disks.reset();
        gMappingType = m_SavedMappingType;
    }

    // The bench of the test's mode with its tester on disk 3, adjusted. The station's setting
    // is the bench's mode: the pages list and open their slots in it (the station state's end
    // sets it back).
    template <class Adjust>
    CSlotDevice& StartDrive(Adjust&& adjust) {
        gVL_U2A = GetParam() == sim::BenchMode::Bridge ? 1 : 0;
        return Start([&](sim::SlotConfig& slot) {
            slot.tester.diskNumber = kTesterDisk;
            adjust(slot);
        });
    }

    // The report folders of the pages' log roots, as the main page prepares them.
    static void MakeReportFolders() {
        for (const char* word : {"QC", "EA", "RDTlog"}) {
            ASSERT_TRUE(platform::CreateFolders(SlotReportFolder(ResultLogRoot(word))));
        }
    }

    // Drops the page's disk list down and chooses the item of `slot`.
    static void ChooseSlot(CResultPageFrame& page, int slot) {
        page.RefreshDiskList();
        const int index = page.m_ComboDisk->findText(QString::number(slot));
        ASSERT_GE(index, 0) << "slot " << slot << " is not listed";
        page.m_ComboDisk->setCurrentIndex(index);
        page.OnSelchangeDiskCombo();
    }

    // The slot report an action of the page wrote under the log root of `word`.
    static std::string PageReport(const char* word, int slot) {
        std::string text;
        platform::ReadWholeFile(SlotReportPath(ResultLogRoot(word), slot), text);
        return text;
    }

    // A station's report of slot 1 under the log root of `word`, as a passed station leaves it.
    static std::string PutStationReport(const char* word) {
        std::string report = std::string(60, '*') + "\r\n";
        for (int step = 1; report.size() < 3600; ++step) {
            report += platform::Format("[ Success ] %s step %d of the station, all well \r\n", word,
                                       step);
        }
        report += "[ End ] Time: (10: 5: 7) \r\n";
        EXPECT_TRUE(platform::WriteWholeFile(SlotReportPath(ResultLogRoot(word), 1), report));
        return report;
    }

    // The time-stamped report copies under the work folder's Log folder that hold `report`.
    static int CopiesOf(const std::string& report) {
        int copies = 0;
        const std::filesystem::path folder = platform::ToHostPath(gWorkFolder.Get() + "Log");
        if (!std::filesystem::is_directory(folder)) {
            return 0;
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
            copies += text == report ? 1 : 0;
        }
        return copies;
    }

    // The bytes of every time-stamped report copy under the work folder's Log folder, sorted.
    static std::vector<std::string> ReportCopies() {
        std::vector<std::string> copies;
        const std::filesystem::path folder = platform::ToHostPath(gWorkFolder.Get() + "Log");
        if (!std::filesystem::is_directory(folder)) {
            return copies;
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().filename().string().front() == '#') {
                std::ifstream in(entry.path(), std::ios::binary);
                copies.emplace_back(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
            }
        }
        std::sort(copies.begin(), copies.end());
        return copies;
    }

    std::unique_ptr<ScriptedDisks> m_Disks;
    std::int32_t m_SavedMappingType = 0;
};

}  // namespace result_pages_test
