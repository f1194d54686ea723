// The command keys through the main window: each reaches its command with the focus in a
// document, the editor keeps none of them, a closed tree takes none, and a key asked for
// twice is kept by the first command in menu order.
#include "shellfixture.h"

#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>

using namespace keldo;
using namespace keldo::test;

namespace
{

const QByteArray kText = "abc def\nline2\n";

// Tools on Shift+F9 and Alt+F9 with a help file, a quick view on Ctrl+D.
const QByteArray kConfig = "[General]\r\nName=Keys\r\n[ToolsList]\r\n1=Make\r\n2=Burn\r\n"
                           "[Make]\r\nProgram=true\r\nHotKey=9\r\nHotShift=1\r\nHlp=make.html\r\n"
                           "[Burn]\r\nProgram=true\r\nHotKey=9\r\nHotShift=2\r\n"
                           "[QuickView]\r\n1_name=Map\r\n1_par=b.asm\r\n1_hot=Ctrl+D\r\n";

class Keys : public ShellFixture
{
protected:
    void StartWith(const QByteArray &config)
    {
        InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
        WriteFile(homePath + "configs/keys.cfg", config);
        Ini("[Global]\r\nTips=0\r\nLast Config=keys.cfg\r\n");
        Start();
        win->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(win.get()));
        win->m_toolRunner
            = [this](TMainWindow *, int n) { ran << QStringLiteral("tool %1").arg(n); };
        win->m_toolHelp = [this](TMainWindow *, int n) { ran << QStringLiteral("help %1").arg(n); };
        win->m_quickView
            = [this](TMainWindow *, int n) { ran << QStringLiteral("view %1").arg(n); };
        // Every action of the window says when it runs, the configuration's too.
        for (QAction *a : win->findChildren<QAction *>())
            QObject::connect(a, &QAction::triggered, win.get(),
                [this, a] { ran << (a->objectName().isEmpty() ? a->text() : a->objectName()); });
    }
    // One document with kText, the caret at its start, the focus in it.
    TEditWindow *FreshDocument()
    {
        for (TEditWindow *w : win->EditWindows())
            w->SM()->SetModified(false);
        win->CloseAll1Click();
        QApplication::processEvents();
        WriteFile(homePath + "a.asm", kText);
        TEditWindow *w = win->OpenEditWindow(homePath + "a.asm");
        // A dialog a command showed may have left no window active: shortcuts need one.
        win->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(win.get()));
        w->SM()->SetCaret(1, 1);
        w->SM()->setFocus();
        QApplication::processEvents();
        return w;
    }
    QStringList ran;
};

void SelectFirstWord(TSyntaxMemo *e)
{
    e->setSelection(0, 0, 0, 3);
}

