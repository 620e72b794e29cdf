// The trace client: five functions that each send one line of debug text to the trace viewer,
// a program outside the station found by its window (class "TMainFrame", title "TRACE Window").
// The text travels as a copy-data record whose payload is always 255 bytes: the text in the
// 8-bit code page, ended by a zero byte.
//
// The viewer's window stands behind TraceViewerWindow, an interface of our own: by default no
// viewer is there and a call does nothing, as on a PC without the viewer running. The send is
// synchronous: a call returns when the viewer has taken the record. Any thread may call.
#pragma once

#include <cstdint>
#include <string>

namespace util_lib {

inline constexpr char kTraceWindowClass[] = "TMainFrame";
inline constexpr char kTraceWindowTitle[] = "TRACE Window";
inline constexpr std::uint32_t kTraceBufferBytes = 256;
inline constexpr std::uint32_t kTracePayloadBytes = 255;

// The copy-data record the viewer receives (WM_COPYDATA).
struct TraceCopyData {
    std::uint32_t dwData = 0;
    std::uint32_t cbData = 0;
    const void* lpData = nullptr;
};

// A top-level window that takes copy-data messages.
class TraceViewerWindow {
public:
    virtual ~TraceViewerWindow() = default;
    // The message, sent from the caller's thread; the viewer copies what it keeps.
    virtual void OnCopyData(const TraceCopyData& record) = 0;
};

// Makes `window` the top-level window of the given class and title (null: none); returns the one
// there before. Only a window of the viewer's class and title receives the traces.
TraceViewerWindow* RegisterTraceWindow(const std::string& windowClass, const std::string& title,
                                       TraceViewerWindow* window);

void TraceHex(std::uint32_t value);         // "0x%x"
void TraceText(const char* text);           // "%s"
void TraceWideText(const char16_t* text);   // "%ls": into the 8-bit code page
void TraceString(const std::string& text);  // unchanged
void TraceStringCopy(std::string text);     // unchanged

}  // namespace util_lib
