// CFileOperation: the public operations, deleting with the read-only prompt, moving, and the
// path helpers.
#include "util_lib/file_operation.h"

#include <vector>

#include "platform/file_attributes.h"
#include "platform/file_system.h"
#include "platform/window_ui.h"

namespace util_lib {

bool CFileOperation::Copy(const std::string& source, const std::string& destination) {
    // Each operation reports its own outcome: a file kept by an earlier one must not hide a
    // failure of this one.
    m_bSkipped = false;
    // A folder copied into the folder that already holds it (C:\Data\Logs into C:\Data) would land
    // on itself, so this counts as done and nothing is touched.
    if (IsCopyIntoParent(source, destination)) {
        return true;
    }
    bool done = true;
    try {
        CopyPath(source, destination, false);
    } catch (const CFExeption& error) {
        KeepError(error);
        done = false;
    }
    // A folder limit, set by the caller or by LimitSelfCopy, holds for one run of CopyPath; the
    // catch above makes this line run after a failure too.
    m_nFolderLimit = -1;
    return done;
}

bool CFileOperation::Replace(const std::string& source, const std::string& destination) {
    m_bSkipped = false;
    if (IsCopyIntoParent(source, destination)) {
        return true;
    }
    // The prompt is switched off for the deletions below; the caller's setting is put back after
    // the try block, also when a CFExeption was caught.
    const bool ask = m_bAskIfReadOnly;
    m_bAskIfReadOnly = false;
    bool done = true;
    try {
        CopyPath(source, destination, true);
        // Runs only when CopyPath threw nothing. In a folder move the copied files have already
        // gone through DeleteTree one by one; a single file is deleted here.
        DeleteTree(source);
    } catch (const CFExeption& error) {
        KeepError(error);
        done = false;
    }
    m_bAskIfReadOnly = ask;
    m_nFolderLimit = -1;
    return done;
}

bool CFileOperation::Rename(const std::string& source, const std::string& destination) {
    m_bSkipped = false;
    try {
        MovePath(source, destination);
    } catch (const CFExeption& error) {
        KeepError(error);
        return false;
    }
    return true;
}

bool CFileOperation::Delete(const std::string& path) {
    m_bSkipped = false;
    try {
        DeleteTree(path);
    } catch (const CFExeption& error) {
        KeepError(error);
        // Code 0: the user cancelled at the read-only prompt.
        return error.GetErrorCode() == 0;
    }
    return true;
}

// Successful operations do not reset these two, so they describe the latest failure or cancel, not
// necessarily the latest call.
void CFileOperation::KeepError(const CFExeption& error) {
    m_strError = error.GetErrorText();
    m_dwError = error.GetErrorCode();
}

// Whatever GetPathKind does not report as a file takes the folder route, a missing path included.
// Children go first, so that the folder is empty when its own removal is tried.
void CFileOperation::DeleteTree(const std::string& path) {
    if (GetPathKind(path) == kPathFile) {
        if (!ConfirmReadOnly(path)) {
            m_bSkipped = true;
            return;
        }
        if (!platform::DeleteFileAt(path)) {
            throw CFExeption(platform::GetLastOsError());
        }
        return;
    }
    std::string folder = path;
    AddBackslash(folder);
    std::vector<platform::FileEntry> entries;
    platform::FindFiles(folder + "*.*", entries);
    // m_bSkipped is shared by the whole recursion: with C:\D\sub\a.txt kept, neither sub nor C:\D
    // can be removed, and both stay without an error.
    for (const platform::FileEntry& entry : entries) {
        DeleteTree(folder + entry.name);
    }
    // A folder that still holds a kept file stays, without an error.
    if (!platform::RemoveFolder(path) && !m_bSkipped) {
        throw CFExeption(platform::GetLastOsError());
    }
}

void CFileOperation::MovePath(const std::string& source, const std::string& destination) {
    if (!platform::MoveFileTo(source, destination)) {
        throw CFExeption(platform::GetLastOsError());
    }
}

// True means the file may now be deleted, its read-only attribute cleared if it was set. False
// also covers an attribute that could not be read or cleared; DeleteTree then counts the file as
// kept.
bool CFileOperation::ConfirmReadOnly(const std::string& path) {
    bool readOnly = false;
    if (!platform::GetFileReadOnly(path, readOnly)) {
        return false;
    }
    if (!readOnly) {
        return true;
    }
    if (!m_bAskIfReadOnly) {
        return platform::SetFileReadOnly(path, false);
    }
    const std::string name = path.substr(path.find_last_of('\\') + 1);
    switch (platform::ShowMessageBox(name + " is read olny. Do you want delete it?", "Warning",
                                     platform::MessageBoxButtons::YesNoCancel,
                                     platform::MessageBoxIcon::Question)) {
        case platform::DialogResult::Yes:
            return platform::SetFileReadOnly(path, false);
        case platform::DialogResult::No:
            return false;
        default:
            // Cancel, also when the box is closed without a choice.
            m_bSkipped = true;
            // Throwing leaves all levels of DeleteTree at once, so nothing further is deleted;
            // Delete recognises code 0 as the cancel.
            throw CFExeption(0u);
    }
}

// Gives the folder that holds the last path part: C:\Data\Logs\*.* is cut to C:\Data\Logs and
// yields Logs, while C:\*.* is cut to C: and yields an empty name.
std::string CFileOperation::GetLastFolderName(const std::string& path) {
    std::string folder = path.substr(0, std::min(path.size(), path.find_last_of('\\')));
    const std::size_t slash = folder.find_last_of('\\');
    return slash == std::string::npos ? std::string() : folder.substr(slash + 1);
}

int CFileOperation::GetPathKind(const std::string& path) {
    platform::FileEntry entry;
    if (platform::GetFileInfo(path, entry)) {
        return entry.isFolder ? kPathFolder : kPathFile;
    }
    const std::uint32_t error = platform::GetLastOsError();
    return error == platform::kErrorFileNotFound || error == platform::kErrorPathNotFound
               ? kPathMissing
               : kPathError;
}

bool CFileOperation::FileExists(const std::string& path) {
    platform::ReadOnlyFile file;
    return file.Open(path);
}

void CFileOperation::AddBackslash(std::string& path) {
    if (path.empty() || path.back() != '\\') {
        path += '\\';
    }
}

}  // namespace util_lib
