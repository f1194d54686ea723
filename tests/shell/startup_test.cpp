// Start-up: directories, keldo.ini, the tip window, the command line and the last work.
#include "shell/ttipsfrm.h"
#include "shellfixture.h"

#include <QCheckBox>
#include <QLabel>

using namespace keldo;
using namespace keldo::test;

namespace
{

// Adds nothing to the fixture. It only gives these tests a suite name of their own, and gtest
// builds a new fixture object for each of them.
class Startup : public ShellFixture
{
};

TEST_F(Startup, FirstStartInAnEmptyHome)
{
    Start();
    // The configuration is missing (and so are the syntax files it would name), the tip
    // window opens, and no last work is offered.
    ASSERT_FALSE(dialogs.asked.empty());
    // front() may not be called on an empty container, which is why the check before it is an
    // ASSERT that ends the test.
    EXPECT_EQ(dialogs.asked.front().text, "Config file default.cfg not found, use default!");
    bool tipShown = false;
    for (const TDialogRequest &r : dialogs.asked) {
        // The flag is or-ed with its old value, so a dialog that comes after the tip window cannot
        // clear it again.
        tipShown = tipShown || (r.kind == TDialogRequest::Window && r.text == "TTipsFrm");
        EXPECT_FALSE(r.text.startsWith("Restore Last Work")) << r.text.toStdString();
    }
    for (const char *d : { "CONFIGS", "PLUGINS", "INCLUDE", "BUTTONS" })
        EXPECT_TRUE(QFileInfo(homePath + d).isDir()) << d;
    EXPECT_TRUE(tipShown);
    // front() showed that the message came first; the count shows that it was not repeated.
    EXPECT_EQ(dialogs.Count("Config file default.cfg not found, use default!"), 1);
    EXPECT_EQ(G().configpath, homePath + "CONFIGS/");

    // The settings are read back only after the window is closed and destroyed, so it does not
    // matter which of the two steps writes a value.
    win->close();
    win.reset();
    const TProfileFile ini(homePath + "keldo.ini");
    EXPECT_EQ(ini.ReadString("Global", "Tips"), "1");
    EXPECT_EQ(ini.ReadString("Global", "Last Config"), "default.cfg");
    EXPECT_FALSE(ini.SectionExists("Work"));
    EXPECT_TRUE(ini.ValueExists("Global", "NormPos"));
    EXPECT_EQ(ini.ReadString("Global", "MP1_Visible"), "True");
}

TEST_F(Startup, FirstStartWithTheShippedFilesNamesEveryFolderInCapitals)
{
    // As the program's entry does: the shipped files first, then the main window.
    InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
    // Tips=0 keeps the tip window from opening during Start().
    Ini("[Global]\r\nTips=0\r\n");
    Start();
    const QStringList dirs = QDir(homePath).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The program's four folders and every folder it ships, each once and in capitals.
    QStringList expected { "BUTTONS", "CONFIGS", "INCLUDE", "PLUGINS" };
    // A shipped folder whose capital name is already listed is not added again: a folder "configs"
    // would become CONFIGS, which is one of the four.
    for (const QString &d :
        QDir(KELDO_SOURCE_DIR "/data/").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (!expected.contains(d.toUpper()))
            expected << d.toUpper();
    // QDir returns its entries sorted by name, so the expected names need the same order.
    // Comparing whole lists also catches a second folder that differs only in case, such as
    // "configs" beside "CONFIGS".
    expected.sort();
    EXPECT_EQ(dirs, expected);
    EXPECT_EQ(G().configpath, homePath + "CONFIGS/");
    EXPECT_TRUE(QFileInfo::exists(homePath + "CONFIGS/default.cfg"));
    EXPECT_EQ(dialogs.Count("Config file default.cfg not found, use default!"), 0);
}

TEST_F(Startup, FilesOnTheCommandLineOpenEachInAWindow)
{
    WriteFile(homePath + "w/a.asm", "nop\n");
    WriteFile(homePath + "w/notes.txt", "hello\n");
    // new.asm is not written to disk, yet a window is expected for it too. The list compared below
    // also fixes the order of the windows as that of the arguments.
    StartQuiet({ homePath + "w/a.asm", homePath + "w/notes.txt", homePath + "w/new.asm" });
    QStringList docs;
    for (TEditWindow *w : win->EditWindows())
        docs << w->DocName();
    EXPECT_EQ(docs, (QStringList { "a.asm", "notes.txt", "new.asm" }));
    EXPECT_EQ(win->FindWindowByDocName("a.asm")->SM()->Text(), "nop\n");
    EXPECT_EQ(win->FindWindowByDocName("notes.txt")->SM()->ActiveParser(), 4); // plain text
    EXPECT_EQ(win->Project().configfile, "default.cfg");
}

TEST_F(Startup, UnreadableProjectArgumentKeepsTheConfiguration)
{
    // The file has the extension of a project but no [PROJECT] section, so there is nothing to
    // load from it.
    WriteFile(homePath + "w/junk.pro", "this is no project\n");
    StartQuiet({ homePath + "w/junk.pro" });
    EXPECT_TRUE(win->EditWindows().isEmpty());
    EXPECT_EQ(win->Project().configfile, "default.cfg");
    win->close();
    win.reset();
    EXPECT_EQ(
        TProfileFile(homePath + "keldo.ini").ReadString("Global", "Last Config"), "default.cfg");
}

TEST_F(Startup, DontShowNextTimeWritesTipsZero)
{
    WriteFile(homePath + "tips.txt",
        "[System]\r\nCurrent=1\r\nMax=3\r\n[Tips]\r\n1=one\r\n2=two\r\n3=three\r\n");
    Ini("[Global]\r\nTips=1\r\n");
    // This runs after tips.txt and keldo.ini are written, and the test goes on to expect the three
    // short tips from above, so the install must not replace them.
    InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
    QString tipSeen;
    // The handler is set before Start(), because the tip window opens and is answered inside that
    // call. With Current=1 the tips shown are 2 on opening, then 3, 1 and 3 again.
    dialogs.Then([&](const TDialogRequest &r) {
        auto *tips = qobject_cast<TTipsFrm *>(r.dialog);
        // An ASSERT returns without a value, which does not compile in a lambda that returns
        // TDialogAnswer. Hence EXPECT followed by an if, here and in the other handlers.
        EXPECT_NE(tips, nullptr);
        if (tips) {
            tipSeen = tips->TipText();
            tips->NextClick(); // 3
            tips->NextClick(); // wraps to 1
            EXPECT_EQ(tips->TipText(), "one");
            tips->PrevClick(); // below 2: Max
            EXPECT_EQ(tips->TipText(), "three");
            tips->findChild<QCheckBox *>("NextShow")->setChecked(true);
            tips->CloseClick();
        }
        return TDialogAnswer {};
    });
    Start();
    EXPECT_EQ(tipSeen, "two"); // opening steps to the tip after Current
    // The menu item has to agree with the box ticked in the tip window while the program still
    // runs, not just after the next start.
    EXPECT_FALSE(win->MenuAction("ShowTips1")->isChecked());
    win->close();
    win.reset();
    EXPECT_EQ(TProfileFile(homePath + "keldo.ini").ReadString("Global", "Tips"), "0");
    // The last tip shown was 3, and that number is stored. The default of 0 makes a missing key
    // fail the test.
    EXPECT_EQ(TProfileFile(homePath + "tips.txt").ReadInteger("System", "Current", 0), 3);
}

TEST_F(Startup, TipWindowHasItsPictureAndAnAnimatedStrip)
{
    Ini("[Global]\r\nTips=1\r\n");
    InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
    QPixmap icon(32, 32);
    icon.fill(Qt::darkCyan);
    // The application's icon is shared by the whole process, so the old one is kept here and set
    // again after Start(); otherwise later tests would run with the plain test icon.
    const QIcon old = QApplication::windowIcon();
    QApplication::setWindowIcon(QIcon(icon));
    // Set only at the end of the strip's branch. If the tip window never opens or has no strip,
    // the flag stays false and the last expectation fails, so a handler that did not run cannot
    // pass unnoticed.
    bool checked = false;
    dialogs.Then([&](const TDialogRequest &r) {
        auto *tips = qobject_cast<TTipsFrm *>(r.dialog);
        EXPECT_NE(tips, nullptr);
        if (!tips)
            return TDialogAnswer {};
        auto *picture = tips->findChild<QLabel *>("TipPicture");
        EXPECT_NE(picture, nullptr);
        if (picture) {
            EXPECT_FALSE(picture->pixmap().isNull());
            EXPECT_LE(picture->parentWidget()->width(), 110); // 100 x 140 in its bevel
            EXPECT_GE(picture->parentWidget()->height(), 140);
        }
        QWidget *strip = tips->findChild<QWidget *>("TipStrip");
        EXPECT_NE(strip, nullptr);
        if (strip) {
            tips->show();
            const QImage first = strip->grab().toImage();
            // qWaitFor keeps processing events while it polls, which the animation needs to
            // advance. It ends at the first picture that differs from the first one, or fails
            // after 2000 ms.
            EXPECT_TRUE(QTest::qWaitFor([&] { return strip->grab().toImage() != first; }, 2000));
            tips->hide();
            checked = true;
        }
        return TDialogAnswer {};
    });
    Start();
    QApplication::setWindowIcon(old);
    EXPECT_TRUE(checked);
}

// The last work and the command line, as a table of arguments against what happens.
struct LastWorkCase {
    // Also used as the suffix of the test's name, where gtest allows no spaces or punctuation such
    // as dashes.
    const char *name;
    // The word "file" is replaced by a path in the home directory; other entries are passed on as
    // they are.
    QStringList args;
    bool projectFileExists; // the command line's file.pro
    bool lastWorkExists;
    int answer; // to "Restore Last Work ?", mbNone when no question is expected
    QString loaded; // which project LoadProject got ("" none, "file", "last")
};

class LastWork : public ShellFixture, public ::testing::WithParamInterface<LastWorkCase>
{
};

TEST_P(LastWork, CommandLineAndQuestion)
{
    const LastWorkCase &c = GetParam();
    const QString proj = homePath + "work/";
    // Only blinky.asm is created, although the loader is expected to be given blinky.pro. The
    // project file is never read, since the loader is replaced below.
    if (c.lastWorkExists)
        WriteFile(proj + "blinky.asm", "; main\n");
    if (c.projectFileExists)
        WriteFile(homePath + "FILE.PRO", "[PROJECT]\r\n");
    // The [Work] section is written in every case, so the rows without last work test the missing
    // file and not a missing entry.
    Ini("[Global]\r\nTips=0\r\n[Work]\r\nLast Project=" + proj.toUtf8()
        + "\r\nLast File=blinky\r\nLast Ext=.asm\r\n");
    InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
    if (c.answer != mbNone)
        dialogs.Then([&](const TDialogRequest &r) {
            EXPECT_EQ(r.text, "Restore Last Work ? (" + proj + "blinky)");
            EXPECT_EQ(r.buttons, mbYesNo);
            TDialogAnswer a;
            a.button = c.answer;
            return a;
        });
    QStringList loads;
    // The window is built here and not through Start(), because the loader has to be replaced
    // after construction but before RunStartWork() uses it.
    win = std::make_unique<TMainWindow>(homePath, [&] {
        QStringList a;
        for (const QString &s : c.args)
            a << (s == "file" ? homePath + "file" : s); // found without regard to case
        return a;
    }());
    // Records the path and reports success without loading anything, so the test sees just the
    // choice of project.
    win->m_projectLoader = [&](TMainWindow *, const QString &f) {
        loads << f;
        return true;
    };
    win->show();
    win->RunStartWork();
    QString expected;
    if (c.loaded == "file")
        expected = homePath + "FILE.PRO";
    else if (c.loaded == "last")
        expected = proj + "blinky.pro";
    // At most one load is expected. For "missingProjectThenL" the missing file leaves no entry of
    // its own, and the list holds just blinky.pro.
    EXPECT_EQ(loads, expected.isEmpty() ? QStringList() : QStringList { expected });
    EXPECT_EQ(dialogs.asked.size(), c.answer != mbNone ? 1u : 0u);
    if (c.answer == mbNo) {
        EXPECT_TRUE(win->Project().projtpath.isEmpty());
    }
}

// Read together, the rows give the order of choice: an existing project on the command line wins,
// then -L loads the last work unasked, -q suppresses the question, and otherwise the question
// comes if the last work exists.
INSTANTIATE_TEST_SUITE_P(Table, LastWork,
    ::testing::Values(LastWorkCase { "askYes", {}, false, true, mbYes, "last" },
        LastWorkCase { "askNo", {}, false, true, mbNo, "" },
        LastWorkCase { "noLastWorkNoQuestion", {}, false, false, mbNone, "" },
        LastWorkCase { "optionQ", { "-q" }, false, true, mbNone, "" },
        LastWorkCase { "optionL", { "-L" }, false, true, mbNone, "last" },
        LastWorkCase { "optionLWithoutLastWork", { "-L" }, false, false, mbNone, "" },
        LastWorkCase { "projectWins", { "file", "-L" }, true, true, mbNone, "file" },
        LastWorkCase { "missingProjectThenL", { "file", "-L" }, false, true, mbNone, "last" },
        LastWorkCase { "missingProjectAsks", { "file" }, false, true, mbYes, "last" }),
    [](const auto &tc) { return std::string(tc.param.name); });

TEST_F(Startup, MissingLastConfigFallsBackAndIsWrittenBack)
{
    Ini("[Global]\r\nTips=0\r\nLast Config=gone.cfg\r\n");
    InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
    Start();
    // The whole list is compared, so a further dialog of any kind would fail here.
    EXPECT_EQ(dialogs.Texts(), QStringList { "Config file gone.cfg not found, use default!" });
    EXPECT_EQ(win->StatusPanelText(4), "default.cfg");
    win->close();
    win.reset();
    EXPECT_EQ(
        TProfileFile(homePath + "keldo.ini").ReadString("Global", "Last Config"), "default.cfg");
}

TEST_F(Startup, QuitWithProjectWritesTheWorkSection)
{
    StartQuiet();
    // The project's fields are filled in directly, so no project file is needed for
    // NoteLastProject() to have something to note.
    win->Project().projtpath = homePath;
    win->Project().projname = "blinky";
    win->Project().projext = ".asm";
    win->NoteLastProject();
    win->MainExit();
    win.reset();
    const TProfileFile ini(homePath + "keldo.ini");
    EXPECT_EQ(ini.ReadString("Work", "Last Project"), homePath);
    EXPECT_EQ(ini.ReadString("Work", "Last File"), "blinky");
    EXPECT_EQ(ini.ReadString("Work", "Last Ext"), ".asm");
}

} // namespace

namespace
{

struct PlacementCase {
    const char *name;
    QByteArray normPos; // left,top,right,bottom as stored
};

class Placement : public ShellFixture, public ::testing::WithParamInterface<PlacementCase>
{
};

TEST_P(Placement, StoredPlacementLandsInsideTheScreen)
{
    Ini("[Global]\r\nTips=0\r\nNormPos=" + GetParam().normPos + "\r\n");
    StartQuiet();
    // contains() is true only if the whole window lies within the available area; a mere overlap
    // is not enough.
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(avail.contains(win->geometry()))
        << win->geometry().x() << "," << win->geometry().y() << " " << win->geometry().width()
        << "x" << win->geometry().height();
    // Without a lower bound, a window squeezed to a few pixels to fit the screen would pass as
    // well.
    EXPECT_GT(win->width(), 100);
    EXPECT_GT(win->height(), 100);
}

// The rows cover a window that is too large, one starting at x=3000, one 410 high starting at
// y=590, and one whose right and bottom edges are both at -100.
INSTANTIATE_TEST_SUITE_P(Stored, Placement,
    ::testing::Values(PlacementCase { "largerScreen", "0,0,3840,2160" },
        PlacementCase { "secondScreenRight", "3000,100,3800,700" },
        PlacementCase { "mostlyBelow", "100,590,700,1000" },
        PlacementCase { "aboveAndLeft", "-900,-700,-100,-100" }),
    [](const auto &tc) { return std::string(tc.param.name); });

TEST_F(Startup, PlacementThatFitsIsKept)
{
    Ini("[Global]\r\nTips=0\r\nNormPos=20,30,520,430\r\n");
    StartQuiet();
    // Right and bottom are stored as edges, not as sizes: 520-20 gives the width 500 and 430-30
    // the height 400.
    EXPECT_EQ(win->geometry(), QRect(20, 30, 500, 400));
}

} // namespace
