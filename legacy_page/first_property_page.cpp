// The legacy station page's controls and its data exchange.
#include "legacy_page/first_property_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "legacy_page/first_page_ids.h"
#include "slot_engine/station_globals.h"
#include "ui/control_ids.h"
#include "ui/dropdown_combo_box.h"
#include "ui/icon_button.h"
#include "ui/station_text.h"
#include "ui/widgets/shaped_bitmap_button.h"

using namespace first_page_ids;

namespace {

// The page's client size: the slot grid on the left, the information, counters and station
// buttons in a column on the right.
constexpr int kPageWidth = 1120;
constexpr int kPageHeight = 620;

// Creates a child of the page, gives it its control id and places it. The parent is passed last to
// the constructor, so extra arguments such as a caption come before it: Make<QCheckBox>(this,
// kLock, rect, "Lock") ends in new QCheckBox("Lock", this). Qt's parent owns the widget, so
// callers may drop the returned pointer and the page's members never delete theirs.
template <typename Widget, typename... Args>
Widget* Make(QWidget* parent, int id, const ControlRect& rect, Args&&... args) {
    auto* widget = WithControlId(new Widget(std::forward<Args>(args)..., parent), id);
    widget->setGeometry(rect.x, rect.y, rect.width, rect.height);
    return widget;
}

// Read-only stops typing, not setText, so the page can still fill these boxes from code.
QLineEdit* MakeReadOnlyEdit(QWidget* parent, int id, const ControlRect& rect) {
    auto* edit = Make<QLineEdit>(parent, id, rect);
    edit->setReadOnly(true);
    return edit;
}

CIconButton* MakeIconButton(QWidget* parent, int id, const ControlRect& rect, const char* caption) {
    auto* button = Make<CIconButton>(parent, id, rect);
    button->setText(QString::fromUtf8(caption));
    return button;
}

}  // namespace

// The controls must exist before ConnectHandlers, which passes the member pointers to connect.
// Work folder, grid layout and lists are not set up here; OnInitDialog does that at the first
// OnSetActive.
CFirstPropertyPage::CFirstPropertyPage(QWidget* parent)
    : CPropertyPage(QStringLiteral("Main Function"), QStringLiteral("CFirstPropertyPage"), parent) {
    resize(kPageWidth, kPageHeight);
    CreateControls();
    ConnectHandlers();
    m_AutoDetect = 0;
}

CFirstPropertyPage::~CFirstPropertyPage() {
    // Undoes the installEventFilter of ConnectHandlers while the page is still whole. The
    // application object must outlive the page, because instance() is dereferenced here.
    QApplication::instance()->removeEventFilter(this);
}

std::unique_ptr<CFirstPropertyPage> CFirstPropertyPage::CreateObject() {
    return std::make_unique<CFirstPropertyPage>();
}

// Index 0 belongs to slot 1. The arrays of controls count from 0, while handlers and the per-slot
// state arrays use the slot number.
void CFirstPropertyPage::CreateSlotControls() {
    for (int index = 0; index < kSlots; ++index) {
        // Until the grid layout places them, the controls stand in a plain grid.
        const int x = 10 + (index % 12) * 70;
        // Twelve slots to a row, 70 apart, rows 100 apart: index 13 (slot 14) gets x = 10 + 1 * 70
        // = 80 and y = 180 + 1 * 100 = 280. Its progress bar ends at y + 92 = 372, before the next
        // row starts at 380.
        const int y = 180 + (index / 12) * 100;
        m_SlotTile[index] =
            Make<CColorEdit>(this, kSlotTile[index], ControlRect{x, y + 20, 60, 60});
        // The tile only displays; disabled, it takes neither focus nor typing.
        m_SlotTile[index]->setEnabled(false);
        m_SlotProgress[index] =
            Make<CProgressCtrl>(this, kSlotProgress[index], ControlRect{x, y + 82, 60, 10});
        m_SlotNumberBox[index] = MakeReadOnlyEdit(this, kSlotNumberBox[index], {x, y, 20, 20});
        m_SlotResultButton[index] = Make<QPushButton>(
            this, kSlotResultButton[index], ControlRect{x + 40, y, 20, 20}, QStringLiteral("..."));
    }
}

