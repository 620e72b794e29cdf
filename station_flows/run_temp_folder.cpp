/*
 * Empties and recreates a run's folder. Deletion works depth first and, where it reports failure,
 * the .bin files still there are overwritten with zeros, so old block counts are not read as new
 * ones.
 */
#include "station_flows/run_temp_folder.h"

#include <vector>

#include "platform/device_io.h"
#include "platform/file_attributes.h"
#include "platform/file_system.h"
#include "slot_engine/station_utils.h"

namespace {

constexpr std::size_t kBlockInfoRecordBytes = 10256;

std::string WithoutTrailingSlash(const std::string& path) {
    std::string trimmed = path;
    while (!trimmed.empty() && (trimmed.back() == '\\' || trimmed.back() == '/')) {
        trimmed.pop_back();
    }
    return trimmed;
}

void ClearReadOnly(const std::string& path) {
    bool readOnly = false;
    if (platform::GetFileReadOnly(path, readOnly) && readOnly) {
        platform::SetFileReadOnly(path, false);
    }
}

}  // namespace

bool DeleteFolderTree(const std::string& path) {
    const std::string folder = WithoutTrailingSlash(path);
    // Only "not empty" leads on to the listing; another error, such as a missing folder, ends the
    // call.
    if (!platform::RemoveFolder(folder) &&
        platform::GetLastOsError() != platform::kErrorDirNotEmpty) {
        return false;
    }
    std::vector<platform::FileEntry> entries;
    if (!platform::FindFiles(folder + "\\*.*", entries)) {
        return false;
    }
    for (const platform::FileEntry& entry : entries) {
        const std::string child = folder + "\\" + entry.name;
        if (entry.isFolder) {
            // The result is ignored because an empty subfolder also returns false; what stays
            // inside does not stop the loop.
            DeleteFolderTree(child);
            platform::RemoveFolder(child);
            continue;
        }
        // Windows refuses to delete a file while its read-only attribute is set.
        ClearReadOnly(child);
        if (!platform::DeleteFileAt(child)) {
            return false;
        }
    }
    platform::RemoveFolder(folder);
    return true;
}

void ClearBinFiles(const std::string& folder) {
    const std::string base = WithoutTrailingSlash(folder);
    std::vector<platform::FileEntry> entries;
    if (!platform::FindFiles(base + "\\*.bin", entries)) {
        return;
    }
    const std::string zeros(kBlockInfoRecordBytes, '\0');
    for (const platform::FileEntry& entry : entries) {
        if (entry.isFolder) {
            continue;
        }
        const std::string file = base + "\\" + entry.name;
        ClearReadOnly(file);
        platform::WriteWholeFile(file, zeros);
    }
}

void ResetRunTempFolder(const std::string& folder) {
    // False also comes back for an empty folder that is already gone; ClearBinFiles then finds
    // nothing to list and returns.
    if (!DeleteFolderTree(folder)) {
        ClearBinFiles(folder);
    }
    CreateFolderPath(folder);
}
