/*
 * Expands one sixteen-word block into a longer message schedule and stirs it, round by round, into
 * a small set of working words that are changed in place. The 32-bit and 64-bit SHA-2 forms share
 * one template, and two thin wrappers hand it the word type, round constants and rotation table;
 * SHA-1 has its own loop but borrows the choose and majority functions. SHA-224 and SHA-384 need
 * no rounds of their own, since they differ here from SHA-256 and SHA-512 only in their starting
 * values. Nothing is kept between calls. All sums rely on unsigned wraparound.
 */
#include "util_lib/sha_rounds.h"

#include <bit>

namespace util_lib {

namespace {

// First 32 bits of the fractional parts of the cube roots of the first 64 primes.
constexpr std::uint32_t kSha256Constants[64] = {
    0x428a2f98u, 0x71374491u, 0xb5c0fbcfu, 0xe9b5dba5u, 0x3956c25bu, 0x59f111f1u, 0x923f82a4u,
    0xab1c5ed5u, 0xd807aa98u, 0x12835b01u, 0x243185beu, 0x550c7dc3u, 0x72be5d74u, 0x80deb1feu,
    0x9bdc06a7u, 0xc19bf174u, 0xe49b69c1u, 0xefbe4786u, 0x0fc19dc6u, 0x240ca1ccu, 0x2de92c6fu,
    0x4a7484aau, 0x5cb0a9dcu, 0x76f988dau, 0x983e5152u, 0xa831c66du, 0xb00327c8u, 0xbf597fc7u,
    0xc6e00bf3u, 0xd5a79147u, 0x06ca6351u, 0x14292967u, 0x27b70a85u, 0x2e1b2138u, 0x4d2c6dfcu,
    0x53380d13u, 0x650a7354u, 0x766a0abbu, 0x81c2c92eu, 0x92722c85u, 0xa2bfe8a1u, 0xa81a664bu,
    0xc24b8b70u, 0xc76c51a3u, 0xd192e819u, 0xd6990624u, 0xf40e3585u, 0x106aa070u, 0x19a4c116u,
    0x1e376c08u, 0x2748774cu, 0x34b0bcb5u, 0x391c0cb3u, 0x4ed8aa4au, 0x5b9cca4fu, 0x682e6ff3u,
    0x748f82eeu, 0x78a5636fu, 0x84c87814u, 0x8cc70208u, 0x90befffau, 0xa4506cebu, 0xbef9a3f7u,
    0xc67178f2u,
};

// First 64 bits of the fractional parts of the cube roots of the first 80 primes.
constexpr std::uint64_t kSha512Constants[80] = {
    0x428a2f98d728ae22ULL, 0x7137449123ef65cdULL, 0xb5c0fbcfec4d3b2fULL, 0xe9b5dba58189dbbcULL,
    0x3956c25bf348b538ULL, 0x59f111f1b605d019ULL, 0x923f82a4af194f9bULL, 0xab1c5ed5da6d8118ULL,
    0xd807aa98a3030242ULL, 0x12835b0145706fbeULL, 0x243185be4ee4b28cULL, 0x550c7dc3d5ffb4e2ULL,
    0x72be5d74f27b896fULL, 0x80deb1fe3b1696b1ULL, 0x9bdc06a725c71235ULL, 0xc19bf174cf692694ULL,
    0xe49b69c19ef14ad2ULL, 0xefbe4786384f25e3ULL, 0x0fc19dc68b8cd5b5ULL, 0x240ca1cc77ac9c65ULL,
    0x2de92c6f592b0275ULL, 0x4a7484aa6ea6e483ULL, 0x5cb0a9dcbd41fbd4ULL, 0x76f988da831153b5ULL,
    0x983e5152ee66dfabULL, 0xa831c66d2db43210ULL, 0xb00327c898fb213fULL, 0xbf597fc7beef0ee4ULL,
    0xc6e00bf33da88fc2ULL, 0xd5a79147930aa725ULL, 0x06ca6351e003826fULL, 0x142929670a0e6e70ULL,
    0x27b70a8546d22ffcULL, 0x2e1b21385c26c926ULL, 0x4d2c6dfc5ac42aedULL, 0x53380d139d95b3dfULL,
    0x650a73548baf63deULL, 0x766a0abb3c77b2a8ULL, 0x81c2c92e47edaee6ULL, 0x92722c851482353bULL,
    0xa2bfe8a14cf10364ULL, 0xa81a664bbc423001ULL, 0xc24b8b70d0f89791ULL, 0xc76c51a30654be30ULL,
    0xd192e819d6ef5218ULL, 0xd69906245565a910ULL, 0xf40e35855771202aULL, 0x106aa07032bbd1b8ULL,
    0x19a4c116b8d2d0c8ULL, 0x1e376c085141ab53ULL, 0x2748774cdf8eeb99ULL, 0x34b0bcb5e19b48a8ULL,
    0x391c0cb3c5c95a63ULL, 0x4ed8aa4ae3418acbULL, 0x5b9cca4f7763e373ULL, 0x682e6ff3d6b2b8a3ULL,
    0x748f82ee5defb2fcULL, 0x78a5636f43172f60ULL, 0x84c87814a1f0ab72ULL, 0x8cc702081a6439ecULL,
    0x90befffa23631e28ULL, 0xa4506cebde82bde9ULL, 0xbef9a3f7b2c67915ULL, 0xc67178f2e372532bULL,
    0xca273eceea26619cULL, 0xd186b8c721c0c207ULL, 0xeada7dd6cde0eb1eULL, 0xf57d4f7fee6ed178ULL,
    0x06f067aa72176fbaULL, 0x0a637dc5a2c898a6ULL, 0x113f9804bef90daeULL, 0x1b710b35131c471bULL,
    0x28db77f523047d84ULL, 0x32caab7b40c72493ULL, 0x3c9ebe0a15c9bebcULL, 0x431d67c49c100d4cULL,
    0x4cc5d4becb3e42b6ULL, 0x597f299cfc657e2aULL, 0x5fcb6fab3ad6faecULL, 0x6c44198c4a475817ULL,
};

template <typename Word>
Word Choose(Word x, Word y, Word z) {
    // Each bit of x picks the bit of y where it is 1 and of z where it is 0, because z ^ (y ^ z)
    // gives back y. With x=1100, y=1010, z=0110 the result is 1010.
    return z ^ (x & (y ^ z));
}

template <typename Word>
Word Majority(Word x, Word y, Word z) {
    // Each result bit is the value that at least two of the inputs hold: x=1100, y=1010, z=0110
    // gives 1000 | 0110 = 1110.
    return (x & y) | (z & (x | y));
}

// Rotations of the functions on the working variables (sums over a and e) and rotations and the
// final shift of the functions that extend the message schedule.
struct Sha2Shifts {
    int sumA[3];
    int sumE[3];
    int sigma0[3];
    int sigma1[3];
};

// The groups follow the member order of the struct. The type does not tie a table to a word size,
// so passing the wrong one still compiles and yields wrong hashes.
constexpr Sha2Shifts kSha256Shifts = {{2, 13, 22}, {6, 11, 25}, {7, 18, 3}, {17, 19, 10}};
constexpr Sha2Shifts kSha512Shifts = {{28, 34, 39}, {14, 18, 41}, {1, 8, 7}, {19, 61, 6}};

template <typename Word>
Word Sum(Word x, const int (&r)[3]) {
    return std::rotr(x, r[0]) ^ std::rotr(x, r[1]) ^ std::rotr(x, r[2]);
}

template <typename Word>
Word Sigma(Word x, const int (&r)[3]) {
    // The last term is a shift, not a rotation, so its low bits drop out; Word must be unsigned
    // for zeros to come in from the left. With the 32-bit sigma0 amounts 7, 18 and 3, x=1 gives
    // 0x02000000 ^ 0x00004000 ^ 0 = 0x02004000.
    return std::rotr(x, r[0]) ^ std::rotr(x, r[1]) ^ (x >> r[2]);
}

// Rounds is deduced from the length of the constants table, which thereby sets both the schedule
// size and the number of rounds: 64 or 80.
template <typename Word, int Rounds>
void Sha2Rounds(Word work[8], const Word block[16], const Word (&constants)[Rounds],
                const Sha2Shifts& shifts) {
    Word w[Rounds];
    for (int t = 0; t < 16; ++t) {
        w[t] = block[t];
    }
    // Each word depends on earlier ones up to sixteen places back, so the block must be copied in
    // first and t must rise. At t=16 the inputs are w[0], w[1], w[9] and w[14].
    for (int t = 16; t < Rounds; ++t) {
        w[t] =
            w[t - 16] + Sigma(w[t - 15], shifts.sigma0) + w[t - 7] + Sigma(w[t - 2], shifts.sigma1);
    }
    Word v[8];
    for (int i = 0; i < 8; ++i) {
        v[i] = work[i];
    }
    for (int t = 0; t < Rounds; ++t) {
        // Both sums read the working words as the previous round left them, so they are taken
        // before the shift below.
        const Word t1 =
            v[7] + Sum(v[4], shifts.sumE) + Choose(v[4], v[5], v[6]) + constants[t] + w[t];
        const Word t2 = Sum(v[0], shifts.sumA) + Majority(v[0], v[1], v[2]);
        // Going downwards copies each word before it is overwritten; going upwards would spread
        // v[0] over the whole array.
        for (int i = 7; i > 0; --i) {
            v[i] = v[i - 1];
        }
        // After the shift v[4] holds the former v[3], so this adds t1 to the old fourth word, not
        // the old fifth.
        v[4] += t1;
        v[0] = t1 + t2;
    }
    for (int i = 0; i < 8; ++i) {
        work[i] = v[i];
    }
}

}  // namespace

// The header's extern declarations give these const arrays external linkage; without that include
// they would be local to this translation unit.
const std::uint32_t kSha1Initial[5] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u,
                                       0xc3d2e1f0u};
