// CPropertyPage_DBT, the "Bad Table" page: one drive, chosen by its slot, and three device
// actions on worker threads (Get BBT, Write BBT, Erase All) around the bad-block table text file
// BBT.txt, which the page lists line by line and opens with the program the desktop associates
// with it.
#pragma once

#include <QFont>
#include <filesystem>
#include <functional>
#include <string>

#include "result_pages/bbt_actions.h"
#include "result_pages/result_page_frame.h"
#include "ui/color_edit.h"
#include "ui/progress_ctrl.h"

class QListWidget;
class QPushButton;

class CPropertyPage_DBT : public CResultPageFrame {
public:
    static constexpr int IDD = 327;

    explicit CPropertyPage_DBT(QWidget* parent = nullptr);
    ~CPropertyPage_DBT() override;

    bool OnInitDialog();
    bool OnSetActive() override;
    void LayoutList();
    void LoadBBTFile();

    void OnGetBBT();
    void OnWriteBBT();
    void OnEraseAll();
    void OnOpenFile();

    QListWidget* m_ListBBT = nullptr;
    QPushButton* m_BtnWriteBBT = nullptr;
    QPushButton* m_BtnGetBBT = nullptr;
    QPushButton* m_BtnOpenFile = nullptr;
    QPushButton* m_BtnEraseAll = nullptr;
    CColorEdit* m_Status = nullptr;
    CProgressCtrl* m_Progress = nullptr;
    std::string m_strLogRoot;
    int m_nSlotNo = 0;
    bool m_bInitDone = false;
    QFont m_ListFont;
    // BBT.txt; the program folder's, tests choose their own.
    std::string m_BBTPath;
    // Hands a file to the desktop's associated program.
    std::function<void(const std::filesystem::path&)> m_OpenWithShell;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    using Action = bool (*)(const BbtActionInput&);
    void StartAction(Action action, const char* folderWord);
    void EnableControls(bool enable);
};
