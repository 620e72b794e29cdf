// A page of the property sheet. Its caption is the text its template gives the tab; the sheet
// tells it when it becomes the current page and when it stops being it, and asks it before it
// closes.
#pragma once

#include <QString>
#include <QWidget>
#include <string>

class CPropertyPage : public QWidget {
public:
    // `className` names the page for people and tests (its object name).
    CPropertyPage(const QString& caption, const QString& className, QWidget* parent = nullptr);

    QString Caption() const { return windowTitle(); }

    // The page became the current one; false keeps the sheet from showing it (not used here).
    virtual bool OnSetActive() { return true; }
    // The page stops being the current one; false keeps it current.
    virtual bool OnKillActive() { return true; }
    // The window is to close while no page works; false keeps it open (the operator chose to keep
    // what the page holds unsaved).
    virtual bool OnQueryClose() { return true; }

    // The page is still working on the drives or the station's files (a run, a Scan, a read-out,
    // a configuration write): the sheet stays open meanwhile, so that no process drives them
    // without its window, and no other page begins work of its own.
    virtual bool IsWorking() const { return false; }
    // What a close request asks while the page is working (Yes and No).
    virtual std::string CloseWhileWorkingQuestion() const;
    // The sheet closes as soon as no page is working: the page begins no new work, and a run
    // ends after the slots of its current loop.
    virtual void OnSheetClosing() {}
    // Works out the page's minimum size (below it the sheet scrolls the page) before the page is
    // first shown, from its captions and fonts, so the sheet can open large enough for it. A page
    // that knows its minimum from its construction on does nothing.
    virtual void FindMinimumSize() {}

protected:
    // Another page of the page's sheet is working (IsWorking): the page then sends nothing to a
    // drive and writes none of the station's files. False for a page on no sheet.
    bool OtherPageWorking() const;
    // Keeps the sheet on this page (its tabs locked) while `locked`, as the page locks itself
    // during work that no other page may meet.
    void LockSheet(bool locked);
};

// What a page that is asked for work of its own says while another page is working.
inline constexpr char kStationBusyText[] =
    "The station is busy: a run, a Scan, a read-out or a configuration write is going on. "
    "Try again when it has ended.";
