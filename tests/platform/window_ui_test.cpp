/*
 * Tests the user-interface layer without opening a window. A message box goes to the installed
 * provider if there is one; otherwise the headless version writes it to the debug output and
 * answers with the first button. The provider holds for the whole process, not for one thread, and
 * must be removed before the headless behaviour returns. Tiles and progress bars are driven
 * through their interfaces, as a caller would do it, and then checked through the recorders' own
 * accessors.
 */
#include "platform/window_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/debug_output.h"
#include "platform/window_ui_recorder.h"

namespace {

using platform::DialogResult;
using platform::MessageBoxButtons;

TEST(Color, RgbPacksRedInTheLowByte) {
    // The static_asserts also keep Rgb usable in constant expressions.
    static_assert(platform::Rgb(0xFF, 0, 0) == 0x0000FF);
    static_assert(platform::Rgb(0, 0xFF, 0) == 0x00FF00);
    static_assert(platform::Rgb(0xFF, 0xFF, 0) == 0x00FFFF);  // yellow
    // 0x12 stays in the low byte, 0x34 moves up 8 bits and 0x56 moves up 16, so the hex text reads
    // in the order blue, green, red.
    static_assert(platform::Rgb(0x12, 0x34, 0x56) == 0x563412);
    constexpr platform::ColorRef color = platform::Rgb(0x12, 0x34, 0x56);
    EXPECT_EQ(platform::RedOf(color), 0x12);
    EXPECT_EQ(platform::GreenOf(color), 0x34);
    EXPECT_EQ(platform::BlueOf(color), 0x56);
}

TEST(MessageBox, ResultsKeepTheWindowsButtonValues) {
    // The numbers are those of the Win32 IDOK, IDCANCEL, IDYES and IDNO. They also appear in the
    // headless log line, so renumbering the enum would change that output.
    EXPECT_EQ(static_cast<int>(DialogResult::Ok), 1);
    EXPECT_EQ(static_cast<int>(DialogResult::Cancel), 2);
    EXPECT_EQ(static_cast<int>(DialogResult::Yes), 6);
    EXPECT_EQ(static_cast<int>(DialogResult::No), 7);
}

TEST(MessageBox, HeadlessAnswersTheFirstButtonAndLogsTheBox) {
    struct Case {
        MessageBoxButtons buttons;
        DialogResult answer;
    };
    // The answer depends on position, not meaning: AbortRetryIgnore gives Abort because that
    // button comes first.
    const std::vector<Case> cases = {
        {MessageBoxButtons::Ok, DialogResult::Ok},
        {MessageBoxButtons::OkCancel, DialogResult::Ok},
        {MessageBoxButtons::AbortRetryIgnore, DialogResult::Abort},
        {MessageBoxButtons::YesNoCancel, DialogResult::Yes},
        {MessageBoxButtons::YesNo, DialogResult::Yes},
        {MessageBoxButtons::RetryCancel, DialogResult::Retry},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the lines of earlier boxes out of the comparison.
        platform::DebugOutputCapture capture;
        EXPECT_EQ(platform::ShowMessageBox("MP Bin Code Fail", "Confirm", c.buttons), c.answer);
        // The answer is logged as its number, so the YesNo case ends in "-> 6" and CR LF.
        EXPECT_EQ(capture.Text(), "[MessageBox] Confirm: MP Bin Code Fail -> " +
                                      std::to_string(static_cast<int>(c.answer)) + "\r\n");
    }
}

TEST(MessageBox, InstalledProviderSeesEveryBoxFromAnyThreadUntilRemoved) {
    // The recorder lives outside the block, so it outlasts the installation that refers to it and
    // its records can still be read afterwards.
    platform::RecordingMessageBox recorder;
    {
        platform::ScopedMessageBoxProvider install(recorder);
        // One answer is queued for two boxes: the first box uses it up, and the worker's box gets
        // the default.
        recorder.QueueAnswer(DialogResult::Cancel);
        platform::MessageBoxRequest request;
        request.text = "All Serial Number have scan?";
        request.caption = "Confirm";
        request.buttons = MessageBoxButtons::OkCancel;
        request.icon = platform::MessageBoxIcon::Question;
        request.topmost = true;
        EXPECT_EQ(platform::ShowMessageBox(request), DialogResult::Cancel);

        // Starting from Cancel makes the Ok below proof that the worker's call delivered it.
        DialogResult fromWorker = DialogResult::Cancel;
        std::thread worker([&] { fromWorker = platform::ShowMessageBox("Fail"); });
        worker.join();
        EXPECT_EQ(fromWorker, DialogResult::Ok) << "no answer queued: the default button";
    }
    platform::DebugOutputCapture capture;
    EXPECT_EQ(platform::ShowMessageBox("after", "", MessageBoxButtons::YesNo), DialogResult::Yes);
    EXPECT_FALSE(capture.Text().empty()) << "the headless box is back";

    const auto requests = recorder.Requests();
    // Two requests, not three: the "after" box was shown once the provider was gone and did not
    // reach the recorder.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].caption, "Confirm");
    EXPECT_EQ(requests[0].buttons, MessageBoxButtons::OkCancel);
    EXPECT_EQ(requests[0].icon, platform::MessageBoxIcon::Question);
    EXPECT_TRUE(requests[0].topmost);
    EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"All Serial Number have scan?", "Fail"}));
}

