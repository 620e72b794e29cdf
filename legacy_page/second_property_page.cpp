/*
 * Builds a page that shows a station run's totals and error codes from its summary log, and the
 * header lines of the configured firmware file. The constructor creates and places the controls;
 * reading waits until the page first shows, when OnInitDialog sets the log path and controller
 * kind and then calls OnGenerate and ShowBinHeader. Those two leave the parsing to the summary and
 * firmware readers and only fill the lists and the text box. The file choice and text saving work
 * on the report folder, prefix and text members.
 */
#include "legacy_page/second_property_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "file_formats/mp_bin_format.h"
#include "file_formats/param_ini_keys.h"
#include "file_formats/settings_paths.h"
#include "legacy_page/firmware_header.h"
#include "legacy_page/summary_report.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "platform/win_path.h"
#include "platform/window_ui.h"
#include "slot_engine/station_globals.h"
#include "slot_engine/station_utils.h"
#include "ui/control_ids.h"
#include "ui/dialog_units.h"
#include "ui/station_text.h"
#include "ui/widgets/sortable_list_ctrl.h"

namespace {

constexpr std::size_t kControllerTypeChars = 20;

// One control of the template, at its place in dialog units.
template <typename Widget>
Widget* Place(QWidget* page, Widget* widget, int x, int y, int width, int height) {
    // The widget must already be a child of the page, because its position is relative to its
    // parent. Returning it lets creation, placement and assignment share one expression.
    PlaceInDialogUnits(*page, *widget, x, y, width, height);
    return widget;
}

// A static text at its place, widened when this font needs more room than the template gave.
QLabel* PlaceText(QWidget* page, QLabel* label, int x, int y, int width, int height) {
    Place(page, label, x, y, width, height);
    // Only the width grows, and never below the template's; the height stays, so the rows keep
    // their spacing.
    label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    return label;
}

QPushButton* Button(QWidget* page, int id, const char* text) {
    return WithControlId(new QPushButton(QString::fromUtf8(text), page), id);
}

}  // namespace

CSecondPropertyPage::CSecondPropertyPage(QWidget* parent)
    : CPropertyPage(QString(), QStringLiteral("CSecondPropertyPage"), parent),
      m_listCodes(new CSortableListCtrl),
      m_listTotals(new CSortableListCtrl),
      m_editHeader(nullptr),
      m_comboXls(nullptr),
      m_checkAnotherXls(nullptr),
      m_HeaderFont(QStringLiteral("Fixedsys")) {
    // The face of the station's Windows; elsewhere the nearest fixed-pitch font.
    m_HeaderFont.setStyleHint(QFont::TypeWriter);
    m_HeaderFont.setFixedPitch(true);
    CreateControls();
}

CSecondPropertyPage::~CSecondPropertyPage() = default;

void CSecondPropertyPage::CreateControls() {
    resize(DialogUnitsToPixels(*this, 521, 400));
    // The group boxes first, so the controls inside them lie above them.
    Place(this, new QGroupBox(QStringLiteral("Total Card Product"), this), 31, 23, 235, 69);
    Place(this, new QGroupBox(QStringLiteral("Error Code Summary"), this), 273, 23, 235, 358);
    Place(this, new QGroupBox(QStringLiteral("Other Information"), this), 31, 169, 235, 212);
    Place(this, WithControlId(new QGroupBox(QStringLiteral("Static"), this), IDC_GROUP_XLS), 31, 94,
          235, 73);

    // Both buttons exist with their ids but are disabled and hidden, so neither can be clicked.
    for (const int id : {IDOK, IDCANCEL}) {
        QPushButton* button = Place(this, Button(this, id, id == IDOK ? "OK" : "Cancel"), 464,
                                    id == IDOK ? 7 : 24, 50, 14);
        button->setEnabled(false);
        button->hide();
    }
    // Create gets an empty rectangle because Place sets the real one straight after; the same
    // holds for the totals list.
    m_listCodes->Create(this, IDC_LIST_CODES, QRect());
    Place(this, m_listCodes, 301, 41, 176, 308);
    m_listTotals->Create(this, IDC_LIST_TOTALS, QRect());
    Place(this, m_listTotals, 58, 39, 176, 41);

    PlaceText(
        this,
        WithControlId(
            new QLabel(QStringLiteral("Please select _summary.xls for generate report  :"), this),
            IDC_STATIC_SELECT_XLS),
        41, 117, 167, 9);
    m_comboXls = Place(this, WithControlId(new QComboBox(this), IDC_COMBO_XLS), 42, 127, 212, 12);
    m_comboXls->setEditable(true);
    QPushButton* generate =
        Place(this, Button(this, IDC_BTN_GENERATE, "Generate "), 191, 144, 62, 17);
    QPushButton* saveText =
        Place(this, Button(this, IDC_BTN_SAVE_TEXT, "Save as Text file"), 41, 144, 62, 17);
    m_checkAnotherXls =
        Place(this,
              WithControlId(new QCheckBox(QStringLiteral("Generate another _summary.xls "), this),
                            IDC_CHECK_ANOTHER_XLS),
              41, 104, 123, 10);

    PlaceText(this, new QLabel(QStringLiteral("ISP Firmware - Header Info."), this), 41, 178, 94,
              8);
    m_editHeader =
        Place(this, WithControlId(new QPlainTextEdit(this), IDC_EDIT_HEADER), 41, 188, 214, 102);
    m_editHeader->setReadOnly(true);
    // Disabled as well as read-only, so the box takes no focus; its text is still set from code.
    m_editHeader->setEnabled(false);

    connect(generate, &QPushButton::clicked, this, &CSecondPropertyPage::OnGenerate);
    connect(saveText, &QPushButton::clicked, this, &CSecondPropertyPage::OnSaveText);
    // Uses clicked and not toggled: clicked is not sent by setChecked, so the setChecked call
    // inside OnAnotherXls cannot start the handler again.
    connect(m_checkAnotherXls, &QCheckBox::clicked, this, &CSecondPropertyPage::OnAnotherXls);
}

