// The block map against a slot report written with the slot context's report writer (the
// scan's lines as the bad-block scan writes them) and against the report of a real RDT
// read-out on the simulated bench.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <memory>
#include <optional>

#include "flash_media/rdt_log_drives.h"
#include "flash_media/rdt_log_fixture.h"
#include "list_test_helpers.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "platform/win_path.h"
#include "slot_engine/slot_report_path.h"
#include "support/station_state_fixture.h"
#include "tester_link/link_globals.h"
#include "ui/qt_test_app.h"
#include "ui/result_log_root.h"
#include "ui/widgets/block_map_dlg.h"
#include "ui/widgets/block_map_layout.h"

namespace {

struct Cell {
    platform::ColorRef back;
    platform::ColorRef text;
    QString label;
    bool operator==(const Cell&) const = default;
};

Cell CellOf(const CSortableListCtrl& grid, int row, int column) {
    return {grid.GetCellBkColor(row, column), grid.GetCellTextColor(row, column),
            grid.GetItemText(row, column)};
}

Cell Bad(platform::ColorRef color, const char* text) {
    return {color, kBadCellTextColor, QString::fromLatin1(text)};
}

// A chooser that must not be asked.
std::optional<std::filesystem::path> NoChoice(const std::string& folder) {
    ADD_FAILURE() << "asked for a file in " << folder;
    return std::nullopt;
}

// Runs the dialog on page 4, where it finds its slot's report by itself. The path depends on the
// QC log root, which contains the working number, so the number set here must still hold when the
// dialog opens.
class BlockMapReport : public oxbend_test::StationStateTest {
protected:
    void SetUp() override {
        StationStateTest::SetUp();
        WriteFile("PC_MAC_Address.txt", "[PC Info]\r\nMAC_Address= 00E04C680001 \r\n");
        SetParam("General Info", "WorkingNo", "WO17");
        gActivePage = 4;
    }
    void TearDown() override {
        gActivePage = 0;
        StationStateTest::TearDown();
    }

    // Writes `lines` into the report of `slot` under the QC log root, with the report writer.
    void WriteReport(int slot, const std::vector<std::string>& lines) {
        const std::string root = ResultLogRoot("QC");
        std::filesystem::create_directories(platform::ToHostPath(SlotReportFolder(root)));
        CSlotDevice device(0, LinkMode::kSataTester, 10, slot, root, nullptr, nullptr);
        device.WriteReport("START");
        for (const std::string& line : lines) {
            device.WriteReport(line, true);
        }
    }

