// The legacy station page's dialog initialisation, activation and slot grid.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "file_formats/param_ini_keys.h"
#include "legacy_page/first_page_ids.h"
#include "legacy_page/first_property_page.h"
#include "legacy_page/station_info.h"
#include "platform/profile.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "platform/win_path.h"
#include "slot_engine/station_globals.h"
#include "station_flows/station_log_files.h"
#include "ui/control_ids.h"
#include "ui/icon_button.h"
#include "ui/station_text.h"
#include "ui/station_ui_globals.h"
#include "ui/widgets/shaped_bitmap_button.h"

using namespace first_page_ids;

namespace {

constexpr char kPcMacFile[] = ".\\PC_MAC_Address.txt";
constexpr int kDetectBitmap = 269;
constexpr int kTimeIcon = 270;

// An id without a control is skipped silently.
void SetVisible(QWidget* page, int id, bool visible) {
    if (QWidget* control = FindControl(page, id)) {
        control->setVisible(visible);
    }
}

}  // namespace

void CFirstPropertyPage::SetWorkFolderFromCurrentDir() {
    // A drive root such as "C:\" already ends in a backslash, while "D:\Work" gets one. The stored
    // folder thus always ends in one, and a file name can be appended directly:
    // "D:\Work\param.INI".
    std::string folder = platform::WindowsCurrentFolder();
    if (!folder.ends_with('\\')) {
        folder += '\\';
    }
    gWorkFolder.Set(folder);
    m_ParamIniPath = folder + "param.INI";
}

// The order matters: the work folder comes before PrepareLogFolders, which reads it, and the log
// folder before ShowCounters, which reads the counters from it. OnSetActive makes sure this has
// run before it does its own work.
bool CFirstPropertyPage::OnInitDialog() {
    m_DialogInitialised = true;
    // Kept so that each later activation can return to the folder the page started in.
    m_CurrentDir = platform::CurrentFolder().string();
    SetWorkFolderFromCurrentDir();
    LayoutSlotGrid();

    struct IconOf {
        CIconButton* button;
        int icon;
    };
    for (const IconOf& entry : {IconOf{m_ReloadParamButton, 200}, IconOf{m_QCButton, 141},
                                IconOf{m_PretestButton, 194}, IconOf{m_ClearRecordButton, 134},
                                IconOf{m_BadBlockButton, 139}, IconOf{m_InitialButton, 150}}) {
        entry.button->SetIcons(entry.icon, 0);
        entry.button->SetAlignment(CIconButton::ST_ALIGN_VERT, true);
    }
    m_TimeButton->SetIcons(kTimeIcon, 0);
    m_TimeButton->SetAlignment(CIconButton::ST_ALIGN_HORIZ, true);
    m_TimeFont = m_TimeButton->font();
    m_TimeFont.setPixelSize(20);
    m_TimeFont.setWeight(QFont::Black);
    m_TimeButton->setFont(m_TimeFont);
    // Removes the "Time" caption; OnTimer writes the run clock into this button.
    m_TimeButton->setText(QString());

    m_DetectButton->show();
    m_DetectButton->SetButtonBitmaps(kDetectBitmap, kDetectBitmap, kDetectBitmap, 0, 0, 0, 0, 1, 0);
    update();
    // Hiding Initial and QC does not switch off their keys: PreTranslateMessage runs them on F4
    // and F8 without looking at visibility.
    for (const int id : {kInitial, kQC, kLoop, kAutoDetect}) {
        SetVisible(this, id, false);
    }
    ResetSlotTiles();

    m_ParamFileName = "param.INI";
    // Holds only until PrepareLogFolders below sets the real folder.
    m_LogFolder = " ";
    SetVisible(this, kServerNote, false);
    m_LockStaysDisabled = 0;
    FillIniFileList();
    // Without INI files there is nothing to choose or to lock. The list is also empty here when
    // the folder could not be listed.
    if (m_IniFiles.empty()) {
        SetVisible(this, kLock, false);
        SetVisible(this, kParamCombo, false);
    }
    // Every slot starts enabled. The array is indexed by slot number, so entry 0 is set too but
    // belongs to no slot.
    m_SlotEnabled.fill(1);
    PrepareLogFolders();
    m_CounterEdits = {m_TotalCountEdit, m_GoodCountEdit, m_BadCountEdit};
    ShowCounters();

    m_ShowSerialNumber = 0;
    SetVisible(this, kSerialNumberLabel, false);
    SetVisible(this, kSerialNumber, false);
    ShowProductInfo();
    m_TestersReady = 1;
    WritePcIdentity();

    SetVisible(this, kStatus, false);
    GetOsName();
    GetCpuBrand();
    m_StationKind = 0;
    UpdateData(false);
    update();
    return true;
}

