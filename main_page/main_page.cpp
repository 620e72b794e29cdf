/*
 * Builds the operator's page, wires its controls and runs the background identify of found drives.
 * An arrival thread asks for an identify; the request is posted to the page's thread, which starts
 * a worker and a timer. The worker fills a copy of the slot's record and stores it back under
 * m_IdentifyLock, and the timer moves finished texts onto the tiles. The drive table has a lock of
 * its own, gPortMappingLock. The worker list and the timers have no lock and belong to the page's
 * thread, and the destructor joins the workers before the page's data goes.
 */
#include "main_page/main_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "main_page/main_page_ids.h"
#include "platform/clock.h"
#include "slot_engine/error_code_map.h"
#include "tester_link/link_globals.h"
#include "tester_link/port_mapping_table.h"
#include "ui/control_ids.h"
#include "ui/dropdown_combo_box.h"
#include "ui/gui_thread.h"
#include "ui/icon_button.h"
#include "ui/station_text.h"

using namespace main_page_ids;

int gParamIniChosenIndex = -1;

namespace {

constexpr int kRunClockTimer = 2;
constexpr int kIdentifyTimer = 3;
constexpr int kBlinkTimer = 6;
constexpr int kIdentifyPorts = 24;
// The timer stops once the tick count exceeds this, so on the 11th tick: 11 periods of 500 ms,
// about 5.5 s.
constexpr int kIdentifyTimerTicks = 10;
constexpr std::uint32_t kIdentifyTimerPeriodMs = 500;
constexpr platform::ColorRef kBlack = platform::Rgb(0, 0, 0);
constexpr platform::ColorRef kIdentifyBackground = platform::Rgb(0, 100, 255);

// Passes the parent last, after the widget's own arguments, which is the order Qt's constructors
// take: text first, then parent.
template <typename Widget, typename... Args>
Widget* Make(QWidget* parent, int id, Args&&... args) {
    return WithControlId(new Widget(std::forward<Args>(args)..., parent), id);
}

QComboBox* MakeList(QWidget* parent, int id, std::initializer_list<const char*> items) {
    auto* list = WithControlId(new QComboBox(parent), id);
    for (const char* item : items) {
        list->addItem(QString::fromUtf8(item));
    }
    return list;
}

}  // namespace

CPropertyPage_VLMP::CPropertyPage_VLMP(QWidget* parent)
    : CPropertyPage(QStringLiteral("Main Function"), QStringLiteral("CPropertyPage_VLMP"), parent),
      m_DiskArrival(std::make_unique<CDiskArrival>(*this)) {
    // The labels must be filled before CreateControls, because the slot buttons take their
    // captions from them. Entries beyond the template's slots stay empty.
    for (int index = 0; index < kSlotLabels; ++index) {
        m_SlotLabels[index] = index < kTemplateSlots ? std::to_string(index + 1) : "";
    }
    CreateControls();
    // Comes after CreateControls: the connections use the member pointers and look buttons up by
    // id, so the controls must exist by then.
    ConnectHandlers();
}

// The order matters. Workers are joined first, while the records and locks they use still exist;
// then the port mapping cleans up, the timers stop, and only then is m_DiskArrival released, since
// OnTimer forwards ticks to it.
CPropertyPage_VLMP::~CPropertyPage_VLMP() {
    // The workers write into the page's records: they end before the page does.
    JoinIdentifyWorkers(false);
    // The window goes with the page: the port mapping's clean-up of WM_DESTROY, once.
    if (m_DialogInitialised && !m_Destroyed) {
        m_Destroyed = true;
        m_DiskArrival->OnDestroy();
    }
    for (auto& [id, timer] : m_Timers) {
        timer->stop();
    }
    m_DiskArrival.reset();
    ClearErrorCodeMap();
}

