// Debugger output: the stand-in for OutputDebugString. Every text goes to one process-wide
// sink. It is written to stderr only when the environment variable OXBEND_DEBUG_OUTPUT is "1",
// and is kept by every live DebugOutputCapture, so tests can read what was sent. Thread-safe;
// each call's text is kept whole (texts of two threads never interleave inside one call).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Sends one text to the debugger output, as given (no line end is added).
void WriteDebugOutput(std::string_view text);

// Keeps every text sent to the debugger output, from any thread, while it lives.
class DebugOutputCapture {
public:
    DebugOutputCapture();
    ~DebugOutputCapture();
    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

    // Each text in the order sent.
    std::vector<std::string> Messages() const;
    // All texts joined.
    std::string Text() const;
    void Clear();

private:
    friend void WriteDebugOutput(std::string_view text);
    std::vector<std::string> m_Messages;
};

}  // namespace platform
