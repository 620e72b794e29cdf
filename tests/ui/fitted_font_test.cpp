// A page font narrowed to its captions, and the width a control needs for its caption.
#include "ui/fitted_font.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <memory>

namespace {

const QString kCaption = QStringLiteral("Mapping by DriveNo");

int Advance(const QFont& font) {
    // The measured text is fixed to the one caption, so a difference between two results comes
    // from the font alone.
    return QFontMetrics(font).horizontalAdvance(kCaption);
}

QFont PageFont() {
    QFont font(QStringLiteral("Arial"));
    // A size in pixels does not depend on the screen's resolution, and the test below reads it
    // back as 12.
    font.setPixelSize(12);
    return font;
}

TEST(NarrowedToFit, TheWidestStretchAtWhichTheCaptionFits) {
    const QFont font = PageFont();
    const int full = Advance(font);
    struct Case {
        int room;
        const char* what;
    };
    // With a full width of 120 the rooms would be 120, 117 and 108.
    for (const Case c : {Case{full, "room enough"}, Case{full - 3, "a little short"},
                         Case{full * 9 / 10, "a tenth short"}}) {
        const QFont fitted = NarrowedToFit(
            font, [&](const QFont& candidate) { return Advance(candidate) <= c.room; });
        EXPECT_LE(Advance(fitted), c.room) << c.what;
        EXPECT_EQ(fitted.pixelSize(), 12) << c.what << ": the height stays";
        // One step of stretch more must already overflow, which proves the result is the widest
        // fit and not just some fit.
        if (fitted.stretch() < QFont::Unstretched) {
            QFont wider(fitted);
            wider.setStretch(fitted.stretch() + 1);
            EXPECT_GT(Advance(wider), c.room) << c.what << ": no wider stretch fits";
        } else {
            // An unnarrowed font is right only for the first case, as both other rooms are smaller
            // than the full width.
            EXPECT_EQ(c.room, full);
        }
    }
}

TEST(NarrowedToFit, NoFitGivesTheNarrowest) {
    // A test that refuses every candidate still yields a usable font, at the lower bound of the
    // stretch.
    const QFont fitted = NarrowedToFit(PageFont(), [](const QFont&) { return false; });
    EXPECT_EQ(fitted.stretch(), kNarrowestStretch);
}

// The width the style leaves a button's text (as it draws it).
int TextRoom(const QAbstractButton& button, QStyle::SubElement element) {
    // initFrom copies the widget's rectangle, font metrics and state, so the button needs its
    // final font and size before this call. The text is no part of what it copies and is set
    // separately.
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return button.style()->subElementRect(element, &option, &button).width();
}

TEST(CaptionWidthNeed, ExactlyTheWidthAtWhichTheCaptionIsWhole) {
    QWidget page;
    auto* box = new QCheckBox(kCaption, &page);
    auto* button = new QPushButton(QStringLiteral("Save &As"), &page);
    auto* label = new QLabel(kCaption, &page);
    // Margin and frame make the label need more than its text, so a width that forgot either would
    // fail below.
    label->setMargin(3);
    label->setFrameShape(QFrame::Box);
    const QFont font = PageFont();
    for (QWidget* control : {static_cast<QWidget*>(box), static_cast<QWidget*>(button),
                             static_cast<QWidget*>(label)}) {
        control->setFont(font);
        control->resize(CaptionWidthNeed(*control, font), 20);
    }
    const int text = Advance(font);
    EXPECT_EQ(TextRoom(*box, QStyle::SE_CheckBoxContents), text);
    // The ampersand only marks the shortcut letter and takes no width, so the text measured is
    // "Save As".
    EXPECT_EQ(TextRoom(*button, QStyle::SE_PushButtonContents),
              QFontMetrics(font).horizontalAdvance(QStringLiteral("Save As")));
    // contentsRect leaves out the frame but still holds the margin, so 3 pixels come off at each
    // side.
    EXPECT_EQ(label->contentsRect().width() - 2 * label->margin(), text);
    label->setWordWrap(true);
    EXPECT_EQ(CaptionWidthNeed(*label, font), 0) << "a wrapping caption has no one width";
}

}  // namespace
