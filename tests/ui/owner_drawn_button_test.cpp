/*
 * Checks how the buttons paint themselves by rendering them to an image and reading pixels. A test
 * sets up colours, icons or bitmaps, changes the state through Hover(), Unhover(), click() or
 * setDown(), and takes a new Snapshot(), since an earlier image does not follow the button. The
 * colours are chosen so that a pixel tells which state or image was drawn. The image helpers and
 * the setters' return codes are tested without painting.
 */
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QEvent>
#include <QPixmap>
#include <vector>

#include "qt_test_app.h"
#include "ui/bitmap_hover_button.h"
#include "ui/button_images.h"
#include "ui/icon_button.h"

namespace {

using oxbend_test::HasPixelOf;
using oxbend_test::Snapshot;

QPixmap Filled(const QColor& color, int size = 16) {
    QPixmap pixmap(size, size);
    pixmap.fill(color);
    return pixmap;
}

// sendEvent() delivers the event before it returns, so a snapshot taken right afterwards already
// shows the hovered state.
void Hover(QWidget& button) {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&button, &enter);
}

void Unhover(QWidget& button) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
}

// The expected greys fit the weights 0.299, 0.587 and 0.114 with the fraction dropped: (10, 20,
// 30) gives 2.99 + 11.74 + 3.42 = 18.15, so 18. The darker copy keeps three quarters of a channel,
// also cut off: 30 becomes 22.5, so 22.
TEST(ButtonImages, GreyAndDarkerCopiesKeepTheirKeptColour) {
    struct Case {
        QRgb pixel;
        int grey;
        QRgb darker;
    };
    const std::vector<Case> cases = {
        {qRgb(255, 0, 0), 76, qRgb(191, 0, 0)},  {qRgb(0, 255, 0), 149, qRgb(0, 191, 0)},
        {qRgb(0, 0, 255), 29, qRgb(0, 0, 191)},  {qRgb(255, 255, 255), 255, qRgb(191, 191, 191)},
        {qRgb(10, 20, 30), 18, qRgb(7, 15, 22)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GreyValue(qRed(c.pixel), qGreen(c.pixel), qBlue(c.pixel)), c.grey);
        QImage image(2, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, c.pixel);
        image.setPixel(1, 0, qRgb(0, 0, 0));
        const QImage grey = GreyCopy(image, qRgb(0, 0, 0));
        EXPECT_EQ(grey.pixel(0, 0), qRgb(c.grey, c.grey, c.grey));
        EXPECT_EQ(grey.pixel(1, 0), qRgb(0, 0, 0)) << "black stays";
        EXPECT_EQ(DarkerCopy(image, qRgb(0, 0, 0)).pixel(0, 0), c.darker);
    }
}

TEST(IconButton, SettersRefuseValuesOutsideTheirRange) {
    CIconButton button;
    EXPECT_EQ(button.SetAlignment(CIconButton::ST_ALIGN_VERT), CIconButton::BTNST_OK);
    // A refused value changes nothing: the alignment read back next is still the one set before.
    EXPECT_EQ(button.SetAlignment(4), CIconButton::BTNST_INVALIDALIGN);
    EXPECT_EQ(button.GetAlignment(), CIconButton::ST_ALIGN_VERT);
    EXPECT_EQ(button.SetPressedStyle(2), CIconButton::BTNST_INVALIDPRESSEDSTYLE);
    EXPECT_EQ(button.SetColor(6, Qt::red), CIconButton::BTNST_INVALIDINDEX);
    QColor color;
    EXPECT_EQ(button.GetColor(6, &color), CIconButton::BTNST_INVALIDINDEX);
    EXPECT_EQ(button.OffsetColor(0, 256), CIconButton::BTNST_BADPARAM);
    EXPECT_EQ(button.SetIcons(QIcon(), CIconButton::BTNST_AUTO_GRAY), CIconButton::BTNST_OK);
    EXPECT_EQ(button.SetIcons(1234, 0), CIconButton::BTNST_OK) << "an id that does not load";
}

