/*
 * Shows the bad blocks of a slot report or an RDT log in two grids, one per channel, with cells
 * coloured by the kind of failure. DoModal picks a loader by the active page; the loader makes the
 * columns and the legend, finds a file and hands it to ReadBlockMapFile with this dialog as the
 * receiver. FillGridRows has to come before MarkCEPresent and PaintBlock, because both leave out
 * rows that do not exist yet.
 */
#include "ui/widgets/block_map_dlg.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "platform/file_system.h"
#include "platform/win_path.h"
#include "slot_engine/slot_report_path.h"
#include "tester_link/link_globals.h"
#include "ui/control_ids.h"
#include "ui/dialog_units.h"
#include "ui/result_log_root.h"
#include "ui/widgets/block_map_layout.h"

namespace {

constexpr int kCentred = 50;  // the column format of every grid and legend column

}  // namespace

CBlockMapDlg::CBlockMapDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(ControlName(IDD));
    setWindowTitle(QStringLiteral("BLOCK_MAP"));
    resize(DialogUnitsToPixels(*this, 409, 247));
    // Both loaders ask for a file through this member, so another function put here takes the
    // place of the file dialog.
    m_ChooseFile = [this](const std::string& folder) { return DefaultChooseFile(folder); };

    auto* ok = WithControlId(new QPushButton(QStringLiteral("OK"), this), IDOK);
    PlaceInDialogUnits(*this, *ok, 341, 231, 50, 14);
    ok->hide();
    auto* close = WithControlId(new QPushButton(QStringLiteral("Close"), this), IDCANCEL);
    PlaceInDialogUnits(*this, *close, 341, 216, 50, 14);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    m_ListCH0.Create(this, IDC_LIST_CH0);
    PlaceInDialogUnits(*this, m_ListCH0, 2, 16, 199, 198);
    m_ListCH1.Create(this, IDC_LIST_CH1);
    PlaceInDialogUnits(*this, m_ListCH1, 205, 16, 199, 198);
    // Cells are addressed by row number, block / 16, so sorting the rows would put later colours
    // on the wrong blocks.
    for (CSortableListCtrl* grid : {&m_ListCH0, &m_ListCH1}) {
        grid->SetSortable(false);
    }
    m_ListLegend.Create(this, IDC_LIST_LEGEND);
    PlaceInDialogUnits(*this, m_ListLegend, 2, 216, 199, 29);
    m_ListLegend.SetColumnHeaderShown(false);
    // The legend's three rows fill it; it never scrolls.
    m_ListLegend.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ListLegend.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A third of the height inside the frame: a height of 62 with a frame of 1 gives (62 - 2) / 3
    // = 20 pixels a row.
    m_ListLegend.verticalHeader()->setDefaultSectionSize(
        (m_ListLegend.height() - 2 * m_ListLegend.frameWidth()) / 3);
    // Disabled, so the legend takes no clicks and no selection.
    m_ListLegend.setEnabled(false);

    // The dialog is the labels' parent and deletes them, so no pointer to them is kept.
    PlaceInDialogUnits(*this, *new QLabel(QStringLiteral("CH0"), this), 14, 5, 16, 10);
    PlaceInDialogUnits(*this, *new QLabel(QStringLiteral("CH1"), this), 217, 5, 16, 8);
    const struct {
        int id;
        const char* text;
        int x;
        void (CBlockMapDlg::*handler)();
    } buttons[] = {
        {IDC_CH0_RIGHT, "CE ->", 161, &CBlockMapDlg::OnScrollCH0Right},
        {IDC_CH0_LEFT, "<- CE", 30, &CBlockMapDlg::OnScrollCH0Left},
        {IDC_CH1_LEFT, "<- CE", 234, &CBlockMapDlg::OnScrollCH1Left},
        {IDC_CH1_RIGHT, "CE ->", 364, &CBlockMapDlg::OnScrollCH1Right},
    };
    for (const auto& button : buttons) {
        auto* push =
            WithControlId(new QPushButton(QString::fromLatin1(button.text), this), button.id);
        PlaceInDialogUnits(*this, *push, button.x, 4, 30, 10);
        connect(push, &QPushButton::clicked, this, button.handler);
    }
}

// Loads the map before the dialog shows, so a file chooser may come up first. A cancelled choice
// still leads to the dialog, with its column headings but no rows.
int CBlockMapDlg::DoModal() {
    OnInitDialog();
    return exec();
}

bool CBlockMapDlg::OnInitDialog() {
    // Any other page leaves both grids and the legend without columns.
    if (gActivePage == 3) {
        LoadRDTLogMap();
    } else if (gActivePage == 4) {
        LoadReportMap();
    }
    return true;
}

