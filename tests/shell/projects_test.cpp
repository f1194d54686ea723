// Projects through the main window: open from the command line, the include tree, files
// from the tree, the state that comes back at the next start, Reopen.
#include "shellfixture.h"

#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QTreeWidget>

using namespace keldo;
using namespace keldo::test;

namespace
{

// The fixture writes a small project to disk but does not start the program: each test calls Start
// itself, because the arguments, or the lack of them, are part of what is tested. Several tests
// start the window twice, so that what one session recorded can be seen by the next.
class Projects : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
        Ini("[Global]\r\nTips=0\r\n");
        proj = homePath + "blinky/";
        // Written as on Windows: names in capitals, CR LF; the files here are lower case.
        WriteFile(proj + "blinky.pro",
            "[PROJECT]\r\nName=BLINKY\r\nProExt=.ASM\r\nConfigFile=AS31.CFG\r\n"
            "[PARTS]\r\nMain=\r\nDocuments=\r\n[Documents]\r\nREADME.TXT=\r\n");
        // blinky.pro leaves Main empty and gives Name=BLINKY and ProExt=.ASM. Joined they make
        // BLINKY.ASM, which has to lead to this lower-case file on a disk where case matters.
        WriteFile(proj + "blinky.asm", "        .inc delay.inc\nstart: nop\n");
        // Including itself: the tree shows it once more, marked, and does not loop.
        WriteFile(proj + "delay.inc", "        .inc delay.inc\ndelay: ret\n");
        WriteFile(proj + "readme.txt", "notes\n");
    }
    // Flattens the tree into the texts of column 0, depth first, a parent before its children.
    // Repeated entries stay in the list, so a test can count how often a file is shown.
    QStringList TreeTexts() const
    {
        QStringList out;
        // A std::function rather than auto, since the lambda calls itself through the captured
        // reference and needs a name whose type is already known.
        std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *i) {
            out << i->text(0);
            for (int c = 0; c < i->childCount(); ++c)
                walk(i->child(c));
        };
        for (int i = 0; i < win->Tree()->topLevelItemCount(); ++i)
            walk(win->Tree()->topLevelItem(i));
        return out;
    }
    QString proj;
};

TEST_F(Projects, CommandLineOpensTheProjectItsTreeAndMainFile)
{
    Start({ proj + "BLINKY" }); // no extension, other case: BLINKY.PRO found as blinky.pro
    // A question here would mean that some name did not lead to a file, so the texts of the
    // dialogs are printed on failure.
    EXPECT_TRUE(dialogs.asked.empty()) << dialogs.Texts().join("|").toStdString();
    EXPECT_EQ(win->Project().projname, "BLINKY");
    EXPECT_EQ(win->Project().configfile.toLower(), "as31.cfg");
    EXPECT_EQ(win->StatusPanelText(5), "BLINKY");
    TEditWindow *w = win->ActiveEditWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->FileName(), proj + "blinky.asm"); // the real name on disk
    EXPECT_EQ(w->SM()->ActiveParser(), 1);
    const QStringList tree = TreeTexts();
    ASSERT_GE(tree.size(), 3);
    // Two entries at least: delay.inc below blinky.asm, which includes it, and again below itself.
    EXPECT_TRUE(tree.filter("delay.inc", Qt::CaseInsensitive).size() >= 2)
        << tree.join("|").toStdString();
    // The repeated include is marked as such.
    bool repeatedMarked = false;
    // The mark is an italic font. One italic entry among the matches is enough, and the loop does
    // not tell which of them it is.
    for (QTreeWidgetItem *i :
        win->Tree()->findItems("delay.inc", Qt::MatchRecursive | Qt::MatchContains))
        repeatedMarked = repeatedMarked || i->font(0).italic();
    EXPECT_TRUE(repeatedMarked);
    // This filter minds the case, unlike the one above: the heading must be in capitals although
    // the section in the file is [Documents].
    EXPECT_FALSE(tree.filter("DOCUMENTS").isEmpty()) << tree.join("|").toStdString();
}

// Two sessions in one test: the first records its windows in blinky.pro, the second must find them
// again without being told the project's name.
TEST_F(Projects, StateComesBackAtTheNextStart)
{
    Start({ proj + "blinky.pro" });
    win->OpenEditWindow(proj + "delay.inc");
    ASSERT_EQ(win->EditWindows().size(), 2);
    win->MainExit(); // Quit records the project
    // The old window is destroyed before its files are read and before Start makes the next one.
    win.reset();
    const TProfileFile pro(proj + "blinky.pro");
    // Paths are recorded in capitals and in the order of opening: F1 is the main file, F2 the
    // include. The capitals name no file on a disk that minds case, so the names compared after
    // the second start also show that blinky.asm was found from BLINKY.ASM.
    EXPECT_EQ(pro.ReadString("LASTFILES", "F1"), (proj + "blinky.asm").toUpper());
    EXPECT_EQ(pro.ReadString("LASTFILES", "F2"), (proj + "delay.inc").toUpper());
    EXPECT_EQ(pro.ReadString("PROJECT", "Name"), "BLINKY"); // the rest of the file stays
    EXPECT_TRUE(pro.SectionExists("Documents"));
    EXPECT_TRUE(ReadFile(homePath + "recent.prs").startsWith((proj + "BLINKY.pro").toUtf8())
        || ReadFile(homePath + "recent.prs")
               .toLower()
               .startsWith((proj + "blinky.pro").toLower().toUtf8()))
        << ReadFile(homePath + "recent.prs").toStdString();

    // Forget the dialogs of the first session, so that the check below is about the second start
    // alone.
    dialogs.asked.clear();
    Start({ "-L" });
    EXPECT_TRUE(dialogs.asked.empty()) << dialogs.Texts().join("|").toStdString();
    EXPECT_EQ(win->Project().projname, "BLINKY");
    QStringList names;
    for (TEditWindow *w : win->EditWindows())
        names << w->DocName();
    // Sorted, because the order in which the windows come back is not part of this test.
    names.sort();
    EXPECT_EQ(names, (QStringList { "blinky.asm", "delay.inc" }));
}

