/*
 * Loads shared libraries through dlopen and reports a failure in two per-thread places: a
 * Windows-style number set with SetLastOsError and a text for LastLibraryError. A handle from
 * LoadDynamicLibrary goes to FindLibraryExport and last to FreeDynamicLibrary; addresses found
 * through it must not be used once the library is unloaded.
 */
#include "platform/dynamic_library.h"

#include <dlfcn.h>

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "platform/device_io.h"
#include "platform/win_path.h"

namespace platform {
namespace {

constexpr std::uint32_t kErrorModuleNotFound = 126;
constexpr std::uint32_t kErrorProcNotFound = 127;

thread_local std::string tLastLibraryError;

void NoteDlError() {
    // dlerror returns null when no error is pending, and a std::string must not be built from
    // null.
    const char* reason = ::dlerror();
    tLastLibraryError = reason != nullptr ? reason : "";
}

}  // namespace

LibraryHandle LoadDynamicLibrary(const std::string& windowsPath) {
    const std::filesystem::path host = ToHostPath(windowsPath);
    if (host.empty()) {
        tLastLibraryError = "no drive holds " + windowsPath;
        SetLastOsError(kErrorModuleNotFound);
        return nullptr;
    }
    // An absolute name, so dlopen never searches the library path for a relative one.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(host, error);
    if (error) {
        tLastLibraryError = error.message();
        SetLastOsError(kErrorModuleNotFound);
        return nullptr;
    }
    // RTLD_NOW makes an unresolved function fail the load here rather than at its first call.
    void* library = ::dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        NoteDlError();
        SetLastOsError(kErrorModuleNotFound);
        return nullptr;
    }
    tLastLibraryError.clear();
    SetLastOsError(kErrorSuccess);
    return library;
}

void* FindLibraryExport(LibraryHandle library, const char* name) {
    // This path leaves the text alone, so LastLibraryError may still tell of an earlier failure.
    if (library == nullptr || name == nullptr) {
        SetLastOsError(kErrorInvalidHandle);
        return nullptr;
    }
    ::dlerror();
    void* address = ::dlsym(library, name);
    // A symbol whose address is itself null also counts as not found.
    if (address == nullptr) {
        NoteDlError();
        SetLastOsError(kErrorProcNotFound);
        return nullptr;
    }
    SetLastOsError(kErrorSuccess);
    return address;
}

void FreeDynamicLibrary(LibraryHandle library) {
    if (library != nullptr) {
        ::dlclose(library);
    }
}

std::string LastLibraryError() {
    return tLastLibraryError;
}

}  // namespace platform
