/*
 * Shows the identity and flash IDs of one drive in read-only fields and two channel lists. The
 * constructor builds the widgets with template text in the ID and error labels; OnInitDialog then
 * runs the readout and ShowReadout copies its results in. The opener must set the drive number and
 * firmware name before the dialog initialises, since the readout is made from them.
 */
#include "dialogs/flash_id_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "dialogs/flash_id_readout.h"
#include "ui/control_ids.h"
#include "ui/dialog_units.h"
#include "ui/station_text.h"

namespace {

// Stands in the flash ID label until a readout supplies an ID, and stays there if none does.
constexpr char kTemplateId[] = "00 00 00 00 00 00 00 00";
constexpr int kCEsPerChannel = 8;

QLineEdit* ReadOnlyEdit(QWidget* parent, int id) {
    auto* edit = WithControlId(new QLineEdit(parent), id);
    edit->setReadOnly(true);
    return edit;
}

// One row of a channel's list and of the "CE<n>" labels beside it, so each label stands at its
// CE's entry.
int CERowHeight(const QWidget& parent) {
    // Both the labels and the list entries must take their height from here; with different
    // heights the labels would drift further from their entries with each row.
    return parent.fontMetrics().height() + 4;
}

// A channel's list with its "CE<n>" labels beside it.
QGridLayout* ChannelColumn(QWidget* parent, const char* title, int firstCE, QListWidget* list) {
    auto* column = new QGridLayout;
    column->addWidget(new QLabel(QString::fromUtf8(title), parent), 0, 1);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    // The top margin equals the list's frame, so the first label starts level with the first entry
    // and not with the border.
    names->setContentsMargins(0, list->frameWidth(), 0, 0);
    for (int ce = firstCE; ce < firstCE + kCEsPerChannel; ++ce) {
        auto* name = new QLabel(QStringLiteral("CE%1").arg(ce), parent);
        name->setFixedHeight(CERowHeight(*parent));
        names->addWidget(name);
    }
    // Takes up the spare height below the eight labels, which would otherwise spread apart.
    names->addStretch();
    list->setSpacing(0);
    column->addLayout(names, 1, 0);
    column->addWidget(list, 1, 1);
    return column;
}

}  // namespace

// The parent passed to each widget owns it, so the member pointers need no deleting. The members
// are initialised in the order the class declares them.
CFlashIdDlg::CFlashIdDlg(QWidget* parent)
    : CStationDialog(parent),
      m_SerialNumber(ReadOnlyEdit(this, IDC_EDIT_SN)),
      m_ModelName(ReadOnlyEdit(this, IDC_EDIT_MODEL_NAME)),
      m_FirmwareName(ReadOnlyEdit(this, IDC_EDIT_FW_NAME)),
      m_FlashId(
          WithControlId(new QLabel(QString::fromUtf8(kTemplateId), this), IDC_STATIC_FLASH_ID)),
      m_Error(WithControlId(new QLabel(QString::fromUtf8(kTemplateId), this), IDC_STATIC_ERROR)),
      m_Channel1(WithControlId(new QListWidget(this), IDC_LIST_CHANNEL1)),
      m_Channel0(WithControlId(new QListWidget(this), IDC_LIST_CHANNEL0)) {
    setObjectName(ControlName(IDD));
    setWindowTitle(QStringLiteral("Flash ID"));
    auto* fields = new QGridLayout;
    const struct {
        const char* caption;
        QWidget* field;
    } rows[] = {{"Model Name :", m_ModelName},
                {"FW Name :", m_FirmwareName},
                {"SN :", m_SerialNumber},
                {"Flash ID :", m_FlashId},
                {"Error :", m_Error}};
    for (int row = 0; row < 5; ++row) {
        fields->addWidget(new QLabel(QString::fromUtf8(rows[row].caption), this), row, 0);
        fields->addWidget(rows[row].field, row, 1);
    }
    fields->setColumnStretch(1, 1);
    auto* channels = new QHBoxLayout;
    channels->addLayout(ChannelColumn(this, "Channel 0", 0, m_Channel0));
    channels->addLayout(ChannelColumn(this, "Channel 1", kCEsPerChannel, m_Channel1));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    // The stretch of 1 gives extra height to the lists, not to the fields above.
    layout->addLayout(channels, 1);
    layout->addLayout(CancelButtonRow(this));
    resize(DialogUnitsToPixels(*this, 275, 175));
}

void CFlashIdDlg::OnInitDialog() {
    // Runs on the calling thread, so the dialog does not go on until the drive has answered or
    // failed.
    ShowReadout(ReadFlashIdReadout(m_DriveNumber, m_FirmwareCodeName));
}

// Each optional part is shown only if the readout got that far. After a failed scan, for example,
// the identity and flash ID are filled in while the lists stay as they were.
void CFlashIdDlg::ShowReadout(const FlashIdReadout& readout) {
    if (readout.identity) {
        m_ModelName->setText(StationText((*readout.identity)[0]));
        m_FirmwareName->setText(StationText((*readout.identity)[1]));
        m_SerialNumber->setText(StationText((*readout.identity)[2]));
    }
    if (readout.flashId) {
        m_FlashId->setText(StationText(*readout.flashId));
    }
    if (readout.ceIds) {
        m_Channel0->clear();
        m_Channel1->clear();
        for (int ce = 0; ce < kFlashIdReadoutCEs; ++ce) {
            QListWidget* list = ce < kCEsPerChannel ? m_Channel0 : m_Channel1;
            // Constructing the item with the list as parent appends it, so CE 8 becomes the first
            // entry of channel 1.
            auto* entry = new QListWidgetItem(StationText((*readout.ceIds)[ce]), list);
            entry->setSizeHint(QSize(0, CERowHeight(*this)));
        }
    }
    // Set in every case, so an empty text clears the template when nothing went wrong.
    m_Error->setText(StationText(readout.errorText));
}
