// The manual, keyword help, the add-on files and fly help through the main window.
#include "shellfixture.h"

#include "config/helpfiles.h"
#include "config/ui/thelpviewer.h"
#include "platform/ui/helprequest.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QTextBrowser>

using namespace keldo;
using namespace keldo::test;

namespace
{

// Fixture for help in a running main window. Start writes the configuration and a project that
// uses it, and leaves the main file's editor in `w`; the tests then place the caret, give a help
// command and read the page and anchor that the viewer shows.
class Help : public ShellFixture
{
protected:
    // A project of the as31 configuration whose help files are these (empty: none).
    void Start(const QStringList &helpFiles)
    {
        // The order matters: starting supplies the configuration path, and the help entries must
        // be on disk before LoadProject reads them.
        StartQuiet();
        const QString cfg = G().configpath + "as31.cfg";
        QByteArray text = ReadFile(cfg);
        // The keys run from "1st_Key=" to "5st_Key=", with "2st_Key=" for i = 1. Only the text
        // between the key and the carriage return is replaced, so the line end stays. Slots beyond
        // the given list become empty.
        for (int i = 0; i < 5; ++i) {
            const QByteArray key = QByteArray::number(i + 1) + "st_Key=";
            const int at = text.indexOf(key);
            ASSERT_GE(at, 0);
            const int end = text.indexOf('\r', at);
            text = text.left(at) + key + helpFiles.value(i).toUtf8() + text.mid(end);
        }
        WriteFile(cfg, text);
        proj = homePath + "p/";
        WriteFile(
            proj + "main.pro", "[PROJECT]\r\nName=MAIN\r\nProExt=.ASM\r\nConfigFile=AS31.CFG\r\n");
        WriteFile(proj + "main.asm", "start:  mov     a, #10\r\n        djnz    r7, (R0)\r\n");
        ASSERT_TRUE(win->LoadProject(proj + "main.pro"));
        w = win->ActiveEditWindow();
        ASSERT_NE(w, nullptr);
    }
    // Puts the caret at the first place of text, plus offset characters.
    void CaretAt(const QString &text, int offset = 0)
    {
        // Offset 1 on "mov" puts the caret between m and o, inside the word. A missing text ends
        // this helper but not the test.
        const qsizetype at = w->SM()->Text().indexOf(text);
        ASSERT_GE(at, 0);
        w->SM()->SetSelStart(at + offset);
    }
    // The viewer is asked for on each call, because it can be replaced during a test.
    QString Fragment() { return win->HelpViewer()->Source().fragment(); }
    QString Page() { return win->HelpViewer()->Source().fileName(); }

