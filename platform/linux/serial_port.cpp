// The Linux back end of the serial port: termios on the port's device node, with the Windows
// time-outs kept per open port.
#include "platform/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <map>
#include <mutex>
#include <vector>

namespace platform {
namespace {

// Port names are mapped to device nodes, opened raw and non-blocking, and entered in gTimeouts.
// That map, guarded by gTimeoutLock, holds the time-outs and also tells which handles are open, so
// the other calls fail or do nothing for a handle that is not in it. Settings are translated
// between Windows-style values and termios flags. Reads and writes copy the time-outs once, then
// alternate non-blocking system calls with poll until the buffer is done, a time-out passes or the
// port fails.
constexpr std::uint32_t kMaxDword = 0xFFFFFFFFu;

// termios keeps no time-outs: the Windows ones are kept per open port.
std::mutex gTimeoutLock;
// An entry exists from a successful OpenSerialPort until CloseSerialPort. Removing it makes the
// handle invalid for the calls here.
std::map<SerialHandle, SerialTimeouts> gTimeouts;

using Clock = std::chrono::steady_clock;

bool IsOpen(SerialHandle handle) {
    std::lock_guard<std::mutex> guard(gTimeoutLock);
    return gTimeouts.count(handle) != 0;
}

// Returns a copy, so the lock is not held while a read or write waits on the port. An unknown
// handle gets default time-outs.
SerialTimeouts TimeoutsOf(SerialHandle handle) {
    std::lock_guard<std::mutex> guard(gTimeoutLock);
    const auto found = gTimeouts.find(handle);
    return found == gTimeouts.end() ? SerialTimeouts{} : found->second;
}

struct BaudCode {
    std::uint32_t rate;
    speed_t code;
};
// The B constants are termios codes rather than plain rates, so settings are looked up here in
// both directions. SetSerialSettings refuses a rate that has no row.
constexpr BaudCode kBaudCodes[] = {
    {110, B110},       {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},
    {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

// Waits for the descriptor; -1 ms waits without limit. True when it is ready.
bool WaitReady(SerialHandle handle, short events, long long milliseconds) {
    pollfd entry{static_cast<int>(handle), events, 0};
    // poll takes an int, so a longer wait is cut to INT_MAX milliseconds. A negative one becomes
    // -1, which poll takes as no limit.
    const int wait =
        milliseconds < 0 ? -1 : static_cast<int>(std::min<long long>(milliseconds, INT_MAX));
    int result = 0;
    do {
        // A signal ends poll early with EINTR, which is neither readiness nor a time-out, so the
        // wait is started again.
        result = ::poll(&entry, 1, wait);
    } while (result < 0 && errno == EINTR);
    return result > 0;
}

long long MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Never below zero: a deadline already passed must give 0, a mere look at the port, because
    // WaitReady takes a negative number as a wait without limit.
    return std::max<long long>(0, left.count());
}

}  // namespace

// Turns a Windows COM name into the matching ttyS node, counting from 0 instead of 1: "\\.\COM10"
// loses its prefix, gives number 10 and becomes "/dev/ttyS9". Letter case does not matter. Other
// names, "COM0" included, come back exactly as given, so a host path such as "/dev/ttyUSB0" can be
// passed directly.
std::string SerialPortHostPath(const std::string& portName) {
    std::string name = portName;
    if (name.rfind("\\\\.\\", 0) == 0) {
        name = name.substr(4);
    }
    // More than three characters means at least one follows the head, so stoul below never gets an
    // empty string.
    if (name.size() > 3) {
        std::string head = name.substr(0, 3);
        std::transform(head.begin(), head.end(), head.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        const std::string digits = name.substr(3);
        // Nine digits at most keep the number within the range of stoul, which would throw
        // otherwise.
        const bool numbered =
            digits.size() <= 9 && std::all_of(digits.begin(), digits.end(),
                                              [](unsigned char c) { return std::isdigit(c); });
        const unsigned long number = numbered ? std::stoul(digits) : 0;
        if (head == "COM" && number > 0) {
            return "/dev/ttyS" + std::to_string(number - 1);
        }
    }
    return portName;
}

// O_NONBLOCK keeps the open from waiting for a carrier and makes later reads and writes return
// EAGAIN instead of blocking, which the loops of ReadSerial and WriteSerial rely on. O_NOCTTY
// keeps the port from becoming the controlling terminal of the process.
SerialHandle OpenSerialPort(const std::string& portName) {
    const int fd =
        ::open(SerialPortHostPath(portName).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return kInvalidSerialHandle;
    }
    termios mode{};
    if (::tcgetattr(fd, &mode) != 0) {
        ::close(fd);  // not a terminal device
        return kInvalidSerialHandle;
    }
    // Not shared: a second open of the port is refused while this handle lives.
    ::ioctl(fd, TIOCEXCL);
    // A Windows port passes bytes unchanged.
    ::cfmakeraw(&mode);
    // CLOCAL ignores the modem control lines, so a missing carrier does not matter; CREAD turns
    // the receiver on.
    mode.c_cflag |= CLOCAL | CREAD;
    ::tcsetattr(fd, TCSANOW, &mode);
    // Registered last, so a failed open leaves no entry behind. The assignment starts the port
    // with default time-outs.
    std::lock_guard<std::mutex> guard(gTimeoutLock);
    gTimeouts[fd] = SerialTimeouts{};
    return fd;
}

void CloseSerialPort(SerialHandle handle) {
    {
        // The entry goes before the descriptor is closed. In the other order, another thread could
        // open a port, get the same descriptor number and lose its new entry here. A second close
        // of the same handle finds nothing and returns.
        std::lock_guard<std::mutex> guard(gTimeoutLock);
        if (gTimeouts.erase(handle) == 0) {
            return;
        }
    }
    ::ioctl(static_cast<int>(handle), TIOCNXCL);
    ::close(static_cast<int>(handle));
}

bool GetSerialTimeouts(SerialHandle handle, SerialTimeouts& timeouts) {
    std::lock_guard<std::mutex> guard(gTimeoutLock);
    const auto found = gTimeouts.find(handle);
    if (found == gTimeouts.end()) {
        return false;
    }
    timeouts = found->second;
    return true;
}

bool SetSerialTimeouts(SerialHandle handle, const SerialTimeouts& timeouts) {
    std::lock_guard<std::mutex> guard(gTimeoutLock);
    const auto found = gTimeouts.find(handle);
    if (found == gTimeouts.end()) {
        return false;
    }
    // A read or write already running keeps the copy it took at its start; the new values count
    // from the next call.
    found->second = timeouts;
    return true;
}

bool GetSerialSettings(SerialHandle handle, SerialSettings& settings) {
    termios mode{};
    if (!IsOpen(handle) || ::tcgetattr(static_cast<int>(handle), &mode) != 0) {
        return false;
    }
    const speed_t speed = ::cfgetospeed(&mode);
    // A speed without a row in the table leaves BaudRate as the caller passed it.
    for (const BaudCode& entry : kBaudCodes) {
        if (entry.code == speed) {
            settings.BaudRate = entry.rate;
        }
    }
    switch (mode.c_cflag & CSIZE) {
        case CS5:
            settings.DataBits = 5;
            break;
        case CS6:
            settings.DataBits = 6;
            break;
        case CS7:
            settings.DataBits = 7;
            break;
        default:
            settings.DataBits = 8;
            break;
    }
    settings.StopBits = (mode.c_cflag & CSTOPB) ? 2 : 1;
    if (!(mode.c_cflag & PARENB)) {
        settings.Parity = 'N';
    } else if (mode.c_cflag & CMSPAR) {
        // CMSPAR makes the parity bit constant: with PARODD it is always 1 (mark), without it
        // always 0 (space).
        settings.Parity = (mode.c_cflag & PARODD) ? 'M' : 'S';
    } else {
        settings.Parity = (mode.c_cflag & PARODD) ? 'O' : 'E';
    }
    return true;
}

// Changes the current mode rather than building a new one, so flags not covered by SerialSettings
// stay. The mode is edited in a local copy, and a refused value returns before tcsetattr, leaving
// the port as it was.
bool SetSerialSettings(SerialHandle handle, const SerialSettings& settings) {
    termios mode{};
    if (!IsOpen(handle) || ::tcgetattr(static_cast<int>(handle), &mode) != 0) {
        return false;
    }
    const auto baud =
        std::find_if(std::begin(kBaudCodes), std::end(kBaudCodes),
                     [&](const BaudCode& entry) { return entry.rate == settings.BaudRate; });
    if (baud == std::end(kBaudCodes) || settings.DataBits < 5 || settings.DataBits > 8) {
        return false;
    }
    ::cfsetispeed(&mode, baud->code);
    ::cfsetospeed(&mode, baud->code);
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    // The old size bits are cleared first, since CSIZE is a field of several bits. The range check
    // above keeps the index within 0 to 3: 7 data bits pick kSizes[2], CS7.
    mode.c_cflag = (mode.c_cflag & ~CSIZE) | kSizes[settings.DataBits - 5];
    mode.c_cflag = settings.StopBits == 2 ? (mode.c_cflag | CSTOPB) : (mode.c_cflag & ~CSTOPB);
    // All three flags are cleared so that nothing of the former parity remains; 'N' then needs no
    // further step.
    mode.c_cflag &= ~(PARENB | PARODD | CMSPAR);
    switch (settings.Parity) {
        case 'N':
            break;
        case 'E':
            mode.c_cflag |= PARENB;
            break;
        case 'O':
            mode.c_cflag |= PARENB | PARODD;
            break;
        case 'M':
            mode.c_cflag |= PARENB | PARODD | CMSPAR;
            break;
        case 'S':
            mode.c_cflag |= PARENB | CMSPAR;
            break;
        default:
            return false;
    }
    return ::tcsetattr(static_cast<int>(handle), TCSANOW, &mode) == 0;
}

// True with fewer bytes than asked, even none, means that a time-out passed or the other end hung
// up. False means a handle that is not open or a read error.
bool ReadSerial(SerialHandle handle, void* buffer, std::size_t size, std::size_t& bytesRead) {
    bytesRead = 0;
    if (!IsOpen(handle)) {
        return false;
    }
    const SerialTimeouts timeouts = TimeoutsOf(handle);
    const std::uint32_t interval = timeouts.ReadIntervalTimeout;
    const std::uint32_t multiplier = timeouts.ReadTotalTimeoutMultiplier;
    const std::uint32_t constant = timeouts.ReadTotalTimeoutConstant;
    // This combination takes what has already arrived and returns without waiting.
    const bool onlyWaiting = interval == kMaxDword && multiplier == 0 && constant == 0;
    // This combination waits up to the constant for the first data and returns with whatever that
    // one read delivers.
    const bool returnOnFirst =
        interval == kMaxDword && multiplier == kMaxDword && constant > 0 && constant < kMaxDword;
    // With neither a multiplier nor a constant there is no overall limit, and the first byte is
    // awaited for as long as it takes.
    const bool hasTotal = !onlyWaiting && (multiplier != 0 || constant != 0);
    // The limit grows with the size asked: multiplier 2, constant 50 and 100 bytes give 250 ms. It
    // is computed in 64 bits because the product can exceed 32.
    const std::uint64_t total =
        returnOnFirst ? constant : static_cast<std::uint64_t>(multiplier) * size + constant;
    // The cap of 2^40 ms, about 1.1e18 ns, keeps the sum within a clock that counts nanoseconds in
    // 64 bits.
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(std::min<std::uint64_t>(total, 1ull << 40));
    const bool useInterval = interval != 0 && interval != kMaxDword;
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (bytesRead < size) {
        long long wait = -1;
        if (onlyWaiting) {
            wait = 0;
        } else if (hasTotal) {
            wait = MillisecondsLeft(deadline);
        }
        // The interval limits the gap between arrivals, so it starts to count only after the first
        // data. The shorter limit wins: with 100 ms left in total and an interval of 20, the wait
        // is 20.
        if (bytesRead > 0 && useInterval) {
            wait = wait < 0 ? interval : std::min<long long>(wait, interval);
        }
        if (!WaitReady(handle, POLLIN, wait)) {
            break;  // a time-out passed
        }
        const ssize_t count = ::read(static_cast<int>(handle), bytes + bytesRead, size - bytesRead);
        if (count > 0) {
            bytesRead += static_cast<std::size_t>(count);
            if (returnOnFirst) {
                break;
            }
        } else if (count == 0 || (errno != EAGAIN && errno != EINTR)) {
            // The other end has gone (a hang-up): what arrived is all there will be.
            return count == 0 || errno == EIO;
        }
    }
    return true;
}

bool WriteSerial(SerialHandle handle, const void* data, std::size_t size,
                 std::size_t& bytesWritten) {
    bytesWritten = 0;
    if (!IsOpen(handle)) {
        return false;
    }
    const SerialTimeouts timeouts = TimeoutsOf(handle);
    const std::uint64_t total =
        static_cast<std::uint64_t>(timeouts.WriteTotalTimeoutMultiplier) * size +
        timeouts.WriteTotalTimeoutConstant;
    // A total of 0 means no limit, not an immediate time-out.
    const bool hasTotal = total != 0;
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(std::min<std::uint64_t>(total, 1ull << 40));
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Writes first and waits only when the port takes nothing, so data that fits the output queue
    // goes out without a poll.
    while (bytesWritten < size) {
        const ssize_t count =
            ::write(static_cast<int>(handle), bytes + bytesWritten, size - bytesWritten);
        if (count > 0) {
            bytesWritten += static_cast<std::size_t>(count);
            continue;
        }
        // EAGAIN (queue full) and EINTR are not failures; they go on to the wait below. On a real
        // error bytesWritten still tells how much was accepted before it.
        if (count < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
        if (!WaitReady(handle, POLLOUT, hasTotal ? MillisecondsLeft(deadline) : -1)) {
            break;  // the write time-out passed: WriteFile succeeds with fewer bytes
        }
    }
    return true;
}

}  // namespace platform
