// A slot's report followed live in a list: a thread of its own polls a CReportTail every 100 ms
// and hands each change to the list's (GUI) thread, which adds the lines and selects the last
// one. The owner stops the thread before the list goes; a change still queued then is dropped
// with the list.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "ui/report_tail.h"

class QListWidget;

class CReportTailThread {
public:
    static constexpr int kPollMs = 100;

    CReportTailThread() = default;
    ~CReportTailThread() { Stop(); }
    CReportTailThread(const CReportTailThread&) = delete;
    CReportTailThread& operator=(const CReportTailThread&) = delete;

    void Start(QListWidget* list, CReportTail tail);
    // Ends the thread and waits for it; nothing when none runs.
    void Stop();

private:
    std::thread m_Thread;
    std::mutex m_StopLock;
    std::condition_variable m_StopSignal;
    bool m_bStop = false;
};
