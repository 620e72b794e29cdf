// The built station program started as an operator starts it: in a station folder of its own (a
// copy of the sample station), on the offscreen platform, with a lock name of the test's own so
// that a developer's running copy and other tests do not meet it. Nobody answers its boxes.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/source_tree_helpers.h"
#include "support/station_folder_fixture.h"

namespace oxbend_test {

// Long enough for a start under the sanitizers on a busy machine; a program that needs longer
// has hung.
inline constexpr std::chrono::seconds kStartDeadline{40};

inline std::string UniqueLockName() {
    std::random_device seed;
    return "oxbend-test-" + std::to_string(seed());
}

// A copy of the sample station with Hubwalk, its temporary folder and the program's output
// files, in a folder removed at the end.
class StartFolder {
public:
    StartFolder() : m_Folder(false) {
        CopySampleStation(Station());
        std::filesystem::copy_file(HUBWALK_LIBRARY_FILE,
                                   Station() / "Configuration" / "System" / "Hubwalk.so");
        std::filesystem::create_directory(Temp());
    }
    std::filesystem::path Station() const { return m_Folder.Path(); }
    // Beside the station, so what the program writes there is not in the station's files.
    std::filesystem::path Temp() const { return m_Folder.Path().parent_path() / "tmp"; }
    std::filesystem::path ErrorOutput() const {
        return m_Folder.Path().parent_path() / "stderr.txt";
    }

private:
    StationFolder m_Folder;
};

// Every file of a folder with its bytes and last-write time.
inline std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> FolderFiles(
    const std::filesystem::path& folder) {
    std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[entry.path().lexically_relative(folder).string()] = {ReadBytes(entry.path()),
                                                                       entry.last_write_time()};
        }
    }
    return files;
}

// The inode of the socket that holds the lock `name` (the abstract name as /proc/net/unix lists
// it); empty while none does. Looking does not take the lock, so it never races the program.
inline std::string LockHolder(const std::string& name) {
    std::ifstream sockets("/proc/net/unix");
    const std::string suffix = " @" + name;
    for (std::string line; std::getline(sockets, line);) {
        if (line.size() >= suffix.size() &&
            line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0) {
            std::istringstream fields(line);
            std::string field;
            for (int column = 0; column < 7; ++column) {  // Num RefCount ... St Inode
                fields >> field;
            }
            return field;
        }
    }
    return {};
}

inline bool LockIsHeld(const std::string& name) {
    return !LockHolder(name).empty();
}

class StartedProgram {
public:
    // Starts the program in `folder`'s station with the environment of this process, the
    // offscreen platform, the bench file `bench` (empty: the sample's bridge bench) and the lock
    // `lock`; `changes` sets ("NAME=value") or removes ("NAME") further variables.
    StartedProgram(const StartFolder& folder, const std::string& lock, std::string bench = {},
                   const std::vector<std::string>& changes = {}) {
        if (bench.empty()) {
            bench = (folder.Station() / "bench" / "bridge_8_slots.ini").string();
        }
        std::vector<std::string> environment = {
            "QT_QPA_PLATFORM=offscreen", "OXBEND_BENCH=" + bench, "OXBEND_INSTANCE_LOCK=" + lock,
            "TMPDIR=" + folder.Temp().string()};
        environment.insert(environment.end(), changes.begin(), changes.end());
        Start(folder.Station(), {OXBEND_PROGRAM_FILE}, environment, folder.ErrorOutput());
    }
    // Starts `command` (a program file and its arguments) in `folder` with the environment of
    // this process and `changes`, its stderr into `errors`.
    StartedProgram(const std::filesystem::path& folder, const std::vector<std::string>& command,
                   const std::vector<std::string>& changes, const std::filesystem::path& errors) {
        Start(folder, command, changes, errors);
    }
    ~StartedProgram() { Kill(); }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    // The wait status once the program has ended by itself within `deadline` of its start;
    // nothing when it still ran then (it is killed).
    std::optional<int> WaitForEnd(std::chrono::steady_clock::duration deadline = kStartDeadline) {
        while (Running()) {
            if (std::chrono::steady_clock::now() - m_Started > deadline) {
                Kill();
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return m_Status;
    }

    // True once the program holds `lock` while it runs, within the deadline of its start.
    bool HoldsLock(const std::string& lock) {
        return RunsUntil([&lock] { return LockIsHeld(lock); });
    }

    // True once the program's window is up, within the deadline of its start: the main page's
    // first load writes the station's PC_MAC_Address.txt, after Hubwalk has been loaded.
    bool OpensItsWindow(const StartFolder& folder) { return OpensItsWindow(folder.Station()); }
    bool OpensItsWindow(const std::filesystem::path& station) {
        const std::filesystem::path written = station / "PC_MAC_Address.txt";
        return RunsUntil([&written] { return std::filesystem::exists(written); });
    }

    std::chrono::steady_clock::duration RunTime() const { return m_Ended - m_Started; }

    void Kill() {
        if (m_Process > 0) {
            ::kill(m_Process, SIGKILL);
            ::waitpid(m_Process, nullptr, 0);
            m_Process = -1;
        }
    }

private:
    void Start(const std::filesystem::path& folder, const std::vector<std::string>& command,
               const std::vector<std::string>& changes, const std::filesystem::path& errors) {
        m_Process = ::fork();
        if (m_Process != 0) {
            m_Started = std::chrono::steady_clock::now();
            return;
        }
        for (const std::string& change : changes) {
            const auto equals = change.find('=');
            equals == std::string::npos
                ? ::unsetenv(change.c_str())
                : ::setenv(change.substr(0, equals).c_str(), change.substr(equals + 1).c_str(), 1);
        }
        std::vector<char*> arguments;
        for (const std::string& argument : command) {
            arguments.push_back(const_cast<char*>(argument.c_str()));
        }
        arguments.push_back(nullptr);
        if (::chdir(folder.c_str()) != 0 || !std::freopen(errors.c_str(), "w", stderr) ||
            !std::freopen("/dev/null", "w", stdout)) {
            ::_exit(126);
        }
        ::execv(arguments[0], arguments.data());
        ::_exit(127);
    }

    // True once `reached` holds while the program runs, within the deadline of its start.
    template <class Condition>
    bool RunsUntil(const Condition& reached) {
        while (Running() && std::chrono::steady_clock::now() - m_Started < kStartDeadline) {
            if (reached()) {
                return Running();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Takes the wait status when the program has ended.
    bool Running() {
        int status = 0;
        if (m_Process > 0 && ::waitpid(m_Process, &status, WNOHANG) == m_Process) {
            m_Process = -1;
            m_Status = status;
            m_Ended = std::chrono::steady_clock::now();
        }
        return m_Process > 0;
    }

    pid_t m_Process = -1;
    std::optional<int> m_Status;
    std::chrono::steady_clock::time_point m_Started;
    std::chrono::steady_clock::time_point m_Ended;
};

}  // namespace oxbend_test
