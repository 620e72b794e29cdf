/*
 * Shows one slot's report in a list that a tail reader fills while the dialog is open. The opener
 * sets the slot, file and folder members first, then DoModal runs the dialog; OnInitDialog uses
 * them for the title and to start the reader. Closing goes through done, which stops the reader.
 * Key events of the controls and of the dialog itself meet in PreTranslateMessage, which handles
 * Space.
 */
#include "legacy_page/result_message_dlg.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include "platform/text.h"
#include "slot_engine/station_utils.h"
#include "ui/control_ids.h"
#include "ui/dialog_captions.h"
#include "ui/dialog_units.h"
#include "ui/shell_open.h"
#include "ui/station_text.h"

namespace {

constexpr DialogCaptionKey kCaptionKeys[] = {
    {CResultMessageDlg::IDC_BUTTON_OPEN, "IDC_BUTTON_Open"},
};
constexpr char kCaptionSection[] = "Result Dialog";
constexpr int kRDTResultStation = 2;

}  // namespace

CResultMessageDlg::CResultMessageDlg(QWidget* parent)
    : CStationDialog(parent), m_listResult(WithControlId(new QListWidget(this), IDC_LIST_RESULT)) {
    setObjectName(ControlName(IDD));
    setWindowTitle(QStringLiteral("Result Message"));
    CreateControls();
}

CResultMessageDlg::~CResultMessageDlg() {
    // Covers a dialog destroyed without passing through done; the reader holds the list pointer
    // and must not outlive the list.
    m_ReportTail.Stop();
}

void CResultMessageDlg::CreateControls() {
    auto* group = new QGroupBox(QStringLiteral("Result"), this);
    // The list was created before this group box, in the constructor's initialiser, so without
    // lowering the box would lie over it.
    group->lower();
    auto* open = WithControlId(new QPushButton(QStringLiteral("Open the File folder"), this),
                               IDC_BUTTON_OPEN);
    auto* close = WithControlId(new QPushButton(QStringLiteral("Close"), this), IDCANCEL);
    m_listResult->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    setFont(TemplateFont("System", 10));  // the template's font
    resize(DialogUnitsToPixels(*this, 462, 236));
    PlaceInDialogUnits(*this, *group, 7, 7, 448, 197);
    PlaceInDialogUnits(*this, *m_listResult, 13, 18, 436, 181);
    PlaceInDialogUnits(*this, *open, 140, 214, 74, 15);
    PlaceInDialogUnits(*this, *close, 219, 214, 74, 15);

    connect(open, &QPushButton::clicked, this, &CResultMessageDlg::OnButtonOpen);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog's accelerator: Space, whatever control has the focus.
    for (QWidget* control : findChildren<QWidget*>()) {
        control->installEventFilter(this);
    }
}

bool CResultMessageDlg::PreTranslateMessage(QObject* /*watched*/, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier) {
        return false;
    }
    // Repeats and releases of Space are consumed without acting. A focused push button clicks on
    // the release, so letting that through could still press it.
    if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
        OnCloseKey();
    }
    return true;
}

bool CResultMessageDlg::eventFilter(QObject* watched, QEvent* event) {
    return PreTranslateMessage(watched, event) || CStationDialog::eventFilter(watched, event);
}

void CResultMessageDlg::keyPressEvent(QKeyEvent* event) {
    // Reached when the dialog itself has the focus, where the filters on the children see nothing.
    if (!PreTranslateMessage(this, event)) {
        CStationDialog::keyPressEvent(event);
    }
}

void CResultMessageDlg::OnInitDialog() {
    setWindowTitle(StationText(platform::Format("Result :  Tester [ %d ]", m_nSlot)));
    m_listResult->clear();
    LoadCaption(IDC_BUTTON_OPEN);
    m_ReportTail.Start(m_listResult, CReportTail(m_strFile, true));
}

QString CResultMessageDlg::LoadCaption(int id) {
    return LoadDialogCaption(this, kCaptionSection, kCaptionKeys, id);
}

void CResultMessageDlg::OnButtonOpen() {
    ShellOpen(m_strFolder, ShellVerb::Explore);
}

void CResultMessageDlg::OnCloseKey() {
    // At other stations Space does nothing, yet it is still consumed by the caller.
    if (GetTestStation() == kRDTResultStation) {
        reject();
    }
}

void CResultMessageDlg::done(int result) {
    // The reader stops before the dialog closes; reject, used by the Close button and by Space,
    // also ends here.
    m_ReportTail.Stop();
    QDialog::done(result);
}
