// libFuzzer target of the legacy page's Base64 decoder: any text is decoded within its buffer or
// refused untouched, and what it decodes to survives a round trip.
#include <cstddef>
#include <cstdint>

#include "fuzz/base64_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!base64_fuzz::FuzzBase64(data, size)) {
        __builtin_trap();
    }
    return 0;
}
