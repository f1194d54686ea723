// The search's thread: RunGrep there, finished() back in the owner's thread.
#include "search/greprun.h"

#include <QThread>

namespace keldo
{

TGrepRun::TGrepRun(TGrepRequest request, QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
{
}

TGrepRun::~TGrepRun()
{
    if (m_thread) {
        Stop();
        m_thread->wait();
        delete m_thread;
    }
}

void TGrepRun::Start()
{
    if (m_thread)
        return;
    m_running = true;
    m_thread = QThread::create([this] { m_result = RunGrep(m_request, &m_progress); });
    // Queued into this object's thread: the result is read there after the thread ended.
    connect(m_thread, &QThread::finished, this, [this] {
        m_running = false;
        emit finished();
    });
    m_thread->start();
}

} // namespace keldo
