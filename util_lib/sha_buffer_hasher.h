// SHA-1 and SHA-256 of a whole message in one call. The message is copied into a working area
// of the object and padded there; the digest is written word by word, each word least
// significant byte first, so every 4-byte group is the byte-reversed group of the standard
// digest.
#pragma once

#include <cstdint>
#include <vector>

namespace util_lib {

class CShaBufferHasher {
public:
    // Messages of this many bytes or more are refused: the padding carries only 32 bits of the
    // bit length.
    static constexpr std::uint32_t kLengthLimit = 536870912;  // 2^29

    // Each returns true when the call is refused and nothing is written: a length at or above
    // kLengthLimit, a null message with a nonzero length, a null digest or a digest length
    // below the digest's size (20 bytes for SHA-1, 32 for SHA-256). False when done.
    bool Sha1Digest(const std::uint8_t* data, std::uint32_t length, std::uint8_t* digest,
                    std::uint32_t digestLength);
    bool Sha256Digest(const std::uint8_t* data, std::uint32_t length, std::uint8_t* digest,
                      std::uint32_t digestLength);

private:
    // Copies and pads the message into m_Message; returns the padded length in bytes.
    std::uint32_t PadMessage(const std::uint8_t* data, std::uint32_t length);
    using Rounds = void (*)(std::uint32_t* work, const std::uint32_t* block);
    // One digest of `words` chaining words, written least significant byte first.
    bool Digest(const std::uint8_t* data, std::uint32_t length, std::uint8_t* digest,
                std::uint32_t digestLength, const std::uint32_t* initial, int words, Rounds rounds);

    std::uint32_t m_State[8] = {};
    std::uint32_t m_Work[8] = {};
    std::vector<std::uint8_t> m_Message;  // grows to the largest padded message seen
};

}  // namespace util_lib