    // Builds the dialog without showing it. The chooser and the slot number must be in place
    // before OnInitDialog, because that call finds the report, parses it and fills the grids. With
    // the default chooser a test also proves that no file was asked for. A QObject cannot be
    // moved, hence the unique_ptr.
    std::unique_ptr<CBlockMapDlg> Open(int slot, CBlockMapDlg::FileChooser chooser = NoChoice) {
        auto dialog = std::make_unique<CBlockMapDlg>();
        dialog->SetFileChooser(std::move(chooser));
        dialog->m_nSlotNo = slot;
        dialog->OnInitDialog();
        return dialog;
    }
};

// The scan's lines of a drive with two dies of 1024 blocks per CE and four planes.
std::vector<std::string> ScanLines() {
    // The size lines come first because a block count draws its rows at once from the dies and
    // planes read so far. The CENo lines mark a CE as present, and each Channel line names one bad
    // block. Early lines put a comma after the plane, later ones a semicolon; the text behind the
    // hex number decides a later block's fault kind.
    return {
        "Die Per Flash= 2;",
        "Plane Number = 4;",
        "Max Block Per CE= 1024;",
        platform::Format("     CENo_%d/Die_%d-> Channel:%d,EarlyBad:Plane0=%d,Plane1=%d,Plane2=%d,"
                         "Plane3=%d",
                         2, 0, 0, 1, 0, 0, 0),
        platform::Format("     CENo_%d/Die_%d-> Early Bad Count= %d", 9, 0, 1),
        platform::Format("     Channel:%d,CE:%d,Die:%d,Plane:%d,    Early Bad Block_%d (0x%04x)", 0,
                         2, 0, 1, 37, 37),
        platform::Format("     Channel:%d,CE:%d,Die:%d,Plane:%d,    Early Bad Block_%d (0x%04x)"
                         "RDT_Bad",
                         1, 9, 0, 0, 2047, 2047),
        platform::Format("     Channel:%d,CE:%d,Die:%d,Plane:%d;     Later Bad Block_%d (0x%04x)%s",
                         1, 3, 1, 2, 100, 100, "Erase Bad"),
        platform::Format("     Channel:%d,CE:%d,Die:%d,Plane:%d;     Later Bad Block_%d (0x%04x)%s",
                         0, 0, 0, 0, 5, 5, "Erase Bad-Run"),
        platform::Format("     Channel:%d,CE:%d,Die:%d,Plane:%d;     Later Bad Block_%d (0x%04x)%s",
                         0, 1, 0, 1, 17, 17, "Program Bad"),
        platform::Format("     Channel:%d,CE:%d,Die:%d,Plane:%d;     Later Bad Block_%d (0x%04x)%s",
                         0, 1, 0, 2, 18, 18, "Read Bad"),
        platform::Format("     Channel:%d,CE:%d,Die:%d,Plane:%d;     Later Bad Block_%d (0x%04x)%s",
                         0, 1, 0, 3, 19, 19, "Raid Read Bad"),
        // Lines the map leaves out: a third channel, and a block beyond the rows.
        platform::Format("     Channel:%d,CE:%d,Die:%d,Plane:%d,    Early Bad Block_%d (0x%04x)", 2,
                         0, 0, 0, 40, 40),
        platform::Format("     Channel:%d,CE:%d,Die:%d,Plane:%d,    Early Bad Block_%d (0x%04x)", 0,
                         0, 0, 0, 9000, 9000),
        "Original Bad Count = 2",
    };
}

TEST_F(BlockMapReport, DrawsTheSlotReportOfTheOpenersSlot) {
    WriteReport(3, ScanLines());
    const auto dialog = Open(3);
    const CSortableListCtrl& ch0 = dialog->m_ListCH0;
    const CSortableListCtrl& ch1 = dialog->m_ListCH1;

    // Column 0 is hidden. After it each CE takes 17 columns, a label and 16 blocks, so CE_1 starts
    // at 1 + 17 = 18 and the eighth group at 1 + 7 * 17 = 120. The CH1 grid heads that group
    // CE_15, as its CEs count from 8.
    ASSERT_EQ(ch0.GetColumnCount(), kBlockMapColumnCount);
    EXPECT_EQ(ch0.GetColumnText(18), QStringLiteral("CE_1"));
    EXPECT_EQ(ch1.GetColumnText(120), QStringLiteral("CE_15"));
    EXPECT_EQ(ch1.GetColumnText(19), QStringLiteral("0"));
    EXPECT_EQ(ch0.GetColumnText(17), QStringLiteral("f"));
    EXPECT_EQ(ch0.columnWidth(0), 0);
    EXPECT_EQ(ch0.GetExtendedStyle(), 0x423u) << "grid lines on top of the always-set styles";

    // Two dies of 1024 blocks are 2048 blocks at 16 to a row: 128 rows, plus one for the end
    // address 0800 h. Row 10 starts at block 160, 00A0 h, here read from the label column of CE 2,
    // 1 + 2 * 17 = 35.
    ASSERT_EQ(ch0.rowCount(), 129);
    EXPECT_EQ(ch1.rowCount(), 129);
    EXPECT_EQ(ch0.GetItemText(128, 0), QStringLiteral("0800 h"));
    EXPECT_EQ(ch0.GetItemText(10, 35), QStringLiteral("00A0 h"));

    // Four planes: white labels and blocks shaded by plane; CE 2 and CE 9 present.
    EXPECT_EQ(ch0.GetCellBkColor(4, 1), kWhite);
    EXPECT_EQ(ch0.GetCellBkColor(4, 2 + 17), kWhite);
    EXPECT_EQ(ch0.GetCellBkColor(4, 3), kPlaneShade1);
    EXPECT_EQ(ch0.GetCellBkColor(4, 4), kPlaneShade2);
    EXPECT_EQ(ch0.GetCellBkColor(4, 5), kPlaneShade3);
    // A present CE has its label coloured even with four planes. Presence comes from the CENo
    // lines alone: CE 0 and CE 1 have bad blocks in the report but no such line, so their labels
    // stay white.
    EXPECT_EQ(ch0.GetCellBkColor(128, 35), kLabelColor);
    EXPECT_EQ(ch1.GetCellBkColor(0, 18), kLabelColor);
    EXPECT_EQ(ch0.GetCellBkColor(0, 18), kWhite);

    // A block lands in row block / 16 and column block % 16 + 2 + 17 * group: block 37 of CE 2 is
    // row 2, column 5 + 2 + 34 = 41. In CH1 the group is the CE modulo 8, so CE 9 and CE 3 use
    // groups 1 and 3. The die does not shift the row: block 100 of die 1 stays in row 6.
    EXPECT_EQ(CellOf(ch0, 2, 41), Bad(kEarlyBadColor, "0_Early Bad")) << "block 37 of CE 2";
    EXPECT_EQ(CellOf(ch1, 127, 2 + 15 + 17), Bad(kEarlyBadColor, "0_Early Bad"));
    EXPECT_EQ(CellOf(ch1, 6, 4 + 51 + 2), Bad(kEraseFailColor, "2_Erase Bad"));
    // Erase Bad-Run and, further down, Raid Read Bad contain the words of other kinds, but only
    // the exact text gets its own colour; these two fall back to the later-bad entry.
    EXPECT_EQ(CellOf(ch0, 0, 7), Bad(kLaterBadColor, "1_Later Bad")) << "a run's erase fault";
    EXPECT_EQ(CellOf(ch0, 1, 1 + 17 + 2), Bad(kProgramFailColor, "3_Program Bad"));
    EXPECT_EQ(CellOf(ch0, 1, 2 + 17 + 2), Bad(kReadFailColor, "4_Read Bad"));
    EXPECT_EQ(CellOf(ch0, 1, 3 + 17 + 2), Bad(kLaterBadColor, "1_Later Bad"));
    // The channel 2 line names block 40, which would be row 2, column 8 + 2 = 10. Block 9000 would
    // need row 562, while the last one is 128.
    EXPECT_EQ(ch0.GetItemText(2, 10), QString()) << "no third channel in either grid";
    EXPECT_EQ(ch0.GetCellBkColor(100, 2), kWhite) << "a block beyond the rows paints nothing";

    const CSortableListCtrl& legend = dialog->m_ListLegend;
    EXPECT_EQ(legend.GetColumnCount(), 6);
    EXPECT_EQ(legend.rowCount(), 3);
    EXPECT_EQ(legend.GetItemText(1, 5), QStringLiteral("3_Program Fail"));
    EXPECT_EQ(legend.GetCellBkColor(2, 0), kReadFailColor);
    EXPECT_FALSE(legend.HasColumnHeader());
}

TEST_F(BlockMapReport, SizeOrderAndSecondSizeBlocks) {
    WriteReport(1, {"Die Per Flash= 1;", "Max Block Per CE= 64;", "Plane Number = 2;",
                    "Max Block Per CE= 32;", "Max Block Per CE= 16;"});
    const auto dialog = Open(1);
    // The first size line came before the plane number: no rows. Then 3 rows and 2 rows, the
    // second block's rows in front.
    ASSERT_EQ(dialog->m_ListCH0.rowCount(), 5);
    EXPECT_EQ(oxbend_test::ColumnTexts(dialog->m_ListCH0, 0),
              (std::vector<QString>{"0000 h", "0010 h", "0000 h", "0010 h", "0020 h"}));
    // With two planes the labels are coloured although no CENo line names a CE, unlike in the
    // four-plane layout. Row 1, column 3 is block 17, which is odd and so in plane 1.
    EXPECT_EQ(dialog->m_ListCH0.GetCellBkColor(1, 1), kLabelColor);
    EXPECT_EQ(dialog->m_ListCH0.GetCellBkColor(1, 3), kPlaneShade1);
}

TEST_F(BlockMapReport, SizesBeyondAFlashDrawNoRows) {
    // Four dies times the first count, 2^30, is 2^32, which a 32-bit product would wrap to 0. Only
    // the final 64 is accepted, giving 2 * 64 / 16 + 1 = 9 rows, so a single row from another
    // count would break the total.
    WriteReport(2, {"Plane Number = 2;", "Die Per Flash= 4;", "Max Block Per CE= 1073741824;",
                    "Die Per Flash= 2;", "Max Block Per CE= -8;", "Max Block Per CE= 32769;",
                    "Max Block Per CE= 64;"});
    const auto dialog = Open(2);
    EXPECT_EQ(dialog->m_ListCH0.rowCount(), 9) << "only the last size draws rows";
}

TEST_F(BlockMapReport, WithoutTheDefaultReportTheOperatorPicksOne) {
    std::string askedIn;
    const auto dialog = Open(5, [&](const std::string& folder) {
        askedIn = folder;
        return std::optional<std::filesystem::path>();
    });
    const std::string root =
        platform::Format(".\\WO17_%s\\QC", platform::ComputerName().substr(0, 16).c_str());
    EXPECT_EQ(askedIn, root + "\\D_Reports\\") << "the working number is part of the folder";
    EXPECT_EQ(dialog->m_ListCH0.GetColumnCount(), kBlockMapColumnCount);
    EXPECT_EQ(dialog->m_ListLegend.rowCount(), 3);
    EXPECT_EQ(dialog->m_ListCH0.rowCount(), 0) << "cancelled: no rows";

    // The slash becomes an underscore, so the number cannot open a second folder level. Once
    // SetLogFolderPath is set, the number is a folder of its own below that path and the computer
    // name drops out.
    gWorkOrder.Set("WO/99");
    EXPECT_EQ(ResultLogRoot("QC"),
              platform::Format(".\\WO_99_%s\\QC", platform::ComputerName().substr(0, 16).c_str()))
        << "the main page's working number wins, kept to one folder name";
    SetParam("Log Path", "SetLogFolderPath", "D:\\Logs");
    EXPECT_EQ(ResultLogRoot("RDTlog"), "D:\\Logs\\WO_99\\RDTlog")
        << "where the main page keeps the station logs";
}

TEST_F(BlockMapReport, AChosenFileOfLongLinesAndFields) {
    // 400 digits fit no integer type; they stand once as the block and once as the CE, after a
    // line of 3000 characters. The last line must still be read correctly: block 20 is row 1,
    // column 4 + 17 + 2 = 23, and CE 1 on channel 1 shares the group of CE 9.
    const std::string longField(400, '7');
    WriteFile("picked.txt",
              "Die Per Flash= 1;\r\nPlane Number = 2;\r\nMax Block Per CE= 64;\r\n" +
                  std::string(3000, 'x') +
                  "\r\n     Channel:0,CE:0,Die:0,Plane:0,"
                  "    Early Bad Block_" +
                  longField +
                  " (0x1)\r\n"
                  "     Channel:0,CE:" +
                  longField +
                  ",Die:0,Plane:0,"
                  "    Early Bad Block_3 (0x3)\r\n"
                  "     Channel:1,CE:1,Die:0,Plane:1,    Early Bad Block_20 (0x14)\r\n");
    const auto dialog = Open(8, [&](const std::string&) {
        return std::optional<std::filesystem::path>(Root() / "picked.txt");
    });
    ASSERT_EQ(dialog->m_ListCH1.rowCount(), 5);
    EXPECT_EQ(CellOf(dialog->m_ListCH1, 1, 4 + 17 + 2), Bad(kEarlyBadColor, "0_Early Bad"));
}

TEST_F(BlockMapReport, AnotherPageOpensItEmpty) {
    // Must be set before the dialog opens. Slot 3 has a report, yet on page 1 the dialog neither
    // builds its grids nor asks for a file, which NoChoice would record as a failure.
    gActivePage = 1;
    WriteReport(3, ScanLines());
    const auto dialog = Open(3);
    EXPECT_EQ(dialog->m_ListCH0.GetColumnCount(), 0);
    EXPECT_EQ(dialog->m_ListLegend.GetColumnCount(), 0);
}

TEST_F(BlockMapReport, EachScrollButtonMovesOneCEGroup) {
    WriteReport(3, ScanLines());
    auto dialog = Open(3);
    // A scroll bar clamps its value to its range, and the range is settled only once the grid is
    // laid out, so the dialog is shown and events are processed before the first scroll.
    dialog->show();
    QApplication::processEvents();
    QScrollBar* bar = dialog->m_ListCH0.horizontalScrollBar();
    dialog->OnScrollCH0Right();
    dialog->OnScrollCH0Right();
    EXPECT_EQ(bar->value(), 2 * kBlockMapGroupPixels);
    dialog->OnScrollCH0Left();
    EXPECT_EQ(bar->value(), kBlockMapGroupPixels);
    EXPECT_EQ(dialog->m_ListCH1.horizontalScrollBar()->value(), 0);
}

// Covers page 3, where the dialog asks for an RDT log instead of opening a slot's report by
// itself, and where the fault numbers differ: a program failure is 2 here and 3 on page 4.
class BlockMapRdtLog : public rdt_log_test::RdtTesterTest {
protected:
    void TearDown() override {
        gActivePage = 0;
        RdtTesterTest::TearDown();
    }
};

TEST_F(BlockMapRdtLog, DrawsTheReportOfARealReadOut) {
    StartRdtDrive(rdt_log_test::PassingDrive);
    ASSERT_TRUE(Read()) << m_Device->m_ErrorMessage;
    const std::filesystem::path report =
        platform::ToHostPath(m_Device->m_ReportFolder + m_Device->m_PCId + "_1_Report.txt");
    ASSERT_TRUE(std::filesystem::exists(report));

    gActivePage = 3;
    std::string askedIn;
    CBlockMapDlg dialog;
    dialog.SetFileChooser([&](const std::string& folder) {
        askedIn = folder;
        return std::optional<std::filesystem::path>(report);
    });
    dialog.OnInitDialog();
    EXPECT_EQ(askedIn, SlotReportFolder(ResultLogRoot("RDTlog")));

    // Two planes, one die, 1024 blocks: 65 rows.
    ASSERT_EQ(dialog.m_ListCH0.rowCount(), 65);
    EXPECT_EQ(dialog.m_ListCH0.GetCellBkColor(0, 1), kLabelColor);
    // The row and column rule is the same for hex block numbers: 0x2bd is 701, so row 43, column
    // 13 + 2 = 15, and 0x105 is 261, so row 16, column 5 + 17 + 2 = 24.
    EXPECT_EQ(CellOf(dialog.m_ListCH0, 0, 12 + 2), Bad(kEarlyBadColor, "0_Early Bad"));
    // The drive's channel-1 CEs are 8 and 9: the first two groups of the CH1 grid.
    EXPECT_EQ(CellOf(dialog.m_ListCH1, 0x2bd / 16, 0x2bd % 16 + 2),
              Bad(kEarlyBadColor, "0_Early Bad"));
    EXPECT_EQ(CellOf(dialog.m_ListCH0, 0x105 / 16, 0x105 % 16 + 17 + 2),
              Bad(kProgramFailColor, "2_Program Fail"));
    EXPECT_EQ(CellOf(dialog.m_ListCH1, 0x28 / 16, 0x28 % 16 + 17 + 2),
              Bad(kEraseFailColor, "1_Erase Fail"));
    EXPECT_EQ(dialog.m_ListLegend.GetItemText(1, 1), QStringLiteral("1_Erase  Fail"));
    EXPECT_EQ(dialog.m_ListLegend.GetColumnCount(), 4);
}

TEST_F(BlockMapRdtLog, ReadLinesOfEveryKind) {
    gActivePage = 3;
    // After the fault name come the CE, the channel, a value that moves no cell, and the block in
    // hex. So 1,0,1,0x11 is block 17 of CE 1 on channel 0: row 1, column 1 + 2 + 17 = 20. The
    // three read faults share one colour and label. The hang at 0x13 and the channel 2 line at
    // 0x14 would fall in columns 5 and 6.
    WriteFile("rdt.txt",
              "   Die Per Flash= 1; \r\n   Plane Number = 4; \r\n   Max Block Per CE= 256;  \r\n"
              "   Read uncorrectable fail,0,0,0,0x10,0,1,1,1,1,Read,0,9 \r\n"
              "   Read correctable bit over threshold,1,0,1,0x11,0,1,1,1,1,Read,0,9 \r\n"
              "   Read data compare fail,2,1,2,0x12,0,1,1,1,1,Read,0,9 \r\n"
              "   Hang fail,0,0,0,0x13,0,1,1,1,1,Read,0,9 \r\n"
              "   Erase fail,0,2,0,0x14,0,1,1,1,1,Erase,0,9 \r\n");
    CBlockMapDlg dialog;
    dialog.SetFileChooser([&](const std::string&) {
        return std::optional<std::filesystem::path>(Root() / "rdt.txt");
    });
    dialog.OnInitDialog();
    ASSERT_EQ(dialog.m_ListCH0.rowCount(), 17);
    EXPECT_EQ(CellOf(dialog.m_ListCH0, 1, 2), Bad(kReadFailColor, "3_Read Fail"));
    EXPECT_EQ(CellOf(dialog.m_ListCH0, 1, 3 + 17), Bad(kReadFailColor, "3_Read Fail"));
    EXPECT_EQ(CellOf(dialog.m_ListCH1, 1, 4 + 34), Bad(kReadFailColor, "3_Read Fail"));
    EXPECT_EQ(dialog.m_ListCH0.GetItemText(1, 5), QString()) << "a hang is not drawn";
    EXPECT_EQ(dialog.m_ListCH0.GetItemText(1, 6), QString()) << "channel 2 has no grid";
    EXPECT_EQ(dialog.m_ListCH0.GetCellBkColor(0, 1), kWhite) << "four planes: white labels";
}

}  // namespace
