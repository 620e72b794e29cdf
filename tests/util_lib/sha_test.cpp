/*
 * Checks the SHA-1 and SHA-2 hashers against a table of known digests, and against each other
 * where the table has no entry. StreamDigest drives the context calls in their required order,
 * Start, any number of Updates, then Finish, and cuts the result to the algorithm's length. The
 * buffer hasher writes its words in another byte order, so its results are compared through
 * ReversedGroups. The remaining tests cover padding edges, refused arguments, bytes beyond the
 * digest and files.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "hex.h"
#include "util_lib/sha2_hasher.h"
#include "util_lib/sha_buffer_hasher.h"

namespace {

using util_lib::CSha2Hasher;
using util_lib::CShaBufferHasher;
using util_lib::Sha256Context;
using util_lib::Sha512Context;
using namespace util_lib_test;

// 56 bytes: with the 0x80 byte and the 8-byte length this makes 65, one more than a 64-byte block,
// so the padding spills into a second block.
const std::string kTwoBlock448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
// The same edge for 128-byte blocks: 112 bytes plus 1 plus a 16-byte length is 129.
const std::string kTwoBlock896 =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmn"
    "opqrsmnopqrstnopqrstu";
// Exactly 15625 blocks of 64 bytes, so for SHA-1 and SHA-256 the padding fills a block of its own;
// with 128-byte blocks the message ends half way through one.
const std::string kMillionA(1000000, 'a');

// The order matters: StreamDigest uses the value as an index into its table of digest sizes.
enum class Algorithm { Sha1, Sha224, Sha256, Sha384, Sha512 };

// One row of the table below. The message is held by pointer, so the million-byte string is shared
// by its rows rather than copied. Several tests pick rows by position (0, 5, 7, 8 and 13), so a
// row inserted before those changes what they compare; new rows belong at the end.
struct Vector {
    Algorithm algorithm;
    const std::string* message;
    const char* digest;
};

const std::string kEmpty;
const std::string kAbc = "abc";

// FIPS 180-2 examples.
const std::vector<Vector> kVectors = {
    {Algorithm::Sha1, &kEmpty, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {Algorithm::Sha1, &kAbc, "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {Algorithm::Sha1, &kTwoBlock448, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {Algorithm::Sha1, &kMillionA, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    {Algorithm::Sha224, &kEmpty, "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f"},
    {Algorithm::Sha224, &kAbc, "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
    {Algorithm::Sha224, &kTwoBlock448, "75388b16512776cc5dba5da1fd890150b0c6455cb4f58b1952522525"},
    {Algorithm::Sha224, &kMillionA, "20794655980c91d8bbb4c1ea97618a4bf03f42581948b2ee4ee7ad67"},
    {Algorithm::Sha256, &kEmpty,
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {Algorithm::Sha256, &kAbc, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {Algorithm::Sha256, &kTwoBlock448,
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {Algorithm::Sha256, &kMillionA,
     "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    {Algorithm::Sha384, &kEmpty,
     "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b"
     "95b"},
    {Algorithm::Sha384, &kAbc,
     "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c82"
     "5a7"},
    {Algorithm::Sha384, &kTwoBlock896,
     "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746"
     "039"},
    {Algorithm::Sha384, &kMillionA,
     "9d0e1809716474cb086e834e310a4a1ced149e9c00f248527972cec5704c2a5b07b8b3dc38ecc4ebae97ddd87f3d8"
     "985"},
    {Algorithm::Sha512, &kEmpty,
     "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877ee"
     "c2f"
     "63b931bd47417a81a538327af927da3e"},
    {Algorithm::Sha512, &kAbc,
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3fee"
     "bbd"
     "454d4423643ce80e2a9ac94fa54ca49f"},
    {Algorithm::Sha512, &kTwoBlock896,
     "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b54"
     "33a"
     "c7d329eeb6dd26545e96e55b874be909"},
    {Algorithm::Sha512, &kMillionA,
     "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c"
     "31b"
     "eb009c5c2c49aa2e4eadb217ad8cc09b"},
};

const std::uint8_t* Data(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// The context hasher takes signed 32-bit lengths; the longest message here, a million bytes, fits
// easily.
std::int32_t Length(const std::string& text) {
    return static_cast<std::int32_t>(text.size());
}

// The streaming digest of a message fed in pieces of `piece` bytes (0 = one Update).
Bytes StreamDigest(Algorithm algorithm, const std::string& message, std::size_t piece) {
    CSha2Hasher hasher;
    const bool wide = algorithm == Algorithm::Sha384 || algorithm == Algorithm::Sha512;
    // 1 selects the shorter digest of each family, SHA-224 or SHA-384; 0 selects SHA-256 or
    // SHA-512.
    const int variant = algorithm == Algorithm::Sha224 || algorithm == Algorithm::Sha384;
    // Room for the full-length digest of the family; the short variants are cut down at the end.
    Bytes digest(wide ? 64 : 32);
    Sha256Context ctx256;
    Sha512Context ctx512;
    if (wide) {
        hasher.Sha512Start(ctx512, variant);
    } else {
        hasher.Sha256Start(ctx256, variant);
    }
    // For piece 0 the step exceeds the message, so the first pass takes all of it. An empty
    // message skips the loop and goes from Start straight to Finish.
    const std::size_t step = piece == 0 ? message.size() + 1 : piece;
    for (std::size_t offset = 0; offset < message.size(); offset += step) {
        // The last piece is what remains: 112 bytes in pieces of 64 are fed as 64 and then 48.
        const auto length = static_cast<std::int32_t>(std::min(step, message.size() - offset));
        if (wide) {
            hasher.Sha512Update(ctx512, Data(message) + offset, length);
        } else {
            hasher.Sha256Update(ctx256, Data(message) + offset, length);
        }
    }
    if (wide) {
        hasher.Sha512Finish(ctx512, digest.data());
    } else {
        hasher.Sha256Finish(ctx256, digest.data());
    }
    // Indexed by Algorithm. The entry for SHA-1 keeps the positions aligned; callers must not pass
    // Sha1, which would take the SHA-256 path here.
    const std::size_t size[] = {20, 28, 32, 48, 64};
    digest.resize(size[static_cast<int>(algorithm)]);
    return digest;
}

// The standard digest with every 4-byte group reversed: the buffer hasher's byte order.
std::string ReversedGroups(const std::string& hex) {
    // Eight hex digits are one 4-byte group, so the input length must be a multiple of 8. The
    // pairs are taken from last to first: "a9993e36" becomes "363e99a9". The pair counter is
    // signed because the loop ends when it reaches -1.
    std::string reversed;
    for (std::size_t group = 0; group < hex.size(); group += 8) {
        for (int pair = 3; pair >= 0; --pair) {
            reversed += hex.substr(group + 2 * pair, 2);
        }
    }
    return reversed;
}

TEST(Sha2Hasher, GivesTheFipsDigestsWholeAndInPieces) {
    for (const auto& v : kVectors) {
        if (v.algorithm == Algorithm::Sha1) {
            continue;
        }
        // Pieces one below, equal to and one above the 64-byte block exercise a partly filled
        // block, a direct fit and a carry-over. For SHA-512 the same sizes fall around half a
        // block.
        for (std::size_t piece : {0, 1, 63, 64, 65}) {
            // Feeding the million-byte message one byte at a time would take a million Update
            // calls per algorithm.
            if (piece == 1 && v.message->size() > 1000) {
                continue;
            }
            EXPECT_EQ(ToHex(StreamDigest(v.algorithm, *v.message, piece)), v.digest)
                << "algorithm " << static_cast<int>(v.algorithm) << " length " << v.message->size()
                << " piece " << piece;
        }
    }
}

TEST(Sha2Hasher, OneShotFormsMatchTheStreamingDigest) {
    CSha2Hasher hasher;
    for (const auto& v : kVectors) {
        // Large enough for the longest digest; each branch then trims it to the length that its
        // variant writes.
        Bytes digest(64);
        switch (v.algorithm) {
            case Algorithm::Sha224:
            case Algorithm::Sha256:
                hasher.Sha256(Data(*v.message), Length(*v.message), digest.data(),
                              v.algorithm == Algorithm::Sha224);
                digest.resize(v.algorithm == Algorithm::Sha224 ? 28 : 32);
                break;
            case Algorithm::Sha384:
            case Algorithm::Sha512:
                hasher.Sha512(Data(*v.message), Length(*v.message), digest.data(),
                              v.algorithm == Algorithm::Sha384);
                digest.resize(v.algorithm == Algorithm::Sha384 ? 48 : 64);
                break;
            default:
                // This continues the outer loop, not just the switch, so SHA-1 rows skip the
                // comparison below.
                continue;
        }
        EXPECT_EQ(ToHex(digest), v.digest);
    }
}

TEST(Sha2Hasher, ShortDigestsWriteExactlyTheirLength) {
    CSha2Hasher hasher;
    // The 0xEE filler shows how far a write reaches. SHA-224 drops the last 4 bytes of a 32-byte
    // state and SHA-384 the last 16 of a 64-byte one, so storing the whole state would overwrite
    // the filler right after the digest.
    Bytes digest(80, 0xEE);
    hasher.Sha256(Data(kAbc), 3, digest.data(), 1);
    EXPECT_EQ(ToHex(digest.data(), 28), kVectors[5].digest);
    for (std::size_t i = 28; i < digest.size(); ++i) {
        EXPECT_EQ(digest[i], 0xEE) << i;
    }
    std::fill(digest.begin(), digest.end(), 0xEE);
    hasher.Sha512(Data(kAbc), 3, digest.data(), 1);
    EXPECT_EQ(ToHex(digest.data(), 48), kVectors[13].digest);
    for (std::size_t i = 48; i < digest.size(); ++i) {
        EXPECT_EQ(digest[i], 0xEE) << i;
    }
}

TEST(Sha2Hasher, PaddingBoundariesAgreeBetweenPiecesAndWhole) {
    // With 64-byte blocks, 55 is the longest tail that still fits the 0x80 byte and the 8-byte
    // length (55 + 1 + 8 = 64), and 56 needs another block. With 128-byte blocks the pair is 111
    // and 112, as 111 + 1 + 16 = 128. The other lengths sit at or next to a full block.
    for (std::size_t length : {55, 56, 63, 64, 111, 112, 127, 128, 129}) {
        const std::string message(length, 'x');
        for (auto algorithm : {Algorithm::Sha256, Algorithm::Sha512}) {
            EXPECT_EQ(StreamDigest(algorithm, message, 1), StreamDigest(algorithm, message, 0))
                << length;
        }
    }
}

TEST(Sha2Hasher, ZeroAndNegativeLengthsFeedNothing) {
    CSha2Hasher hasher;
    Sha256Context ctx;
    hasher.Sha256Start(ctx, 0);
    hasher.Sha256Update(ctx, Data(kAbc), 0);
    hasher.Sha256Update(ctx, Data(kAbc), -5);
    // A null pointer is accepted when there is nothing to read; the result must still be the
    // digest of the empty message.
    hasher.Sha256Update(ctx, nullptr, 0);
    Bytes digest(32);
    hasher.Sha256Finish(ctx, digest.data());
    EXPECT_EQ(ToHex(digest), kVectors[8].digest);
}

TEST(Sha2Hasher, NullPointersWithBytesToReadOrWriteAreRefused) {
    CSha2Hasher hasher;
    Sha256Context ctx;
    hasher.Sha256Start(ctx, 0);
    EXPECT_THROW(hasher.Sha256Update(ctx, nullptr, 1), std::invalid_argument);
    Bytes digest(64);
    EXPECT_THROW(hasher.Sha256(nullptr, 3, digest.data(), 0), std::invalid_argument);
    EXPECT_THROW(hasher.Sha256(Data(kAbc), 3, nullptr, 0), std::invalid_argument);
    EXPECT_THROW(hasher.Sha512(nullptr, 3, digest.data(), 0), std::invalid_argument);
    // The test creates no file "x", so the null digest has to be refused ahead of the status for a
    // file that cannot be opened.
    EXPECT_THROW(hasher.Sha256File("x", nullptr, 0), std::invalid_argument);
}

TEST(Sha2Hasher, FileDigest) {
    CSha2Hasher hasher;
    Bytes digest(32, 0xEE);
    // The clock value keeps folders of different runs apart, so leftovers of an earlier run do not
    // interfere.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const auto folder =
        std::filesystem::temp_directory_path() / ("util_lib_sha_file-" + std::to_string(stamp));
    std::filesystem::create_directories(folder);
    const auto missing = (folder / "missing.bin").string();
    // Status 1 means the file could not be opened, and the digest buffer must stay untouched.
    EXPECT_EQ(hasher.Sha256File(missing.c_str(), digest.data(), 0), 1);
    EXPECT_EQ(digest, Bytes(32, 0xEE));

    const auto empty = (folder / "empty.bin").string();
    std::fclose(std::fopen(empty.c_str(), "wb"));
    EXPECT_EQ(hasher.Sha256File(empty.c_str(), digest.data(), 0), 0);
    EXPECT_EQ(ToHex(digest), kVectors[8].digest);

    // Longer than one read chunk, so the digest spans several chunks.
    const auto large = (folder / "million.bin").string();
    std::FILE* file = std::fopen(large.c_str(), "wb");
    std::fwrite(kMillionA.data(), 1, kMillionA.size(), file);
    // Closing flushes the buffered bytes; hashing before this could see a shorter file.
    std::fclose(file);
    EXPECT_EQ(hasher.Sha256File(large.c_str(), digest.data(), 1), 0);
    EXPECT_EQ(ToHex(digest.data(), 28), kVectors[7].digest);
    // A folder opens for reading on this system but every read fails: a read error, with the
    // digest of the bytes read (none).
    std::fill(digest.begin(), digest.end(), 0xEE);
    EXPECT_EQ(hasher.Sha256File(folder.string().c_str(), digest.data(), 0), 2);
    EXPECT_EQ(ToHex(digest), kVectors[8].digest);
    // The checks above are EXPECT, not ASSERT, so a failed one still reaches this cleanup.
    std::filesystem::remove_all(folder);
}

TEST(ShaBufferHasher, WritesEachDigestWordLeastSignificantByteFirst) {
    CShaBufferHasher hasher;
    Bytes digest(32);
    // False means success in this class, the reverse of what a reader may assume. The last
    // argument is the size of the output buffer.
    ASSERT_FALSE(hasher.Sha1Digest(Data(kAbc), 3, digest.data(), 20));
    EXPECT_EQ(ToHex(digest.data(), 20),
              "363e99a96a810647"
              "71253eba6cc25078"
              "9dd8d09c");
    ASSERT_FALSE(hasher.Sha256Digest(Data(kAbc), 3, digest.data(), 32));
    EXPECT_EQ(ToHex(digest),
              "bf1678baeacf018fde404141232"
              "2ae5da36103b09c7a179661ff10b4ad1500f2");
    // The two literals above pin the byte order without the helper; the loop then relies on
    // ReversedGroups for the remaining messages. Rows of the other algorithms match neither
    // branch.
    for (const auto& v : kVectors) {
        const auto length = static_cast<std::uint32_t>(v.message->size());
        if (v.algorithm == Algorithm::Sha1) {
            ASSERT_FALSE(hasher.Sha1Digest(Data(*v.message), length, digest.data(), 20));
            EXPECT_EQ(ToHex(digest.data(), 20), ReversedGroups(v.digest));
        } else if (v.algorithm == Algorithm::Sha256) {
            ASSERT_FALSE(hasher.Sha256Digest(Data(*v.message), length, digest.data(), 32));
            EXPECT_EQ(ToHex(digest), ReversedGroups(v.digest));
        }
    }
}

TEST(ShaBufferHasher, PaddingBoundariesMatchTheContextHasher) {
    CShaBufferHasher hasher;
    // 119 is the last length that fits two blocks (119 + 1 + 8 = 128) and 120 needs a third. These
    // lengths have no table entry, so the context hasher supplies the expected digest.
    for (std::uint32_t length : {55, 56, 63, 64, 65, 119, 120}) {
        const std::string message(length, 'q');
        Bytes digest(32);
        ASSERT_FALSE(hasher.Sha256Digest(Data(message), length, digest.data(), 32));
        EXPECT_EQ(ToHex(digest), ReversedGroups(ToHex(StreamDigest(Algorithm::Sha256, message, 0))))
            << length;
    }
}

TEST(ShaBufferHasher, RefusesWithoutWriting) {
    CShaBufferHasher hasher;
    Bytes digest(32, 0xEE);
    // The length check comes first: no message of that size is ever read.
    EXPECT_TRUE(hasher.Sha1Digest(Data(kAbc), CShaBufferHasher::kLengthLimit, digest.data(), 20));
    EXPECT_TRUE(hasher.Sha256Digest(Data(kAbc), 0xFFFFFFFFu, digest.data(), 32));
    EXPECT_TRUE(hasher.Sha1Digest(nullptr, 3, digest.data(), 20));
    EXPECT_TRUE(hasher.Sha1Digest(Data(kAbc), 3, nullptr, 20));
    // One byte less than the digest needs, here and in the SHA-256 call below, is already refused.
    EXPECT_TRUE(hasher.Sha1Digest(Data(kAbc), 3, digest.data(), 19));
    EXPECT_TRUE(hasher.Sha256Digest(Data(kAbc), 3, digest.data(), 31));
    // One comparison covers all the refusals above, since each was given this same buffer or a
    // null one.
    EXPECT_EQ(digest, Bytes(32, 0xEE));
    // Null with length 0 is a valid empty message, unlike null with length 3.
    EXPECT_FALSE(hasher.Sha1Digest(nullptr, 0, digest.data(), 20));
    EXPECT_EQ(ToHex(digest.data(), 20), ReversedGroups(kVectors[0].digest));
}

}  // namespace
