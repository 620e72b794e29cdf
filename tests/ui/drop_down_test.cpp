// Every drop-down list of the program opens below its box, so the entries never move under the
// pointer that opened it: the main page's, the Set Param page's and each kind of box.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QScreen>
#include <initializer_list>
#include <memory>
#include <string>

#include "main_page/main_page.h"
#include "param_ini_fixture.h"
#include "qt_test_app.h"
#include "ui/dropdown_combo_box.h"
#include "ui/station_style.h"
#include "ui/widgets/check_combo_box.h"

namespace {

// Opens each shown drop-down of `window` on an entry in its middle (a list opened over the box
// would put that entry on the box) and checks the list's top edge against the box's bottom
// edge; the number of boxes opened.
int ExpectEveryDropDownOpensBelow(QWidget& window) {
    int opened = 0;
    for (QComboBox* box : window.findChildren<QComboBox*>()) {
        if (!box->isVisible() || box->count() == 0) {
            continue;
        }
        SCOPED_TRACE(box->objectName().toStdString() + " " + box->currentText().toStdString());
        box->setCurrentIndex(box->count() / 2);
        box->showPopup();
        QWidget* list = box->view()->window();
        EXPECT_TRUE(oxbend_test::PumpUntil([list] { return list->isVisible(); }));
        // Qt puts a list that opens below on the box's last pixel row. Where the screen has no
        // room below the box, the list opens above it, never over it.
        const int boxTop = box->mapToGlobal(box->rect().topLeft()).y();
        const int boxBottom = box->mapToGlobal(box->rect().bottomLeft()).y();
        const QRect screen = box->screen()->availableGeometry();
        if (boxBottom + list->height() <= screen.bottom()) {
            EXPECT_GE(list->geometry().top(), boxBottom);
        } else {
            EXPECT_LE(list->geometry().bottom(), boxTop);
        }
        box->hidePopup();
        ++opened;
    }
    return opened;
}

class DropDownTest : public oxbend_test::ParamIniPageTest {
protected:
    void SetUp() override { InstallStationStyle(); }
};

TEST_F(DropDownTest, EveryKindOfBoxOpensBelowIt) {
    QWidget window;
    window.resize(400, 300);
    auto* plain = new QComboBox(&window);
    auto* dropdown = new DropdownComboBox(&window, [] {});
    auto* check = new CCheckComboBox(&window);
    int x = 10;
    for (QComboBox* box : std::initializer_list<QComboBox*>{plain, dropdown, check}) {
        for (const char* entry : {"EraseAll", "RDT", "RDTResult", "MP", "ReMP"}) {
            box->addItem(QString::fromLatin1(entry));
        }
        box->setGeometry(x, 40, 110, 24);
        x += 120;
    }
    window.show();
    EXPECT_EQ(ExpectEveryDropDownOpensBelow(window), 3);
}

TEST_F(DropDownTest, TheMainPagesDropDownsOpenBelowThem) {
    auto page = std::make_unique<CPropertyPage_VLMP>();
    page->resize(1280, 700);
    page->show();
    page->OnSetActive();
    // The station, slot count, configuration lists and the rest.
    EXPECT_GE(ExpectEveryDropDownOpensBelow(*page), 3);
}

TEST_F(DropDownTest, TheSetParamPagesDropDownsOpenBelowThem) {
    OpenAt(3);
    m_Page.show();
    EXPECT_GE(ExpectEveryDropDownOpensBelow(m_Page), 5);
}

}  // namespace
