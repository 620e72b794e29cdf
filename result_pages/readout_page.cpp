/*
 * Puts one drive's results on a page: the operator picks a slot, a worker thread reads its drive
 * out, and lists and fields show the outcome. The constructor builds the controls from the layout
 * table and connects them. The activation timer, a pick in the combo and the show button all end
 * in OnShowResult, which gathers the input on the GUI thread and hands it to the derived page's
 * RunReadout on the worker. The selected drive, -1 for none, carries over between these calls.
 * Captions must be loaded before the minimum size is measured, because a layout can depend on
 * caption widths.
 */
#include "result_pages/readout_page.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "platform/win_path.h"
#include "slot_engine/slot_report_path.h"
#include "tester_link/link_globals.h"
#include "ui/caption_loader.h"
#include "ui/control_ids.h"
#include "ui/dialog_units.h"
#include "ui/dropdown_combo_box.h"
#include "ui/layout_fit.h"
#include "ui/result_log_root.h"
#include "ui/shell_open.h"
#include "ui/station_text.h"
#include "ui/widgets/block_map_dlg.h"

namespace {

constexpr int kReadoutDelayMs = 1000;

// The folder is turned into a host path for the dialog, and the result is a host path already.
// Cancelling gives an empty string, returned as no value.
std::optional<std::filesystem::path> ChooseWithDialog(const std::string& folder) {
    const QString chosen = QFileDialog::getOpenFileName(
        nullptr, QString(), QString::fromStdString(platform::ToHostPath(folder).string()),
        QStringLiteral("(*.txt) (*.txt)"), nullptr, QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(chosen.toStdString());
}

}  // namespace

CReadoutPage::CReadoutPage(ReadoutPageLayout layout, QWidget* parent)
    : CResultPageFrame(QString::fromLatin1(layout.caption), QString::fromLatin1(layout.className),
                       parent),
      m_ChooseFile(ChooseWithDialog),
      m_Layout(std::move(layout)) {
    // Both read-out templates are drawn in the 10-point system font.
    setFont(TemplateFont("System", 10));
    // Dialog units are measured from the font, so the font has to be set before this conversion
    // and before the controls are placed.
    resize(DialogUnitsToPixels(*this, m_Layout.width, m_Layout.height));
    CreateControls();
    // One activation gives one read-out; a repeating timer would ask for another every second.
    m_Timer.setSingleShot(true);
    connect(&m_Timer, &QTimer::timeout, this, [this] { OnTimer(); });
    // The activated signal comes only from the operator's choice, also when the same entry is
    // picked again, so filling the combo from code starts nothing.
    connect(m_ComboDisk, &QComboBox::activated, this, [this] { OnSelchangeReadoutCombo(); });
    connect(m_btnShowResult, &QPushButton::clicked, this, [this] { OnShowResult(); });
    connect(m_chkBadBlockLimit, &QCheckBox::clicked, this, [this] { OnBadBlockLimit(); });
    const std::pair<int, void (CReadoutPage::*)()> buttons[] = {
        {m_Layout.openFileId, &CReadoutPage::OnOpenFile},
        {m_Layout.loadDataId, &CReadoutPage::OnLoadData},
        {m_Layout.blockMapId, &CReadoutPage::OnBlockMap},
    };
    // The buttons are looked up by id, so CreateControls must have run. The handler is captured by
    // an initializer because C++17 lambdas cannot capture a structured binding directly.
    for (const auto& [id, handler] : buttons) {
        connect(FindControl<QPushButton>(this, id), &QPushButton::clicked, this,
                [this, handler = handler] { (this->*handler)(); });
    }
}

// The timer stops first so that it cannot ask for another read-out. The wait is needed because the
// worker holds this page and pointers to its status and progress controls.
CReadoutPage::~CReadoutPage() {
    m_Timer.stop();
    WaitForWorker();
}

// A layout formula can go negative on a small page; a width of -5 becomes 0 here.
void CReadoutPage::Place(QWidget& control, int x, int y, int width, int height) {
    control.setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    control.update();
}

int CReadoutPage::CaptionWidth(int id) const {
    const auto* label = FindControl<QLabel>(this, id);
    return QFontMetrics(label->font()).horizontalAdvance(label->text());
}

// Each control becomes a child of the page, so Qt deletes it with the page. Value fields and lists
// are also entered in the maps by id, which is how later calls find them.
void CReadoutPage::CreateControls() {
    for (const ReadoutControl& c : m_Layout.controls) {
        const QString text = QString::fromUtf8(c.text);
        QWidget* control = nullptr;
        switch (c.kind) {
            case ReadoutControl::Label:
                control = new QLabel(text, this);
                break;
            case ReadoutControl::Value:
            case ReadoutControl::LimitEdit: {
                auto* edit = new QLineEdit(this);
                edit->setReadOnly(c.kind == ReadoutControl::Value);
                // Value fields are enabled but read-only. The limit edit is writable but starts
                // disabled, until OnBadBlockLimit sees the box checked.
                edit->setEnabled(c.kind == ReadoutControl::Value);
                if (c.kind == ReadoutControl::Value) {
                    m_Fields[c.id] = edit;
                } else {
                    m_editBadBlockLimit = edit;
                }
                control = edit;
                break;
            }
            case ReadoutControl::Button:
                control = new QPushButton(text, this);
                break;
            case ReadoutControl::CheckBox:
                control = m_chkBadBlockLimit = new QCheckBox(text, this);
                break;
            case ReadoutControl::Combo:
                m_ComboDisk = new DropdownComboBox(this, [this] { RefreshDiskList(); });
                m_ComboDisk->setEditable(true);
                control = m_ComboDisk;
                break;
            case ReadoutControl::Progress:
                control = m_Progress = new CProgressCtrl(this);
                break;
            case ReadoutControl::Status:
                m_Status = new CColorEdit(this);
                m_Status->setEnabled(true);
                control = m_Status;
                break;
            case ReadoutControl::List: {
                auto* list = new QTableWidget(0, 0, this);
                list->verticalHeader()->hide();
                list->setShowGrid(true);
                list->setEditTriggers(QAbstractItemView::NoEditTriggers);
                list->setSelectionBehavior(QAbstractItemView::SelectRows);
                m_Lists[c.id] = list;
                control = list;
                break;
            }
            case ReadoutControl::Hidden:
                control = new QListWidget(this);
                control->hide();
                break;
        }
        if (c.id != 0) {
            WithControlId(control, c.id);
        }
        PlaceInDialogUnits(*this, *control, c.x, c.y, c.width, c.height);
        if (c.kind == ReadoutControl::Combo) {
            // The template's height includes the drop-down list; the box itself is one line.
            control->resize(control->width(), control->sizeHint().height());
        }
    }
    // Buttons are created alike in the loop, so this one is picked out by its id afterwards.
    m_btnShowResult = FindControl<QPushButton>(this, m_Layout.showResultId);
}

// An id without an entry in captionKeys falls back to the key "Unknown". With id 0 the text is
// only returned and no control is changed.
QString CReadoutPage::LoadCaption(int controlId) {
    const char* key = "Unknown";
    for (const auto& [id, name] : m_Layout.captionKeys) {
        if (id == controlId) {
            key = name;
        }
    }
    const QString text = ReadCaption(m_Layout.captionSection, key);
    if (controlId != 0) {
        SetControlText(this, controlId, text);
    }
    return text;
}

// The flag stays false during the setup because setting a minimum size can resize the page, and
// resizeEvent must not lay it out yet. The closing LayoutControls is needed since measuring leaves
// the controls at a trial size.
bool CReadoutPage::OnInitDialog() {
    m_bInitDone = false;
    LoadCaptionsAndHeadings();
    m_editBadBlockLimit->setText(QStringLiteral("0"));
    KeepMinimumSize();
    m_bInitDone = true;
    LayoutControls(rect());
    return true;
}

// Measures a page that was never activated. The flag is left false, so the first OnSetActive still
// runs the whole initialization.
void CReadoutPage::FindMinimumSize() {
    if (!m_bInitDone) {
        LoadCaptionsAndHeadings();
        KeepMinimumSize();
    }
}

void CReadoutPage::LoadCaptionsAndHeadings() {
    for (const auto& [id, key] : m_Layout.captionKeys) {
        LoadCaption(id);
    }
    for (const auto& [id, headings] : m_Layout.listColumns) {
        // A heading entry whose id has no list control in the template throws std::out_of_range
        // here.
        QTableWidget* list = m_Lists.at(id);
        list->setColumnCount(static_cast<int>(headings.size()));
        QStringList labels;
        for (const char* heading : headings) {
            labels << QString::fromUtf8(heading);
        }
        list->setHorizontalHeaderLabels(labels);
    }
}

// The rule really moves the controls for each trial size and reports where they ended up, so the
// caller must lay the page out again for its true size.
void CReadoutPage::KeepMinimumSize() {
    const PageLayoutRule rule = [this](PageSize size) {
        LayoutControls(QRect(0, 0, size.width, size.height));
        std::vector<LaidOutControl> placed;
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // isHidden is false for controls of a page not yet shown, while isVisible would also
            // be false and leave nothing to measure.
            if (!child->isHidden()) {
                const QRect g = child->geometry();
                placed.push_back({{g.x(), g.y(), g.width(), g.height()}, false});
            }
        }
        return placed;
    };
    const PageSize minimum = MinimumLayoutSize(rule, {200, 200}, {4000, 3000});
    setMinimumSize(minimum.width, minimum.height);
}

