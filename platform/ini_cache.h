// The parsed INI files the profile functions read, kept so a station that reads the same settings
// hundreds of times per slot parses each file once. A kept document is served only while its file
// is unchanged (same settled stamp, file_stamp.h): a file another program writes, a file written
// under another spelling of its path, and a settings file changed between jobs are read afresh.
// Our own writes drop the file's document. Safe to use from several threads.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/ini_document.h"

namespace platform {

// The document of a host file; an empty one when the file is missing or unreadable.
std::shared_ptr<const CIniDocument> LoadIniDocument(const std::filesystem::path& hostPath);

// Drops the kept document of a host file (after writing it).
void ForgetIniDocument(const std::filesystem::path& hostPath);

}  // namespace platform
