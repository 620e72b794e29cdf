// SHA-224/SHA-256 and SHA-384/SHA-512 over caller-owned contexts, so a message can be fed in
// pieces, with one-shot forms, the digest of a file and HMAC over SHA-224/SHA-256. Digests are
// the standard byte strings.
//
// Lengths are signed byte counts; a length of zero or less feeds nothing. A null pointer where
// bytes would be read or written throws std::invalid_argument before anything changes.
#pragma once

#include <cstdint>

namespace util_lib {

struct Sha256Context {
    std::uint32_t total[2];  // bytes hashed so far: low word, high word
    std::uint32_t state[8];
    std::uint8_t buffer[64];  // partial input block
    std::uint8_t ipad[64];    // inner HMAC key block
    std::uint8_t opad[64];    // outer HMAC key block
    int is224;                // nonzero: SHA-224 (28-byte digest)
};

struct Sha512Context {
    std::uint64_t total[2];  // bytes hashed so far: low, high
    std::uint64_t state[8];
    std::uint8_t buffer[128];
    std::uint8_t ipad[128];  // not used by any operation
    std::uint8_t opad[128];  // not used by any operation
    int is384;               // nonzero: SHA-384 (48-byte digest)
};

class CSha2Hasher {
public:
    // Start, any number of Update calls, Finish; a finished context is started again before
    // reuse. Finish writes 28 (SHA-224) or 32 bytes, and 48 (SHA-384) or 64 bytes.
    void Sha256Start(Sha256Context& ctx, int is224);
    void Sha256Block(Sha256Context& ctx, const std::uint8_t block[64]);
    void Sha256Update(Sha256Context& ctx, const std::uint8_t* data, std::int32_t length);
    void Sha256Finish(Sha256Context& ctx, std::uint8_t* digest);
    void Sha256(const std::uint8_t* data, std::int32_t length, std::uint8_t* digest, int is224);
    // 0 done, 1 the file cannot be opened (nothing written), 2 read error (the digest of the
    // bytes read is written).
    int Sha256File(const char* path, std::uint8_t* digest, int is224);

    void Sha512Start(Sha512Context& ctx, int is384);
    void Sha512Block(Sha512Context& ctx, const std::uint8_t block[128]);
    void Sha512Update(Sha512Context& ctx, const std::uint8_t* data, std::int32_t length);
    void Sha512Finish(Sha512Context& ctx, std::uint8_t* digest);
    void Sha512(const std::uint8_t* data, std::int32_t length, std::uint8_t* digest, int is384);

    // HMAC (RFC 2104); the tag is 28 (SHA-224) or 32 bytes. A key longer than 64 bytes is
    // replaced by its digest; a negative key length throws std::invalid_argument. After
    // Finish, a second message with the same key needs a new Start.
    void HmacSha256Start(Sha256Context& ctx, const std::uint8_t* key, std::int32_t keyLength,
                         int is224);
    void HmacSha256Update(Sha256Context& ctx, const std::uint8_t* data, std::int32_t length);
    void HmacSha256Finish(Sha256Context& ctx, std::uint8_t* tag);
    void HmacSha256(const std::uint8_t* key, std::int32_t keyLength, const std::uint8_t* data,
                    std::int32_t length, std::uint8_t* tag, int is224);
};

}  // namespace util_lib
