// The Set Param page's first initialisation, its activation and its edit lock.
#include <QComboBox>
#include <QLineEdit>

#include "dialogs/password_dlg.h"
#include "file_formats/mp_tool_setting_keys.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "platform/win_path.h"
#include "platform/window_ui.h"
#include "set_param/param_ini_values.h"
#include "set_param/set_param_catalogue.h"
#include "set_param/set_param_ids.h"
#include "set_param/set_param_layout.h"
#include "set_param/third_property_page.h"
#include "slot_engine/station_globals.h"
#include "tester_link/link_globals.h"
#include "ui/control_ids.h"
#include "ui/dialog_units.h"
#include "ui/fitted_font.h"
#include "ui/icon_button.h"

using namespace set_param_ids;

namespace {

constexpr int kCreateIniIcon = 135;
constexpr int kModelNameLimit = 40;
constexpr int kFwNameLimit = 8;
constexpr int kTemperatureLimit = 2;
constexpr int kEccThresholds = 560;
constexpr int kBadPercents = 99;
constexpr int kStations = 8;
// Positions in the lists VersionEntries builds: the ten digits take 0 to 9, so A is at 10 and M,
// twelve letters on, at 22. A change to the order of the entries must change these too.
constexpr int kLetterA = 10;
constexpr int kLetterM = 22;
// A page on which every control that grows with the page has room for its caption.
constexpr QSize kRoomyPage(5000, 4000);

std::vector<std::string> VersionEntries(bool withDot) {
    std::vector<std::string> entries;
    for (char c = '0'; c <= '9'; ++c) {
        entries.emplace_back(1, c);
    }
    for (char c = 'A'; c <= 'Z'; ++c) {
        entries.emplace_back(1, c);
    }
    // The dot goes last, at position 36, so digits and letters keep the same positions in lists
    // with and without it.
    if (withDot) {
        entries.emplace_back(".");
    }
    return entries;
}

// A first entry followed by the numbers 1 to `last`.
std::vector<std::string> NumberEntries(std::vector<std::string> first, int last) {
    // Where a number lands depends on the entries before it: after one entry such as "default" the
    // number 5 is at position 5, after two it is at position 6.
    for (int n = 1; n <= last; ++n) {
        first.push_back(std::to_string(n));
    }
    return first;
}

std::string IniFilePathSetting() {
    // Trimming makes a setting of nothing but blanks count as not configured.
    return platform::Trim(ReadIniText(kMPToolSettingPath, mptool_setting::kIniFilePath, 260));
}

void LimitField(QWidget* page, int id, int limit) {
    if (auto* field = FindControl<QLineEdit>(page, id)) {
        field->setMaxLength(limit);
    }
}

}  // namespace

void CThirdPropertyPage::SetDefaultPath() {
    std::vector<platform::FileEntry> found;
    // The found entries themselves are not used; a failed or empty listing of the current folder
    // just leaves the path field as it is.
    if (!platform::FindFiles("*.*", found) || found.empty()) {
        return;
    }
    SetText(kPath, platform::WindowsCurrentFolder() + "param.INI");
    const std::string configured = IniFilePathSetting();
    if (!configured.empty()) {
        SetText(kPath, configured);
        gParamIniPath.Set(kDefaultParamIniPath);
    }
}

