// Blowfish (64-bit blocks, 16 rounds, keys of 1 to 56 bytes) in ECB, CBC and 64-bit CFB modes
// over byte buffers. The key schedule runs in the constructor. Blocks are read and written
// big-endian. Every CBC or CFB call starts its chain from the chain block given to the
// constructor, so a message split over two calls does not continue one chain.
//
// Errors throw std::invalid_argument (a std::exception) with a text: "Incorrect key length" for
// an empty key, "Incorrect buffer length" for a length of 0 or not a multiple of 8, "Null
// pointer" for a null key or buffer; nothing is written before the check.
#pragma once

#include <cstddef>
#include <cstdint>

namespace util_lib {

struct BlowfishBlock {
    std::uint32_t left;
    std::uint32_t right;
};

class CBlowfishCipher {
public:
    static constexpr int kEcb = 0;  // any value other than kCbc and kCfb
    static constexpr int kCbc = 1;
    static constexpr int kCfb = 2;
    static constexpr std::size_t kMaxKeyLength = 56;  // longer keys are cut to this

    CBlowfishCipher(const std::uint8_t* key, std::size_t keyLength, const BlowfishBlock& chain);

    void Encrypt(std::uint8_t* buffer, std::size_t length, int mode);
    void Decrypt(std::uint8_t* buffer, std::size_t length, int mode);
    void Encrypt(const std::uint8_t* input, std::uint8_t* output, std::size_t length, int mode);
    void Decrypt(const std::uint8_t* input, std::uint8_t* output, std::size_t length, int mode);

    void EncryptBlock(BlowfishBlock& block) const;
    void DecryptBlock(BlowfishBlock& block) const;

private:
    std::uint32_t F(std::uint32_t x) const;
    void RunRounds(BlowfishBlock& block, bool reverse) const;
    void Crypt(const std::uint8_t* input, std::uint8_t* output, std::size_t length, int mode,
               bool decrypt) const;

    BlowfishBlock m_InitialChain;  // where every CBC and CFB call starts; never changed
    std::uint32_t m_P[18];
    std::uint32_t m_S[4][256];
};

}  // namespace util_lib
