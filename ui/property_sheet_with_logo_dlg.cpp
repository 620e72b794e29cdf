#include "ui/property_sheet_with_logo_dlg.h"

#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "platform/window_ui.h"
#include "ui/control_ids.h"

namespace {

constexpr int kBorder = 7;
// How often a confirmed close looks whether the pages' work has ended.
constexpr int kCloseWatchMs = 100;

// A page's place in the sheet: a page smaller than its minimum size keeps that size and scrolls.
// It asks for its page's minimum size, so the sheet's size hint holds every page whole.
class PageScrollArea : public QScrollArea {
public:
    QSize sizeHint() const override {
        const QMargins frame = contentsMargins();
        return widget() == nullptr ? QScrollArea::sizeHint()
                                   : widget()->minimumSize().grownBy(frame);
    }
};

}  // namespace

QSize FirstSheetSize(QSize wanted, QSize available, int scrollBar) {
    QSize size = wanted;
    if (wanted.height() > available.height()) {
        size.rwidth() += scrollBar;
    }
    if (wanted.width() > available.width()) {
        size.rheight() += scrollBar;
    }
    return size.boundedTo(available);
}

CPropertySheetWithLogoDlg::CPropertySheetWithLogoDlg(const QString& caption, QWidget* parent,
                                                     int selectPage)
    : QDialog(parent),
      m_TabControl(WithControlId(new QTabWidget(this), AFX_IDC_TAB_CONTROL)),
      m_Layout(new QVBoxLayout(this)),
      m_SelectPage(selectPage),
      m_LogoFont(QStringLiteral("Arial")),
      m_CloseWatch(new QTimer(this)) {
    m_LogoFont.setPixelSize(24);
    m_LogoFont.setWeight(QFont::Bold);
    m_LogoFont.setItalic(true);
    setObjectName(QStringLiteral("CPropertySheetWithLogoDlg"));
    setWindowTitle(caption);
    m_Layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    m_Layout->addWidget(m_TabControl);
    connect(m_TabControl, &QTabWidget::currentChanged, this,
            [this](int index) { OnCurrentChanged(index); });
    m_CloseWatch->setInterval(kCloseWatchMs);
    connect(m_CloseWatch, &QTimer::timeout, this, [this] { CloseWhenIdle(); });
}

CPropertySheetWithLogoDlg::~CPropertySheetWithLogoDlg() {
    // The pages belong to their creator, which destroys them after the sheet; neither taking them
    // out nor the tab control going with the sheet is a page change, and a page that goes later
    // has no sheet to leave.
    m_Initialised = false;
    disconnect(m_TabControl, nullptr, this, nullptr);
    for (CPropertyPage* page : m_Pages) {
        if (page != nullptr) {
            disconnect(page, nullptr, this, nullptr);
        }
    }
    for (int index = m_TabControl->count() - 1; index >= 0; --index) {
        auto* area = qobject_cast<QScrollArea*>(m_TabControl->widget(index));
        if (area != nullptr && area->widget() != nullptr) {
            area->takeWidget()->setParent(nullptr);
        }
    }
}

void CPropertySheetWithLogoDlg::AddPage(CPropertyPage* page) {
    m_Pages.push_back(page);
    auto* area = new PageScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    m_TabControl->addTab(area, page->Caption());
    // A page destroyed while the sheet lives leaves its tab and this list. It is half gone by
    // now: it hears nothing more, and the tab that becomes current is a page change from none.
    connect(page, &QObject::destroyed, this, [this, area](QObject* gone) {
        for (CPropertyPage*& entry : m_Pages) {
            if (entry == gone) {
                entry = nullptr;
            }
        }
        if (m_TabControl->currentWidget() == area) {
            m_CurrentPage = nullptr;
        }
        area->deleteLater();
        m_TabControl->removeTab(m_TabControl->indexOf(area));
    });
}

int CPropertySheetWithLogoDlg::GetPageCount() const {
    return m_TabControl->count();
}

CPropertyPage* CPropertySheetWithLogoDlg::GetPage(int index) const {
    const auto* area = qobject_cast<QScrollArea*>(m_TabControl->widget(index));
    return area == nullptr ? nullptr : dynamic_cast<CPropertyPage*>(area->widget());
}

int CPropertySheetWithLogoDlg::DoModal() {
    OnInitDialog();
    return exec();
}