// The shade is cut down to what the tightest channel allows, which keeps the differences between
// the channels. Adding 100 to (100, 150, 200) is limited by blue, 55 below 255, and gives (155,
// 205, 255); -120 is limited by red, becomes -100 and gives (0, 50, 100).
TEST(IconButton, AShadeMovesAllChannelsAlikeWithinTheirRange) {
    struct Case {
        QColor color;
        int shade;
        QColor shaded;
    };
    const std::vector<Case> cases = {
        {QColor(100, 150, 200), 30, QColor(130, 180, 230)},
        {QColor(100, 150, 200), 100, QColor(155, 205, 255)},
        {QColor(100, 150, 200), -120, QColor(0, 50, 100)},
        {QColor(10, 20, 30), -5, QColor(5, 15, 25)},
    };
    for (const Case& c : cases) {
        CIconButton button;
        button.SetColor(CIconButton::BTNST_COLOR_BK_IN, c.color, false);
        ASSERT_EQ(button.OffsetColor(CIconButton::BTNST_COLOR_BK_IN, c.shade, false),
                  CIconButton::BTNST_OK);
        QColor shaded;
        button.GetColor(CIconButton::BTNST_COLOR_BK_IN, &shaded);
        EXPECT_EQ(shaded, c.shaded) << c.shade;
    }
}

TEST(IconButton, AGreyOutIconShowsWhileTheMouseIsAwayAndTheIconWhileItIsOver) {
    CIconButton button;
    button.resize(40, 30);
    button.SetIcons(QIcon(Filled(Qt::red)), CIconButton::BTNST_AUTO_GRAY);
    const QColor red(255, 0, 0);
    // 76 is the grey value of pure red, as in the GreyValue() cases above; the button derives this
    // image itself from the one icon it is given.
    const QColor grey(76, 76, 76);
    QImage away = Snapshot(button);
    EXPECT_TRUE(HasPixelOf(away, grey));
    EXPECT_FALSE(HasPixelOf(away, red));
    Hover(button);
    QImage over = Snapshot(button);
    EXPECT_TRUE(HasPixelOf(over, red));
    EXPECT_FALSE(HasPixelOf(over, grey));
}

// Centring puts the 16-pixel icon at (60 - 16) / 2 = 22; on the right it starts at 60 - 16 - 3 =
// 41. With ST_ALIGN_OVERLAP it sits in the corner, without a margin.
TEST(IconButton, TheImageStandsBesideOrAboveTheCaptionAtItsMargin) {
    struct Case {
        int alignment;
        QPoint imageTopLeft;
    };
    // A 60 x 60 button with a 16 x 16 icon and a caption; margins of 3.
    const std::vector<Case> cases = {
        {CIconButton::ST_ALIGN_HORIZ, {3, 22}},
        {CIconButton::ST_ALIGN_VERT, {22, 3}},
        {CIconButton::ST_ALIGN_HORIZ_RIGHT, {41, 22}},
        {CIconButton::ST_ALIGN_OVERLAP, {0, 0}},
    };
    const QColor red(255, 0, 0);
    for (const Case& c : cases) {
        CIconButton button;
        button.setText(QStringLiteral("Create Ini"));
        button.resize(60, 60);
        button.SetIcons(QIcon(Filled(red)), CIconButton::BTNST_AUTO_NONE);
        button.SetAlignment(c.alignment);
        const QImage image = Snapshot(button);
        const QPoint corner = c.imageTopLeft;
        EXPECT_EQ(image.pixelColor(corner), red) << c.alignment;
        // Offset 15 is the icon's last pixel; together with the checks of the pixels before the
        // corner this pins its place.
        EXPECT_EQ(image.pixelColor(corner + QPoint(15, 15)), red) << c.alignment;
        if (corner.x() > 0) {
            EXPECT_NE(image.pixelColor(corner - QPoint(1, 0)), red) << c.alignment;
        }
        if (corner.y() > 0) {
            EXPECT_NE(image.pixelColor(corner - QPoint(0, 1)), red) << c.alignment;
        }
    }
}

