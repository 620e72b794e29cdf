// HMAC over SHA-224 and SHA-256: the HMAC members of CSha2Hasher.
#include <stdexcept>

#include "util_lib/secure_zero.h"
#include "util_lib/sha2_hasher.h"

namespace util_lib {

// Prepares both key blocks in the context and hashes the inner one, so that message bytes can
// follow directly.
void CSha2Hasher::HmacSha256Start(Sha256Context& ctx, const std::uint8_t* key,
                                  std::int32_t keyLength, int is224) {
    if (keyLength < 0 || (key == nullptr && keyLength > 0)) {
        throw std::invalid_argument("bad HMAC key");
    }
    std::uint8_t hashedKey[32];
    // A key of exactly 64 bytes is used as it is. One of 100 bytes shrinks to its 28 or 32 digest
    // bytes, and the loop below treats the rest of the block as zeros.
    if (keyLength > 64) {
        Sha256(key, keyLength, hashedKey, is224);
        key = hashedKey;
        keyLength = is224 ? 28 : 32;
    }
    for (int i = 0; i < 64; ++i) {
        const std::uint8_t k = i < keyLength ? key[i] : 0;
        ctx.ipad[i] = static_cast<std::uint8_t>(0x36 ^ k);
        ctx.opad[i] = static_cast<std::uint8_t>(0x5C ^ k);
    }
    Sha256Start(ctx, is224);
    // Exactly one block, so it is compressed at once and the buffer is empty for the message.
    Sha256Update(ctx, ctx.ipad, 64);
    SecureZero(hashedKey, sizeof hashedKey);
}

void CSha2Hasher::HmacSha256Update(Sha256Context& ctx, const std::uint8_t* data,
                                   std::int32_t length) {
    Sha256Update(ctx, data, length);
}

void CSha2Hasher::HmacSha256Finish(Sha256Context& ctx, std::uint8_t* tag) {
    // Checked first, as finishing the inner hash already alters the context.
    if (tag == nullptr) {
        throw std::invalid_argument("null tag");
    }
    const int tagLength = ctx.is224 ? 28 : 32;
    std::uint8_t inner[32];
    Sha256Finish(ctx, inner);
    // Resets state and count but keeps opad, which the outer hash takes in ahead of the inner
    // digest.
    Sha256Start(ctx, ctx.is224);
    Sha256Update(ctx, ctx.opad, 64);
    Sha256Update(ctx, inner, tagLength);
    Sha256Finish(ctx, tag);
    SecureZero(inner, sizeof inner);
}

void CSha2Hasher::HmacSha256(const std::uint8_t* key, std::int32_t keyLength,
                             const std::uint8_t* data, std::int32_t length, std::uint8_t* tag,
                             int is224) {
    // Data and tag are checked before the key is loaded, so a bad pointer throws while the local
    // context holds no key bytes.
    if (data == nullptr && length > 0) {
        throw std::invalid_argument("null data");
    }
    if (tag == nullptr) {
        throw std::invalid_argument("null tag");
    }
    Sha256Context ctx;
    HmacSha256Start(ctx, key, keyLength, is224);
    HmacSha256Update(ctx, data, length);
    HmacSha256Finish(ctx, tag);
    SecureZero(&ctx, sizeof ctx);
}

}  // namespace util_lib