void CFirstPropertyPage::ShowCounters() {
    const YieldCounters counters = ReadYieldCounters(m_LogFolder);
    ShowCounter(0, counters.total);
    ShowCounter(1, counters.good);
    ShowCounter(2, counters.bad);
}

// The index must be 0, 1 or 2 for total, good and bad. The text is shown as read, without
// conversion to a number.
void CFirstPropertyPage::ShowCounter(int index, const std::string& text) {
    QLineEdit* const boxes[] = {m_TotalCountEdit, m_GoodCountEdit, m_BadCountEdit};
    boxes[index]->setText(StationText(text));
}

// The MAC text is fetched once and used twice, so the file in the current folder and the global
// hold the same value.
void CFirstPropertyPage::WritePcIdentity() {
    const std::string mac = GetPcMacText();
    platform::WriteProfileString(kPcMacFile, "PC Info", "MAC_Address", mac);
    gPCMacText.Set(mac);
    gPCIpText.Set(GetIpText());
    gPCName.Set(platform::ComputerName());
}

bool CFirstPropertyPage::OnSetActive() {
    if (!m_DialogInitialised) {
        OnInitDialog();
    }
    // Another part of the process may have changed the current folder. It has to be restored
    // before SetWorkFolderFromCurrentDir, which derives the work folder and the configuration path
    // from it. If restoring fails, no exception is thrown and the folder then current is used.
    if (!m_CurrentDir.empty()) {
        std::error_code error;
        std::filesystem::current_path(m_CurrentDir, error);
    }
    SetWorkFolderFromCurrentDir();
    ShowProductInfo();
    RefreshLogo();
    // Lays the grid out again on each activation, so a slot number changed in the configuration
    // takes effect when the page is next shown.
    LayoutSlotGrid();
    ShowProductInfo();
    return CPropertyPage::OnSetActive();
}

// Works in three passes: place the slot controls, place and hide the other controls, then set the
// visibility of all slots. The last pass decides, whatever the first one showed.
void CFirstPropertyPage::ApplyGridPlan(const LegacyGridPlan& plan) {
    m_SlotCount = plan.slotCount;
    for (int index = 0; index < kSlots; ++index) {
        // A slot without a place in the plan keeps its old geometry; whether it is visible still
        // depends on plan.shown.
        if (!plan.slots[index]) {
            continue;
        }
        const LegacySlotPlace& place = *plan.slots[index];
        const auto move = [](QWidget* control, const ControlRect& rect) {
            control->setGeometry(rect.x, rect.y, rect.width, rect.height);
            // Moves the control beneath its siblings, so where they overlap the other controls
            // stay on top.
            control->lower();
            control->show();
        };
        move(m_SlotTile[index], place.tile);
        move(m_SlotProgress[index], place.progress);
        move(m_SlotNumberBox[index], place.numberBox);
        move(m_SlotResultButton[index], place.resultButton);
    }
    for (const PlacedControl& other : plan.others) {
        if (QWidget* control = Control(other.id)) {
            control->setGeometry(other.rect.x, other.rect.y, other.rect.width, other.rect.height);
            control->hide();
        }
    }
    for (int index = 0; index < kSlots; ++index) {
        // With plan.shown = 8, indexes 0 to 7 (slots 1 to 8) are visible and indexes 8 to 47 are
        // hidden, so a smaller plan clears away what a larger one left.
        const bool shown = index < plan.shown;
        for (QWidget* control : {static_cast<QWidget*>(m_SlotTile[index]),
                                 static_cast<QWidget*>(m_SlotProgress[index]),
                                 static_cast<QWidget*>(m_SlotNumberBox[index]),
                                 static_cast<QWidget*>(m_SlotResultButton[index])}) {
            control->setVisible(shown);
        }
    }
}

// The slot number is read again from the configuration at each call; the plan made from it does
// the arithmetic, and ApplyGridPlan alone touches the widgets.
void CFirstPropertyPage::LayoutSlotGrid() {
    ApplyGridPlan(PlanLegacySlotGrid(ReadIniNumber(kDefaultParamIniPath, param_ini::kSlotNumber)));
}

// A fixed plan that does not consult the configured slot number.
void CFirstPropertyPage::LayoutEightSlots() {
    ApplyGridPlan(PlanLegacyEightSlots());
}

void CFirstPropertyPage::LayoutSlotGridLeftToRight() {
    ApplyGridPlan(
        PlanLegacySlotGridLeftToRight(ReadIniNumber(kDefaultParamIniPath, param_ini::kSlotNumber)));
}
