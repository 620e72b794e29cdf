/*
 * Checks HMAC with SHA-256 and SHA-224 against published tags, the key preparation inside the
 * context, and the refusal of bad arguments. The one-shot path goes through the Tag helper, which
 * turns a key and a message into a tag of the right length; the streaming path calls Start, then
 * Update for each piece, then Finish on one context. Both paths are compared with the same table
 * of cases, so a difference between them shows up as a mismatch. Tags are compared as lower-case
 * hexadecimal text, which keeps failures readable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hex.h"
#include "util_lib/sha2_hasher.h"

namespace {

using util_lib::CSha2Hasher;
using util_lib::Sha256Context;
using namespace util_lib_test;

// One key and message with the expected tags for both digest sizes. The tags are hexadecimal text
// and may be shorter than the full digest, so comparisons must go by the length of the expected
// text.
struct Rfc4231Case {
    Bytes key;
    Bytes data;
    const char* tag224;
    const char* tag256;
};

Bytes Repeat(std::uint8_t value, std::size_t count) {
    return Bytes(count, value);
}

// Both ends are included: 0x01 to 0x19 gives 25 bytes. The counter is an int so that a last value
// of 255 still ends the loop; an 8-bit counter would wrap to 0.
Bytes Sequence(std::uint8_t first, std::uint8_t last) {
    Bytes bytes;
    for (int b = first; b <= last; ++b) {
        bytes.push_back(static_cast<std::uint8_t>(b));
    }
    return bytes;
}

// RFC 4231 test cases 1 to 7 (case 5 lists only the first 16 bytes of each tag).
const std::vector<Rfc4231Case>& Cases() {
    // Built on the first call and kept until the program ends, so tests may hold references into
    // it.
    static const std::vector<Rfc4231Case> cases = {
        {Repeat(0x0b, 20), FromText("Hi There"),
         "896fb1128abbdf196832107cd49df33f47b4b1169912ba4f53684b22",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {FromText("Jefe"), FromText("what do ya want for nothing?"),
         "a30e01098bc6dbbf45690f3a7e9e6d0f8bbea2a39e6148008fd05e44",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {Repeat(0xaa, 20), Repeat(0xdd, 50),
         "7fb3cb3588c6c1f6ffa9694d7d6ad2649365b0c1f65d69d1ec8333ea",
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {Sequence(0x01, 0x19), Repeat(0xcd, 50),
         "6c11506874013cac6a2abc1bb382627cec6a90d86efc012de7afec5a",
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {Repeat(0x0c, 20), FromText("Test With Truncation"), "0e2aea68a90c8d37c988bcdb9fca6fa8",
         "a3b6167473100ee06e0c796c2955552b"},
        {Repeat(0xaa, 131), FromText("Test Using Larger Than Block-Size Key - Hash Key First"),
         "95e9a0db962095adaebe9b2d6f0dbce2d499f112f2d2b7273fa6870e",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {Repeat(0xaa, 131),
         FromText("This is a test using a larger than block-size key and a larger than block-size "
                  "data. The key needs to be hashed before being used by the HMAC algorithm."),
         "3a854166ac5d9f023f54d517d0b39dbd946770db9c2b95c9f6f565d1",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    return cases;
}

std::int32_t Size(const Bytes& bytes) {
    return static_cast<std::int32_t>(bytes.size());
}

Bytes Tag(const Bytes& key, const Bytes& data, int is224) {
    CSha2Hasher hasher;
    // The buffer has room for the longer tag in both modes and is cut to 28 bytes afterwards for
    // SHA-224.
    Bytes tag(32);
    hasher.HmacSha256(key.data(), Size(key), data.data(), Size(data), tag.data(), is224);
    tag.resize(is224 ? 28 : 32);
    return tag;
}

TEST(HmacSha256, GivesTheRfc4231Tags) {
    for (std::size_t i = 0; i < Cases().size(); ++i) {
        const auto& c = Cases()[i];
        const std::string tag224 = ToHex(Tag(c.key, c.data, 1));
        const std::string tag256 = ToHex(Tag(c.key, c.data, 0));
        // Only as many digits as the table lists are compared: in case 5 that is 32 digits, the
        // first 16 bytes of the tag.
        EXPECT_EQ(tag224.substr(0, std::string(c.tag224).size()), c.tag224) << "case " << i + 1;
        EXPECT_EQ(tag256.substr(0, std::string(c.tag256).size()), c.tag256) << "case " << i + 1;
    }
}

TEST(HmacSha256, StreamingEqualsOneShot) {
    // Index 6 is case 7, where both the key and the message are longer than a 64-byte block.
    const auto& c = Cases()[6];
    CSha2Hasher hasher;
    Sha256Context ctx;
    hasher.HmacSha256Start(ctx, c.key.data(), Size(c.key), 0);
    // Since 7 does not divide 64, pieces straddle block boundaries: nine pieces fill 63 bytes, and
    // the tenth has to be split over two blocks.
    for (std::size_t offset = 0; offset < c.data.size(); offset += 7) {
        const auto length =
            static_cast<std::int32_t>(std::min<std::size_t>(7, c.data.size() - offset));
        hasher.HmacSha256Update(ctx, c.data.data() + offset, length);
    }
    Bytes tag(32);
    hasher.HmacSha256Finish(ctx, tag.data());
    EXPECT_EQ(ToHex(tag), c.tag256);
}

TEST(HmacSha256, KeyBlocks) {
    CSha2Hasher hasher;
    Sha256Context ctx;
    // An empty key gives plain pad bytes.
    hasher.HmacSha256Start(ctx, nullptr, 0, 0);
    // The key is padded with zeros to 64 bytes and XORed with the pad byte, so with no key the pad
    // byte itself remains.
    EXPECT_EQ(Bytes(ctx.ipad, ctx.ipad + 64), Repeat(0x36, 64));
    EXPECT_EQ(Bytes(ctx.opad, ctx.opad + 64), Repeat(0x5C, 64));
    // A 64-byte key is used as it is; a 65-byte key is hashed first.
    const Bytes key64 = Repeat(0x01, 64);
    hasher.HmacSha256Start(ctx, key64.data(), 64, 0);
    // 0x01 ^ 0x36 = 0x37 in all 64 places, which shows that the key was neither hashed nor cut.
    EXPECT_EQ(Bytes(ctx.ipad, ctx.ipad + 64), Repeat(0x37, 64));
    const Bytes key65 = Repeat(0x01, 65);
    Bytes hashed(32);
    // The final 1 selects SHA-224 here and in the Start call below, so the hashed key is 28 bytes
    // long and the other 36 bytes of the block must count as zero.
    hasher.Sha256(key65.data(), 65, hashed.data(), 1);
    hasher.HmacSha256Start(ctx, key65.data(), 65, 1);
    for (int i = 0; i < 64; ++i) {
        const std::uint8_t k = i < 28 ? hashed[i] : 0;
        EXPECT_EQ(ctx.ipad[i], 0x36 ^ k) << i;
        EXPECT_EQ(ctx.opad[i], 0x5C ^ k) << i;
    }
}

TEST(HmacSha256, EmptyMessageTagIsTheTagOfNothing) {
    const Bytes key = FromText("key");
    CSha2Hasher hasher;
    Sha256Context ctx;
    hasher.HmacSha256Start(ctx, key.data(), 3, 0);
    Bytes streamed(32);
    // Finish follows Start directly: a stream without an Update must equal a one-shot call with
    // length 0.
    hasher.HmacSha256Finish(ctx, streamed.data());
    EXPECT_EQ(streamed, Tag(key, Bytes{}, 0));
    // The known HMAC-SHA-256 of the empty message under "key".
    EXPECT_EQ(ToHex(streamed), "5d5d139563c95b5967b9bd9a8c9b233a9dedb45072794cd232dc1b74832607d0");
}

TEST(HmacSha256, BadKeysAreRefused) {
    CSha2Hasher hasher;
    Sha256Context ctx;
    const Bytes key = FromText("key");
    // A negative length is refused, and so is a null pointer with a length above zero. A null key
    // of length 0 is valid, as KeyBlocks shows.
    EXPECT_THROW(hasher.HmacSha256Start(ctx, key.data(), -1, 0), std::invalid_argument);
    EXPECT_THROW(hasher.HmacSha256Start(ctx, nullptr, 3, 0), std::invalid_argument);
    Bytes tag(32);
    EXPECT_THROW(hasher.HmacSha256(key.data(), 3, nullptr, 4, tag.data(), 0),
                 std::invalid_argument);
    EXPECT_THROW(hasher.HmacSha256(key.data(), 3, key.data(), 3, nullptr, 0),
                 std::invalid_argument);
}

}  // namespace
