// CFileOperation: copying files and folder trees, and the free names of copies.
#include <algorithm>
#include <vector>

#include "platform/file_system.h"
#include "platform/name_case.h"
#include "platform/text.h"
#include "util_lib/file_operation.h"

namespace util_lib {
namespace {

// The longest folder, name or extension that MakeCopyName keeps; longer parts are cut, not
// rejected.
constexpr std::size_t kPathPartLimit = 260;

// C:\Data\a.txt and C:a.txt both give a.txt; with no separator, npos + 1 wraps to 0 and the whole
// text is returned.
std::string FileNameOf(const std::string& path) {
    return path.substr(path.find_last_of("\\/:") + 1);
}

}  // namespace

// Only folders qualify: a file copied into its own folder goes on to CopyOneFile, which gives it a
// free name unless overwriting is on. The parent is compared as text, ignoring case, so c:\data
// matches the source C:\Data\Logs.
bool CFileOperation::IsCopyIntoParent(const std::string& source, const std::string& destination) {
    const std::size_t slash = source.find_last_of('\\');
    return GetPathKind(source) == kPathFolder && slash != std::string::npos &&
           platform::EqualsNoCase(source.substr(0, slash), destination);
}

void CFileOperation::LimitSelfCopy(const std::string& source, const std::string& destination) {
    if (destination.find(source) == std::string::npos) {
        return;
    }
    const auto sourceDepth = std::count(source.begin(), source.end(), '\\');
    const auto destinationDepth = std::count(destination.begin(), destination.end(), '\\');
    if (destinationDepth >= sourceDepth) {
        // Copying C:\A, with B its only subfolder, into C:\A\B gives depths 1 and 2 and so a limit
        // of 1: B is entered, the new A inside it is not. This replaces a limit set by the caller.
        m_nFolderLimit = static_cast<std::int32_t>(destinationDepth - sourceDepth);
    }
}

void CFileOperation::CopyPath(const std::string& source, const std::string& destination,
                              bool deleteAfter) {
    LimitSelfCopy(source, destination);
    if (GetPathKind(source) == kPathMissing) {
        throw CFExeption(source + " not found");
    }
    if (GetPathKind(destination) == kPathMissing) {
        throw CFExeption(destination + " not found");
    }
    const int sourceKind = GetPathKind(source);
    const int destinationKind = GetPathKind(destination);
    if (sourceKind == kPathFolder && destinationKind == kPathFile) {
        throw CFExeption(std::string("Wrong operation"));
    }
    if (sourceKind == kPathFolder && destinationKind == kPathFolder) {
        CopyFolder(source, destination, deleteAfter);
    } else if (sourceKind == kPathFile && destinationKind == kPathFile) {
        // A lone file is not deleted here, even in a move: Replace passes the source to DeleteTree
        // afterwards, which would fail on a path already gone.
        CopyOneFile(source, destination, false);
    } else if (sourceKind == kPathFile && destinationKind == kPathFolder) {
        std::string folder = destination;
        AddBackslash(folder);
        CopyOneFile(source, folder + FileNameOf(source), false);
    }
}

// The source folder itself lands inside the destination folder; a drive's root has no name of
// its own, so its entries land straight in the destination.
void CFileOperation::CopyFolder(const std::string& source, const std::string& destination,
                                bool deleteAfter) {
    std::string pattern = source;
    std::string target = destination;
    AddBackslash(pattern);
    AddBackslash(target);
    const std::string notFound = source + " not found";
    pattern += "*.*";
    std::vector<platform::FileEntry> entries;
    // This listing only checks the source before a target folder is made; CopyFolderContents lists
    // again and can then meet that new folder when it lies inside the source.
    if (!platform::FindFiles(pattern, entries)) {
        throw CFExeption(notFound);
    }
    // The pattern is passed, not the source, so that *.* is the part cut off and the source's own
    // name comes out, with or without a trailing backslash on the source.
    const std::string name = GetLastFolderName(pattern);
    if (!name.empty()) {
        target += name;
        AddBackslash(target);
        // An existing folder of that name is accepted, so the copy merges into it.
        if (!platform::CreateFolder(target) &&
            platform::GetLastOsError() != platform::kErrorAlreadyExists) {
            throw CFExeption(platform::GetLastOsError());
        }
    }
    CopyFolderContents(pattern, target, deleteAfter);
}

void CFileOperation::CopyFolderContents(const std::string& sourcePattern,
                                        const std::string& destination, bool deleteAfter) {
    const std::string folder = sourcePattern.substr(0, sourcePattern.find_last_of('\\') + 1);
    std::vector<platform::FileEntry> entries;
    platform::FindFiles(sourcePattern, entries);
    for (const platform::FileEntry& entry : entries) {
        if (!entry.isFolder) {
            CopyOneFile(folder + entry.name, destination + entry.name, deleteAfter);
            continue;
        }
        // The limit counts every subfolder entered, so a copy into the source's own tree
        // never descends into the copy being made.
        if (m_nFolderLimit == 0) {
            continue;
        }
        const std::string subfolder = destination + entry.name + "\\";
        if (GetPathKind(subfolder) == kPathMissing && !platform::CreateFolder(subfolder)) {
            throw CFExeption(platform::GetLastOsError());
        }
        // The count is one total for the whole copy, not a depth: a limit of 2 admits two
        // subfolders wherever they lie. A limit of -1 is not decremented and stays unlimited.
        if (m_nFolderLimit > 0) {
            --m_nFolderLimit;
        }
        CopyFolderContents(folder + entry.name + "\\*.*", subfolder, deleteAfter);
    }
}

void CFileOperation::CopyOneFile(const std::string& source, std::string target, bool deleteAfter) {
    // With a.txt taken, the loop tries Copy of a.txt, then Copy (1) of a.txt, then Copy (2) of
    // a.txt, until FileExists fails to open the name.
    if (!m_bOverwrite) {
        while (FileExists(target)) {
            target = MakeCopyName(target);
        }
    }
    if (!platform::CopyFileTo(source, target, !m_bOverwrite)) {
        throw CFExeption(platform::GetLastOsError());
    }
    if (deleteAfter) {
        DeleteTree(source);
    }
}

std::string CFileOperation::MakeCopyName(const std::string& path) {
    const std::size_t drivePart = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    const std::size_t nameStart = std::max(drivePart, path.find_last_of("\\/") + 1);
    const std::string drive = path.substr(0, drivePart);
    const std::string folder =
        path.substr(drivePart, nameStart - drivePart).substr(0, kPathPartLimit);
    const std::string file = path.substr(nameStart);
    const std::size_t dot = file.find_last_of('.');
    const std::string name = file.substr(0, dot).substr(0, kPathPartLimit);
    const std::string extension =
        dot == std::string::npos ? std::string() : file.substr(dot).substr(0, kPathPartLimit);

    std::string copyName;
    const std::size_t open = name.find('(');
    const std::size_t close = name.find(')');
    if (name.find("Copy ") == std::string::npos) {
        copyName = "Copy of " + name + extension;
    } else if (open == std::string::npos) {
        // Eight is the length of "Copy of ", so Copy of a becomes Copy (1) of a; the min keeps
        // substr from throwing on a shorter name.
        copyName = "Copy (1) of " + name.substr(std::min<std::size_t>(8, name.size())) + extension;
    } else if (close == std::string::npos) {
        copyName = "Copy of " + name + extension;
    } else {
        const std::string number = close > open ? name.substr(open + 1, close - open - 1) : "";
        // Widened to long long before the addition, so that the largest int does not overflow.
        const long long next = static_cast<long long>(platform::TextToInt(number)) + 1;
        // The 5 skips the closing bracket and " of ": in Copy (1) of a the bracket is at index 7,
        // so the rest starts at 12 with a.
        const std::string rest = name.substr(std::min(close + 5, name.size()));
        copyName = platform::Format("%s%lld%s%s%s", "Copy (", next, ") of ", rest.c_str(),
                                    extension.c_str());
    }
    return drive + folder + copyName;
}

}  // namespace util_lib
