// The menus and bars built from the table of actions, and the Window menu's parts: the
// shown Close key, the list of open documents, horizontal tiling.
#include "shellfixture.h"

#include "shell/tactiontable.h"

#include <QMdiArea>
#include <QMenu>
#include <QSet>
#include <QTabBar>

using namespace keldo;
using namespace keldo::test;

namespace
{

class Menus : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        StartQuiet();
        win->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(win.get()));
    }
    QMenu *WindowMenu() const { return win->findChild<QMenu *>("Window1"); }
    TEditWindow *Open(const QString &name)
    {
        WriteFile(homePath + name, "x\n");
        return win->OpenEditWindow(homePath + name);
    }
};

// Ids are unique and every button runs an item of the table: a typo in a name would leave
// a command silently dead.
TEST_F(Menus, EveryEntryIsFoundByItsIdentifier)
{
    QSet<QString> ids;
    for (const TActionDef &d : MainActions()) {
        if (d.kind == TActionKind::Separator)
            continue;
        const QString id = QString::fromLatin1(d.id);
        EXPECT_FALSE(ids.contains(id)) << d.id;
        ids.insert(id);
        if (d.kind == TActionKind::Item) {
            QAction *a = win->MenuAction(id);
            ASSERT_NE(a, nullptr) << d.id;
            EXPECT_EQ(a->property("tag").toInt(), d.tag) << d.id;
            EXPECT_NE(d.handler, nullptr) << d.id;
        }
    }
    for (const TButtonDef &b : MainButtons()) {
        ASSERT_NE(win->SpeedButton(QString::fromLatin1(b.id)), nullptr) << b.id;
        if (b.command) {
            EXPECT_TRUE(ids.contains(QString::fromLatin1(b.command))) << b.id;
        }
    }
}

// A command not built yet says so in the status bar, from its item and from a button that
// runs it.
TEST_F(Menus, ACommandNotBuiltYetSaysSo)
{
    Open("a.asm");
    QList<QPair<QAction *, QString>> cases;
    for (const TActionDef &d : MainActions())
        if (d.kind == TActionKind::Item && d.handler == &TMainWindow::NotBuiltYet) {
            QString caption = QString::fromLatin1(d.caption);
            caption.remove(u'&');
            cases.append({ win->MenuAction(QString::fromLatin1(d.id)), caption });
            for (const TButtonDef &b : MainButtons())
                if (b.command && QByteArray(b.command) == d.id)
                    cases.append({ win->SpeedButton(QString::fromLatin1(b.id)), caption });
        }
    if (cases.isEmpty())
        GTEST_SKIP() << "every command is built";
    for (const auto &[action, caption] : cases) {
        win->ShowStatus({});
        action->setEnabled(true);
        action->trigger();
        EXPECT_EQ(win->StatusPanelText(6).toStdString(),
            (caption + ": not available in this version").toStdString())
            << action->objectName().toStdString();
    }
}

// Window > Close shows File > Close's Alt+F3; only File > Close binds it.
TEST_F(Menus, WindowCloseShowsAltF3WithoutASecondBinding)
{
    QAction *close2 = win->MenuAction("Close2");
    EXPECT_TRUE(close2->shortcut().isEmpty());
    EXPECT_TRUE(
        close2->text().endsWith("\t" + QKeySequence("Alt+F3").toString(QKeySequence::NativeText)))
        << close2->text().toStdString();
    EXPECT_EQ(win->MenuAction("Close1")->shortcut(), QKeySequence("Alt+F3"));
    // And Alt+F3 closes the active window.
    TEditWindow *w = Open("a.asm");
    w->SM()->setFocus();
    QTest::keyClick(w->SM(), Qt::Key_F3, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_TRUE(win->EditWindows().isEmpty());
}

TEST_F(Menus, TheWindowMenuListsTheOpenDocumentsAtItsEnd)
{
    QMenu *menu = WindowMenu();
    const int fixed = int(menu->actions().size());
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(menu->actions().size(), fixed); // no document, no list

    TEditWindow *a = Open("a.asm");
    TEditWindow *b = Open("b.asm");
    Q_EMIT menu->aboutToShow();
    QList<QAction *> items = menu->actions().mid(fixed);
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[0]->isSeparator());
    EXPECT_TRUE(items[1]->text().endsWith(a->windowTitle())) << items[1]->text().toStdString();
    EXPECT_TRUE(items[2]->text().endsWith(b->windowTitle()));
    EXPECT_FALSE(items[1]->isChecked());
    EXPECT_TRUE(items[2]->isChecked()); // the active one
    items[1]->trigger();
    QApplication::processEvents();
    EXPECT_EQ(win->ActiveEditWindow(), a);

    // Opened again, the menu holds the list once, as it is now.
    b->SM()->SetModified(false);
    win->Close1Click(); // closes a, the active one
    QApplication::processEvents();
    Q_EMIT menu->aboutToShow();
    items = menu->actions().mid(fixed);
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(items[1]->text().endsWith(b->windowTitle()));
}

