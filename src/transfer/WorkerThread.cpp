#include "WorkerThread.h"

#include <QEventLoop>
#include <memory>

void RunOnWorkerThread(const std::function<void()>& work) {
    QEventLoop loop;
    const std::unique_ptr<QThread> thread(QThread::create(work));
    // Queued, since the thread ends on itself: a work that ends before the loop
    // runs still ends it.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec();
    thread->wait();
}