// ---- grids ----

void CBlockMapDlg::SetUpGrid(CSortableListCtrl& grid, int firstCE) {
    // Zero wide, which hides the text InsertItem puts in the first column; each CE group repeats
    // the label in a column of its own.
    grid.InsertColumn(0, QString(), kCentred, 0);
    for (int column = 1; column < kBlockMapColumnCount; ++column) {
        if (IsBlockMapLabelColumn(column)) {
            // Column 1 is in group 0, which reads "CE_0" in the first grid and "CE_8" in the
            // second.
            const int group = (column - 1) / kBlockMapGroupColumns;
            grid.InsertColumn(column, QStringLiteral("CE_%1").arg(firstCE + group), kCentred,
                              kBlockMapLabelWidth);
        } else {
            // The low hexadecimal digit of the block number: columns 2 to 17 read "0" to "f".
            grid.InsertColumn(column, QString::number((column - 2) % kBlockMapGroupColumns, 16),
                              kCentred, kBlockMapBlockWidth);
        }
    }
}

void CBlockMapDlg::SetUpGrids() {
    SetUpGrid(m_ListCH0, 0);
    // The second grid starts at CE 8, the same split that MarkCEPresent makes.
    SetUpGrid(m_ListCH1, 8);
    for (unsigned style : {0x400u, 0x1u}) {
        m_ListCH0.SetExtendedStyle(style);
        m_ListCH1.SetExtendedStyle(style);
    }
}

// Adds the rows to both grids and gives their cells the background that failures are later painted
// over. A plane count other than 2 or 4, or a block count outside 0 to kBlockMapMaxBlocks, adds
// nothing, and later marks then find no row to colour.
void CBlockMapDlg::FillGridRows(int planes, int blocks) {
    if ((planes != 2 && planes != 4) || blocks < 0 || blocks > kBlockMapMaxBlocks) {
        return;
    }
    // The last row is included: 1000 blocks make rows 0 to 62, with block 999 in row 62, and 1024
    // blocks make rows 0 to 64.
    for (int row = 0; row <= blocks / 16; ++row) {
        const QString label = BlockMapRowLabel(row);
        for (CSortableListCtrl* grid : {&m_ListCH0, &m_ListCH1}) {
            grid->InsertItem(row, label);
            for (int column = 1; column < kBlockMapColumnCount; column += kBlockMapGroupColumns) {
                grid->SetItemText(row, column, label);
                // With four planes the label stays white until MarkCEPresent colours it; with two
                // it has the label colour from the start.
                grid->SetCellBkColor(row, column, planes == 2 ? kLabelColor : kWhite);
                for (int j = 0; j < 16; ++j) {
                    static constexpr platform::ColorRef kFourPlanes[] = {
                        kWhite, kPlaneShade1, kPlaneShade2, kPlaneShade3};
                    // The shades repeat with the plane count, and since 16 is a multiple of 2 and
                    // 4 each column has one shade all the way down. With four planes j = 6 gives 6
                    // % 4 = 2, kPlaneShade2.
                    const platform::ColorRef shade =
                        planes == 2 ? (j % 2 == 0 ? kWhite : kPlaneShade1) : kFourPlanes[j % 4];
                    grid->SetCellBkColor(row, column + 1 + j, shade);
                }
            }
        }
    }
}

void CBlockMapDlg::MarkCEPresent(int ce, int blocks) {
    if (ce < 0 || ce > 15) {
        return;
    }
    CSortableListCtrl& grid = ce < 8 ? m_ListCH0 : m_ListCH1;
    // CE 10 belongs to the second grid and to group 2 there, so its label column is 2 *
    // kBlockMapGroupColumns + 1.
    const int column = (ce % 8) * kBlockMapGroupColumns + 1;
    // The row count is tested too, so nothing is coloured past the rows FillGridRows made, or at
    // all when it refused the sizes.
    for (int row = 0; row <= blocks / 16 && row < grid.rowCount(); ++row) {
        grid.SetCellBkColor(row, column, kLabelColor);
    }
}

void CBlockMapDlg::PaintBlock(int channel, int ce, int block, platform::ColorRef color,
                              const char* text) {
    // Channel 0 is the first grid; every other number goes to the second.
    CSortableListCtrl& grid = channel == 0 ? m_ListCH0 : m_ListCH1;
    // Sixteen blocks share a row, so block 35 is in row 2.
    const int row = block / 16;
    // A block beyond the rows the sizes made has no cell: the line is left out rather than
    // colouring a whole column.
    if (ce < 0 || block < 0 || !grid.IsValidItem(row)) {
        return;
    }
    const int column = BlockMapColumn(block, ce);
    grid.SetCellBkColor(row, column, color);
    grid.SetCellTextColor(row, column, kBadCellTextColor);
    grid.SetItemText(row, column, QString::fromLatin1(text));
}

