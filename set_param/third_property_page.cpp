/*
 * Builds the Set Param page from the control catalogue and serves as the set of controls that
 * SetParamLogic works on. The logic names a control by its id; the page looks up the widget and
 * reads or changes it, and an id without a widget is ignored on writing and reads as false, -1 or
 * empty. Texts and list items are kept as they were given, beside the widgets, because reading
 * them back needs both the shown and the given form. File writes started by the logic pass through
 * the runner set in the constructor, which locks the sheet until the end of the write has been
 * handled.
 */
#include "set_param/third_property_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/win_path.h"
#include "set_param/flash_list.h"
#include "set_param/set_param_catalogue.h"
#include "set_param/set_param_ids.h"
#include "ui/animate_ctrl.h"
#include "ui/caption_loader.h"
#include "ui/control_ids.h"
#include "ui/dialog_units.h"
#include "ui/icon_button.h"
#include "ui/station_text.h"

using namespace set_param_ids;

namespace {

using K = SetParamControlKind;

// The animation played while Create Ini, Save and Save as write.
constexpr int kWritingAnimation = 278;

// The file dialogs start in the working folder (the current directory), where the station's
// configurations and firmware folder are, not in the folder a dialog used last.
QString WorkingFolder() {
    return QDir::currentPath();
}

// The Windows file-open dialog's filter "(*.bin)|*.bin||" as a Qt filter.
std::optional<std::string> ChooseWithQt(QWidget* parent, const std::string& filter) {
    // With "(*.bin)|*.bin||" the first bar is at 7, the pattern is cut to "*.bin" at the next bar,
    // and the Qt filter becomes "(*.bin) (*.bin)". A filter without a bar serves as both
    // description and pattern.
    const std::size_t bar = filter.find('|');
    const std::string pattern = bar == std::string::npos ? filter : filter.substr(bar + 1);
    const QString qtFilter = QString::fromStdString(filter.substr(0, bar) + " (" +
                                                    pattern.substr(0, pattern.find('|')) + ")");
    const QString chosen =
        QFileDialog::getOpenFileName(parent, QString(), WorkingFolder(), qtFilter);
    // Qt returns an empty name when the dialog is cancelled; nullopt keeps that apart from a
    // chosen path.
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return platform::ToWindowsPath(chosen.toStdString());
}

// The Save file dialog of Save as: "(*.ini)|*.ini||", extension "ini", overwrite asked.
std::optional<std::string> ChooseSaveFileWithQt(QWidget* parent) {
    QFileDialog dialog(parent, QString(), WorkingFolder(), QStringLiteral("(*.ini) (*.ini)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added by Qt when the operator types a name without an extension.
    dialog.setDefaultSuffix(QStringLiteral("ini"));
    // The test for an empty selection keeps front() below valid.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return platform::ToWindowsPath(dialog.selectedFiles().front().toStdString());
}

// The page becomes the parent and so owns the widget. Each kind needs a case here: a kind without
// one leaves the pointer null, and it is used after the switch.
QWidget* MakeControl(QWidget* page, const SetParamControl& control) {
    const QString caption = QString::fromUtf8(control.caption);
    QWidget* widget = nullptr;
    switch (control.kind) {
        case K::kGroup:
            widget = new QGroupBox(caption, page);
            break;
        case K::kLabel:
            widget = new QLabel(caption, page);
            break;
        case K::kAnimation:
            widget = new CAnimateCtrl(page, kWritingAnimation);
            break;
        case K::kField:
        case K::kReadOnlyField: {
            auto* field = new QLineEdit(page);
            field->setReadOnly(control.kind == K::kReadOnlyField);
            widget = field;
            break;
        }
        case K::kList:
            widget = new QComboBox(page);
            break;
        case K::kCheck:
            widget = new QCheckBox(caption, page);
            break;
        case K::kButton:
            widget = new QPushButton(caption, page);
            break;
        case K::kIconButton: {
            auto* button = new CIconButton(page);
            button->setText(caption);
            widget = button;
            break;
        }
        case K::kListBox:
            widget = new QListWidget(page);
            break;
    }
    // Control and FindControl look widgets up by this id, so a widget without it could not be
    // reached by the logic.
    WithControlId(widget, control.id);
    widget->setHidden(control.hidden);
    widget->setEnabled(!control.disabled);
    return widget;
}

}  // namespace

// The runner and the busy check are handed to the logic before the widgets exist, and the handlers
// are connected last, so they find the widgets created and the lists filled.
CThirdPropertyPage::CThirdPropertyPage(QWidget* parent)
    : CPropertyPage(QStringLiteral("Set Param"), QStringLiteral("CThirdPropertyPage"), parent),
      m_Logic(*this),
      m_FileChooser([this](const std::string& filter) { return ChooseWithQt(this, filter); }),
      m_SaveFileChooser([this] { return ChooseSaveFileWithQt(this); }) {
    m_Logic.SetWriteRunner([this](std::function<void()> write, std::function<void()> done) {
        // The other pages would read the files half written: the sheet stays on this page until
        // the write's end has run.
        LockSheet(true);
        const auto ended = [this, done] {
            // The logic shows the result inside done, so the sheet is still locked while the
            // operator reads it.
            done();
            LockSheet(false);
        };
        // Without a thread of its own the write runs here, the window waiting for it.
        if (!m_Writer.Start(write, ended)) {
            // The end is called by hand here, in the same order as after a background write, so
            // the sheet is unlocked on this path too.
            write();
            ended();
        }
    });
    // The logic asks this before Create Ini, Save and Save as, and refuses them while another page
    // works.
    m_Logic.SetStationBusyCheck([this] { return OtherPageWorking(); });
    CreateControls();
    ConnectHandlers();
    resize(DialogUnitsToPixels(*this, 571, 425));
}

std::string CThirdPropertyPage::CloseWhileWorkingQuestion() const {
    return kCloseWhileWritingQuestion;
}

CThirdPropertyPage::~CThirdPropertyPage() {
    // The list is global and would otherwise keep its entries after the page is gone.
    gFlashList.clear();
}

void CThirdPropertyPage::CreateControls() {
    for (const SetParamControl& control : SetParamControlCatalogue()) {
        MakeControl(this, control);
    }
    // The groups are drawn behind the controls they hold.
    for (QGroupBox* group : findChildren<QGroupBox*>()) {
        group->lower();
    }
    // Needs the widgets: for an id without one, SetListItems would record the items but show
    // nothing.
    FillLists();
}

// The order of the entries matters, because the logic selects by position, such as 2 in the SATA
// speed list for the BR6120. The lists start with nothing selected.
void CThirdPropertyPage::FillLists() {
    std::vector<std::string> items;
    for (const char* entry : DeviceTypeEntries()) {
        items.emplace_back(entry);
    }
    SetListItems(kDeviceTypeList, items);
    // The vector is reused; without this the speed list would begin with the device types.
    items.clear();
    for (const char* entry : SataSpeedEntries()) {
        items.emplace_back(entry);
    }
    SetListItems(kSataSpeedList, items);
    SetListItems(kFlashInterfaceList, {"Default", "Toggle 2", "Toggle 1"});
    SetListItems(kBoardTypeList, {"Default", "25INCH", "UNIT", "OneSIDE", "MO297", "M2"});
}

QWidget* CThirdPropertyPage::Control(int id) const {
    return FindControl(this, id);
}

void CThirdPropertyPage::resizeEvent(QResizeEvent* event) {
    CPropertyPage::resizeEvent(event);
    // The layout follows every size the page gets once it is initialised, not only the first.
    if (m_DialogInitialised) {
        LayoutSetParamPage();
    }
}

// ---- SetParamControls over the widgets ----

void CThirdPropertyPage::Show(int id, bool shown) {
    if (QWidget* control = Control(id)) {
        control->setHidden(!shown);
    }
}

bool CThirdPropertyPage::IsShown(int id) const {
    const QWidget* control = Control(id);
    // isHidden is the control's own state, so a control counts as shown even while the page itself
    // is not on the screen.
    return control != nullptr && !control->isHidden();
}

void CThirdPropertyPage::Enable(int id, bool enabled) {
    if (QWidget* control = Control(id)) {
        control->setEnabled(enabled);
    }
}

bool CThirdPropertyPage::IsEnabled(int id) const {
    const QWidget* control = Control(id);
    // Asks for the state relative to the page, so a control keeps counting as enabled while the
    // page or its window is disabled as a whole.
    return control != nullptr && control->isEnabledTo(this);
}

void CThirdPropertyPage::SetCheck(int id, bool checked) {
    if (auto* box = FindControl<QAbstractButton>(this, id)) {
        box->setChecked(checked);
    }
}

bool CThirdPropertyPage::IsChecked(int id) const {
    const auto* box = FindControl<QAbstractButton>(this, id);
    return box != nullptr && box->isChecked();
}

// A position past the end clears the selection instead of keeping the old one: in the board type
// list with its six entries, 5 selects "M2" and 6 gives -1. Signals are not blocked, so a changed
// position can reach connected handlers.
void CThirdPropertyPage::SetListPos(int id, int position) {
    if (auto* list = FindControl<QComboBox>(this, id)) {
        list->setCurrentIndex(position < list->count() ? position : -1);
    } else if (auto* box = FindControl<QListWidget>(this, id)) {
        box->setCurrentRow(position < box->count() ? position : -1);
    }
}

int CThirdPropertyPage::ListPos(int id) const {
    if (const auto* list = FindControl<QComboBox>(this, id)) {
        return list->currentIndex();
    }
    if (const auto* box = FindControl<QListWidget>(this, id)) {
        return box->currentRow();
    }
    return -1;
}

// The given items are stored under the same positions as the shown ones; GivenItem depends on the
// two staying in step, so the list should be filled through this method.
void CThirdPropertyPage::SetListItems(int id, const std::vector<std::string>& items) {
    m_GivenItems[id] = items;
    QStringList texts;
    for (const std::string& item : items) {
        texts.append(StationText(item));
    }
    if (auto* list = FindControl<QComboBox>(this, id)) {
        // Clearing and refilling moves the current index several times; blocked, these moves do
        // not run the handlers of a choice.
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItems(texts);
        // Qt selects the first entry when an empty combo box is filled; this removes that
        // selection.
        list->setCurrentIndex(-1);
    } else if (auto* box = FindControl<QListWidget>(this, id)) {
        box->clear();
        box->addItems(texts);
    }
}

std::vector<std::string> CThirdPropertyPage::ListItems(int id) const {
    QStringList shown;
    if (const auto* list = FindControl<QComboBox>(this, id)) {
        for (int i = 0; i < list->count(); ++i) {
            shown.append(list->itemText(i));
        }
    } else if (const auto* box = FindControl<QListWidget>(this, id)) {
        for (int i = 0; i < box->count(); ++i) {
            shown.append(box->item(i)->text());
        }
    }
    std::vector<std::string> items;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // Each shown text is paired with the item given at the same position, since StationBytes
        // takes both.
        items.push_back(StationBytes(shown[i], GivenItem(id, static_cast<int>(i))));
    }
    return items;
}

// Returns an empty string for a list that was not filled through SetListItems and for a position
// outside it, including the -1 of a list without a selection.
std::string CThirdPropertyPage::GivenItem(int id, int position) const {
    const auto given = m_GivenItems.find(id);
    const bool known = given != m_GivenItems.end() && position >= 0 &&
                       static_cast<std::size_t>(position) < given->second.size();
    return known ? given->second[static_cast<std::size_t>(position)] : std::string();
}

void CThirdPropertyPage::SetText(int id, const std::string& text) {
    m_GivenTexts[id] = text;
    SetControlText(this, id, StationText(text));
}

// A combo box is matched with its given item by position, the other kinds with the text last given
// to SetText. The shown text is read from the widget each time, so what the operator typed is
// taken into account. An unknown id gives a null control, which fails each cast and leaves the
// shown text empty.
std::string CThirdPropertyPage::Text(int id) const {
    const QWidget* control = Control(id);
    if (const auto* list = qobject_cast<const QComboBox*>(control)) {
        return StationBytes(list->currentText(), GivenItem(id, list->currentIndex()));
    }
    QString shown;
    if (const auto* field = qobject_cast<const QLineEdit*>(control)) {
        shown = field->text();
    } else if (const auto* label = qobject_cast<const QLabel*>(control)) {
        shown = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        shown = button->text();
    } else if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
        shown = group->title();
    }
    const auto given = m_GivenTexts.find(id);
    return StationBytes(shown, given == m_GivenTexts.end() ? std::string() : given->second);
}

// Alternative 0 is the plain caption; the station layout passes another one for QC. With id 0 the
// caption is looked up but no control is changed.
void CThirdPropertyPage::LoadCaption(int id, int alternative) {
    const QString text = ReadCaption("Set Param", SetParamCaptionKey(id, alternative));
    if (id != 0) {
        SetControlText(this, id, text);
    }
}
