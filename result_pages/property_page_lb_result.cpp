/*
 * Describes the later-bad page as data and fills it with parsed results. LaterBadLayout hands
 * CReadoutPage a table of controls, list columns and the ids that play each role; LayoutControls
 * then moves the lists and their captions to fit the client area. Results arrive by two routes:
 * RunReadout passes on views produced by the drive read-out, and LoadData parses report text into
 * a view of its own. Both end in ShowView, which copies the view to the lists and value fields. A
 * control id therefore has to agree between the table, the layout code and ShowView.
 */
#include "result_pages/property_page_lb_result.h"

#include <QTableWidget>

#include "ui/control_ids.h"
#include "ui/widgets/block_map_dlg.h"

namespace {

using C = ReadoutControl;

// Seven headings each; LayoutControls gives seven widths to the lists that use them, so a new
// column needs a new width there too.
const char* const kPerDieColumns[] = {"CH", "CE", "Die", "Plane0", "Plane1", "Plane2", "Plane3"};
const char* const kBlockColumns[] = {"CH", "CE", "Die", "Plane", "BadBlock", "Address", "FailType"};

// Each control row holds kind, id, text, x, y, width and height. Label 0 is fixed text that
// nothing looks up later.
ReadoutPageLayout LaterBadLayout() {
    ReadoutPageLayout layout;
    layout.caption = "Later Bad Result";
    layout.className = "CPropertyPage_LBResult";
    layout.width = 701;
    layout.height = 380;
    layout.activePage = 4;
    layout.stationWord = "QC";
    layout.captionSection = "LaterBad Result";
    layout.captionKeys = {{1818, "IDC_STATIC_LB_DISK"},
                          {1819, "ID_BTN_LB_SHOW_RESULT"},
                          {1820, "IDC_STATIC_LB_RESULT"}};
    layout.controls = {
        {C::Label, 1818, "Disk :", 7, 9, 20, 8},
        {C::Combo, 1817, "", 28, 8, 46, 12},
        {C::Button, 1819, "Show Result", 93, 7, 55, 16},
        {C::Label, 1820, "Later Bad Result :", 154, 10, 70, 8},
        {C::Status, 1821, "", 224, 8, 319, 12},
        {C::Progress, 1822, "", 548, 10, 70, 6},
        {C::Hidden, 1823, "", 619, 143, 70, 16},
        {C::CheckBox, 1846, "Bad Block Limit :", 8, 30, 68, 10},
        {C::LimitEdit, 1845, "", 77, 30, 26, 14},
        {C::Label, 0, "(PrePlane)", 21, 42, 38, 8},
        {C::Button, 1307, "Open File", 106, 29, 42, 15},
        {C::Button, 1272, "Load Data", 63, 52, 39, 14},
        {C::Button, 1894, "Block Map", 106, 52, 42, 14},
        {C::Label, 1847, "Erase      Fail Count:", 154, 25, 70, 8},
        {C::Value, 1850, "", 224, 24, 30, 12},
        {C::Label, 1848, "Program Fail Count:", 154, 40, 70, 8},
        {C::Value, 1851, "", 224, 39, 30, 12},
        {C::Label, 1849, "Read      Fail Count:", 154, 55, 70, 8},
        {C::Value, 1852, "", 224, 54, 30, 12},
        {C::Label, 1869, "RDT Temp.(\u00b0C)", 154, 69, 70, 8},
        {C::Value, 1915, "", 224, 68, 30, 12},
        {C::Label, 1881, "RDT Total Time:", 154, 82, 70, 8},
        {C::Value, 1916, "", 224, 82, 30, 12},
        {C::Label, 1854, "Original Bad Count:", 260, 25, 70, 8},
        {C::Value, 1856, "", 331, 24, 30, 12},
        {C::Label, 1853, "RDT Bad Count:", 260, 40, 70, 8},
        {C::Value, 1857, "", 331, 39, 30, 12},
        {C::Label, 1855, "Run Bad Count:", 260, 55, 70, 8},
        {C::Value, 1858, "", 331, 54, 30, 12},
        {C::Label, 1859, "Good Block Count:", 260, 69, 70, 8},
        {C::Value, 1860, "", 331, 69, 30, 12},
        {C::Label, 1862, "RDT Loop:", 367, 25, 41, 8},
        {C::Value, 1864, "", 409, 24, 30, 12},
        {C::Label, 1861, "SLC ECC:", 367, 40, 41, 8},
        {C::Value, 1865, "", 409, 39, 30, 12},
        {C::Label, 1863, "XLC ECC:", 367, 55, 41, 8},
        {C::Value, 1866, "", 409, 54, 30, 12},
        {C::Label, 1867, "CE Map:", 367, 69, 41, 8},
        {C::Value, 1868, "", 409, 69, 30, 12},
        {C::Label, 1872, "Erase Mode:", 445, 25, 54, 8},
        {C::Value, 1874, "", 500, 24, 30, 12},
        {C::Label, 1871, "Program Mode:", 445, 40, 54, 8},
        {C::Value, 1875, "", 500, 39, 30, 12},
        {C::Label, 1873, "Read Mode:", 445, 55, 54, 8},
        {C::Value, 1876, "", 500, 54, 30, 12},
        {C::Label, 1877, "Read Retry:", 445, 69, 54, 8},
        {C::Value, 1878, "", 500, 69, 30, 12},
        {C::Label, 1563, "RDT Ver:", 537, 25, 35, 8},
        {C::Value, 1914, "", 575, 24, 56, 12},
        {C::Label, 1560, "FW   Ver:", 537, 40, 35, 8},
        {C::Value, 1870, "", 575, 39, 56, 12},
        {C::Label, 1561, "Spare Blk:", 537, 55, 35, 8},
        {C::Value, 1879, "", 575, 54, 56, 12},
        {C::Label, 1562, "Max Bad:", 537, 69, 35, 8},
        {C::Value, 1880, "", 575, 69, 56, 12},
        {C::Label, 1841, "Early Bad:", 9, 88, 48, 8},
        {C::Label, 1842, "Current Later Bad:", 250, 88, 60, 8},
        {C::Label, 1843, "All Bad:", 475, 73, 26, 8},
        {C::List, 1803, "", 7, 100, 225, 70},
        {C::List, 1832, "", 234, 100, 225, 70},
        {C::List, 1833, "", 461, 82, 148, 86},
        {C::Label, 1835, "Early Bad Block:", 11, 174, 55, 8},
        {C::Value, 1216, "", 70, 171, 44, 13},
        {C::Label, 1836, "Total Later Bad Counts:", 309, 174, 77, 8},
        {C::Value, 1215, "", 395, 171, 44, 13},
        {C::List, 1834, "", 7, 185, 298, 125},
        {C::List, 1827, "", 306, 185, 299, 125},
    };
    // Both heading sets serve two lists, early and later, which keeps the columns of each pair
    // alike.
    const std::vector<const char*> perDie(std::begin(kPerDieColumns), std::end(kPerDieColumns));
    const std::vector<const char*> blocks(std::begin(kBlockColumns), std::end(kBlockColumns));
    layout.listColumns = {{1803, perDie},
                          {1832, perDie},
                          {1833, {"CH", "CE", "Die", "number"}},
                          {1834, blocks},
                          {1827, blocks}};
    layout.comboId = 1817;
    layout.showResultId = 1819;
    layout.limitCheckId = 1846;
    layout.limitEditId = 1845;
    // On this page 1307 opens the file and 1272 loads data; the RDT page uses the same two ids the
    // other way round.
    layout.openFileId = 1307;
    layout.loadDataId = 1272;
    layout.blockMapId = 1894;
    // Addresses rather than copies, so the base page works on the current values of these globals.
    layout.rerun = &gLaterBadRerun;
    layout.limitText = &gLaterBadBlockLimit;
    return layout;
}

// Widths apply from column 0 upward; columns past the end of the list of widths keep the width
// they have.
void SetColumnWidths(QTableWidget& list, std::initializer_list<int> widths) {
    int column = 0;
    for (int width : widths) {
        list.setColumnWidth(column++, width);
    }
}

}  // namespace

