/*
 * Edits the serial-number settings held in the public members: OnInitDialog copies them into the
 * controls, and OnOK copies the controls back once CheckSNSetting returns no message. In between,
 * the length list refits the begin, end and mask texts, the mask forces its prefix on begin and
 * end, and the date list updates a sample of its code. The bar-code check box works differently:
 * its state goes to the settings file at the click, so Cancel does not undo it.
 */
#include "dialogs/sn_setting_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <algorithm>

#include "dialogs/sn_barcode_dlg.h"
#include "dialogs/sn_setting_rules.h"
#include "file_formats/mp_tool_setting_keys.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/window_ui.h"
#include "ui/control_ids.h"
#include "ui/dialog_captions.h"
#include "ui/dialog_units.h"
#include "ui/station_text.h"

namespace {

constexpr DialogCaptionKey kCaptionKeys[] = {
    {CSNSettingDlg::IDC_STATIC_SN_LEN, "IDC_STATIC_SN_LEN"},
    {CSNSettingDlg::IDC_STATIC_SN_START, "IDC_STATIC_SN_START"},
    {CSNSettingDlg::IDC_STATIC_SN_END, "IDC_STATIC_SN_END"},
    {CSNSettingDlg::IDC_STATIC_SN_MASK, "IDC_STATIC_SN_MASK"},
    {CSNSettingDlg::IDC_CHECK_DATE, "IDC_CHECK_DATE"},
    {CSNSettingDlg::IDC_BTN_SN_OK, "IDC_BTN_SN_OK"},
    {CSNSettingDlg::IDC_BTN_SN_CANCEL, "IDC_BTN_SN_CANCEL"},
    {CSNSettingDlg::IDC_STATIC_SN_DATE_POS, "IDC_STATIC_SN_DATE_POS"},
    {CSNSettingDlg::IDC_CHECK_USING_BARCODE, "IDC_CHECK_UsingBarcode"},
    {CSNSettingDlg::IDC_BTN_BARCODE_SET, "IDC_BTN_BarCodeSet"},
    {CSNSettingDlg::IDC_STATIC_SN_MODELNAME, "IDC_STATIC_SN_MODELNAME"},
    {CSNSettingDlg::IDC_STATIC_SN_FWNAME, "IDC_STATIC_SN_FWNAME"},
};
constexpr char kCaptionSection[] = "SN Setting";

// The controls that "Using BarCode" disables.
constexpr int kSerialNumberControls[] = {
    CSNSettingDlg::IDC_COMBO_SN_LEN,        CSNSettingDlg::IDC_COMBO_DATE,
    CSNSettingDlg::IDC_EDIT_SN_START,       CSNSettingDlg::IDC_EDIT_SN_END,
    CSNSettingDlg::IDC_EDIT_SN_MASK,        CSNSettingDlg::IDC_EDIT_DATE_POS,
    CSNSettingDlg::IDC_STATIC_SN_LEN,       CSNSettingDlg::IDC_CHECK_DATE,
    CSNSettingDlg::IDC_STATIC_SN_START,     CSNSettingDlg::IDC_STATIC_SN_END,
    CSNSettingDlg::IDC_STATIC_SN_MASK,      CSNSettingDlg::IDC_STATIC_SN_DATE_POS,
    CSNSettingDlg::IDC_STATIC_SN_START_LEN, CSNSettingDlg::IDC_STATIC_SN_END_LEN,
    CSNSettingDlg::IDC_STATIC_SN_MASK_LEN,  CSNSettingDlg::IDC_STATIC_DATE_TODAY,
};

// List entry 0 stands for length 12, and nine entries cover 12 to 20.
constexpr int kFirstLength = 12;
constexpr int kLengthEntries = 9;

std::string FromQ(const QString& text) {
    return text.toStdString();
}

// The id lets EnableForBarCode find labels that no member points to.
QLabel* Label(QWidget* parent, int id, const char* text) {
    return WithControlId(new QLabel(QString::fromUtf8(text), parent), id);
}

QLineEdit* Edit(QWidget* parent, int id) {
    return WithControlId(new QLineEdit(parent), id);
}

// The trimmed length of an edit's text in its label.
void ShowTrimmedLength(QLabel* label, const QString& text) {
    label->setText(QString::number(text.trimmed().size()));
}

}  // namespace

