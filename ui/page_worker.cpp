#include "ui/page_worker.h"

#include <QCoreApplication>

#include "ui/gui_thread.h"

namespace {

constexpr std::uint32_t kGuiTurnMs = 1;  // how often a wait for the worker runs the GUI thread

}  // namespace

PageWorker::~PageWorker() {
    m_Worker.Join();
}

bool PageWorker::Start(std::function<void()> work, std::function<void()> onEnd) {
    if (m_Running) {
        return false;
    }
    m_Worker.Join();  // the last worker has handed over its end already
    m_WorkerEnded.Reset();
    m_Running = m_Worker.Start([this, work = std::move(work), onEnd = std::move(onEnd)] {
        work();
        PostToGuiThread(m_Context, [this, onEnd] {
            onEnd();
            m_Running = false;
        });
        m_WorkerEnded.Set();
    });
    if (!m_Running) {
        m_WorkerEnded.Set();
    }
    return m_Running;
}

void PageWorker::Wait() {
    // The wait wakes the moment the worker ends; until then the GUI thread runs what the worker
    // hands it every millisecond.
    for (;;) {
        QCoreApplication::processEvents();
        if (m_WorkerEnded.Wait(kGuiTurnMs)) {
            break;
        }
    }
    m_Worker.Join();
    QCoreApplication::processEvents();
}