void CReadoutPage::resizeEvent(QResizeEvent* event) {
    CResultPageFrame::resizeEvent(event);
    if (m_bInitDone) {
        // A resize forgets the chosen slot until the page is active again.
        m_Status->SetText("");
        // A running read-out keeps its slot and drive. Otherwise -1 makes the next OnShowResult
        // look the drive up again from the slot.
        if (!IsRunning()) {
            m_ComboDisk->clear();
            m_nSelectedDrive = -1;
        }
        LayoutControls(rect());
    }
}

bool CReadoutPage::OnSetActive() {
    if (!m_bInitDone) {
        OnInitDialog();
    }
    gActivePage = m_Layout.activePage;
    // While a read-out runs its drive and its controls stay as they are; while another page
    // works on the drives this one reads none.
    if (!IsRunning() && !StationBusyRefuses(*m_Status)) {
        RefreshDiskList();
        if (m_ComboDisk->count() > 0) {
            // Setting the index from code does not emit activated, so the timer is what starts the
            // read-out of the first slot.
            m_ComboDisk->setCurrentIndex(0);
            m_Timer.start(kReadoutDelayMs);
        }
    }
    return CResultPageFrame::OnSetActive();
}

// Leaving the page cancels a start still pending. A worker already running goes on, and its
// completion callback enables the controls.
bool CReadoutPage::OnKillActive() {
    m_Timer.stop();
    if (!IsRunning()) {
        EnableReadoutControls(true);
    }
    return CResultPageFrame::OnKillActive();
}

