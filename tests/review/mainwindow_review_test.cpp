// The main window and its document windows under review: each case shows one fault found.
#include "shellfixture.h"

#include "config/configfile.h"

#include <QMdiArea>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace keldo::test
{
namespace
{

    using ReviewFixture = ShellFixture;

    TEditWindow *Open(TMainWindow &w, const QString &name)
    {
        return w.OpenEditWindow(name, true);
    }

    // The main window goes (the program ends without its close, a session ending) while
    // document windows are still open.
    // ~QWidget hides the MDI area after ~TMainWindow has run: no handler of the main window
    // may be reached then (UBSan sees a call on the half-destroyed object).
    TEST_F(ReviewFixture, MainWindowDestroyedWithDocumentsOpen)
    {
        StartQuiet();
        WriteFile(homePath + "a.asm", "nop\n");
        WriteFile(homePath + "b.asm", "nop\n");
        ASSERT_TRUE(Open(*win, homePath + "a.asm"));
        ASSERT_TRUE(Open(*win, homePath + "b.asm"));
        win->New1Click();
        ASSERT_EQ(win->EditWindows().size(), 3);
        win.reset();
        SUCCEED();
    }

    // The window state of a document whose name holds a line break (legal on Linux) must not
    // go under a header that the next read splits: each save would add one more section.
    TEST_F(ReviewFixture, WinStateOfNameWithLineBreak)
    {
        StartQuiet();
        const QString name = homePath + "two\nlines.asm";
        WriteFile(name, "nop\nnop\n");
        TEditWindow *w = Open(*win, name);
        ASSERT_TRUE(w);
        for (int i = 0; i < 3; ++i) {
            Type(w, "x");
            win->Save1Click();
        }
        const QByteArray state = ReadFile(homePath + "winstate.ini");
        EXPECT_EQ(state.count("State="), 1) << state.toStdString();
    }

    // Root reads every file; to see a file that cannot be read, the test gives up the two
    // capabilities that bypass file modes for as long as it runs.
    class WithoutFileOverride
    {
    public:
        WithoutFileOverride()
        {
            m_header.version = _LINUX_CAPABILITY_VERSION_3;
            m_header.pid = 0;
            if (syscall(SYS_capget, &m_header, m_saved) != 0)
                return;
            __user_cap_data_struct lowered[2] = { m_saved[0], m_saved[1] };
            lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            m_active = syscall(SYS_capset, &m_header, lowered) == 0;
        }
        ~WithoutFileOverride()
        {
            if (m_active)
                syscall(SYS_capset, &m_header, m_saved);
        }
        WithoutFileOverride(const WithoutFileOverride &) = delete;
        WithoutFileOverride &operator=(const WithoutFileOverride &) = delete;
        bool Active() const { return m_active; }

    private:
        __user_cap_header_struct m_header {};
        __user_cap_data_struct m_saved[2] {};
        bool m_active = false;
    };

    // A file that cannot be read gives the error and no window: a window named after the
    // file with an empty text would replace the file at its next Save.
    TEST_F(ReviewFixture, UnreadableFileIsNotReplacedBySave)
    {
        StartQuiet();
        const QString name = homePath + "locked.asm";
        WriteFile(name, "precious\n");
        ASSERT_TRUE(QFile::setPermissions(name, QFileDevice::WriteOwner));
        {
            WithoutFileOverride noOverride;
            QFile probe(name);
            if (!noOverride.Active() || probe.open(QIODevice::ReadOnly))
                GTEST_SKIP() << "the file stays readable here";
            TEditWindow *w = Open(*win, name);
            EXPECT_EQ(w, nullptr);
            EXPECT_EQ(dialogs.Count("Cannot open file " + name), 1)
                << dialogs.Texts().join('|').toStdString();
            EXPECT_TRUE(win->EditWindows().isEmpty());
            if (w) {
                Type(w, "new text ");
                win->Save1Click();
            }
        }
        QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_TRUE(ReadFile(name).contains("precious")) << ReadFile(name).toStdString();
    }

    // The window of a file that could not be read goes again at once; its close must not take
    // the tab of a window that stays. Untitled, both windows carry the same caption.
    // Fault: OpenEditWindow closes that window with OnClosed still set, and ChildFormClose
    // removes the first tab captioned "<<untitled>>", the other window's.
    TEST_F(ReviewFixture, UnreadableFileLeavesTheUntitledWindowItsTab)
    {
        StartQuiet();
        const QString name = homePath + "locked.asm";
        WriteFile(name, "precious\n");
        ASSERT_TRUE(QFile::setPermissions(name, QFileDevice::WriteOwner));
        win->New1Click();
        auto *tabs = win->findChild<QTabBar *>("TabSet1");
        ASSERT_TRUE(tabs);
        ASSERT_EQ(tabs->count(), 1);
        {
            WithoutFileOverride noOverride;
            QFile probe(name);
            if (!noOverride.Active() || probe.open(QIODevice::ReadOnly))
                GTEST_SKIP() << "the file stays readable here";
            EXPECT_EQ(Open(*win, name), nullptr);
        }
        QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ASSERT_EQ(win->EditWindows().size(), 1);
        EXPECT_EQ(tabs->count(), 1);
    }

    // winstate.ini is outside input: values out of every range place the caret inside the
    // text and leave the text as it was.
    struct WinStateCase {
        const char *what;
        QByteArray keys;
    };

    class ReviewWinState : public ShellFixture, public ::testing::WithParamInterface<WinStateCase>
    {
    };

    TEST_P(ReviewWinState, OutOfRangeIsHarmless)
    {
        StartQuiet();
        WriteFile(homePath + "a.asm", "nop\nnop\n");
        WriteFile(homePath + "winstate.ini", "[a.asm]\r\n" + GetParam().keys);
        TEditWindow *w = Open(*win, homePath + "a.asm");
        ASSERT_TRUE(w);
        TSyntaxMemo *sm = w->SM();
        EXPECT_GE(sm->CaretLine(), 1);
        EXPECT_LE(sm->CaretLine(), sm->LineCount());
        EXPECT_GE(sm->CaretColumn(), 1);
        EXPECT_EQ(sm->Text(), "nop\nnop\n");
        EXPECT_FALSE(sm->Modified());
    }

    INSTANTIATE_TEST_SUITE_P(Review, ReviewWinState,
        ::testing::Values(
            WinStateCase { "caret", "CurX=-9\r\nCurY=2147483647\r\nSelSt=-1\r\nSelL=5\r\n" },
            WinStateCase {
                "selection", "CurX=1\r\nCurY=1\r\nSelSt=2147483647\r\nSelL=2147483647\r\n" },
            WinStateCase {
                "negative", "CurX=-2147483648\r\nCurY=-2147483648\r\nSelSt=3\r\nSelL=-7\r\n" }));

    // Fault (UBSan): RestoreWindowState moves the window's rectangle by the stored Left and
    // Top unchecked; QRect::moveTop(2147483647) overflows a signed int.
    TEST_F(ReviewFixture, WindowStateGeometryOutOfRange)
    {
        StartQuiet();
        WriteFile(homePath + "a.asm", "nop\n");
        WriteFile(homePath + "winstate.ini",
            "[a.asm]\r\nLeft=2147483647\r\nTop=2147483647\r\n"
            "Width=2147483647\r\nHeight=2147483647\r\n");
        TEditWindow *w = Open(*win, homePath + "a.asm");
        ASSERT_TRUE(w);
        EXPECT_EQ(w->SM()->Text(), "nop\n");
    }

} // namespace
} // namespace keldo::test

