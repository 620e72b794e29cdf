#include "platform/thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>

#include "platform/clock.h"

namespace platform {
namespace {

struct StartBlock {
    std::function<void()> body;
    ThreadPriority priority;
    bool virtualTime;
    std::uint64_t virtualElapsedMs;
};

// The change of nice value that stands for a Windows priority (lower nice runs first).
int NiceChange(ThreadPriority priority) {
    switch (priority) {
        case ThreadPriority::Lowest:
            return 10;
        case ThreadPriority::BelowNormal:
            return 5;
        case ThreadPriority::Normal:
            return 0;
        case ThreadPriority::AboveNormal:
            return -5;
        case ThreadPriority::Highest:
            return -10;
    }
    return 0;
}

void ApplyPriority(ThreadPriority priority) {
    const int change = NiceChange(priority);
    if (change == 0) {
        return;
    }
    // On Linux the nice value belongs to each thread, addressed by its thread id.
    const id_t thread = static_cast<id_t>(gettid());
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (errno == 0) {
        setpriority(PRIO_PROCESS, thread, current + change);  // failure keeps normal priority
    }
}

void* ThreadEntry(void* argument) {
    std::unique_ptr<StartBlock> block(static_cast<StartBlock*>(argument));
    if (block->virtualTime) {
        detail::AdoptThreadVirtualElapsedMs(block->virtualElapsedMs);
    }
    ApplyPriority(block->priority);
    block->body();
    return nullptr;
}

// The stack bytes that the C library (and a sanitizer's runtime) take for themselves before a
// thread's body runs: the thread's control block and thread-local storage sit at the top of its
// stack. Measured once, on a probe thread, as the distance from the top to the probe's frame.
void* MeasureStackTaken(void* out) {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        void* low = nullptr;
        std::size_t size = 0;
        if (pthread_attr_getstack(&attributes, &low, &size) == 0) {
            const volatile char here = 0;
            const auto top = reinterpret_cast<std::uintptr_t>(low) + size;
            const auto frame = reinterpret_cast<std::uintptr_t>(&here);
            *static_cast<std::size_t*>(out) = top > frame ? top - frame : 0;
        }
        pthread_attr_destroy(&attributes);
    }
    return nullptr;
}

std::size_t StackTakenBeforeBody() {
    static const std::size_t taken = [] {
        std::size_t measured = 0;
        pthread_t probe{};
        if (pthread_create(&probe, nullptr, &MeasureStackTaken, &measured) == 0) {
            pthread_join(probe, nullptr);
        }
        // The body sits a few frames deeper than the probe's own (the entry, the function call).
        constexpr std::size_t kEntryFrames = 16384;
        return measured + kEntryFrames;
    }();
    return taken;
}

// A stack with at least `requested` bytes free for the thread's body.
std::size_t StackSizeFor(std::size_t requested) {
    const long page = sysconf(_SC_PAGESIZE);
    const std::size_t pageSize = page > 0 ? static_cast<std::size_t>(page) : 4096;
    requested += StackTakenBeforeBody();
    std::size_t size = (requested + pageSize - 1) / pageSize * pageSize;
    const long minimum = sysconf(_SC_THREAD_STACK_MIN);
    if (minimum > 0 && size < static_cast<std::size_t>(minimum)) {
        size = static_cast<std::size_t>(minimum);
    }
    return size;
}

}  // namespace

struct Thread::Running {
    pthread_t handle;
};

Thread::Thread() = default;

Thread::~Thread() {
    Join();
}

Thread::Thread(Thread&& other) noexcept = default;

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        Join();
        m_Running = std::move(other.m_Running);
    }
    return *this;
}

bool Thread::Start(std::function<void()> body, std::size_t stackBytes, ThreadPriority priority) {
    if (m_Running || !body) {
        return false;
    }
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return false;
    }
    bool ready = true;
    if (stackBytes > 0) {
        ready = pthread_attr_setstacksize(&attributes, StackSizeFor(stackBytes)) == 0;
    }
    auto block = std::make_unique<StartBlock>(
        StartBlock{std::move(body), priority, IsVirtualTime(), ThreadVirtualElapsedMs()});
    pthread_t handle{};
    if (ready && pthread_create(&handle, &attributes, &ThreadEntry, block.get()) == 0) {
        block.release();  // the new thread owns it now
        m_Running = std::make_unique<Running>(Running{handle});
    }
    pthread_attr_destroy(&attributes);
    return m_Running != nullptr;
}

void Thread::Join() {
    if (!m_Running) {
        return;
    }
    pthread_join(m_Running->handle, nullptr);
    m_Running.reset();
}

std::size_t CurrentThreadStackSize() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) {
        return 0;
    }
    std::size_t size = 0;
    if (pthread_attr_getstacksize(&attributes, &size) != 0) {
        size = 0;
    }
    pthread_attr_destroy(&attributes);
    return size;
}

}  // namespace platform