void CReadoutPage::OnTimer() {
    OnSelchangeReadoutCombo();
}

// The disk selection is handled first, so that OnShowResult starts with the newly chosen slot.
void CReadoutPage::OnSelchangeReadoutCombo() {
    OnSelchangeDiskCombo();
    OnShowResult();
}

// Uses m_nSlotNo, so callers set it first; the report path is built on the log root.
void CReadoutPage::BuildPaths() {
    m_strLogRoot = ResultLogRoot(m_Layout.stationWord);
    m_strReportPath = SlotReportPath(m_strLogRoot, m_nSlotNo);
}

void CReadoutPage::OnShowResult() {
    if (IsRunning() || StationBusyRefuses(*m_Status)) {
        return;
    }
    // Without a selected drive the slot is looked up in the tester table. Slot 0, or one past the
    // table's end, counts as drive 0, and drive 0 means there is nothing to read, so no worker
    // starts.
    if (m_nSelectedDrive == -1) {
        const int slot = SelectedSlotNumber();
        const bool inTable = slot > 0 && slot < CTesterFinder::kTesterNumbers;
        const std::uint32_t drive = inTable ? m_TesterFinder.devicenum[slot] : 0;
        if (drive < 1) {
            m_nSelectedDrive = -1;
            return;
        }
        m_nSelectedDrive = static_cast<int>(drive);
    }
    EnableReadoutControls(false);
    m_Progress->SetPos(0);
    *m_Layout.rerun = true;
    // The limit is handed over before the worker starts. Unchecking the box puts "0" back into the
    // edit, so that is the text sent then.
    m_Layout.limitText->Set(platform::Trim(m_editBadBlockLimit->text().toStdString()));
    m_nSlotNo = SelectedSlotNumber();
    BuildPaths();

    // The worker gets its own copy of these values, so later changes to the page's slot or paths
    // do not reach a running read-out.
    ReadoutInput input;
    input.driveNumber = static_cast<std::uint32_t>(m_nSelectedDrive);
    input.slotNumber = m_nSlotNo;
    input.logRoot = m_strLogRoot;
    input.reportPath = m_strReportPath;
    input.status = m_Status;
    input.progress = m_Progress;
    const bool started = StartWorker(
        [this, input] {
            RunReadout(input);
            platform::SleepMs(100);
        },
        [this] { EnableReadoutControls(true); });
    // With no worker there is no completion to wait for, so the controls are given back here.
    if (!started) {
        EnableReadoutControls(true);
    }
}