namespace keldo::test
{
namespace
{

    // Closing the main window directly asks every window as its own close would; with one
    // window open that window is the last, so its question records the project. With two it
    // is not recorded (Quit does that through Close All).
    class ReviewDirectClose : public ShellFixture
    {
    protected:
        // Opens the project with `windows` windows, closes the main window; was it recorded?
        bool CloseWith(int windows)
        {
            InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
            Ini("[Global]\r\nTips=0\r\n");
            const QString proj = homePath + "blinky/";
            WriteFile(proj + "blinky.pro",
                "[PROJECT]\r\nName=BLINKY\r\nProExt=.ASM\r\n"
                "ConfigFile=AS31.CFG\r\n");
            WriteFile(proj + "blinky.asm", "start: nop\n");
            WriteFile(proj + "delay.asm", "delay: ret\n");
            Start({ proj + "blinky.pro" });
            if (windows > 1) {
                EXPECT_TRUE(win->OpenEditWindow(proj + "delay.asm"));
            }
            EXPECT_EQ(win->EditWindows().size(), windows);
            EXPECT_FALSE(TProfileFile(proj + "blinky.pro").SectionExists("LASTFILES"));
            EXPECT_TRUE(win->close());
            return TProfileFile(proj + "blinky.pro").SectionExists("LASTFILES");
        }
    };

