// CFileOperation: copies, moves, renames and deletes files and folder trees. Paths are Windows
// path texts ("C:\Data\Logs"), mapped by the platform's file functions.
//
// A copy never overwrites an existing file unless told to: it picks a free "Copy of" name
// instead, and it needs an existing destination file or folder. Deleting a read-only file asks
// the user first (through the message box service) unless told not to. Inside, every failure is
// thrown as a CFExeption; the public operations catch it, keep its text and code, and return
// false (Delete returns true when the user cancelled at the prompt).
#pragma once

#include <cstdint>
#include <string>

#include "util_lib/file_exception.h"

namespace util_lib {

class CFileOperation {
public:
    bool Copy(const std::string& source, const std::string& destination);
    // A move: copies, deleting every copied file, then deletes what is left of the source.
    // Read-only files are deleted without asking.
    bool Replace(const std::string& source, const std::string& destination);
    bool Rename(const std::string& source, const std::string& destination);
    bool Delete(const std::string& path);

    // The next free-name candidate for a copy of `path`: "Copy of x.txt", "Copy (1) of x.txt",
    // "Copy (2) of x.txt" ...
    static std::string MakeCopyName(const std::string& path);

    void SetAskIfReadOnly(bool ask) { m_bAskIfReadOnly = ask; }
    void SetOverwrite(bool overwrite) { m_bOverwrite = overwrite; }
    // How many subfolders a folder copy may enter: -1 no limit, 0 none.
    void SetFolderLimit(std::int32_t limit) { m_nFolderLimit = limit; }
    const std::string& GetErrorText() const { return m_strError; }
    std::uint32_t GetErrorCode() const { return m_dwError; }
    // A file was kept or the user cancelled during the last operation.
    bool IsSkipped() const { return m_bSkipped; }

private:
    enum PathKind : int { kPathError = -1, kPathMissing = 0, kPathFile = 1, kPathFolder = 2 };

    // Copying (file_operation_copy.cpp).
    void CopyPath(const std::string& source, const std::string& destination, bool deleteAfter);
    void CopyFolder(const std::string& source, const std::string& destination, bool deleteAfter);
    void CopyFolderContents(const std::string& sourcePattern, const std::string& destination,
                            bool deleteAfter);
    void CopyOneFile(const std::string& source, std::string target, bool deleteAfter);
    void LimitSelfCopy(const std::string& source, const std::string& destination);
    bool IsCopyIntoParent(const std::string& source, const std::string& destination);

    // Deleting, moving and the path helpers (file_operation.cpp).
    void DeleteTree(const std::string& path);
    void MovePath(const std::string& source, const std::string& destination);
    bool ConfirmReadOnly(const std::string& path);
    void KeepError(const CFExeption& error);
    static std::string GetLastFolderName(const std::string& path);
    static int GetPathKind(const std::string& path);
    static bool FileExists(const std::string& path);
    static void AddBackslash(std::string& path);

    std::string m_strError = "No error";
    std::uint32_t m_dwError = 0;
    bool m_bAskIfReadOnly = true;
    bool m_bOverwrite = false;
    bool m_bSkipped = false;
    std::int32_t m_nFolderLimit = -1;
};

}  // namespace util_lib
