// A configuration the Set Param page saves reads back into the same page, at every station.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <map>
#include <tuple>

#include "platform/profile.h"
#include "ui/control_ids.h"
#include "ui/param_ini_fixture.h"

namespace {

using namespace set_param_ids;

struct ControlState {
    bool checked;
    int listPos;
    std::string text;
    bool operator==(const ControlState&) const = default;
};

// What a save stores of these controls (the "if absent" switches are kept by a save and the
// version lists follow the firmware name, so they are left out).
constexpr int kSavedControls[] = {kWorkingOrder,
                                  kModelName,
                                  kFixedTemperature,
                                  kTemperature,
                                  kDisableSmartC4,
                                  kDisableSmartC7,
                                  kDisableSmartC2,
                                  kMaxBadList,
                                  kRdtMaxBadList,
                                  kFlashInterfaceList,
                                  kBoardTypeList,
                                  kMaxCapacityList,
                                  kMinCapacityList,
                                  kCeMapEnable,
                                  kCh0FirstCe,
                                  kCh0FirstCe + 3,
                                  kCh1FirstCe + 1,
                                  kCh1FirstCe + 2,
                                  kEnableSsc,
                                  kForceToErase,
                                  kSkipSdr,
                                  kResetSmart,
                                  kDdrSize,
                                  kSetSsdSize,
                                  kSsdSize,
                                  kTestingCycle,
                                  kTestingLoops,
                                  kKeepRdtResult,
                                  kDeviceTypeList,
                                  kSataSpeedList,
                                  kFlashList,
                                  kCapacity,
                                  kMpBin,
                                  kBurnInBin,
                                  kFwName};

class ParamIniRoundTrip : public oxbend_test::ParamIniPageTest,
                          public ::testing::WithParamInterface<int> {
protected:
    std::map<int, ControlState> Snapshot() const {
        std::map<int, ControlState> states;
        for (const int id : kSavedControls) {
            states[id] = {m_Page.IsChecked(id), m_Page.ListPos(id), m_Page.Text(id)};
        }
        return states;
    }
    void Edit() {
        m_Page.SetText(kWorkingOrder, "WO-RT");
        m_Page.SetText(kModelName, "Round Trip SSD");
        m_Page.SetCheck(kFixedTemperature, true);
        m_Page.SetText(kTemperature, "40");
        for (const int id : {kDisableSmartC4, kDisableSmartC7, kDisableSmartC2, kEnableSsc,
                             kForceToErase, kSkipSdr, kResetSmart, kKeepRdtResult}) {
            m_Page.SetCheck(id, true);
        }
        m_Page.SetListPos(kMaxBadList, 5);
        m_Page.SetListPos(kRdtMaxBadList, 1);
        m_Page.SetListPos(kFlashInterfaceList, 2);
        m_Page.SetListPos(kMaxCapacityList, 11);  // 512
        m_Page.SetListPos(kMinCapacityList, 25);  // 128
        m_Page.SetListPos(kDeviceTypeList, 6);
        Logic().OnDeviceTypeChange();
        m_Page.SetText(kDdrSize, "256");
        m_Page.SetCheck(kCeMapEnable, true);
        for (const int id : {kCh0FirstCe, kCh0FirstCe + 3, kCh1FirstCe + 1}) {
            m_Page.SetCheck(id, true);
        }
        m_Page.SetCheck(kSetSsdSize, true);
        m_Page.SetText(kSsdSize, "12");
        m_Page.SetCheck(kTestingCycle, true);
        m_Page.SetText(kTestingLoops, "3");
        m_Page.SetText(kFwName, "SBFT0001");
    }
};

TEST_P(ParamIniRoundTrip, TheSavedPageReadsBackTheSame) {
    const int station = GetParam();
    OpenAt(station);
    Edit();
    std::map<int, ControlState> expected = Snapshot();
    SaveIni();
    ASSERT_EQ(m_Page.ListItems(kMessageList),
              std::vector<std::string>{"Create config. ini file OK."})
        << ::testing::PrintToString(m_Recorder.Texts());
    EXPECT_FALSE(Logic().m_EditMode);

    // What only some stations keep: the SDR and cycle switches at RDT, the SMART reset at the MP
    // stations.
    if (station != SetParamLogic::kRDT) {
        expected[kSkipSdr].checked = false;
        expected[kTestingCycle].checked = false;
        expected[kTestingLoops].text = "";
    }
    const bool mpStation = station == SetParamLogic::kMP || station == SetParamLogic::kReMP ||
                           station == SetParamLogic::kEraseMP;
    if (!mpStation) {
        expected[kResetSmart].checked = false;
    }
    // The station layout the reader ends with unchecks "Check && Keep RDT result" but at ReMP
    // (and leaves UpdateFW alone).
    if (station != SetParamLogic::kReMP && station != SetParamLogic::kUpdateFW) {
        expected[kKeepRdtResult].checked = false;
    }
    const std::map<int, ControlState> read = Snapshot();
    for (const auto& [id, state] : expected) {
        EXPECT_EQ(read.at(id), state) << "control " << id << " at station " << station << ": "
                                      << read.at(id).text << " / " << state.text;
    }
    EXPECT_EQ(Logic().m_Station, station);
    EXPECT_EQ(Logic().m_SSDSize, "M.2");
    EXPECT_EQ(Logic().m_DDRSizeMB, 0);  // the reader clears it; the field holds the size
}

INSTANTIATE_TEST_SUITE_P(EveryStation, ParamIniRoundTrip, ::testing::Range(0, 8));

// Texts of the configuration in Big5 (a work order and a model name in Chinese): the page shows
// them as characters, and a save keeps their bytes unless the operator typed a new text, which
// is stored as typed.
class SavedBig5Texts : public oxbend_test::ParamIniPageTest {};

TEST_F(SavedBig5Texts, ASaveKeepsTheBig5BytesOfTheTextsItShowed) {
    const std::string workOrder = "WO\xB4\xFA\xB8\xD5";  // "WO" and two characters in Big5
    const std::string model = "\xA7\xD6\xBA\xD0 SSD";
    ASSERT_TRUE(
        platform::WriteProfileString(".\\param.ini", "General Info", "WorkingNo", workOrder));
    ASSERT_TRUE(platform::WriteProfileString(".\\param.ini", "General Info", "ModelName", model));
    OpenAt(SetParamLogic::kMP);
    EXPECT_EQ(FindControl<QLineEdit>(&m_Page, kWorkingOrder)->text(),
              QStringLiteral("WO\u6E2C\u8A66"));
    EXPECT_EQ(FindControl<QLineEdit>(&m_Page, kModelName)->text(),
              QStringLiteral("\u5FEB\u789F SSD"));

    FindControl<QLineEdit>(&m_Page, kModelName)->setText(QStringLiteral("\u5FEB\u789F SSD 2"));
    SaveIni();

    ASSERT_EQ(m_Page.ListItems(kMessageList),
              std::vector<std::string>{"Create config. ini file OK."})
        << ::testing::PrintToString(m_Recorder.Texts());
    EXPECT_EQ(platform::GetProfileString(".\\param.ini", "General Info", "WorkingNo", "", 0),
              workOrder);
    EXPECT_EQ(platform::GetProfileString(".\\param.ini", "General Info", "ModelName", "", 0),
              "\xE5\xBF\xAB\xE7\xA2\x9F SSD 2");
}

}  // namespace