TEST(IconButton, AFlatButtonRaisesItsFrameOnlyWhileHovered) {
    CIconButton clock;
    clock.setText(QStringLiteral("00:00:00"));
    clock.resize(90, 30);
    const QColor face = QApplication::palette().color(QPalette::Button);
    const QColor light = QApplication::palette().color(QPalette::Light);
    // With equal face and light colours the checks below could not tell a raised frame from a flat
    // one.
    ASSERT_NE(face, light);
    EXPECT_EQ(Snapshot(clock).pixelColor(0, 0), face);
    Hover(clock);
    EXPECT_EQ(Snapshot(clock).pixelColor(0, 0), light);
    Unhover(clock);
    EXPECT_EQ(Snapshot(clock).pixelColor(0, 0), face);
}

TEST(IconButton, ADefaultButtonThatIsNotFlatFramesItselfInBlack) {
    CIconButton button(nullptr, CIconButton::BS_DEFPUSHBUTTON);
    button.resize(60, 24);
    EXPECT_TRUE(button.IsDefault());
    // The black frame needs a button that is both default and not flat; the change to
    // BS_PUSHBUTTON below takes the default state away, and the frame with it.
    button.SetFlat(false);
    EXPECT_EQ(Snapshot(button).pixelColor(0, 0), QColor(Qt::black));
    button.SetButtonStyle(CIconButton::BS_PUSHBUTTON);
    EXPECT_FALSE(button.IsDefault());
    EXPECT_NE(Snapshot(button).pixelColor(0, 0), QColor(Qt::black));
}

TEST(IconButton, ACheckBoxButtonFlipsOnEveryClickAndDrawsPressedWhileChecked) {
    CIconButton box(nullptr, CIconButton::BS_CHECKBOX);
    box.resize(60, 24);
    const QColor in(0, 0, 200);
    const QColor out(0, 200, 0);
    box.SetColor(CIconButton::BTNST_COLOR_BK_IN, in, false);
    box.SetColor(CIconButton::BTNST_COLOR_BK_OUT, out, false);
    // The focus colour equals the idle one, so the unchecked fill looks the same with or without
    // the focus.
    box.SetColor(CIconButton::BTNST_COLOR_BK_FOCUS, out, false);
    int heard = 0;
    QObject::connect(&box, &QPushButton::clicked, [&heard] { ++heard; });
    EXPECT_EQ(box.GetCheck(), 0);
    EXPECT_EQ(Snapshot(box).pixelColor(30, 12), out);
    box.click();
    EXPECT_EQ(box.GetCheck(), 1);
    EXPECT_EQ(Snapshot(box).pixelColor(30, 12), in);
    box.click();
    EXPECT_EQ(box.GetCheck(), 0);
    EXPECT_EQ(heard, 2) << "the page still hears every click";
}

TEST(BitmapHoverButton, DrawsTheNormalHoveredOrPressedBitmapOverTheWholeButton) {
    CBitmapHoverButton button;
    button.resize(50, 20);
    // One missing bitmap refuses the whole set.
    EXPECT_FALSE(button.LoadBitmaps(Filled(Qt::blue), QPixmap(), Filled(Qt::red)));
    EXPECT_FALSE(button.HasBitmaps());
    ASSERT_TRUE(button.LoadBitmaps(Filled(Qt::blue), Filled(Qt::green), Filled(Qt::red)));
    // The 16 x 16 bitmap must be stretched for the last pixel of the 50 x 20 button to carry its
    // colour.
    EXPECT_EQ(Snapshot(button).pixelColor(49, 19), QColor(Qt::blue));
    Hover(button);
    EXPECT_TRUE(button.IsHovered());
    EXPECT_EQ(Snapshot(button).pixelColor(49, 19), QColor(Qt::green));
    // The mouse is still over the button here, so pressed wins over hovered.
    button.setDown(true);
    EXPECT_EQ(Snapshot(button).pixelColor(49, 19), QColor(Qt::red));
    button.setDown(false);
    button.setEnabled(false);
    EXPECT_FALSE(button.IsHovered()) << "disabling ends the hover";
}

}  // namespace
