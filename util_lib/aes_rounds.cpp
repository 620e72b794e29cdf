// AES tables, key schedules and the block function of CAesCipher. The tables are computed
// once per object from GF(2^8) arithmetic rather than stored.
#include <bit>
#include <cstring>

#include "util_lib/aes_cipher.h"
#include "util_lib/byte_order.h"
#include "util_lib/secure_zero.h"

namespace util_lib {

namespace {

// Doubles x in GF(2^8): a bit shifted out at the top is reduced by XOR with 0x1B, so 0x80 becomes
// 0x1B, while 0x57 simply becomes 0xAE.
std::uint8_t Xtime(std::uint8_t x) {
    return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0x00));
}

// Index 0 is the lowest byte. With words loaded little-endian, the index is also the row of the
// byte within its state column.
std::uint32_t Byte(std::uint32_t word, int index) {
    return (word >> (8 * index)) & 0xFF;
}

int RoundsForBits(int bits) {
    switch (bits) {
        case 128:
            return 10;
        case 192:
            return 12;
        case 256:
            return 14;
        default:
            return 0;
    }
}

}  // namespace

void CAesCipher::BuildTables() {
    std::uint8_t pow[256];
    std::uint8_t log[256] = {};
    std::uint8_t x = 1;
    for (int i = 0; i < 256; ++i) {
        pow[i] = x;
        log[x] = static_cast<std::uint8_t>(i);
        // x ^ Xtime(x) multiplies by 3, whose powers run through all 255 nonzero values: 1, 3, 5
        // and so on. At i = 255 the cycle is back at 1, so log[1] ends as 255 rather than 0; the
        // index 255 - log[i] and the modulo below both cope with that.
        x = static_cast<std::uint8_t>(x ^ Xtime(x));
    }
    x = 1;
    // Ten doublings from 1 give the round constants 1, 2, 4 up to 0x80, then 0x1B and 0x36.
    for (auto& rc : m_RoundConst) {
        rc = x;
        x = Xtime(x);
    }
    // Zero has no inverse and no logarithm, so its entry is set by hand and the loop starts at 1.
    m_FSbox[0] = 0x63;
    m_RSbox[0x63] = 0;
    for (int i = 1; i < 256; ++i) {
        // Subtracting the logarithm from 255 gives the inverse; XOR with its four left rotations
        // and 0x63 then completes the S-box value. For i = 1 the inverse is 1, the rotations make
        // 0x1F, and the result is 0x7C.
        std::uint8_t s = pow[255 - log[i]];
        std::uint8_t y = s;
        for (int k = 0; k < 4; ++k) {
            y = static_cast<std::uint8_t>((y << 1) | (y >> 7));
            s ^= y;
        }
        s ^= 0x63;
        m_FSbox[i] = s;
        m_RSbox[s] = static_cast<std::uint8_t>(i);
    }
    auto multiply = [&](std::uint8_t a, std::uint8_t b) -> std::uint32_t {
        return (a != 0 && b != 0) ? pow[(log[a] + log[b]) % 255] : 0;
    };
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t f = m_FSbox[i];
        const std::uint8_t f2 = Xtime(f);
        const std::uint8_t f3 = static_cast<std::uint8_t>(f ^ f2);
        // One entry joins the S-box with the column mixing factors 2, 1, 1 and 3, lowest byte
        // first. For i = 0 the S-box value is 0x63, its double 0xC6 and its triple 0xA5, so the
        // entry is 0xA56363C6.
        m_FTable[0][i] = std::uint32_t{f2} | std::uint32_t{f} << 8 | std::uint32_t{f} << 16 |
                         std::uint32_t{f3} << 24;
        const std::uint8_t r = m_RSbox[i];
        m_RTable[0][i] = multiply(0x0E, r) | multiply(0x09, r) << 8 | multiply(0x0D, r) << 16 |
                         multiply(0x0B, r) << 24;
        // The other three tables are the same products rotated by one byte each, for input bytes
        // from rows 1 to 3.
        for (int t = 1; t < 4; ++t) {
            m_FTable[t][i] = std::rotl(m_FTable[t - 1][i], 8);
            m_RTable[t][i] = std::rotl(m_RTable[t - 1][i], 8);
        }
    }
}

