// The hashes, HMAC and ciphers against OpenSSL's libcrypto: random keys, lengths and chunkings
// must give the same bytes. The seed is fixed, so a failure repeats.
#define OPENSSL_SUPPRESS_DEPRECATED  // the Blowfish functions have no other form in libcrypto
#include <openssl/blowfish.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "hex.h"
#include "util_lib/aes_cipher.h"
#include "util_lib/blowfish_cipher.h"
#include "util_lib/sha2_hasher.h"
#include "util_lib/sha_buffer_hasher.h"

namespace {

using namespace util_lib;
using util_lib_test::Bytes;

// Draws random messages, keys and start blocks, runs them through the project's hashers and
// ciphers, and compares the bytes with libcrypto's for the same input. The fixture supplies the
// random data and piece sizes, and free functions wrap the libcrypto calls. Streaming hash, HMAC
// and AES calls take their input in pieces while libcrypto takes it whole, so state lost between
// two calls shows up as a mismatch. Variant, mode and direction follow from the case number; the
// rest depends on the order of draws from one generator.
constexpr int kCryptoCases = 2000;

class CryptoOracle : public ::testing::Test {
protected:
    // Gives a value from 0 to limit - 1, because the distribution includes both ends. The limit
    // must be at least 1: with 0 the subtraction would wrap to the largest size_t.
    std::size_t Below(std::size_t limit) {
        return std::uniform_int_distribution<std::size_t>(0, limit - 1)(m_Rng);
    }
    // Spends one generator draw per byte and keeps its low 8 bits. A count of 0 gives an empty
    // vector and draws nothing.
    Bytes RandomBytes(std::size_t count) {
        Bytes bytes(count);
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(m_Rng());
        }
        return bytes;
    }
    // Cuts a length into random pieces whose sizes are multiples of `unit`.
    std::vector<std::size_t> Pieces(std::size_t length, std::size_t unit) {
        std::vector<std::size_t> pieces;
        while (length > 0) {
            // With length 32 and unit 16 the limit is 32 / 16 + 2 = 4, so the draw is 0 to 3 units
            // and 48 is clipped to 32. The + 2 lets a draw reach the whole remainder, and the cap
            // of 70 keeps a piece to at most 69 units.
            const std::size_t piece =
                std::min(length, unit * Below(std::min<std::size_t>(length / unit + 2, 70)));
            // A draw of 0 is dropped and the loop draws again, so the pieces are never empty and
            // add up to the length.
            if (piece > 0) {
                pieces.push_back(piece);
                length -= piece;
            }
        }
        return pieces;
    }

    // Googletest builds a new fixture object for each test, so each test starts from this seed
    // whatever ran before it. An added or removed draw changes the data of the later cases in that
    // test.
    std::mt19937 m_Rng{20240611};
};

// The buffer starts at the largest digest size libcrypto can write and is then cut to the size it
// reports, so one function serves the different digests.
Bytes EvpDigest(const EVP_MD* md, const Bytes& data) {
    Bytes digest(EVP_MAX_MD_SIZE);
    unsigned size = 0;
    EVP_Digest(data.data(), data.size(), digest.data(), &size, md, nullptr);
    digest.resize(size);
    return digest;
}

// Turns the byte order round inside each group of four: 01 02 03 04 becomes 04 03 02 01. The size
// must be a multiple of 4, which holds for the 20 and 32 byte digests passed here, since the loop
// touches i + 3.
Bytes ReverseGroups(Bytes digest) {
    for (std::size_t i = 0; i < digest.size(); i += 4) {
        std::swap(digest[i], digest[i + 3]);
        std::swap(digest[i + 1], digest[i + 2]);
    }
    return digest;
}

