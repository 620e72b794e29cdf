/*
 * Keeps the calling thread's event loop turning while a worker thread does the blocking work. The
 * worker queues the loop's quit through the application object and ends. The caller joins it
 * before returning, so what the worker captured by reference outlives it.
 */
#include "ui/run_end_wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <thread>

void RunWhileDispatching(const std::function<void()>& work) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        work();
        return;
    }
    QEventLoop loop;
    QPointer<QEventLoop> target(&loop);
    std::thread worker([&work, application, target] {
        work();
        // Queued: the loop quits from its own thread, also when it has not begun yet.
        QMetaObject::invokeMethod(
            application,
            [target] {
                // Null when an application quit ended the loop early and this call arrives after
                // the function has returned.
                if (target) {
                    target->quit();
                }
            },
            Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
}

std::uint32_t RunEndWaiterThread(const std::function<void()>& shutdownPool) {
    if (shutdownPool) {
        shutdownPool();
    }
    return 1;
}

void WaitForRunEnd(const std::function<void()>& shutdownPool) {
    RunWhileDispatching([&shutdownPool] { RunEndWaiterThread(shutdownPool); });
}
