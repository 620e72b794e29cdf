#include "platform/instance_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using State = platform::InstanceLock::State;

std::string UniqueInstanceName() {
    std::random_device seed;
    return "test_instance_" + std::to_string(seed());
}

// A station program as another process: takes the lock of `name`, optionally starts a program
// of its own (as the station opens a viewer) that outlives it, then waits to be killed.
struct OtherCopy {
    pid_t process = -1;
    pid_t program = -1;  // the program it started, or -1
    bool held = false;
};

OtherCopy StartOtherCopy(const std::string& name, bool startsProgram) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return {};
    }
    OtherCopy copy;
    copy.process = ::fork();
    if (copy.process == 0) {
        const platform::InstanceLock lock(name);
        pid_t program = -1;
        if (startsProgram) {
            // Between fork and exec the program still shares the lock's file; the end of this
            // pipe it holds closes at the exec, so reading up to that end waits for it.
            int execed[2];
            if (::pipe2(execed, O_CLOEXEC) != 0) {
                ::_exit(1);
            }
            program = ::fork();
            if (program == 0) {
                ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
                ::_exit(127);
            }
            ::close(execed[1]);
            char none = 0;
            while (::read(execed[0], &none, 1) > 0) {
            }
        }
        const char held = lock.Held() ? 'h' : 'n';
        if (::write(fds[1], &program, sizeof program) != sizeof program ||
            ::write(fds[1], &held, 1) != 1) {
            ::_exit(1);
        }
        ::pause();
        ::_exit(0);
    }
    char held = 0;
    if (::read(fds[0], &copy.program, sizeof copy.program) != sizeof copy.program ||
        ::read(fds[0], &held, 1) != 1) {
        copy.program = -1;
    }
    copy.held = held == 'h';
    ::close(fds[0]);
    ::close(fds[1]);
    return copy;
}

void Kill(pid_t process) {
    if (process > 0) {
        ::kill(process, SIGKILL);
        ::waitpid(process, nullptr, 0);
    }
}

class InstanceLockTest : public ::testing::Test {
protected:
    const std::string m_Name = UniqueInstanceName();
};

TEST_F(InstanceLockTest, ASecondCopyIsRefusedUntilTheFirstIsKilled) {
    const OtherCopy first = StartOtherCopy(m_Name, false);
    ASSERT_GT(first.process, 0);
    EXPECT_TRUE(first.held);
    {
        const platform::InstanceLock second(m_Name);
        EXPECT_EQ(second.GetState(), State::HeldElsewhere);
        EXPECT_EQ(second.LockName(), "@" + m_Name);
    }
    Kill(first.process);
    const platform::InstanceLock afterKill(m_Name);
    EXPECT_EQ(afterKill.GetState(), State::Held);
}

TEST_F(InstanceLockTest, ACopyInThisProcessIsRefusedWhileTheFirstLives) {
    {
        const platform::InstanceLock first(m_Name);
        EXPECT_TRUE(first.Held());
        const platform::InstanceLock second(m_Name);
        EXPECT_EQ(second.GetState(), State::HeldElsewhere);
    }
    const platform::InstanceLock afterEnd(m_Name);
    EXPECT_TRUE(afterEnd.Held());
}

TEST_F(InstanceLockTest, AProgramTheFirstCopyStartedDoesNotKeepTheLock) {
    const OtherCopy first = StartOtherCopy(m_Name, true);
    ASSERT_GT(first.process, 0);
    ASSERT_GT(first.program, 0);
    EXPECT_TRUE(first.held);
    Kill(first.process);
    ASSERT_EQ(::kill(first.program, 0), 0) << "the started program still runs";
    const platform::InstanceLock next(m_Name);
    EXPECT_EQ(next.GetState(), State::Held);
    ::kill(first.program, SIGKILL);
}