TEST_F(Keys, EachCommandKeyInADocumentRunsItsCommandAndNothingElse)
{
    StartWith(kConfig);
    for (int i = 0; i < 3; ++i)
        win->DocConfig().helpFiles[i] = QStringLiteral("h%1.html").arg(i);
    const auto none = [](TSyntaxMemo *) {};
    const auto typed = [](TSyntaxMemo *e) {
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Z);
    };
    const struct {
        const char *key;
        const char *command; // what runs: an item's name, a tool, a quick view
        std::function<void(TSyntaxMemo *)> prepare;
        const char *text; // the document's text after it; nullptr: as it was
        bool closes;
    } cases[] = {
        { "Alt+Backspace", "Undo1", typed, nullptr, false },
        { "Shift+Alt+Backspace", "Redo1",
            [](TSyntaxMemo *e) {
                QTest::keyClick(e, Qt::Key_Z);
                e->undo();
            },
            "zabc def\nline2\n", false },
        { "Shift+Del", "Cut1", SelectFirstWord, " def\nline2\n", false },
        { "Ctrl+Ins", "Copy1", SelectFirstWord, nullptr, false },
        { "Shift+Ins", "Paste1", [](TSyntaxMemo *) { QApplication::clipboard()->setText("XY"); },
            "XYabc def\nline2\n", false },
        { "Ctrl+Del", "Delete1", SelectFirstWord, " def\nline2\n", false },
        { "Ctrl+A", "SelectAll1", none, nullptr, false },
        { "Ctrl+F", "Find1", none, nullptr, false },
        { "Ctrl+L", "FindNext1", none, nullptr, false },
        { "Ctrl+R", "Replace1", none, nullptr, false },
        { "Ctrl+G", "GoToLine1", none, nullptr, false },
        { "F2", "Save1", none, nullptr, false },
        { "Ctrl+S", "Save1", none, nullptr, false },
        { "F3", "Open1", none, nullptr, false },
        { "Ctrl+O", "Open1", none, nullptr, false },
        { "Ctrl+N", "New1", none, nullptr, false },
        { "Alt+F3", "Close1", none, nullptr, true },
        { "Ctrl+W", "Close1", none, nullptr, true },
        { "Shift+F2", "Grep1", none, nullptr, false },
        { "Ctrl+[", "SmallFont", none, nullptr, false },
        { "Ctrl+]", "HighFont", none, nullptr, false },
        { "Alt+W", "WordWrap1", none, nullptr, false },
        { "Alt+I", "AutoIndent1", none, nullptr, false },
        { "Alt+S", "Syntax1", none, nullptr, false },
        { "Alt+L", "LineNumber1", none, nullptr, false },
        { "Alt+F", "FlyHelp1", none, nullptr, false },
        { "F5", "Zoom1", none, nullptr, false },
        { "F6", "Next1", none, nullptr, false },
        { "Shift+F6", "Previous1", none, nullptr, false },
        { "Alt+0", "List1", none, nullptr, false },
        { "Alt+N", "Notes1", none, nullptr, false },
        { "Alt+T", "PrTree1", none, nullptr, false },
        { "Alt+M", "Message1", none, nullptr, false },
        { "Alt+C", "CloseTray1", none, nullptr, false },
        { "F4", "NextMessage1", none, nullptr, false },
        { "Shift+F4", "PreviousMessage1", none, nullptr, false },
        { "Ctrl+F1", "Context1", none, nullptr, false },
        { "Shift+F1", "AddOn1", none, nullptr, false },
        { "Alt+F1", "AddOn2", none, nullptr, false },
        { "Shift+F9", "Make|tool 0", none, nullptr, false },
        { "Alt+F9", "Burn|tool 1", none, nullptr, false },
        { "Ctrl+Shift+F9", "Help on Make|help 0", none, nullptr, false },
        { "Ctrl+D", "Map|view 1", none, nullptr, false },
        { "Ctrl+Alt+C", "EditCurrent1", none, nullptr, false },
    };
    QStringList sent;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        TEditWindow *w = FreshDocument();
        c.prepare(w->SM());
        QApplication::processEvents();
        dialogs.queue.clear();
        dialogs.Cancel(); // a dialog the command opens is cancelled
        ran.clear();
        const QKeySequence key(QString::fromLatin1(c.key));
        QTest::keySequence(w->SM(), key);
        QApplication::processEvents();
        QStringList expected = QString::fromLatin1(c.command).split(u'|');
        expected.sort();
        ran.sort();
        EXPECT_EQ(ran.join(u'|').toStdString(), expected.join(u'|').toStdString());
        if (c.closes) {
            EXPECT_FALSE(win->EditWindows().contains(w));
        } else {
            ASSERT_TRUE(win->EditWindows().contains(w));
            EXPECT_EQ(w->SM()->text().toStdString(), c.text ? c.text : kText.toStdString());
        }
        EXPECT_EQ(ReadFile(homePath + "a.asm"), kText); // no command here writes the file
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != win.get() && top->isVisible() && top->inherits("QDialog"))
                top->close();
        sent << key.toString(QKeySequence::PortableText);
    }
    // Every key a command holds is among the cases, but for Quit, Close Tree (disabled while
    // the tree is in the tray), Stop Tool and the search's stop (disabled while nothing runs).
    QStringList notSent;
    for (const char *k : { "Alt+X", "Shift+Alt+C", "Ctrl+Pause", "Ctrl+Cancel", "Esc" })
        notSent << QKeySequence(QString::fromLatin1(k)).toString(QKeySequence::PortableText);
    for (const QKeySequence &k : win->CommandKeys()) {
        const QString text = k.toString(QKeySequence::PortableText);
        EXPECT_TRUE(sent.contains(text) || notSent.contains(text)) << text.toStdString();
    }
}