bool CThirdPropertyPage::OnInitDialog() {
    // This method does not test the flag itself. OnSetActive and FindMinimumSize do, and whichever
    // comes first runs it; a second run would put the defaults back over the user's values.
    m_DialogInitialised = true;
    SetDefaultPath();
    if (auto* createIni = FindControl<CIconButton>(this, kCreateIni)) {
        createIni->SetIcons(kCreateIniIcon, CIconButton::BTNST_AUTO_NONE);
        createIni->SetAlignment(CIconButton::ST_ALIGN_VERT);
    }
    SetText(kSerialNum, "00000000");
    Show(kSelfBurnInPreTest, true);
    SetCheck(kSelfBurnInPreTest, false);
    SetText(kModelName, "SATA SSD");
    LimitField(this, kModelName, kModelNameLimit);
    SetCheck(kOnlyUpgradeIc, false);
    SetCheck(kIndustrialCheck, false);
    for (const int id : kFwVersionLists) {
        // List 1525 is the one here that offers the dot. List 1522 starts on A, 1523 on M and the
        // others on 0.
        SetListItems(id, VersionEntries(id == 1525));
        SetListPos(id, id == 1522 ? kLetterA : id == 1523 ? kLetterM : 0);
    }
    for (const int id : kBurnInVersionLists) {
        SetListItems(id, VersionEntries(id == 1529));
        SetListPos(id, id == 1526 ? kLetterA : id == 1527 ? kLetterM : 0);
    }
    // Selecting list entries from the program does not run the lists' handlers, so the version
    // texts are set here directly.
    m_Logic.m_FWVersion = "2.010";
    m_Logic.m_BurnInFWVersion = "2.015";
    SetCheck(kOpenConfigFile, ReadIniNumber(kMPToolSettingPath, mptool_setting::kOpenIniFile) != 0);
    SetText(kCapacity, "0GB");
    for (const int id : {kCapacity, kCapacityLabel, kCapacityUnit}) {
        Show(id, true);
    }
    Show(kScanWwn, false);
    Show(kScanBarCode, false);
    SetListItems(kControllerList, {"BR6120"});
    SetListPos(kControllerList, 0);
    SetText(kDdrSize, "32");
    SetText(kCapacity, "128GB");
    Show(kAnimation, false);
    Show(kFwNameText, false);
    SetListPos(kDeviceTypeList, 0);
    SetText(kSsdSize, "0");
    SetCheck(kSetSsdSize, false);
    SetText(kTestingLoops, "1");
    SetCheck(kTestingCycle, true);
    SetText(kSlcTestingLoops, "2");
    m_Logic.m_UltraMLC = false;
    LimitField(this, kFwName, kFwNameLimit);
    // The page starts locked: no edit mode, the three writing buttons disabled, and Edit as the
    // way in.
    m_Logic.m_EditMode = false;
    m_Logic.m_Saved = false;
    for (const int id : {kSave, kSaveAs, kCreateIni}) {
        Enable(id, false);
    }
    Enable(kEdit, true);
    // The entries have to be there before a position is chosen, because an empty list has nothing
    // to select.
    m_Logic.BuildFlashList("", true, "");
    SetListPos(kFlashList, 0);
    for (const int id : {kEccList, kSlcEccList}) {
        SetListItems(id, NumberEntries({"default"}, kEccThresholds));
        SetListPos(id, 0);
    }
    SetListItems(kMaxBadList, NumberEntries({"default"}, kBadPercents));
    SetListPos(kMaxBadList, 0);
    // Two entries precede the numbers here, so 1 percent is at position 2 and 99 percent at
    // position 100, one further than in the list above.
    SetListItems(kRdtMaxBadList, NumberEntries({"Don't care", "Auto"}, kBadPercents));
    SetListPos(kRdtMaxBadList, 0);
    LimitField(this, kTemperature, kTemperatureLimit);
    std::vector<std::string> capacities;
    for (const int size : CapacityListGB()) {
        capacities.push_back(platform::Format("%d", size));
    }
    for (const int id : {kMaxCapacityList, kMinCapacityList}) {
        SetListItems(id, capacities);
        // Both lists start on their last entry. With no capacities the position would be -1, which
        // a combo box uses for no selection.
        SetListPos(id, static_cast<int>(capacities.size()) - 1);
    }
    std::vector<std::string> stations;
    for (int number = 1; number <= kStations; ++number) {
        // The key text has a variable of its own so that the characters c_str() points to stay
        // valid until the setting is read.
        const std::string keyName = platform::Format(mptool_setting::kStationNameFormat, number);
        const IniSetting key{mptool_setting::kGeneralInfo, keyName.c_str()};
        std::string name = platform::Trim(ReadIniText(kMPToolSettingPath, key, 260));
        // A station without a name still gets an entry, its number in two digits such as "03" for
        // the third, so a list position is always the station number less one.
        stations.push_back(name.empty() ? platform::Format("%02d", number) : name);
    }
    SetListItems(kStationList, stations);
    // The layout waits for the first OnSetActive, which clears this flag.
    m_LayoutPending = true;
    m_Logic.ClearMessages();
    m_Logic.AppendMessage("Tool for Setting config. ini file.");
    update();
    return true;
}

bool CThirdPropertyPage::OnSetActive() {
    if (m_Logic.IsWriting()) {
        return true;
    }
    if (!m_DialogInitialised) {
        OnInitDialog();
    }
    // The setting is read again at each activation, so a path changed since the last visit is
    // picked up.
    const std::string configured = IniFilePathSetting();
    if (!configured.empty()) {
        SetText(kPath, configured);
    } else {
        SetText(kPath, gWorkFolder.Get() + "param.ini");
        gParamIniPath.Set(kDefaultParamIniPath);
    }
    if (m_LayoutPending) {
        m_LayoutPending = false;
        LayoutSetParamPage();
    }
    m_Logic.ReadParamIni();
    // The page always opens locked.
    m_Logic.EnablePageControls(false);
    return true;
}

