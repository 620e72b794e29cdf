/*
 * Checks the tile that shows a slot's result or a status text: how its text splits into lines,
 * which text size it takes, and what it paints. The rules for lines and sizes are plain functions,
 * tested with tables. The widget tests write the station settings before they construct a
 * CColorEdit, set its text and colours, and take a Snapshot before they look at pixels, the
 * lowered text size or the tool tip. Whether the widget is enabled decides which of its two sets
 * of colours is used.
 */
#include "ui/color_edit.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QThread>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "qt_test_app.h"
#include "station_fixture.h"
#include "ui/color_tile_text.h"

namespace {

using oxbend_test::HasPixelOf;
using oxbend_test::PumpUntil;
using oxbend_test::Snapshot;
using platform::Rgb;

TEST(TileLines, StarsSeparateLinesAndAnEmptyLineEndsTheDrawing) {
    struct Case {
        std::string text;
        int limit;
        std::vector<std::string> lines;
    };
    // Builds "L1*L2*...*L30", more lines than either limit lets through.
    std::string thirty;
    for (int i = 1; i <= 30; ++i) {
        thirty += (i > 1 ? "*L" : "L") + std::to_string(i);
    }
    std::vector<std::string> first25;
    std::vector<std::string> first9;
    for (int i = 1; i <= 25; ++i) {
        (i <= 9 ? first9 : first25).push_back("L" + std::to_string(i));
    }
    // The loop put L1 to L9 in first9 and only L10 to L25 in first25; this puts the nine in front
    // to complete the 25.
    first25.insert(first25.begin(), first9.begin(), first9.end());
    // The first empty piece ends the list: "A**B" gives only A, and "*Pass" gives nothing because
    // its first piece is already empty. Lines past the limit are dropped without a mark.
    const std::vector<Case> cases = {
        {"Pass*Short*Enabled", 25, {"Pass", "Short", "Enabled"}},
        {"Pass*", 25, {"Pass"}},
        {"*Pass", 25, {}},
        {"Testing", 25, {"Testing"}},
        {"", 25, {}},
        {"A**B", 25, {"A"}},
        {"Fail*I_x24*Issue Identify", 2, {"Fail", "I_x24"}},
        {thirty, 25, first25},
        {thirty, 9, first9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TileLines(c.text, c.limit), c.lines) << c.text;
    }
    // The limit does not follow the size of the number: 12 lies between 8 and 16, yet gets 9 lines
    // like 24.
    EXPECT_EQ(TileLineLimit(8), 25);
    EXPECT_EQ(TileLineLimit(16), 25);
    EXPECT_EQ(TileLineLimit(24), 9);
    EXPECT_EQ(TileLineLimit(12), 9);
}

TEST(TileTextSize, SettingsDecideWhetherACallersSizeIsTaken) {
    struct Case {
        TileTextSize setting;
        TileTextSize initial;
        TileTextSize request;
        TileTextSize afterRequest;
    };
    const std::vector<Case> cases = {
        {{0, 0}, {20, 9}, {18, 9}, {20, 9}},    // width reads 0: the request changes nothing
        {{0, 0}, {20, 9}, {50, 50}, {50, 50}},  // 50 by 50 always
        {{0, 12}, {20, 12}, {18, 9}, {18, 9}},  // height 0, width set: taken
        {{20, 9}, {20, 9}, {18, 9}, {20, 9}},   // a configured height keeps the size
        {{30, 0}, {30, 9}, {20, 10}, {30, 9}},
    };
    for (const Case& c : cases) {
        // A zero is replaced on its own, height by 20 and width by 9, so {30, 0} becomes {30, 9}
        // and {0, 12} becomes {20, 12}.
        const TileTextSize initial = InitialTileTextSize(c.setting);
        EXPECT_EQ(initial, c.initial);
        // An empty result means the request is refused, and the tile stays at its initial size.
        EXPECT_EQ(RequestedTileTextSize(c.setting, c.request).value_or(initial), c.afterRequest);
    }
}

TEST(TileTextSize, SmallStationsLowerTheText) {
    EXPECT_EQ(TileTextSizeForSlots({20, 9}, 8), (TileTextSize{15, 6}));
    EXPECT_EQ(TileTextSizeForSlots({20, 9}, 16), (TileTextSize{15, 6}));
    // Not a cap at 15 by 6: {17, 7} is larger and still stays as it is.
    EXPECT_EQ(TileTextSizeForSlots({17, 7}, 8), (TileTextSize{17, 7}));
    EXPECT_EQ(TileTextSizeForSlots({20, 9}, 24), (TileTextSize{20, 9}));
}

class ColorEditTest : public oxbend_test::SampleStationTest {};

TEST_F(ColorEditTest, TheTileTakesItsSizeFromTheSettingsAndKeepsALoweredOne) {
    SetStationSetting("ColorEditTextH", "0");
    SetStationSetting("ColorEditTextW", "12");
    CColorEdit tile;
    EXPECT_EQ(tile.TextSize(), (TileTextSize{20, 12}));
    tile.SetTextSize(18, 9);
    EXPECT_EQ(tile.TextSize(), (TileTextSize{18, 9}));

    SetStationSetting("ColorEditTextH", "20");
    SetStationSetting("ColorEditTextW", "9");
    SetStationSetting("SlotNumber", "8");
    CColorEdit small;
    small.setEnabled(false);
    small.resize(120, 80);
    Snapshot(small);
    EXPECT_EQ(small.TextSize(), (TileTextSize{15, 6}));
    // With 24 slots a size of 20 by 9 would not be lowered, but the tile now holds 15 by 6 and
    // does not go back to the settings.
    SetStationSetting("SlotNumber", "24");
    Snapshot(small);
    EXPECT_EQ(small.TextSize(), (TileTextSize{15, 6})) << "the lowered size stays";
}

TEST_F(ColorEditTest, AWorkersTextAndColoursArePaintedByTheGuiThread) {
    CColorEdit tile;
    tile.setEnabled(false);  // a slot tile
    tile.resize(160, 120);
    tile.show();
    const QColor red(255, 0, 0);
    const QColor yellow(255, 255, 0);
    // No red yet, so red found later can only come from the worker's colours.
    ASSERT_FALSE(HasPixelOf(Snapshot(tile), red));

    std::atomic<bool> workerDone{false};
    std::thread worker([&] {
        tile.SetPaintColors(Rgb(255, 255, 0), Rgb(255, 0, 0));  // yellow on red
        tile.SetText("Fail*I_x24");
        tile.GetErrorCodeText().Set("I_x24");
        tile.GetStateText().Set("Error");
        tile.Repaint();
        workerDone = true;
    });
    // While this thread waits here it runs no events, so a Repaint that waited for the GUI thread
    // to paint would hang the test. The worker may only leave its request behind.
    worker.join();
    ASSERT_TRUE(workerDone);
    EXPECT_EQ(tile.GetText(), "Fail*I_x24");
    EXPECT_EQ(tile.GetErrorCodeText().Get(), "I_x24");

    // The repaint waits for the GUI thread's event loop.
    ASSERT_TRUE(PumpUntil([&] { return HasPixelOf(Snapshot(tile), red); }));
    const QImage image = Snapshot(tile);
    EXPECT_EQ(image.pixelColor(0, 0).rgb(), QColor(Qt::black).rgb()) << "one-pixel frame";
    // The last row inside the frame, below the text, shows the bare fill.
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 2).rgb(), red.rgb());
    EXPECT_TRUE(HasPixelOf(image, yellow)) << "the text";
}

