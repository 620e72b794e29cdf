// Serial numbers drawn at once: 24 slots of one station, two station processes on one counter
// file, and a station process killed while it draws. No number is ever handed out twice, the
// numbers of a run follow each other, and the counter files agree with the last one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/profile.h"
#include "steps_fixture.h"

namespace {

constexpr int kSlots = 24;

class SerialNumberConcurrency : public steps_test::StepsTest {
protected:
    static constexpr const char* kCounter = "C:\\SATA_Setting.ini";

    void SetUp() override {
        StepsTest::SetUp();
        sim::BenchConfig config;
        for (int slot = 1; slot <= kSlots; ++slot) {
            sim::SlotConfig slotConfig;
            slotConfig.slot = slot;
            slotConfig.tester.diskNumber = static_cast<std::uint32_t>(40 + slot);
            config.slots.push_back(slotConfig);
        }
        m_Bench = sim::Bench::Create(config);
        m_Mode = std::make_unique<sim_test::MapScope>(*m_Bench);
        m_LogRoot = MakeLogRoot();
    }

    std::unique_ptr<CSlotDevice> Context(int slot) {
        return std::make_unique<CSlotDevice>(sim_test::DriveNumber(*m_Bench, slot),
                                             sim_test::LinkModeOf(*m_Bench), 1, slot, m_LogRoot,
                                             nullptr, nullptr);
    }

    // Draws `count` numbers in a child process on slot `slot`, each written to `pipeOut` as one
    // line once BuildInfoBlock returned (the drive then holds it); `count` 0 draws until killed.
    pid_t DrawInChild(int slot, int count, int pipeOut) {
        const pid_t pid = ::fork();
        if (pid != 0) {
            return pid;
        }
        auto device = Context(slot);
        for (int i = 0; count == 0 || i < count; ++i) {
            if (!device->BuildInfoBlock(true, false, nullptr, false)) {
                ::_exit(2);
            }
            const std::string line = device->m_SerialNumber + "\n";
            if (::write(pipeOut, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
                ::_exit(3);
            }
        }
        ::_exit(0);
    }

    static std::vector<std::string> ReadLines(int pipeIn, std::size_t atMost = 0) {
        std::vector<std::string> lines;
        std::string current;
        char c = 0;
        while ((atMost == 0 || lines.size() < atMost) && ::read(pipeIn, &c, 1) == 1) {
            if (c == '\n') {
                lines.push_back(current);
                current.clear();
            } else {
                current += c;
            }
        }
        return lines;
    }

    static unsigned long long Number(const std::string& serial) { return std::stoull(serial); }

    // The numbers are distinct and exactly first..first+n-1.
    static void ExpectConsecutive(std::vector<std::string> serials, unsigned long long first) {
        std::sort(serials.begin(), serials.end());
        ASSERT_EQ(std::set<std::string>(serials.begin(), serials.end()).size(), serials.size());
        for (std::size_t i = 0; i < serials.size(); ++i) {
            EXPECT_EQ(Number(serials[i]), first + i) << serials[i];
        }
    }

    void ExpectCountersAt(const std::string& next, const CSlotDevice& device) {
        EXPECT_EQ(platform::GetProfileString(kCounter, "Global_Setting", "Last SN", ""), next);
        EXPECT_EQ(platform::GetProfileString(kCounter, "General Info", "SerialNum", ""), next);
        EXPECT_EQ(platform::GetProfileString(device.m_TotalLogPath, "Serial Number",
                                             "Last Serial Number", ""),
                  next);
        EXPECT_EQ(platform::GetProfileString(device.m_RecordSNPath, "Serial Number",
                                             "Last Serial Number", ""),
                  next);
    }

    std::string m_LogRoot;
};

// No page critical section here: the counter file's own lock keeps the slots apart.
TEST_F(SerialNumberConcurrency, TwentyFourSlotsDrawDistinctConsecutiveNumbers) {
    std::vector<std::unique_ptr<CSlotDevice>> devices;
    for (int slot = 1; slot <= kSlots; ++slot) {
        devices.push_back(Context(slot));
    }
    std::vector<std::thread> workers;
    for (auto& device : devices) {
        workers.emplace_back(
            [&device] { EXPECT_TRUE(device->BuildInfoBlock(true, false, nullptr, false)); });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    std::vector<std::string> serials;
    for (const auto& device : devices) {
        serials.push_back(device->m_SerialNumber);
    }
    ExpectConsecutive(serials, 1);
    ExpectCountersAt("00000000000000000025", *devices[0]);
}

TEST_F(SerialNumberConcurrency, TwoProcessesShareOneCounter) {
    constexpr int kDraws = 30;
    int pipes[2][2];
    pid_t children[2];
    for (int p = 0; p < 2; ++p) {
        ASSERT_EQ(::pipe(pipes[p]), 0);
        children[p] = DrawInChild(p + 1, kDraws, pipes[p][1]);
        ::close(pipes[p][1]);
    }
    std::vector<std::string> serials;
    for (int p = 0; p < 2; ++p) {
        const auto lines = ReadLines(pipes[p][0]);
        ::close(pipes[p][0]);
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(kDraws));
        serials.insert(serials.end(), lines.begin(), lines.end());
        int status = 0;
        ::waitpid(children[p], &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ExpectConsecutive(serials, 1);
    ExpectCountersAt("00000000000000000061", *Context(1));
}

// The child is killed at a different moment of its drawing each round; the number the station
// draws next is above every number the child handed out.
TEST_F(SerialNumberConcurrency, KilledProcessNeverCausesAReusedNumber) {
    std::set<std::string> handedOut;
    for (int round = 0; round < 6; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = DrawInChild(1, 0, fds[1]);
        ::close(fds[1]);
        const auto lines = ReadLines(fds[0], static_cast<std::size_t>(1 + round % 3));
        ::usleep(static_cast<useconds_t>(round * 700));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const auto rest = ReadLines(fds[0]);
        ::close(fds[0]);
        handedOut.insert(lines.begin(), lines.end());
        handedOut.insert(rest.begin(), rest.end());

        auto device = Context(2);
        ASSERT_TRUE(device->BuildInfoBlock(true, false, nullptr, false));
        EXPECT_EQ(handedOut.count(device->m_SerialNumber), 0u) << device->m_SerialNumber;
        EXPECT_GT(Number(device->m_SerialNumber), Number(*handedOut.rbegin()));
        handedOut.insert(device->m_SerialNumber);
    }
}

}  // namespace