    QString proj;
    TEditWindow *w = nullptr;
};

// Every help context the program's windows and dialogs name has its place in the manual.
TEST(Manual, HasAPageForEveryHelpContext)
{
    // Reads the manual in the source tree, so no window is needed. The number looked up at the end
    // has no page and shows that a miss gives an empty result.
    const QString dir = KELDO_SOURCE_DIR "/data/manual";
    for (int c : { 70, 72, 600, 640, 650, 1000, 1061, 1062, 1063, 1064, 1065, 1066, 1067, 1070,
             2000, 2500, 3000, 4000, 5500, 5505, 6000, 7500, 7510, 7520, 7530, 7540, 7550, 10000,
             12000, 12021, 12040, 12050, 12060, 12070, 12080, 12090, 12100 })
        EXPECT_FALSE(FindHelpContext(dir, c).isEmpty()) << c;
    EXPECT_TRUE(FindHelpContext(dir, 99999).isEmpty());
}

TEST_F(Help, ContentsIndexHelpOnHelpAndF1)
{
    Start({});
    win->Contents1Click();
    EXPECT_EQ(Page(), QStringLiteral("index.html"));
    EXPECT_TRUE(win->HelpViewer()->Text().contains("KELDO manual"));
    win->Index1Click();
    EXPECT_EQ(Page(), QStringLiteral("keywords.html"));
    win->HelpOnHelp1Click();
    EXPECT_EQ(Page(), QStringLiteral("viewer.html"));
    // A dialog's help context reaches the manual through the request and through F1.
    RequestHelp(650);
    EXPECT_EQ(Fragment(), QStringLiteral("hc650"));
    QDialog dlg(win.get());
    dlg.setProperty("helpContext", 7540);
    QLineEdit edit(&dlg);
    dlg.show();
    dlg.activateWindow();
    // Keyboard focus exists only in an active window, so the test waits for that before it sets
    // the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    edit.setFocus();
    // F1 goes to whatever has the focus, as the user's key does.
    ASSERT_EQ(QApplication::focusWidget(), &edit);
    // The line edit has no context of its own; the number is taken from the dialog around it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_EQ(Page(), QStringLiteral("config.html"));
    EXPECT_EQ(Fragment(), QStringLiteral("hc7540"));
}

TEST_F(Help, OverAModalDialogTheViewerIsTheDialogsOwnWindow)
{
    Start({});
    // Made with new because the test deletes it halfway. The viewer is its child by then and is
    // destroyed with it, so the window must not keep using the old pointer.
    auto *dlg = new QDialog(win.get());
    dlg->setModal(true);
    dlg->show();
    ASSERT_EQ(QApplication::activeModalWidget(), dlg);
    RequestHelp(7500);
    // The dialog blocks every window but its own.
    EXPECT_EQ(win->HelpViewer()->parentWidget(), dlg);
    EXPECT_EQ(Fragment(), QStringLiteral("hc7500"));
    delete dlg;
    // The viewer went with the dialog; the next request makes another.
    win->Contents1Click();
    EXPECT_EQ(win->HelpViewer()->parentWidget(), win.get());
    EXPECT_EQ(Page(), QStringLiteral("index.html"));
}

TEST_F(Help, ViewerGoesBackAndForwardAndFinds)
{
    Start({});
    win->Contents1Click();
    THelpViewer *v = win->HelpViewer();
    // The page's neighbour is found by exchanging the file name in the current path.
    v->Open(win->HelpViewer()->Source().toLocalFile().replace("index.html", "tools.html"));
    EXPECT_EQ(Page(), QStringLiteral("tools.html"));
    v->Browser()->backward();
    EXPECT_EQ(Page(), QStringLiteral("index.html"));
    v->Browser()->forward();
    EXPECT_EQ(Page(), QStringLiteral("tools.html"));
    v->FindField()->setText("listconv");
    EXPECT_TRUE(v->FindNext());
    // Compared in small letters, since the manual may spell the word in capitals.
    EXPECT_EQ(v->Browser()->textCursor().selectedText().toLower(), QStringLiteral("listconv"));
    v->FindField()->setText("no such words here");
    EXPECT_FALSE(v->FindNext());
}

TEST_F(Help, KeywordHelpHitsAndMisses)
{
    // The anchors are in capitals while the source says "mov", so the lookup has to ignore case.
    WriteFile(homePath + "a51.html",
        "<html><body><h3 id=\"MOV\">MOV</h3><p>Move byte</p>"
        "<h3 id=\"DJNZ\">DJNZ</h3></body></html>");
    Start({ "a51.html" });
    CaretAt("mov", 1);
    // The key, as the user presses it in the document.
    w->SM()->setFocus();
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    ASSERT_EQ(QApplication::focusWidget(), w->SM());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(win->StatusPanelText(6), QStringLiteral("mov"));
    EXPECT_EQ(Page(), QStringLiteral("a51.html"));
    EXPECT_EQ(Fragment(), QStringLiteral("MOV"));
    CaretAt("#10", 1);
    win->Context1Click();
    // A miss still shows a page, and that page must name the same token as the status panel.
    EXPECT_TRUE(win->HelpViewer()->Text().contains("is not in the help file"));
    const QString token = win->StatusPanelText(6);
    EXPECT_TRUE(token.contains("10"));
    EXPECT_TRUE(win->HelpViewer()->Text().contains(token)) << token.toStdString();
}

TEST_F(Help, KeywordHelpInADirectoryIndexAndOtherFiles)
{
    // The configuration names a directory here. Its keywords.idx sends DJNZ to an anchor that
    // ops.html does not contain, so the fragment can only have come from the index.
    WriteFile(homePath + "pic/index.html", "<html><body>PIC</body></html>");
    WriteFile(homePath + "pic/ops.html", "<html><body><a name=\"movlw\">movlw</a></body></html>");
    WriteFile(homePath + "pic/keywords.idx", "DJNZ ops.html#special\n");
    Start({ "pic" });
    CaretAt("djnz", 1);
    win->Context1Click();
    EXPECT_EQ(Page(), QStringLiteral("ops.html"));
    EXPECT_EQ(Fragment(), QStringLiteral("special"));

    // A help file the viewer does not show goes to the desktop.
    WriteFile(homePath + "a51.pdf", "%PDF-1.4\n");
    Start({ "a51.pdf" });
    QStringList handed;
    // Set after Start, which may have made a new window. The hook catches the document, so no
    // desktop program is started.
    win->m_runDocument = [&](const QString &d) { handed << d; };
    CaretAt("mov", 1);
    win->Context1Click();
    ASSERT_EQ(handed.size(), 1);
    EXPECT_TRUE(handed[0].endsWith("a51.pdf"));
}

TEST_F(Help, AddOnFilesMissingOrInvalid)
{
    // The first slot belongs to keyword help and is left empty; the second and third serve the two
    // add-on commands.
    Start({ "", "nothere.pdf", "bad<name>.pdf" });
    win->AddOn1Click();
    EXPECT_EQ(dialogs.Count(QStringLiteral("File ") + homePath + "nothere.pdf not found"), 1)
        << dialogs.Texts().join("|").toStdString();
    win->AddOn2Click();
    EXPECT_EQ(dialogs.Count(homePath + "bad<name>.pdf is not valid name"), 1)
        << dialogs.Texts().join("|").toStdString();
}

TEST_F(Help, FlyHelpShowsTheWordAtTheCaret)
{
    // Each line tries a rule: text after "//" is cut, a line starting with a tab is skipped, and
    // the first of two entries for a word wins whatever its case.
    WriteFile(homePath + "a51.fly",
        "MOV    Move byte  // a comment\r\n"
        "\tSJMP tab lines are ignored\r\n"
        "DJNZ Decrement and jump if not zero\r\n"
        "mov the second MOV line does not count\r\n"
        "R0 Register 0 of the bank\r\n");
    // The fly help file belongs in the fourth slot.
    Start({ "", "", "", "a51.fly" });
    EXPECT_TRUE(win->FlyHelpAvailable());
    EXPECT_TRUE(win->MenuAction("FlyHelp1")->isChecked());
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    w->SM()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w->SM());
    // Only the release: the press would move the caret placed for the case.
    const auto release = [&] {
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Right);
        QApplication::processEvents();
    };
    CaretAt("mov", 1);
    release();
    EXPECT_TRUE(w->FlyHelpVisible());
    // The strip puts thirteen spaces before the description.
    EXPECT_EQ(w->FlyHelpText(), QString(13, ' ') + "Move byte");
    // Inside a token that begins with "(": the key after it.
    CaretAt("(R0)", 2);
    release();
    EXPECT_EQ(w->FlyHelpText(), QString(13, ' ') + "Register 0 of the bank");
    // A word no line describes hides the strip.
    CaretAt("start", 2);
    release();
    EXPECT_FALSE(w->FlyHelpVisible());
    // Off with Alt+F's command: the strip stays hidden.
    win->FlyHelp1Click();
    EXPECT_FALSE(win->MenuAction("FlyHelp1")->isChecked());
    CaretAt("mov", 1);
    release();
    EXPECT_FALSE(w->FlyHelpVisible());
}

