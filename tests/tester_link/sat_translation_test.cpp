// TranslateToSAT: the field mapping of each class, the protocol and command tables, CDBs it
// leaves alone, and idempotence.
#include <gtest/gtest.h>

#include "link_fixture.h"

namespace oxbend_test {
namespace {

// Feeds tunnel CDBs written as hex strings to TranslateToSAT and compares the result with the
// expected SAT CDB. Bytes pads each string to 16 bytes with zeros, the call rewrites that buffer
// in place, and Hex turns it back into text for the comparison. A tunnel CDB starts with 08 F2 and
// its third byte picks the class: 71 and 50 become the 12-byte form A1, 48 becomes the 16-byte
// form 85.
struct TranslationCase {
    const char* what;
    const char* tunnel;
    const char* sat;
};

// In class 71 the command byte moves behind the address: for ReadDma, 88 selects 14 0E, the bytes
// 00 80 45 23 01 E0 follow, then C8. With protocol 00 a nonzero last byte replaces the count, so
// 05 stands where 22 was. Class 48 interleaves the address: 06 05 04 03 02 01 becomes 03 06 02 05
// 01 04, and the count 34 12 is swapped to 12 34.
const TranslationCase kTranslations[] = {
    {"IdentifyDevice", "08 F2 71 01 EC 00 01 00 00 00 00 01",
     "A1 08 0E 00 01 00 00 00 00 EC 00 00"},
    {"ReadDma 64 KiB at 0x12345", "08 F2 71 88 C8 00 80 45 23 01 E0 80",
     "A1 14 0E 00 80 45 23 01 E0 C8 00 00"},
    {"FlushCache", "08 F2 71 00 E7 00 00 00 00 00 A0 00", "A1 06 00 00 00 00 00 00 A0 E7 00 00"},
    {"protocol 00 with a transfer length", "08 F2 71 00 E0 11 22 33 44 55 A0 05",
     "A1 06 0E 11 05 33 44 55 A0 E0 00 00"},
    {"PIO data-out", "08 F2 71 03 31 24 02 00 12 34 A0 02", "A1 0A 06 24 02 00 12 34 A0 31 00 00"},
    {"write class 09", "08 F2 71 09 31 08 02 01 10 01 A0 02",
     "A1 0A 06 08 02 01 10 01 A0 31 00 00"},
    {"UDMA data-out", "08 F2 71 89 CA 00 80 45 23 01 E0 80", "A1 16 06 00 80 45 23 01 E0 CA 00 00"},
    {"unknown protocol: zero flags", "08 F2 71 42 C8 01 02 03 04 05 E0 06",
     "A1 00 00 01 02 03 04 05 E0 C8 00 00"},
    {"CardDetect", "08 F2 50 00 00 00 00 00 00 00 00 01", "A1 1E 2E 00 01 00 00 00 00 00 00 00"},
    {"tester function with argument", "08 F2 50 06 01 00 00 00 00 00 00 00",
     "A1 1E 2E 00 01 00 00 00 00 00 00 00"},
    {"ReadDmaExt_SATA3", "08 F2 48 25 80 00 06 05 04 03 02 01",
     "85 15 0E 00 00 00 80 03 06 02 05 01 04 00 25 00"},
    {"READ SECTORS EXT", "08 F2 48 24 34 12 06 05 04 03 02 01",
     "85 09 0E 00 00 12 34 03 06 02 05 01 04 00 24 00"},
    {"WRITE SECTORS EXT", "08 F2 48 34 01 00 06 05 04 03 02 01",
     "85 0B 06 00 00 00 01 03 06 02 05 01 04 00 34 00"},
    {"WRITE DMA EXT", "08 F2 48 35 80 00 06 05 04 03 02 01",
     "85 17 06 00 00 00 80 03 06 02 05 01 04 00 35 00"},
    {"48-bit command 00", "08 F2 48 00 00 00 00 00 00 00 00 00",
     "85 07 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    {"unknown 48-bit command: zero flags", "08 F2 48 EA 00 00 00 00 00 00 00 00",
     "85 00 00 00 00 00 00 00 00 00 00 00 00 00 EA 00"},
};

TEST(TranslateToSAT, RewritesTunnelCdbs) {
    for (const TranslationCase& c : kTranslations) {
        auto cdb = Bytes(c.tunnel);
        // The buffer must hold 16 bytes even for a 12-byte tunnel CDB, because the 85 form fills
        // all of them.
        CTesterCommand::TranslateToSAT(cdb.data());
        EXPECT_EQ(Hex(cdb), Hex(Bytes(c.sat))) << c.what;
    }
}

TEST(TranslateToSAT, TranslatingTwiceChangesNothingMore) {
    for (const TranslationCase& c : kTranslations) {
        auto cdb = Bytes(c.tunnel);
        CTesterCommand::TranslateToSAT(cdb.data());
        const auto once = cdb;
        // The first pass leaves A1 or 85 in byte 0, so the second no longer finds the 08 F2
        // signature.
        CTesterCommand::TranslateToSAT(cdb.data());
        EXPECT_EQ(Hex(cdb), Hex(once)) << c.what;
    }
}

TEST(TranslateToSAT, LeavesOtherCdbsAlone) {
    // The signature alone is not enough: classes A0 and 84 carry it and still pass through
    // unchanged. The first SAT row has nonzero bytes 12 to 15, which must survive because that CDB
    // is not translated again.
    const char* untouched[] = {
        "12 00 00 00 24 00",                                // INQUIRY
        "00 00 00 00 00 00",                                // TEST UNIT READY
        "A1 08 0E 00 01 00 00 00 00 EC 00 00 11 22 33 44",  // already SAT(12)
        "85 15 0E 00 00 00 80 03 06 02 05 01 04 00 25 00",  // already SAT(16)
        "08 F2 A0 00 00 00 00 00 00 00 00 00",              // USB page: a tester class
        "08 F2 84 01 05 02 33 00 01 00 00 00",              // power: a tester class
        "08 F3 71 01 EC 00 01 00 00 00 00 01",              // not the tunnel's signature
    };
    for (const char* hex : untouched) {
        auto cdb = Bytes(hex);
        CTesterCommand::TranslateToSAT(cdb.data());
        EXPECT_EQ(Hex(cdb), Hex(Bytes(hex)));
    }
}

TEST(TranslateToSAT, TwelveByteFormLeavesTheTailZero) {
    auto cdb = Bytes("08 F2 71 01 EC 00 01 00 00 00 00 01");
    cdb[12] = 0x77;  // no builder sets these; the SAT form clears them all the same
    CTesterCommand::TranslateToSAT(cdb.data());
    // Bytes already zeroed the tail, so byte 12 is the one that proves clearing; bytes 13 to 15
    // show that nothing is written there.
    for (int i = 12; i < 16; ++i) {
        EXPECT_EQ(cdb[i], 0) << i;
    }
}

}  // namespace
}  // namespace oxbend_test
