/*
 * Provides the walk's context and its debug log. Lines are appended to dout.log only if that file
 * already exists, under a named semaphore created on first use and kept until
 * CloseDebugLogSemaphore.
 */
#include "hubwalk/Class/usb_device.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/file_system.h"
#include "platform/named_semaphore.h"
#include "platform/usb_topology.h"

namespace hubwalk {
namespace {

std::atomic<int> gStartupCount{0};
std::mutex gSemaphoreLock;
std::unique_ptr<platform::NamedSemaphore> gSemaphore;

// The reference is used after the lock is released, so the semaphore must not be closed while a
// write is running.
platform::NamedSemaphore& DebugLogSemaphore() {
    std::lock_guard<std::mutex> guard(gSemaphoreLock);
    if (!gSemaphore) {
        gSemaphore = std::make_unique<platform::NamedSemaphore>("VL_Semaphore");
    }
    return *gSemaphore;
}

}  // namespace

USBDevice::USBDevice() {
    LogEnabled = 0;
    WriteDebugLog(*this, "Ver 1.1");
    // Every system other than XP gets OSType 1 and the "Windows 7" line.
    if (GetOsVersionString().find("Microsoft Windows XP") != std::string::npos) {
        OSType = 0;
        WriteDebugLog(*this, "Windows XP");
    } else {
        OSType = 1;
        WriteDebugLog(*this, "Windows 7");
    }
}

void WriteDebugLog(const USBDevice&, const std::string& text) {
    constexpr char kDebugLog[] = ".\\dout.log";
    if (!platform::FileExists(kDebugLog)) {
        return;
    }
    // Text mode: every line end becomes CR LF.
    std::string line;
    for (const char c : text + "\n") {
        if (c == '\n') {
            line += '\r';
        }
        line += c;
    }
    platform::NamedSemaphore& semaphore = DebugLogSemaphore();
    semaphore.Wait();
    platform::AppendToFile(kDebugLog, line);
    semaphore.Release();
}

void WriteDetailLog(const USBDevice& context, const std::string& text) {
    if (context.LogEnabled) {
        WriteDebugLog(context, text);
    }
}

std::string GetOsVersionString() {
    return platform::OsProductDescription();
}

void CtrldeviceInitialize() {
    // The old count is tested, so the semaphore is prepared when the count leaves 0.
    if (gStartupCount++ == 0) {
        DebugLogSemaphore();
    }
}

void CtrldeviceFinalize() {
    // Lowers the count only; the semaphore stays open.
    --gStartupCount;
}

void CloseDebugLogSemaphore() {
    std::lock_guard<std::mutex> guard(gSemaphoreLock);
    gSemaphore.reset();
}

}  // namespace hubwalk
