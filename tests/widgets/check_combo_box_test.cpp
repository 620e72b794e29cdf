/*
 * Drives a check combo box on a shown page with hand-made mouse and key events and compares two
 * results: the check state kept for each item and the notices sent to the parent. The fixture's
 * callback collects each notice as control id and code, where code 1 reports a selection change
 * and code 0 a check change. The callback is attached before the items are added, so the exact
 * notice lists in the tests also show that filling the box and setting its index from code send
 * none.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <utility>
#include <vector>

#include "ui/qt_test_app.h"
#include "ui/widgets/check_combo_box.h"

namespace {

using Notice = std::pair<int, int>;  // control id, code

class CheckCombo : public ::testing::Test {
protected:
    void SetUp() override {
        m_Combo.Create(QRect(10, 10, 200, 24), &m_Page, 1234);
        m_Combo.SetParentCommand([this](int id, int code) { m_Notices.emplace_back(id, code); });
        for (const char* text : {"CE0", "CE1", "CE2"}) {
            m_Combo.addItem(QString::fromLatin1(text));
        }
        m_Page.resize(300, 200);
        m_Page.show();
        QApplication::processEvents();
    }
    // Closes a list that a test left open, also after a failed assertion, before the combo and the
    // page are destroyed.
    void TearDown() override { m_Combo.hidePopup(); }

    static void Mouse(QWidget* target, QEvent::Type type, const QPoint& point) {
        // Qt expects the buttons held after the event, which is none once the left one is
        // released.
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(point), QPointF(target->mapToGlobal(point)), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    static void Click(QWidget* target, const QPoint& point) {
        Mouse(target, QEvent::MouseButtonPress, point);
        Mouse(target, QEvent::MouseButtonRelease, point);
    }
    static void Key(QWidget* target, int key, bool repeat = false) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(target, &event);
    }

    QRect ItemRect(int row) { return m_Combo.view()->visualRect(m_Combo.model()->index(row, 0)); }

    std::vector<int> Checks() const {
        return std::vector<int>(m_Combo.Checks().begin(), m_Combo.Checks().end());
    }

    // Declared before the combo, so destroyed after it. A Qt parent deletes the children it still
    // has, and the combo is a member that must not be deleted that way.
    QWidget m_Page;
    CCheckComboBox m_Combo;
    std::vector<Notice> m_Notices;
};

TEST_F(CheckCombo, ChecksFollowTheItems) {
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(m_Combo.SetCheck(2, 1), 0);
    m_Combo.removeItem(0);
    EXPECT_EQ(Checks(), (std::vector<int>{0, 1}));
    m_Combo.insertItem(0, QStringLiteral("new"));
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 1}));
    m_Combo.clear();
    EXPECT_TRUE(Checks().empty());
    m_Combo.addItem(QStringLiteral("again"));
    EXPECT_EQ(Checks(), (std::vector<int>{0}));
}

TEST_F(CheckCombo, SetCheckReportsThePreviousStateAndRepaintsOnlyChanges) {
    const int repaints = m_Combo.RepaintRequests();
    // The state is stored as 0 or 1, so 5 reads back as 1 and setting 1 next is no change.
    EXPECT_EQ(m_Combo.SetCheck(1, 5), 0);
    EXPECT_EQ(m_Combo.GetCheck(1), 1);
    EXPECT_EQ(m_Combo.SetCheck(1, 1), 1);
    EXPECT_EQ(m_Combo.RepaintRequests(), repaints + 1) << "the same state repaints nothing";
    m_Combo.CheckAll(1);
    EXPECT_EQ(Checks(), (std::vector<int>{1, 1, 1}));
    m_Combo.CheckAll(0);
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0}));
}

TEST_F(CheckCombo, IndexesOutsideTheItemsAreRefused) {
    // Index 3 is one past the last item. A refused SetCheck returns 0, the same answer as for an
    // item that was unchecked.
    for (int index : {-1, 3, 1000}) {
        EXPECT_EQ(m_Combo.GetCheck(index), 0);
        EXPECT_EQ(m_Combo.SetCheck(index, 1), 0);
    }
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0}));
}

TEST_F(CheckCombo, TheClosedControlTogglesWithSpaceAndItsBox) {
    m_Combo.setCurrentIndex(1);
    Key(&m_Combo, Qt::Key_Space);
    Key(&m_Combo, Qt::Key_Space, true);
    EXPECT_EQ(Checks(), (std::vector<int>{0, 1, 0})) << "holding Space toggles once";
    Click(&m_Combo, m_Combo.FieldBoxRect().center());
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(m_Combo.view()->isVisible()) << "a click on the box does not open the list";
    EXPECT_EQ(m_Notices, (std::vector<Notice>{{1234, 0}, {1234, 0}}));

    m_Combo.setCurrentIndex(-1);
    // Space must come before the snapshot: drawing selects item 0, and there would then be an item
    // to toggle.
    Key(&m_Combo, Qt::Key_Space);
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0})) << "no selection: nothing to toggle";
    oxbend_test::Snapshot(m_Combo);
    EXPECT_EQ(m_Combo.currentIndex(), 0) << "drawing the field selects item 0";
}

TEST_F(CheckCombo, TheOpenListTogglesOnItsBoxesAndSelectsOnItsTexts) {
    m_Combo.showPopup();
    ASSERT_TRUE(oxbend_test::PumpUntil([&] { return m_Combo.view()->isVisible(); }));
    QWidget* list = m_Combo.view()->viewport();

    const QRect item = ItemRect(2);
    Click(list, m_Combo.BoxRect(item).center());
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(m_Notices, (std::vector<Notice>{{1234, 1}, {1234, 0}}))
        << "the selection change, then the check change";
    EXPECT_TRUE(m_Combo.view()->isVisible()) << "the list stays open";

    m_Combo.view()->setCurrentIndex(m_Combo.model()->index(1, 0));
    Key(m_Combo.view(), Qt::Key_Space);
    EXPECT_EQ(Checks(), (std::vector<int>{0, 1, 1}));

    m_Notices.clear();
    // The popup ignores a release that comes within a double-click time of its opening.
    oxbend_test::PumpUntil([] { return false; }, QApplication::doubleClickInterval() + 100);
    const QRect text = ItemRect(0);
    // Five pixels from the right edge is clear of the box, so the click counts as one on the text.
    Click(list, QPoint(text.right() - 5, text.center().y()));
    EXPECT_EQ(Checks(), (std::vector<int>{0, 1, 1})) << "a text click toggles nothing";
    EXPECT_EQ(m_Notices, (std::vector<Notice>{{1234, 1}}));
    EXPECT_TRUE(oxbend_test::PumpUntil([&] { return !m_Combo.view()->isVisible(); }))
        << "and closes the list";
    EXPECT_EQ(m_Combo.currentIndex(), 0);
}

}  // namespace
