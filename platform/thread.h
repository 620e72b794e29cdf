// Worker threads: the stand-in for CreateThread / AfxBeginThread with a stack size and a
// priority. A thread runs one function; Join waits for it to end. A Thread that still runs when
// it is destroyed is joined first, so no thread is left behind unnoticed.
//
// Under virtual time (platform/clock.h) a new thread starts with its creator's virtual advance.
//
// Every back end defines everything declared here.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

// The Windows thread priorities. Best effort: a priority the process may not take (raising
// needs rights on Linux) leaves the thread at normal priority.
enum class ThreadPriority { Lowest, BelowNormal, Normal, AboveNormal, Highest };

class Thread {
public:
    Thread();
    ~Thread();
    Thread(Thread&& other) noexcept;
    Thread& operator=(Thread&& other) noexcept;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts `body` on a new thread with at least `stackBytes` of stack free for the body (0: the
    // system's default). False, with nothing started, when the thread cannot be created or this
    // object already holds a thread that was not joined.
    bool Start(std::function<void()> body, std::size_t stackBytes = 0,
               ThreadPriority priority = ThreadPriority::Normal);

    // True from a successful Start until Join.
    bool Joinable() const { return m_Running != nullptr; }
    // Waits until the function has returned. Does nothing when not joinable.
    void Join();

private:
    struct Running;
    std::unique_ptr<Running> m_Running;
};

// The stack size of the calling thread in bytes (0 when unknown).
std::size_t CurrentThreadStackSize();

}  // namespace platform