CPropertyPage_LBResult::CPropertyPage_LBResult(QWidget* parent)
    : CReadoutPage(LaterBadLayout(), parent) {}

// Each call also drops the drive choice: the box is emptied and m_nSelectedDrive goes back to -1
// with it, so that no drive number outlives the entry it came from.
void CPropertyPage_LBResult::LayoutControls(const QRect& client) {
    m_Status->SetText("");
    m_ComboDisk->clear();
    m_nSelectedDrive = -1;
    const int L = client.left();
    const int T = client.top();
    const int W = client.width();
    const int H = client.height();
    // Nine tenths of a quarter of the height, with each division rounding down first: H = 415
    // gives 103, then 10, then 90. With T = 0 the three rows of lists start at 103, 218 and 333.
    // The 25 pixels between rows hold the captions and counts of the row below.
    const int h = ((H / 4) / 10) * 9;
    const int y0 = T + H / 4;
    const int y1 = y0 + h + 25;
    const int y2 = y1 + h + 25;
    // Three eighths of the width for each of the first two lists, and the rest for the third. With
    // L = 0 and W = 800 they cover 10 to 310, 310 to 610 and 615 to 795.
    const int x1832 = L + 10 + 3 * W / 8;
    const int x1833 = L + (W / 8) * 6 + 15;
    Place(*List(1803), L + 10, y0, 3 * W / 8, h);
    Place(*List(1832), x1832, y0, 3 * W / 8, h);
    Place(*List(1833), x1833, y0, 2 * W / 8 - 20, h);
    Place(*List(1834), L + 10, y1, W - 20, h);
    Place(*List(1827), L + 10, y2, W - 20, h + 25);
    // A count's label is as wide as its text needs, and the count moves right of a label that
    // needs more room than the rule gives it.
    const int w1835 = std::max(100, CaptionWidth(1835));
    const int w1836 = std::max(150, CaptionWidth(1836));
    const struct {
        int id, x, y, width, height;
    } others[] = {
        {1841, L + 10, y0 - 18, 150, 15},
        {1842, x1832, y0 - 18, 150, 15},
        {1843, x1833, y0 - 18, 150, 15},
        {1835, L + 10, y1 - 20, w1835, 15},
        {1216, std::max(L + 160, L + 14 + w1835), y1 - 20, 40, 18},
        {1836, L + 10, y2 - 18, w1836, 15},
        {1215, std::max(L + 160, L + 14 + w1836), y2 - 20, 40, 18},
    };
    for (const auto& o : others) {
        // The result is dereferenced directly, so an id added to the table above must also be a
        // control of LaterBadLayout.
        Place(*FindControl(this, o.id), o.x, o.y, o.width, o.height);
    }
    // Column widths are taken from the lists' new sizes, so this has to follow the Place calls.
    // The seven columns share 18 parts, and the last gives up 4 pixels to keep the sum below the
    // list's width: 300 pixels become 33, 33, 33, 50, 50, 50 and 46.
    for (int id : {1803, 1832}) {
        const int w = List(id)->width();
        SetColumnWidths(*List(id), {2 * w / 18, 2 * w / 18, 2 * w / 18, 3 * w / 18, 3 * w / 18,
                                    3 * w / 18, 3 * w / 18 - 4});
    }
    const int w1833 = List(1833)->width();
    // Nine parts here, as 2 + 2 + 2 + 3, with the same 4 pixels taken off the end.
    SetColumnWidths(*List(1833), {2 * w1833 / 9, 2 * w1833 / 9, 2 * w1833 / 9, 3 * w1833 / 9 - 4});
    for (int id : {1834, 1827}) {
        const int w = List(id)->width();
        // Four tenths and three fifths use up the full width, from which the last column gives
        // back 10 pixels.
        SetColumnWidths(*List(id), {w / 10, w / 10, w / 10, w / 10, w / 5, w / 5, w / 5 - 10});
        List(id)->repaint();
    }
}