CSNSettingDlg::CSNSettingDlg(QWidget* parent)
    : CStationDialog(parent),
      m_UsingBarCode(WithControlId(new QCheckBox(QStringLiteral("Using BarCode"), this),
                                   IDC_CHECK_USING_BARCODE)),
      m_BarCodeSet(WithControlId(new QPushButton(QStringLiteral("SN Set (BarCode)"), this),
                                 IDC_BTN_BARCODE_SET)),
      m_LengthList(WithControlId(new QComboBox(this), IDC_COMBO_SN_LEN)),
      m_Begin(Edit(this, IDC_EDIT_SN_START)),
      m_End(Edit(this, IDC_EDIT_SN_END)),
      m_Mask(Edit(this, IDC_EDIT_SN_MASK)),
      m_AddDate(WithControlId(new QCheckBox(QStringLiteral("Date :"), this), IDC_CHECK_DATE)),
      m_DateList(WithControlId(new QComboBox(this), IDC_COMBO_DATE)),
      m_DateToday(Label(this, IDC_STATIC_DATE_TODAY, "YYYYMMDD")),
      m_DatePos(Edit(this, IDC_EDIT_DATE_POS)),
      m_ModelNameEdit(Edit(this, IDC_EDIT_MODELNAME)),
      m_FWNameEdit(Edit(this, IDC_EDIT_FWNAME)),
      m_FWNameLabel(Label(this, IDC_STATIC_SN_FWNAME, "FW Name  :")) {
    setObjectName(ControlName(IDD));
    setWindowTitle(QStringLiteral("SN Setting"));
    // Comes after the initialiser list because it lays out and connects the controls made there.
    CreateControls();
    resize(DialogUnitsToPixels(*this, 260, 200));
}

