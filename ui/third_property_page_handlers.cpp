// The Set Param page's message map: each control's notification to its handler.
#include <QAbstractButton>
#include <QComboBox>
#include <QMouseEvent>
#include <functional>

#include "ui/control_ids.h"
#include "ui/set_param_ids.h"
#include "ui/sn_setting_dlg.h"
#include "ui/third_property_page.h"

using namespace set_param_ids;

namespace {

// A description and its pattern with a bar between them, and two bars to end the list: the filter
// form of MFC file dialogs.
constexpr char kBinFilter[] = "(*.bin)|*.bin||";

}  // namespace

void CThirdPropertyPage::OnLoadMpBin() {
    // PickMpBin receives whatever the chooser returns, so a cancelled choice is its case to
    // handle.
    m_Logic.PickMpBin(m_FileChooser(kBinFilter));
}

void CThirdPropertyPage::OnLoadBurnInBin() {
    m_Logic.PickBurnInBin(m_FileChooser(kBinFilter));
}

// Lets the user edit a copy of the serial number settings. Seven fields go into the dialog and
// come back when it is accepted, so Cancel leaves the logic as it was. A setting added to one
// block of assignments has to be added to the other, or the edit is lost or starts from the
// dialog's default.
void CThirdPropertyPage::OnSerialNumSettings() {
    SetParamLogic& logic = m_Logic;
    CSNSettingDlg dialog(this);
    dialog.m_SerialNum = logic.m_SerialNum;
    dialog.m_SerialNumEnd = logic.m_SerialNumEnd;
    dialog.m_SerialNumMask = logic.m_SerialNumMask;
    dialog.m_SerialNumAddDate = logic.m_SerialNumAddDate;
    dialog.m_SerialNumDateType = logic.m_SerialNumDateType;
    dialog.m_SerialNumDatePos = logic.m_SerialNumDatePos;
    dialog.m_SerialNumLength = logic.m_SerialNumLength;
    dialog.m_ShowFWName = false;
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    logic.m_SerialNum = dialog.m_SerialNum;
    logic.m_SerialNumEnd = dialog.m_SerialNumEnd;
    logic.m_SerialNumMask = dialog.m_SerialNumMask;
    logic.m_SerialNumAddDate = dialog.m_SerialNumAddDate;
    logic.m_SerialNumDateType = dialog.m_SerialNumDateType;
    logic.m_SerialNumDatePos = dialog.m_SerialNumDatePos;
    logic.m_SerialNumLength = dialog.m_SerialNumLength;
    // Of the seven settings, the number itself is the one this method writes back to the page.
    SetText(kSerialNum, logic.m_SerialNum);
}

void CThirdPropertyPage::OnSaveIniAs() {
    // Asked before the file chooser opens, so the user does not pick a file for a save that is
    // then refused.
    if (!m_Logic.RunBusyRefuses()) {
        m_Logic.OnSaveIniAs(m_SaveFileChooser());
    }
}

void CThirdPropertyPage::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt passes a mouse event that a child ignores on to its parent, so the childAt test keeps
    // double clicks over a control from toggling; the bare page background has no child there.
    if (event->button() == Qt::RightButton && childAt(event->position().toPoint()) == nullptr) {
        m_Logic.ToggleDetectId();
    }
    CPropertyPage::mouseDoubleClickEvent(event);
}

// Connects each control, found by its id, to its handler. An id without a control is skipped
// silently. The controls have to exist before this runs, and a second run would connect every
// handler again, so that one click would call it twice.
void CThirdPropertyPage::ConnectHandlers() {
    const auto onClicked = [this](int id, std::function<void()> handler) {
        if (auto* button = FindControl<QAbstractButton>(this, id)) {
            // With the page as context object the connection ends when the page is destroyed,
            // which the pointers and references held by the handlers rely on.
            connect(button, &QAbstractButton::clicked, this,
                    [handler = std::move(handler)] { handler(); });
        }
    };
    // A list tells of a selection the user makes (CBN_SELCHANGE), not of one the program makes.
    const auto onSelected = [this](int id, std::function<void()> handler) {
        if (auto* list = FindControl<QComboBox>(this, id)) {
            // Also fires when the user picks the entry already shown, so a handler can run without
            // a change of selection.
            connect(list, &QComboBox::activated, this,
                    [handler = std::move(handler)] { handler(); });
        }
    };
    // The lambdas that capture this reference refer to m_Logic itself, not to the local name, so
    // they stay valid after ConnectHandlers returns.
    SetParamLogic& logic = m_Logic;
    for (const int id : kFwVersionLists) {
        // The id is captured by value, so each list keeps its own and OnFwVersionChar learns which
        // one was used.
        onSelected(id, [&logic, id] { logic.OnFwVersionChar(id); });
    }
    // Handlers that need a window, such as a file chooser or the serial number dialog, go through
    // the page; those that do not call the logic directly.
    onClicked(kMpBinLoad, [this] { OnLoadMpBin(); });
    onClicked(kBurnInBinLoad, [this] { OnLoadBurnInBin(); });
    onSelected(kControllerList, [&logic] { logic.OnControllerChange(); });
    onClicked(kUseSameSerialNum, [&logic] { logic.OnUseSameSerialNum(); });
    onClicked(kSelfBurnInPreTest, [&logic] { logic.OnSelfBurnInPreTest(); });
    onSelected(kStationList, [&logic] { logic.OnStationChange(); });
    onClicked(kScanBarCode, [&logic] { logic.OnScanBarCode(); });
    onSelected(kSataSpeedList, [&logic] { logic.OnSataSpeedChange(); });
    onSelected(kDeviceTypeList, [&logic] { logic.OnDeviceTypeChange(); });
    onClicked(kSetSsdSize, [&logic] { logic.OnSetSsdSize(); });
    onClicked(kCheckSelfBurnInTable, [&logic] { logic.OnCheckSelfBurnInTable(); });
    onClicked(kEdit, [this] { OnEdit(); });
    onSelected(kFlashList, [&logic] { logic.OnFlashSelChange(); });
    onClicked(kManual, [&logic] { logic.OnManual(); });
    onSelected(kBoardTypeList, [&logic] { logic.OnBoardTypeChange(); });
    onClicked(kCeMapEnable, [&logic] { logic.OnChCeMapEnable(); });
    onClicked(kCreateIni, [&logic] { logic.OnCreateIni(); });
    onClicked(kSave, [&logic] { logic.OnSaveIni(); });
    onClicked(kSaveAs, [this] { OnSaveIniAs(); });
    onClicked(kDetect, [&logic] { logic.OnDetect(); });
    onClicked(kDetectId, [&logic] { logic.OnDetectId(); });
    onClicked(kSerialNumButton, [this] { OnSerialNumSettings(); });
    onClicked(kDevslpControl, [&logic] { logic.OnDevslpControl(); });
    onClicked(kSataSpeedBox, [&logic] { logic.OnSataSpeedEnable(); });
}
