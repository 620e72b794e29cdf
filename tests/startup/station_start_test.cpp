// The built station program's start: one copy per machine, a refused start that ends by itself
// and changes nothing, a lock nobody can plant, and the boxes before the window on stderr.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "startup/started_program.h"

namespace {

namespace fs = std::filesystem;
using oxbend_test::StartedProgram;
using oxbend_test::StartFolder;

bool EndedWith(const std::optional<int>& status, int code) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

std::string ErrorOutput(const StartFolder& folder) {
    return oxbend_test::ReadBytes(folder.ErrorOutput());
}

TEST(StationStart, ASecondCopyIsRefusedByItselfChangesNothingAndAKilledCopyFreesTheLock) {
    const std::string lock = oxbend_test::UniqueLockName();
    const StartFolder firstFolder;
    StartedProgram first(firstFolder, lock);
    ASSERT_TRUE(first.HoldsLock(lock)) << ErrorOutput(firstFolder);

    // Another station folder with a temporary folder of its own: still the same machine.
    const StartFolder secondFolder;
    const auto before = oxbend_test::FolderFiles(secondFolder.Station());
    StartedProgram second(secondFolder, lock);
    const std::optional<int> status = second.WaitForEnd();
    EXPECT_TRUE(EndedWith(status, 3))
        << "nobody answered its box; status " << (status ? *status : -1);
    EXPECT_NE(ErrorOutput(secondFolder)
                  .find("oxbend: Another copy of the station program is "
                        "already running on this computer."),
              std::string::npos)
        << ErrorOutput(secondFolder);
    EXPECT_TRUE(oxbend_test::FolderFiles(secondFolder.Station()) == before)
        << "the refused start changed a file of its station";

    first.Kill();
    StartedProgram afterKill(firstFolder, lock);
    EXPECT_TRUE(afterKill.HoldsLock(lock)) << ErrorOutput(firstFolder);
}

// What another account may leave where the lock file used to be (a FIFO, a symbolic link into a
// missing folder), or where Hubwalk's debug-log semaphore has its file, neither hangs nor refuses
// the start.
TEST(StationStart, ThingsPlantedAtTheOldLockPlacesNeitherHangNorRefuse) {
    const std::function<void(const fs::path&)> plants[] = {
        [](const fs::path& temp) {
            ASSERT_EQ(::mkfifo((temp / "oxbend-station.lock").c_str(), 0600), 0);
            ASSERT_EQ(::mkfifo((temp / "oxbend-VL_Semaphore.lock").c_str(), 0600), 0);
        },
        [](const fs::path& temp) {
            fs::create_symlink("/nonexistent-oxbend-folder/lock", temp / "oxbend-station.lock");
        },
    };
    // Side by side, so the case's starts take the time of one.
    std::vector<std::unique_ptr<StartFolder>> folders;
    std::vector<std::unique_ptr<StartedProgram>> programs;
    std::vector<std::string> locks;
    for (const auto& plant : plants) {
        folders.push_back(std::make_unique<StartFolder>());
        plant(folders.back()->Temp());
        locks.push_back(oxbend_test::UniqueLockName());
        programs.push_back(std::make_unique<StartedProgram>(*folders.back(), locks.back()));
    }
    for (std::size_t n = 0; n < programs.size(); ++n) {
        EXPECT_TRUE(programs[n]->HoldsLock(locks[n]))
            << "case " << n << ": " << ErrorOutput(*folders[n]);
        EXPECT_TRUE(programs[n]->OpensItsWindow(*folders[n]))
            << "case " << n << ": " << ErrorOutput(*folders[n]);
    }
}

// A box before the window (here: a bench file that cannot be loaded) also goes to stderr and
// closes by itself, so the start ends though nobody answers it; the bench is called what it is.
TEST(StationStart, ABenchThatCannotBeLoadedIsSaidOnStderrAndTheStartEndsByItself) {
    const struct {
        std::string file;
        std::string content;  // "/" makes a folder
        const char* said;
    } cases[] = {
        {"missing.ini", "", "is missing"},
        {"empty.ini", "\n", "is empty"},
        {"folder.ini", "/", "is a folder, not a file"},
        {"garbage.ini", "\177ELF binary garbage", "is not a bench file"},
    };
    std::vector<std::unique_ptr<StartFolder>> folders;
    std::vector<std::unique_ptr<StartedProgram>> programs;
    for (const auto& c : cases) {
        folders.push_back(std::make_unique<StartFolder>());
        const fs::path bench = folders.back()->Temp() / c.file;
        if (c.content == "/") {
            fs::create_directory(bench);
        } else if (c.file != "missing.ini") {
            oxbend_test::WriteBytes(bench, c.content);
        }
        programs.push_back(std::make_unique<StartedProgram>(
            *folders.back(), oxbend_test::UniqueLockName(), bench.string()));
    }
    for (std::size_t n = 0; n < programs.size(); ++n) {
        const std::optional<int> status = programs[n]->WaitForEnd();
        const std::string said = ErrorOutput(*folders[n]);
        EXPECT_TRUE(EndedWith(status, 2)) << cases[n].file << ": " << said;
        EXPECT_NE(said.find("oxbend: The bench of OXBEND_BENCH cannot be loaded: bench file "),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find(cases[n].said), std::string::npos) << said;
    }
}

// The bridges' USB tree is written in the temporary folder: one the program cannot write in is a
// bench problem like the others (said, status 2), not an abort, and leaves nothing behind.
TEST(StationStart, ATemporaryFolderThatCannotBeWrittenIsABenchProblem) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& temp)> make;  // gives TMPDIR
    };
    std::vector<Case> cases = {
        {"missing folder", [](const fs::path& temp) { return temp / "missing"; }},
        {"a file",
         [](const fs::path& temp) {
             oxbend_test::WriteBytes(temp / "file", "x");
             return temp / "file";
         }},
    };
    if (::geteuid() != 0) {  // the superuser writes in any folder
        cases.push_back({"read-only folder", [](const fs::path& temp) {
                             fs::create_directory(temp / "read-only");
                             fs::permissions(temp / "read-only",
                                             fs::perms::owner_read | fs::perms::owner_exec);
                             return temp / "read-only";
                         }});
    }
    std::vector<std::unique_ptr<StartFolder>> folders;
    std::vector<std::unique_ptr<StartedProgram>> programs;
    for (const Case& c : cases) {
        folders.push_back(std::make_unique<StartFolder>());
        const fs::path temp = c.make(folders.back()->Temp());
        programs.push_back(std::make_unique<StartedProgram>(
            *folders.back(), oxbend_test::UniqueLockName(), std::string{},
            std::vector<std::string>{"TMPDIR=" + temp.string()}));
    }
    for (std::size_t n = 0; n < programs.size(); ++n) {
        const std::optional<int> status = programs[n]->WaitForEnd();
        const std::string said = ErrorOutput(*folders[n]);
        EXPECT_TRUE(EndedWith(status, 2))
            << cases[n].name << ": status " << (status ? *status : -1) << "\n"
            << said;
        EXPECT_NE(said.find("oxbend: The bench of OXBEND_BENCH cannot be loaded: the USB tree of "
                            "its bridges cannot be written in the temporary folder "),
                  std::string::npos)
            << cases[n].name << ": " << said;
        std::error_code noSuchFolder;  // the read-only case only
        fs::permissions(folders[n]->Temp() / "read-only", fs::perms::owner_all,
                        fs::perm_options::replace, noSuchFolder);
        for (const auto& entry : fs::recursive_directory_iterator(folders[n]->Temp())) {
            EXPECT_EQ(entry.path().filename().string().rfind("oxbend-bench-", 0), std::string::npos)
                << cases[n].name << ": left behind " << entry.path();
        }
    }
}