// The list has to hold the windows as they were before closing: one gathered after they had gone
// would have no entries to write.
TEST_F(Projects, CloseAllRecordsEveryWindow)
{
    Start({ proj + "blinky.pro" });
    win->OpenEditWindow(proj + "delay.inc");
    win->OpenEditWindow(proj + "readme.txt", false);
    ASSERT_EQ(win->EditWindows().size(), 3);
    ASSERT_TRUE(win->CloseAll1Click());
    const TProfileFile pro(proj + "blinky.pro");
    // Counts just the keys made of F and digits, such as F1 or F12, so another key in the section
    // does not change the result.
    EXPECT_EQ(pro.ReadSection("LASTFILES").filter(QRegularExpression("^F\\d+$")).size(), 3)
        << pro.ReadSection("LASTFILES").join(",").toStdString();
    EXPECT_EQ(pro.ReadString("LASTFILES", "F3"), (proj + "readme.txt").toUpper());
}

TEST_F(Projects, ReopenListsTheRecentProjectsButNotTheOpenOne)
{
    Start({ proj + "blinky.pro" });
    win->MainExit();
    win.reset();
    // Started without arguments, so blinky is not the open project and must be offered in the
    // menu.
    Start();
    // The entries are made by this call, so it is repeated before the menu is looked at again.
    win->FillReopenMenu();
    QMenu *reopen = win->MenuAction("Reopen1")->menu();
    ASSERT_NE(reopen, nullptr);
    QAction *item = nullptr;
    for (QAction *a : reopen->actions())
        if (a->text().contains("blinky.pro", Qt::CaseInsensitive))
            item = a;
    // Stops here when nothing matched, since the next line goes through the pointer.
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(win->Project().projname, "BLINKY");
    win->FillReopenMenu();
    // Reads the actions from the menu again instead of using item, as a refill may have replaced
    // them.
    for (QAction *a : reopen->actions())
        EXPECT_FALSE(a->text().contains("blinky.pro", Qt::CaseInsensitive) && !a->isSeparator())
            << a->text().toStdString();
}

TEST_F(Projects, EnterInTheTreeOpensTheFile)
{
    Start({ proj + "blinky.pro" });
    // Recursive, as the include sits below the main file and not at the top level. The first match
    // is used; the include is shown more than once, and each entry names the same file.
    QList<QTreeWidgetItem *> items
        = win->Tree()->findItems("delay.inc", Qt::MatchRecursive | Qt::MatchContains);
    ASSERT_FALSE(items.isEmpty());
    win->WinTree(); // a closed tree takes no keys
    win->Tree()->setCurrentItem(items.front());
    win->Tree()->setFocus();
    // The key goes to the tree as a user would send it: the current item decides which file is
    // opened, so it is set before the focus and the key.
    QTest::keyClick(win->Tree(), Qt::Key_Return);
    ASSERT_NE(win->ActiveEditWindow(), nullptr);
    EXPECT_EQ(win->ActiveEditWindow()->DocName(), "delay.inc");
}

TEST_F(Projects, OpenAllAsksThenOpensEveryFileOfTheTree)
{
    Start({ proj + "blinky.pro" });
    ASSERT_EQ(win->EditWindows().size(), 1);
    dialogs.Button(mbNo);
    // After a No the window count must still be 1: the question comes before any file is opened.
    win->OpenAllTreeFiles();
    EXPECT_EQ(dialogs.asked.back().text, "You want to load all project files ?");
    EXPECT_EQ(win->EditWindows().size(), 1);
    dialogs.Button(mbYes);
    win->OpenAllTreeFiles();
    QStringList names;
    for (TEditWindow *w : win->EditWindows())
        names << w->DocName();
    names.sort();
    // delay.inc stands in the tree more than once but gets one window, and the main file, open
    // already, gets no second one.
    EXPECT_EQ(names, (QStringList { "blinky.asm", "delay.inc" })); // parts are not opened
}

TEST_F(Projects, DefineMakesTheActiveFileTheMainFileOfANewProject)
{
    InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
    Start();
    WriteFile(homePath + "new/Main.asm", "nop\n");
    win->Project().projtpath = homePath + "new/";
    win->OpenEditWindow(homePath + "new/Main.asm");
    dialogs.Button(mbYes);
    win->Define1Click();
    EXPECT_EQ(dialogs.asked.front().text,
        "Do you want to set current file \"Main.asm\" as MAIN PROJECT FILE ?");
    // LoadProject then reads the globals back from the file: in capitals.
    EXPECT_EQ(win->Project().projname, "MAIN");
    EXPECT_EQ(win->Project().projext, ".ASM");
    // The project file keeps the case of the source, Main.pro, while the name written inside it is
    // in capitals.
    const TProfileFile pro(homePath + "new/Main.pro");
    EXPECT_EQ(pro.ReadString("PROJECT", "Name"), "MAIN");
    EXPECT_EQ(pro.ReadString("PROJECT", "ProExt"), ".ASM");
    ASSERT_NE(win->ActiveEditWindow(), nullptr);
    EXPECT_EQ(win->ActiveEditWindow()->DocName(), "Main.asm");
}

} // namespace