const std::uint32_t kSha256Initial[8] = {
    0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
    0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u,
};
const std::uint32_t kSha224Initial[8] = {
    0xc1059ed8u, 0x367cd507u, 0x3070dd17u, 0xf70e5939u,
    0xffc00b31u, 0x68581511u, 0x64f98fa7u, 0xbefa4fa4u,
};
// The upper halves of these words are the SHA-256 starting values, which helps when checking
// either table.
const std::uint64_t kSha512Initial[8] = {
    0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL, 0x3c6ef372fe94f82bULL, 0xa54ff53a5f1d36f1ULL,
    0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL, 0x1f83d9abfb41bd6bULL, 0x5be0cd19137e2179ULL,
};
// The lower halves of these words are the SHA-224 starting values.
const std::uint64_t kSha384Initial[8] = {
    0xcbbb9d5dc1059ed8ULL, 0x629a292a367cd507ULL, 0x9159015a3070dd17ULL, 0x152fecd8f70e5939ULL,
    0x67332667ffc00b31ULL, 0x8eb44a8768581511ULL, 0xdb0c2e0d64f98fa7ULL, 0x47b5481dbefa4fa4ULL,
};

void Sha1Rounds(std::uint32_t work[5], const std::uint32_t block[16]) {
    std::uint32_t w[80];
    for (int t = 0; t < 16; ++t) {
        w[t] = block[t];
    }
    for (int t = 16; t < 80; ++t) {
        // At t=16 this reads w[13], w[8], w[2] and w[0]. The rotation by one bit must stay: it is
        // what sets SHA-1 apart from SHA-0.
        w[t] = std::rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    }
    std::uint32_t a = work[0], b = work[1], c = work[2], d = work[3], e = work[4];
    for (int t = 0; t < 80; ++t) {
        std::uint32_t f;
        std::uint32_t k;
        // The rounds form four groups of twenty, so t=19 still uses Choose and t=20 is the first
        // with the plain exclusive or. The second and fourth groups share a function and differ
        // only in k.
        if (t < 20) {
            f = Choose(b, c, d);
            k = 0x5a827999u;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ed9eba1u;
        } else if (t < 60) {
            f = Majority(b, c, d);
            k = 0x8f1bbcdcu;
        } else {
            f = b ^ c ^ d;
            k = 0xca62c1d6u;
        }
        // Computed before the moves below because it needs the old values of all five words.
        const std::uint32_t next = std::rotl(a, 5) + f + e + k + w[t];
        // The moves run from e back to a, so each value is passed on before its variable is
        // replaced.
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = next;
    }
    work[0] = a;
    work[1] = b;
    work[2] = c;
    work[3] = d;
    work[4] = e;
}

void Sha256Rounds(std::uint32_t work[8], const std::uint32_t block[16]) {
    Sha2Rounds(work, block, kSha256Constants, kSha256Shifts);
}

void Sha512Rounds(std::uint64_t work[8], const std::uint64_t block[16]) {
    Sha2Rounds(work, block, kSha512Constants, kSha512Shifts);
}

}  // namespace util_lib
