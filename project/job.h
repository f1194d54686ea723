// Long file work off the UI thread: the work runs in a thread of its own and its result
// comes back to the context object's thread; progress calls are forwarded the same way.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace keldo
{

// `done` runs on the context's thread, and only while the context still lives.
template <typename R>
void RunInBackground(QObject *context, std::function<R()> work, std::function<void(R)> done)
{
    auto result = std::make_shared<R>();
    QThread *thread = QThread::create([work = std::move(work), result] { *result = work(); });
    QPointer<QObject> guard(context);
    QObject::connect(thread, &QThread::finished, context, [thread, result, guard, done] {
        thread->deleteLater();
        if (guard)
            done(std::move(*result));
    });
    // A context that goes first leaves the thread to end and delete itself.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

// A progress function that may be called from any thread and reaches `report` on the
// context's thread (the last value wins when calls come faster than they are shown).
inline std::function<void(int)> ProgressTo(QObject *context, std::function<void(int)> report)
{
    QPointer<QObject> guard(context);
    auto last = std::make_shared<std::atomic<int>>(-1);
    return [guard, report, last](int percent) {
        if (last->exchange(percent) == percent || !guard)
            return;
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, report, percent] {
                if (guard)
                    report(percent);
            },
            Qt::QueuedConnection);
    };
}

} // namespace keldo