// Creates the widgets without placing them; positions come from the layout step. Qt's default tab
// order follows the order of creation, so moving a line here can change how the keyboard walks the
// page.
void CPropertyPage_VLMP::CreateControls() {
    CreateSlotControls();
    Make<QPushButton>(this, kStart, QStringLiteral("Start "));
    Make<QPushButton>(this, kScan, QStringLiteral("Scan"));
    m_RunClock = WithControlId(new CIconButton(this), kRunClock);
    m_RunClock->setText(QStringLiteral("00:00:00"));
    Make<QGroupBox>(this, kYieldGroup, QStringLiteral("Yield"));
    Make<QGroupBox>(this, kSetupGroup, QStringLiteral("MP Setup Info"));
    Make<QGroupBox>(this, kRightGroup);
    Make<QGroupBox>(this, kGridGroup);
    Make<QGroupBox>(this, kOtherSettingGroup, QStringLiteral("Other Setting"));
    m_StationLabel = WithControlId(new CColorEdit(this), kStationLabel);
    m_StationLabel->SetText("FT1 Mode");
    m_IniLabel = WithControlId(new CColorEdit(this), kIniLabel);
    Make<QLabel>(this, kPassLabel, QStringLiteral("Pass :"));
    Make<QLabel>(this, kFailLabel, QStringLiteral("Fail :"));
    Make<QLabel>(this, kTotalLabel, QStringLiteral("Total :"));
    m_PassCount = Make<QLineEdit>(this, kPassCount);
    m_FailCount = Make<QLineEdit>(this, kFailCount);
    m_TotalCount = Make<QLineEdit>(this, kTotalCount);
    Make<QPushButton>(this, kResetCounters, QStringLiteral("Reset"));
    m_ParamIniList =
        WithControlId(new DropdownComboBox(this, [this] { OnDropdownParamIni(); }), kParamIniList);
    m_LockIni = Make<QCheckBox>(this, kLockIni, QStringLiteral("Lock"));
    m_SetupDetail = Make<QListWidget>(this, kSetupDetailList);
    m_SetupDetail->hide();
    const std::pair<int, const char*> panel[] = {{kFirmwareInfo, "Firmware :"},
                                                 {kFlashInfo, "Flash :"},
                                                 {kFlashCeInfo, "CE :"},
                                                 {kDeviceSizeInfo, "Device Size :"},
                                                 {kControllerInfo, "Controller :"}};
    for (const auto& [id, text] : panel) {
        Make<QLabel>(this, id, QString::fromUtf8(text));
    }
    // Hidden controls are still created because ConnectHandlers looks several of them up by id and
    // connects to them.
    Make<QCheckBox>(this, kMappingByHub, QStringLiteral("Mapping by hub"))->hide();
    Make<QCheckBox>(this, kMappingByDriveNo, QStringLiteral("Mapping by DriveNo"))->hide();
    Make<QCheckBox>(this, kMappingLock, QStringLiteral("Mapping Lock"))->hide();
    Make<QLabel>(this, kSlotCountLabel, QStringLiteral("Slot No."));
    m_SlotCountList = MakeList(this, kSlotCountList, {"8", "16", "24"});
    Make<QCheckBox>(this, kScanAllId, QStringLiteral("Scan all ID"))->hide();
    Make<QCheckBox>(this, kAutoScan, QStringLiteral("Auto Scan"))->hide();
    Make<QLabel>(this, kSerialNumberLabel, QStringLiteral("Serial Number :"));
    m_SerialNumberBox = Make<QLineEdit>(this, kSerialNumberBox);
    m_SerialNumberBox->setReadOnly(true);
    Make<QPushButton>(this, kSnSettingButton, QStringLiteral("Edit"));
    Make<QLabel>(this, kModelNameLabel, QStringLiteral("Model Name :"));
    m_ModelNameBox = Make<QLineEdit>(this, kModelNameBox);
    m_ModelNameBox->setReadOnly(true);
    m_CustomModeLabel = Make<QLabel>(this, kCustomModeLabel, QStringLiteral("Custom Mode"));
    m_CustomModeLabel->setAlignment(Qt::AlignCenter);
    // The watermark is drawn in red (the page's colour handling of this label).
    QPalette red = m_CustomModeLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    // The blink works by disabling and enabling the label, so this paler red is the colour of its
    // "off" second. Without it the label would turn to the style's usual disabled colour.
    red.setColor(QPalette::Disabled, QPalette::WindowText, QColor(255, 160, 160));
    m_CustomModeLabel->setPalette(red);
    Make<QPushButton>(this, kErrorList, QStringLiteral("Error List"));
    Make<QPushButton>(this, kCopyButton, QStringLiteral("Copy"));
    Make<QCheckBox>(this, kKeepSn, QStringLiteral("Keep SN"))->hide();
    Make<QLabel>(this, kFlashTypeFileLabel, QStringLiteral("Flash Type File:"));
    m_FlashTypeFileList = MakeList(this, kFlashTypeFileList, {});
    Make<QLabel>(this, kFlashCeTypeLabel, QStringLiteral("Flash CE Type :"));
    m_FlashCeTypeList = MakeList(this, kFlashCeTypeList, {"BGA", "TSOP"});
    Make<QLabel>(this, kFlashIdMaskLabel, QStringLiteral("Flash ID Mask:"));
    m_FlashIdMask = Make<QLineEdit>(this, kFlashIdMask);
    auto* dontCare =
        Make<QCheckBox>(this, kDontCareCeNumber, QStringLiteral("Don't Care CE Number"));
    dontCare->setEnabled(false);
    m_StationList = MakeList(
        this, kStationList,
        {"01_EraseAll", "02_RDT", "03_RDTResult", "04_MP", "05_ReMP", "06_EraseMP", "07_QC"});
    Make<QLabel>(this, kCapacityLabel, QStringLiteral("Size(GB)"));
    m_CapacityList = MakeList(this, kCapacityList, {});
    Make<QCheckBox>(this, kShort, QStringLiteral("Short"))->hide();
}

