/*
 * Hands each debug text to the live captures and, when the environment asks for it, to stderr. A
 * capture joins a process-wide list when built and leaves it when destroyed; in between, writers
 * append straight into its message list. One lock covers the list, the messages and the stderr
 * write, so all captures see the texts in the same order.
 */
#include "platform/debug_output.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

// One lock for the sink: guards the capture list, every capture's texts and stderr writes.
std::mutex& SinkLock() {
    static std::mutex lock;
    return lock;
}

std::vector<DebugOutputCapture*>& Captures() {
    static std::vector<DebugOutputCapture*> captures;
    return captures;
}

bool ToStderr() {
    // The environment is read once, at the first write; changing the variable later has no effect.
    static const bool enabled = [] {
        const char* value = std::getenv("OXBEND_DEBUG_OUTPUT");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return enabled;
}

}  // namespace

void WriteDebugOutput(std::string_view text) {
    std::lock_guard<std::mutex> guard(SinkLock());
    for (DebugOutputCapture* capture : Captures()) {
        capture->m_Messages.emplace_back(text);
    }
    if (ToStderr()) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
}

DebugOutputCapture::DebugOutputCapture() {
    std::lock_guard<std::mutex> guard(SinkLock());
    Captures().push_back(this);
}

DebugOutputCapture::~DebugOutputCapture() {
    std::lock_guard<std::mutex> guard(SinkLock());
    auto& captures = Captures();
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

// Returns a copy made under the lock, because another thread may append once it is released.
std::vector<std::string> DebugOutputCapture::Messages() const {
    std::lock_guard<std::mutex> guard(SinkLock());
    return m_Messages;
}

std::string DebugOutputCapture::Text() const {
    std::lock_guard<std::mutex> guard(SinkLock());
    std::string text;
    for (const auto& message : m_Messages) {
        text += message;
    }
    return text;
}

void DebugOutputCapture::Clear() {
    std::lock_guard<std::mutex> guard(SinkLock());
    m_Messages.clear();
}

}  // namespace platform
