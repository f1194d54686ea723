// One find-in-files search on a thread of its own, so that the window stays responsive:
// progress to poll, a stop request, and a signal in the owner's thread when it is over.
#pragma once

#include "search/grepsearch.h"

#include <QObject>

class QThread;

namespace keldo
{

class TGrepRun : public QObject
{
    Q_OBJECT
public:
    explicit TGrepRun(TGrepRequest request, QObject *parent = nullptr);
    // Stops the search and waits for its thread: nothing outlives the run.
    ~TGrepRun() override;

    void Start();
    void Stop() { m_progress.stop = true; }
    // Asked to stop: the owner treats the run as stopped even if it ended just before.
    bool StopRequested() const { return m_progress.stop; }
    bool Running() const { return m_running; }
    int Done() const { return m_progress.done; }
    int Total() const { return m_progress.total; }
    const TGrepRequest &Request() const { return m_request; }
    // Valid once finished() came.
    const TGrepResult &Result() const { return m_result; }

signals:
    void finished();

private:
    TGrepRequest m_request;
    TGrepProgress m_progress;
    TGrepResult m_result;
    QThread *m_thread = nullptr;
    bool m_running = false;
};

} // namespace keldo
