// The Set Param page's message map: each control's notification to its handler.
#include <QAbstractButton>
#include <QComboBox>
#include <QMouseEvent>
#include <functional>

#include "dialogs/sn_setting_dlg.h"
#include "set_param/set_param_ids.h"
#include "set_param/third_property_page.h"
#include "ui/control_ids.h"

using namespace set_param_ids;

namespace {

constexpr char kBinFilter[] = "(*.bin)|*.bin||";

// The seven serial-number values, which the page and the settings dialog name alike.
template <class From, class To>
void CopySerialNumberSettings(const From& from, To& to) {
    // The template serves both directions, from the page's logic to the dialog and back, so a
    // value added to both sides needs just one more line here; without that line it is lost each
    // way.
    to.m_SerialNum = from.m_SerialNum;
    to.m_SerialNumEnd = from.m_SerialNumEnd;
    to.m_SerialNumMask = from.m_SerialNumMask;
    to.m_SerialNumAddDate = from.m_SerialNumAddDate;
    to.m_SerialNumDateType = from.m_SerialNumDateType;
    to.m_SerialNumDatePos = from.m_SerialNumDatePos;
    to.m_SerialNumLength = from.m_SerialNumLength;
}

}  // namespace

void CThirdPropertyPage::OnLoadMpBin() {
    // The chooser runs first and its result is passed on as it is, so a cancelled dialog reaches
    // the logic as an empty optional. A chooser has to be set by then, since calling an empty
    // std::function throws.
    m_Logic.PickMpBin(m_FileChooser(kBinFilter));
}

void CThirdPropertyPage::OnLoadBurnInBin() {
    m_Logic.PickBurnInBin(m_FileChooser(kBinFilter));
}

void CThirdPropertyPage::OnSerialNumSettings() {
    CSNSettingDlg dialog(this);
    CopySerialNumberSettings(m_Logic, dialog);
    dialog.m_ShowFWName = false;
    // The dialog works on its own copies, so leaving it in any way but Accepted keeps the logic's
    // values as they were.
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    CopySerialNumberSettings(dialog, m_Logic);
    SetText(kSerialNum, m_Logic.m_SerialNum);
}

void CThirdPropertyPage::OnSaveIniAs() {
    // The busy test comes before the dialog, so nobody picks a file for a save that is then
    // refused.
    if (!m_Logic.RunBusyRefuses()) {
        m_Logic.OnSaveIniAs(m_SaveFileChooser());
    }
}

void CThirdPropertyPage::mouseDoubleClickEvent(QMouseEvent* event) {
    // childAt gives null only where no visible child lies under the point, so a double click on a
    // control does not toggle.
    if (event->button() == Qt::RightButton && childAt(event->position().toPoint()) == nullptr) {
        m_Logic.ToggleDetectId();
    }
    CPropertyPage::mouseDoubleClickEvent(event);
}

// The controls must exist before this runs, because an id without a widget is passed over
// silently. It must run once: a second run would connect each handler again, and one click would
// call it twice.
void CThirdPropertyPage::ConnectHandlers() {
    const auto onClicked = [this](int id, std::function<void()> handler) {
        if (auto* button = FindControl<QAbstractButton>(this, id)) {
            // Qt sends clicked for the user's clicks and not for setChecked, so a check mark set
            // by the program starts no handler.
            connect(button, &QAbstractButton::clicked, this,
                    [handler = std::move(handler)] { handler(); });
        }
    };
    // A list tells of a selection the user makes (CBN_SELCHANGE), not of one the program makes.
    const auto onSelected = [this](int id, std::function<void()> handler) {
        if (auto* list = FindControl<QComboBox>(this, id)) {
            // activated also comes when the user picks the entry already selected, so a handler
            // can run without a change.
            connect(list, &QComboBox::activated, this,
                    [handler = std::move(handler)] { handler(); });
        }
    };
    SetParamLogic& logic = m_Logic;
    for (const int id : kFwVersionLists) {
        // The id is captured by value, so each list reports itself to the one shared handler.
        onSelected(id, [&logic, id] { logic.OnFwVersionChar(id); });
    }
    // Handlers that open a dialog go through a method of the page; the others call the logic
    // directly.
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