bool CThirdPropertyPage::OnKillActive() {
    // During a write no question is asked and the method agrees at once; IsWorking is what tells
    // the sheet to stay. Otherwise any answer but OK returns false and keeps the user on the page
    // with the edits intact.
    if (!m_Logic.IsWriting() && m_Logic.HasUnsavedEdits()) {
        if (platform::ShowMessageBox("Exit without saving?", {},
                                     platform::MessageBoxButtons::OkCancel) !=
            platform::DialogResult::Ok) {
            return false;
        }
        m_Logic.EndEditing();
    }
    return true;
}

void CThirdPropertyPage::OnEdit() {
    platform::ReadOnlyFile passwordFile;
    if (passwordFile.Open(kPasswordFilePath)) {
        CPasswordDlg dialog(this);
        // The outcome is taken from m_Result and not from the return value of exec. A rejected
        // password is reported, a closed dialog ends quietly, and any other result goes on to
        // BeginEditing.
        dialog.exec();
        if (dialog.m_Result == CPasswordDlg::kRejected) {
            platform::ShowMessageBox("Fail");
            return;
        }
        if (dialog.m_Result == CPasswordDlg::kClosed) {
            return;
        }
        passwordFile.Close();
    }
    m_Logic.BeginEditing();
}

void CThirdPropertyPage::LayoutSetParamPage() {
    // The captions first: the page's font is chosen for them.
    for (const int id : SetParamCaptionControls()) {
        LoadCaption(id, 0);
    }
    // The order matters: CaptionNeeds measures in m_PageFont, so the font must be settled before
    // the minimum size is worked out.
    m_PageFont = FittedPageFont();
    const QSize base = DialogBaseUnits(m_PageFont);
    const FontBaseUnits font{base.width(), base.height()};
    const auto [minimumWidth, minimumHeight] = SetParamMinimumSize(font, CaptionNeeds());
    // Below the size the layout needs, the page keeps that size and the sheet scrolls it.
    setMinimumSize(minimumWidth, minimumHeight);
    // The layout area never falls below the minimum: a page 700 pixels wide with a minimum of 900
    // is laid out at 900.
    const QRect page(0, 0, std::max(width(), minimumWidth), std::max(height(), minimumHeight));
    for (const int id : SetParamLayoutHiddenControls()) {
        Show(id, false);
    }
    for (const SetParamPlacement& placed : LayoutSetParamControlsForFont(
             page.left(), page.top(), page.width(), page.height(), font)) {
        QWidget* control = Control(placed.id);
        if (control == nullptr) {
            continue;
        }
        // The font is set before the height is taken, because a combo box's size hint depends on
        // its font.
        if (!placed.ownFont) {
            control->setFont(m_PageFont);
        }
        // A list's template height includes its drop-down part; the box itself is one line.
        const int height = qobject_cast<QComboBox*>(control) != nullptr
                               ? control->sizeHint().height()
                               : placed.rect.height;
        // Placing a control leaves it shown or hidden as the station and the settings chose.
        control->setGeometry(placed.rect.x, placed.rect.y, placed.rect.width, height);
    }
}

void CThirdPropertyPage::FindMinimumSize() {
    // The lists' entries take part in the size the page needs: they are filled first.
    if (!m_DialogInitialised) {
        OnInitDialog();
    }
    // This leaves m_LayoutPending as it is, so after an initialisation from here the first
    // OnSetActive lays the page out once more.
    LayoutSetParamPage();
}

QFont CThirdPropertyPage::FittedPageFont() const {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    // On a roomy page only the controls of a fixed width (in dialog units) can be short of room.
    return NarrowedToFit(font, [this](const QFont& candidate) {
        // The base units are taken anew for each candidate, since a narrower font also shrinks the
        // widths given in dialog units. Caption and room are thus compared in the same font.
        const QSize base = DialogBaseUnits(candidate);
        for (const SetParamPlacement& placed : LayoutSetParamControlsForFont(
                 0, 0, kRoomyPage.width(), kRoomyPage.height(), {base.width(), base.height()})) {
            const QWidget* control = Control(placed.id);
            // Hidden controls and those with a font of their own have no say in the choice. A
            // caption that needs exactly the width it has still fits; one pixel more rejects the
            // candidate.
            if (control != nullptr && !placed.hidden && !placed.ownFont &&
                CaptionWidthNeed(*control, candidate) > placed.rect.width) {
                return false;
            }
        }
        return true;
    });
}

std::map<int, int> CThirdPropertyPage::CaptionNeeds() const {
    std::map<int, int> needs;
    // The layout places the same controls at any size.
    for (const SetParamPlacement& placed : LayoutSetParamControls(0, 0, 1, 1)) {
        // Only the ids and flags of the placements are used, so the rectangles of a page of 1 by 1
        // do no harm.
        const QWidget* control = Control(placed.id);
        if (control != nullptr && !placed.hidden && !placed.ownFont) {
            needs[placed.id] = CaptionWidthNeed(*control, m_PageFont);
        }
    }
    return needs;
}
