#include "slot_engine/thread_pool.h"

#include <new>

bool CThreadPool::StartPool(std::uint32_t count, const std::uint32_t* parameters) {
    // A second start without a shutdown would orphan running workers.
    if (m_StopEvent || count > kMaxWorkers)
        return false;

    m_JobQueue.reset(new (std::nothrow) std::deque<CThreadJob*>());
    if (!m_JobQueue)
        return false;
    m_JobSemaphore.reset(new (std::nothrow) platform::Semaphore(0, 0x7FFFFFFF));
    m_StopEvent.reset(new (std::nothrow) platform::Event(true, false));
    m_QueueLock.reset(new (std::nothrow) platform::CriticalSection());
    m_Threads.reset(new (std::nothrow) platform::Thread[count]);
    if (!m_JobSemaphore || !m_StopEvent || !m_QueueLock || !m_Threads) {
        m_Threads.reset();
        m_QueueLock.reset();
        m_StopEvent.reset();
        m_JobSemaphore.reset();
        m_JobQueue.reset();
        return false;
    }

    m_WorkerCount = count;
    for (std::uint32_t i = 0; i < count; ++i) {
        auto* block = new (std::nothrow) StartBlock{this, parameters ? parameters[i] : 0};
        const bool started =
            block && m_Threads[i].Start([block] { PoolWorkerProc(block); }, kWorkerStackBytes,
                                        platform::ThreadPriority::Highest);
        if (!started) {
            delete block;
            m_WorkerCount = i;
            ShutdownPool();
            return false;
        }
    }
    return true;
}

bool CThreadPool::PostJob(CThreadJob* job) {
    // The pool owns every job handed to it: one that can never run is released at once.
    if (!m_JobQueue) {
        if (job)
            job->Release();
        return false;
    }
    {
        platform::CriticalSectionLock lock(*m_QueueLock);
        m_JobQueue->push_back(job);
    }
    return m_JobSemaphore->Release(1);
}

CThreadJob* CThreadPool::PopJob() {
    platform::CriticalSectionLock lock(*m_QueueLock);
    if (m_JobQueue->empty())
        return nullptr;
    CThreadJob* job = m_JobQueue->front();
    m_JobQueue->pop_front();
    return job;
}

std::uint32_t CThreadPool::PoolWorkerProc(StartBlock* block) {
    CThreadPool* pool = block->pool;
    const std::uint32_t parameter = block->parameter;
    // The semaphore comes first in the list, so a waiting job is always taken before the stop.
    while (platform::WaitForAny({pool->m_JobSemaphore.get(), pool->m_StopEvent.get()}) == 0) {
        if (CThreadJob* job = pool->PopJob())
            job->Run(parameter);
    }
    delete block;
    return 0;
}

void CThreadPool::ShutdownPool() {
    if (!m_StopEvent)
        return;
    m_StopEvent->Set();
    for (std::uint32_t i = 0; i < m_WorkerCount; ++i)
        m_Threads[i].Join();

    // Left only when no worker ran (a pool of 0 workers).
    while (!m_JobQueue->empty()) {
        CThreadJob* job = m_JobQueue->front();
        m_JobQueue->pop_front();
        job->Release();
    }

    m_JobQueue.reset();
    m_JobSemaphore.reset();
    m_StopEvent.reset();
    m_QueueLock.reset();
    m_Threads.reset();
    m_WorkerCount = 0;
}
