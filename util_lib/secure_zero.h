// Overwrites memory that held key or message material with zero bytes; the writes go through a
// volatile pointer so the compiler cannot drop them as dead stores.
#pragma once

#include <cstddef>

namespace util_lib {

inline void SecureZero(void* memory, std::size_t bytes) {
    volatile unsigned char* p = static_cast<volatile unsigned char*>(memory);
    for (std::size_t i = 0; i < bytes; ++i) {
        p[i] = 0;
    }
}

}  // namespace util_lib
