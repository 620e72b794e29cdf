// File operations on a scratch station folder (drive C), with the read-only prompt answered by
// the recording message box.
#include <gtest/gtest.h>

#include "platform/file_attributes.h"
#include "platform/window_ui_recorder.h"
#include "support/station_folder_fixture.h"
#include "util_lib/file_operation.h"

namespace {

using platform::DialogResult;
using util_lib::CFileOperation;

// Runs copy, delete, replace and rename on real files in a scratch drive C and checks both the
// files left behind and the operation's result, error text and code. The fixture puts a recording
// message box in place of the real one, so a test queues an answer before a delete that will ask
// and counts the questions afterwards. Tests share one operation object across several calls,
// which also shows whether settings and errors carry over from one call to the next.
class FileOperationTest : public oxbend_test::StationFolderTest {
protected:
    // The path is joined to the drive as it stands, so it is written with backslashes. A failed
    // assertion leaves this helper only; the test itself goes on.
    void MakeReadOnly(const std::string& relative) {
        ASSERT_TRUE(platform::SetFileReadOnly("C:\\" + relative, true));
    }

    // Must be declared before the provider, which is built from it and is destroyed first.
    platform::RecordingMessageBox m_Boxes;
    platform::ScopedMessageBoxProvider m_Provider{m_Boxes};
    CFileOperation m_Operation;
};

struct CopyNameCase {
    std::string path;
    std::string copy;
};

TEST(FileOperationCopyName, NextNameOfEachForm) {
    // A counter goes up as a number, so (9) becomes (10), and one that isn't a number restarts at
    // (1). In "Copy of a(b.txt" the parenthesis belongs to the name itself, and the prefix is
    // simply added again. The last row shows that a dot in a folder name isn't taken for an
    // extension.
    const std::vector<CopyNameCase> cases = {
        {"C:\\dir\\report.txt", "C:\\dir\\Copy of report.txt"},
        {"C:\\dir\\Copy of report.txt", "C:\\dir\\Copy (1) of report.txt"},
        {"C:\\dir\\Copy (1) of report.txt", "C:\\dir\\Copy (2) of report.txt"},
        {"C:\\dir\\Copy (9) of a.txt", "C:\\dir\\Copy (10) of a.txt"},
        {"C:\\dir\\Copy (x) of a.txt", "C:\\dir\\Copy (1) of a.txt"},
        {"C:\\dir\\Copy of a(b.txt", "C:\\dir\\Copy of Copy of a(b.txt"},
        {"C:\\dir\\noext", "C:\\dir\\Copy of noext"},
        {"name.tar.gz", "Copy of name.tar.gz"},
        {"C:\\a.b\\file", "C:\\a.b\\Copy of file"},
    };
    for (const CopyNameCase& c : cases) {
        EXPECT_EQ(CFileOperation::MakeCopyName(c.path), c.copy) << c.path;
    }
}

TEST_F(FileOperationTest, CopyOntoAnExistingFileTakesTheNextCopyName) {
    WriteFile("src/report.txt", "new");
    WriteFile("dst/report.txt", "old");
    // The three rounds create "Copy of", "Copy (1) of" and "Copy (2) of", because each finds the
    // earlier names taken.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(m_Operation.Copy("C:\\src\\report.txt", "C:\\dst\\report.txt"));
    }
    // Naming just the folder leads to the same target file, so this copy becomes number 3.
    ASSERT_TRUE(m_Operation.Copy("C:\\src\\report.txt", "C:\\dst"));
    EXPECT_EQ(ReadFile("dst/report.txt"), "old");
    for (const char* copy : {"Copy of report.txt", "Copy (1) of report.txt",
                             "Copy (2) of report.txt", "Copy (3) of report.txt"}) {
        EXPECT_EQ(ReadFile(std::string("dst/") + copy), "new") << copy;
    }
    // With overwrite on, the existing file is replaced instead of getting a new copy name.
    m_Operation.SetOverwrite(true);
    ASSERT_TRUE(m_Operation.Copy("C:\\src\\report.txt", "C:\\dst\\report.txt"));
    EXPECT_EQ(ReadFile("dst/report.txt"), "new");
}