// No member points to these controls; they can be reached only by their ids. The edits take
// consecutive ids from kFirstServerEdit on, so that run of kServerEdits ids must stay free for
// them.
void CFirstPropertyPage::CreateHiddenServerPanel() {
    for (int index = 0; index < kServerEdits; ++index) {
        Make<QLineEdit>(this, kFirstServerEdit + index, {10 + index * 20, 600, 18, 18})->hide();
    }
    for (const int id : kServerStatic) {
        Make<QLabel>(this, id, {10, 600, 18, 18})->hide();
    }
    Make<QLabel>(this, kServerPanelStatic, {10, 600, 18, 18})->hide();
    Make<QPushButton>(this, kLinkServer, {10, 600, 180, 18},
                      QStringLiteral("Link AutoHandle Server"))
        ->hide();
    Make<QLabel>(this, kServerNote, {10, 600, 18, 18})->hide();
}

void CFirstPropertyPage::CreateControls() {
    CreateSlotControls();
    m_LogoButton = Make<CShapedBitmapButton>(this, kLogo, {10, 5, 300, 120});
    m_DetectButton = Make<CShapedBitmapButton>(this, kDetect, {320, 5, 120, 60});
    m_DetectButton->setText(QStringLiteral("Detect"));
    // Make does not fit here because this constructor takes the parent first and a callback after
    // it, so id and geometry are set by hand. The callback refills the box with the INI names
    // through FillIniFileList.
    m_ParamCombo =
        WithControlId(new DropdownComboBox(this, [this] { OnDropdownComboParam(); }), kParamCombo);
    m_ParamCombo->setGeometry(450, 10, 200, 24);
    m_LockCheck = Make<QCheckBox>(this, kLock, {660, 10, 60, 22}, QStringLiteral("Lock"));
    m_StatusEdit = Make<CColorEdit>(this, kStatus, {450, 40, 270, 22});
    m_TimeButton = MakeIconButton(this, kTime, {730, 5, 130, 40}, "Time");
    Make<QLabel>(this, kSerialNumberLabel, {450, 70, 90, 20}, QStringLiteral("Serial Number"));
    m_SerialNumberEdit = MakeReadOnlyEdit(this, kSerialNumber, {540, 70, 180, 20});

    // The group box is a sibling of the list, not its parent, so both use page coordinates.
    // Created first, it lies below the list and does not cover it or take its clicks; the other
    // groups follow the same order.
    Make<QGroupBox>(this, kProductInfoGroup, {870, 5, 240, 250},
                    QStringLiteral("Product Informations"));
    m_ProductInfoList = Make<QListWidget>(this, kProductInfo, {878, 25, 224, 222});

    Make<QGroupBox>(this, kCountGroup, {870, 262, 240, 100},
                    QStringLiteral("Product Result Count"));
    // One row of the counter column. The last field is the address of a page member, through which
    // the loop stores the box it creates.
    struct Counter {
        int labelId;
        int editId;
        const char* caption;
        QLineEdit** edit;
    };
    const Counter counters[] = {
        {kTotalCountLabel, kTotalCount, "Total Card Count :", &m_TotalCountEdit},
        {kGoodCountLabel, kGoodCount, "Good Card Count :", &m_GoodCountEdit},
        {kBadCountLabel, kBadCount, "Bad Card Count :", &m_BadCountEdit},
    };
    // The rows stand at 282, 308 and 334; the last ends at 354, inside the group's lower edge at
    // 362. A fourth row would need a taller group.
    int y = 282;
    for (const Counter& counter : counters) {
        Make<QLabel>(this, counter.labelId, {878, y, 130, 20}, QString::fromUtf8(counter.caption));
        *counter.edit = MakeReadOnlyEdit(this, counter.editId, {1010, y, 90, 20});
        y += 26;
    }

    Make<QGroupBox>(this, kFunctionGroup, {870, 368, 240, 245}, QStringLiteral("Functions Select"));
    m_ReloadParamButton = MakeIconButton(this, kReloadParam, {878, 388, 110, 60}, "Reload Param");
    m_ClearRecordButton = MakeIconButton(this, kClearRecord, {995, 388, 110, 60}, "Clear Record");
    m_InitialButton = MakeIconButton(this, kInitial, {878, 455, 110, 60}, "Initial");
    m_QCButton = MakeIconButton(this, kQC, {995, 455, 110, 60}, "QC");
    m_PretestButton = MakeIconButton(this, kPretest, {878, 522, 110, 60}, "Pretest");
    m_BadBlockButton = MakeIconButton(this, kBadBlock, {995, 522, 110, 60}, "Bad Block");
    m_AutoDetectCheck =
        Make<QCheckBox>(this, kAutoDetect, {878, 588, 100, 20}, QStringLiteral("Auto Detect"));
    m_LoopCheck = Make<QCheckBox>(this, kLoop, {995, 588, 100, 20}, QStringLiteral("Loop"));
    // The template has Pretest and Bad Block hidden and disabled.
    for (CIconButton* button : {m_PretestButton, m_BadBlockButton}) {
        // Hiding and disabling are separate states: EnableStationButtons enables both buttons
        // again by id but does not show them.
        button->hide();
        button->setEnabled(false);
    }
    CreateHiddenServerPanel();
}