TEST_F(Help, FlyHelpWithoutAFileStaysOff)
{
    Start({});
    EXPECT_FALSE(win->FlyHelpAvailable());
    // Without a file the command cannot switch fly help on, so both the menu mark and the state
    // stay off.
    win->FlyHelp1Click();
    EXPECT_FALSE(win->MenuAction("FlyHelp1")->isChecked());
    EXPECT_FALSE(win->FlyHelpOn());
}

TEST(FlyHelpFile, LinesAndWords)
{
    TFlyHelp f;
    // Only two of the six lines count: those starting with a tab or space, the X without a
    // description and the bare comment are dropped. Keys keep their case, but Describe ignores it.
    f.Parse("MOV    Move byte  // c\n\tSJMP no\n JMP no\nX\n// only a comment\nAdd  Add\n");
    EXPECT_EQ(f.Keys(), QStringList({ "MOV", "Add" }));
    EXPECT_EQ(f.Describe("mov"), QStringLiteral("Move byte"));
    // An opening bracket or quote is skipped, then the word runs to the next separator: "@A+DPTR"
    // gives "@A" and "a.b" gives "a". The signs # and @ belong to the word, and "()" leaves
    // nothing.
    const std::pair<const char *, const char *> words[] = { { "  (R0)", "R0" }, { "@A+DPTR", "@A" },
        { "#0FFh", "#0FFh" }, { "\"text\"", "text" }, { "a.b", "a" }, { "", "" }, { "()", "" } };
    for (const auto &[token, word] : words)
        EXPECT_EQ(FlyHelpWord(token), QString(word)) << token;
}

} // namespace
