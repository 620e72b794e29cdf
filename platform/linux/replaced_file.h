// What a replacement of a file by rename keeps of the file it replaces, and what makes it last:
// the writes, moves and profile edits of file_system.cpp write a new file beside the old one and
// rename it over it. The replaced file stays the file it was (its owner, group and mode, and the
// place its symbolic links lead to), and the rename survives a power cut once it is reported.
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace platform {

// The file that a write to `hostPath` changes: where the symbolic links at `hostPath` lead (a
// settings file kept elsewhere and linked into the station folder is written there, and the link
// stays a link); `hostPath` itself when it is no link. `err` is ELOOP for links that lead round in
// a circle, else left alone.
std::filesystem::path LinkedFile(const std::filesystem::path& hostPath, int& err);

// Gives the new file open as `fd` the owner, group and mode (its permission bits) of the file it
// is to replace. An owner or group the process may not give (another account's file written by an
// account that may only write it) stays the process's: the mode is still kept. 0, or the errno of
// the failure.
int KeepFileIdentity(int fd, uid_t owner, gid_t group, mode_t mode);

// Syncs the folder that holds `hostPath`, so the names renamed in it last through a power cut.
// A file system that cannot sync a folder has nothing to sync. 0, or the errno of the failure.
int SyncHostFolderOf(const std::filesystem::path& hostPath);

}  // namespace platform
