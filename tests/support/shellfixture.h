// A main window in a temporary program home, with every dialog answered by a script.
#pragma once

#include "editing/ui/teditwindow.h"
#include "editing/ui/tsyntaxmemo.h"
#include "platform/paths.h"
#include "platform/profilefile.h"
#include "platform/ui/dialogs.h"
#include "shell/core/globals.h"
#include "shell/tmainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace keldo::test
{

// Records every request; answers from a queue of handlers, or with a default.
class TScriptedDialogs
{
public:
    using Handler = std::function<TDialogAnswer(const TDialogRequest &)>;
    TScriptedDialogs()
    {
        SetDialogScript([this](const TDialogRequest &r) {
            asked.push_back(r);
            if (!queue.empty()) {
                Handler h = queue.front();
                queue.pop_front();
                return h(r);
            }
            TDialogAnswer a;
            // Unplanned boxes are closed the safe way; unplanned file dialogs cancelled.
            a.button = (r.buttons & mbCancel) ? mbCancel : (r.buttons & mbNo) ? mbNo : mbOK;
            a.accepted = false;
            return a;
        });
    }
    ~TScriptedDialogs() { SetDialogScript({}); }

    void Button(int b)
    {
        queue.push_back([b](const TDialogRequest &) {
            TDialogAnswer a;
            a.button = b;
            return a;
        });
    }
    void File(const QString &name)
    {
        queue.push_back([name](const TDialogRequest &) {
            TDialogAnswer a;
            a.text = name;
            a.filterIndex = 2;
            return a;
        });
    }
    void Cancel()
    {
        queue.push_back([](const TDialogRequest &) {
            TDialogAnswer a;
            a.accepted = false;
            a.button = mbCancel;
            return a;
        });
    }
    void Then(Handler h) { queue.push_back(std::move(h)); }

    QStringList Texts() const
    {
        QStringList out;
        for (const auto &r : asked)
            out << r.text;
        return out;
    }
    int Count(const QString &text) const { return int(Texts().count(text)); }

    std::vector<TDialogRequest> asked;
    std::deque<Handler> queue;
};

class ShellFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        homePath = home.path() + "/";
    }
    void TearDown() override
    {
        if (win) {
            // Nothing may ask any more: the test is over.
            for (TEditWindow *w : win->EditWindows())
                w->SM()->SetModified(false);
            win->close();
            win.reset();
        }
        ResetGlobals(); // the next case starts without this one's home
    }
    // Writes keldo.ini before the start; tips off unless a test wants them.
    void Ini(const QByteArray &text) { WriteFile(homePath + "keldo.ini", text); }
    // Into the directory of that name in any case (the program made CONFIGS in capitals).
    void WriteFile(const QString &pathIn, const QByteArray &data)
    {
        QString path = pathIn;
        const QString dir = ResolveExistingPath(QFileInfo(pathIn).path());
        if (!dir.isEmpty())
            path = dir + u'/' + QFileInfo(pathIn).fileName();
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    static QByteArray ReadFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void Start(const QStringList &args = {})
    {
        win = std::make_unique<TMainWindow>(homePath, args);
        win->show();
        win->RunStartWork();
    }
    void StartQuiet(const QStringList &args = {})
    {
        if (!QFile::exists(homePath + "keldo.ini"))
            Ini("[Global]\r\nTips=0\r\n");
        InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
        Start(args);
    }
    // Runs tool n as its menu item does and waits until the run's outcome has been shown.
    bool RunTool(int n, int ms = 30000)
    {
        QSignalSpy ended(win.get(), &TMainWindow::ToolFinished);
        win->T11Click(n);
        const bool done = ended.count() > 0 || ended.wait(ms);
        EXPECT_TRUE(done) << "tool " << n << " did not end within " << ms << " ms";
        return done;
    }
    // Types text at the caret of the active window's main editor.
    void Type(TEditWindow *w, const QString &text)
    {
        w->SM()->setFocus();
        w->SM()->SetSelText(text);
        QApplication::processEvents();
    }

    QTemporaryDir home;
    QString homePath;
    TScriptedDialogs dialogs;
    std::unique_ptr<TMainWindow> win;
};

} // namespace keldo::test
