/*
 * Checks CBlowfishCipher against published vectors in ECB, CBC and CFB modes, then the rules
 * around them. The key and the chain block are given once to the constructor, and later calls pass
 * only buffers, a length and a mode. Each chained call starts again from that block, so one object
 * can encrypt and then decrypt without being reset. Key lengths and refused arguments are tested
 * last.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "hex.h"
#include "util_lib/blowfish_cipher.h"

namespace {

using util_lib::BlowfishBlock;
using util_lib::CBlowfishCipher;
using namespace util_lib_test;

// Reads eight bytes with the highest first, the first four as the left half: "0123456789abcdef"
// gives left 0x01234567 and right 0x89abcdef. The text must supply at least 16 digits.
BlowfishBlock BlockFromHex(const char* hex) {
    const Bytes b = FromHex(hex);
    return {static_cast<std::uint32_t>(b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3]),
            static_cast<std::uint32_t>(b[4] << 24 | b[5] << 16 | b[6] << 8 | b[7])};
}

// Eric Young's published Blowfish vectors (8-byte keys, single blocks).
TEST(BlowfishCipher, PublishedEcbVectors) {
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
        {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
        {"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
        {"1111111111111111", "1111111111111111", "2466dd878b963c9d"},
        {"0123456789abcdef", "1111111111111111", "61f9c3802281b096"},
        {"1111111111111111", "0123456789abcdef", "7d0cc630afda1ec7"},
        {"fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"},
        {"7ca110454a1a6e57", "01a1d6d039776742", "59c68245eb05282b"},
        {"0131d9619dc1376e", "5cd54ca83def57da", "b1b8cc0b250f09a0"},
        {"ffffffffffffffff", "0000000000000000", "f21e9a77b71c49bc"},
        {"0000000000000000", "ffffffffffffffff", "014933e0cdaff6e4"},
        {"fedcba9876543210", "ffffffffffffffff", "6b5c5a9c5d9e0a5a"},
    };
    for (const auto& c : cases) {
        const Bytes key = FromHex(c.key);
        // ECB does not chain blocks, so the chain block of zeros has no influence on these
        // results.
        CBlowfishCipher cipher(key.data(), key.size(), {0, 0});
        Bytes buffer = FromHex(c.plain);
        cipher.Encrypt(buffer.data(), 8, CBlowfishCipher::kEcb);
        EXPECT_EQ(ToHex(buffer), c.cipher) << c.key;
        cipher.Decrypt(buffer.data(), 8, CBlowfishCipher::kEcb);
        EXPECT_EQ(ToHex(buffer), c.plain);
        BlowfishBlock block = BlockFromHex(c.plain);
        // The word form must match the byte form above, which fixes the byte order the cipher uses
        // for its buffers.
        cipher.EncryptBlock(block);
        const BlowfishBlock expected = BlockFromHex(c.cipher);
        EXPECT_EQ(block.left, expected.left);
        EXPECT_EQ(block.right, expected.right);
    }
}

// The published CBC and CFB-64 vectors: a 16-byte key, the chain block fedcba9876543210 and the
// text "7654321 Now is the time for " with its terminating zero, padded with zeros to 32 bytes.
// CFB-64 is listed for the 29 bytes of the text.
const char* const kChainKey = "0123456789abcdeff0e1d2c3b4a59687";
const char* const kChainText = "37363534333231204e6f77206973207468652074696d6520666f722000000000";

TEST(BlowfishCipher, PublishedCbcAndCfbVectors) {
    const Bytes key = FromHex(kChainKey);
    // The same object serves both modes and both directions below.
    CBlowfishCipher cipher(key.data(), key.size(), BlockFromHex("fedcba9876543210"));
    const Bytes plain = FromHex(kChainText);
    Bytes out(32);
    cipher.Encrypt(plain.data(), out.data(), 32, CBlowfishCipher::kCbc);
    EXPECT_EQ(ToHex(out), "6b77b4d63006dee605b156e27403979358deb9e7154616d959f1652bd5ff92cc");
    Bytes back(32);
    cipher.Decrypt(out.data(), back.data(), 32, CBlowfishCipher::kCbc);
    EXPECT_EQ(back, plain);

    cipher.Encrypt(plain.data(), out.data(), 32, CBlowfishCipher::kCfb);
    // The 29 listed bytes are 58 hexadecimal digits. The last three bytes of the output are
    // checked only by decrypting them again.
    EXPECT_EQ(ToHex(out).substr(0, 58),
              "e73214a2822139caf26ecf6d2eb9e76e3da3de04d1517200519d57a6c3");
    cipher.Decrypt(out.data(), back.data(), 32, CBlowfishCipher::kCfb);
    EXPECT_EQ(back, plain);
}

TEST(BlowfishCipher, EveryChainedCallStartsFromTheConstructorsBlock) {
    const Bytes key = FromHex(kChainKey);
    CBlowfishCipher cipher(key.data(), key.size(), BlockFromHex("fedcba9876543210"));
    const Bytes plain = FromHex(kChainText);
    for (int mode : {CBlowfishCipher::kCbc, CBlowfishCipher::kCfb}) {
        Bytes first = plain;
        Bytes second = plain;
        cipher.Encrypt(first.data(), 32, mode);
        // If the chain continued from the first call, this equal text would encrypt differently.
        cipher.Encrypt(second.data(), 32, mode);
        EXPECT_EQ(first, second);
        // In place and two-buffer forms agree, both ways.
        Bytes twoBuffers(32);
        // The source is const here, so the plain text stays intact for the comparison after
        // decryption.
        cipher.Encrypt(plain.data(), twoBuffers.data(), 32, mode);
        EXPECT_EQ(twoBuffers, first);
        cipher.Decrypt(first.data(), 32, mode);
        EXPECT_EQ(first, plain);
    }
}

// Two ciphers are the same when they encrypt a few blocks alike.
bool SameCipher(const CBlowfishCipher& a, const CBlowfishCipher& b) {
    for (std::uint32_t i = 0; i < 4; ++i) {
        // Both ciphers get identical blocks, since EncryptBlock overwrites its argument with the
        // result.
        BlowfishBlock x{i, ~i};
        BlowfishBlock y{i, ~i};
        a.EncryptBlock(x);
        b.EncryptBlock(y);
        if (x.left != y.left || x.right != y.right) {
            return false;
        }
    }
    return true;
}

TEST(BlowfishCipher, KeyLengths) {
    Bytes longKey(70);
    for (std::size_t i = 0; i < longKey.size(); ++i) {
        // Multiplying by 7 gives 70 different byte values modulo 256, so a change in the number of
        // key bytes used alters the key.
        longKey[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    const CBlowfishCipher cut(longKey.data(), 56, {0, 0});
    // Bytes after the 56th are ignored, so lengths 57 and 70 act like 56.
    EXPECT_TRUE(SameCipher(cut, CBlowfishCipher(longKey.data(), 57, {0, 0})));
    EXPECT_TRUE(SameCipher(cut, CBlowfishCipher(longKey.data(), 70, {0, 0})));
    // The 56th byte still counts. With 55 bytes the key starts over at that place and supplies
    // key[0] = 1 instead of key[55] = 130.
    EXPECT_FALSE(SameCipher(cut, CBlowfishCipher(longKey.data(), 55, {0, 0})));
    // A 1-byte key repeats that byte in every key word.
    const Bytes one = {0x5A};
    const Bytes repeated(8, 0x5A);
    EXPECT_TRUE(SameCipher(CBlowfishCipher(one.data(), 1, {0, 0}),
                           CBlowfishCipher(repeated.data(), 8, {0, 0})));
}

TEST(BlowfishCipher, BadLengthsThrowBeforeWriting) {
    const Bytes key = FromHex("0123456789abcdef");
    // The message is compared as well as the throw, hence the explicit try block. ADD_FAILURE
    // records the failure if the constructor returns normally.
    try {
        CBlowfishCipher none(key.data(), 0, {0, 0});
        ADD_FAILURE() << "an empty key was accepted";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Incorrect key length");
    }
    EXPECT_THROW(CBlowfishCipher(nullptr, 8, {0, 0}), std::invalid_argument);
    CBlowfishCipher cipher(key.data(), key.size(), {0, 0});
    // A recognisable fill lets the comparison after the loop show that no refused call wrote to
    // the buffer.
    Bytes buffer(16, 0xEE);
    // Lengths must be non-zero multiples of 8; an empty buffer is refused like a partial block.
    for (std::size_t length : {0, 7, 9, 15}) {
        try {
            cipher.Encrypt(buffer.data(), length, CBlowfishCipher::kCbc);
            ADD_FAILURE() << "length " << length << " was accepted";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Incorrect buffer length");
        }
        // Passes one buffer as both source and target, so the two-buffer form is held to the same
        // length rule.
        EXPECT_THROW(cipher.Decrypt(buffer.data(), buffer.data(), length, CBlowfishCipher::kEcb),
                     std::exception);
    }
    EXPECT_EQ(buffer, Bytes(16, 0xEE));
    EXPECT_THROW(cipher.Encrypt(nullptr, 8, CBlowfishCipher::kEcb), std::invalid_argument);
    // The earlier refusals must leave the cipher usable for a valid length.
    EXPECT_NO_THROW(cipher.Encrypt(buffer.data(), 8, CBlowfishCipher::kEcb));
}

}  // namespace
