// CBlockMapDlg, the modal "BLOCK_MAP" dialog: a drive's bad blocks as a colour map, one cell per
// block, rows of 16 blocks, one grid per flash channel with the CEs side by side, and a legend.
// Opened from the "Later Bad Result" page it reads a slot report (first the report of the
// opener's slot), from the "RDT Result" page an RDT log the operator picks; gActivePage tells
// which page opened it.
#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "ui/widgets/block_map_lines.h"
#include "ui/widgets/sortable_list_ctrl.h"

class CBlockMapDlg : public QDialog, private BlockMapSink {
public:
    enum {
        IDD = 329,
        IDC_LIST_LEGEND = 1898,
        IDC_LIST_CH1 = 1883,
        IDC_LIST_CH0 = 1882,
        IDC_CH0_LEFT = 1307,
        IDC_CH0_RIGHT = 1272,
        IDC_CH1_RIGHT = 1896,
        IDC_CH1_LEFT = 1897,
    };
    // Asks the operator for a text file, starting in a folder (a Windows path text); the chosen
    // file, none when cancelled.
    using FileChooser = std::function<std::optional<std::filesystem::path>(const std::string&)>;

    explicit CBlockMapDlg(QWidget* parent = nullptr);

    // The file-open dialog; tests put their own chooser in its place.
    void SetFileChooser(FileChooser chooser) { m_ChooseFile = std::move(chooser); }

    // Builds what the dialog shows (run by DoModal): the map gActivePage asks for.
    bool OnInitDialog();
    int DoModal();

    void LoadReportMap();
    void LoadRDTLogMap();
    void OnScrollCH0Left();
    void OnScrollCH0Right();
    void OnScrollCH1Right();
    void OnScrollCH1Left();

    int m_nSlotNo = 0;
    CSortableListCtrl m_ListLegend;
    CSortableListCtrl m_ListCH1;
    CSortableListCtrl m_ListCH0;

private:
    void FillGridRows(int planes, int blocks) override;
    void MarkCEPresent(int ce, int blocks) override;
    void PaintBlock(int channel, int ce, int block, platform::ColorRef color,
                    const char* text) override;

    void SetUpGrids();
    void SetUpGrid(CSortableListCtrl& grid, int firstCE);
    void LegendColumns(const std::vector<std::pair<const char*, int>>& columns);
    void LegendCell(int row, int column, platform::ColorRef color, const char* text);
    void ReadFile(const std::optional<std::filesystem::path>& file, bool rdtLog);
    static void Scroll(CSortableListCtrl& grid, int dx, int dy);
    std::optional<std::filesystem::path> DefaultChooseFile(const std::string& folder);

    FileChooser m_ChooseFile;
};