void CPropertyPage_VLMP::CreateSlotControls() {
    // Control ids run in step with the index, so slot n has its tile, button and progress bar at
    // the first id of each kind plus n - 1.
    for (int index = 0; index < kTemplateSlots; ++index) {
        m_SlotTiles[index] = WithControlId(new CColorEdit(this), kFirstSlotTile + index);
        // A tile is a disabled box: it paints in its own colours and takes no input.
        m_SlotTiles[index]->setEnabled(false);
        m_SlotButtons[index] = WithControlId(
            new QPushButton(StationText(m_SlotLabels[index]), this), kFirstSlotButton + index);
        m_SlotProgress[index] = WithControlId(new CProgressCtrl(this), kFirstSlotProgress + index);
    }
}

void CPropertyPage_VLMP::ConnectHandlers() {
    // QComboBox::activated comes from the user's choice, not from a change the program makes, so
    // filling or selecting in code does not run these handlers. It also fires when the user picks
    // the current entry again.
    const auto onActivated = [this](QComboBox* list, void (CPropertyPage_VLMP::*handler)()) {
        connect(list, &QComboBox::activated, this, [this, handler] { (this->*handler)(); });
    };
    onActivated(m_ParamIniList, &CPropertyPage_VLMP::OnSelchangeParamIni);
    onActivated(m_SlotCountList, &CPropertyPage_VLMP::OnSelchangeSlotCount);
    onActivated(m_StationList, &CPropertyPage_VLMP::OnSelchangeStation);
    onActivated(m_CapacityList, &CPropertyPage_VLMP::OnSelchangeCapacity);
    onActivated(m_FlashTypeFileList, &CPropertyPage_VLMP::OnSelchangeFlashTypeFile);
    onActivated(m_FlashCeTypeList, &CPropertyPage_VLMP::OnSelchangeFlashCeType);
    // Looking up QAbstractButton covers push buttons and check boxes alike. The clicked signal is
    // not sent by setChecked, so code can set a box without running its handler.
    const auto onClicked = [this](int id, std::function<void()> handler) {
        connect(FindControl<QAbstractButton>(this, id), &QAbstractButton::clicked, this,
                [handler = std::move(handler)] { handler(); });
    };
    onClicked(kLockIni, [this] { OnLockIni(); });
    onClicked(kResetCounters, [this] { OnResetCounters(); });
    onClicked(kKeepSn, [this] { OnKeepSn(); });
    onClicked(kShort, [this] { OnShort(); });
    onClicked(kCopyButton, [this] { OnCopyButton(); });
    onClicked(kErrorList, [this] { OnErrorList(); });
    // The three boxes share one handler; the id is captured by value so that each connection
    // reports its own box.
    for (const int id : {kMappingByHub, kMappingByDriveNo, kMappingLock}) {
        onClicked(id, [this, id] { OnMappingCheckBox(id); });
    }
    // An edit tells of every change of its text, also one the program makes (EN_CHANGE).
    connect(m_FlashIdMask, &QLineEdit::textChanged, this, [this] { OnChangeFlashIdMask(); });
    ConnectRunHandlers();
}

