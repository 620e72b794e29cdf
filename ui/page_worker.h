// One worker thread at a time for a page's action: the work runs on the worker, its end on the
// GUI thread, where the running flag clears, so a second start in between is refused.
//
// The work gets its inputs by value and touches no widget; the end may. The end is dropped when
// the page (the context) goes first, and a worker still running then is waited for, so a page
// closed in the middle of an action never leaves a thread running into freed memory.
#pragma once

#include <QObject>
#include <functional>

#include "platform/sync.h"
#include "platform/thread.h"

class PageWorker {
public:
    // `context`: the page the ends run for; it owns this worker.
    explicit PageWorker(QObject* context) : m_Context(context) {}
    ~PageWorker();
    PageWorker(const PageWorker&) = delete;
    PageWorker& operator=(const PageWorker&) = delete;

    bool IsRunning() const { return m_Running; }
    // Runs `work` on a worker thread, then `onEnd` on the GUI thread. False, and nothing
    // started, while a worker runs or when no thread can be started.
    bool Start(std::function<void()> work, std::function<void()> onEnd);
    // Waits for the worker, letting the GUI thread run what the worker hands it meanwhile, the
    // worker's end included.
    void Wait();

private:
    QObject* m_Context;
    platform::Thread m_Worker;
    // Set while no worker runs; the worker sets it once it has handed its end to the GUI thread.
    platform::Event m_WorkerEnded{true, true};
    bool m_Running = false;
};
