#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Format, ReproducesPrintfOutput) {
    EXPECT_EQ(platform::Format("0x%03X", 0x17), "0x017");
    EXPECT_EQ(platform::Format("%s_%d_Report.txt", "AABBCC", 3), "AABBCC_3_Report.txt");
    EXPECT_EQ(platform::Format("%2d:%02d", 7, 5), " 7:05");
    EXPECT_EQ(platform::Format("%s", ""), "");
}

TEST(Format, HandlesTextsLongerThanAnyFixedBuffer) {
    const std::string big(5000, 'x');
    EXPECT_EQ(platform::Format("[%s]", big.c_str()), "[" + big + "]");
}

}  // namespace
