// The calling thread's last OS error (GetLastError / SetLastError).
#include <cstdint>

#include "platform/device_io.h"

namespace platform {
namespace {
thread_local std::uint32_t tLastOsError = kErrorSuccess;
}  // namespace

std::uint32_t GetLastOsError() {
    return tLastOsError;
}

void SetLastOsError(std::uint32_t error) {
    tLastOsError = error;
}

}  // namespace platform
