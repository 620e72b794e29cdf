/*
 * Computes SHA-2 digests for both word sizes with one set of templates, which the public members
 * call with a context type. Start loads the initial state, Feed compresses whole blocks and
 * buffers the rest, and Finish feeds padding and length through Feed before writing the state out.
 * The context carries everything between calls, and its byte count also tells how full the buffer
 * is. The one-shot and file forms run the same sequence on a local context and wipe it afterwards.
 */
#include "util_lib/sha2_hasher.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "util_lib/secure_zero.h"
#include "util_lib/sha_rounds.h"

namespace util_lib {

namespace {

// 0x80 and zeros, a block of either size long: the padding of every variant.
constexpr std::uint8_t kPadding[128] = {0x80};

// What differs between the two sizes; the context operations below are written once.
template <typename Context>
struct Sha2Traits;

// Binds the templates to 32-bit words and 64-byte blocks. The variant flag changes just the
// initial state and how many state words are written, 7 or 8.
template <>
struct Sha2Traits<Sha256Context> {
    using Word = std::uint32_t;
    static constexpr std::size_t kWordBytes = 4;
    static const Word* Initial(int is224) { return is224 ? kSha224Initial : kSha256Initial; }
    static int DigestWords(const Sha256Context& ctx) { return ctx.is224 ? 7 : 8; }
    static void SetVariant(Sha256Context& ctx, int is224) { ctx.is224 = is224; }
    static void Rounds(Word* work, const Word* block) { Sha256Rounds(work, block); }
    static Word Load(const std::uint8_t* bytes) { return LoadBigEndian32(bytes); }
    static void Store(std::uint8_t* bytes, Word word) { StoreBigEndian32(bytes, word); }
};

// The same binding for 64-bit words and 128-byte blocks, with 6 or 8 words written.
template <>
struct Sha2Traits<Sha512Context> {
    using Word = std::uint64_t;
    static constexpr std::size_t kWordBytes = 8;
    static const Word* Initial(int is384) { return is384 ? kSha384Initial : kSha512Initial; }
    static int DigestWords(const Sha512Context& ctx) { return ctx.is384 ? 6 : 8; }
    static void SetVariant(Sha512Context& ctx, int is384) { ctx.is384 = is384; }
    static void Rounds(Word* work, const Word* block) { Sha512Rounds(work, block); }
    static Word Load(const std::uint8_t* bytes) { return LoadBigEndian64(bytes); }
    static void Store(std::uint8_t* bytes, Word word) { StoreBigEndian64(bytes, word); }
};

// Null is accepted with a length of zero or less, since nothing is read then.
void RequireBytes(const void* bytes, std::int32_t length, const char* what) {
    if (bytes == nullptr && length > 0) {
        throw std::invalid_argument(what);
    }
}

void RequireOutput(const void* bytes) {
    if (bytes == nullptr) {
        throw std::invalid_argument("null digest");
    }
}

// Leaves buffer, ipad and opad alone: a zero count already marks the buffer as empty, and HMAC
// needs its key blocks to survive a restart.
template <typename Context>
void Start(Context& ctx, int variant) {
    using Traits = Sha2Traits<Context>;
    ctx.total[0] = ctx.total[1] = 0;
    const auto* initial = Traits::Initial(variant);
    std::copy(initial, initial + 8, ctx.state);
    Traits::SetVariant(ctx, variant);
}

// Updates the state only; counting bytes is left to Feed.
template <typename Context>
void Compress(Context& ctx, const std::uint8_t* block) {
    using Traits = Sha2Traits<Context>;
    typename Traits::Word words[16];
    for (std::size_t i = 0; i < 16; ++i) {
        words[i] = Traits::Load(block + Traits::kWordBytes * i);
    }
    typename Traits::Word work[8];
    // The rounds run on a copy because the old state must still be there to be added to their
    // result.
    std::copy(ctx.state, ctx.state + 8, work);
    Traits::Rounds(work, words);
    for (int i = 0; i < 8; ++i) {
        ctx.state[i] += work[i];
    }
}

// Whole blocks are compressed straight from the caller's data; only a partial block is
// buffered.
template <typename Context>
void Feed(Context& ctx, const std::uint8_t* data, std::int32_t length) {
    constexpr std::size_t kBlockBytes = sizeof ctx.buffer;
    RequireBytes(data, length, "null data");
    if (length <= 0) {
        return;
    }
    auto remaining = static_cast<std::size_t>(length);
    // The low count word is enough, because the block size divides its range.
    std::size_t left = static_cast<std::size_t>(ctx.total[0] % kBlockBytes);
    const std::size_t fill = kBlockBytes - left;
    ctx.total[0] += remaining;
    // An unsigned sum smaller than what was added has wrapped: 0xFFFFFFF0 + 0x20 gives 0x10 in 32
    // bits, so one is carried.
    if (ctx.total[0] < remaining) {
        ++ctx.total[1];
    }
    // Completes a partial block first. With 60 of 64 bytes buffered and 10 arriving, 4 fill the
    // block and the other 6 end up at the start of the buffer. If the data cannot fill it, the
    // final copy appends at left.
    if (left > 0 && remaining >= fill) {
        std::memcpy(ctx.buffer + left, data, fill);
        Compress(ctx, ctx.buffer);
        data += fill;
        remaining -= fill;
        left = 0;
    }
    while (remaining >= kBlockBytes) {
        Compress(ctx, data);
        data += kBlockBytes;
        remaining -= kBlockBytes;
    }
    if (remaining > 0) {
        std::memcpy(ctx.buffer + left, data, remaining);
    }
}

// Pads with kPadding and the bit length, then writes the digest words.
template <typename Context>
void Finish(Context& ctx, std::uint8_t* digest) {
    using Traits = Sha2Traits<Context>;
    constexpr std::size_t kBlockBytes = sizeof ctx.buffer;
    constexpr std::size_t kLengthBytes = 2 * Traits::kWordBytes;
    // Multiplying the byte count by 8 pushes its top 3 bits into the high word, hence a shift of
    // 29 or 61. A count of 0x20000000 becomes high 1, low 0 in the 32-bit case.
    constexpr int kCarryShift = 8 * Traits::kWordBytes - 3;
    RequireOutput(digest);
    std::uint8_t lengthBytes[kLengthBytes];
    // The length must be stored before padding, because Feed adds the padding to the count too.
    Traits::Store(lengthBytes, (ctx.total[0] >> kCarryShift) | (ctx.total[1] << 3));
    Traits::Store(lengthBytes + Traits::kWordBytes, ctx.total[0] << 3);
    const std::size_t last = static_cast<std::size_t>(ctx.total[0] % kBlockBytes);
    const std::size_t room = kBlockBytes - kLengthBytes;
    // Pads up to the length field, at least one byte. For 64-byte blocks, last = 10 gives 46, and
    // 10 + 46 + 8 = 64; last = 56 has no room left and gives 64, filling a second block.
    const std::size_t padn = last < room ? room - last : 2 * kBlockBytes - kLengthBytes - last;
    Feed(ctx, kPadding, static_cast<std::int32_t>(padn));
    // These bytes complete the final block, so Feed compresses it and the state is ready to be
    // written.
    Feed(ctx, lengthBytes, static_cast<std::int32_t>(kLengthBytes));
    for (int i = 0; i < Traits::DigestWords(ctx); ++i) {
        Traits::Store(digest + Traits::kWordBytes * i, ctx.state[i]);
    }
}

template <typename Context>
void OneShot(const std::uint8_t* data, std::int32_t length, std::uint8_t* digest, int variant) {
    // Both pointers are checked before hashing, so no exception from them can skip the wipe at the
    // end.
    RequireBytes(data, length, "null data");
    RequireOutput(digest);
    Context ctx;
    Start(ctx, variant);
    Feed(ctx, data, length);
    Finish(ctx, digest);
    SecureZero(&ctx, sizeof ctx);
}

}  // namespace

void CSha2Hasher::Sha256Start(Sha256Context& ctx, int is224) {
    Start(ctx, is224);
}

// The block's bytes are not counted, so the length that Finish encodes covers only what went
// through Update.
void CSha2Hasher::Sha256Block(Sha256Context& ctx, const std::uint8_t block[64]) {
    // The length of 1 merely makes a null pointer throw.
    RequireBytes(block, 1, "null block");
    Compress(ctx, block);
}

void CSha2Hasher::Sha256Update(Sha256Context& ctx, const std::uint8_t* data, std::int32_t length) {
    Feed(ctx, data, length);
}

void CSha2Hasher::Sha256Finish(Sha256Context& ctx, std::uint8_t* digest) {
    Finish(ctx, digest);
}

void CSha2Hasher::Sha256(const std::uint8_t* data, std::int32_t length, std::uint8_t* digest,
                         int is224) {
    OneShot<Sha256Context>(data, length, digest, is224);
}

int CSha2Hasher::Sha256File(const char* path, std::uint8_t* digest, int is224) {
    // Checked before the file is opened, so that throwing leaves no open handle.
    RequireOutput(digest);
    std::FILE* file = path == nullptr ? nullptr : std::fopen(path, "rb");
    if (file == nullptr) {
        return 1;
    }
    Sha256Context ctx;
    Start(ctx, is224);
    std::uint8_t chunk[1024];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        Feed(ctx, chunk, static_cast<std::int32_t>(got));
    }
    // fread returns 0 at the end of the file and on an error alike, so the digest is written in
    // both cases and ferror tells them apart afterwards.
    Finish(ctx, digest);
    SecureZero(&ctx, sizeof ctx);
    SecureZero(chunk, sizeof chunk);
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    return readError ? 2 : 0;
}

void CSha2Hasher::Sha512Start(Sha512Context& ctx, int is384) {
    Start(ctx, is384);
}

void CSha2Hasher::Sha512Block(Sha512Context& ctx, const std::uint8_t block[128]) {
    RequireBytes(block, 1, "null block");
    Compress(ctx, block);
}

void CSha2Hasher::Sha512Update(Sha512Context& ctx, const std::uint8_t* data, std::int32_t length) {
    Feed(ctx, data, length);
}

// The digest size follows the flag stored by Sha512Start.
void CSha2Hasher::Sha512Finish(Sha512Context& ctx, std::uint8_t* digest) {
    Finish(ctx, digest);
}

void CSha2Hasher::Sha512(const std::uint8_t* data, std::int32_t length, std::uint8_t* digest,
                         int is384) {
    OneShot<Sha512Context>(data, length, digest, is384);
}

}  // namespace util_lib