QWidget* CPropertyPage_VLMP::Control(int id) const {
    return FindControl(this, id);
}

void CPropertyPage_VLMP::resizeEvent(QResizeEvent* event) {
    CPropertyPage::resizeEvent(event);
    // Qt can send resize events before the page is ready to be laid out; until m_Initialised is
    // set they reach just the base class.
    if (m_Initialised) {
        LayoutMainPage();
    }
}

// The index counts from 0. A negative one turns into a huge unsigned value, so at() throws for it
// as it does for one past the array.
platform::SlotTile& CPropertyPage_VLMP::SlotTileAt(int index) {
    return *m_SlotTiles.at(static_cast<std::size_t>(index));
}

platform::ProgressBar& CPropertyPage_VLMP::SlotProgressAt(int index) {
    return *m_SlotProgress.at(static_cast<std::size_t>(index));
}

// Read from the palette on each call, so the colour follows a change of theme.
platform::ColorRef CPropertyPage_VLMP::GrayTextColor() const {
    const QColor gray = palette().color(QPalette::Disabled, QPalette::WindowText);
    return platform::Rgb(static_cast<std::uint8_t>(gray.red()),
                         static_cast<std::uint8_t>(gray.green()),
                         static_cast<std::uint8_t>(gray.blue()));
}

// Ports run from 0 to 23 and others are ignored. The lock is needed because arrival threads call
// this while workers and the timer use the same records.
void CPropertyPage_VLMP::SetIdentifyDriveNumber(int port, std::uint8_t driveNumber) {
    if (port < 0 || port >= kIdentifyPorts) {
        return;
    }
    std::lock_guard<std::mutex> guard(m_IdentifyLock);
    m_IdentifyRecords[port].driveNumber = driveNumber;
}

// Returns before the posted work has run, and returns true for a port out of range too, so the
// result does not tell whether an identify began.
bool CPropertyPage_VLMP::StartSlotIdentify(int port) {
    if (port < 0 || port >= kIdentifyPorts) {
        return true;
    }
    // Called from an arrival thread: the timer and the tile belong to the page's thread.
    PostToGuiThread(this, [this, port] {
        // Tested when the posted work runs rather than when it is queued, so a request still
        // waiting when the sheet starts to close begins no worker.
        if (m_SheetClosing) {
            return;
        }
        SetPageTimer(kIdentifyTimer, kIdentifyTimerPeriodMs);
        m_TileReports[port] = "";
        // The drive table is one ahead of the ports: port 0 is entry 1 and port 23 is entry 24. An
        // entry of 0 means no drive, and then the tile is just repainted.
        if (DriveNumbers()[port + 1] != 0) {
            m_SlotTiles[port]->SetPaintColors(kBlack, kIdentifyBackground);
            StartIdentifyWorker(port);
        }
        m_SlotTiles[port]->Repaint();
    });
    return true;
}

// Hands out a copy, so callers can go through the numbers without holding the lock and see one
// consistent state of the table. The source must hold at least 25 entries.
std::array<std::uint32_t, 25> CPropertyPage_VLMP::DriveNumbers() {
    // The port mapping's threads refill the table under this lock.
    std::lock_guard<std::mutex> lock(gPortMappingLock);
    std::array<std::uint32_t, 25> drives{};
    std::copy_n(m_TesterFinder.devicenum, drives.size(), drives.begin());
    return drives;
}

