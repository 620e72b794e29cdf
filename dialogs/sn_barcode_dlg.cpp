/*
 * Lays out 24 port fields in three columns of eight, fills them from the active serial-number
 * settings file and hands them to SaveBarcodePorts on Save. m_CurPort ties focus and Enter
 * together: the event filter updates it when a port field gains the focus, and OnOK advances from
 * it. A refused save leaves the dialog open with the typed texts; an accepted one closes it.
 */
#include "dialogs/sn_barcode_dlg.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/sn_setting_rules.h"
#include "platform/window_ui.h"
#include "ui/control_ids.h"
#include "ui/dialog_captions.h"
#include "ui/station_text.h"

namespace {

constexpr DialogCaptionKey kCaptionKeys[] = {
    {CSNBarCodeDlg::IDC_BTN_SAVE, "IDC_BTN_Save"},
    {IDCANCEL, "IDCANCEL"},
    {CSNBarCodeDlg::IDC_BTN_RESET_SN, "IDC_BTN_ResetSN"},
    {CSNBarCodeDlg::IDC_STATIC_SN1_8, "IDC_STATIC_SN1_8"},
    {CSNBarCodeDlg::IDC_STATIC_SN9_16, "IDC_STATIC_SN9_16"},
    {CSNBarCodeDlg::IDC_STATIC_SN17_24, "IDC_STATIC_SN17_24"},
};
constexpr char kCaptionSection[] = "SN BarCode";
constexpr int kPortsPerColumn = 8;
constexpr int kFieldChars = 20;

}  // namespace

CSNBarCodeDlg::CSNBarCodeDlg(QWidget* parent) : CStationDialog(parent) {
    setObjectName(ControlName(IDD));
    setWindowTitle(QStringLiteral("SN Setting(Bar Code)"));
    auto* grid = new QGridLayout;
    const struct {
        int id;
        const char* text;
    } headings[] = {{IDC_STATIC_SN1_8, "Serial Number(1-8)"},
                    {IDC_STATIC_SN9_16, "Serial Number(9-16)"},
                    {IDC_STATIC_SN17_24, "Serial Number(17-24)"}};
    for (int column = 0; column < 3; ++column) {
        grid->addWidget(WithControlId(new QLabel(QString::fromUtf8(headings[column].text), this),
                                      headings[column].id),
                        0, 2 * column, 1, 2);
    }
    for (int index = 0; index < kBarcodePortCount; ++index) {
        // A port takes two grid columns, label and edit, and row 0 belongs to the headings. Index
        // 10 (port 11) gives column 2 * (10 / 8) = 2 and row 1 + 10 % 8 = 3.
        const int column = 2 * (index / kPortsPerColumn);
        const int row = 1 + index % kPortsPerColumn;
        grid->addWidget(
            new QLabel(QStringLiteral("Port %1:").arg(index + 1, 2, 10, QChar('0')), this), row,
            column);
        m_Ports[index] = WithControlId(new QLineEdit(this), kPortFieldIds[index]);
        // Lets eventFilter see FocusIn, so m_CurPort also follows a mouse click or Tab, not just
        // Enter.
        m_Ports[index]->installEventFilter(this);
        grid->addWidget(m_Ports[index], row, column + 1);
    }

    auto* reset =
        WithControlId(new QPushButton(QStringLiteral("Reset SN"), this), IDC_BTN_RESET_SN);
    auto* save = WithControlId(new QPushButton(QStringLiteral("Save"), this), IDC_BTN_SAVE);
    auto* cancel = WithControlId(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL);
    // The template's default button: kept hidden, it only makes Enter mean "next port".
    auto* ok = WithControlId(new QPushButton(QStringLiteral("OK"), this), IDOK);
    ok->hide();
    connect(reset, &QPushButton::clicked, this, &CSNBarCodeDlg::OnResetSN);
    connect(save, &QPushButton::clicked, this, &CSNBarCodeDlg::OnSave);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reset);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void CSNBarCodeDlg::OnInitDialog() {
    m_CurPort = 1;
    const BarcodePortTexts texts = ReadBarcodePorts(ActiveSerialNumberSettingsFile());
    for (int index = 0; index < kBarcodePortCount; ++index) {
        // The limit applies to setText as well: a stored text of more than 20 characters is shown
        // cut, and Save would then write the cut text.
        m_Ports[index]->setMaxLength(kFieldChars);
        m_Ports[index]->setText(StationText(texts[index]));
    }
    LoadDialogCaptions(this, kCaptionSection, kCaptionKeys);
    m_Ports[0]->setFocus();
}

bool CSNBarCodeDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        for (int index = 0; index < kBarcodePortCount; ++index) {
            if (watched == m_Ports[index]) {
                m_CurPort = index + 1;
            }
        }
    }
    // The focus event is only observed; it goes on so that the field handles it as usual.
    return QDialog::eventFilter(watched, event);
}

void CSNBarCodeDlg::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A line edit leaves Enter unaccepted, so the key arrives here. It is consumed unless a button
    // has the focus; then it takes QDialog's normal path.
    if (enter && qobject_cast<QPushButton*>(focusWidget()) == nullptr) {
        OnOK();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CSNBarCodeDlg::OnOK() {
    if (m_CurPort < kBarcodePortCount) {
        // m_CurPort counts from 1 and m_Ports from 0: from port 3 it becomes 4 and m_Ports[3] gets
        // the focus, whose FocusIn stores 4 again.
        ++m_CurPort;
        m_Ports[m_CurPort - 1]->setFocus();
    }
}

void CSNBarCodeDlg::OnResetSN() {
    // Clears the fields alone; the file keeps its numbers until Save.
    for (QLineEdit* field : m_Ports) {
        field->clear();
    }
}

void CSNBarCodeDlg::OnSave() {
    BarcodePortTexts texts;
    for (int index = 0; index < kBarcodePortCount; ++index) {
        texts[index] = m_Ports[index]->text().toStdString();
    }
    const std::string refusal = SaveBarcodePorts(ActiveSerialNumberSettingsFile(), texts);
    if (!refusal.empty()) {
        platform::ShowMessageBox(refusal, {}, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Information);
        return;
    }
    // Ends a successful save with the same result code as Cancel, so exec() does not tell the two
    // apart.
    reject();
}