bool CPropertySheetWithLogoDlg::OnInitDialog() {
    const int tabs = std::min<int>(m_TabControl->count(), std::size(kSheetTabCaptions));
    for (int index = 0; index < tabs; ++index) {
        m_TabControl->setTabText(index, QString::fromUtf8(kSheetTabCaptions[index]));
    }
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    if (m_SelectPage >= 0 && m_SelectPage < m_TabControl->count()) {
        m_TabControl->setCurrentIndex(m_SelectPage);
    }
    // Pages hear of activation only from now on, not while they are being added.
    m_Initialised = true;
    OnCurrentChanged(m_TabControl->currentIndex());
    // Where the window system does not maximise the sheet (or once it is restored), it shows
    // every page whole if the screen has room for that, and never reaches past the screen.
    for (CPropertyPage* page : m_Pages) {
        if (page != nullptr) {
            page->FindMinimumSize();
        }
    }
    resize(FirstSheetSize(sizeHint(), screen()->availableGeometry().size(),
                          style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)));
    setWindowState(windowState() | Qt::WindowMaximized);
    return true;
}

void CPropertySheetWithLogoDlg::OnCurrentChanged(int index) {
    CPropertyPage* page = GetPage(index);
    if (!m_Initialised || page == m_CurrentPage) {
        return;
    }
    // A locked sheet, or a page that keeps the sheet on it (an operator who chose to keep unsaved
    // edits): the tab goes back without a page change.
    if (m_CurrentPage != nullptr && (m_LockedOnPage || !m_CurrentPage->OnKillActive())) {
        ShowPageAgain(m_CurrentPage);
        return;
    }
    m_CurrentPage = page;
    if (page != nullptr) {
        page->OnSetActive();
    }
}

void CPropertySheetWithLogoDlg::ShowPageAgain(const CPropertyPage* page) {
    for (int kept = 0; kept < GetPageCount(); ++kept) {
        if (GetPage(kept) == page) {
            const QSignalBlocker quiet(m_TabControl);
            m_TabControl->setCurrentIndex(kept);
            return;
        }
    }
}

void CPropertySheetWithLogoDlg::LockOnPage(bool locked) {
    m_LockedOnPage = locked;
    m_TabControl->tabBar()->setEnabled(!locked);
}

void CPropertySheetWithLogoDlg::SetLogoText(const QString& text) {
    m_LogoText = text;
    // Room for the logo below the pages, only while there is one.
    const int bottom = m_LogoText.isEmpty() ? kBorder : kBorder + QFontMetrics(m_LogoFont).height();
    m_Layout->setContentsMargins(kBorder, kBorder, kBorder, bottom);
    update();
}

void CPropertySheetWithLogoDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (m_LogoText.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setFont(m_LogoFont);
    const int top = m_TabControl->geometry().bottom() + 1;
    const QRect area(m_TabControl->x(), top, m_TabControl->width(), height() - top);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    // Engraved: the highlight one pixel right and down, the shadow in place.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawText(area.translated(1, 1), flags, m_LogoText);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawText(area, flags, m_LogoText);
}

bool CPropertySheetWithLogoDlg::AnyPageWorking(const CPropertyPage* except) const {
    for (const CPropertyPage* page : m_Pages) {
        if (page != nullptr && page != except && page->IsWorking()) {
            return true;
        }
    }
    return false;
}

void CPropertySheetWithLogoDlg::reject() {
    const auto working = std::find_if(
        m_Pages.begin(), m_Pages.end(),
        [](const CPropertyPage* page) { return page != nullptr && page->IsWorking(); });
    if (working == m_Pages.end()) {
        if (m_CurrentPage == nullptr || m_CurrentPage->OnQueryClose()) {
            QDialog::reject();
        }
        return;
    }
    if (m_ClosePending || m_AskingToClose) {
        return;
    }
    m_AskingToClose = true;
    platform::MessageBoxRequest question;
    question.text = (*working)->CloseWhileWorkingQuestion();
    question.buttons = platform::MessageBoxButtons::YesNo;
    question.icon = platform::MessageBoxIcon::Question;
    question.defaultButton = 1;  // No: Enter keeps the window
    const platform::DialogResult answer = platform::ShowMessageBox(question);
    m_AskingToClose = false;
    if (answer != platform::DialogResult::Yes) {
        return;
    }
    m_ClosePending = true;
    for (CPropertyPage* page : m_Pages) {
        if (page != nullptr) {
            page->OnSheetClosing();
        }
    }
    m_CloseWatch->start();
}

void CPropertySheetWithLogoDlg::CloseWhenIdle() {
    if (AnyPageWorking()) {
        return;
    }
    m_CloseWatch->stop();
    QDialog::reject();
}