TEST_F(FileOperationTest, CopyOfAFolderIntoItsOwnTreeDoesNotDescendIntoTheCopy) {
    WriteFile("A/top.txt", "1");
    WriteFile("A/B/inner.txt", "2");
    // The copy lands in A/B/A, inside the tree being read. A walk that entered it would copy the
    // copy again, one level deeper each time.
    ASSERT_TRUE(m_Operation.Copy("C:\\A", "C:\\A\\B"));
    EXPECT_EQ(ReadFile("A/B/A/top.txt"), "1");
    EXPECT_EQ(ReadFile("A/B/A/B/inner.txt"), "2");
    EXPECT_FALSE(Exists("A/B/A/B/A"));
    // The limit ends with the copy: a later copy descends everywhere.
    WriteFile("C/D/E/deep.txt", "3");
    WriteFile("target/keep.txt", "");
    ASSERT_TRUE(m_Operation.Copy("C:\\C", "C:\\target"));
    EXPECT_EQ(ReadFile("target/C/D/E/deep.txt"), "3");
}

TEST_F(FileOperationTest, CopyIntoTheFoldersOwnParentDoesNothing) {
    WriteFile("P/A/a.txt", "1");
    // The destination differs from the real parent only in case and still counts as the parent.
    // The call succeeds without making a copy.
    ASSERT_TRUE(m_Operation.Copy("C:\\P\\A", "C:\\p"));
    EXPECT_FALSE(Exists("P/A/A"));
    EXPECT_FALSE(Exists("P/Copy of A"));
}

struct CopyFailureCase {
    std::string source;
    std::string destination;
    std::string error;
};

TEST_F(FileOperationTest, CopyFailuresKeepTheirTextWithCodeZero) {
    WriteFile("folder/a.txt", "1");
    WriteFile("file.txt", "2");
    // The rows are a missing destination, a missing source, and a folder copied onto an existing
    // file. The code stays 0, unlike the system failures further down, which report 2.
    const std::vector<CopyFailureCase> cases = {
        {"C:\\folder", "C:\\nowhere", "C:\\nowhere not found"},
        {"C:\\missing.txt", "C:\\folder", "C:\\missing.txt not found"},
        {"C:\\folder", "C:\\file.txt", "Wrong operation"},
    };
    for (const CopyFailureCase& c : cases) {
        EXPECT_FALSE(m_Operation.Copy(c.source, c.destination)) << c.source;
        EXPECT_EQ(m_Operation.GetErrorText(), c.error);
        EXPECT_EQ(m_Operation.GetErrorCode(), 0u);
    }
    EXPECT_FALSE(m_Operation.Replace("C:\\missing.txt", "C:\\folder"));
    EXPECT_EQ(m_Operation.GetErrorText(), "C:\\missing.txt not found");
}

// One answer to the read-only question and what should be left afterwards. Result is true even for
// No and Cancel: keeping the file doesn't count as a failure.
struct PromptCase {
    DialogResult answer;
    bool result;
    bool readOnlyKept;
    bool folderKept;
};

