/*
 * Checks the AES cipher's ECB, CBC and CFB modes against published vectors, then the rules around
 * them: result codes, untouched buffers after a refusal, and state carried from one call to the
 * next. A test sets a key once and uses it in both directions. CBC and CFB keep their position in
 * the caller's iv, and CFB also in the caller's offset, so a test that starts a new run first
 * makes a fresh iv.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hex.h"
#include "util_lib/aes_cipher.h"

namespace {

using util_lib::CAesCipher;
using namespace util_lib_test;

constexpr int kEncrypt = CAesCipher::kEncrypt;
constexpr int kDecrypt = CAesCipher::kDecrypt;

// FIPS 197 Appendix C.
TEST(AesCipher, Fips197ExampleVectors) {
    const Bytes plain = FromHex("00112233445566778899aabbccddeeff");
    const struct {
        const char* key;
        const char* cipher;
    } cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    // The key's length alone picks the variant: 16, 24 or 32 bytes.
    for (const auto& c : cases) {
        CAesCipher aes;
        const Bytes key = FromHex(c.key);
        ASSERT_EQ(aes.SetKey(key.data(), key.size()), 0u);
        Bytes out(16);
        ASSERT_EQ(aes.CryptEcb(kEncrypt, plain.data(), out.data()), 0u);
        EXPECT_EQ(ToHex(out), c.cipher);
        Bytes back(16);
        // No second SetKey is needed to decrypt; one key setting serves both directions.
        ASSERT_EQ(aes.CryptEcb(kDecrypt, out.data(), back.data()), 0u);
        EXPECT_EQ(back, plain);
    }
}

// Four blocks of 16 bytes, 64 in all; the blanks only part the blocks for the reader.
const char* const kSpPlain =
    "6bc1bee22e409f96e93d7e117393172a ae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52ef f69f2445df4f9b17ad2b417be66c3710";
// Kept as text and converted for each run, because the CBC and CFB calls write to the iv they are
// given.
const char* const kSpIv = "000102030405060708090a0b0c0d0e0f";

enum class Mode { Ecb, Cbc, Cfb };

struct SpCase {
    Mode mode;
    const char* key;
    const char* cipher;
};

// NIST SP 800-38A, appendix F: ECB, CBC and CFB-128 with 128-, 192- and 256-bit keys.
const char* const kKey128 = "2b7e151628aed2a6abf7158809cf4f3c";
const char* const kKey192 = "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b";
const char* const kKey256 = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
// The order matters: CfbOffsetContinuesAcrossCalls takes entry 6, the CFB case with the 128-bit
// key, by its index.
const std::vector<SpCase> kSpCases = {
    {Mode::Ecb, kKey128,
     "3ad77bb40d7a3660a89ecaf32466ef97 f5d3d58503b9699de785895a96fdbaaf"
     "43b1cd7f598ece23881b00e3ed030688 7b0c785e27e8ad3f8223207104725dd4"},
    {Mode::Ecb, kKey192,
     "bd334f1d6e45f25ff712a214571fa5cc 974104846d0ad3ad7734ecb3ecee4eef"
     "ef7afd2270e2e60adce0ba2face6444e 9a4b41ba738d6c72fb16691603c18e0e"},
    {Mode::Ecb, kKey256,
     "f3eed1bdb5d2a03c064b5a7e3db181f8 591ccb10d410ed26dc5ba74a31362870"
     "b6ed21b99ca6f4f9f153e7b1beafed1d 23304b7a39f9f3ff067d8d8f9e24ecc7"},
    {Mode::Cbc, kKey128,
     "7649abac8119b246cee98e9b12e9197d 5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e22229516 3ff1caa1681fac09120eca307586e1a7"},
    {Mode::Cbc, kKey192,
     "4f021db243bc633d7178183a9fa071e8 b4d9ada9ad7dedf4e5e738763f69145a"
     "571b242012fb7ae07fa9baac3df102e0 08b0e27988598881d920a9e64f5615cd"},
    {Mode::Cbc, kKey256,
     "f58c4c04d6e5f1ba779eabfb5f7bfbd6 9cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461 b2eb05e2c39be9fcda6c19078c6a9d1b"},
    {Mode::Cfb, kKey128,
     "3b3fd92eb72dad20333449f8e83cfb4a c8a64537a0b3a93fcde3cdad9f1ce58b"
     "26751f67a3cbb140b1808cf187a4f4df c04b05357c5d1c0eeac4c66f9ff7f2e6"},
    {Mode::Cfb, kKey192,
     "cdc80d6fddf18cab34c25909c99a4174 67ce7f7f81173621961a2b70171d3d7a"
     "2e1e8a1dd59b88b1c8e60fed1efac4c9 c05f9f9ca9834fa042ae8fba584b09ff"},
    {Mode::Cfb, kKey256,
     "dc7e84bfda79164b7ecd8486985d3860 39ffed143b28b1c832113c6331e5407b"
     "df10132415e54b92a13ed0a8267ae2f9 75a385741ab9cef82031623d55b1e471"},
};

// Runs the whole input through one mode. The iv and the offset are made anew in each call, so a
// decryption starts from the same state as the encryption before it. The input must be a whole
// number of blocks: ECB steps by 16 bytes and CBC refuses a partial block.
Bytes RunMode(CAesCipher& aes, Mode mode, int direction, const Bytes& input) {
    Bytes output(input.size());
    Bytes iv = FromHex(kSpIv);
    std::size_t offset = 0;
    switch (mode) {
        case Mode::Ecb:
            // CryptEcb takes no length and handles one block per call, so 64 bytes need four
            // calls.
            for (std::size_t i = 0; i < input.size(); i += 16) {
                EXPECT_EQ(aes.CryptEcb(direction, input.data() + i, output.data() + i), 0u);
            }
            break;
        case Mode::Cbc:
            EXPECT_EQ(aes.CryptCbc(direction, input.size(), iv.data(), input.data(), output.data()),
                      0u);
            break;
        case Mode::Cfb:
            EXPECT_EQ(aes.CryptCfb(direction, input.size(), &offset, iv.data(), input.data(),
                                   output.data()),
                      0u);
            break;
    }
    return output;
}

TEST(AesCipher, Sp80038aVectorsEncryptAndDecrypt) {
    const Bytes plain = FromHex(kSpPlain);
    for (const auto& c : kSpCases) {
        CAesCipher aes;
        const Bytes key = FromHex(c.key);
        ASSERT_EQ(aes.SetKey(key.data(), key.size()), 0u);
        const Bytes cipher = RunMode(aes, c.mode, kEncrypt, plain);
        EXPECT_EQ(cipher, FromHex(c.cipher)) << c.key << " mode " << static_cast<int>(c.mode);
        // Decrypts what the cipher itself produced, so after a wrong encryption this still tells
        // whether the two directions undo each other.
        EXPECT_EQ(RunMode(aes, c.mode, kDecrypt, cipher), plain);
    }
}

TEST(AesCipher, SetKeyResults) {
    CAesCipher aes;
    // As long as the longest length tried, so the refused 33 would still lie inside the buffer.
    const Bytes key(33, 0x11);
    EXPECT_EQ(aes.SetKey(key.data(), 15), 1u);
    EXPECT_EQ(aes.SetKey(key.data(), 33), 1u);
    EXPECT_EQ(aes.SetKey(key.data(), 0), 1u);
    // The length is a valid one, so the 2 can only come from the null key.
    EXPECT_EQ(aes.SetKey(nullptr, 16), 2u);
    // The object takes a key after refusals, and a new key over an earlier one.
    for (std::size_t length : {16, 24, 32}) {
        EXPECT_EQ(aes.SetKey(key.data(), length), 0u);
    }
}

// The codes are not the same in each mode: a missing key gives 4 in ECB and CFB but 5 in CBC. The
// buffers start with recognisable bytes and the offset with 3, so a write by a refused call would
// show in the comparisons further down.
TEST(AesCipher, EntryPointResultsAndNothingWrittenOnFailure) {
    CAesCipher aes;
    Bytes in(32, 0x42);
    Bytes out(32, 0xEE);
    Bytes iv(16, 0x01);
    std::size_t offset = 3;
    // Before any key: the mode is checked first, then the key.
    EXPECT_EQ(aes.CryptEcb(2, in.data(), out.data()), 1u);
    EXPECT_EQ(aes.CryptEcb(kEncrypt, in.data(), out.data()), 4u);
    EXPECT_EQ(aes.CryptCbc(2, 32, iv.data(), in.data(), out.data()), 1u);
    EXPECT_EQ(aes.CryptCbc(kEncrypt, 32, iv.data(), in.data(), out.data()), 5u);
    EXPECT_EQ(aes.CryptCfb(-1, 32, &offset, iv.data(), in.data(), out.data()), 1u);
    EXPECT_EQ(aes.CryptCfb(kDecrypt, 32, &offset, iv.data(), in.data(), out.data()), 4u);

    const Bytes key(16, 0x07);
    ASSERT_EQ(aes.SetKey(key.data(), 16), 0u);
    // With a key set, each of these calls has one null pointer and is otherwise valid, so the 2
    // belongs to that pointer.
    EXPECT_EQ(aes.CryptEcb(kEncrypt, nullptr, out.data()), 2u);
    EXPECT_EQ(aes.CryptEcb(kEncrypt, in.data(), nullptr), 2u);
    EXPECT_EQ(aes.CryptCbc(kEncrypt, 32, nullptr, in.data(), out.data()), 2u);
    EXPECT_EQ(aes.CryptCbc(kDecrypt, 32, iv.data(), nullptr, out.data()), 2u);
    EXPECT_EQ(aes.CryptCfb(kEncrypt, 32, nullptr, iv.data(), in.data(), out.data()), 2u);
    EXPECT_EQ(aes.CryptCfb(kEncrypt, 32, &offset, nullptr, in.data(), out.data()), 2u);
    // A partial CBC block and a CFB offset outside the block are refused.
    for (std::size_t length : {1, 15, 17, 31}) {
        EXPECT_EQ(aes.CryptCbc(kEncrypt, length, iv.data(), in.data(), out.data()), 6u);
        EXPECT_EQ(aes.CryptCbc(kDecrypt, length, iv.data(), in.data(), out.data()), 6u);
    }
    // The offset is a place inside a 16-byte block, so 15 is the last valid one and 16 is refused,
    // not wrapped to 0.
    std::size_t badOffset = 16;
    EXPECT_EQ(aes.CryptCfb(kEncrypt, 32, &badOffset, iv.data(), in.data(), out.data()), 6u);
    EXPECT_EQ(badOffset, 16u);
    // Covers all the refused calls above at once. A successful call placed before this line would
    // change the buffers and spoil the check.
    EXPECT_EQ(out, Bytes(32, 0xEE));
    EXPECT_EQ(iv, Bytes(16, 0x01));
    EXPECT_EQ(offset, 3u);
    // An empty CBC run is done and changes nothing.
    EXPECT_EQ(aes.CryptCbc(kEncrypt, 0, iv.data(), in.data(), out.data()), 0u);
    EXPECT_EQ(iv, Bytes(16, 0x01));
}

TEST(AesCipher, CbcCarriesTheChainInTheIv) {
    CAesCipher aes;
    const Bytes key = FromHex(kKey128);
    ASSERT_EQ(aes.SetKey(key.data(), 16), 0u);
    const Bytes plain = FromHex(kSpPlain);
    // The decrypting pass also takes the plain text as its input. That is enough here, since the
    // results are compared with each other and not with a vector.
    for (int direction : {kEncrypt, kDecrypt}) {
        Bytes ivWhole = FromHex(kSpIv);
        Bytes whole(32);
        ASSERT_EQ(aes.CryptCbc(direction, 32, ivWhole.data(), plain.data(), whole.data()), 0u);
        Bytes ivSplit = FromHex(kSpIv);
        Bytes split(32);
        ASSERT_EQ(aes.CryptCbc(direction, 16, ivSplit.data(), plain.data(), split.data()), 0u);
        // Continues with the iv left by the first call, which is the last ciphertext block: the
        // output block when encrypting, the input block when decrypting. With the starting iv
        // instead, the second block would differ from the whole run.
        ASSERT_EQ(aes.CryptCbc(direction, 16, ivSplit.data(), plain.data() + 16, split.data() + 16),
                  0u);
        EXPECT_EQ(split, whole);
        EXPECT_EQ(ivSplit, ivWhole);
        // In place gives the same bytes and the same iv.
        Bytes inPlace(plain.begin(), plain.begin() + 32);
        Bytes ivInPlace = FromHex(kSpIv);
        // When decrypting in place, the output overwrites the ciphertext block that the next block
        // still needs for its chain, so the cipher has to keep a copy of it first.
        ASSERT_EQ(aes.CryptCbc(direction, 32, ivInPlace.data(), inPlace.data(), inPlace.data()),
                  0u);
        EXPECT_EQ(inPlace, whole);
        EXPECT_EQ(ivInPlace, ivWhole);
    }
}

TEST(AesCipher, CfbOffsetContinuesAcrossCalls) {
    CAesCipher aes;
    const Bytes key = FromHex(kKey128);
    ASSERT_EQ(aes.SetKey(key.data(), 16), 0u);
    const Bytes plain = FromHex(kSpPlain);
    const Bytes expected = FromHex(kSpCases[6].cipher);
    Bytes iv = FromHex(kSpIv);
    std::size_t offset = 0;
    Bytes out(32);
    // 20 bytes are one full block and 4 bytes of the next, hence the offset of 4.
    ASSERT_EQ(aes.CryptCfb(kEncrypt, 20, &offset, iv.data(), plain.data(), out.data()), 0u);
    EXPECT_EQ(offset, 4u);
    // The 12 bytes use up the rest of that block, 4 + 12 = 16, and the offset returns to 0. The iv
    // and offset must be the ones the first call left.
    ASSERT_EQ(aes.CryptCfb(kEncrypt, 12, &offset, iv.data(), plain.data() + 20, out.data() + 20),
              0u);
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(out, Bytes(expected.begin(), expected.begin() + 32));
    // Decryption in place, fed byte by byte.
    Bytes buffer = out;
    // The encryption has moved its own iv on, so decryption starts from the original one, with the
    // offset back at 0.
    Bytes ivBack = FromHex(kSpIv);
    offset = 0;
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        // The offset goes from 0 to 15 and wraps, twice over the 32 bytes. Input and output are
        // the same byte, so the ciphertext must be taken into the iv before the plain byte
        // replaces it.
        ASSERT_EQ(aes.CryptCfb(kDecrypt, 1, &offset, ivBack.data(), &buffer[i], &buffer[i]), 0u);
    }
    EXPECT_EQ(buffer, Bytes(plain.begin(), plain.begin() + 32));
}

}  // namespace
