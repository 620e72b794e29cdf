// AES (FIPS 197) with 128-, 192- and 256-bit keys in ECB (one block per call), CBC and CFB
// (128-bit feedback, byte by byte) modes. Set a key once, then call an entry point; each call
// checks its arguments, expands the schedule afresh for its direction and runs the mode. A
// failing check changes nothing. Results: 0 done, else the code listed on the entry point.
// Input and output may be the same buffer in every mode.
#pragma once

#include <cstddef>
#include <cstdint>

namespace util_lib {

struct AesKeySchedule {
    int rounds;                // 10, 12 or 14
    std::uint32_t* roundKeys;  // the first round-key word: set to words
    std::uint32_t words[68];
};

class CAesCipher {
public:
    static constexpr int kEncrypt = 0;
    static constexpr int kDecrypt = 1;

    CAesCipher();

    // 1 length not 16, 24 or 32; 2 null key.
    unsigned SetKey(const std::uint8_t* key, std::size_t length);
    // One 16-byte block. 1 mode not 0 or 1; 4 no key set; 2 null input or output.
    unsigned CryptEcb(int mode, const std::uint8_t input[16], std::uint8_t output[16]);
    // length bytes, a multiple of 16; the 16-byte iv is updated in place, so consecutive calls
    // continue one chain. 1 mode; 5 no key; 2 null iv, input or output; 6 a length that is not
    // a multiple of 16.
    unsigned CryptCbc(int mode, std::size_t length, std::uint8_t iv[16], const std::uint8_t* input,
                      std::uint8_t* output);
    // length bytes, any count; the iv block and the offset into it (0..15) are updated in
    // place. 1 mode; 4 no key; 2 null offset, iv, input or output; 6 an offset above 15.
    unsigned CryptCfb(int mode, std::size_t length, std::size_t* ivOffset, std::uint8_t iv[16],
                      const std::uint8_t* input, std::uint8_t* output);

private:
    void BuildTables();
    void ExpandEncryptKey(AesKeySchedule& schedule, const std::uint8_t* key, int bits);
    void ExpandDecryptKey(AesKeySchedule& schedule, const std::uint8_t* key, int bits);
    void CryptBlock(const AesKeySchedule& schedule, int mode, const std::uint8_t input[16],
                    std::uint8_t output[16]) const;
    // The schedule of the key set, for the direction of mode.
    void PrepareSchedule(int mode);

    int m_KeyLength;  // 16, 24 or 32; 0 = no key set
    std::uint8_t m_Key[32];
    AesKeySchedule m_Schedule;
    std::uint8_t m_FSbox[256];
    std::uint32_t m_FTable[4][256];
    std::uint8_t m_RSbox[256];
    std::uint32_t m_RTable[4][256];
    std::uint32_t m_RoundConst[10];
    int m_TablesReady;
};

}  // namespace util_lib