TEST_F(Menus, TileStacksFullWidthWindows)
{
    const QList<TEditWindow *> windows = { Open("a.asm"), Open("b.asm"), Open("c.asm") };
    windows[1]->showMaximized();
    win->MenuAction("Tile1")->trigger();
    QApplication::processEvents();
    const QRect area = win->MdiArea()->viewport()->rect();
    int top = 0;
    QList<QRect> rects;
    for (TEditWindow *w : windows)
        rects << w->geometry();
    std::sort(rects.begin(), rects.end(), [](QRect x, QRect y) { return x.top() < y.top(); });
    for (const QRect &r : rects) {
        EXPECT_EQ(r.left(), 0);
        EXPECT_EQ(r.width(), area.width());
        EXPECT_EQ(r.top(), top);
        EXPECT_NEAR(r.height(), area.height() / 3, 1);
        top = r.bottom() + 1;
    }
    EXPECT_EQ(top, area.height());
    EXPECT_FALSE(win->TabSet()->isVisible());
}

// Zoom, Tile and Cascade leave the focus in the editor that had it: typing goes on in the
// document, not into an empty split view.
TEST_F(Menus, ArrangingTheWindowsKeepsTheFocusInTheDocument)
{
    const struct {
        const char *item;
        const char *key; // or the item is chosen
    } cases[] = {
        { "Zoom1", "F5" },
        { "Zoom1", "F5" }, // and back
        { "Tile1", nullptr },
        { "Cascade1", nullptr },
    };
    TEditWindow *w = Open("a.asm");
    w->SM()->setFocus();
    QApplication::processEvents();
    QString typed;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        if (c.key)
            QTest::keySequence(QApplication::focusWidget(), QKeySequence(c.key));
        else
            win->MenuAction(c.item)->trigger();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), w->SM());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z);
        typed += u'z';
        EXPECT_EQ(w->SM()->text(), typed + "x\n");
    }
}

// File > Open All Project Files does what the tree's Open All does.
TEST_F(ShellFixture, OpenAllProjectFilesOpensTheFilesOfTheTree)
{
    InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
    Ini("[Global]\r\nTips=0\r\n");
    const QString proj = homePath + "blinky/";
    WriteFile(proj + "blinky.pro",
        "[PROJECT]\r\nName=BLINKY\r\nProExt=.ASM\r\nConfigFile=AS31.CFG\r\n[PARTS]\r\nMain=\r\n");
    WriteFile(proj + "blinky.asm", "        .inc delay.inc\nstart: nop\n");
    WriteFile(proj + "delay.inc", "delay: ret\n");
    Start({ proj + "blinky.pro" });
    ASSERT_EQ(win->EditWindows().size(), 1);
    dialogs.Button(mbYes);
    win->MenuAction("OpenAllProjectFiles1")->trigger();
    ASSERT_FALSE(dialogs.asked.empty());
    EXPECT_EQ(dialogs.asked.back().text, "You want to load all project files ?");
    QStringList names;
    for (TEditWindow *w : win->EditWindows())
        names << w->DocName();
    names.sort();
    EXPECT_EQ(names.join(u' ').toStdString(), "blinky.asm delay.inc");
}

} // namespace