TEST_F(CryptoOracle, HashesInRandomPieces) {
    CSha2Hasher hasher;
    CShaBufferHasher buffer;
    for (int n = 0; n < kCryptoCases; ++n) {
        // Each tenth case may reach 4999 bytes, the others 399. Length 0 can occur too; then there
        // are no pieces and Finish follows Start directly.
        const Bytes data = RandomBytes(Below(n % 10 == 0 ? 5000 : 400));
        const auto pieces = Pieces(data.size(), 1);
        // Variant 1 selects the shorter digests, SHA-224 and SHA-384, and variant 0 selects
        // SHA-256 and SHA-512. The buffer sizes and the reference digests below must follow the
        // same choice.
        const int variant = n % 2;
        Sha256Context ctx256;
        Sha512Context ctx512;
        hasher.Sha256Start(ctx256, variant);
        hasher.Sha512Start(ctx512, variant);
        std::size_t offset = 0;
        // Both contexts receive the same pieces, and offset moves only after both updates have
        // read from it.
        for (std::size_t piece : pieces) {
            hasher.Sha256Update(ctx256, data.data() + offset, static_cast<std::int32_t>(piece));
            hasher.Sha512Update(ctx512, data.data() + offset, static_cast<std::int32_t>(piece));
            offset += piece;
        }
        Bytes digest256(variant ? 28 : 32);
        Bytes digest512(variant ? 48 : 64);
        hasher.Sha256Finish(ctx256, digest256.data());
        hasher.Sha512Finish(ctx512, digest512.data());
        ASSERT_EQ(digest256, EvpDigest(variant ? EVP_sha224() : EVP_sha256(), data)) << n;
        ASSERT_EQ(digest512, EvpDigest(variant ? EVP_sha384() : EVP_sha512(), data)) << n;

        const auto length = static_cast<std::uint32_t>(data.size());
        // One 32-byte buffer serves both buffer hashes. SHA-1 fills 20 bytes, so just those are
        // compared before SHA-256 takes the full buffer.
        Bytes digest(32);
        // A false result means success here. The digests match libcrypto's only after each
        // four-byte group is reversed, hence ReverseGroups on the expected side.
        ASSERT_FALSE(buffer.Sha1Digest(data.data(), length, digest.data(), 20));
        ASSERT_EQ(Bytes(digest.begin(), digest.begin() + 20),
                  ReverseGroups(EvpDigest(EVP_sha1(), data)));
        ASSERT_FALSE(buffer.Sha256Digest(data.data(), length, digest.data(), 32));
        ASSERT_EQ(digest, ReverseGroups(EvpDigest(EVP_sha256(), data))) << n;
    }
}

TEST_F(CryptoOracle, HmacWithRandomKeysAndPieces) {
    CSha2Hasher hasher;
    for (int n = 0; n < kCryptoCases; ++n) {
        // SHA-224 and SHA-256 work on 64-byte blocks, and HMAC hashes a longer key before using
        // it. Both ranges, up to 199 and up to 69 bytes, cross that limit, so short and long keys
        // are covered.
        const Bytes key = RandomBytes(Below(n % 4 == 0 ? 200 : 70));
        const Bytes data = RandomBytes(Below(500));
        const int is224 = n % 2;
        Sha256Context ctx;
        hasher.HmacSha256Start(ctx, key.data(), static_cast<std::int32_t>(key.size()), is224);
        std::size_t offset = 0;
        for (std::size_t piece : Pieces(data.size(), 1)) {
            hasher.HmacSha256Update(ctx, data.data() + offset, static_cast<std::int32_t>(piece));
            offset += piece;
        }
        Bytes tag(is224 ? 28 : 32);
        hasher.HmacSha256Finish(ctx, tag.data());

        Bytes expected(EVP_MAX_MD_SIZE);
        unsigned size = 0;
        HMAC(is224 ? EVP_sha224() : EVP_sha256(), key.data(), static_cast<int>(key.size()),
             data.data(), data.size(), expected.data(), &size);
        expected.resize(size);
        ASSERT_EQ(tag, expected) << n;
    }
}

// Handles the whole input with one update call. An empty iv is passed as null, which suits ECB.
// The input must be whole blocks in ECB and CBC, because padding is turned off.
Bytes EvpCrypt(const EVP_CIPHER* cipher, const Bytes& key, const Bytes& iv, const Bytes& input,
               bool encrypt) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), iv.empty() ? nullptr : iv.data(),
                      encrypt ? 1 : 0);
    // Without this call, encryption would append a padding block and decryption would try to strip
    // one, and the output would no longer have the input's length.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    // The 16 spare bytes leave room for one more AES block than the input holds; the resize below
    // cuts the output to what was written.
    Bytes output(input.size() + 16);
    int written = 0;
    EVP_CipherUpdate(ctx, output.data(), &written, input.data(), static_cast<int>(input.size()));
    int last = 0;
    EVP_CipherFinal_ex(ctx, output.data() + written, &last);
    EVP_CIPHER_CTX_free(ctx);
    output.resize(static_cast<std::size_t>(written + last));
    return output;
}

const EVP_CIPHER* AesCipherOf(std::size_t keyBytes, int mode) {
    const EVP_CIPHER* table[3][3] = {
        {EVP_aes_128_ecb(), EVP_aes_128_cbc(), EVP_aes_128_cfb128()},
        {EVP_aes_192_ecb(), EVP_aes_192_cbc(), EVP_aes_192_cfb128()},
        {EVP_aes_256_ecb(), EVP_aes_256_cbc(), EVP_aes_256_cfb128()},
    };
    // Key sizes 16, 24 and 32 give rows 0, 1 and 2: 24 / 8 - 2 = 1. Other key sizes or a mode
    // outside 0 to 2 would index outside the table.
    return table[keyBytes / 8 - 2][mode];
}

