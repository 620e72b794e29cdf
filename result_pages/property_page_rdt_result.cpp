/*
 * Lays out the RDT result page and shows views made by the rdt_result parser. RDTResultLayout
 * gives CReadoutPage the controls, headings and role ids, and LayoutControls sizes them from the
 * client area while keeping minimum heights for the lists. A read-out delivers its view through
 * the callback in RunReadout, whereas LoadData parses text directly; both finish in ShowView. The
 * column order of the lists is a contract with the parser, which fills cells by column number.
 */
#include "result_pages/property_page_rdt_result.h"

#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>

#include "ui/control_ids.h"

namespace {

using C = ReadoutControl;

// The two failure lists' columns; the RDT failures' list writes "address" in lower case.
std::vector<const char*> FailureColumns(const char* physicalAddress) {
    // Ten headings in the order in which the parser's FailureLine fills the cells: its table swaps
    // the line's CE and channel so that CH comes first, as here. Changing one side alone would put
    // values under the wrong heading.
    return {"Fail Type",   "CH",         "CE",       "Plane",     physicalAddress,
            "Page number", "Total Loop", "Run Loop", "Run Cycle", "Time Stamp"};
}

ReadoutPageLayout RDTResultLayout() {
    ReadoutPageLayout layout;
    layout.caption = "RDT Result";
    layout.className = "CPropertyPage_RDTResult";
    layout.width = 748;
    layout.height = 416;
    layout.activePage = 3;
    layout.stationWord = "RDTlog";
    layout.captionSection = "RDT Result";
    layout.captionKeys = {
        {1812, "IDC_STATIC_DISK"}, {1813, "ID_BTN_SHOW_RESULT"}, {1814, "IDC_STATIC_RDT_RESULT"}};
    layout.controls = {
        {C::Label, 1812, "Disk :", 7, 9, 20, 8},
        {C::Combo, 1519, "", 28, 8, 46, 12},
        {C::Button, 1813, "Show Result", 93, 7, 55, 16},
        {C::Label, 1814, "RDT Result :", 154, 10, 43, 8},
        {C::Status, 1215, "", 224, 8, 319, 12},
        {C::Hidden, 1815, "", 530, 20, 70, 23},
        {C::Progress, 1816, "", 548, 10, 70, 6},
        {C::CheckBox, 1855, "Bad Block Limit :", 8, 30, 68, 10},
        {C::LimitEdit, 1844, "", 77, 30, 26, 14},
        {C::Label, 0, "(PrePlane)", 21, 42, 35, 8},
        {C::Button, 1272, "Open File", 106, 29, 42, 15},
        {C::Button, 1307, "Load Data", 63, 52, 39, 14},
        {C::Button, 1899, "Block Map", 106, 52, 42, 14},
        {C::Label, 1859, "Erase      Fail Count:", 154, 25, 67, 8},
        {C::Value, 1850, "", 224, 24, 30, 12},
        {C::Label, 1848, "Program Fail Count:", 154, 40, 65, 8},
        {C::Value, 1851, "", 224, 39, 30, 12},
        {C::Label, 1849, "Read      Fail Count:", 154, 55, 65, 8},
        {C::Value, 1852, "", 224, 54, 30, 12},
        {C::Label, 1761, "Temp.(\u00b0C):", 257, 25, 48, 8},
        {C::Value, 1913, "", 314, 23, 30, 12},
        {C::Label, 1760, "RDT FW:", 257, 41, 48, 8},
        {C::Value, 1912, "", 314, 39, 30, 12},
        {C::Label, 1762, "ECC:", 258, 55, 17, 8},
        {C::Value, 1879, "", 314, 54, 30, 12},
        {C::Label, 1861, "Total Time:", 347, 25, 37, 8},
        {C::Value, 1860, "", 388, 24, 40, 12},
        {C::Label, 1837, "Total Bad Block :", 10, 80, 58, 8},
        {C::Label, 1838, "Bad Block per Plane :", 206, 80, 71, 8},
        {C::List, 1827, "", 7, 91, 196, 34},
        {C::List, 1829, "", 7, 127, 196, 34},
        {C::List, 1803, "", 203, 91, 290, 65},
        {C::Label, 1839, "Factory Bad :", 10, 160, 46, 8},
        {C::List, 1828, "", 7, 171, 486, 113},
        {C::Label, 1840, "Later Bad :", 11, 287, 40, 9},
        {C::List, 1830, "", 7, 297, 486, 108},
    };
    // In 1827 and 1829 the first heading names the channel and its column holds the row labels, so
    // CE values start at column 1. The second channel continues the numbering, which puts CE8 in
    // column 1 of 1829.
    layout.listColumns = {
        {1827, {"Channel 0", "CE0", "CE1", "CE2", "CE3", "CE4", "CE5", "CE6", "CE7"}},
        {1829, {"Channel 1", "CE8", "CE9", "CE10", "CE11", "CE12", "CE13", "CE14", "CE15"}},
        {1803, {"item", "CH", "CE", "Plane0", "Plane1", "Plane2", "Plane3"}},
        {1828, FailureColumns("Physical Address")},
        {1830, FailureColumns("Physical address")},
    };
    layout.comboId = 1519;
    layout.showResultId = 1813;
    layout.limitCheckId = 1855;
    layout.limitEditId = 1844;
    // These two ids have swapped roles compared with the Later Bad page, so neither can be treated
    // as having a fixed meaning.
    layout.openFileId = 1272;
    layout.loadDataId = 1307;
    layout.blockMapId = 1899;
    layout.rerun = &gRDTResultRerun;
    layout.limitText = &gRDTBadBlockLimit;
    return layout;
}

// The narrowest the status line gets on a narrow page.
constexpr int kMinStatusWidth = 200;

// The height a list needs to show its heading and `rows` rows whole.
int ListHeightFor(const QTableWidget& list, int rows) {
    // The frame counts twice, for top and bottom. A heading of 24 pixels, rows of 20 and a frame
    // of 1 need 24 + 60 + 2 = 86 for three rows.
    return list.horizontalHeader()->sizeHint().height() +
           rows * list.verticalHeader()->defaultSectionSize() + 2 * list.frameWidth();
}

}  // namespace