TEST(SlotTile, RecordingTileKeepsStateAndHistory) {
    platform::RecordingSlotTile tile;
    platform::SlotTile& asInterface = tile;
    asInterface.SetText("Testing...");
    asInterface.SetPaintColors(0, platform::Rgb(0xFF, 0xFF, 0));
    asInterface.SetTextSize(20, 10);
    asInterface.Repaint();
    asInterface.SetText("Pass");
    asInterface.SetPaintColors(0, platform::Rgb(0, 0xFF, 0));
    asInterface.Repaint();

    EXPECT_EQ(asInterface.GetText(), "Pass");
    EXPECT_EQ(tile.TextColor(), 0u);
    EXPECT_EQ(tile.BackgroundColor(), 0x00FF00u);
    EXPECT_EQ(tile.TextHeight(), 20);
    EXPECT_EQ(tile.TextWidth(), 10);
    // Setting text, colours or size does not count as a repaint; only the two explicit calls do.
    EXPECT_EQ(tile.RepaintCount(), 2);
    EXPECT_EQ(tile.TextHistory(), (std::vector<std::string>{"Testing...", "Pass"}));
    // Each pair is text colour, then background. Yellow is 0x00FFFF because red sits in the low
    // byte.
    const std::vector<std::pair<platform::ColorRef, platform::ColorRef>> colors = {{0, 0x00FFFF},
                                                                                   {0, 0x00FF00}};
    EXPECT_EQ(tile.ColorHistory(), colors);
}

TEST(ProgressBar, PositionStaysWithinTheRange) {
    platform::RecordingProgressBar bar;
    platform::ProgressBar& asInterface = bar;
    EXPECT_EQ(bar.Lower(), 0);
    EXPECT_EQ(bar.Upper(), 100);
    asInterface.SetPos(40);
    // Positions outside 0 to 100 are clamped, not refused: 140 becomes 100 and -5 becomes 0.
    asInterface.SetPos(140);
    asInterface.SetPos(-5);
    asInterface.SetPos(75);
    asInterface.SetRange(0, 50);
    EXPECT_EQ(asInterface.GetPos(), 50) << "a narrower range pulls the position in";
    asInterface.SetPos(45);
    // The history has one entry for each of the five SetPos calls, holding the clamped value. The
    // move from 75 to 50 came from SetRange and is not recorded.
    EXPECT_EQ(bar.PositionHistory(), (std::vector<int>{40, 100, 0, 75, 45}));
    EXPECT_EQ(bar.Upper(), 50);
}

}  // namespace