TEST_F(CryptoOracle, AesEveryModeWithRandomKeysAndPieces) {
    for (int n = 0; n < kCryptoCases; ++n) {
        const std::size_t keyBytes = 16 + 8 * Below(3);
        const Bytes key = RandomBytes(keyBytes);
        const int mode = n % 3;  // 0 ECB, 1 CBC, 2 CFB
        // The direction changes after each three cases, so six consecutive cases run the three
        // modes in both directions.
        const bool encrypt = (n / 3) % 2 == 0;
        CAesCipher aes;
        ASSERT_EQ(aes.SetKey(key.data(), key.size()), 0u);
        const int direction = encrypt ? CAesCipher::kEncrypt : CAesCipher::kDecrypt;
        const Bytes ivStart = RandomBytes(16);
        // CFB takes 0 to 299 bytes of any length and CBC 0 to 19 whole blocks. ECB gets exactly
        // one block, as CryptEcb has no length argument.
        const Bytes input = RandomBytes(mode == 2 ? Below(300) : 16 * (mode == 0 ? 1 : Below(20)));
        Bytes output(input.size());
        // The calls get a working copy that carries the chaining value from piece to piece; the
        // reference needs the untouched start value.
        Bytes iv = ivStart;
        std::size_t offset = 0;
        // CFB pieces may end inside a block, for instance after 5 bytes, so the position must
        // survive between calls along with the iv.
        std::size_t ivOffset = 0;
        for (std::size_t piece : Pieces(input.size(), mode == 2 ? 1 : 16)) {
            unsigned result = 0;
            if (mode == 0) {
                result = aes.CryptEcb(direction, input.data() + offset, output.data() + offset);
            } else if (mode == 1) {
                result = aes.CryptCbc(direction, piece, iv.data(), input.data() + offset,
                                      output.data() + offset);
            } else {
                result = aes.CryptCfb(direction, piece, &ivOffset, iv.data(), input.data() + offset,
                                      output.data() + offset);
            }
            ASSERT_EQ(result, 0u);
            offset += piece;
        }
        const Bytes expected = EvpCrypt(AesCipherOf(keyBytes, mode), key,
                                        mode == 0 ? Bytes{} : ivStart, input, encrypt);
        ASSERT_EQ(output, expected) << "case " << n << " mode " << mode;
    }
}

TEST_F(CryptoOracle, BlowfishEveryModeWithRandomKeys) {
    for (int n = 0; n < kCryptoCases; ++n) {
        // Key lengths start at 1. Each eighth case may go up to 72 bytes, which exercises the cut
        // to 56.
        const Bytes key = RandomBytes(1 + Below(n % 8 == 0 ? 72 : 56));
        const Bytes chainBytes = RandomBytes(8);
        // The cipher takes its chain as two words with the first byte highest, so 01 02 03 04
        // becomes 0x01020304. libcrypto gets the same eight bytes unpacked.
        const BlowfishBlock chain{
            static_cast<std::uint32_t>(chainBytes[0] << 24 | chainBytes[1] << 16 |
                                       chainBytes[2] << 8 | chainBytes[3]),
            static_cast<std::uint32_t>(chainBytes[4] << 24 | chainBytes[5] << 16 |
                                       chainBytes[6] << 8 | chainBytes[7])};
        CBlowfishCipher cipher(key.data(), key.size(), chain);
        BF_KEY reference;
        // Keys are cut to 56 bytes; libcrypto would take up to 72.
        BF_set_key(&reference, static_cast<int>(std::min<std::size_t>(key.size(), 56)), key.data());

        const int mode = n % 3;  // ECB, CBC, CFB as the class numbers them
        const bool encrypt = (n / 3) % 2 == 0;
        // Between 1 and 40 whole 8-byte blocks, since no mode here pads its input.
        const Bytes input = RandomBytes(8 * (1 + Below(40)));
        Bytes output(input.size());
        if (encrypt) {
            cipher.Encrypt(input.data(), output.data(), input.size(), mode);
        } else {
            cipher.Decrypt(input.data(), output.data(), input.size(), mode);
        }

        Bytes expected(input.size());
        // A copy, because the libcrypto CBC and CFB calls write the next chaining value back into
        // it.
        Bytes iv = chainBytes;
        const int enc = encrypt ? BF_ENCRYPT : BF_DECRYPT;
        if (mode == CBlowfishCipher::kCbc) {
            BF_cbc_encrypt(input.data(), expected.data(), static_cast<long>(input.size()),
                           &reference, iv.data(), enc);
        } else if (mode == CBlowfishCipher::kCfb) {
            int num = 0;
            BF_cfb64_encrypt(input.data(), expected.data(), static_cast<long>(input.size()),
                             &reference, iv.data(), &num, enc);
        } else {
            // BF_ecb_encrypt handles a single 8-byte block per call, so the reference walks the
            // input itself.
            for (std::size_t i = 0; i < input.size(); i += 8) {
                BF_ecb_encrypt(input.data() + i, expected.data() + i, &reference, enc);
            }
        }
        ASSERT_EQ(output, expected) << "case " << n << " mode " << mode;
    }
}

}  // namespace