void CSecondPropertyPage::ShowControl(int id, bool shown) {
    // An id without a control is passed over silently.
    if (QWidget* control = FindControl(this, id)) {
        control->setVisible(shown);
    }
}

void CSecondPropertyPage::showEvent(QShowEvent* event) {
    CPropertyPage::showEvent(event);
    // Qt sends a show event each time the page appears, and the flag limits the initialisation to
    // the first. It is set before the call because OnInitDialog can open message boxes, during
    // which further events may arrive.
    if (!m_Initialised) {
        m_Initialised = true;
        OnInitDialog();
    }
}

void CSecondPropertyPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Accepting the event keeps it from travelling on to the parent widget.
        event->accept();
        return;
    }
    CPropertyPage::keyPressEvent(event);
}

// The order matters: OnGenerate needs the summary path, which depends on the station, and
// ShowBinHeader needs the work folder and the controller kind. Both run last.
void CSecondPropertyPage::OnInitDialog() {
    for (const int id : {IDC_LIST_TOTALS, IDC_LIST_CODES, IDC_BTN_GENERATE, IDC_COMBO_XLS,
                         IDC_STATIC_SELECT_XLS}) {
        ShowControl(id, false);
    }
    std::vector<platform::FileEntry> found;
    // The global work folder changes only when the search of the current folder finds something;
    // otherwise it keeps its former value, and ShowBinHeader uses that.
    if (platform::FindFiles("*.*", found) && !found.empty()) {
        gWorkFolder.Set(platform::WindowsCurrentFolder());
    }
    m_nStation = GetTestStation();
    m_strSummaryLog = LegacySummaryLogPath(m_nStation);
    // With the check box hidden too, the controls for choosing another report stay out of reach
    // after the start.
    for (const int id :
         {IDC_CHECK_ANOTHER_XLS, IDC_BTN_SAVE_TEXT, IDC_BTN_GENERATE, IDC_GROUP_XLS}) {
        ShowControl(id, false);
    }
    const std::string controller = platform::Trim(
        ReadIniText(kDefaultParamIniPath, param_ini::kControllerType, kControllerTypeChars));
    m_bIsBR6120 = platform::StartsWithNoCase(controller, "BR6120");
    OnGenerate();
    ShowBinHeader();
}

// Fills the lists in two steps, totals first and then error codes, since the failed count from the
// first step is an input of the second. Each step can end the method early, leaving what was shown
// before it.
void CSecondPropertyPage::OnGenerate() {
    ShowControl(IDC_BTN_GENERATE, false);
    ShowControl(IDC_BTN_SAVE_TEXT, false);
    // Without the log the lists keep the hidden state that OnInitDialog gave them.
    if (!platform::FileExists(m_strSummaryLog)) {
        platform::ShowMessageBox("Don't found _Summary.log file !!!");
        return;
    }
    m_listCodes->SetColumnHeader("Error Code, 100; Counter, 80; Rate , 80");
    m_listTotals->SetColumnHeader("Item , 100; Counter , 80; Rate , 80");
    m_listCodes->show();
    m_listTotals->show();

    const SummaryCounts counts = ReadSummaryCounts(m_strSummaryLog);
    // Each row goes in first, so the list shows them in reverse: "Total Card" on top.
    for (const SummaryTotalRow& row : SummaryTotalRows(counts)) {
        m_listTotals->InsertItem(0, StationText(row.item));
        m_listTotals->SetItemText(0, 1, StationText(row.counter));
        m_listTotals->SetItemText(0, 2, StationText(row.rate));
    }
    m_listTotals->SetGridLines(true);
    m_listTotals->EnableEdit(false);

    const auto codes = ReadSummaryCodeRows(m_strSummaryLog, counts.fail);
    // An empty result means the log could not be read this time; the totals are already on screen
    // and remain.
    if (!codes) {
        platform::ShowMessageBox("Open _Summary.log file Failed!!!");
        return;
    }
    for (const SummaryCodeRow& row : *codes) {
        m_listCodes->InsertItem(0, StationText(row.code));
        m_listCodes->SetItemUInt(0, 1, row.count);
        m_listCodes->SetItemText(0, 2, StationText(row.rate));
    }
    // Sorting by the counter column comes after the last insertion, so the order in which the rows
    // went in does not decide what the operator sees.
    m_listCodes->SortByColumn(1, false);
    m_listCodes->SetGridLines(true);
    m_listCodes->EnableEdit(false);
}

