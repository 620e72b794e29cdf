/*
 * Asks for one slot's serial number and ends with accept() once m_SN is set, or with reject() from
 * Cancel or a stop request. Keys meant for the edits and Cancel come through the event filter,
 * keys for the dialog itself through its two key handlers, and both routes meet in
 * PreTranslateKey. The opener sets m_Slot before the dialog runs, since OnInitDialog uses it, and
 * a timer started there watches for the stop request.
 */
#include "dialogs/sn_scan_dlg.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "dialogs/sn_scan_check.h"
#include "file_formats/mp_tool_setting_keys.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "slot_engine/station_globals.h"
#include "ui/control_ids.h"
#include "ui/station_text.h"

namespace {

constexpr int kFirstSlot = 1;
constexpr int kLastSlot = 48;

bool IsEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

}  // namespace

CSNScanDlg::CSNScanDlg(QWidget* parent)
    : CStationDialog(parent),
      m_TesterLabel(
          WithControlId(new QLabel(QStringLiteral("Tester # :"), this), IDC_STATIC_TESTER)),
      m_SNEdit(WithControlId(new QLineEdit(this), IDC_EDIT_SN)),
      m_WWNEdit(WithControlId(new QLineEdit(this), IDC_EDIT_WWN)),
      m_WWNLabel(WithControlId(new QLabel(QStringLiteral("WWN:"), this), IDC_STATIC_WWN)),
      m_Timer(new QTimer(this)) {
    setObjectName(ControlName(IDD));
    setWindowTitle(QStringLiteral("Please Scan Serial Number"));
    // A minimise box, and above the main page's windows while the run goes on.
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint);
    auto* cancel = WithControlId(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL);
    // Cancel is the only push button, and as an auto-default one QDialog would let Enter press it,
    // so an Enter arriving outside the edits could end the scan.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_TesterLabel, 0, 0);
    grid->addWidget(m_SNEdit, 0, 1);
    grid->addWidget(m_WWNLabel, 1, 0);
    grid->addWidget(m_WWNEdit, 1, 1);
    grid->addWidget(cancel, 2, 1, Qt::AlignRight);
    m_SNEdit->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 24);
    for (QObject* target : std::initializer_list<QObject*>{m_SNEdit, m_WWNEdit, cancel}) {
        target->installEventFilter(this);
    }
    connect(m_Timer, &QTimer::timeout, this, &CSNScanDlg::OnTimer);
}

void CSNScanDlg::OnInitDialog() {
    // A slot outside 1 to 48 skips the whole set-up, including the timer that polls for a stop
    // request.
    if (m_Slot < kFirstSlot || m_Slot > kLastSlot) {
        return;
    }
    m_TesterLabel->setText(StationText(platform::Format("Tester [ %02d ] :", m_Slot)));
    m_WWNEdit->hide();
    m_WWNLabel->hide();
    m_SNEdit->setEnabled(true);
    m_SNEdit->setFocus();
    m_Timer->start(kTimerPeriodMs);
}

bool CSNScanDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // The cast holds because both event types tested above are QKeyEvents. Returning true
        // keeps the key from the control.
        if (PreTranslateKey(watched, static_cast<QKeyEvent*>(event))) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CSNScanDlg::keyPressEvent(QKeyEvent* event) {
    if (!PreTranslateKey(this, event)) {
        QDialog::keyPressEvent(event);
    }
}

void CSNScanDlg::keyReleaseEvent(QKeyEvent* event) {
    if (!PreTranslateKey(this, event)) {
        QDialog::keyReleaseEvent(event);
    }
}

bool CSNScanDlg::PreTranslateKey(QObject* target, QKeyEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Swallowed because QDialog would otherwise answer Escape with reject().
        if (event->key() == Qt::Key_Escape) {
            return true;
        }
        // Enter counts only when the edit itself is the target; on Cancel or the dialog it falls
        // through to the return of false below.
        if (IsEnter(event) && target == m_SNEdit) {
            OnEnterSerialNumber();
            return true;
        }
        if (IsEnter(event) && target == m_WWNEdit) {
            m_WWN.clear();
            accept();
            return true;
        }
        return false;
    }
    // Presses have returned above, so this is a release: letting go of D with Ctrl still down. A
    // held key also produces auto-repeat releases, which are left out so that one keystroke acts
    // once.
    const bool ctrlD = event->key() == Qt::Key_D && !event->isAutoRepeat() &&
                       (event->modifiers() & Qt::ControlModifier) != 0;
    if (!ctrlD) {
        return false;
    }
    // The station's dummy label, for trying the scan mode without labels; empty switches it off.
    const std::string dummy = platform::Trim(ReadIniText(
        kMPToolSettingPath, mptool_setting::kScanDummySerialNumber, platform::RoomFor(260)));
    // The dummy does not pass through ScannedSerialNumberRefusal, so the same text can serve one
    // slot after another. When it is empty the key still counts as handled.
    if (!dummy.empty()) {
        m_SN = dummy;
        accept();
    }
    return true;
}

void CSNScanDlg::OnEnterSerialNumber() {
    // Cleared first, so a refused scan leaves no earlier number behind.
    m_SN.clear();
    const std::string text = m_SNEdit->text().toStdString();
    const std::string refusal = ScannedSerialNumberRefusal(text);
    if (!refusal.empty()) {
        platform::ShowMessageBox(refusal, {}, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Information);
        // Emptied so that the next scan starts a new text instead of adding to the refused one.
        m_SNEdit->clear();
        m_SNEdit->setFocus();
        return;
    }
    m_SN = text;
    accept();
}

void CSNScanDlg::OnTimer() {
    // Polled every 200 ms; values other than 2 leave the dialog open. The timer stops first so
    // that no further tick calls reject() again.
    if (gStopRequest == 2) {
        m_Timer->stop();
        reject();
    }
}

void CSNScanDlg::closeEvent(QCloseEvent* event) {
    // QDialog's own handler would turn the close command into reject(). The dialog's accept() and
    // reject() do not come through here, so they still end it.
    event->ignore();
}
