// A main window in a temporary home with the shipped configurations, and helpers that drive
// the setup dialogs when the main window runs them.
#pragma once

#include "shellfixture.h"

#include "config/ui/tedcong.h"
#include "platform/ui/tfilenameedit.h"
#include "tools/ui/ttoolprop.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace keldo::test
{

class SetupFixture : public ShellFixture
{
protected:
    // A file of the configuration directory, whatever the case its name was created in.
    QString Cfg(const QString &name) const
    {
        for (const QString &d : QDir(homePath).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (d.compare("configs", Qt::CaseInsensitive) == 0)
                return homePath + d + "/" + name;
        return homePath + "configs/" + name;
    }

    // The next modal window is driven by act; the answer is what the window's own buttons
    // decided (OK only when it was accepted).
    template <typename TDialog> void Drive(std::function<void(TDialog *)> act)
    {
        dialogs.Then([act](const TDialogRequest &r) {
            TDialogAnswer a;
            auto *d = qobject_cast<TDialog *>(r.dialog);
            EXPECT_TRUE(d) << "expected " << TDialog::staticMetaObject.className() << ", got "
                           << r.text.toStdString();
            if (!d) {
                a.button = mbCancel;
                return a;
            }
            d->show();
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            act(d);
            a.button = d->result() == QDialog::Accepted ? mbOK : mbCancel;
            d->hide();
            return a;
        });
    }
    void Answer(const QString &text) // an input box or file dialog
    {
        dialogs.Then([text](const TDialogRequest &) {
            TDialogAnswer a;
            a.text = text;
            return a;
        });
    }

    static void Retype(QLineEdit *e, const QString &text)
    {
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }
    static void Click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    static void ShowPage(TEdCong *d, const QString &caption)
    {
        for (int i = 0; i < d->Pages->count(); ++i)
            if (CaptionText(d->Pages->tabText(i)) == caption)
                d->Pages->setCurrentIndex(i);
    }
    // A key of the main window as the user presses it.
    void PressInMain(Qt::Key key, Qt::KeyboardModifiers mods)
    {
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : win.get();
        QTest::keyClick(target, key, mods);
    }
    void EditCurrentByKey() { PressInMain(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier); }
    QAction *Item(const char *id) const { return win->MenuAction(QLatin1String(id)); }
};

} // namespace keldo::test
