// The Output view: a running tool's standard output and error as they arrive, the last
// lines kept, how many were dropped, and what the run is doing now.
#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QWidget>

class QAction;
class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace keldo
{

class TOutputView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDefaultLineLimit = 10000;

    explicit TOutputView(QWidget *parent = nullptr);

    // How many of the last lines are kept (at least 100).
    void SetLineLimit(int lines);
    int LineLimit() const { return m_limit; }
    // Puts the window's Stop Tool action beside the view's own buttons.
    void SetStopAction(QAction *stop);

    void Begin(const QString &title); // a new run: the old text goes
    void Append(const QStringList &lines, bool standardError);
    void End(const QString &summary); // the run's last word in the header
    void Clear();

    qint64 TotalLines() const { return m_total; }
    qint64 DroppedLines() const { return m_dropped; }
    int ShownLines() const; // lines the view holds now
    QString HeaderText() const;
    QPlainTextEdit *TextView() const { return m_text; }
    QToolButton *SaveButton() const { return m_save; }
    void SetSaveEnabled(bool on);
    // What arrived and is not yet drawn, drawn now (the view draws in batches).
    void FlushPending();

signals:
    void saveRequested();

private:
    struct TPending {
        QString text;
        bool error;
    };
    void UpdateHeader();

    QLabel *m_header = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QToolButton *m_stop = nullptr;
    QToolButton *m_save = nullptr;
    QToolButton *m_clear = nullptr;
    QTimer m_flush;
    QVector<TPending> m_pending;
    QString m_title;
    QString m_summary;
    bool m_running = false;
    int m_limit = kDefaultLineLimit;
    qint64 m_total = 0;
    qint64 m_dropped = 0;
};

} // namespace keldo
