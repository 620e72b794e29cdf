/*
 * Shows one slot's result, its bad-block counts per CE and its report as it grows. The opener
 * fills the public fields first; OnInitDialog then copies them into the controls, prepares both
 * lists and starts the report worker if there is a report file. The Bad button's caption doubles
 * as the state of the view cycle: OnBad reads it to choose the view, then writes the caption of
 * the next one. Closing goes through done(), which stops the worker before the dialog ends.
 */
#include "dialogs/test_message_dlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dialogs/block_info_view.h"
#include "platform/text.h"
#include "slot_engine/slot_job_records.h"
#include "slot_engine/station_utils.h"
#include "ui/control_ids.h"
#include "ui/dialog_captions.h"
#include "ui/dialog_units.h"
#include "ui/shell_open.h"
#include "ui/station_text.h"

namespace {

// Holds fixed captions only. The value labels take their text from the opener's fields, and the
// Bad button stays out because OnBad compares its caption word for word.
constexpr DialogCaptionKey kCaptionKeys[] = {
    {CTestMessageDlg::IDC_BTN_OPEN_FILE, "IDC_BTN_OPEN_FILE"},
    {CTestMessageDlg::IDC_BTN_OPEN_FOLDER, "IDC_BTN_OPEN_FOLDER"},
    {CTestMessageDlg::IDC_STATIC_STATE, "IDC_STATIC_STATE"},
    {CTestMessageDlg::IDC_STATIC_ERR_CODE, "IDC_STATIC_ERR_CODE"},
    {CTestMessageDlg::IDC_STATIC_ERR_MSG, "IDC_STATIC_ERR_MSG"},
    {CTestMessageDlg::IDC_STATIC_RDT_LOG, "IDC_STATIC_RDT_LOG"},
};
constexpr char kCaptionSection[] = "Result Dialog";
constexpr int kRDTResultStation = 2;
// Characters of the error message that go on its first line; the rest goes on the second.
constexpr qsizetype kFirstMessagePart = 40;
constexpr int kRowsPerList = 8;

QLabel* Label(QWidget* parent, int id, const QString& text = {}) {
    return WithControlId(new QLabel(text, parent), id);
}

QPushButton* Button(QWidget* parent, int id, const char* text) {
    return WithControlId(new QPushButton(QString::fromUtf8(text), parent), id);
}

void SetCell(QTableWidget* list, int row, int column, const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    // The table takes ownership of the item and deletes the one it replaces, so refilling a cell
    // leaks nothing.
    list->setItem(row, column, item);
}

// Column 0 keeps the CE number written by SetUpList; the total goes to column 1 and the four
// planes to columns 2 to 5.
void ShowRows(QTableWidget* list, const std::array<BlockInfoRow, kRowsPerList>& rows) {
    for (int row = 0; row < kRowsPerList; ++row) {
        SetCell(list, row, 1, StationText(rows[row].all));
        for (int plane = 0; plane < 4; ++plane) {
            SetCell(list, row, 2 + plane, StationText(rows[row].planes[plane]));
        }
    }
}

}  // namespace

// The member controls are created before the body runs, because CreateControls places them in
// layouts. The initial caption "Bad" names no view, so the first OnBad falls to its last branch
// and shows Scan 2.
CTestMessageDlg::CTestMessageDlg(QWidget* parent)
    : CStationDialog(parent),
      m_StateLabel(Label(this, IDC_STATE_TEXT)),
      m_ErrorCodeLabel(Label(this, IDC_ERROR_CODE_TEXT)),
      m_ErrorMessage1(Label(this, IDC_ERROR_MESSAGE_1)),
      m_ErrorMessage2(Label(this, IDC_ERROR_MESSAGE_2)),
      m_ViewName(Label(this, IDC_STATIC_VIEW_NAME, QStringLiteral("All Bad Spec :"))),
      m_OverLimit(Label(this, IDC_STATIC_OVER_LIMIT)),
      m_BadButton(Button(this, IDC_BTN_BAD, "Bad")),
      m_Channel0(WithControlId(new QTableWidget(this), IDC_LIST_CHANNEL0)),
      m_Channel1(WithControlId(new QTableWidget(this), IDC_LIST_CHANNEL1)),
      m_ReportList(WithControlId(new QListWidget(this), IDC_LIST_REPORT)) {
    setObjectName(ControlName(IDD));
    setWindowTitle(QStringLiteral("Test Message"));
    CreateControls();
    resize(DialogUnitsToPixels(*this, 425, 255));
}

