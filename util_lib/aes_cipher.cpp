/*
 * Checks the arguments of the AES entry points and chains 16-byte blocks through CryptBlock.
 * SetKey stores only the raw key bytes; PrepareSchedule turns them into round keys in m_Schedule
 * before any block is processed. Since each successful entry point call overwrites that one
 * schedule, calls on the same object must not run at the same time. Chaining state between calls
 * lives with the caller, in the iv and, for CFB, the offset, and not in the object.
 */
#include "util_lib/aes_cipher.h"

#include <cstring>

#include "util_lib/secure_zero.h"

namespace util_lib {

namespace {

bool ValidMode(int mode) {
    return mode == CAesCipher::kEncrypt || mode == CAesCipher::kDecrypt;
}

void XorBlock(std::uint8_t* target, const std::uint8_t* with) {
    for (int i = 0; i < 16; ++i) {
        target[i] ^= with[i];
    }
}

}  // namespace

// Length 0 marks the missing key that the entry points test for. The zeroed tables are filled on
// the first key expansion, not here.
CAesCipher::CAesCipher() : m_KeyLength(0), m_TablesReady(0) {
    std::memset(m_Key, 0, sizeof m_Key);
    std::memset(m_FSbox, 0, sizeof m_FSbox);
    std::memset(m_FTable, 0, sizeof m_FTable);
    std::memset(m_RSbox, 0, sizeof m_RSbox);
    std::memset(m_RTable, 0, sizeof m_RTable);
    std::memset(m_RoundConst, 0, sizeof m_RoundConst);
    m_Schedule.rounds = 0;
    m_Schedule.roundKeys = m_Schedule.words;
}

unsigned CAesCipher::SetKey(const std::uint8_t* key, std::size_t length) {
    if (length != 16 && length != 24 && length != 32) {
        return 1;
    }
    if (key == nullptr) {
        return 2;
    }
    // The whole field is cleared first so that a shorter key leaves no tail of a longer one: after
    // 32 bytes and then 16, bytes 16 to 31 are zero.
    SecureZero(m_Key, sizeof m_Key);
    std::memcpy(m_Key, key, length);
    m_KeyLength = static_cast<int>(length);
    return 0;
}

void CAesCipher::PrepareSchedule(int mode) {
    if (mode == kEncrypt) {
        ExpandEncryptKey(m_Schedule, m_Key, m_KeyLength * 8);
    } else {
        ExpandDecryptKey(m_Schedule, m_Key, m_KeyLength * 8);
    }
}

unsigned CAesCipher::CryptEcb(int mode, const std::uint8_t input[16], std::uint8_t output[16]) {
    if (!ValidMode(mode)) {
        return 1;
    }
    if (m_KeyLength == 0) {
        return 4;
    }
    if (input == nullptr || output == nullptr) {
        return 2;
    }
    PrepareSchedule(mode);
    CryptBlock(m_Schedule, mode, input, output);
    return 0;
}

unsigned CAesCipher::CryptCbc(int mode, std::size_t length, std::uint8_t iv[16],
                              const std::uint8_t* input, std::uint8_t* output) {
    if (!ValidMode(mode)) {
        return 1;
    }
    if (m_KeyLength == 0) {
        return 5;
    }
    if (iv == nullptr || input == nullptr || output == nullptr) {
        return 2;
    }
    // A partial block would make the mode read and write past both buffers.
    if (length % 16 != 0) {
        return 6;
    }
    PrepareSchedule(mode);
    std::uint8_t kept[16];
    for (std::size_t offset = 0; offset < length; offset += 16) {
        if (mode == kEncrypt) {
            for (int i = 0; i < 16; ++i) {
                output[offset + i] = static_cast<std::uint8_t>(input[offset + i] ^ iv[i]);
            }
            // Encrypting in place works because CryptBlock loads all 16 input bytes before it
            // stores any output.
            CryptBlock(m_Schedule, mode, output + offset, output + offset);
            std::memcpy(iv, output + offset, 16);
        } else {
            // The ciphertext block is the next iv, but decrypting into the same buffer overwrites
            // it, so it is saved first.
            std::memcpy(kept, input + offset, 16);
            CryptBlock(m_Schedule, mode, input + offset, output + offset);
            XorBlock(output + offset, iv);
            std::memcpy(iv, kept, 16);
        }
    }
    return 0;
}

unsigned CAesCipher::CryptCfb(int mode, std::size_t length, std::size_t* ivOffset,
                              std::uint8_t iv[16], const std::uint8_t* input,
                              std::uint8_t* output) {
    if (!ValidMode(mode)) {
        return 1;
    }
    if (m_KeyLength == 0) {
        return 4;
    }
    if (ivOffset == nullptr || iv == nullptr || input == nullptr || output == nullptr) {
        return 2;
    }
    if (*ivOffset > 15) {
        return 6;
    }
    // The feedback always runs the forward cipher.
    PrepareSchedule(kEncrypt);
    std::size_t n = *ivOffset;
    for (std::size_t i = 0; i < length; ++i) {
        // A new keystream block is made only when the previous one is used up. Starting at offset
        // 0 with 20 bytes, iv is encrypted at i = 0 and i = 16 and the offset ends at 4; the next
        // call continues with iv[4].
        if (n == 0) {
            CryptBlock(m_Schedule, kEncrypt, iv, iv);
        }
        // The input byte is read before output is written, as both may be the same buffer and
        // decryption must feed back the ciphertext byte.
        const std::uint8_t in = input[i];
        output[i] = static_cast<std::uint8_t>(iv[n] ^ in);
        iv[n] = mode == kEncrypt ? output[i] : in;
        n = (n + 1) % 16;
    }
    *ivOffset = n;
    return 0;
}

}  // namespace util_lib
