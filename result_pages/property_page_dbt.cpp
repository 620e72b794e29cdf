/*
 * Runs the bad-table page as a thin shell around device actions that work on another thread. The
 * constructor builds the controls, OnSetActive finishes the setup once on first display, and the
 * three action buttons all pass through StartAction. That method checks that nothing else runs,
 * clears the display, locks the controls and gives the worker a BbtActionInput holding the drive,
 * slot, paths and display widgets. The worker has the list reloaded through a callback to
 * LoadBBTFile, and its end unlocks the controls. m_BBTPath ties the parts together, as the
 * actions, the list and the open button use the same file.
 */
#include "result_pages/property_page_dbt.h"

#include <QDesktopServices>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/win_path.h"
#include "platform/window_ui.h"
#include "slot_engine/station_utils.h"
#include "ui/control_ids.h"
#include "ui/dialog_units.h"
#include "ui/dropdown_combo_box.h"
#include "ui/result_log_root.h"
#include "ui/station_text.h"

namespace {

// Control ids are unique within one page only: 1215 is the status line here but a count on the
// Later Bad page.
constexpr int IDC_LIST_BBT = 1895;
constexpr int IDC_WRITE_BBT = 1274;
constexpr int IDC_GET_BBT = 1272;
constexpr int IDC_OPEN_FILE = 3;
constexpr int IDC_ERASE_ALL = 1307;
constexpr int IDC_STATUS = 1215;
constexpr int IDC_PROGRESS = 1896;
constexpr int IDC_COMBO_DISK = 1894;
constexpr int IDC_DISK_LABEL = 1818;

// Buttons share one row and one size, so only x varies; the callers step it by 58 units, 50 for
// the button and 8 for the gap. The page is the Qt parent and so deletes the button.
QPushButton* MakeButton(QWidget& page, int id, const char* text, int x) {
    auto* button = WithControlId(new QPushButton(QString::fromLatin1(text), &page), id);
    PlaceInDialogUnits(page, *button, x, 7, 50, 14);
    return button;
}

// fromLocalFile builds a file URL; parsed as a plain URL, a path such as C:\x would have its drive
// letter taken for a scheme.
void OpenWithDesktop(const std::filesystem::path& file) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

}  // namespace

CPropertyPage_DBT::CPropertyPage_DBT(QWidget* parent)
    : CResultPageFrame(QStringLiteral("Bad Table"), QStringLiteral("CPropertyPage_DBT"), parent),
      m_BBTPath(BBTFilePath()),
      m_OpenWithShell(OpenWithDesktop) {
    resize(DialogUnitsToPixels(*this, 647, 163));
    auto* label = WithControlId(new QLabel(QStringLiteral("Disk :"), this), IDC_DISK_LABEL);
    PlaceInDialogUnits(*this, *label, 10, 10, 20, 8);
    m_ComboDisk =
        WithControlId(new DropdownComboBox(this, [this] { RefreshDiskList(); }), IDC_COMBO_DISK);
    m_ComboDisk->setEditable(true);
    PlaceInDialogUnits(*this, *m_ComboDisk, 33, 8, 46, 12);
    m_BtnGetBBT = MakeButton(*this, IDC_GET_BBT, "Get BBT", 88);
    m_BtnWriteBBT = MakeButton(*this, IDC_WRITE_BBT, "Write BBT", 146);
    m_BtnEraseAll = MakeButton(*this, IDC_ERASE_ALL, "Erase All", 204);
    m_BtnOpenFile = MakeButton(*this, IDC_OPEN_FILE, "Open file", 262);
    m_Progress = WithControlId(new CProgressCtrl(this), IDC_PROGRESS);
    PlaceInDialogUnits(*this, *m_Progress, 570, 14, 70, 6);
    m_Status = WithControlId(new CColorEdit(this), IDC_STATUS);
    m_Status->setEnabled(true);
    m_Status->SetPaintColors(0, 0xFFFFFF);
    PlaceInDialogUnits(*this, *m_Status, 320, 7, 243, 14);
    m_ListBBT = WithControlId(new QListWidget(this), IDC_LIST_BBT);
    PlaceInDialogUnits(*this, *m_ListBBT, 7, 26, 633, 130);
    // The status line and the progress bar keep their places: the page scrolls below them.
    setMinimumWidth(m_Progress->geometry().right() + 1 + DialogUnitsToPixels(*this, 7, 0).width());

    connect(m_ComboDisk, &QComboBox::activated, this, [this] { OnSelchangeDiskCombo(); });
    connect(m_BtnGetBBT, &QPushButton::clicked, this, [this] { OnGetBBT(); });
    connect(m_BtnWriteBBT, &QPushButton::clicked, this, [this] { OnWriteBBT(); });
    connect(m_BtnEraseAll, &QPushButton::clicked, this, [this] { OnEraseAll(); });
    connect(m_BtnOpenFile, &QPushButton::clicked, this, [this] { OnOpenFile(); });
}

// A worker holds this page's pointer and those of its status and progress widgets, so it must end
// before they are destroyed.
CPropertyPage_DBT::~CPropertyPage_DBT() {
    WaitForWorker();
}

