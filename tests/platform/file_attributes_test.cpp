/*
 * Checks the read-only attribute of files in a temporary station folder, and the message texts for
 * system error numbers. The two meet in the last OS error, which the attribute calls set on
 * failure.
 */
#include "platform/file_attributes.h"

#include <gtest/gtest.h>

#include "platform/device_io.h"
#include "platform/system_message.h"
#include "support/station_folder_fixture.h"

namespace {

class FileAttributesTest : public oxbend_test::StationFolderTest {};

TEST_F(FileAttributesTest, ReadOnlyBitIsSetReadAndCleared) {
    WriteFile("a.txt", "1");
    // Starts as true so that the false expected below must have been written by the call.
    bool readOnly = true;
    ASSERT_TRUE(platform::GetFileReadOnly(".\\A.TXT", readOnly));
    EXPECT_FALSE(readOnly);
    for (const bool wanted : {true, false}) {
        ASSERT_TRUE(platform::SetFileReadOnly(".\\a.txt", wanted));
        ASSERT_TRUE(platform::GetFileReadOnly(".\\a.txt", readOnly));
        EXPECT_EQ(readOnly, wanted);
    }
    EXPECT_FALSE(platform::GetFileReadOnly(".\\missing.txt", readOnly));
    EXPECT_EQ(platform::GetLastOsError(), platform::kErrorFileNotFound);
    // Here the folder itself is missing, which gives a different error from a missing file in an
    // existing folder.
    EXPECT_FALSE(platform::SetFileReadOnly(".\\no\\such.txt", true));
    EXPECT_EQ(platform::GetLastOsError(), platform::kErrorPathNotFound);
}

TEST(SystemMessage, WindowsTextsOfTheErrorNumbers) {
    const struct {
        std::uint32_t error;
        const char* text;
    } cases[] = {
        {0, "The operation completed successfully.\r\n"},
        {2, "The system cannot find the file specified.\r\n"},
        {183, "Cannot create a file when that file already exists.\r\n"},
        {145, "The directory is not empty.\r\n"},
        {99999, "Unknown error 0x1869F\r\n"},
    };
    // The last case has no text of its own and falls back to the number in hexadecimal: 99999 is
    // 0x1869F.
    for (const auto& c : cases) {
        EXPECT_EQ(platform::SystemErrorMessage(c.error), c.text) << c.error;
    }
}

}  // namespace