CPropertyPage_RDTResult::CPropertyPage_RDTResult(QWidget* parent)
    : CReadoutPage(RDTResultLayout(), parent) {}

void CPropertyPage_RDTResult::LayoutControls(const QRect& client) {
    // Status, drive box and drive number are reset together, so laying out the page again also
    // ends the current selection.
    m_Status->SetText("");
    m_ComboDisk->clear();
    m_nSelectedDrive = -1;
    const int L = client.left();
    const int T = client.top();
    const int W = client.width();
    const int H = client.height();
    // The status line runs to the progress bar at the right edge, so its text shows whole on a
    // narrow page.
    const int progressWidth = m_Progress->width();
    // With L = 0, the status line at 224 and a bar 70 wide, W = 700 puts the bar at 620 and leaves
    // 391 for the status. At W = 400 the second term wins: the bar moves to 429 and the status
    // gets exactly kMinStatusWidth.
    const int xProgress = std::max(L + W - 10 - progressWidth, m_Status->x() + kMinStatusWidth + 5);
    Place(*m_Progress, xProgress, m_Progress->y(), progressWidth, m_Progress->height());
    Place(*m_Status, m_Status->x(), m_Status->y(), xProgress - 5 - m_Status->x(),
          m_Status->height());
    // Each position below builds on the one before, so the order of these lines matters. With T =
    // 0, H = 800 and the row sizes used for ListHeightFor, the channel lists start at 170 and 259
    // and the failure lists at 392 and 600.
    const int ya = static_cast<int>(T + H / 6 + 37.5);
    const int wa = W / 2 - 10;
    const int ha = 9 * H / 40 - 5;
    // On a short page each channel's totals still show their three rows ("All Bad", "OBB",
    // "RBB") and the failure lists move down, each keeping room for two rows.
    const int hTotals = std::max(ha / 2, ListHeightFor(*List(1827), 3));
    const int y1829 = std::max(3 * ya / 2, ya + hTotals + 2);
    // Stretches the per-plane list down to at least the bottom edge of the second channel list
    // beside it.
    const int h1803 = std::max(ha, y1829 + hTotals - ya);
    const int minFailures = ListHeightFor(*List(1828), 2);
    // The 20 pixels leave room for the caption, placed 15 above the list. For H = 400 the list
    // moves from 192 to 297.
    const int y1828 = std::max(T + H / 2 - 8, y1829 + hTotals + 20);
    // The planned bottom edge stays put while the top moves down, so the difference can turn
    // negative: for H = 400 it is 282 - 297 = -15, and the two-row minimum takes over.
    const int h1828 = std::max(T + H / 2 - 8 + 9 * H / 40 - y1828, minFailures);
    const int y1830 = std::max(T + 3 * H / 4, y1828 + h1828 + 20);
    const int h1830 = std::max(T + H - y1830, minFailures);
    const struct {
        int id, x, y, width, height;
    } places[] = {
        {1827, L + 10, ya, wa, hTotals},      {1829, L + 10, y1829, wa, hTotals},
        {1803, L + W / 2, ya, wa, h1803},     {1828, L + 10, y1828, W - 20, h1828},
        {1830, L + 10, y1830, W - 20, h1830}, {1837, L + 10, ya - 15, 150, 15},
        {1838, L + W / 2, ya - 15, 150, 15},  {1839, L + 10, y1828 - 15, 150, 15},
        {1840, L + 10, y1830 - 15, 150, 15},
    };
    for (const auto& p : places) {
        // Ids in the table must exist in RDTResultLayout, because the pointer is used without a
        // test.
        Place(*FindControl(this, p.id), p.x, p.y, p.width, p.height);
    }
    const int w1803 = List(1803)->width();
    // With the last column the parts add up to 19; that one is set apart because it is 4 pixels
    // narrower.
    const int widths1803[] = {3, 2, 2, 3, 3, 3};
    for (int column = 0; column < 6; ++column) {
        List(1803)->setColumnWidth(column, widths1803[column] * w1803 / 19);
    }
    List(1803)->setColumnWidth(6, 3 * w1803 / 19 - 4);
    for (int id : {1827, 1829}) {
        // Nine equal columns, but the channel's own column at least as wide as its heading.
        QTableWidget* list = List(id);
        const int w = list->width();
        const int first = std::max(w / 9, list->horizontalHeader()->sectionSizeHint(0));
        // The other eight columns share what the first leaves. In a list 360 wide, a heading that
        // needs 64 replaces the even share of 40, each CE gets 37 and the last one 33.
        const int ce = (w - first) / 8;
        list->setColumnWidth(0, first);
        for (int column = 1; column < 8; ++column) {
            list->setColumnWidth(column, ce);
        }
        list->setColumnWidth(8, ce - 4);
    }
    for (int id : {1830, 1828}) {
        const int w = List(id)->width();
        // Seventeen parts including the last column; the narrow ones are channel, CE and plane,
        // which hold short numbers.
        const int widths[] = {2, 1, 1, 1, 2, 2, 2, 2, 2};
        for (int column = 0; column < 9; ++column) {
            List(id)->setColumnWidth(column, widths[column] * w / 17);
        }
        List(id)->setColumnWidth(9, 2 * w / 17 - 4);
    }
}

// The factory blocks belong to 1828 and the failures found by the test to 1830, matching the
// captions above those lists.
void CPropertyPage_RDTResult::ShowView(const rdt_result::View& view) {
    ShowList(1803, view.perPlane);
    ShowList(1827, view.channel0);
    ShowList(1829, view.channel1);
    ShowList(1828, view.factory);
    ShowList(1830, view.failures);
    ShowFields(view.fields);
}

void CPropertyPage_RDTResult::RunReadout(const ReadoutInput& input) {
    RDTResultThread(input, [this](const rdt_result::View& view) {
        // ShowOnPage moves the update to the page; view is captured by reference and has to
        // outlive that call.
        ShowOnPage([this, &view] { ShowView(view); });
    });
}

void CPropertyPage_RDTResult::LoadData(const std::string& text) {
    rdt_result::View view;
    // The screen's version and temperature are carried into the new view. ResetView with false
    // leaves them alone, so they change only if the text has a line for them.
    for (int id : {1912, 1913}) {
        view.fields[id] = FieldText(id).toStdString();  // kept until a line sets them
    }
    rdt_result::ResetView(view, false);
    rdt_result::ParseReportText(text, view);
    m_Status->SetText("");
    ShowView(view);
}
