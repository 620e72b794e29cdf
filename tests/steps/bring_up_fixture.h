// Helpers of the bring-up step tests: a product configuration that fits the bench's default
// drive (param.ini, MPToolSetting.ini, the MAC address file) and a firmware image made with the
// packer's functions, written into the test's station folder before the slot context exists.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_formats/mp_bin_format.h"
#include "file_formats/mp_tool_setting_keys.h"
#include "platform/profile.h"
#include "steps/flash_id_mask.h"
#include "steps_fixture.h"

namespace steps_test {

// The PRAM code of the test image: sections 0 and 1 (one full chunk and a one-sector rest, and
// two sectors), no sections 2-5, and an ICCM/DCCM section of `iccmBytes`.
inline std::vector<std::uint8_t> BringUpPramCode(std::size_t iccmBytes = 131584) {
    std::vector<mpbin::PramSection> sections(mpbin::kPramSections);
    sections[0] = {0x00100000, std::vector<std::uint8_t>(66048)};
    sections[1] = {0x00200000, std::vector<std::uint8_t>(1024)};
    sections[6] = {0, std::vector<std::uint8_t>(iccmBytes)};
    for (int s : {0, 1, 6}) {
        auto& data = sections[s].data;
        for (std::size_t i = 0; i < data.size(); ++i) {
            data[i] = static_cast<std::uint8_t>(i * 13 + s * 7 + 1);
        }
    }
    return mpbin::BuildPramCode(sections);
}

// Parameterised by the bench mode (sim_test::ModeParameter).
class BringUpTest : public StepsTest, public sim_test::ModeParameter {
public:
    using sim_test::ModeParameter::GetParam;
    using sim_test::ModeParameter::SetParam;

protected:
    void Param(const std::string& section, const std::string& key, const std::string& value) {
        oxbend_test::StationStateTest::SetParam(section, key, value);
    }

    void SetUp() override {
        StepsTest::SetUp();
        SetFlashIdMaskSource({});
        WriteFile("Configuration/System/MPToolSetting.ini", "[General Info]\r\nTestStation=MP\r\n");
        WriteFile("PC_MAC_Address.txt", "[PC Info]\r\nMAC_Address= 00E04C680001 \r\n");
        const char* const param[][3] = {
            {"Device Info", "ControllerType", "BR6120"},
            {"Device Info", "ISP_MPBINCode", "C:\\FW\\MP\\mp.bin"},
            {"Device Info", "SSD Size", "2.5_SATA"},
            {"Device Info", "SATASpeed", "3"},
            {"Flash Info", "Flh_Number", "4"},
            {"Flash Info", "Flh_Type", "TLC_16K"},
            {"Flash Info", "Flh_MakeCode", "Toshiba"},
            {"Flash Info", "Flh_ID", "98 3C 98 B3 76 72 08"},
            {"Flash Info", "Flh_Capacity", "16384"},
            {"Options", "DDRSize", "512"},
        };
        for (const auto& entry : param) {
            Param(entry[0], entry[1], entry[2]);
        }
        StoreImage(BringUpPramCode());
    }

    void TearDown() override {
        SetFlashIdMaskSource({});
        StepsTest::TearDown();
    }

    // The MP firmware image file with `pramCode`, sealed as the packer seals it.
    void StoreImage(std::vector<std::uint8_t> pramCode) {
        mpbin::ImageContents contents;
        contents.pramCode = std::move(pramCode);
        contents.normalCode.assign(2048, 0x5C);
        WriteBytesFile("FW/MP/mp.bin", mpbin::SealFile(mpbin::BuildImage(contents),
                                                       mpbin::kDefaultRestoreConstant));
    }

    void SetStation(const std::string& station) {
        platform::WriteProfileString(kMPToolSettingPath, "General Info", "TestStation", station);
    }

    // The bench of the test's mode, adjusted, with a context on slot 1.
    template <class Adjust>
    CSlotDevice& Start(Adjust&& adjust) {
        // A second start in one test ends the first bench and its mode scope first.
        m_Device.reset();
        m_Mode.reset();
        m_Bench.reset();
        return StartBench(GetParam(), std::forward<Adjust>(adjust));
    }
    CSlotDevice& Start() {
        return Start([](sim::SlotConfig&) {});
    }

    // The report lines after the START header, each without its CR LF.
    std::vector<std::string> ReportLines() const {
        std::vector<std::string> lines;
        const std::string report = Report();
        std::size_t from = 0;
        while (from < report.size()) {
            const std::size_t end = report.find("\r\n", from);
            lines.push_back(report.substr(from, end == std::string::npos ? end : end - from));
            if (end == std::string::npos) {
                break;
            }
            from = end + 2;
        }
        return lines;
    }

    // Index of the first report line equal to `line`, or -1.
    int LineIndex(const std::string& line) const {
        const auto lines = ReportLines();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == line) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    bool HasLine(const std::string& line) const { return LineIndex(line) >= 0; }
};

inline std::string ModeName(const ::testing::TestParamInfo<sim::BenchMode>& info) {
    return info.param == sim::BenchMode::Tester ? "Tester" : "Bridge";
}

}  // namespace steps_test