void CFirstPropertyPage::ConnectHandlers() {
    connect(m_ReloadParamButton, &QPushButton::clicked, this, [this] { OnButtonReloadParam(); });
    connect(m_ClearRecordButton, &QPushButton::clicked, this, [this] { OnClearRecord(); });
    // The testers are not probed while a sweep or its card monitor uses them.
    connect(m_DetectButton, &QPushButton::clicked, this, [this] {
        if (!gRunBusy) {
            DetectTesters();
        }
    });
    // The clicked signal comes from the operator's action only; setChecked from code does not run
    // these handlers.
    connect(m_LoopCheck, &QCheckBox::clicked, this, [this] { OnCheckLoop(); });
    connect(m_LockCheck, &QCheckBox::clicked, this, [this] { OnCheckLock(); });
    // The activated signal is sent for a choice by the user, not for changes made by code. With
    // currentIndexChanged, the clear and addItem calls in FillIniFileList would run the handler
    // and copy a configuration nobody chose.
    connect(m_ParamCombo, &QComboBox::activated, this, [this] { OnSelchangeComboParam(); });
    ConnectSlotResultButtons();
    ConnectStationButtons();
    // Key events go to the focused child, not to the page, so the filter sits on the application
    // object. It therefore sees events of other windows too, and PreTranslateMessage has to sort
    // those out.
    QApplication::instance()->installEventFilter(this);
}

// Only the slot-number texts take part; check boxes, counters and the combo box are read or
// written directly elsewhere. Passing false overwrites what the boxes show with m_SlotNoText, so a
// handler that wants to keep their contents calls it with true first, as OnCheckLock does.
void CFirstPropertyPage::UpdateData(bool saveAndValidate) {
    for (int index = 0; index < kSlots; ++index) {
        if (saveAndValidate) {
            m_SlotNoText[index] = m_SlotNumberBox[index]->text().toStdString();
        } else {
            m_SlotNumberBox[index]->setText(StationText(m_SlotNoText[index]));
        }
    }
}

// ApplyGridPlan tests the result for null because its ids come from a plan. The station button
// functions use it untested and so rely on CreateControls having made each id they list.
QWidget* CFirstPropertyPage::Control(int id) const {
    return FindControl(this, id);
}
