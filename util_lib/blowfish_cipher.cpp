/*
 * Turns a key into cipher tables once, then encrypts or decrypts whole buffers with them. The
 * public buffer calls all pass through Crypt, which loads one 8-byte block at a time, combines it
 * with the chain as the mode asks, runs the rounds and stores the result. The tables and the
 * initial chain stay fixed after construction, so calls do not affect one another. The constructor
 * itself encrypts with half-replaced tables, so the order of its steps decides the final key
 * schedule.
 */
#include "util_lib/blowfish_cipher.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "util_lib/blowfish_constants.h"
#include "util_lib/byte_order.h"
#include "util_lib/secure_zero.h"

namespace util_lib {

namespace {

BlowfishBlock LoadBlock(const std::uint8_t* bytes) {
    return {LoadBigEndian32(bytes), LoadBigEndian32(bytes + 4)};
}

void StoreBlock(std::uint8_t* bytes, const BlowfishBlock& block) {
    StoreBigEndian32(bytes, block.left);
    StoreBigEndian32(bytes + 4, block.right);
}

BlowfishBlock Xor(const BlowfishBlock& a, const BlowfishBlock& b) {
    return {a.left ^ b.left, a.right ^ b.right};
}

}  // namespace

CBlowfishCipher::CBlowfishCipher(const std::uint8_t* key, std::size_t keyLength,
                                 const BlowfishBlock& chain)
    : m_InitialChain(chain) {
    // An empty key has to be refused before the key loop, which takes an index modulo keyLength.
    if (keyLength == 0) {
        throw std::invalid_argument("Incorrect key length");
    }
    if (key == nullptr) {
        throw std::invalid_argument("Null pointer");
    }
    // The cut keeps the copy inside keyBytes; two longer keys that agree in their first 56 bytes
    // give the same tables.
    keyLength = std::min(keyLength, kMaxKeyLength);
    std::uint8_t keyBytes[kMaxKeyLength];
    std::memcpy(keyBytes, key, keyLength);
    std::copy(kBlowfishInitialP, kBlowfishInitialP + 18, m_P);
    std::copy(kBlowfishInitialS, kBlowfishInitialS + 1024, &m_S[0][0]);
    std::size_t next = 0;
    // The key bytes repeat until all 18 subkeys have taken four. A 5-byte key gives bytes 0, 1, 2,
    // 3 to the first word and 4, 0, 1, 2 to the second.
    for (auto& p : m_P) {
        std::uint32_t word = 0;
        for (int i = 0; i < 4; ++i) {
            word = word << 8 | keyBytes[next];
            next = (next + 1) % keyLength;
        }
        p ^= word;
    }
    // An ordinary memset of a buffer that is not read again may be optimized away, leaving the key
    // on the stack.
    SecureZero(keyBytes, sizeof keyBytes);
    // Each encryption of the running block replaces the next two entries, P first, then the
    // S-boxes in order.
    BlowfishBlock block{0, 0};
    std::uint32_t* const entries[2] = {m_P, &m_S[0][0]};
    const int counts[2] = {18, 1024};
    // The block is not reset between the tables, and each encryption already uses the entries
    // replaced before it. That makes 9 encryptions for P and 512 for the S-boxes.
    for (int table = 0; table < 2; ++table) {
        for (int i = 0; i < counts[table]; i += 2) {
            EncryptBlock(block);
            entries[table][i] = block.left;
            entries[table][i + 1] = block.right;
        }
    }
}

std::uint32_t CBlowfishCipher::F(std::uint32_t x) const {
    // The sums wrap modulo 2^32. Additions and XOR do not mix freely, so this grouping must stay.
    return ((m_S[0][x >> 24] + m_S[1][(x >> 16) & 0xFF]) ^ m_S[2][(x >> 8) & 0xFF]) +
           m_S[3][x & 0xFF];
}

void CBlowfishCipher::RunRounds(BlowfishBlock& block, bool reverse) const {
    // Decryption takes the subkeys in reverse order.
    auto p = [&](int i) { return m_P[reverse ? 17 - i : i]; };
    std::uint32_t l = block.left;
    std::uint32_t r = block.right;
    // Each round changes one half by XOR with a value computed from the other, so running the same
    // steps with reversed subkeys undoes them; F needs no inverse.
    for (int i = 0; i < 16; ++i) {
        l ^= p(i);
        r ^= F(l);
        std::swap(l, r);
    }
    // Undoes the swap of the last round before the two remaining subkeys are applied.
    std::swap(l, r);
    r ^= p(16);
    l ^= p(17);
    block = {l, r};
}

void CBlowfishCipher::EncryptBlock(BlowfishBlock& block) const {
    RunRounds(block, false);
}

void CBlowfishCipher::DecryptBlock(BlowfishBlock& block) const {
    RunRounds(block, true);
}

void CBlowfishCipher::Crypt(const std::uint8_t* input, std::uint8_t* output, std::size_t length,
                            int mode, bool decrypt) const {
    if (length == 0 || length % 8 != 0) {
        throw std::invalid_argument("Incorrect buffer length");
    }
    if (input == nullptr || output == nullptr) {
        throw std::invalid_argument("Null pointer");
    }
    BlowfishBlock chain = m_InitialChain;
    for (std::size_t offset = 0; offset < length; offset += 8) {
        // The block is copied before its output is stored, so input and output may be the same
        // buffer.
        const BlowfishBlock block = LoadBlock(input + offset);
        BlowfishBlock work = block;
        if (mode == kCbc && !decrypt) {
            work = Xor(block, chain);
            EncryptBlock(work);
            chain = work;
        } else if (mode == kCbc) {
            DecryptBlock(work);
            work = Xor(work, chain);
            // The next block needs this ciphertext, and an in-place store is about to overwrite
            // it, so the saved copy is used.
            chain = block;
        } else if (mode == kCfb) {
            // CFB encrypts the chain in both directions and XORs it with the data. The next chain
            // is the ciphertext either way: the input when decrypting, the output when encrypting.
            EncryptBlock(chain);
            work = Xor(block, chain);
            chain = decrypt ? block : work;
        } else if (decrypt) {
            DecryptBlock(work);
        } else {
            EncryptBlock(work);
        }
        StoreBlock(output + offset, work);
    }
}

void CBlowfishCipher::Encrypt(std::uint8_t* buffer, std::size_t length, int mode) {
    Crypt(buffer, buffer, length, mode, false);
}

void CBlowfishCipher::Decrypt(std::uint8_t* buffer, std::size_t length, int mode) {
    Crypt(buffer, buffer, length, mode, true);
}

void CBlowfishCipher::Encrypt(const std::uint8_t* input, std::uint8_t* output, std::size_t length,
                              int mode) {
    Crypt(input, output, length, mode, false);
}

void CBlowfishCipher::Decrypt(const std::uint8_t* input, std::uint8_t* output, std::size_t length,
                              int mode) {
    Crypt(input, output, length, mode, true);
}

}  // namespace util_lib