// A start copies the stored configuration over param.ini only when it is one: 4 KB of other bytes
// there, or in param.ini with nothing to restore, are said (on stderr too, as the box comes
// before the window) and the start goes on; no log tree is made for an empty work order.
TEST(StationStart, AStartSaysASpoiledConfigurationAndReplacesParamIniOnlyWithAGoodOne) {
    const std::string stored = "INI_files/ini_Toshiba(98)/OXBEND_A100_98 3C 98 B3 76 72 08.ini";
    std::string garbage(4096, '\0');
    for (std::size_t n = 0; n < garbage.size(); ++n) {
        garbage[n] = static_cast<char>((n * 7919 + 13) % 251);
    }
    const struct {
        const char* name;
        const char* spoiled;  // the file given the garbage
        const char* before;   // the start's box says this, names the file, then says `said`
        const char* said;
        bool logTree;  // the work order's log tree is made
    } cases[] = {
        {"stored configuration", stored.c_str(), "The stored product configuration ",
         " is no product configuration.", true},
        {"param.ini, none stored", "param.ini", "",
         " is no product configuration and no stored product configuration replaces it", false},
    };
    std::vector<std::unique_ptr<StartFolder>> folders;
    std::vector<std::unique_ptr<StartedProgram>> programs;
    for (const auto& c : cases) {
        folders.push_back(std::make_unique<StartFolder>());
        const fs::path station = folders.back()->Station();
        if (std::string(c.spoiled) == "param.ini") {
            const fs::path settings = station / "Configuration" / "System" / "MPToolSetting.ini";
            std::string text = oxbend_test::ReadBytes(settings);
            const auto key = text.find("IniFilePath=");
            text.erase(key, text.find('\n', key) + 1 - key);
            oxbend_test::WriteBytes(settings, text);
        }
        oxbend_test::WriteBytes(station / c.spoiled, garbage);
        programs.push_back(
            std::make_unique<StartedProgram>(*folders.back(), oxbend_test::UniqueLockName()));
    }
    for (std::size_t n = 0; n < programs.size(); ++n) {
        SCOPED_TRACE(cases[n].name);
        const fs::path station = folders[n]->Station();
        EXPECT_TRUE(programs[n]->OpensItsWindow(*folders[n])) << ErrorOutput(*folders[n]);
        EXPECT_NE(ErrorOutput(*folders[n])
                      .find("oxbend: " + std::string(cases[n].before) +
                            (station / cases[n].spoiled).string() + cases[n].said),
                  std::string::npos)
            << ErrorOutput(*folders[n]);
        const std::string param = oxbend_test::ReadBytes(station / "param.ini");
        if (std::string(cases[n].spoiled) == "param.ini") {
            EXPECT_EQ(param, garbage) << "the spoiled param.ini was written";
        } else {
            EXPECT_NE(param.find("WorkingNo=WO0001"), std::string::npos)
                << "param.ini was replaced";
        }
        bool emptyWorkOrderTree = false;
        bool workOrderTree = false;
        for (const auto& entry : fs::directory_iterator(station)) {
            const std::string name = entry.path().filename().string();
            emptyWorkOrderTree = emptyWorkOrderTree || name.rfind('_', 0) == 0;
            workOrderTree = workOrderTree || name.rfind("WO0001_", 0) == 0;
        }
        EXPECT_FALSE(emptyWorkOrderTree) << "a log tree for an empty work order";
        EXPECT_EQ(workOrderTree, cases[n].logTree);
    }
}