// Covers a dialog destroyed without passing through done(). The report list is a child widget,
// deleted only later by the base class, so it still exists while the worker is being stopped.
CTestMessageDlg::~CTestMessageDlg() {
    m_ReportTail.Stop();
}

void CTestMessageDlg::CreateControls() {
    // Has no parent yet; the dialog's main layout takes ownership of it further down.
    auto* results = new QGridLayout;
    const struct {
        int id;
        const char* caption;
        QLabel* value;
    } rows[] = {{IDC_STATIC_STATE, "State :", m_StateLabel},
                {IDC_STATIC_ERR_CODE, "Error Code :", m_ErrorCodeLabel},
                {IDC_STATIC_ERR_MSG, "Error Message:", m_ErrorMessage1}};
    for (int row = 0; row < 3; ++row) {
        results->addWidget(Label(this, rows[row].id, QString::fromUtf8(rows[row].caption)), row, 0);
        results->addWidget(rows[row].value, row, 1);
    }
    // The message's second part sits under the first, in a row without a caption.
    results->addWidget(m_ErrorMessage2, 3, 1);
    results->setColumnStretch(1, 1);

    auto* group =
        WithControlId(new QGroupBox(QStringLiteral("RDT Result"), this), IDC_STATIC_RDT_LOG);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Channel 0"), group), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Channel 1"), group), 0, 1);
    lists->addWidget(m_Channel0, 1, 0);
    lists->addWidget(m_Channel1, 1, 1);
    auto* viewRow = new QHBoxLayout;
    viewRow->addWidget(m_ViewName);
    viewRow->addWidget(m_OverLimit, 1);
    viewRow->addWidget(m_BadButton);
    // The lists, labels and button placed here were created as children of the dialog; adding them
    // to this layout moves them under the group box.
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(lists);
    groupLayout->addLayout(viewRow);

    auto* openFile = Button(this, IDC_BTN_OPEN_FILE, "Open File");
    auto* openFolder = Button(this, IDC_BTN_OPEN_FOLDER, "Open Folder");
    auto* cancel = Button(this, IDCANCEL, "Cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(openFile);
    buttons->addWidget(openFolder);
    buttons->addStretch();
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(results);
    layout->addWidget(group, 1);
    layout->addWidget(m_ReportList, 1);
    layout->addLayout(buttons);

    connect(openFile, &QPushButton::clicked, this, &CTestMessageDlg::OnOpenFile);
    connect(openFolder, &QPushButton::clicked, this, &CTestMessageDlg::OnOpenFolder);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_BadButton, &QPushButton::clicked, this, &CTestMessageDlg::OnBad);
    // The dialog's accelerator: Space.
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
    // A shortcut gets the key before the focused widget does, so Space does not press whichever
    // button has the focus.
    connect(space, &QShortcut::activated, this, &CTestMessageDlg::OnSpace);
}

void CTestMessageDlg::OnInitDialog() {
    setWindowTitle(StationText(platform::Format("Result :  Port [ %d ]", m_SlotNumber)));
    // Emptied before the worker starts filling it at the end of this method.
    m_ReportList->clear();
    LoadDialogCaptions(this, kCaptionSection, kCaptionKeys);

    m_StateLabel->setText(StationText(m_StateText));
    m_ErrorCodeLabel->setText(StationText(m_ErrorCodeText));
    const QString message = StationText(m_ErrorMessageText);
    m_ErrorMessage1->setText(message.left(kFirstMessagePart));
    m_ErrorMessage2->setText(message.mid(kFirstMessagePart));

    // The caption chosen here decides the view that OnBad shows below: "RDT" opens the RDT view
    // and leaves the button at "Scan 1". At other stations "Bad" opens Scan 2 and leaves the
    // button at "RDT".
    if (GetTestStation() == kRDTResultStation) {
        m_BadButton->setText(QStringLiteral("RDT"));
    }
    // Lays the controls out now, because SetUpList divides the list's current width among its
    // columns.
    layout()->activate();
    // Channel 0 lists CE 0 to 7 and channel 1 CE 8 to 15.
    SetUpList(m_Channel0, 0);
    SetUpList(m_Channel1, kRowsPerList);
    // Must follow SetUpList, which writes zeros into the cells and would wipe out the counts.
    OnBad();
    if (!m_RDTStation) {
        m_Channel0->setEnabled(false);
        m_Channel1->setEnabled(false);
    }
    // Without a report (the tile shows what a Scan found) there is no run of this drive to show.
    FindControl<QPushButton>(this, IDC_BTN_OPEN_FILE)->setEnabled(!m_ReportFile.empty());
    if (!m_ReportFile.empty()) {
        m_ReportTail.Start(m_ReportList, CReportTail(m_ReportFile));
    }
}

