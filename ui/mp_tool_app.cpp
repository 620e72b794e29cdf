#include "ui/mp_tool_app.h"

#include <QLineEdit>

#include "file_formats/mp_tool_setting_keys.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "steps/flash_id_mask.h"
#include "tester_link/hubwalk_loader.h"
#include "tester_link/link_globals.h"
#include "ui/control_ids.h"
#include "ui/gui_thread.h"
#include "ui/page_factories.h"
#include "ui/property_sheet_with_logo_dlg.h"
#include "ui/start_boxes.h"
#include "ui/station_text.h"

namespace {

constexpr int kFlashIdMaskEdit = 1888;

}  // namespace

std::string BuildWindowTitle() {
    const std::string version = ReadIniText(kMPToolSettingPath, mptool_setting::kBuildVersion, 260);
    return platform::Format("BRENLOW %s MP Tool %s", "SATA SSD", version.c_str());
}

CMpToolApp::CMpToolApp() : m_MainPage(MakeMainPage()) {}

CMpToolApp::~CMpToolApp() = default;

bool CMpToolApp::InitInstance() {
    // Sockets need no start-up on this platform, so there is no version to refuse.
    const std::string title = BuildWindowTitle();
    auto sheet = std::make_unique<CPropertySheetWithLogoDlg>(StationText(title), nullptr, 0);
    auto setParam = MakeSetParamPage();
    auto rdtResult = MakeRDTResultPage();
    auto laterBadResult = MakeLBResultPage();
    auto badTable = MakeDBTPage();
    sheet->AddPage(m_MainPage.get());
    sheet->AddPage(setParam.get());
    sheet->AddPage(rdtResult.get());
    sheet->AddPage(laterBadResult.get());
    sheet->AddPage(badTable.get());

    // Loads Hubwalk in both modes; a missing library or export shows the loader's message and
    // start-up goes on. The window is not open yet: the box is one shown before it.
    {
        const CStartBoxes startBoxes;
        GetHubwalkLoader();
    }
    gVL_U2A = ReadIniNumber(kMPToolSettingPath, mptool_setting::kVLU2A) != 0 ? 1 : 0;

    SetFlashIdMaskSource([this] { return GetFlashIdMask(); });
    sheet->DoModal();
    SetFlashIdMaskSource({});

    DeleteHubwalkLoader();
    // The sheet goes first, handing the pages back to their owners: a page that went while the
    // sheet still showed it would make another tab current, and tell pages that are half gone.
    sheet.reset();
    badTable.reset();
    laterBadResult.reset();
    rdtResult.reset();
    setParam.reset();
    return false;
}

std::string CMpToolApp::GetFlashIdMask() const {
    return RunOnGuiThread([this] {
        const auto* edit = FindControl<QLineEdit>(m_MainPage.get(), kFlashIdMaskEdit);
        return edit == nullptr ? std::string{} : edit->text().toStdString();
    });
}
