// The plug-in list of a configuration and the query of its libraries. Each library is
// asked for its name and picture in a short-lived helper process with a time limit, so a
// library that crashes or hangs when loaded cannot take the program down.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

class QTimer;

namespace keldo
{

class TProcess;

inline constexpr int kMaxPlugins = 256;

// The values of [PlugInList] keys "1", "2", ... up to the first empty one, at most 256.
QStringList ReadPluginList(const QString &listFile);
// pluginpath + the configuration's PlagInList up to its first "." + ".pld".
QString PluginListFile(const QString &pluginpath, const QString &plagInList);
// The library an entry names: pluginpath + the entry up to its first "." + the platform's
// suffix. Empty when the entry is not a plain file name (a directory part, "..", an
// invalid character): such an entry ends the list.
QString PluginLibraryFile(const QString &pluginpath, const QString &entry);

// What the helper process prints, and its reading.
QByteArray PluginAnswerText(const QString &name, const QByteArray &picture);
bool ParsePluginAnswer(const QByteArray &text, QString *name, QByteArray *picture);

// Asks the libraries of a list one after the other; ends at the first that gives no
// plug-in (missing, refused, crashed, timed out, no name) or after 256.
class TPluginQuery : public QObject
{
    Q_OBJECT
public:
    explicit TPluginQuery(QObject *parent = nullptr);
    ~TPluginQuery() override;

    // helper: the program to start with "--query-plugin FILE" (keldo itself).
    void Start(const QString &helper, const QString &pluginpath, const QStringList &entries);
    void Cancel();
    bool Running() const { return m_running; }
    void SetTimeLimit(int ms) { m_limitMs = ms; }

signals:
    void Found(int row, const QString &name, const QByteArray &picture);
    void Finished(int count); // the number of plug-ins found

private:
    void Next();
    void Ended(int exitCode);
    void Finish();

    QString m_helper;
    QString m_pluginpath;
    QStringList m_entries;
    int m_row = 0;
    bool m_running = false;
    int m_limitMs = 2000;
    QPointer<TProcess> m_proc;
    QByteArray m_output;
    QTimer *m_timer = nullptr;
    QString m_file; // the library being asked
    // Answers by library file: a list that names one library again asks it once.
    QHash<QString, QPair<QString, QByteArray>> m_answers;
};

} // namespace keldo