// Replaces what the lists show, so a view has to be complete: a part left empty in it does not
// keep the rows of an earlier result.
void CPropertyPage_LBResult::ShowView(const later_bad::View& view) {
    ShowList(1803, view.earlyPerDie);
    ShowList(1832, view.laterPerDie);
    ShowList(1833, view.allBad);
    ShowList(1834, view.earlyBlocks);
    ShowList(1827, view.laterBlocks);
    ShowFields(view.fields);
}

void CPropertyPage_LBResult::RunReadout(const ReadoutInput& input) {
    LaterBadResultThread(input, [this](const later_bad::View& view) {
        // The inner lambda refers to the caller's view without copying it, so the view must stay
        // alive until ShowOnPage has run it.
        ShowOnPage([this, &view] { ShowView(view); });
    });
}

void CPropertyPage_LBResult::LoadData(const std::string& text) {
    later_bad::View view;
    // These five values are read back from the screen because ShowView writes the view's fields to
    // the page. A report without a line for one of them then leaves the shown value in place.
    // Seeding has to come before ParseReportText, or it would overwrite what the report says.
    for (int id : {1879, 1880, 1914, 1915, 1916}) {
        view.fields[id] = FieldText(id).toStdString();  // kept until a line sets them
    }
    later_bad::ResetView(view, false);
    later_bad::ParseReportText(text, view);
    // Removes the message of an earlier read-out, which would not describe the loaded report.
    m_Status->SetText("");
    ShowView(view);
}

// Takes the slot from the selection at the time of the call, so the dialog follows the drive
// chosen now and not the one last read.
void CPropertyPage_LBResult::PrepareBlockMap(CBlockMapDlg& dialog) {
    dialog.m_nSlotNo = SelectedSlotNumber();
}
