/*
 * Checks a button shaped by a mask image: where it can be clicked, how the mask becomes a region,
 * how settings and styles are stored, and which bitmap is painted. Clicks are events sent straight
 * to the button and counted through its clicked signal, which bypasses Qt's own search for the
 * widget under the mouse. Painting is checked by looking for a colour in a snapshot. A checked
 * radio button clears the others through a posted message, so events must be processed before the
 * group's state can be read.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPainter>
#include <memory>
#include <vector>

#include "ui/qt_test_app.h"
#include "ui/widgets/shaped_bitmap_button.h"

namespace {

using oxbend_test::HasPixelOf;
using oxbend_test::Snapshot;

QPixmap Filled(const QColor& color, int width = 40, int height = 30) {
    QPixmap pixmap(width, height);
    pixmap.fill(color);
    return pixmap;
}

// A white image with a black disc: the button's outline.
QImage DiscShape(int size) {
    // Painted without antialiasing, so the pixels are pure black or white and no grey rim counts
    // as part of the shape.
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRect(0, 0, size, size));
    return image;
}

// A left click at `point`; the number of clicked() signals it gave.
int ClickAt(CShapedBitmapButton& button, const QPoint& point, bool doubleClick = false) {
    int clicks = 0;
    const auto connection =
        QObject::connect(&button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    const QPointF at(point);
    const QPointF global(button.mapToGlobal(point));
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&button, &release);
    // As Qt delivers it, a double click is press, release, double-click press and a second
    // release, so the button can be clicked twice here.
    if (doubleClick) {
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&button, &twice);
        QApplication::sendEvent(&button, &release);
    }
    // The lambda holds a reference to the local counter, so the connection must not outlive this
    // call.
    QObject::disconnect(connection);
    return clicks;
}

TEST(ShapedBitmapButton, TheHitAreaFollowsTheMask) {
    QWidget page;
    auto* button = new CShapedBitmapButton(&page);
    button->setGeometry(10, 10, 200, 200);
    CShapedBitmapButton::Bitmaps bitmaps;
    bitmaps.normal = Filled(Qt::red, 60, 60);
    bitmaps.shape = DiscShape(60);
    button->SetButtonBitmaps(bitmaps, CShapedBitmapButton::FIT_NATURAL, 0, 0);
    page.show();
    QApplication::processEvents();

    EXPECT_EQ(button->size(), QSize(60, 60)) << "fit mode 0 takes the shape's size";
    // The disc has its centre near 30, 30 and a radius of 30. The point 2, 2 is about 39.6 away
    // and 57, 57 about 38.2, both outside. As ClickAt hands its events over directly, the button
    // itself has to refuse them; childAt below asks Qt's hit test, which follows the widget mask.
    EXPECT_EQ(ClickAt(*button, QPoint(30, 30)), 1) << "the disc's centre";
    EXPECT_EQ(ClickAt(*button, QPoint(2, 2)), 0) << "a white corner";
    EXPECT_EQ(ClickAt(*button, QPoint(57, 57)), 0);
    EXPECT_EQ(page.childAt(QPoint(10 + 30, 10 + 30)), button);
    EXPECT_EQ(page.childAt(QPoint(10 + 1, 10 + 1)), nullptr) << "the corner belongs to the page";
    EXPECT_TRUE(button->mask().contains(QPoint(30, 1)));
    EXPECT_FALSE(button->mask().contains(QPoint(0, 0)));
}

TEST(ShapedBitmapButton, RegionFromMaskRuns) {
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(4, 1, qRgb(0, 0, 0));
    EXPECT_EQ(CShapedBitmapButton::BuildRegionFromMask(image, qRgb(255, 255, 255)),
              QRegion(4, 1, 1, 1))
        << "the one pixel in the last column";
    // Two dark pixels, a white gap at x = 2, then one more: row 0 adds two rectangles, of widths 2
    // and 1, to the pixel in row 1.
    image.setPixel(0, 0, qRgb(10, 10, 10));
    image.setPixel(1, 0, qRgb(10, 10, 10));
    image.setPixel(3, 0, qRgb(10, 10, 10));
    QRegion expected(4, 1, 1, 1);
    expected += QRect(0, 0, 2, 1);
    expected += QRect(3, 0, 1, 1);
    EXPECT_EQ(CShapedBitmapButton::BuildRegionFromMask(image, qRgb(255, 255, 255)), expected);
    EXPECT_TRUE(CShapedBitmapButton::BuildRegionFromMask(QImage(), 0).isEmpty());
}

TEST(ShapedBitmapButton, SettingsAreClamped) {
    struct Case {
        short fit;
        short inset;
        short storedFit;
        short storedInset;
    };
    // Fit 5 is held to the top value 2 and -1 is raised to 0. A negative inset becomes 0, while
    // values in range are stored as given.
    for (const Case& c : std::vector<Case>{{5, -3, 2, 0}, {-1, 4, 0, 4}, {1, 0, 1, 0}}) {
        CShapedBitmapButton button;
        button.SetButtonBitmaps(CShapedBitmapButton::Bitmaps{}, c.fit, 1, c.inset);
        EXPECT_EQ(button.FitMode(), c.storedFit);
        EXPECT_EQ(button.FocusInset(), c.storedInset);
    }
}

TEST(ShapedBitmapButton, CheckAndRadioKinds) {
    QWidget page;
    struct Kind {
        unsigned style;
        int kind;
    };
    for (const Kind& k : std::vector<Kind>{{0x0, 0}, {0x1, 0}, {0x3, 2}, {0x9, 4}, {0x2, 0}}) {
        CShapedBitmapButton button;
        button.PreSubclassWindow(k.style);
        EXPECT_EQ(button.Kind(), k.kind) << k.style;
    }

    // Declared after its parent page, so it is destroyed first and the page does not try to delete
    // it.
    CShapedBitmapButton push(&page);
    push.SetCheck(1);
    EXPECT_EQ(push.GetCheck(), 0) << "a push button stays unchecked";

    auto* check = new CShapedBitmapButton(&page);
    check->PreSubclassWindow(3);
    check->resize(40, 20);
    page.show();
    ClickAt(*check, QPoint(5, 5));
    EXPECT_EQ(check->GetCheck(), 1);
    // The state flips on each release: from 1 to 0 and back to 1.
    ClickAt(*check, QPoint(5, 5), true);
    EXPECT_EQ(check->GetCheck(), 1) << "a double click is a second press: two releases";
    ClickAt(*check, QPoint(5, 5));
    EXPECT_EQ(check->GetCheck(), 0);

    std::vector<CShapedBitmapButton*> radios;
    for (int i = 0; i < 3; ++i) {
        radios.push_back(new CShapedBitmapButton(&page));
        radios.back()->PreSubclassWindow(9);
    }
    radios[0]->SetCheck(1);
    // Delivers the first radio's own message now. Left in the queue, it would arrive after the
    // third radio is checked and could clear it.
    QApplication::processEvents();
    radios[2]->SetCheck(1);
    EXPECT_EQ(radios[0]->GetCheck(), 1) << "the group message is posted, not sent";
    QApplication::processEvents();
    EXPECT_EQ(radios[0]->GetCheck(), 0);
    EXPECT_EQ(radios[2]->GetCheck(), 1);
}

TEST(ShapedBitmapButton, DrawsTheBitmapOfItsState) {
    CShapedBitmapButton button;
    button.resize(40, 30);
    CShapedBitmapButton::Bitmaps bitmaps;
    bitmaps.normal = Filled(QColor(0, 200, 0));
    bitmaps.pressed = Filled(QColor(0, 0, 200));
    button.SetButtonBitmaps(bitmaps, CShapedBitmapButton::FIT_STRETCH, 0, 0);
    button.show();
    EXPECT_TRUE(HasPixelOf(Snapshot(button), QColor(0, 200, 0)));
    button.setEnabled(false);
    EXPECT_TRUE(HasPixelOf(Snapshot(button), QColor(0, 200, 0)))
        << "without a disabled bitmap the normal one shows";
    button.setEnabled(true);
    button.setDown(true);
    EXPECT_TRUE(HasPixelOf(Snapshot(button), QColor(0, 0, 200)));

    CShapedBitmapButton bare;
    bare.resize(40, 30);
    bare.setText(QStringLiteral("Go"));
    bare.show();
    EXPECT_TRUE(HasPixelOf(Snapshot(bare), bare.palette().color(QPalette::Button)));
}

}  // namespace
