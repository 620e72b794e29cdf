// CThreadPool: a fixed set of worker threads fed from one first-in first-out queue of jobs.
//
// Cycle: StartPool -> PostJob ... -> ShutdownPool, repeatable on the same object. ShutdownPool
// returns when every job posted before it has run to its end (a worker always takes a waiting
// job before it heeds the stop), so it must not be called on a worker; a caller whose jobs paint
// windows of its own window thread calls it from another thread.
//
// Workers get 3 MB of stack (the station flows keep large buffers there) and the highest
// priority the system allows.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "platform/sync.h"
#include "platform/thread.h"
#include "slot_engine/thread_job.h"

class CThreadPool {
public:
    static constexpr std::size_t kWorkerStackBytes = 3145728;
    static constexpr std::uint32_t kMaxWorkers = 64;

    CThreadPool() = default;
    // Releases nothing: every successful StartPool is followed by one ShutdownPool.
    virtual ~CThreadPool() = default;
    CThreadPool(const CThreadPool&) = delete;
    CThreadPool& operator=(const CThreadPool&) = delete;

    // Starts `count` workers (at most kMaxWorkers); worker i receives parameters[i], or 0 when
    // `parameters` is null. True when every worker started; false leaves the pool closed.
    bool StartPool(std::uint32_t count, const std::uint32_t* parameters);
    // Queues a job; the pool then owns it (it is run, or released at shutdown). Only between a
    // successful StartPool and ShutdownPool. False when the job could not be counted.
    bool PostJob(CThreadJob* job);
    // Takes the front job; called by a worker after it took one count of the job semaphore.
    CThreadJob* PopJob();
    // Runs every posted job to its end, stops and joins the workers, releases what is left
    // queued and closes the pool. Does nothing on a pool that is not started.
    void ShutdownPool();

private:
    struct StartBlock {
        CThreadPool* pool;
        std::uint32_t parameter;
    };
    static std::uint32_t PoolWorkerProc(StartBlock* block);

    std::unique_ptr<platform::Thread[]> m_Threads;
    std::uint32_t m_WorkerCount = 0;
    std::unique_ptr<platform::Event> m_StopEvent;
    std::unique_ptr<platform::Semaphore> m_JobSemaphore;
    std::unique_ptr<platform::CriticalSection> m_QueueLock;
    std::unique_ptr<std::deque<CThreadJob*>> m_JobQueue;
};