// The lock is the machine's, whatever temporary folder each copy has.
TEST_F(InstanceLockTest, CopiesWithTemporaryFoldersOfTheirOwnShareTheLock) {
    const char* before = std::getenv("TMPDIR");
    const std::string saved = before != nullptr ? before : "";
    ::setenv("TMPDIR", "/tmp", 1);
    const OtherCopy first = StartOtherCopy(m_Name, false);
    const std::filesystem::path own = std::filesystem::temp_directory_path() / ("own_" + m_Name);
    std::filesystem::create_directory(own);
    ::setenv("TMPDIR", own.c_str(), 1);
    const platform::InstanceLock second(m_Name);
    before != nullptr ? ::setenv("TMPDIR", saved.c_str(), 1) : ::unsetenv("TMPDIR");
    std::filesystem::remove(own);
    ASSERT_GT(first.process, 0);
    EXPECT_TRUE(first.held);
    EXPECT_EQ(second.GetState(), State::HeldElsewhere);
    Kill(first.process);
}

// A copy that cannot take or check the lock (no descriptor left) says so rather than running
// unsure.
TEST_F(InstanceLockTest, ALockThatCannotBeTakenLeavesNoCopySureItIsAlone) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_NOFILE, &none);
        const platform::InstanceLock lock(m_Name);
        ::_exit(lock.GetState() == State::Unavailable && !lock.Failure().empty() ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const platform::InstanceLock after(m_Name);
    EXPECT_TRUE(after.Held());
}

// A socket of this process bound to `name` ("" leaves it unbound), as a starter holds the lock
// before it starts the program; -1 when it cannot be made.
int BoundSocket(const std::string& name) {
    const int handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    name.copy(address.sun_path + 1, sizeof address.sun_path - 2);
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (handle >= 0 && !name.empty() &&
        ::bind(handle, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        ::close(handle);
        return -1;
    }
    return handle;
}

// What a starter hands over is taken over only when it is the lock itself: then the program
// holds the starter's socket (no moment without the lock), and does not pass it on.
TEST_F(InstanceLockTest, ALockHandedOverByTheStarterIsTakenOverAndNothingElseIs) {
    const int handedOver = BoundSocket(m_Name);
    ASSERT_GE(handedOver, 0);
    ::setenv(platform::kInstanceLockHandoverVariable, std::to_string(handedOver).c_str(), 1);
    {
        const platform::InstanceLock lock(m_Name);
        EXPECT_EQ(lock.GetState(), State::Held);
        EXPECT_EQ(::fcntl(handedOver, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    }
    EXPECT_EQ(::fcntl(handedOver, F_GETFD), -1) << "the lock's end closes the socket it took over";
    EXPECT_TRUE(platform::InstanceLock(m_Name).Held()) << "and frees the name";

    // Another lock's socket, an unbound socket, a file, a closed descriptor, a text that is no
    // number: none of them is this lock.
    const OtherCopy holder = StartOtherCopy(m_Name, false);
    ASSERT_TRUE(holder.held);
    const int others[] = {BoundSocket(m_Name + "-other"), BoundSocket(""),
                          ::open("/dev/null", O_RDONLY)};
    std::vector<std::string> texts;
    for (const int other : others) {
        ASSERT_GE(other, 0);
        texts.push_back(std::to_string(other));
    }
    texts.insert(texts.end(), {"999", std::to_string(others[0]) + "x", "-1", ""});
    for (const std::string& text : texts) {
        SCOPED_TRACE("handed over: \"" + text + "\"");
        ::setenv(platform::kInstanceLockHandoverVariable, text.c_str(), 1);
        const platform::InstanceLock lock(m_Name);
        EXPECT_EQ(lock.GetState(), State::HeldElsewhere);
    }
    for (const int other : others) {
        EXPECT_EQ(::fcntl(other, F_GETFD), 0) << "left alone";
        ::close(other);
    }
    ::unsetenv(platform::kInstanceLockHandoverVariable);
    Kill(holder.process);
}

TEST(StationInstanceName, TheFixedNameUnlessTheEnvironmentNamesAnother) {
    ::unsetenv(platform::kInstanceLockEnvironmentVariable);
    EXPECT_EQ(platform::StationInstanceName(), "oxbend-station");
    ::setenv(platform::kInstanceLockEnvironmentVariable, "oxbend-test-lock", 1);
    EXPECT_EQ(platform::StationInstanceName(), "oxbend-test-lock");
    ::unsetenv(platform::kInstanceLockEnvironmentVariable);
}

}  // namespace
