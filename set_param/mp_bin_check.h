// The checks the Set Param page runs on a firmware image file: the two pickers (MP image and
// burn-in image) when a file is chosen, and the MP image check before the configuration is
// written. They use the image format of file_formats/mp_bin_format.h; every count, size and
// offset is checked against the file before it is read, and a file that does not hold what its
// numbers say fails with the step's read message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mpbin_check {

enum class ImageRole { kMP, kBurnIn };

struct CheckFlags {
    bool ultraMLC = false;  // the MP image must carry the letter "U"
    bool isBR6120 = false;  // burn-in image marked "RDT"; MP image of IC type 5207
};

struct CheckResult {
    bool ok = false;
    std::string message;  // the message box of the failure; empty when ok
    // The sizes of the last image header a picker read (also when a later check failed).
    bool sizesRead = false;
    std::uint32_t pramSize = 0;
    std::uint32_t normalSize = 0;
};

// The picker's file-name test: the name (without folder) begins with "15002" and the letter
// ("C" MP, "T" burn-in), letter case significant.
bool FileNameMatches(std::string_view fileName, ImageRole role);
// The file-name test's message, naming the path.
std::string FileNameMessage(const std::string& path);

// A picker's checks on the file at `path`: open, size, read, byte sum, form, each image.
CheckResult CheckPickedFile(ImageRole role, const std::string& path, const CheckFlags& flags,
                            std::uint8_t restoreConstant);
// The same on the file's stored bytes (from the byte sum on).
CheckResult CheckPickedBytes(ImageRole role, std::vector<std::uint8_t> stored,
                             const std::string& path, const CheckFlags& flags,
                             std::uint8_t restoreConstant);

// The MP image check before a write: no file-name test, sizes, code sums or Ultra-MLC letter.
CheckResult CheckMpFileForSave(const std::string& path, bool isBR6120,
                               std::uint8_t restoreConstant);
CheckResult CheckMpBytesForSave(std::vector<std::uint8_t> stored, const std::string& path,
                                bool isBR6120, std::uint8_t restoreConstant);

}  // namespace mpbin_check
