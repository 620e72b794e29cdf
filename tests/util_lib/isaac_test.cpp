/*
 * Checks the ISAAC generator against known output words and pins down how its result block is
 * used. The 256-word block returned by Results has two roles: it takes the seed before Init with
 * the flag set, and it holds the output afterwards. Init leaves a first block ready, Next hands it
 * out from index 255 down to 0, and the call after that produces a new block in place. The
 * remaining tests cover seeding from the clock and Init without the flag.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "util_lib/isaac_random.h"

namespace {

using util_lib::CIsaacRandom;

// The first words of the first output block of Bob Jenkins' reference program (rand.c, all-zero
// seed, randinit with the flag, then one isaac call).
const std::uint32_t kReferenceStart[] = {
    0xf650e4c8, 0xe448e96d, 0x98db2fb4, 0xf5fad54f, 0x433f1afb, 0xedec154a, 0xd8370487, 0x46ca4f9a,
    0x5de3743e, 0x88381097, 0xf1d444eb, 0x823cedb6, 0x6a83e1e0, 0x4a5f6355, 0xc7442433, 0x25890e2e,
};

void ZeroSeed(CIsaacRandom& random) {
    std::fill(random.Results(), random.Results() + 256, 0u);
}

TEST(IsaacRandom, ZeroSeedGivesTheReferenceOutput) {
    CIsaacRandom random;
    ZeroSeed(random);
    random.Init(1);
    // Init has already produced one block; the reference words belong to the next one, hence the
    // extra Refill.
    random.Refill();
    EXPECT_TRUE(
        std::equal(std::begin(kReferenceStart), std::end(kReferenceStart), random.Results()));
}

TEST(IsaacRandom, NextHandsOutEachBlockFromTheTop) {
    CIsaacRandom random;
    ZeroSeed(random);
    random.Init(1);
    std::uint32_t block[256];
    // Copied because the block is overwritten in place once Next has used it up.
    std::memcpy(block, random.Results(), sizeof block);
    for (int i = 255; i >= 0; --i) {
        ASSERT_EQ(random.Next(), block[i]) << i;
    }
    // The 257th value comes from a new block: its top word.
    CIsaacRandom reference;
    ZeroSeed(reference);
    reference.Init(1);
    reference.Refill();
    EXPECT_EQ(random.Next(), reference.Results()[255]);
    EXPECT_TRUE(
        std::equal(std::begin(kReferenceStart), std::end(kReferenceStart), random.Results()));
}

TEST(IsaacRandom, ObjectsMadeInTheSameSecondShareTheirSeed) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = std::time(nullptr);
        CIsaacRandom first;
        CIsaacRandom second;
        // A clock tick during construction could give the two objects different seeds, so such an
        // attempt proves nothing and is dropped.
        if (std::time(nullptr) != before) {
            continue;  // the second changed between them; try again
        }
        EXPECT_TRUE(std::equal(first.SeedBytes(), first.SeedBytes() + 256, second.SeedBytes()));
        // 300 draws go past the 256 words of one block, so both objects also have to refill in
        // step.
        for (int i = 0; i < 300; ++i) {
            ASSERT_EQ(first.Next(), second.Next());
        }
        return;
    }
    FAIL() << "the clock never stood still for two constructions";
}

TEST(IsaacRandom, InitWithoutTheFlagIgnoresTheResults) {
    CIsaacRandom a;
    CIsaacRandom b;
    // The two blocks differ before Init(0), so equal output means that neither the old contents
    // nor the constructor's seed had any influence.
    std::fill(a.Results(), a.Results() + 256, 0x12345678u);
    ZeroSeed(b);
    a.Init(0);
    b.Init(0);
    EXPECT_TRUE(std::equal(a.Results(), a.Results() + 256, b.Results()));
}

}  // namespace
