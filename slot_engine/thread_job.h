// CThreadJob: the work a pool worker runs. The pool hands every posted job to exactly one
// worker, which calls Run; after Run returns the pool never touches the job again, so a job
// that must be freed frees itself inside Run. A job still queued when the pool shuts down is
// disposed of with Release instead.
#pragma once

#include <cstdint>

class CThreadJob {
public:
    // The whole work of the job on the calling worker; `threadParameter` is the worker's
    // per-thread parameter given to StartPool.
    virtual void Run(std::uint32_t threadParameter) = 0;
    // Disposes of a job that will never run.
    virtual void Release() = 0;

protected:
    // Jobs end through Run or Release only, never by a delete through this interface.
    ~CThreadJob() = default;
};
