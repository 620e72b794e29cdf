// The legacy station page's log folder and its smaller commands: the product configuration's
// working copy and its INI list, the Lock box, the key filter and the station buttons' states.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>

#include "legacy_page/first_page_ids.h"
#include "legacy_page/first_property_page.h"
#include "legacy_page/legacy_page_files.h"
#include "legacy_page/legacy_station_logs.h"
#include "legacy_page/legacy_text_utils.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/system_info.h"
#include "platform/win_path.h"
#include "platform/window_ui.h"
#include "slot_engine/station_globals.h"
#include "ui/control_ids.h"
#include "ui/param_ini_list.h"
#include "ui/station_text.h"

using namespace first_page_ids;

namespace {

// Both texts name one existing file (the file system decides letter case and links).
bool SameFile(const std::string& left, const std::string& right) {
    // With the error_code overload a missing or unreadable file gives false instead of an
    // exception, so the two paths then count as different files.
    std::error_code error;
    return std::filesystem::equivalent(platform::ToHostPath(left), platform::ToHostPath(right),
                                       error);
}

}  // namespace

// Needs gWorkFolder, so SetWorkFolderFromCurrentDir has to run first. The paths set here are what
// the counters, the serial number range and the slot reports use afterwards.
void CFirstPropertyPage::PrepareLogFolders() {
    const LegacyLogFolder prepared = PrepareLegacyLogFolder(gWorkFolder.Get(), m_StationKind);
    m_LogFolder = prepared.logFolder;
    m_TotalLogPath = prepared.totalLogPath;
    m_ErrorLogPath = prepared.errorLogPath;
    m_SNSettingPath = prepared.snSettingPath;
    // An empty header means none was obtained this time; the one already held is kept.
    if (!prepared.resultsListHeader.empty()) {
        m_ResultsListHeader = prepared.resultsListHeader;
    }
}

void CFirstPropertyPage::WriteTotalLogHeader(const std::string& totalLogPath) {
    WriteLegacyTotalLogHeader(totalLogPath);
}

void CFirstPropertyPage::ShowSerialNumberRange() {
    m_SerialNumberEdit->setText(StationText(SerialNumberRangeText(m_LogFolder)));
    UpdateData(false);
}

bool CFirstPropertyPage::EncodeFileLines(const std::string& source, const std::string& target) {
    // The leading :: selects the free function; without it, name lookup would stop at this member.
    // The header member is passed along to receive the file's last line.
    return ::EncodeFileLines(source, target, m_ResultsListHeader);
}

void CFirstPropertyPage::OnButtonReloadParam() {
    // The current folder belongs to the whole process, and the page uses paths starting with ".\",
    // so it is noted before the dialog and put back before the chosen file is processed.
    const std::filesystem::path savedDir = platform::CurrentFolder();
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    std::string chosen;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        chosen = platform::ToWindowsPath(dialog.selectedFiles().front().toStdString());
    }
    std::error_code error;
    std::filesystem::current_path(savedDir, error);
    // After a cancelled dialog the path is empty, which skips the copy in ReloadParamFrom but not
    // the steps after it.
    ReloadParamFrom(chosen);
}

void CFirstPropertyPage::ReloadParamFrom(const std::string& chosenPath) {
    // The text comparison settles the simple case; SameFile catches the working copy reached by
    // another spelling, such as different letter case. In both cases nothing is copied and no
    // message appears.
    if (!chosenPath.empty() && chosenPath != m_ParamIniPath &&
        !SameFile(chosenPath, m_ParamIniPath)) {
        if (CopyConfigurationOver(chosenPath, m_ParamIniPath)) {
            platform::ShowMessageBox("Load file Success !!!", {}, platform::MessageBoxButtons::Ok,
                                     platform::MessageBoxIcon::Information);
        } else {
            platform::ShowMessageBox("Load file Fail !!!", {}, platform::MessageBoxButtons::Ok,
                                     platform::MessageBoxIcon::Error);
        }
    }
    // Runs whether the copy succeeded, failed or was skipped: the last serial number in the total
    // log becomes empty.
    platform::WriteProfileString(m_TotalLogPath, "Serial Number", "Last Serial Number", "");
    ShowProductInfo();
    UpdateData(false);
}