void CPropertyPage_VLMP::StartIdentifyWorker(int port) {
    // Clears away finished workers so the list does not grow with each arrival. Busy ones are left
    // alone, so one port can have two workers for a time.
    JoinIdentifyWorkers(true);
    // The flag is shared between the thread and its list entry because entries move when the
    // vector grows or is thinned out; a pointer into the entry would go stale.
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The worker reads its own copy of the record and puts back the text and its flag together,
    // so the timer never sees a flag without its text. The last worker of a slot to end wins.
    std::thread thread([this, port, done] {
        // The identify runs on a copy so that the lock is not held while a slow drive is being
        // read.
        SlotIdentifyRecord record = IdentifyRecord(port);
        IdentifySlotThread(record, StationLinkMode());
        SetIdentifyRecord(port, record);
        // Must stay the last step: whoever sees the flag set may rely on the record being stored
        // and on a join that returns almost at once.
        done->store(true);
    });
    m_IdentifyWorkers.push_back({port, std::move(thread), std::move(done)});
}

// A worker that has finished but is not joined yet does not count as pending.
bool CPropertyPage_VLMP::IdentifyPending() const {
    return std::any_of(m_IdentifyWorkers.begin(), m_IdentifyWorkers.end(),
                       [](const IdentifyWorker& worker) { return !worker.done->load(); });
}

std::string CPropertyPage_VLMP::CloseWhileWorkingQuestion() const {
    // A run or Scan takes precedence over the identify: the special question is used only when
    // neither is active.
    return m_RunActive || m_ScanActive ? CPropertyPage::CloseWhileWorkingQuestion()
                                       : kCloseWhileIdentifyingQuestion;
}

void CPropertyPage_VLMP::OnSheetClosing() {
    // From here on StartSlotIdentify's posted work does nothing, so the number of workers to wait
    // for can only shrink.
    m_SheetClosing = true;
    for (const IdentifyWorker& worker : m_IdentifyWorkers) {
        if (!worker.done->load()) {
            CColorEdit& tile = *m_SlotTiles[worker.port];
            tile.SetText(kClosingWaitTileText);
            tile.Repaint();
        }
    }
}

// With finishedOnly true, busy workers stay in the list and the call hardly waits. With false it
// blocks the calling thread until the last worker has ended, and the list is empty afterwards.
void CPropertyPage_VLMP::JoinIdentifyWorkers(bool finishedOnly) {
    std::erase_if(m_IdentifyWorkers, [finishedOnly](IdentifyWorker& worker) {
        if (finishedOnly && !worker.done->load()) {
            return false;
        }
        // The join has to come before the entry is erased, and the predicate is applied once to
        // each entry, so no thread is joined twice.
        worker.thread.join();
        return true;
    });
}

void CPropertyPage_VLMP::SetPageTimer(int timerId, std::uint32_t periodMs) {
    // A reference into the map: an unknown id creates a null entry, and the new timer is stored
    // through it. The timeout is connected only at creation, so setting the same timer again does
    // not double its ticks.
    QTimer*& timer = m_Timers[timerId];
    if (timer == nullptr) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, timerId] { OnTimer(timerId); });
    }
    // Starting a running timer begins its period anew, so a burst of arrivals puts off the next
    // tick.
    timer->start(static_cast<int>(periodMs));
}

void CPropertyPage_VLMP::KillPageTimer(int timerId) {
    if (const auto found = m_Timers.find(timerId); found != m_Timers.end()) {
        // The timer is stopped but kept in the map, ready for the next SetPageTimer with this id.
        found->second->stop();
    }
}

bool CPropertyPage_VLMP::IsTimerRunning(int timerId) const {
    const auto found = m_Timers.find(timerId);
    return found != m_Timers.end() && found->second->isActive();
}

// True from the dialog's initialisation until the clean-up in the destructor, not from
// construction.
bool CPropertyPage_VLMP::PageWindowExists() const {
    return m_DialogInitialised && !m_Destroyed;
}

