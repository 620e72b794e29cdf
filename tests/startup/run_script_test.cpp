// scripts/run as an operator starts it, in a copy of the checkout whose build is a stand-in that
// waits until the test lets it end: the one-copy lock is held while the script prepares and goes
// to the program without a moment free, and a running copy leaves the preparation undone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "startup/started_program.h"

namespace {

namespace fs = std::filesystem;
using oxbend_test::StartedProgram;
using oxbend_test::StartFolder;

// How long the stand-in build waits for the test at most, so it never outlives a failed test.
constexpr int kBuildWaitTenths = 600;

// A checkout with scripts/run, its bench and a built station (the sample station, Hubwalk and
// the built program); scripts/setup does nothing and cmake, found first on the PATH, notes that
// the build began and waits for the file "go".
class RunScriptCheckout {
public:
    RunScriptCheckout() : m_Folder(false) {
        const fs::path root = Root();
        fs::create_directories(root / "scripts");
        fs::copy_file(oxbend_test::SourceFolder() / "scripts" / "run", root / "scripts" / "run");
        Script(root / "scripts" / "setup", "exit 0\n");
        Script(root / "bin" / "cmake",
               "[ \"$1\" = --build ] || exit 0\n: > '" + (root / "build-began").string() +
                   "'\nn=0\nwhile [ ! -e '" + (root / "go").string() + "' ] && [ $n -lt " +
                   std::to_string(kBuildWaitTenths) + " ]; do sleep 0.1; n=$((n + 1)); done\n");
        fs::create_directories(root / "station" / "bench");
        fs::copy_file(oxbend_test::SourceFolder() / "station" / "bench" / "bridge_8_slots.ini",
                      root / "station" / "bench" / "bridge_8_slots.ini");
        fs::create_directories(Station());
        oxbend_test::CopySampleStation(Station());
        fs::copy_file(HUBWALK_LIBRARY_FILE, Station() / "Configuration" / "System" / "Hubwalk.so");
        fs::create_symlink(OXBEND_PROGRAM_FILE, Station() / "oxbend");
        fs::create_directory(Temp());
    }
    ~RunScriptCheckout() { Go(); }

    fs::path Root() const { return m_Folder.Path(); }
    fs::path Station() const { return Root() / "build" / "station"; }
    fs::path Temp() const { return m_Folder.Path().parent_path() / "tmp"; }
    fs::path ErrorOutput() const { return m_Folder.Path().parent_path() / "stderr.txt"; }
    bool BuildBegan() const { return fs::exists(Root() / "build-began"); }
    void Go() const { oxbend_test::WriteBytes(Root() / "go", ""); }

    std::unique_ptr<StartedProgram> Run(const std::string& lock) const {
        const char* path = std::getenv("PATH");
        return std::make_unique<StartedProgram>(
            Root(), std::vector<std::string>{"/bin/bash", "scripts/run"},
            std::vector<std::string>{"QT_QPA_PLATFORM=offscreen", "OXBEND_INSTANCE_LOCK=" + lock,
                                     "TMPDIR=" + Temp().string(),
                                     "PATH=" + (Root() / "bin").string() + ":" +
                                         (path != nullptr ? path : "/usr/bin:/bin")},
            ErrorOutput());
    }

private:
    static void Script(const fs::path& file, const std::string& body) {
        fs::create_directories(file.parent_path());
        oxbend_test::WriteBytes(file, "#!/bin/sh\n" + body);
        fs::permissions(file,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    }

    oxbend_test::StationFolder m_Folder;
};

// True once `reached` holds, within the start deadline.
template <class Condition>
bool BecomesTrue(const Condition& reached) {
    const auto until = std::chrono::steady_clock::now() + oxbend_test::kStartDeadline;
    while (std::chrono::steady_clock::now() < until) {
        if (reached()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(RunScript, HoldsTheLockWhileItBuildsAndHandsTheSameLockToTheProgram) {
    const std::string lock = oxbend_test::UniqueLockName();
    const RunScriptCheckout checkout;
    const auto script = checkout.Run(lock);
    ASSERT_TRUE(BecomesTrue([&] { return checkout.BuildBegan(); }))
        << oxbend_test::ReadBytes(checkout.ErrorOutput());

    const std::string holder = oxbend_test::LockHolder(lock);
    EXPECT_FALSE(holder.empty()) << "no lock held while the script builds";
    {
        // A copy started now (by hand, or by another scripts/run) is refused.
        const StartFolder other;
        StartedProgram copy(other, lock);
        const std::optional<int> status = copy.WaitForEnd();
        EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 3)
            << oxbend_test::ReadBytes(other.ErrorOutput());
    }

    checkout.Go();
    EXPECT_TRUE(script->OpensItsWindow(checkout.Station()))
        << oxbend_test::ReadBytes(checkout.ErrorOutput());
    EXPECT_EQ(oxbend_test::LockHolder(lock), holder)
        << "the program holds the script's own socket: the lock was never free";
    script->Kill();
    EXPECT_TRUE(BecomesTrue([&] { return !oxbend_test::LockIsHeld(lock); }));
}

TEST(RunScript, WhileACopyRunsItNeitherBuildsNorChangesAnything) {
    const std::string lock = oxbend_test::UniqueLockName();
    const StartFolder running;
    StartedProgram copy(running, lock);
    ASSERT_TRUE(copy.HoldsLock(lock)) << oxbend_test::ReadBytes(running.ErrorOutput());

    const RunScriptCheckout checkout;
    const auto before = oxbend_test::FolderFiles(checkout.Station());
    const auto script = checkout.Run(lock);
    const std::optional<int> status = script->WaitForEnd();
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 3)
        << oxbend_test::ReadBytes(checkout.ErrorOutput());
    EXPECT_FALSE(checkout.BuildBegan());
    EXPECT_TRUE(oxbend_test::FolderFiles(checkout.Station()) == before);
}

}  // namespace
