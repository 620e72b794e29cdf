/*
 * Runs ComPort against a pseudo-terminal, so that settings, time-outs and bytes can be checked
 * from the far end without hardware. Nearly every call goes through a fresh temporary ComPort,
 * which means the connection lives in the caller's handle variable and not in the object. Connect
 * fills that variable, Tx and Rx read the port from it, and Disconnect sets it back to null.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "hubwalk/Class/com_port.h"
#include "support/pseudo_terminal_fake.h"

namespace {

using hubwalk::ComPort;

class ComPortTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test connects to an empty path.
    void SetUp() override { ASSERT_FALSE(m_Terminal.SlavePath().empty()); }
    void TearDown() override {
        // Null and the invalid value both mean that there is nothing to close, so a test may end
        // connected, disconnected or after a failed open.
        if (m_Handle != nullptr && ComPort::PortOf(m_Handle) != platform::kInvalidSerialHandle) {
            ComPort().Disconnect(&m_Handle);
        }
    }
    platform::SerialHandle Port() const { return ComPort::PortOf(m_Handle); }

    PseudoTerminal m_Terminal;
    // Has to start as null, because Connect refuses a variable that already holds a handle or the
    // invalid value.
    void* m_Handle = nullptr;
};

TEST_F(ComPortTest, ConnectWithoutDefinitionConfigures9600N81AndTheTimeouts) {
    ASSERT_TRUE(ComPort().Connect(m_Terminal.SlavePath().c_str(), nullptr, &m_Handle, -1, 20));
    platform::SerialSettings settings;
    // Cleared first, so the 9600 below can only have come from the port.
    settings.BaudRate = 0;
    ASSERT_TRUE(platform::GetSerialSettings(Port(), settings));
    EXPECT_EQ(settings.BaudRate, 9600u);
    EXPECT_EQ(settings.Parity, 'N');
    EXPECT_EQ(settings.DataBits, 8);
    EXPECT_EQ(settings.StopBits, 1);
    platform::SerialTimeouts timeouts;
    ASSERT_TRUE(platform::GetSerialTimeouts(Port(), timeouts));
    // Converted to an unsigned 32-bit value, the -1 passed to Connect is 0xFFFFFFFF; the 20 shows
    // up in both write fields.
    EXPECT_EQ(timeouts.ReadIntervalTimeout, 0xFFFFFFFFu);
    EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, 0xFFFFFFFFu);
    EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 0xFFFFFFFFu);
    EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 20u);
    EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 20u);
}

TEST_F(ComPortTest, DefinitionTextIsApplied) {
    // A pseudo-terminal keeps 8 data bits without parity whatever is asked; rate and stop bits
    // it keeps.
    ASSERT_TRUE(ComPort().Connect(m_Terminal.SlavePath().c_str(), "19200,N,8,2", &m_Handle, 5, 5));
    platform::SerialSettings settings;
    ASSERT_TRUE(platform::GetSerialSettings(Port(), settings));
    EXPECT_EQ(settings.BaudRate, 19200u);
    EXPECT_EQ(settings.StopBits, 2);
}

TEST_F(ComPortTest, TxSendsTheTextAndRxReceivesUpTo1024Bytes) {
    ASSERT_TRUE(ComPort().Connect(m_Terminal.SlavePath().c_str(), nullptr, &m_Handle, 5, 50));
    ASSERT_TRUE(ComPort().Tx(&m_Handle, "AT+VER?\r"));
    EXPECT_EQ(m_Terminal.Receive(), "AT+VER?\r");

    // Six bytes more than one Rx delivers: the first call returns 1024 and the second the
    // remaining 6.
    m_Terminal.Send(std::string(1030, 'r'));
    // The extra byte reveals an overrun: 1024 data bytes fill indexes 0 to 1023, the terminator
    // goes to 1024, and index 1025 must keep its 'x'.
    char buffer[ComPort::kRxBufferSize + 1];
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_TRUE(ComPort().Rx(&m_Handle, buffer));
    EXPECT_EQ(std::string(buffer, 1024), std::string(1024, 'r'));
    EXPECT_EQ(buffer[1024], '\0');
    EXPECT_EQ(buffer[1025], 'x');
    // The rest waits for the next read.
    ASSERT_TRUE(ComPort().Rx(&m_Handle, buffer));
    EXPECT_STREQ(buffer, "rrrrrr");
}

TEST_F(ComPortTest, RxWithoutDataIsFalseAndLeavesTheBuffer) {
    ASSERT_TRUE(ComPort().Connect(m_Terminal.SlavePath().c_str(), nullptr, &m_Handle, 1, 1));
    // Return at once instead of after the connect's time-outs.
    platform::SerialTimeouts immediate;
    // In the Win32 time-out convention, the largest interval together with zero totals makes a
    // read return at once with what has already arrived.
    immediate.ReadIntervalTimeout = 0xFFFFFFFFu;
    ASSERT_TRUE(platform::SetSerialTimeouts(Port(), immediate));
    char buffer[ComPort::kRxBufferSize];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_FALSE(ComPort().Rx(&m_Handle, buffer));
    // A failed read does not even store a terminator, so callers must go by the return value and
    // not by the text.
    EXPECT_EQ(buffer[0], 'x');
}

TEST_F(ComPortTest, ARejectedDefinitionStillConnectsWithThePreviousSettings) {
    ASSERT_TRUE(ComPort().Connect(m_Terminal.SlavePath().c_str(), "57600,N,8,1", &m_Handle, 5, 5));
    // Sets the variable to null, without which the next Connect would be refused whatever its
    // definition says.
    ASSERT_TRUE(ComPort().Disconnect(&m_Handle));
    ASSERT_TRUE(ComPort().Connect(m_Terminal.SlavePath().c_str(), "fast please", &m_Handle, 5, 5));
    platform::SerialSettings settings;
    ASSERT_TRUE(platform::GetSerialSettings(Port(), settings));
    // The rate from the first connection survives the close, and the 9600 default is not used as a
    // fallback for text that cannot be parsed.
    EXPECT_EQ(settings.BaudRate, 57600u);
}

TEST_F(ComPortTest, HandleVariableStates) {
    ASSERT_TRUE(ComPort().Connect(m_Terminal.SlavePath().c_str(), nullptr, &m_Handle, 5, 5));
    void* const connected = m_Handle;
    // Connected already: refused, the open port untouched.
    EXPECT_FALSE(ComPort().Connect(m_Terminal.SlavePath().c_str(), nullptr, &m_Handle, 5, 5));
    EXPECT_EQ(m_Handle, connected);
    EXPECT_TRUE(ComPort().Tx(&m_Handle, "x"));
    EXPECT_TRUE(ComPort().Disconnect(&m_Handle));
    EXPECT_EQ(m_Handle, nullptr);
    EXPECT_FALSE(ComPort().Disconnect(&m_Handle));
    EXPECT_FALSE(ComPort().Tx(&m_Handle, "x"));

    // A port that does not open leaves the invalid-handle value, which Connect then refuses.
    EXPECT_FALSE(ComPort().Connect("/nonexistent/tty", nullptr, &m_Handle, 5, 5));
    EXPECT_EQ(m_Handle, reinterpret_cast<void*>(static_cast<std::intptr_t>(-1)));
    // The path is valid this time, so the refusal comes from the value in the variable and not
    // from the port.
    EXPECT_FALSE(ComPort().Connect(m_Terminal.SlavePath().c_str(), nullptr, &m_Handle, 5, 5));
    EXPECT_FALSE(ComPort().Disconnect(&m_Handle));
    m_Handle = nullptr;
}

}  // namespace