// The Hubwalk loader's box comes before the window too: a station without Hubwalk says so on
// stderr, and its start goes on to the window though nobody answers the box.
TEST(StationStart, AStationWithoutHubwalkSaysSoOnStderrAndOpensItsWindow) {
    StartFolder folder;
    fs::remove(folder.Station() / "Configuration" / "System" / "Hubwalk.so");
    StartedProgram program(folder, oxbend_test::UniqueLockName());
    EXPECT_TRUE(program.OpensItsWindow(folder));
    EXPECT_NE(ErrorOutput(folder).find("oxbend: ghDLL_Hubwalk is NULL"), std::string::npos)
        << ErrorOutput(folder);
}

// A display that is set but cannot be opened gets the program's own advice and a plain exit, not
// the toolkit's abort.
TEST(StationStart, ADisplayThatCannotBeOpenedGetsTheProgramsAdvice) {
    const std::vector<std::string> displays[] = {
        {"DISPLAY=:4711", "WAYLAND_DISPLAY"},
        {"DISPLAY=no display at all", "WAYLAND_DISPLAY"},
        {"DISPLAY", "WAYLAND_DISPLAY=oxbend-no-wayland", "XDG_SESSION_TYPE=wayland"},
    };
    const StartFolder folder;
    for (const auto& display : displays) {
        std::vector<std::string> changes = display;
        changes.push_back("QT_QPA_PLATFORM");
        changes.push_back("XDG_RUNTIME_DIR=" + folder.Temp().string());
        StartedProgram program(folder, oxbend_test::UniqueLockName(), {}, changes);
        const std::optional<int> status = program.WaitForEnd();
        const std::string said = ErrorOutput(folder);
        EXPECT_TRUE(EndedWith(status, 2))
            << display[0] << ": status " << (status ? *status : -1) << "\n"
            << said;
        EXPECT_NE(said.find("oxbend: the display to show the station window on cannot be opened"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("xvfb-run -a scripts/run"), std::string::npos) << said;
        EXPECT_EQ(said.find("Reinstalling"), std::string::npos) << said;
    }
}

}  // namespace
