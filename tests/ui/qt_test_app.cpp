// One application object for the test program, on the offscreen platform, in the program's
// style.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "qt_test_app.h"
#include "ui/station_style.h"

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // A run may give the offscreen platform options (a screen of another size, say).
        if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QStringLiteral("offscreen"))) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        static int argc = 1;
        static char name[] = "ui_tests";
        static char* argv[] = {name, nullptr};
        m_Application = std::make_unique<QApplication>(argc, argv);
        QApplication::setApplicationName(QStringLiteral("oxbend"));
        // The program's look, as its start sets it.
        InstallStationStyle();
    }
    void TearDown() override { m_Application.reset(); }

private:
    std::unique_ptr<QApplication> m_Application;
};

// A test leaves no timer behind: a WhenModal step whose window never came is cancelled at the
// test's end (and fails it) instead of firing in a later test on the locals of this one.
class PendingModalStepCheck : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& /*test*/) override {
        std::vector<QTimer*> left;
        left.swap(oxbend_test::PendingModalSteps());
        for (QTimer* timer : left) {
            delete timer;
        }
        EXPECT_TRUE(left.empty())
            << left.size() << " WhenModal step(s) still waited for a window at the test's end";
    }
};

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);
const auto* const gPendingModalStepCheck = [] {
    auto* check = new PendingModalStepCheck;
    ::testing::UnitTest::GetInstance()->listeners().Append(check);
    return check;
}();

}  // namespace
