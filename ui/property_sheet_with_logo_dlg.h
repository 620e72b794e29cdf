// CPropertySheetWithLogoDlg, the station's one window: a maximised sheet of tabbed pages without
// OK, Cancel, Apply or Help buttons; closing it ends the program. The sheet shows the pages but
// does not own them: their owner destroys them, before or after the sheet, and neither order
// is a page change.
//
// While a page is working on the drives or the station's files the sheet does not vanish: a
// close request (the close box, the system menu, Escape) asks the operator (No is the default
// button), and when confirmed the sheet closes by itself once the work has ended, its totals and
// logs written.
#pragma once

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QSize>
#include <QString>
#include <vector>

#include "ui/property_page.h"

class QTabWidget;
class QTimer;
class QVBoxLayout;

class CPropertySheetWithLogoDlg : public QDialog {
public:
    CPropertySheetWithLogoDlg(const QString& caption, QWidget* parent, int selectPage);
    ~CPropertySheetWithLogoDlg() override;

    // Appends a page behind the others; its tab shows the page's caption until the sheet's
    // initialisation names the tabs.
    void AddPage(CPropertyPage* page);
    int GetPageCount() const;
    CPropertyPage* GetPage(int index) const;
    QTabWidget* GetTabControl() const { return m_TabControl; }

    // Initialises the sheet and shows it modally; returns when it has been closed.
    int DoModal();

    // Text painted as a logo below the pages; empty (nothing painted) unless set.
    void SetLogoText(const QString& text);

    // Every close request ends here. While no page is working the sheet closes at once, unless
    // the current page keeps it (OnQueryClose); otherwise the operator is asked whether it shall
    // close when the work has ended.
    void reject() override;
    // The operator has confirmed a close that waits for the pages' work to end.
    bool IsClosePending() const { return m_ClosePending; }
    // A page other than `except` is working (IsWorking).
    bool AnyPageWorking(const CPropertyPage* except = nullptr) const;
    // While locked the current page stays current: the tabs are disabled and a page change is
    // taken back.
    void LockOnPage(bool locked);

protected:
    // Names the tabs, gives the window its minimise and maximise boxes and its first size (see
    // FirstSheetSize), maximises it.
    virtual bool OnInitDialog();
    void paintEvent(QPaintEvent* event) override;

private:
    void OnCurrentChanged(int index);
    void ShowPageAgain(const CPropertyPage* page);
    void CloseWhenIdle();

    QTabWidget* m_TabControl;
    QVBoxLayout* m_Layout;
    std::vector<CPropertyPage*> m_Pages;
    int m_SelectPage;
    QPointer<CPropertyPage> m_CurrentPage;  // the page told it is active
    bool m_Initialised = false;             // pages hear of activation only while set
    QFont m_LogoFont;
    QString m_LogoText;
    QTimer* m_CloseWatch;  // runs while a confirmed close waits for the pages' work
    bool m_ClosePending = false;
    bool m_AskingToClose = false;  // the question is up: a further request is not asked again
    bool m_LockedOnPage = false;
};

// The sheet's first size: `wanted` (its pages whole at their minimum sizes, with the tabs and
// margins around them) where `available` (the screen less its panels) allows, never larger than
// `available`. Where a side is cut the pages scroll that way, and the other side grows by
// `scrollBar` for the scroll bar they then show, as far as `available` allows.
QSize FirstSheetSize(QSize wanted, QSize available, int scrollBar);

// The tab captions, left to right, whatever the pages' own captions are.
inline constexpr const char* kSheetTabCaptions[] = {"Main Function", "Set Param", "RDT Result",
                                                    "Later Bad Result", "Bad Table"};

// The question a close request asks while a page is working (Yes and No).
inline constexpr char kCloseWhileWorkingQuestion[] =
    "The station is still working on the drives: a run or a Scan is in progress.\n\n"
    "Yes: the window closes by itself when every slot has ended and the totals are written; no "
    "further test loop is started.\n"
    "No: the window stays open.";