TEST_F(FileOperationTest, DeletingAReadOnlyFileAsksFirst) {
    const std::vector<PromptCase> cases = {
        {DialogResult::Yes, true, false, false},
        {DialogResult::No, true, true, true},
        {DialogResult::Cancel, true, true, true},
    };
    for (const PromptCase& c : cases) {
        WriteFile("tree/a.txt", "1");
        WriteFile("tree/locked.txt", "2");
        WriteFile("tree/z.txt", "3");
        MakeReadOnly("tree\\locked.txt");
        // A box, provider and operation for each row, so queued answers, recorded requests and the
        // skipped state don't leak into the next one. The inner provider stands in for the
        // fixture's while it lives.
        platform::RecordingMessageBox boxes;
        platform::ScopedMessageBoxProvider provider(boxes);
        boxes.QueueAnswer(c.answer);
        CFileOperation operation;
        EXPECT_EQ(operation.Delete("C:\\tree"), c.result);
        ASSERT_EQ(boxes.Requests().size(), 1u);
        const platform::MessageBoxRequest box = boxes.Requests()[0];
        EXPECT_EQ(box.text, "locked.txt is read olny. Do you want delete it?");
        EXPECT_EQ(box.caption, "Warning");
        EXPECT_EQ(box.buttons, platform::MessageBoxButtons::YesNoCancel);
        EXPECT_EQ(box.icon, platform::MessageBoxIcon::Question);
        // This file comes before the read-only one in the walk, so it is gone whatever the answer.
        EXPECT_FALSE(Exists("tree/a.txt"));
        EXPECT_EQ(Exists("tree/locked.txt"), c.readOnlyKept);
        // After No the folder stays because it still holds the locked file.
        EXPECT_EQ(Exists("tree"), c.folderKept);
        // Cancel stops the walk: the entries after the read-only file stay.
        EXPECT_EQ(Exists("tree/z.txt"), c.answer == DialogResult::Cancel);
        EXPECT_EQ(operation.IsSkipped(), c.answer != DialogResult::Yes);
        if (c.answer == DialogResult::No) {
            EXPECT_EQ(operation.GetErrorText(), "No error");
        }
        // The next row writes the same files again, so the rest must go. The read-only mark is
        // cleared first, as it could block the removal.
        if (Exists("tree")) {
            platform::SetFileReadOnly("C:\\tree\\locked.txt", false);
            std::filesystem::remove_all(Root() / "tree");
        }
    }
}

TEST_F(FileOperationTest, ReplaceMovesReadOnlyFilesWithoutAskingAndKeepsTheSetting) {
    WriteFile("src/a.txt", "1");
    WriteFile("src/sub/locked.txt", "2");
    WriteFile("dst/keep.txt", "");
    MakeReadOnly("src\\sub\\locked.txt");
    // A move with a read-only file in a subfolder: no question is asked, and the source folder is
    // gone at the end.
    ASSERT_TRUE(m_Operation.Replace("C:\\src", "C:\\dst"));
    EXPECT_TRUE(m_Boxes.Requests().empty());
    EXPECT_FALSE(Exists("src"));
    EXPECT_EQ(ReadFile("dst/src/a.txt"), "1");
    EXPECT_EQ(ReadFile("dst/src/sub/locked.txt"), "2");
    // A failing replace puts the setting back as well: the next delete still asks.
    EXPECT_FALSE(m_Operation.Replace("C:\\dst\\src", "C:\\nowhere"));
    // The answer is queued only now, so the single request counted below belongs to this delete
    // and neither replace asked.
    m_Boxes.QueueAnswer(DialogResult::No);
    EXPECT_TRUE(m_Operation.Delete("C:\\dst\\src\\sub\\locked.txt"));
    EXPECT_EQ(m_Boxes.Requests().size(), 1u);
}

TEST_F(FileOperationTest, AKeptFileDoesNotHideALaterFailure) {
    WriteFile("locked.txt", "1");
    MakeReadOnly("locked.txt");
    m_Boxes.QueueAnswer(DialogResult::No);
    ASSERT_TRUE(m_Operation.Delete("C:\\locked.txt"));
    EXPECT_TRUE(m_Operation.IsSkipped());
    // The same object kept a file a moment ago. The new failure must still return false with its
    // own text and code.
    EXPECT_FALSE(m_Operation.Delete("C:\\missing"));
    EXPECT_EQ(m_Operation.GetErrorText(), "The system cannot find the file specified.\r\n");
    // 2 is the Windows code for a file that wasn't found, and the text ends in a line break as
    // system messages do.
    EXPECT_EQ(m_Operation.GetErrorCode(), 2u);
}

TEST_F(FileOperationTest, RenameMovesOrKeepsTheSystemError) {
    WriteFile("old.txt", "1");
    ASSERT_TRUE(m_Operation.Rename("C:\\old.txt", "C:\\new.txt"));
    EXPECT_EQ(ReadFile("new.txt"), "1");
    EXPECT_FALSE(Exists("old.txt"));
    // The first rename moved the file away, so the same source is now missing.
    EXPECT_FALSE(m_Operation.Rename("C:\\old.txt", "C:\\other.txt"));
    EXPECT_EQ(m_Operation.GetErrorCode(), 2u);
    EXPECT_EQ(m_Operation.GetErrorText(), "The system cannot find the file specified.\r\n");
}

}  // namespace
