/*
 * Drives real message boxes from code and checks what they show and which answer comes back.
 * Asking for a box blocks until it is answered, so each test first hands WhenModal the action that
 * inspects the box and presses a button, and only then asks. The first test asks from a worker
 * thread through the platform function, the others call the box object directly on the GUI thread.
 */
#include "ui/qt_message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QThread>
#include <atomic>
#include <thread>
#include <vector>

#include "qt_test_app.h"

namespace {

using oxbend_test::PumpUntil;
using oxbend_test::WhenModal;
using platform::DialogResult;
using platform::MessageBoxButtons;

TEST(QtMessageBox, AWorkersBoxIsShownOnTheGuiThreadAndTheWorkerWaitsUntilItCloses) {
    CQtMessageBox boxes;
    // Routes platform::ShowMessageBox to the Qt boxes for this scope. It is declared after the
    // boxes, so it is removed before they are destroyed.
    platform::ScopedMessageBoxProvider provider(boxes);
    // The two flags are read on one thread while the other may be writing them, hence atomic. The
    // answer and workerWaited are plain, as the test reads them only after the join.
    std::atomic<bool> answered{false};
    std::atomic<bool> clicked{false};
    DialogResult answer = DialogResult::Ok;

    bool boxOnGuiThread = false;
    bool answeredWhileUp = true;
    bool workerWaited = false;
    QString text, caption;
    WhenModal<QMessageBox>([&](QMessageBox& box) {
        boxOnGuiThread = box.thread() == QThread::currentThread() &&
                         QThread::currentThread() == QApplication::instance()->thread();
        text = box.text();
        caption = box.windowTitle();
        // Taken before the click: the worker sets this flag only once its call has returned, so
        // true here would mean it had not waited.
        answeredWhileUp = answered;
        // Set before the click, because the click can release the worker at once, and it would
        // then still read false.
        clicked = true;
        box.button(QMessageBox::Cancel)->click();
    });
    std::thread worker([&] {
        answer = platform::ShowMessageBox("Slot 3: <b>no card</b>\r\nRetry?", "Confirm",
                                          MessageBoxButtons::OkCancel);
        // The worker comes back only after the box was answered.
        workerWaited = clicked;
        answered = true;
    });
    // The GUI thread has to keep handling events here, since the box opens on it. Joining first
    // would leave each thread waiting for the other.
    EXPECT_TRUE(PumpUntil([&] { return answered.load(); }));
    worker.join();

    EXPECT_TRUE(boxOnGuiThread);
    EXPECT_FALSE(answeredWhileUp);
    EXPECT_TRUE(workerWaited);
    // The line ending \r\n becomes a single \n, while the tag characters stay in the text as
    // given.
    EXPECT_EQ(text, "Slot 3: <b>no card</b>\nRetry?");
    EXPECT_EQ(caption, "Confirm");
    EXPECT_EQ(answer, DialogResult::Cancel);
}

TEST(QtMessageBox, EveryButtonAnswersWithItsWindowsValue) {
    struct Case {
        MessageBoxButtons buttons;
        QMessageBox::StandardButton press;
        DialogResult answer;
    };
    const std::vector<Case> cases = {
        {MessageBoxButtons::Ok, QMessageBox::Ok, DialogResult::Ok},
        {MessageBoxButtons::OkCancel, QMessageBox::Ok, DialogResult::Ok},
        {MessageBoxButtons::AbortRetryIgnore, QMessageBox::Ignore, DialogResult::Ignore},
        {MessageBoxButtons::YesNoCancel, QMessageBox::No, DialogResult::No},
        {MessageBoxButtons::YesNo, QMessageBox::Yes, DialogResult::Yes},
        {MessageBoxButtons::RetryCancel, QMessageBox::Retry, DialogResult::Retry},
    };
    CQtMessageBox boxes;
    for (const Case& c : cases) {
        int buttonCount = 0;
        bool firstIsDefault = false;
        // Each request opens a box of its own, so the action is set anew for every case.
        WhenModal<QMessageBox>([&](QMessageBox& box) {
            buttonCount = static_cast<int>(box.buttons().size());
            // Only checks that some button is the default. Which one it is comes out in the Enter
            // test below.
            firstIsDefault = box.defaultButton() != nullptr;
            box.button(c.press)->click();
        });
        platform::MessageBoxRequest request;
        request.text = "ghDLL_Hubwalk is NULL";
        request.buttons = c.buttons;
        // Asked on the GUI thread itself, the box is shown at once.
        EXPECT_EQ(boxes.Show(request), c.answer);
        EXPECT_GE(buttonCount, 1);
        EXPECT_TRUE(firstIsDefault);
    }
}

// Enter presses the default button the request names (the first unless it names another), and
// a box without an operator answers with that button too.
TEST(QtMessageBox, EnterPressesTheDefaultButtonTheRequestNames) {
    struct Case {
        int defaultButton;
        DialogResult answer;
    };
    CQtMessageBox boxes;
    // The index counts from 0 in the order of the button set, so for YesNo 0 is Yes and 1 is No.
    for (const Case c : {Case{0, DialogResult::Yes}, Case{1, DialogResult::No}}) {
        SCOPED_TRACE(c.defaultButton);
        WhenModal<QMessageBox>([](QMessageBox& box) {
            // Sent to the box itself and not to a button, so the box has to pick its default
            // button.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(&box, &enter);
        });
        platform::MessageBoxRequest request;
        request.text = "Close?";
        request.buttons = MessageBoxButtons::YesNo;
        request.defaultButton = c.defaultButton;
        EXPECT_EQ(boxes.Show(request), c.answer);
        // The same request without any window must give the same answer, so code behaves alike
        // with and without an operator.
        platform::HeadlessMessageBox headless;
        EXPECT_EQ(headless.Show(request), c.answer);
    }
}

TEST(QtMessageBox, ABoxWithoutCaptionIsTitledWithTheProgramsName) {
    CQtMessageBox boxes;
    QString caption;
    WhenModal<QMessageBox>([&](QMessageBox& box) {
        caption = box.windowTitle();
        box.button(QMessageBox::Ok)->click();
    });
    platform::MessageBoxRequest request;
    // The caption is left unset, which is the case under test.
    request.text = "gLib_ListVlDevice is NULL";
    boxes.Show(request);
    EXPECT_EQ(caption, "oxbend");
}

}  // namespace