void CTestMessageDlg::SetUpList(QTableWidget* list, int firstCE) {
    // Repainting is held back until the list is filled.
    list->setUpdatesEnabled(false);
    list->clear();
    list->setColumnCount(6);
    list->setRowCount(kRowsPerList);
    list->setHorizontalHeaderLabels({QStringLiteral("CE"), QStringLiteral("All"),
                                     QStringLiteral("P0"), QStringLiteral("P1"),
                                     QStringLiteral("P2"), QStringLiteral("P3")});
    list->verticalHeader()->hide();
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int clientWidth = list->viewport()->width();
    // The width is shared out in elevenths: one for the CE column and two for each other column.
    // The last column also takes the rounding remainder: at 335 pixels the unit is 30, and the
    // last column gets 335 - 270 = 65.
    const int unit = clientWidth / 11;
    const int widths[] = {unit, 2 * unit, 2 * unit, 2 * unit, 2 * unit, clientWidth - 9 * unit};
    for (int column = 0; column < 6; ++column) {
        list->setColumnWidth(column, widths[column]);
    }
    for (int row = 0; row < kRowsPerList; ++row) {
        SetCell(list, row, 0, QString::number(firstCE + row));
        for (int column = 1; column < 6; ++column) {
            // These zeros stay on show when there is no report, since OnBad then reads no counts.
            SetCell(list, row, column, QStringLiteral("0"));
        }
    }
    list->setUpdatesEnabled(true);
    // All eight rows in view, so no scroll bar takes the columns' room.
    list->setMinimumHeight(list->horizontalHeader()->height() + kRowsPerList * list->rowHeight(0) +
                           2 * list->frameWidth());
}

void CTestMessageDlg::OnBad() {
    const QString caption = m_BadButton->text();
    BlockInfoView view = BlockInfoView::Scan2;
    if (caption == QLatin1String("RDT")) {
        view = BlockInfoView::RDT;
        m_ViewName->setText(QStringLiteral("RDT"));
        m_BadButton->setText(QStringLiteral("Scan 1"));
    } else if (caption == QLatin1String("Scan 1")) {
        view = BlockInfoView::Scan1;
        m_ViewName->setText(QStringLiteral("Scan 1 (Early Bad)"));
        m_BadButton->setText(QStringLiteral("Scan 2"));
    } else {
        m_ViewName->setText(QStringLiteral("Scan 2 (All Bad)"));
        m_BadButton->setText(QStringLiteral("RDT"));
    }
    // Without a report the view name and the button still move on. With one, the block info is
    // read again at each press.
    if (!m_ReportFile.empty()) {
        ShowBlockInfo(ReadBlockInfoView(BlockInfoFilePath(m_SlotNumber), view));
    }
}

void CTestMessageDlg::ShowBlockInfo(const BlockInfoTable& table) {
    ShowRows(m_Channel0, table.channel0);
    ShowRows(m_Channel1, table.channel1);
    if (table.overLimit) {
        m_OverLimit->setText(StationText(*table.overLimit));
    }
}

void CTestMessageDlg::OnOpenFile() {
    ShellOpen(m_ReportFile, ShellVerb::Open);
}

void CTestMessageDlg::OnOpenFolder() {
    ShellOpen(m_ReportFolder, ShellVerb::Explore);
}

void CTestMessageDlg::OnSpace() {
    // At other stations the key does nothing.
    if (GetTestStation() == kRDTResultStation) {
        // Set before reject(), which ends the dialog. Cancel rejects too, so this flag is what
        // tells the opener the two apart.
        m_ClosedBySpace = 1;
        reject();
    }
}

void CTestMessageDlg::done(int result) {
    // Runs even when no report started the worker, and the destructor calls it again, so Stop()
    // has to accept both cases.
    m_ReportTail.Stop();
    QDialog::done(result);
}
