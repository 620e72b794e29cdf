/*
 * Produces a stream of 32-bit pseudo-random values in blocks of 256. The constructor packs its
 * seed bytes into m_Results, Init spreads them over m_Memory with Mix, Refill turns that memory
 * into a block, and Next hands the block out and refills when it is used up. m_Results is both
 * seed and output, so a caller's own seed must be written before Init runs with a nonzero flag,
 * and is then overwritten.
 */
#include "util_lib/isaac_random.h"

#include <cstdlib>
#include <ctime>

#include "util_lib/byte_order.h"

namespace util_lib {

namespace {

void Mix(std::uint32_t (&v)[8]) {
    std::uint32_t& a = v[0];
    std::uint32_t& b = v[1];
    std::uint32_t& c = v[2];
    std::uint32_t& d = v[3];
    std::uint32_t& e = v[4];
    std::uint32_t& f = v[5];
    std::uint32_t& g = v[6];
    std::uint32_t& h = v[7];
    a ^= b << 11;
    d += a;
    b += c;
    b ^= c >> 2;
    e += b;
    c += d;
    c ^= d << 8;
    f += c;
    d += e;
    d ^= e >> 16;
    g += d;
    e += f;
    e ^= f << 10;
    h += e;
    f += g;
    f ^= g >> 4;
    a += f;
    g += h;
    g ^= h << 8;
    b += g;
    h += a;
    h ^= a >> 9;
    c += h;
    a += b;
}

}  // namespace

CIsaacRandom::CIsaacRandom() : m_Count(0), m_Results{}, m_Memory{}, m_A(0), m_B(0), m_C(0) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    for (auto& seed : m_SeedBytes) {
        const int r1 = std::rand();
        const int r2 = std::rand();
        // The low four bits of r1 land in the high half of the byte and are ORed with r2: 0x12 and
        // 0x05 give 0x125, cut to 0x25.
        seed = static_cast<std::uint8_t>(((r1 % 256) * 16) | (r2 % 256));
    }
    // The seed bytes fill the first 64 words; the other 192 stay zero.
    for (int k = 0; k < 64; ++k) {
        m_Results[k] = LoadLittleEndian32(m_SeedBytes + 4 * k);
    }
    Init(1);
}

void CIsaacRandom::Init(std::uint32_t flag) {
    m_A = m_B = m_C = 0;
    std::uint32_t v[8];
    for (auto& x : v) {
        x = 0x9e3779b9u;  // the golden ratio
    }
    for (int i = 0; i < 4; ++i) {
        Mix(v);
    }
    // The second pass feeds m_Memory back through v, so that late seed words also reach the early
    // memory words. With flag 0 no seed is read and the state comes out the same each time.
    const int passes = flag ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const std::uint32_t* source = pass == 0 ? m_Results : m_Memory;
        for (int j = 0; j < 256; j += 8) {
            if (flag) {
                for (int k = 0; k < 8; ++k) {
                    v[k] += source[j + k];
                }
            }
            Mix(v);
            for (int k = 0; k < 8; ++k) {
                m_Memory[j + k] = v[k];
            }
        }
    }
    Refill();
    m_Count = 256;
}

void CIsaacRandom::Refill() {
    ++m_C;
    std::uint32_t b = m_B + m_C;
    std::uint32_t a = m_A;
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t x = m_Memory[i];
        switch (i % 4) {
            case 0:
                a ^= a << 13;
                break;
            case 1:
                a ^= a >> 6;
                break;
            case 2:
                a ^= a << 2;
                break;
            default:
                a ^= a >> 16;
                break;
        }
        a += m_Memory[(i + 128) % 256];
        // Bits 2 to 9 of the old word x choose a memory word here, bits 10 to 17 of y the next
        // one; y is stored in between because that second lookup may hit index i itself.
        const std::uint32_t y = m_Memory[(x >> 2) % 256] + a + b;
        m_Memory[i] = y;
        b = m_Memory[(y >> 10) % 256] + x;
        m_Results[i] = b;
    }
    m_B = b;
    m_A = a;
}

std::uint32_t CIsaacRandom::Next() {
    if (m_Count == 0) {
        Refill();
        // 255, not 256, because this call already takes the last value of the new block.
        m_Count = 255;
    } else {
        --m_Count;
    }
    return m_Results[m_Count];
}

}  // namespace util_lib
