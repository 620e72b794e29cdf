/*
 * Sends debug texts and reads them back through capture objects, which collect what is written
 * while they exist. The first test nests two captures to show that an inner one does not take
 * texts away from the outer one. The second writes from eight threads at once and looks at the
 * result only after joining them, so that lost, split or mixed texts would show in the counts or
 * sizes.
 */
#include "platform/debug_output.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(DebugOutput, CaptureKeepsTextsSentWhileItLives) {
    platform::WriteDebugOutput("before\r\n");
    platform::DebugOutputCapture outer;
    platform::WriteDebugOutput("one\r\n");
    {
        platform::DebugOutputCapture inner;
        platform::WriteDebugOutput("two");
        EXPECT_EQ(inner.Messages(), std::vector<std::string>{"two"});
    }
    platform::WriteDebugOutput("");
    EXPECT_EQ(outer.Messages(), (std::vector<std::string>{"one\r\n", "two", ""}));
    EXPECT_EQ(outer.Text(), "one\r\ntwo");
    outer.Clear();
    EXPECT_TRUE(outer.Messages().empty());
}

TEST(DebugOutput, TextsFromManyThreadsArriveWhole) {
    platform::DebugOutputCapture capture;
    constexpr int kThreads = 8;
    constexpr int kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            const std::string line = "slot " + std::to_string(t) + std::string(64, 'x') + "\r\n";
            for (int i = 0; i < kEach; ++i) {
                platform::WriteDebugOutput(line);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    const auto messages = capture.Messages();
    ASSERT_EQ(messages.size(), static_cast<std::size_t>(kThreads * kEach));
    std::vector<int> perThread(kThreads);
    for (const auto& message : messages) {
        ASSERT_EQ(message.size(), 6u + 64u + 2u);
        // The thread digit sits at index 5, right after the five characters of "slot ". This works
        // only while kThreads is at most 10, since a two-digit number would also break the size
        // check.
        ++perThread[message[5] - '0'];
    }
    for (int count : perThread) {
        EXPECT_EQ(count, kEach);
    }
}

}  // namespace