// ---- legend ----

void CBlockMapDlg::LegendColumns(const std::vector<std::pair<const char*, int>>& columns) {
    // Has to run before LegendCell, which fills the three empty rows made here. Columns keep the
    // order of the list.
    int at = 0;
    for (const auto& [heading, width] : columns) {
        m_ListLegend.InsertColumn(at++, QString::fromLatin1(heading), kCentred, width);
    }
    for (int row = 0; row < 3; ++row) {
        m_ListLegend.InsertItem(row, QString());
    }
}

void CBlockMapDlg::LegendCell(int row, int column, platform::ColorRef color, const char* text) {
    // The column given is the colour's; the text goes into the one to its right, so column 2 fills
    // columns 2 and 3.
    m_ListLegend.SetCellBkColor(row, column, color);
    m_ListLegend.SetItemText(row, column + 1, QString::fromLatin1(text));
}

// ---- loaders ----

void CBlockMapDlg::ReadFile(const std::optional<std::filesystem::path>& file, bool rdtLog) {
    // Empty when the user cancelled the choice; the grids then keep their headings and stay
    // without rows.
    if (file) {
        ReadBlockMapFile(*file, rdtLog, *this);
    }
}

void CBlockMapDlg::LoadReportMap() {
    SetUpGrids();
    LegendColumns(
        {{"Color", 20}, {"Type", 100}, {"Color", 20}, {"Type", 100}, {"Color", 20}, {"Type", 120}});
    LegendCell(0, 0, kEarlyBadColor, "0_Early Bad");
    LegendCell(1, 0, kLaterBadColor, "1_Later Bad");
    LegendCell(1, 2, kEraseFailColor, "2_Erase Fail");
    LegendCell(1, 4, kProgramFailColor, "3_Program Fail");
    LegendCell(2, 0, kReadFailColor, "4_Read Fail");

    const std::string root = ResultLogRoot("QC");
    const std::filesystem::path report = platform::ToHostPath(SlotReportPath(root, m_nSlotNo));
    // The slot's own report opens without a question. When it is absent, or the path is not a
    // regular file, the user chooses one, starting in the report folder.
    if (!report.empty() && std::filesystem::is_regular_file(report)) {
        ReadFile(report, false);
    } else {
        ReadFile(m_ChooseFile(SlotReportFolder(root)), false);
    }
}

// Asks for a file each time, as no path is derived from the slot here. The codes differ from a
// report's: 1 is an erase failure here but a later bad block there, so this loader has its own
// legend and passes true to the reader.
void CBlockMapDlg::LoadRDTLogMap() {
    SetUpGrids();
    LegendColumns({{"Color", 20}, {"Type", 110}, {"Color", 20}, {"Type", 120}});
    LegendCell(0, 0, kEarlyBadColor, "0_Factory Bad");
    LegendCell(1, 0, kEraseFailColor, "1_Erase  Fail");
    LegendCell(1, 2, kProgramFailColor, "2_Program Fail");
    LegendCell(2, 0, kReadFailColor, "3_Read   Fail");
    ReadFile(m_ChooseFile(SlotReportFolder(ResultLogRoot("RDTlog"))), true);
}

std::optional<std::filesystem::path> CBlockMapDlg::DefaultChooseFile(const std::string& folder) {
    const QString start = QString::fromStdString(platform::ToHostPath(folder).string());
    // ReadOnly keeps the user from renaming or deleting files, or making folders, in Qt's own
    // dialog. A cancelled dialog returns an empty string.
    const QString chosen = QFileDialog::getOpenFileName(
        this, QString(), start, QStringLiteral("(*.txt)"), nullptr, QFileDialog::ReadOnly);
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(chosen.toStdString());
}

// ---- scrolling: one CE group a press ----

void CBlockMapDlg::Scroll(CSortableListCtrl& grid, int dx, int dy) {
    // A scroll bar limits the value to its range, so a press at either end moves no further.
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->value() + dx);
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->value() + dy);
}

void CBlockMapDlg::OnScrollCH0Left() {
    Scroll(m_ListCH0, -kBlockMapGroupPixels, -1);
}

void CBlockMapDlg::OnScrollCH0Right() {
    Scroll(m_ListCH0, kBlockMapGroupPixels, 0);
}

void CBlockMapDlg::OnScrollCH1Right() {
    Scroll(m_ListCH1, kBlockMapGroupPixels, 0);
}

void CBlockMapDlg::OnScrollCH1Left() {
    Scroll(m_ListCH1, -kBlockMapGroupPixels, -1);
}
