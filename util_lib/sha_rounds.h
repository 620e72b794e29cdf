// The compression rounds of SHA-1, SHA-256 and SHA-512 (FIPS 180-2) and their initial hash
// values, shared by both hasher classes. A round function takes the block as sixteen native
// words and turns the working variables a..h (a copy of the chaining values) into the block's
// result; the caller adds them to its chaining values.
#pragma once

#include <cstdint>

#include "util_lib/byte_order.h"

namespace util_lib {

extern const std::uint32_t kSha1Initial[5];
extern const std::uint32_t kSha256Initial[8];
extern const std::uint32_t kSha224Initial[8];
extern const std::uint64_t kSha512Initial[8];
extern const std::uint64_t kSha384Initial[8];

void Sha1Rounds(std::uint32_t work[5], const std::uint32_t block[16]);
void Sha256Rounds(std::uint32_t work[8], const std::uint32_t block[16]);
void Sha512Rounds(std::uint64_t work[8], const std::uint64_t block[16]);

}  // namespace util_lib
