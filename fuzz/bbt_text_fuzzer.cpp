// libFuzzer target of the BBT.txt readers: a hand-edited file must be read within the table its
// own parameter record describes, quickly and without a crash.
#include <cstddef>
#include <cstdint>

#include "fuzz/bbt_text_fuzz_entry.h"
#include "fuzz/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = fuzz_scratch::WindowsPath(fuzz_scratch::Folder());
    // One slot context for the whole run: making one per input costs more than the reading.
    static CSlotDevice device(0, LinkMode::kSataTester, 1, 1, bbt_text_fuzz::PrepareLogRoot(folder),
                              nullptr, nullptr);
    if (!bbt_text_fuzz::FuzzBbtTextReaders(device, data, size, folder)) {
        __builtin_trap();
    }
    return 0;
}