    TEST_F(ReviewDirectClose, TwoWindowsAreNotRecorded)
    {
        EXPECT_FALSE(CloseWith(2));
    }

    // Fault: closeEvent asks with lastWindowStep=false and m_quitting set, so the question of
    // the only window never records the project.
    TEST_F(ReviewDirectClose, TheOnlyWindowRecordsTheProject)
    {
        EXPECT_TRUE(CloseWith(1));
    }

} // namespace
} // namespace keldo::test

namespace keldo::test
{
namespace
{

    // A tool that waits without #WAIT leaves every command usable; one of them loads the
    // configuration again, which rebuilds the tool items while one of them is still running.
    class ReviewTools : public ShellFixture
    {
    protected:
        void SetUp() override
        {
            ShellFixture::SetUp();
            InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
            WriteFile(homePath + "configs/t.cfg",
                "[General]\r\nName=Test\r\nFileFilter11=Asm\r\nFileFilter12=*.ASM\r\n"
                "DefExt=ASM\r\n[Syntax]\r\nprolog=asm51.prl\r\nlang=asm51.wrd\r\n"
                "epilog=asm51.epl\r\n[ToolsList]\r\n1=Hang\r\n"
                "[Hang]\r\nProgram=sleep 1000\r\nParams=#NOMBOX\r\n");
            Ini("[Global]\r\nTips=0\r\nLast "
                "Config=t.cfg\r\nMP2_Visible=True\r\nMP3_Visible=True\r\n");
            Start();
            ASSERT_EQ(win->Config().Tools.size(), 1);
        }
        QAction *ToolItem() const
        {
            for (QAction *a : win->findChildren<QAction *>())
                if (a->text() == "Hang" && a->property("tag").toInt() == 0
                    && a->objectName().isEmpty())
                    return a;
            return nullptr;
        }
        // Runs the tool through `trigger`; while it waits, loads the configuration and stops it.
        void RunAndReload(const std::function<void()> &trigger)
        {
            bool reloaded = false;
            QTimer::singleShot(200, win.get(), [&] {
                win->LoadConfig();
                reloaded = true;
                win->StopTool();
            });
            // The stop is a safety net: a run that the reload did not end is ended here.
            QTimer::singleShot(5000, win.get(), [&] { win->StopTool(); });
            trigger();
            EXPECT_TRUE(reloaded);
            EXPECT_FALSE(win->ToolRunning());
            EXPECT_EQ(win->Config().Tools.size(), 1);
        }
    };

    TEST_F(ReviewTools, ConfigReloadedWhileItsToolItemRuns)
    {
        QAction *item = ToolItem();
        ASSERT_TRUE(item);
        RunAndReload([item] { item->trigger(); });
    }

    TEST_F(ReviewTools, ConfigReloadedWhileItsToolButtonRuns)
    {
        QToolButton *button = nullptr;
        for (QToolButton *b : win->findChildren<QToolButton *>())
            if (b->defaultAction() && b->defaultAction()->text() == "Hang")
                button = b;
        ASSERT_TRUE(button);
        // The tools bar's buttons act while a document is open.
        win->New1Click();
        ASSERT_TRUE(button->isEnabled());
        RunAndReload([button] { button->click(); });
    }

    // The main window is closed (its title bar's button) while a tool waits, with a window
    // open: the run gives up waiting and nothing after it may touch what the close took away.
    TEST_F(ReviewTools, MainWindowClosedWhileAToolRuns)
    {
        WriteFile(homePath + "a.asm", "nop\n");
        ASSERT_TRUE(win->OpenEditWindow(homePath + "a.asm"));
        bool closed = false;
        // Without the application's own loop nothing quits; the stop ends the wait instead.
        QTimer::singleShot(200, win.get(), [&] {
            closed = win->close();
            win->StopTool();
        });
        win->T11Click(0);
        EXPECT_TRUE(closed);
        EXPECT_FALSE(win->ToolRunning());
        EXPECT_TRUE(win->EditWindows().isEmpty());
    }

} // namespace
} // namespace keldo::test
