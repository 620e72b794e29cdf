/*
 * Checks the serial port layer in two ways: settings texts and port names go through plain
 * functions, while reads and writes run over a pseudo terminal, with the test holding one end and
 * the port under test open on the other. The fixture opens the port before a test body and closes
 * it afterwards. A read test sets its time-outs first, sends bytes from the terminal side, and
 * then measures how long the read blocked.
 */
#include "platform/serial_port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "support/pseudo_terminal_fake.h"

namespace {

// Parsing starts from 1200,S,5,2 so that an untouched field shows. A rejected text must leave all
// four fields alone: "9600,N,9,1" keeps 1200 and S although its rate and parity are acceptable.
// The short rate 96 means 9600, and 1.5 stop bits come back as 2.
TEST(SerialPort, BuildSettingsFromDefinitions) {
    struct {
        const char* text;
        bool ok;
        std::uint32_t baud;
        char parity;
        int data;
        int stop;
    } cases[] = {
        {"9600,N,8,1", true, 9600, 'N', 8, 1},
        {"115200,e,7,2", true, 115200, 'E', 7, 2},
        {"96,n,8,1", true, 9600, 'N', 8, 1},
        {"COM1: 19200,O,8,1.5", true, 19200, 'O', 8, 2},
        {"baud=57600 parity=M data=6 stop=1", true, 57600, 'M', 6, 1},
        {"4800", true, 4800, 'S', 5, 2},  // fields left out keep their value
        {"9600,X,8,1", false, 1200, 'S', 5, 2},
        {"9600,N,9,1", false, 1200, 'S', 5, 2},
        {"fast", false, 1200, 'S', 5, 2},
        {"", false, 1200, 'S', 5, 2},
    };
    for (const auto& c : cases) {
        platform::SerialSettings settings{1200, 'S', 5, 2};
        EXPECT_EQ(platform::BuildSerialSettings(c.text, settings), c.ok) << c.text;
        EXPECT_EQ(settings.BaudRate, c.baud) << c.text;
        EXPECT_EQ(settings.Parity, c.parity) << c.text;
        EXPECT_EQ(settings.DataBits, c.data) << c.text;
        EXPECT_EQ(settings.StopBits, c.stop) << c.text;
    }
}

// COM numbers count from 1 and ttyS numbers from 0, so com12 becomes ttyS11. COM0 has no
// counterpart and comes back unchanged.
TEST(SerialPort, ComNamesAreTheSerialDevices) {
    EXPECT_EQ(platform::SerialPortHostPath("COM1"), "/dev/ttyS0");
    EXPECT_EQ(platform::SerialPortHostPath("\\\\.\\com12"), "/dev/ttyS11");
    EXPECT_EQ(platform::SerialPortHostPath("/dev/ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(platform::SerialPortHostPath("COM0"), "COM0");
}

class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Port = platform::OpenSerialPort(m_Terminal.SlavePath());
        ASSERT_NE(m_Port, platform::kInvalidSerialHandle);
    }
    // Runs even when the assertion in SetUp fails, so the close can be handed the invalid handle.
    void TearDown() override { platform::CloseSerialPort(m_Port); }

    long long TimedRead(char* buffer, std::size_t size, std::size_t& count) {
        const auto start = std::chrono::steady_clock::now();
        // A fatal assertion would not compile here, because the function returns a value.
        EXPECT_TRUE(platform::ReadSerial(m_Port, buffer, size, count));
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start)
            .count();
    }

    PseudoTerminal m_Terminal;
    platform::SerialHandle m_Port = platform::kInvalidSerialHandle;
};

TEST_F(SerialPortTest, ReadReturnsAtOnceWithWhatIsWaitingWhenAskedTo) {
    platform::SerialTimeouts timeouts;
    // The largest interval, with the other time-outs left at their defaults, asks the read not to
    // wait at all.
    timeouts.ReadIntervalTimeout = 0xFFFFFFFFu;
    ASSERT_TRUE(platform::SetSerialTimeouts(m_Port, timeouts));
    char buffer[16];
    // Starting at 99 proves that the read itself stores the zero.
    std::size_t count = 99;
    EXPECT_LT(TimedRead(buffer, sizeof buffer, count), 50);
    EXPECT_EQ(count, 0u);
    m_Terminal.Send("abc");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    TimedRead(buffer, sizeof buffer, count);
    EXPECT_EQ(std::string(buffer, count), "abc");
}

TEST_F(SerialPortTest, TotalTimeoutEndsAReadThatGetsTooLittle) {
    platform::SerialTimeouts timeouts;
    timeouts.ReadTotalTimeoutConstant = 60;
    ASSERT_TRUE(platform::SetSerialTimeouts(m_Port, timeouts));
    m_Terminal.Send("ab");
    char buffer[16];
    std::size_t count = 0;
    const long long took = TimedRead(buffer, sizeof buffer, count);
    EXPECT_EQ(std::string(buffer, count), "ab");
    // Just 2 of 16 bytes arrive, so the read has to sit out its 60 ms; the bound of 50 leaves some
    // slack.
    EXPECT_GE(took, 50);
    EXPECT_LT(took, 1000);
}

TEST_F(SerialPortTest, IntervalTimeoutEndsAReadAfterSilence) {
    platform::SerialTimeouts timeouts;
    timeouts.ReadIntervalTimeout = 30;
    // The total lies far above the 1000 ms bound below, so an early return must come from the 30
    // ms of silence.
    timeouts.ReadTotalTimeoutConstant = 5000;
    ASSERT_TRUE(platform::SetSerialTimeouts(m_Port, timeouts));
    m_Terminal.Send("hello");
    char buffer[64];
    std::size_t count = 0;
    const long long took = TimedRead(buffer, sizeof buffer, count);
    EXPECT_EQ(std::string(buffer, count), "hello");
    EXPECT_LT(took, 1000);
}

TEST_F(SerialPortTest, WriteSendsEveryByteAndClosedHandlesFail) {
    std::size_t written = 0;
    ASSERT_TRUE(platform::WriteSerial(m_Port, "0123456789", 10, written));
    EXPECT_EQ(written, 10u);
    EXPECT_EQ(m_Terminal.Receive(), "0123456789");
    char buffer[4];
    std::size_t count = 0;
    EXPECT_FALSE(platform::ReadSerial(platform::kInvalidSerialHandle, buffer, 4, count));
    EXPECT_FALSE(platform::WriteSerial(12345, "x", 1, written));
    EXPECT_EQ(platform::OpenSerialPort("/nonexistent/tty"), platform::kInvalidSerialHandle);
}

}  // namespace
