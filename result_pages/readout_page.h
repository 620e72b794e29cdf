// The frame of the "Later Bad Result" and "RDT Result" pages: a drive chosen by its slot (its
// read-out starts at once, or one second after the page becomes active), "Show Result" with a
// "Bad Block Limit" handed to the drive step, "Open File" on the slot report, "Load Data" on a
// report the operator picks, "Block Map", captions from the language file, and report-view lists
// and value fields the page's view fills. Each page gives its template and what differs.
#pragma once

#include <QTimer>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "result_pages/result_page_frame.h"
#include "result_pages/result_readouts.h"
#include "result_pages/result_view.h"
#include "slot_engine/station_globals.h"
#include "ui/color_edit.h"
#include "ui/progress_ctrl.h"

class CBlockMapDlg;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// One control of a page's template, positions in dialog units.
struct ReadoutControl {
    enum Kind { Label, Value, Button, CheckBox, LimitEdit, Combo, Progress, Status, List, Hidden };
    Kind kind;
    int id;  // 0: a label the page never addresses
    const char* text;
    int x, y, width, height;
};

// What a read-out page is made of.
struct ReadoutPageLayout {
    const char* caption;
    const char* className;
    int width, height;  // dialog units
    int activePage;     // gActivePage while the page is active
    const char* stationWord;
    const char* captionSection;
    std::vector<std::pair<int, const char*>> captionKeys;
    std::vector<ReadoutControl> controls;
    std::map<int, std::vector<const char*>> listColumns;
    int comboId, showResultId, limitCheckId, limitEditId, openFileId, loadDataId, blockMapId;
    std::atomic<bool>* rerun;
    SharedText* limitText;
};

class CReadoutPage : public CResultPageFrame {
public:
    using FileChooser = std::function<std::optional<std::filesystem::path>(const std::string&)>;

    explicit CReadoutPage(ReadoutPageLayout layout, QWidget* parent = nullptr);
    ~CReadoutPage() override;

    bool OnInitDialog();
    bool OnSetActive() override;
    bool OnKillActive() override;
    void FindMinimumSize() override;
    void OnTimer();
    // The combo's selection: the chosen slot's drive, and its read-out starts.
    void OnSelchangeReadoutCombo();
    void OnShowResult();
    void OnBadBlockLimit();
    void OnOpenFile();
    void OnLoadData();
    void OnBlockMap();
    QString LoadCaption(int controlId);

    QTableWidget* List(int id) const { return m_Lists.at(id); }
    QLineEdit* Field(int id) const { return m_Fields.at(id); }
    QString FieldText(int id) const;

    bool m_bInitDone = false;
    QCheckBox* m_chkBadBlockLimit = nullptr;
    QLineEdit* m_editBadBlockLimit = nullptr;
    QPushButton* m_btnShowResult = nullptr;
    CColorEdit* m_Status = nullptr;
    CProgressCtrl* m_Progress = nullptr;
    QTimer m_Timer;
    std::string m_strLogRoot;
    std::string m_strReportPath;
    int m_nSlotNo = 0;
    // Asks for a report file in a folder; the desktop's file dialog unless a test sets another.
    FileChooser m_ChooseFile;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The page's own layout formulas for its client rectangle.
    virtual void LayoutControls(const QRect& client) = 0;
    // The read-out on the worker thread; `input` as the frame built it.
    virtual void RunReadout(const ReadoutInput& input) = 0;
    // "Load Data": parses the chosen file's text into the page.
    virtual void LoadData(const std::string& text) = 0;
    // The block map's slot, for the page that hands it one.
    virtual void PrepareBlockMap(CBlockMapDlg&) {}

    void ShowList(int id, const ResultList& list);
    void ShowFields(const ResultFields& fields);
    // Runs `show` on the GUI thread from the worker.
    void ShowOnPage(const std::function<void()>& show) { RunOnPage(show); }
    void Place(QWidget& control, int x, int y, int width, int height);
    // The advance of a control's caption in its font.
    int CaptionWidth(int id) const;

private:
    void CreateControls();
    // The smallest page on which the page's layout rule and its template's fixed controls
    // work; the sheet scrolls a smaller page.
    void KeepMinimumSize();
    // The captions of the language file and the lists' column headings.
    void LoadCaptionsAndHeadings();
    void BuildPaths();
    void EnableReadoutControls(bool enable);

    ReadoutPageLayout m_Layout;
    std::map<int, QTableWidget*> m_Lists;
    std::map<int, QLineEdit*> m_Fields;
};
