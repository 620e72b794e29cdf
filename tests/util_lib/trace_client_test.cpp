/*
 * Checks that each trace call reaches the viewer window as one record of fixed size, whatever the
 * length or kind of its text. The fixture registers a capturing viewer under the expected class
 * and title before each test and takes it out afterwards. A call delivers through OnCopyData
 * before it returns, so the tests read the captured records straight after it. The threaded test
 * joins its threads first.
 */
#include "util_lib/trace_client.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using util_lib::TraceCopyData;

// A viewer window that keeps every record's fields and its 255 payload bytes.
class CapturingViewer : public util_lib::TraceViewerWindow {
public:
    struct Received {
        std::uint32_t dwData;
        std::uint32_t cbData;
        std::array<char, util_lib::kTracePayloadBytes> payload;
        // Reads up to the first zero byte, so the payload must contain one.
        std::string Text() const { return std::string(payload.data()); }
    };

    void OnCopyData(const TraceCopyData& record) override {
        Received received{record.dwData, record.cbData, {}};
        // The bytes are copied by the record's own count, which must not exceed the 255 bytes of
        // the array.
        std::memcpy(received.payload.data(), record.lpData, record.cbData);
        // No lock is taken here, so the threaded test relies on records being delivered one at a
        // time.
        m_Received.push_back(received);
    }

    std::vector<Received> m_Received;
};

class TraceClient : public ::testing::Test {
protected:
    void SetUp() override {
        util_lib::RegisterTraceWindow(util_lib::kTraceWindowClass, util_lib::kTraceWindowTitle,
                                      &m_Viewer);
    }
    // Registering null removes the entry. The viewer is a member of the fixture, and a pointer
    // left behind would outlive it.
    void TearDown() override {
        util_lib::RegisterTraceWindow(util_lib::kTraceWindowClass, util_lib::kTraceWindowTitle,
                                      nullptr);
    }

    CapturingViewer m_Viewer;
};

TEST_F(TraceClient, EachCallDeliversItsTextInTheFixedPayload) {
    struct Case {
        std::function<void()> call;
        std::string text;
    };
    // Empty text still sends a record, line ends are kept as given, and a wide character outside
    // ASCII arrives as a single "?".
    const std::vector<Case> cases = {
        {[] { util_lib::TraceHex(0); }, "0x0"},
        {[] { util_lib::TraceHex(255); }, "0xff"},
        {[] { util_lib::TraceHex(0xDEADBEEF); }, "0xdeadbeef"},
        {[] { util_lib::TraceText("slot 3 done"); }, "slot 3 done"},
        {[] { util_lib::TraceText(""); }, ""},
        {[] { util_lib::TraceWideText(u"wide \u00e9"); }, "wide ?"},
        {[] { util_lib::TraceString(std::string("kept\r\n")); }, "kept\r\n"},
        {[] { util_lib::TraceStringCopy(std::string("copy")); }, "copy"},
    };
    for (const Case& c : cases) {
        m_Viewer.m_Received.clear();
        c.call();
        ASSERT_EQ(m_Viewer.m_Received.size(), 1u) << c.text;
        const CapturingViewer::Received& received = m_Viewer.m_Received.front();
        EXPECT_EQ(received.dwData, 0u);
        EXPECT_EQ(received.cbData, 255u);
        EXPECT_EQ(received.Text(), c.text);
        // The terminator must follow the text directly; for "0x0" that is payload[3].
        EXPECT_EQ(received.payload[c.text.size()], '\0');
    }
}

TEST_F(TraceClient, ALongTextIsCutToThePayload) {
    // Of the 255 bytes one is kept for the terminator, which leaves 254 for text.
    util_lib::TraceString(std::string(1000, 'a'));
    ASSERT_EQ(m_Viewer.m_Received.size(), 1u);
    EXPECT_EQ(m_Viewer.m_Received.front().Text(), std::string(254, 'a'));
    EXPECT_EQ(m_Viewer.m_Received.front().payload[254], '\0');
    // The nearest length that no longer fits: 255 characters lose just one.
    util_lib::TraceText(std::string(255, 'b').c_str());
    EXPECT_EQ(m_Viewer.m_Received.back().Text(), std::string(254, 'b'));
}

TEST_F(TraceClient, WithoutTheViewersWindowACallDoesNothing) {
    util_lib::RegisterTraceWindow(util_lib::kTraceWindowClass, util_lib::kTraceWindowTitle,
                                  nullptr);
    util_lib::TraceHex(1);
    util_lib::TraceText("lost");
    EXPECT_TRUE(m_Viewer.m_Received.empty());

    // A viewer registered under another title must receive nothing, even while the expected window
    // is absent.
    CapturingViewer other;
    EXPECT_EQ(util_lib::RegisterTraceWindow("TMainFrame", "Other Window", &other), nullptr);
    util_lib::TraceText("not for another title");
    EXPECT_TRUE(other.m_Received.empty());
}

TEST_F(TraceClient, CallsFromManyThreadsEachArriveWhole) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The number is captured by value, because the loop changes its own t while the threads
        // run.
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) {
                util_lib::TraceString("thread " + std::to_string(t));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Four threads with 50 calls each give 200 records, none lost or merged.
    ASSERT_EQ(m_Viewer.m_Received.size(), 200u);
    for (const auto& received : m_Viewer.m_Received) {
        // rfind from position 0 can match only at the start, so this tests the prefix.
        EXPECT_EQ(received.Text().rfind("thread ", 0), 0u);
    }
}

}  // namespace