// With no document the first key a new user presses works: F3 opens the file dialog, not
// the closed tree's node.
TEST_F(Keys, F3OpensTheFileDialogWithNoDocumentOpen)
{
    StartWith(kConfig);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "at start" : "after the last window closed");
        if (round == 1) {
            FreshDocument();
            win->Close1Click();
            QApplication::processEvents();
            ASSERT_TRUE(win->EditWindows().isEmpty());
        }
        dialogs.asked.clear();
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : win.get();
        QTest::keyClick(focus, Qt::Key_F3);
        QApplication::processEvents();
        ASSERT_EQ(dialogs.asked.size(), 1u) << focus->metaObject()->className();
        EXPECT_EQ(dialogs.asked[0].kind, TDialogRequest::OpenFile);
    }
}

// A key asked for twice: the first command in menu order keeps it, the later one gets none,
// and the status bar names the clash after the load; the second keys of the program yield
// to a configuration's key.
TEST_F(Keys, AKeyAskedForTwiceStaysWithTheFirstCommandInMenuOrder)
{
    const struct {
        const char *hot; // the quick view's key
        const char *keeper; // who holds the key after the load
        bool clash; // the status bar names it
    } cases[] = {
        { "Alt+X", "Quit1", true }, // File comes before Project > Quick View
        { "Alt+M", "Map", true }, // ...and Quick View before Window > Message
        { "Ctrl+S", "Map", false }, // a second key yields without a word
        { "Ctrl+Q", "Map", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hot);
        QByteArray cfg = kConfig;
        cfg.replace("Ctrl+D", c.hot);
        StartWith(cfg);
        const QKeySequence key(QString::fromLatin1(c.hot));
        QStringList holders;
        for (QAction *a : win->findChildren<QAction *>())
            if (a->shortcuts().contains(key))
                holders << (a->objectName().isEmpty() ? a->text() : a->objectName());
        EXPECT_EQ(holders.join(u'|').toStdString(), c.keeper);
        const QString status = win->StatusPanelText(6);
        EXPECT_EQ(status.contains(key.toString(QKeySequence::NativeText)) && status.contains("Map"),
            c.clash)
            << status.toStdString();
        win->close();
        win.reset();
        ran.clear();
    }
}

// The program's own menus ask for no key twice, mnemonics of items included: New File,
// Save All, Open Project and Print carry none of Notes' Alt+N, Line Number's Alt+L and the
// Project menu's Alt+P.
TEST_F(Keys, TheProgramsOwnMenusHaveNoClash)
{
    StartWith("[General]\r\nName=Plain\r\n");
    EXPECT_TRUE(win->KeyClashes().isEmpty()) << win->KeyClashes().join(", ").toStdString();
    const struct {
        const char *item;
        const char *key;
    } kept[] = { { "Notes1", "Alt+N" }, { "LineNumber1", "Alt+L" } };
    for (const auto &k : kept)
        EXPECT_EQ(win->MenuAction(k.item)->shortcut(), QKeySequence(k.key)) << k.item;
    for (const char *item : { "New1", "SaveAll1", "OpenProject1", "Print1" })
        EXPECT_FALSE(win->MenuAction(item)->text().contains(u'&')) << item;

    // Within one menu a letter picks one item (two would only cycle), and the menu bar's
    // letters are no command's Alt key.
    auto mnemonic = [](const QString &text) {
        const qsizetype at = text.indexOf(u'&');
        return at >= 0 && at + 1 < text.size() ? text[at + 1].toUpper() : QChar();
    };
    const QList<QKeySequence> keys = win->CommandKeys();
    for (QMenu *menu : win->findChildren<QMenu *>()) {
        QHash<QChar, QString> seen;
        for (QAction *a : menu->actions()) {
            const QChar m = mnemonic(a->text());
            if (m.isNull())
                continue;
            EXPECT_FALSE(seen.contains(m))
                << menu->objectName().toStdString() << ": " << seen.value(m).toStdString()
                << " and " << a->text().toStdString();
            seen.insert(m, a->text());
        }
        const QChar m = mnemonic(menu->title());
        if (!m.isNull() && qobject_cast<QMenuBar *>(menu->parent())) {
            EXPECT_FALSE(keys.contains(QKeySequence(QStringLiteral("Alt+") + m)))
                << menu->title().toStdString();
        }
    }
}

} // namespace
