// The plug-in list and the query of its libraries through a helper process.
#include "tools/pluginquery.h"

#include "platform/library.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profilefile.h"
#include "project/projectfile.h"

#include <QFileInfo>
#include <QTimer>

namespace keldo
{

// Turns a numbered plug-in list into library files and asks each library for its name and picture
// through a helper process, one at a time. Start resets the row and calls Next, which resolves the
// row's file and either answers from m_answers or starts the helper. Ended parses what the helper
// printed, emits Found and queues the next call of Next. A row that gives no answer goes to
// Finish, so the rows found are always an unbroken run from 0. PluginAnswerText and
// ParsePluginAnswer are the two ends of the helper's text format.
QStringList ReadPluginList(const QString &listFile)
{
    QStringList out;
    const QString file = ResolveExistingPath(listFile);
    if (file.isEmpty())
        return out;
    const TProfileFile f(file);
    for (int k = 1; k <= kMaxPlugins; ++k) {
        const QString v = f.ReadString(QStringLiteral("PlugInList"), QString::number(k));
        if (v.isEmpty())
            break;
        out << v;
    }
    return out;
}

QString PluginListFile(const QString &pluginpath, const QString &plagInList)
{
    if (plagInList.isEmpty())
        return {};
    return WithTrailingSep(pluginpath) + plagInList.section(QLatin1Char('.'), 0, 0)
        + QStringLiteral(".pld");
}

QString PluginLibraryFile(const QString &pluginpath, const QString &entry)
{
    // An entry that begins with a dot, such as "..\x.dll", leaves an empty stem here and is
    // refused below.
    const QString stem = entry.section(QLatin1Char('.'), 0, 0).trimmed();
    // Only a plain name in the plug-in directory is loaded: nothing outside it.
    if (stem.isEmpty() || stem.contains(QLatin1Char('/')) || stem.contains(QLatin1Char('\\'))
        || stem.contains(QLatin1Char(':')) || stem.contains(QChar(0))
        || !ValidateFileName(stem).isEmpty())
        return {};
    const QString file = WithTrailingSep(pluginpath) + stem + LibrarySuffix();
    const QString found = ResolveExistingPath(file);
    // A name that only a case-insensitive look-up finds must still be in the directory.
    if (found.isEmpty() || QFileInfo(found).absolutePath() != QFileInfo(file).absolutePath())
        return {};
    return QFileInfo(found).isFile() ? found : QString();
}

QByteArray PluginAnswerText(const QString &name, const QByteArray &picture)
{
    // The format has one field per line, so a line break inside the name would cut it off. The
    // Base64 text holds no line breaks.
    QByteArray oneLine = name.toUtf8();
    oneLine.replace('\n', ' ').replace('\r', ' ');
    return "NAME " + oneLine + "\nPICTURE " + picture.toBase64() + "\n";
}

bool ParsePluginAnswer(const QByteArray &text, QString *name, QByteArray *picture)
{
    bool haveName = false;
    // Lines with other beginnings are skipped, and of a repeated field the last one counts.
    // Without a PICTURE line *picture stays as the caller set it.
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith("NAME ")) {
            *name = QString::fromUtf8(line.mid(5)).left(255);
            haveName = true;
        } else if (line.startsWith("PICTURE ")) {
            *picture = QByteArray::fromBase64(line.mid(8));
        }
    }
    return haveName && !name->isEmpty();
}

TPluginQuery::TPluginQuery(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // A library that hangs ends the list like one that gives no name.
        if (m_proc)
            m_proc->Stop(200);
    });
}

TPluginQuery::~TPluginQuery()
{
    Cancel();
}

void TPluginQuery::Start(
    const QString &helper, const QString &pluginpath, const QStringList &entries)
{
    Cancel();
    m_helper = helper;
    m_pluginpath = pluginpath;
    m_entries = entries.mid(0, kMaxPlugins);
    m_row = 0;
    m_answers.clear();
    // Set before Next, which may finish at once: an empty list emits Finished(0) from inside
    // Start.
    m_running = true;
    Next();
}

void TPluginQuery::Cancel()
{
    m_timer->stop();
    if (m_proc) {
        TProcess *p = m_proc;
        m_proc = nullptr;
        // Cut off before the stop, or the end of this helper would reach Ended and be taken for
        // the current row's. A cancelled query emits no Finished.
        disconnect(p, nullptr, this, nullptr);
        p->Stop(0);
        p->deleteLater();
    }
    m_running = false;
}

void TPluginQuery::Next()
{
    if (m_row >= m_entries.size()) {
        Finish();
        return;
    }
    const QString file = PluginLibraryFile(m_pluginpath, m_entries[m_row]);
    if (file.isEmpty()) {
        Finish();
        return;
    }
    if (const auto known = m_answers.constFind(file); known != m_answers.constEnd()) {
        emit Found(m_row, known->first, known->second);
        ++m_row;
        // Going through the event loop keeps repeated entries from nesting calls of Next. Cancel
        // may come in between, hence the test when the call arrives.
        QTimer::singleShot(0, this, [this] {
            if (m_running && !m_proc)
                Next();
        });
        return;
    }
    m_file = file;
    m_output.clear();
    auto *p = new TProcess(this);
    m_proc = p;
    connect(p, &TProcess::Output, this, [this](const QByteArray &data, bool standardError) {
        // The size is tested before the append, so the buffer can pass 16 MiB by one block at
        // most.
        if (!standardError && m_output.size() < (16 << 20))
            m_output += data;
    });
    connect(p, &TProcess::FailedToStart, this, [this](const QString &) { Ended(-1); });
    connect(p, &TProcess::Ended, this, &TPluginQuery::Ended);
    m_timer->start(m_limitMs);
    p->Start({ m_helper, { QStringLiteral("--query-plugin"), file }, {}, TShowMode::Normal });
}

void TPluginQuery::Ended(int exitCode)
{
    m_timer->stop();
    if (m_proc) {
        m_proc->deleteLater();
        m_proc = nullptr;
    }
    QString name;
    QByteArray picture;
    // A helper that printed a good name but ended with another code than 0 still counts as no
    // answer.
    if (exitCode != 0 || !ParsePluginAnswer(m_output, &name, &picture)) {
        Finish();
        return;
    }
    m_answers.insert(m_file, { name, picture });
    emit Found(m_row, name, picture);
    ++m_row;
    // The next library from the event loop: a long list never blocks the window.
    QTimer::singleShot(0, this, [this] {
        if (m_running && !m_proc)
            Next();
    });
}

void TPluginQuery::Finish()
{
    m_running = false;
    // m_row is the index of the row that failed, thus the count before it: a failure at the third
    // entry gives Finished(2).
    emit Finished(m_row);
}

} // namespace keldo