TEST_F(ColorEditTest, ATextStartingWithAStarDrawsNothingOverTheFill) {
    CColorEdit tile;
    tile.setEnabled(false);
    tile.resize(160, 60);
    tile.SetPaintColors(Rgb(0, 0, 0), Rgb(0, 255, 0));
    tile.SetText("*Pass");
    const QImage image = Snapshot(tile);
    // Leaves out the one-pixel frame and checks every pixel within it; ASSERT stops at the first
    // wrong one instead of reporting thousands.
    for (int y = 1; y < image.height() - 1; ++y) {
        for (int x = 1; x < image.width() - 1; ++x) {
            ASSERT_EQ(image.pixelColor(x, y).rgb(), QColor(0, 255, 0).rgb()) << x << "," << y;
        }
    }
}

TEST_F(ColorEditTest, AnEnabledBoxIgnoresThePaintColours) {
    CColorEdit status;
    status.resize(200, 40);
    status.SetPaintColors(Rgb(0, 0, 0), Rgb(255, 0, 0));
    // The second colour, blue, is the one expected as the fill of an enabled box. It is read near
    // the right edge, past the end of the text, so that no letter is hit.
    status.SetColors(Rgb(0, 0, 0), Rgb(0, 0, 255), Rgb(0, 0, 0), Rgb(0, 255, 0));
    status.SetText("Reading the table ...");
    const QImage image = Snapshot(status);
    EXPECT_FALSE(HasPixelOf(image, QColor(255, 0, 0)));
    EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() / 2).rgb(),
              QColor(0, 0, 255).rgb());
}

TEST_F(ColorEditTest, ABoxOneLineHighShowsALongTextOnOneLineWithTheWholeTextAsItsTip) {
    struct Case {
        int width;
        int height;
        bool cut;
    };
    const QString text = QStringLiteral(
        "Fail, 12, Read later bad block table of the drive failed after the second try");
    // Only the first box cuts the text: 900 pixels hold it on one line, and a height of 200 leaves
    // room for more lines at the same narrow width.
    for (const Case& c : std::vector<Case>{{200, 20, true}, {900, 20, false}, {200, 200, false}}) {
        CColorEdit status;
        status.resize(c.width, c.height);
        status.SetText(text.toStdString());
        Snapshot(status);
        EXPECT_EQ(status.toolTip(), c.cut ? text : QString()) << c.width << "x" << c.height;
    }
    CColorEdit status;
    status.resize(200, 20);
    status.SetText(text.toStdString());
    // This drawing sets the tip, so that the next one has something to clear.
    Snapshot(status);
    status.SetText("Pass");
    Snapshot(status);
    EXPECT_EQ(status.toolTip(), QString()) << "a text that fits again drops the tip";
}

}  // namespace
