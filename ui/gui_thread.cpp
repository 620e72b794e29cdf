/*
 * Knows the GUI thread by the application object's thread, and queues work to the thread that
 * `context` lives in.
 */
#include "ui/gui_thread.h"

bool IsGuiThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

void PostToGuiThread(QObject* context, std::function<void()> work) {
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}
