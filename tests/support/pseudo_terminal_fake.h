// A pseudo-terminal pair for serial-port tests: the tests drive the master side, the code under
// test opens the slave side by its path.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

class PseudoTerminal {
public:
    PseudoTerminal() {
        m_Master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_Master >= 0 && ::grantpt(m_Master) == 0 && ::unlockpt(m_Master) == 0) {
            m_SlavePath = ::ptsname(m_Master);
        }
    }
    ~PseudoTerminal() {
        if (m_Master >= 0) {
            ::close(m_Master);
        }
    }
    const std::string& SlavePath() const { return m_SlavePath; }

    void Send(const std::string& bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t count = ::write(m_Master, bytes.data() + done, bytes.size() - done);
            if (count <= 0) {
                return;
            }
            done += static_cast<std::size_t>(count);
        }
    }

    // What arrives within `milliseconds` of silence.
    std::string Receive(int milliseconds = 200) const {
        std::string bytes;
        pollfd entry{m_Master, POLLIN, 0};
        while (::poll(&entry, 1, milliseconds) > 0) {
            char chunk[256];
            const ssize_t count = ::read(m_Master, chunk, sizeof chunk);
            if (count <= 0) {
                break;
            }
            bytes.append(chunk, static_cast<std::size_t>(count));
        }
        return bytes;
    }

private:
    int m_Master = -1;
    std::string m_SlavePath;
};
