/*
 * Polls a report tail on its own thread and queues each change to the list's thread, since widgets
 * may be touched only there. Stop sets m_bStop under m_StopLock, wakes the wait and joins; the
 * list must live at least until then.
 */
#include "ui/report_tail_thread.h"

#include "ui/station_text.h"

#include <QListWidget>

void CReportTailThread::Start(QListWidget* list, CReportTail tail) {
    // Assigning to a std::thread that is still joinable ends the program, so the earlier one is
    // joined first.
    Stop();
    m_bStop = false;
    m_Thread = std::thread([this, list, tail = std::move(tail)]() mutable {
        std::unique_lock<std::mutex> lock(m_StopLock);
        while (!m_bStop) {
            // Polling without the lock lets Stop set the flag while the file is being read.
            lock.unlock();
            if (std::optional<ReportTailChange> change = tail.Poll()) {
                QMetaObject::invokeMethod(
                    list,
                    [list, change = std::move(*change)] {
                        if (change.clear) {
                            list->clear();
                        }
                        for (const std::string& line : change.lines) {
                            list->addItem(StationText(line));
                        }
                        list->setCurrentRow(list->count() - 1);
                    },
                    Qt::QueuedConnection);
            }
            lock.lock();
            // The flag is tested before sleeping, so a Stop made during the poll ends the loop
            // without waiting kPollMs.
            m_StopSignal.wait_for(lock, std::chrono::milliseconds(kPollMs),
                                  [this] { return m_bStop; });
        }
    });
}

void CReportTailThread::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_StopLock);
        m_bStop = true;
    }
    m_StopSignal.notify_all();
    if (m_Thread.joinable()) {
        m_Thread.join();
    }
}