void CReadoutPage::EnableReadoutControls(bool enable) {
    m_ComboDisk->setEnabled(enable);
    m_btnShowResult->setEnabled(enable);
}

void CReadoutPage::OnBadBlockLimit() {
    const bool checked = m_chkBadBlockLimit->isChecked();
    m_editBadBlockLimit->setEnabled(checked);
    if (!checked) {
        m_editBadBlockLimit->setText(QStringLiteral("0"));
    }
}

void CReadoutPage::OnOpenFile() {
    // Takes the slot now shown in the combo, which need not be the one read out last.
    m_nSlotNo = SelectedSlotNumber();
    BuildPaths();
    // The desktop gets the report's absolute path; when there is no report, or nothing opens
    // it, the operator is told.
    if (!platform::FileExists(m_strReportPath)) {
        platform::ShowMessageBox(
            platform::Format("File is not exist.\r\n%s",
                             ShellOpenUrl(m_strReportPath).toLocalFile().toStdString().c_str()),
            "", platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Warning);
        return;
    }
    ShellOpen(m_strReportPath, ShellVerb::Open);
}

void CReadoutPage::OnLoadData() {
    m_strLogRoot = ResultLogRoot(m_Layout.stationWord);
    // The member holds the folder for the moment; BuildPaths sets it to a report path again before
    // OnShowResult or OnOpenFile uses it.
    m_strReportPath = platform::Format("%s\\D_Reports", m_strLogRoot.c_str());
    const std::optional<std::filesystem::path> chosen = m_ChooseFile(m_strReportPath);
    // Cancelling, picking something other than a regular file or a failed read leaves the page's
    // contents as they were.
    if (!chosen || !std::filesystem::is_regular_file(*chosen)) {
        return;
    }
    std::string data;
    if (!platform::ReadHostFile(*chosen, data)) {
        return;
    }
    LoadData(data);
}

void CReadoutPage::OnBlockMap() {
    CBlockMapDlg dialog;
    PrepareBlockMap(dialog);
    dialog.DoModal();
}

QString CReadoutPage::FieldText(int id) const {
    return m_Fields.at(id)->text();
}

void CReadoutPage::ShowList(int id, const ResultList& list) {
    QTableWidget* table = m_Lists.at(id);
    table->setRowCount(static_cast<int>(list.RowCount()));
    for (std::size_t row = 0; row < list.RowCount(); ++row) {
        const std::vector<std::string>& cells = list.Row(row);
        for (std::size_t column = 0; column < cells.size(); ++column) {
            // The table takes ownership of the new item and deletes the one it replaces.
            table->setItem(static_cast<int>(row), static_cast<int>(column),
                           new QTableWidgetItem(StationText(cells[column])));
        }
    }
}

void CReadoutPage::ShowFields(const ResultFields& fields) {
    for (const auto& [id, text] : fields) {
        const auto found = m_Fields.find(id);
        // A view may carry fields this page has no control for; they are skipped. Controls whose
        // id is not among the fields keep their text.
        if (found != m_Fields.end()) {
            found->second->setText(StationText(text));
        }
    }
}
