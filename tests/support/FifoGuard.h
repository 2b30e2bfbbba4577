#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <future>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Guards code that must never wait on a named pipe. Opening a pipe for reading
// waits for a writer; code that did so by mistake would hang the test until ctest
// kills it. The guard opens the pipe for writing once the time limit has passed,
// which releases the blocked reader (it then sees the pipe's end), and tells that
// it had to.
class FifoGuard {
public:
    explicit FifoGuard(const QString& fifo) : fifo_(QFile::encodeName(fifo)) {}

    // Runs `code` on a thread of its own; true when it finished within the limit.
    bool finishesWithoutWaiting(const std::function<void()>& code,
                                std::chrono::milliseconds limit = std::chrono::seconds(5)) const {
        std::packaged_task<void()> task(code);
        std::future<void> done = task.get_future();
        std::thread runner(std::move(task));
        const bool inTime = done.wait_for(limit) == std::future_status::ready;
        // A writer opened before the reader waits has nothing to release, hence the repeat.
        while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
            release();
        runner.join();
        return inTime;
    }

    static bool make(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

    // Opens the pipe for writing and closes it, which releases a waiting reader.
    void release() const {
        const int writer = ::open(fifo_.constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }

private:
    QByteArray fifo_;
};

// For code that must run on the test's own thread (widgets): from construction
// until destruction, the watchdog releases the pipe once the limit has passed.
class FifoWatchdog {
public:
    FifoWatchdog(const QString& fifo, std::chrono::milliseconds limit = std::chrono::seconds(5))
        : guard_(fifo), thread_([this, limit] {
              std::unique_lock lock(mutex_);
              if (stopped_.wait_for(lock, limit, [this] { return stop_; }))
                  return;
              fired_ = true;
              while (!stopped_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stop_; }))
                  guard_.release();
          }) {}
    ~FifoWatchdog() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        stopped_.notify_all();
        thread_.join();
    }
    // Whether the code under guard waited on the pipe until it was released.
    bool fired() const { return fired_; }

private:
    FifoGuard guard_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::atomic<bool> fired_ = false;
    std::thread thread_;
};