void CAesCipher::ExpandEncryptKey(AesKeySchedule& schedule, const std::uint8_t* key, int bits) {
    const int rounds = RoundsForBits(bits);
    if (rounds == 0) {
        return;
    }
    // The tables must exist before subWord runs. The inverse ones are built here too, and
    // ExpandDecryptKey relies on that.
    if (!m_TablesReady) {
        BuildTables();
        m_TablesReady = 1;
    }
    schedule.rounds = rounds;
    schedule.roundKeys = schedule.words;
    std::uint32_t* w = schedule.words;
    const int keyWords = bits / 32;
    for (int i = 0; i < keyWords; ++i) {
        w[i] = LoadLittleEndian32(key + 4 * i);
    }
    auto subWord = [this](std::uint32_t v) {
        return std::uint32_t{m_FSbox[Byte(v, 0)]} | std::uint32_t{m_FSbox[Byte(v, 1)]} << 8 |
               std::uint32_t{m_FSbox[Byte(v, 2)]} << 16 | std::uint32_t{m_FSbox[Byte(v, 3)]} << 24;
    };
    const int total = 4 * (rounds + 1);
    for (int i = keyWords; i < total; ++i) {
        std::uint32_t temp = w[i - 1];
        // A 16-byte key gives keyWords 4 and total 44, so this branch runs for i = 4 to 40 and
        // uses all ten round constants. Longer keys need fewer.
        if (i % keyWords == 0) {
            // Words are little-endian, so the byte rotation of the key schedule is a right
            // rotation and the constant goes into the lowest byte.
            temp = subWord(std::rotr(temp, 8)) ^ m_RoundConst[i / keyWords - 1];
        } else if (keyWords == 8 && i % keyWords == 4) {
            temp = subWord(temp);
        }
        w[i] = w[i - keyWords] ^ temp;
    }
}

void CAesCipher::ExpandDecryptKey(AesKeySchedule& schedule, const std::uint8_t* key, int bits) {
    const int rounds = RoundsForBits(bits);
    if (rounds == 0) {
        return;
    }
    AesKeySchedule forward;
    ExpandEncryptKey(forward, key, bits);
    schedule.rounds = rounds;
    schedule.roundKeys = schedule.words;
    std::uint32_t* out = schedule.words;
    // Decryption uses the round keys from last to first; with 10 rounds it begins at word 40.
    const std::uint32_t* in = forward.words + 4 * rounds;
    for (int i = 0; i < 4; ++i) {
        *out++ = in[i];
    }
    // The inverse rounds mix columns before the round key is added, so the inner keys must be
    // mixed as well. m_RTable contains the inverse S-box, which m_FSbox cancels here, leaving just
    // the mixing. The first and last keys are copied unmixed.
    for (int round = rounds - 1; round > 0; --round) {
        in = forward.words + 4 * round;
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t v = in[i];
            *out++ = m_RTable[0][m_FSbox[Byte(v, 0)]] ^ m_RTable[1][m_FSbox[Byte(v, 1)]] ^
                     m_RTable[2][m_FSbox[Byte(v, 2)]] ^ m_RTable[3][m_FSbox[Byte(v, 3)]];
        }
    }
    for (int i = 0; i < 4; ++i) {
        *out++ = forward.words[i];
    }
    // The temporary schedule holds round keys, and its first words are the key itself, so it is
    // wiped before the stack space is reused.
    SecureZero(&forward, sizeof forward);
}

void CAesCipher::CryptBlock(const AesKeySchedule& schedule, int mode, const std::uint8_t input[16],
                            std::uint8_t output[16]) const {
    const std::uint32_t* rk = schedule.roundKeys;
    std::uint32_t x[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = LoadLittleEndian32(input + 4 * i) ^ *rk++;
    }
    const bool forward = mode == kEncrypt;
    const std::uint32_t(*table)[256] = forward ? m_FTable : m_RTable;
    // Column i of a round's result takes row r from column i + r (forward) or i - r (inverse).
    auto source = [forward](int column, int row) {
        return forward ? (column + row) % 4 : (column + 4 - row) % 4;
    };
    std::uint32_t y[4];
    // These are rounds - 1 table rounds, so 10 rounds make nine here plus the final one below.
    // Together with the initial XOR they use up 4 * (rounds + 1) key words.
    for (int round = 1; round < schedule.rounds; ++round) {
        for (int i = 0; i < 4; ++i) {
            y[i] = *rk++ ^ table[0][Byte(x[source(i, 0)], 0)] ^ table[1][Byte(x[source(i, 1)], 1)] ^
                   table[2][Byte(x[source(i, 2)], 2)] ^ table[3][Byte(x[source(i, 3)], 3)];
        }
        // Each new column reads bytes from all four old ones, so x may be replaced only after y is
        // complete.
        std::memcpy(x, y, sizeof x);
    }
    // The last round has no column mixing, so it uses the plain S-box instead of the combined
    // tables.
    const std::uint8_t* sbox = forward ? m_FSbox : m_RSbox;
    for (int i = 0; i < 4; ++i) {
        y[i] = *rk++ ^ (std::uint32_t{sbox[Byte(x[source(i, 0)], 0)]} |
                        std::uint32_t{sbox[Byte(x[source(i, 1)], 1)]} << 8 |
                        std::uint32_t{sbox[Byte(x[source(i, 2)], 2)]} << 16 |
                        std::uint32_t{sbox[Byte(x[source(i, 3)], 3)]} << 24);
        StoreLittleEndian32(output + 4 * i, y[i]);
    }
}

}  // namespace util_lib
