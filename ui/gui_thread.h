// Work handed to the GUI thread. Widgets may only be touched there (Qt forbids painting from
// another thread), while slot workers change tiles and ask for message boxes.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// True on the thread that runs the application's event loop (false when there is none).
bool IsGuiThread();

// Queues `work` for the GUI thread and returns at once. The work is dropped when `context` is
// destroyed before it runs.
void PostToGuiThread(QObject* context, std::function<void()> work);

// Runs `work` on the GUI thread and returns its result; a worker blocks until it has run. On the
// GUI thread it runs at once. Without an application object it runs on the calling thread.
template <typename Work>
auto RunOnGuiThread(Work&& work) -> std::invoke_result_t<Work> {
    using Result = std::invoke_result_t<Work>;
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || IsGuiThread()) {
        return work();
    }
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(application, std::forward<Work>(work),
                                  Qt::BlockingQueuedConnection);
    } else {
        std::optional<Result> result;
        QMetaObject::invokeMethod(
            application, [&result, &work] { result.emplace(work()); },
            Qt::BlockingQueuedConnection);
        return std::move(*result);
    }
}
