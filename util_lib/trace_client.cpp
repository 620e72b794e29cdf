#include "util_lib/trace_client.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace util_lib {

namespace {

// The one top-level window that answers to the viewer's class and title, if any.
std::mutex gWindowLock;
TraceViewerWindow* gViewerWindow = nullptr;

// Fills a buffer of the caller's stack with the text, cut so that it ends within the payload,
// and sends it to the viewer when there is one.
void SendTrace(const char* text, std::size_t length) {
    std::array<char, kTraceBufferBytes> buffer{};
    const std::size_t kept = length < kTracePayloadBytes ? length : kTracePayloadBytes - 1;
    std::memcpy(buffer.data(), text, kept);
    TraceCopyData record;
    record.dwData = 0;
    record.cbData = kTracePayloadBytes;
    record.lpData = buffer.data();
    // Held while the viewer handles the record, so a window is not unregistered under a send.
    std::lock_guard<std::mutex> lock(gWindowLock);
    if (gViewerWindow != nullptr) {
        gViewerWindow->OnCopyData(record);
    }
}

}  // namespace

TraceViewerWindow* RegisterTraceWindow(const std::string& windowClass, const std::string& title,
                                       TraceViewerWindow* window) {
    std::lock_guard<std::mutex> lock(gWindowLock);
    TraceViewerWindow* previous = gViewerWindow;
    if (windowClass == kTraceWindowClass && title == kTraceWindowTitle) {
        gViewerWindow = window;
        return previous;
    }
    return nullptr;
}

void TraceHex(std::uint32_t value) {
    char text[16];
    const int length = std::snprintf(text, sizeof text, "0x%" PRIx32, value);
    SendTrace(text, static_cast<std::size_t>(length));
}

void TraceText(const char* text) {
    const char* shown = text != nullptr ? text : "(null)";
    SendTrace(shown, std::strlen(shown));
}

void TraceWideText(const char16_t* text) {
    // Characters outside the 8-bit code page's ASCII part have no safe single byte: they show
    // as "?".
    std::string narrow;
    for (const char16_t* at = text != nullptr ? text : u"(null)"; *at != 0; ++at) {
        narrow.push_back(*at < 0x80 ? static_cast<char>(*at) : '?');
    }
    SendTrace(narrow.c_str(), narrow.size());
}

void TraceString(const std::string& text) {
    // A string object may hold a zero byte; the text ends there, as the viewer reads it.
    SendTrace(text.c_str(), std::strlen(text.c_str()));
}

void TraceStringCopy(std::string text) {
    TraceString(text);
}

}  // namespace util_lib
