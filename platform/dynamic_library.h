// Stand-in for the run-time library binding of Windows (LoadLibrary, GetProcAddress,
// FreeLibrary): loads a shared library named by a Windows path text (mapped with ToHostPath, so
// ".\Configuration\System\Hubwalk.so" is taken in the current folder) and resolves its exports
// by name.
//
// Every back end defines everything declared here.
#pragma once

#include <string>

namespace platform {

// An opaque module handle; null when no library is loaded.
using LibraryHandle = void*;

// Loads the library with every symbol bound at once and kept private to it. Null when the file
// is missing or does not load (the last OS error is then 126, "module not found").
LibraryHandle LoadDynamicLibrary(const std::string& windowsPath);

// The address of an export, null when the library has none of that name (or `library` is null).
void* FindLibraryExport(LibraryHandle library, const char* name);

// Unloads a library loaded by LoadDynamicLibrary; a null handle is ignored.
void FreeDynamicLibrary(LibraryHandle library);

// The loader's reason for the last failed load or lookup on the calling thread ("" when none).
std::string LastLibraryError();

}  // namespace platform
