/*
 * Hashes a complete message held in memory with SHA-1 or SHA-256, both through one routine that
 * takes the initial state, word count and round function as arguments. The message is padded in a
 * buffer that is kept for later calls, then compressed block by block into m_State. Since state
 * and buffer belong to the object, calls on one object must not overlap.
 */
#include "util_lib/sha_buffer_hasher.h"

#include <algorithm>
#include <cstring>

#include "util_lib/sha_rounds.h"

namespace util_lib {

namespace {

bool Refused(const std::uint8_t* data, std::uint32_t length, const std::uint8_t* digest,
             std::uint32_t digestLength, std::uint32_t digestSize) {
    return length >= CShaBufferHasher::kLengthLimit || (data == nullptr && length != 0) ||
           digest == nullptr || digestLength < digestSize;
}

void LoadBlock(std::uint32_t block[16], const std::uint8_t* bytes) {
    for (int i = 0; i < 16; ++i) {
        block[i] = LoadBigEndian32(bytes + 4 * i);
    }
}

}  // namespace

std::uint32_t CShaBufferHasher::PadMessage(const std::uint8_t* data, std::uint32_t length) {
    // Bit lengths: b message bits, then a 1 bit and z zero bits so that b + 1 + z leaves 448
    // modulo 512, then the 64-bit length field.
    const std::uint32_t b = length * 8;
    // A 3-byte message has b = 24 and z = 423, filling one 64-byte block. With 56 bytes, b = 448
    // leaves no room for the 1 bit and the length, so z = 511 and a second block is used.
    const std::uint32_t z = b % 512 > 446 ? 960 - (b + 1) % 512 : 448 - (b + 1) % 512;
    const std::uint32_t paddedBytes = (b + 1 + z + 64) / 8;
    if (m_Message.size() < paddedBytes) {
        m_Message.resize(paddedBytes);
    }
    // The buffer may still hold a longer earlier message, so the part in use is zeroed; this also
    // supplies the z bits and the upper half of the length field.
    std::fill(m_Message.begin(), m_Message.begin() + paddedBytes, std::uint8_t{0});
    // Null data is allowed with length 0 and must not reach memcpy.
    if (length != 0) {
        std::memcpy(m_Message.data(), data, length);
    }
    m_Message[length] = 0x80;
    StoreBigEndian32(m_Message.data() + paddedBytes - 4, b);
    return paddedBytes;
}

bool CShaBufferHasher::Digest(const std::uint8_t* data, std::uint32_t length, std::uint8_t* digest,
                              std::uint32_t digestLength, const std::uint32_t* initial, int words,
                              Rounds rounds) {
    if (Refused(data, length, digest, digestLength, 4 * static_cast<std::uint32_t>(words))) {
        return true;
    }
    // SHA-1 uses just the first five entries of m_State and m_Work.
    std::copy(initial, initial + words, m_State);
    // The message is copied before the digest is written, so the two caller buffers may overlap.
    const std::uint32_t paddedBytes = PadMessage(data, length);
    std::uint32_t block[16];
    for (std::uint32_t offset = 0; offset < paddedBytes; offset += 64) {
        LoadBlock(block, m_Message.data() + offset);
        std::copy(m_State, m_State + words, m_Work);
        // The round function works in place on m_Work; adding the previous state is done here.
        rounds(m_Work, block);
        for (int i = 0; i < words; ++i) {
            m_State[i] += m_Work[i];
        }
    }
    for (int i = 0; i < words; ++i) {
        // A state word 0x01020304 is written as 04 03 02 01.
        StoreLittleEndian32(digest + 4 * i, m_State[i]);
    }
    return false;
}

bool CShaBufferHasher::Sha1Digest(const std::uint8_t* data, std::uint32_t length,
                                  std::uint8_t* digest, std::uint32_t digestLength) {
    return Digest(data, length, digest, digestLength, kSha1Initial, 5, Sha1Rounds);
}

bool CShaBufferHasher::Sha256Digest(const std::uint8_t* data, std::uint32_t length,
                                    std::uint8_t* digest, std::uint32_t digestLength) {
    return Digest(data, length, digest, digestLength, kSha256Initial, 8, Sha256Rounds);
}

}  // namespace util_lib