void CSecondPropertyPage::OnAnotherXls() {
    // The state is flipped here and not read from the check box: it starts at 0, so the first
    // click gives 1 and shows the controls, the second gives 0 and hides them.
    m_bAnotherXls = m_bAnotherXls == 0 ? 1 : 0;
    const bool shown = m_bAnotherXls != 0;
    for (const int id : {IDC_BTN_GENERATE, IDC_COMBO_XLS, IDC_STATIC_SELECT_XLS}) {
        ShowControl(id, shown);
    }
    if (!shown) {
        return;
    }
    // The list is rebuilt at each showing, so old entries do not pile up.
    m_comboXls->clear();
    m_comboXls->addItem(StationText(m_strSummaryLog));
    std::vector<platform::FileEntry> found;
    platform::FindFiles(platform::Format("%s\\*_Summary.xls", m_strReportFolder.c_str()), found);
    for (const platform::FileEntry& entry : found) {
        m_comboXls->addItem(StationText(m_strReportFolder + "\\" + entry.name));
    }
    m_checkAnotherXls->setChecked(shown);
    update();
    // The summary log is entry 0, ahead of the reports found. Two reports give three entries with
    // the log selected; with no report nothing is selected, although the log is listed.
    m_comboXls->setCurrentIndex(found.empty() ? -1 : 0);
}

void CSecondPropertyPage::OnSaveText() {
    // The button is hidden while the file is written. It returns after the append, whatever that
    // gave, but stays hidden when the target could not be created.
    ShowControl(IDC_BTN_SAVE_TEXT, false);
    const std::string target = platform::Format("%s\\%s_Summary.log", m_strReportFolder.c_str(),
                                                m_strReportPrefix.c_str());
    // Writing empty text first creates the target or clears an old one; AppendTextToFile refuses a
    // file that does not exist.
    if (!platform::WriteWholeFile(target, "")) {
        return;
    }
    AppendTextToFile(target, m_strSummaryText);
    ShowControl(IDC_BTN_SAVE_TEXT, true);
}

int CSecondPropertyPage::AppendTextToFile(const std::string& path, const std::string& text) {
    if (!platform::FileExists(path)) {
        return 1;
    }
    // Zero means success here, the reverse of the bool that AppendToFile returns.
    return platform::AppendToFile(path, text) ? 0 : 1;
}

void CSecondPropertyPage::ShowBinHeader() {
    // The file name depends on the controller kind, so m_bIsBR6120 must be set before this call.
    const FirmwareHeaderRead read = ReadFirmwareHeader(
        LegacyMPBinFileName(m_bIsBR6120), gWorkFolder.Get(), mpbin::LoadRestoreConstant());
    if (read.outcome == FirmwareHeaderRead::Outcome::kFailed) {
        platform::ShowMessageBox(read.message);
    }
    // Lines are appended even after a failure message, so whatever was read still shows. The box
    // is not emptied first, so a second call adds its lines below the earlier ones.
    for (const std::string& line : read.lines) {
        AppendHeaderLine(m_editHeader, line, false);
    }
}

void CSecondPropertyPage::AppendHeaderLine(QPlainTextEdit* edit, const std::string& line,
                                           bool clear) {
    // When clearing, the line is ignored and the font stays as it is.
    if (clear) {
        edit->clear();
        return;
    }
    edit->setFont(m_HeaderFont);
    // The line's carriage return and the line feed made the Windows line break; a line feed
    // alone is the text box's here.
    std::string text = line;
    // Just one trailing carriage return is removed: "ABC\r" becomes "ABC" and then gets its line
    // feed. An empty line passes the check and adds a blank row.
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
    }
    edit->setPlainText(edit->toPlainText() + StationText(text) + QLatin1Char('\n'));
    edit->update();
}