bool CPropertyPage_DBT::OnInitDialog() {
    // The folder part keeps its final backslash: C:\a\BBT.txt gives C:\a\. Without a backslash,
    // rfind returns npos, npos + 1 wraps to 0 and the folder is empty.
    CreateFolderPath(m_BBTPath.substr(0, m_BBTPath.rfind('\\') + 1));
    m_ListBBT->clear();
    m_ListBBT->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_ComboDisk->clear();
    m_nSelectedDrive = -1;
    m_bInitDone = true;
    LayoutList();
    m_ListFont = QFont(QStringLiteral("Courier New"));
    // The style hint makes Qt fall back to another fixed-width font where Courier New is missing.
    m_ListFont.setStyleHint(QFont::Monospace);
    m_ListFont.setPixelSize(15);
    m_ListBBT->setFont(m_ListFont);
    platform::SleepMs(100);
    LoadBBTFile();
    return true;
}

bool CPropertyPage_DBT::OnSetActive() {
    if (!m_bInitDone) {
        OnInitDialog();
    }
    return CResultPageFrame::OnSetActive();
}

void CPropertyPage_DBT::resizeEvent(QResizeEvent* event) {
    CResultPageFrame::resizeEvent(event);
    if (m_bInitDone) {
        LayoutList();
    }
}

// Leaves 10 pixels at the sides and bottom and 50 at the top for the control row: a page of 800 by
// 400 gets a list of 780 by 340.
void CPropertyPage_DBT::LayoutList() {
    const QRect client = rect();
    m_ListBBT->setGeometry(client.left() + 10, client.top() + 50, client.width() - 20,
                           client.height() - 60);
    m_ListBBT->raise();
    m_ListBBT->show();
}

void CPropertyPage_DBT::LoadBBTFile() {
    std::vector<std::string> lines;
    // A failed read returns before the clear, so whatever the list shows then stays.
    if (!ReadBBTFileLines(m_BBTPath, lines)) {
        return;
    }
    m_ListBBT->clear();
    for (const std::string& line : lines) {
        m_ListBBT->addItem(StationText(line));
    }
}

void CPropertyPage_DBT::OnGetBBT() {
    StartAction(GetBBTThread, "QC");
}

void CPropertyPage_DBT::OnWriteBBT() {
    StartAction(WriteBBTThread, "QC");
}

void CPropertyPage_DBT::OnEraseAll() {
    StartAction(EraseAllThread, "EA");
}

// A refusal leaves the display as it was, whereas a start without a chosen drive returns after
// progress, status and list have been cleared.
void CPropertyPage_DBT::StartAction(Action action, const char* folderWord) {
    // The controls are disabled while a worker runs; a start that still reaches here is refused.
    if (IsRunning() || StationBusyRefuses(*m_Status)) {
        return;
    }
    m_Progress->SetPos(0);
    m_Status->SetText("");
    m_ListBBT->clear();
    // Typed text is no chosen slot: only an item of the list starts an action.
    if (m_nSelectedDrive == -1 || m_ComboDisk->currentIndex() < 0) {
        return;
    }
    EnableControls(false);
    m_nSlotNo = SelectedSlotNumber();
    m_strLogRoot = ResultLogRoot(folderWord);

    BbtActionInput input;
    // The check for -1 has to come before this cast, which would turn -1 into drive 4294967295.
    input.driveNumber = static_cast<std::uint32_t>(m_nSelectedDrive);
    input.slotNumber = m_nSlotNo;
    input.logRoot = m_strLogRoot;
    input.bbtPath = m_BBTPath;
    input.status = m_Status;
    input.progress = m_Progress;
    // Called by the action from its worker; RunOnPage is needed because a Qt widget may be changed
    // only on the GUI thread.
    input.loadBBTFile = [this] { RunOnPage([this] { LoadBBTFile(); }); };
    // The job captures input by value, since StartAction returns while the worker may still be
    // using it.
    const bool started = StartWorker(
        [action, input] {
            action(input);
            platform::SleepMs(100);
        },
        [this] { EnableControls(true); });
    // The controls were locked before the start, so a start that fails has to unlock them here.
    if (!started) {
        EnableControls(true);
    }
}

// Includes the drive box, so the selection cannot be changed by hand during an action.
void CPropertyPage_DBT::EnableControls(bool enable) {
    for (QWidget* control : std::initializer_list<QWidget*>{m_ComboDisk, m_BtnEraseAll, m_BtnGetBBT,
                                                            m_BtnWriteBBT, m_BtnOpenFile}) {
        control->setEnabled(enable);
    }
}

void CPropertyPage_DBT::OnOpenFile() {
    const std::filesystem::path file = platform::ToHostPath(m_BBTPath);
    platform::ReadOnlyFile readable;
    // A file that exists but cannot be opened for reading gets the same message as a missing one.
    if (!platform::FileExists(m_BBTPath) || !readable.Open(m_BBTPath)) {
        platform::ShowMessageBox("File is not exist.");
        return;
    }
    m_OpenWithShell(file);
}