void CPropertyPage_VLMP::PostToPage(std::function<void()> work) {
    PostToGuiThread(this, std::move(work));
}

// Dispatches by timer id; the two symbolic-link timers belong to the disk arrival object, and an
// id not listed here is ignored.
void CPropertyPage_VLMP::OnTimer(int timerId) {
    if (timerId == kRunClockTimer) {
        OnRunClockTimer();
    } else if (timerId == kIdentifyTimer) {
        ShowIdentifyTexts();
    } else if (timerId == kBlinkTimer) {
        BlinkCustomModeLabel();
    } else if (timerId == CDiskArrival::kSymbolicLinkTimer ||
               timerId == CDiskArrival::kSymbolicTempTimer) {
        m_DiskArrival->OnTimer(timerId);
    }
}

// One tick of the identify timer: moves new texts from the records to the tiles, repaints, and
// stops the timer when no drive is left to wait for or the time is up.
void CPropertyPage_VLMP::ShowIdentifyTexts() {
    ++m_IdentifyTicks;
    // Starts true, so with no drive present the timer stops at its first tick.
    bool everyDriveHasText = true;
    const auto drives = DriveNumbers();
    for (int port = 0; port < kIdentifyPorts; ++port) {
        if (drives[port + 1] == 0) {
            continue;
        }
        // Taken anew for each port, so workers can store results between ports, and held while the
        // tile is filled so that its text and error fields come from the same record.
        std::lock_guard<std::mutex> guard(m_IdentifyLock);
        SlotIdentifyRecord& record = m_IdentifyRecords[port];
        if (record.text[0] != '\0' && record.textReady != 0) {
            CColorEdit& tile = *m_SlotTiles[port];
            tile.SetText(record.text);
            // A failed identify says on the tile what the Scan found; the tile has no report.
            tile.GetStateText().Set(record.errorMessage[0] != '\0' ? "Error" : "");
            tile.GetErrorCodeText().Set(record.errorCode);
            tile.GetErrorMessageText().Set(record.errorMessage);
            m_TileReports[port] = "";
            // Clearing the flag puts each result on the tile once. The text itself stays in the
            // record, and that is what marks the drive as answered on later ticks.
            record.textReady = 0;
        }
        everyDriveHasText = everyDriveHasText && record.text[0] != '\0';
    }
    for (int port = 0; port < kIdentifyPorts; ++port) {
        m_SlotTiles[port]->Repaint();
    }
    // A drive that never answers would otherwise keep the timer going for good. The count returns
    // to 0 so the next identify gets its full time.
    if (m_IdentifyTicks > kIdentifyTimerTicks || everyDriveHasText) {
        KillPageTimer(kIdentifyTimer);
        m_IdentifyTicks = 0;
    }
}

void CPropertyPage_VLMP::BlinkCustomModeLabel() {
    // Even seconds since the run's start show the label enabled, odd ones disabled: 3,400 ms gives
    // 3 and the pale colour, 4,100 ms gives 4 and full red.
    const std::uint32_t seconds = (platform::ProcessClockMs() - m_RunStartTime) / 1000;
    m_CustomModeLabel->setEnabled(seconds % 2 == 0);
}

void CPropertyPage_VLMP::SetProbedFlash(const std::string& id, int count, bool done) {
    m_ProbedFlashId = id;
    m_ProbedFlashCount = count;
    m_FlashProbeDone = done;
}

// Returns a copy made under the lock, so the caller can keep it while workers go on writing. An
// index outside 0 to 47 throws.
SlotIdentifyRecord CPropertyPage_VLMP::IdentifyRecord(int index) const {
    std::lock_guard<std::mutex> guard(m_IdentifyLock);
    return m_IdentifyRecords.at(static_cast<std::size_t>(index));
}

// Replaces the whole record in one locked step, so a reader never gets half of an old record and
// half of a new one.
void CPropertyPage_VLMP::SetIdentifyRecord(int index, const SlotIdentifyRecord& record) {
    std::lock_guard<std::mutex> guard(m_IdentifyLock);
    m_IdentifyRecords.at(static_cast<std::size_t>(index)) = record;
}
