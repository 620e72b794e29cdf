// One fuzz input through the Set Param page's firmware image checks: the libFuzzer target
// (mp_bin_check_fuzzer.cpp) and the corpus test (tests/set_param/mp_bin_check_corpus_test.cpp) share
// it. Byte 0 chooses the checks' flags (bit 0 Ultra-MLC, bit 1 BR6120) and, with bit 2, writes the
// right byte sum into the file first, so the checks behind the sum are reached; the rest is the
// file as stored, under the default restore constant. False when a check's result contradicts
// itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "file_formats/mp_bin_format.h"
#include "set_param/flash_list.h"
#include "set_param/mp_bin_check.h"

namespace mpbin_check_fuzz {

inline bool Consistent(const mpbin_check::CheckResult& result) {
    return result.ok == result.message.empty();
}

inline bool FuzzImageChecks(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return true;
    }
    const mpbin_check::CheckFlags flags{(data[0] & 1) != 0, (data[0] & 2) != 0};
    const std::uint8_t constant = mpbin::kDefaultRestoreConstant;
    std::vector<std::uint8_t> stored(data + 1, data + size);
    if ((data[0] & 4) != 0 && stored.size() >= mpbin::kSumEnd) {
        mpbin::RestoreBytes(stored.data(), stored.size(), constant);
        stored = mpbin::SealFile(std::move(stored), constant);
    }
    bool ok = true;
    for (const auto role : {mpbin_check::ImageRole::kMP, mpbin_check::ImageRole::kBurnIn}) {
        ok = ok &&
             Consistent(mpbin_check::CheckPickedBytes(role, stored, "fuzz.bin", flags, constant));
    }
    ok = ok &&
         Consistent(mpbin_check::CheckMpBytesForSave(stored, "fuzz.bin", flags.isBR6120, constant));
    FlashListBuild build;
    ListImageFlashTable(stored, constant, true, "", 17, build);
    ok = ok && build.records.size() == build.items.size() &&
         build.records.size() * mpbin::kFlashRecordSize <= stored.size();
    return ok;
}

}  // namespace mpbin_check_fuzz
