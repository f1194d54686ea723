// The main-window test fixture on a shipped configuration, for runs of the real tool chains.
#pragma once

#include "shellfixture.h"

namespace keldo::e2e
{

using test::TScriptedDialogs;

class E2eFixture : public test::ShellFixture
{
protected:
    // Starts the window on a configuration of the shipped data, tips off.
    void Start(const QString &config)
    {
        Ini("[Global]\r\nTips=0\r\nLast Config=" + config.toUtf8() + "\r\n");
        InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
        ShellFixture::Start();
    }
    // Replaces the whole text of a window the way typing does, so that it is modified.
    static void ReplaceText(TEditWindow *w, const QString &text)
    {
        w->SM()->SetSelStart(0);
        w->SM()->SetSelLength(w->SM()->Text().size());
        w->SM()->SetSelText(text);
        QApplication::processEvents();
    }
};

} // namespace keldo::e2e
