// How the Set Param page's writing controls look: "Create Ini" shows its icon in colour when it
// can be pressed and greyed when not, and the animation that stands in its place while a
// configuration is written plays while it is shown.
#include <gtest/gtest.h>

#include <QMovie>

#include "ui/param_ini_fixture.h"
#include "ui/qt_test_app.h"
#include "set_param/set_param_ids.h"
#include "ui/animate_ctrl.h"
#include "ui/control_ids.h"
#include "ui/icon_button.h"

namespace {

using namespace set_param_ids;

class SetParamLookTest : public oxbend_test::ParamIniPageTest {};

// The green of the icon's plus.
const QColor kIconGreen(0, 150, 0);

TEST_F(SetParamLookTest, CreateIniShowsItsIconInColourOnlyWhenItCanBePressed) {
    OpenAt(SetParamLogic::kMP);
    m_Page.show();
    auto* createIni = FindControl<CIconButton>(&m_Page, kCreateIni);
    ASSERT_NE(createIni, nullptr);
    ASSERT_TRUE(createIni->isEnabled());
    EXPECT_TRUE(oxbend_test::HasPixelOf(oxbend_test::Snapshot(*createIni), kIconGreen));
    createIni->setEnabled(false);
    EXPECT_FALSE(oxbend_test::HasPixelOf(oxbend_test::Snapshot(*createIni), kIconGreen));
}

TEST_F(SetParamLookTest, TheWritingAnimationPlaysWhileItIsShown) {
    OpenAt(SetParamLogic::kMP);
    m_Page.show();
    auto* animation = FindControl<CAnimateCtrl>(&m_Page, kAnimation);
    ASSERT_NE(animation, nullptr);
    ASSERT_TRUE(animation->Movie()->isValid());
    EXPECT_GT(animation->Movie()->frameCount(), 1);
    EXPECT_FALSE(animation->isVisible());
    EXPECT_FALSE(animation->IsPlaying());

    animation->show();
    EXPECT_TRUE(animation->IsPlaying());
    const int first = animation->Movie()->currentFrameNumber();
    EXPECT_TRUE(oxbend_test::PumpUntil(
        [&] { return animation->Movie()->currentFrameNumber() != first; }, 3000))
        << "the frames move on";
    animation->hide();
    EXPECT_FALSE(animation->IsPlaying());
}

}  // namespace