void CSNSettingDlg::CreateControls() {
    for (int length = kFirstLength; length < kFirstLength + kLengthEntries; ++length) {
        m_LengthList->addItem(QString::number(length));
    }
    // An entry's index is its date type number; OnSelchangeDate and OnOK pass the index on as the
    // type.
    for (int type = 0; type < kDateTypeCount; ++type) {
        m_DateList->addItem(StationText(DateTypeName(type)));
    }
    // The pattern also accepts an empty text, so the position that OnOK reads may be empty.
    m_DatePos->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_DatePos));
    auto* ok = WithControlId(new QPushButton(QStringLiteral("OK"), this), IDC_BTN_SN_OK);
    auto* cancel =
        WithControlId(new QPushButton(QStringLiteral("Cancel"), this), IDC_BTN_SN_CANCEL);
    ok->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_UsingBarCode, 0, 0);
    grid->addWidget(m_BarCodeSet, 0, 1);
    grid->addWidget(Label(this, IDC_STATIC_SN_LEN, "SN Length :"), 1, 0);
    grid->addWidget(m_LengthList, 1, 1);
    // The length labels keep these start texts until their edit first reports a change.
    auto* beginLength = Label(this, IDC_STATIC_SN_START_LEN, "20");
    auto* endLength = Label(this, IDC_STATIC_SN_END_LEN, "20");
    auto* maskLength = Label(this, IDC_STATIC_SN_MASK_LEN, "20");
    auto* modelLength = Label(this, IDC_STATIC_MODELNAME_LEN, "40");
    const struct {
        int labelId;
        const char* label;
        QWidget* field;
        QLabel* length;
    } rows[] = {
        {IDC_STATIC_SN_START, "Begin Serial  :", m_Begin, beginLength},
        {IDC_STATIC_SN_END, "End Serial  :", m_End, endLength},
        {IDC_STATIC_SN_MASK, "Serial Mask :", m_Mask, maskLength},
        {IDC_STATIC_SN_DATE_POS, "Start Date Pos :", m_DatePos, nullptr},
        {IDC_STATIC_SN_MODELNAME, "Model Name  :", m_ModelNameEdit, modelLength},
    };
    int row = 2;
    for (const auto& entry : rows) {
        // The date row has no entry in the table and is slipped in before the date position.
        // Begin, end and mask take rows 2 to 4, the date 5, its position 6 and the model name 7,
        // which leaves row 8 for the firmware name and 9 for the buttons.
        if (entry.field == m_DatePos) {
            grid->addWidget(m_AddDate, row, 0);
            grid->addWidget(m_DateList, row, 1);
            grid->addWidget(m_DateToday, row, 2);
            ++row;
        }
        grid->addWidget(Label(this, entry.labelId, entry.label), row, 0);
        grid->addWidget(entry.field, row, 1);
        if (entry.length != nullptr) {
            grid->addWidget(entry.length, row, 2);
        }
        ++row;
    }
    grid->addWidget(m_FWNameLabel, row, 0);
    grid->addWidget(m_FWNameEdit, row, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, row + 1, 0, 1, 3);

    // textChanged also fires for setText, so the counts follow texts loaded or refitted by code as
    // well as typed ones. The labels are not members, so the lambdas hold their pointers.
    connect(m_Begin, &QLineEdit::textChanged,
            [beginLength](const QString& text) { ShowTrimmedLength(beginLength, text); });
    connect(m_End, &QLineEdit::textChanged,
            [endLength](const QString& text) { ShowTrimmedLength(endLength, text); });
    connect(m_ModelNameEdit, &QLineEdit::textChanged,
            [modelLength](const QString& text) { ShowTrimmedLength(modelLength, text); });
    // A refit in OnSelchangeLength that alters the mask comes through here too, so the prefix is
    // then applied again to begin and end.
    connect(m_Mask, &QLineEdit::textChanged, [this, maskLength](const QString& text) {
        ShowTrimmedLength(maskLength, text);
        OnChangeMask();
    });
    connect(m_LengthList, &QComboBox::currentIndexChanged, [this] {
        // Selecting the stored entries in OnInitDialog fires this signal before the texts are
        // loaded; the flag holds the reaction back until they are.
        if (m_ListsLive) {
            OnSelchangeLength();
        }
    });
    connect(m_DateList, &QComboBox::currentIndexChanged, [this] {
        if (m_ListsLive) {
            OnSelchangeDate();
        }
    });
    // clicked, unlike toggled, does not fire for setChecked, so loading the stored state does not
    // run the handler.
    connect(m_UsingBarCode, &QCheckBox::clicked, this, &CSNSettingDlg::OnUsingBarCode);
    connect(m_BarCodeSet, &QPushButton::clicked, this, &CSNSettingDlg::OnBarCodeSet);
    connect(ok, &QPushButton::clicked, this, &CSNSettingDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CSNSettingDlg::OnInitDialog() {
    LoadDialogCaptions(this, kCaptionSection, kCaptionKeys);

    // A length maps to entry length - 12: 16 gives 4, 25 is capped from 13 to 8 (length 20), and 0
    // gives -12, which selects no entry.
    const int lengthEntry = std::min(m_SerialNumLength - kFirstLength, kLengthEntries - 1);
    m_LengthList->setCurrentIndex(lengthEntry < 0 ? -1 : lengthEntry);
    // The texts' limit follows at the length list's reaction below: a Qt edit cuts its text to
    // its limit, where a Windows one limits only typing, so an earlier limit would cut a stored
    // text before the reaction fits it.
    m_DateList->setCurrentIndex(m_SerialNumDateType > kDateTypeCount - 1 ? 0 : m_SerialNumDateType);
    m_AddDate->setChecked(m_SerialNumAddDate);

    // Begin and end are filled before the mask, whose change runs OnChangeMask on both. The other
    // way round, the stored texts would replace what the mask had forced.
    m_Begin->setText(StationText(m_SerialNum));
    m_End->setText(StationText(m_SerialNumEnd));
    m_Mask->setText(StationText(m_SerialNumMask));
    m_DatePos->setMaxLength(2);
    m_DatePos->setText(QString::number(m_SerialNumDatePos));
    // The name limits do not depend on the length list, so they can be set before the text. A
    // longer stored name is cut, and OnOK hands back the cut one.
    m_ModelNameEdit->setMaxLength(40);
    m_ModelNameEdit->setText(StationText(m_ModelName));
    m_FWNameEdit->setMaxLength(8);
    m_FWNameEdit->setText(StationText(m_FWName));
    m_FWNameLabel->setVisible(m_ShowFWName);
    m_FWNameEdit->setVisible(m_ShowFWName);

    const std::string file = ActiveSerialNumberSettingsFile();
    // Any text but "1" counts as off. The write below then leaves "1" or "0" in the file, even if
    // the dialog is cancelled.
    const bool usingBarCode = platform::Trim(ReadIniText(file, mptool_setting::kUseBarCode,
                                                         platform::RoomFor(20))) == "1";
    m_UsingBarCode->setChecked(usingBarCode);
    WriteIniText(file, mptool_setting::kUseBarCode, usingBarCode ? "1" : "0");
    EnableForBarCode(usingBarCode);

    // The date box's click changes nothing else; the two lists' reactions run once here.
    OnSelchangeDate();
    OnSelchangeLength();
    // Set last, after both reactions have run once on the loaded texts; from here on a change of
    // either list reaches its handler.
    m_ListsLive = true;
}

int CSNSettingDlg::SelectedLength() const {
    const int index = m_LengthList->currentIndex();
    // Index 4 gives 16. With nothing selected the result is 11, one below the shortest entry, and
    // the texts are fitted to that.
    return index < 0 ? kFirstLength - 1 : index + kFirstLength;
}

void CSNSettingDlg::OnSelchangeLength() {
    const int length = SelectedLength();
    // The mask comes last, so when its change runs OnChangeMask, begin and end already have the
    // new length. The numbers pass '0' as their fill character, the mask '#'.
    const struct {
        QLineEdit* edit;
        char fill;
    } texts[] = {{m_Begin, '0'}, {m_End, '0'}, {m_Mask, '#'}};
    for (const auto& entry : texts) {
        // Worked out before setMaxLength, which cuts the edit's text at once; after it, the fit
        // would start from the cut text.
        const std::string fitted =
            FitSerialNumberText(FromQ(entry.edit->text()), length, entry.fill);
        entry.edit->setMaxLength(length);
        entry.edit->setText(StationText(fitted));
    }
}

void CSNSettingDlg::OnChangeMask() {
    const std::string mask = FromQ(m_Mask->text());
    for (QLineEdit* edit : {m_Begin, m_End}) {
        const QString forced = StationText(ApplyMaskPrefix(mask, FromQ(edit->text())));
        // An equal text is not set again, because setText moves the cursor to the end and clears
        // the undo history.
        if (forced != edit->text()) {
            edit->setText(forced);
        }
    }
}

void CSNSettingDlg::OnSelchangeDate() {
    // The sample uses the UTC calendar, so around midnight it can show a different day from the
    // local clock.
    m_DateToday->setText(
        StationText(DateCodeText(m_DateList->currentIndex(), platform::UtcCalendarTime())));
}

void CSNSettingDlg::EnableForBarCode(bool usingBarCode) {
    // The check box itself and the model and firmware names belong to neither group and stay
    // usable in both modes.
    m_BarCodeSet->setEnabled(usingBarCode);
    for (const int id : kSerialNumberControls) {
        if (QWidget* control = FindControl(this, id)) {
            control->setEnabled(!usingBarCode);
        }
    }
}

void CSNSettingDlg::OnUsingBarCode() {
    // clicked arrives after the box has changed, so this is the new state.
    const bool usingBarCode = m_UsingBarCode->isChecked();
    WriteIniText(ActiveSerialNumberSettingsFile(), mptool_setting::kUseBarCode,
                 usingBarCode ? "1" : "0");
    EnableForBarCode(usingBarCode);
}

void CSNSettingDlg::OnBarCodeSet() {
    // The child loads and saves the port numbers in the settings file itself, so its result is not
    // needed, and this dialog's OK or Cancel does not affect them.
    CSNBarCodeDlg barCodes(this);
    barCodes.exec();
}

void CSNSettingDlg::OnOK() {
    SNSettingInput input;
    input.lengthIndex = m_LengthList->currentIndex();
    input.begin = FromQ(m_Begin->text());
    input.end = FromQ(m_End->text());
    input.mask = FromQ(m_Mask->text());
    input.addDate = m_AddDate->isChecked();
    input.usingBarCode = m_UsingBarCode->isChecked();
    input.dateTypeIndex = m_DateList->currentIndex();
    input.datePosText = FromQ(m_DatePos->text());
    input.datePos = m_SerialNumDatePos;
    const SNSettingCheck check = CheckSNSetting(input);
    // Taken over before the message is tested, so the position can change even when the input is
    // refused, and the next OK passes it in again. The other members change only after the check
    // succeeds, so until then they keep the values the opener gave.
    m_SerialNumDatePos = check.datePos;
    if (!check.message.empty()) {
        platform::ShowMessageBox(check.message, {}, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Information);
        return;
    }
    m_SerialNumLength = check.length;
    m_SerialNumAddDate = input.addDate;
    m_SerialNumDateType = input.dateTypeIndex;
    m_SerialNum = input.begin;
    m_SerialNumEnd = input.end;
    m_SerialNumMask = input.mask;
    m_ModelName = FromQ(m_ModelNameEdit->text());
    m_FWName = FromQ(m_FWNameEdit->text());
    accept();
}
