#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <functional>
#include <optional>
#include <type_traits>

// Runs `work` on a thread of its own and keeps the calling thread's events going
// until it has ended: a window stays painted, answers a screen reader, and can
// answer what the work asks of it (CallOnThreadOf) meanwhile. The work owns
// whatever it touches for its length; the caller touches none of it until this
// returns.
void RunOnWorkerThread(const std::function<void()>& work);

// Calls `call` on the thread `context` lives on and waits for its result: a
// worker asks the window a question, or has it show something, this way. On that
// thread itself it is an ordinary call.
template <typename Call> auto CallOnThreadOf(QObject* context, Call&& call) {
    using Result = std::invoke_result_t<Call>;
    if (QThread::currentThread() == context->thread())
        return call();
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(context, std::forward<Call>(call), Qt::BlockingQueuedConnection);
    } else {
        std::optional<Result> result;
        QMetaObject::invokeMethod(
            context, [&result, &call] { result.emplace(call()); }, Qt::BlockingQueuedConnection);
        return std::move(*result);
    }
}

// Hands `call` to the thread `context` lives on without waiting for it: what it
// shows may come a moment later, but the worker never waits for a window to paint.
// Calls handed over this way run in the order they were handed over, also before
// a later CallOnThreadOf().
template <typename Call> void PostToThreadOf(QObject* context, Call&& call) {
    if (QThread::currentThread() == context->thread())
        call();
    else
        QMetaObject::invokeMethod(context, std::forward<Call>(call), Qt::QueuedConnection);
}
