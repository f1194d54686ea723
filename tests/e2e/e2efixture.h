// A main window in a temporary program home with the shipped configurations and filter
// scripts, every dialog answered by a script.
#pragma once

#include "platform/ui/dialogs.h"
#include "shell/globals.h"
#include "shell/teditwindow.h"
#include "shell/tmainwindow.h"
#include "shell/tsyntaxmemo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace keldo::e2e {

// Records every request and answers from a queue, else the safe way (Cancel, No or OK).
class TScriptedDialogs {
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
            a.button = (r.buttons & mbCancel) ? mbCancel : (r.buttons & mbNo) ? mbNo : mbOK;
            a.accepted = false;
            return a;
        });
    }
    ~TScriptedDialogs() { SetDialogScript({}); }
    void Then(Handler h) { queue.push_back(std::move(h)); }
    QStringList Texts() const
    {
        QStringList out;
        for (const auto &r : asked)
            out << r.text;
        return out;
    }

    std::vector<TDialogRequest> asked;
    std::deque<Handler> queue;
};

class E2eFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        homePath = home.path() + "/";
    }
    void TearDown() override
    {
        if (win) {
            for (TEditWindow *w : win->EditWindows())
                w->SM()->SetModified(false);
            win->close();
            win.reset();
        }
    }
    void WriteFile(const QString &path, const QByteArray &data)
    {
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
    // Starts the window on a configuration of the shipped data, tips off.
    void Start(const QString &config)
    {
        WriteFile(homePath + "keldo.ini",
                  "[Global]\r\nTips=0\r\nLast Config=" + config.toUtf8() + "\r\n");
        InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
        win = std::make_unique<TMainWindow>(homePath);
        win->show();
        win->RunStartWork();
    }
    // Replaces the whole text of a window the way typing does, so that it is modified.
    static void ReplaceText(TEditWindow *w, const QString &text)
    {
        w->SM()->SetSelStart(0);
        w->SM()->SetSelLength(w->SM()->Text().size());
        w->SM()->SetSelText(text);
        QApplication::processEvents();
    }

    QTemporaryDir home;
    QString homePath;
    TScriptedDialogs dialogs;
    std::unique_ptr<TMainWindow> win;
};

} // namespace keldo::e2e