void CFirstPropertyPage::OnCheckLoop() {
    UpdateData(true);
}

void CFirstPropertyPage::OnCheckLock() {
    UpdateData(true);
    m_ParamCombo->setEnabled(!m_LockCheck->isChecked());
    UpdateData(false);
}

void CFirstPropertyPage::FillIniFileList() {
    const auto names = ListProductIniFiles();
    // No result leaves the names and the combo box as they were, whereas an empty list clears
    // both.
    if (!names) {
        return;
    }
    m_IniFiles = *names;
    // Clearing drops the current choice, and Qt makes the first name added to an empty box the
    // current one.
    m_ParamCombo->clear();
    m_IniFileCount = static_cast<int>(m_IniFiles.size());
    for (const std::string& name : m_IniFiles) {
        m_ParamCombo->addItem(QString::fromStdString(name));
    }
}

void CFirstPropertyPage::OnDropdownComboParam() {
    FillIniFileList();
}

// The copy comes first because the steps below show and use the working configuration. Choosing
// "A.ini" copies ".\A.ini" over m_ParamIniPath; the chosen file itself stays unchanged.
void CFirstPropertyPage::OnSelchangeComboParam() {
    UpdateData(true);
    const std::string name = m_ParamCombo->currentText().trimmed().toStdString();
    // The name comes from the folder's own listing; the copy replaces the working copy only
    // when it is complete.
    if (!name.empty()) {
        CopyConfigurationOver(".\\" + name, m_ParamIniPath);
    }
    ShowProductInfo();
    PrepareLogFolders();
    UpdateData(false);
}

void CFirstPropertyPage::EnableStationButtons() {
    for (const int id :
         {kBadBlock, kPretest, kQC, kInitial, kReloadParam, kClearRecord, kParamCombo}) {
        Control(id)->setEnabled(true);
    }
    // The Lock box is left out of the list above so that this flag can keep it disabled.
    if (m_LockStaysDisabled == 0) {
        m_LockCheck->setEnabled(true);
    }
    // The loop has just enabled the combo box regardless of the lock; this disables it again when
    // Lock is ticked.
    OnCheckLock();
    UpdateData(false);
    repaint();
}

// Detect, Loop and Auto Detect are not in this list and keep their state; the Detect handler
// checks gRunBusy itself.
void CFirstPropertyPage::DisableStationButtons() {
    for (const int id :
         {kBadBlock, kPretest, kQC, kInitial, kReloadParam, kClearRecord, kParamCombo, kLock}) {
        Control(id)->setEnabled(false);
    }
    UpdateData(false);
    // Unlike update, repaint paints at once, without waiting for the event loop to be reached
    // again.
    repaint();
}

bool CFirstPropertyPage::PreTranslateMessage(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // isAncestorOf is true only within one window, so a dialog opened with the page as parent is
    // not filtered and still receives its own Escape.
    if (widget == nullptr || (widget != this && !isAncestorOf(widget))) {
        return false;
    }
    // Let through, Escape could travel up to a dialog that holds the page, and a QDialog closes on
    // it.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        return true;
    }
    if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A held key produces repeated releases marked as auto-repeat; only the real release
        // starts a command.
        if (!key->isAutoRepeat() && (key->key() == Qt::Key_F8 || key->key() == Qt::Key_F4)) {
            // Taken here: passed on, the release would come back through each parent of the
            // focus widget and start the sweep again.
            key->key() == Qt::Key_F8 ? OnQC() : OnInitial();
            return true;
        }
    }
    return false;
}

bool CFirstPropertyPage::eventFilter(QObject* watched, QEvent* event) {
    return PreTranslateMessage(watched, event) || CPropertyPage::eventFilter(watched, event);
}
