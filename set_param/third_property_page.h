// CThirdPropertyPage, the "Set Param" page: where an engineer composes a product configuration
// (firmware images, flash, capacity and the options of each station). The widgets live here;
// the decisions (edit lock, station layout, image checks, flash list) in SetParamLogic, which
// works on the widgets through this page's SetParamControls side.
#pragma once

#include <QFont>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "set_param/set_param_controls.h"
#include "set_param/set_param_logic.h"
#include "ui/page_worker.h"
#include "ui/property_page.h"

// What a close request asks while Create Ini, Save or Save as writes (Yes and No).
inline constexpr char kCloseWhileWritingQuestion[] =
    "The configuration files are still being written.\n\n"
    "Yes: the window closes by itself when they are written.\n"
    "No: the window stays open.";

class CThirdPropertyPage : public CPropertyPage, public SetParamControls {
public:
    // The file-open dialog of the pickers: the filter ("(*.bin)|*.bin||"), the file chosen as a
    // Windows path text, none on cancel.
    using FileChooser = std::function<std::optional<std::string>(const std::string& filter)>;

    explicit CThirdPropertyPage(QWidget* parent = nullptr);
    // A write under way finishes before the page goes; its end is no longer shown.
    ~CThirdPropertyPage() override;

    // Runs once, when the page first becomes active.
    bool OnInitDialog();
    // While Create Ini, Save or Save as writes, leaving the page and coming back change nothing:
    // the write's end sets the page.
    bool OnSetActive() override;
    void FindMinimumSize() override;
    bool OnKillActive() override;
    // Closing the window with unsaved edits asks as leaving the page does.
    bool OnQueryClose() override { return OnKillActive(); }
    // A write of Create Ini, Save or Save as is work: the sheet stays on this page and open
    // until it has ended.
    bool IsWorking() const override { return m_Logic.IsWriting(); }
    std::string CloseWhileWorkingQuestion() const override;
    void OnSheetClosing() override { m_Logic.OnWindowClosing(); }

    void OnEdit();
    void OnLoadMpBin();
    void OnLoadBurnInBin();
    void LayoutSetParamPage();
    // Opens the serial-number settings dialog on the page's serial-number values.
    void OnSerialNumSettings();
    // Save as: the Save file dialog, then the save into the file chosen.
    void OnSaveIniAs();

    SetParamLogic& Logic() { return m_Logic; }
    // Waits until a write of Create Ini, Save or Save as has ended and its end has been shown,
    // letting the window run meanwhile.
    void WaitForWrite() { m_Writer.Wait(); }
    void SetFileChooser(FileChooser chooser) { m_FileChooser = std::move(chooser); }
    // The Save file dialog of Save as: the file chosen, none on cancel.
    void SetSaveFileChooser(std::function<std::optional<std::string>()> chooser) {
        m_SaveFileChooser = std::move(chooser);
    }

    // SetParamControls over the widgets.
    void Show(int id, bool shown) override;
    bool IsShown(int id) const override;
    void Enable(int id, bool enabled) override;
    bool IsEnabled(int id) const override;
    void SetCheck(int id, bool checked) override;
    bool IsChecked(int id) const override;
    void SetListPos(int id, int position) override;
    int ListPos(int id) const override;
    void SetListItems(int id, const std::vector<std::string>& items) override;
    std::vector<std::string> ListItems(int id) const override;
    void SetText(int id, const std::string& text) override;
    std::string Text(int id) const override;
    // [Set Param] caption of the language file; a missing file or key gives an empty caption.
    void LoadCaption(int id, int alternative) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A right-button double click on the page's background shows or hides "Detect ID".
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void CreateControls();
    void ConnectHandlers();
    void FillLists();
    void SetDefaultPath();
    QWidget* Control(int id) const;
    // The page font (Arial), narrowed where the machine's face for it would cut a caption the
    // layout gives a fixed width.
    QFont FittedPageFont() const;
    // By control: the width its caption needs in the page font.
    std::map<int, int> CaptionNeeds() const;
    // The station text given as the list's entry at `position`; none when there is none.
    std::string GivenItem(int id, int position) const;

    SetParamLogic m_Logic;
    FileChooser m_FileChooser;
    std::function<std::optional<std::string>()> m_SaveFileChooser;
    QFont m_PageFont;
    bool m_DialogInitialised = false;
    bool m_LayoutPending = false;
    // The station texts the logic gave the controls, handed back as they came while the
    // controls still show them.
    std::map<int, std::string> m_GivenTexts;
    std::map<int, std::vector<std::string>> m_GivenItems;
    // Writes the configuration files off the window's thread; the last member, so it has waited
    // for its thread before anything the page owns goes.
    PageWorker m_Writer{this};
};
