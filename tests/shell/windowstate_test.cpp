// Document windows against bad input: stored window state out of range, files that cannot
// be read, names with line breaks, and the main window going while they are open.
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

    using WindowState = ShellFixture;

    TEditWindow *Open(TMainWindow &w, const QString &name)
    {
        return w.OpenEditWindow(name, true);
    }

    // The main window goes (the program ends without its close, a session ending) while
    // document windows are still open.
    // ~QWidget hides the MDI area after ~TMainWindow has run: no handler of the main window
    // may be reached then (UBSan sees a call on the half-destroyed object).
    TEST_F(WindowState, MainWindowDestroyedWithDocumentsOpen)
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
    TEST_F(WindowState, WinStateOfNameWithLineBreak)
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
    TEST_F(WindowState, UnreadableFileIsNotReplacedBySave)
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
    TEST_F(WindowState, UnreadableFileLeavesTheUntitledWindowItsTab)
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

    class WindowStateRange : public ShellFixture, public ::testing::WithParamInterface<WinStateCase>
    {
    };

    TEST_P(WindowStateRange, OutOfRangeIsHarmless)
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

    INSTANTIATE_TEST_SUITE_P(Stored, WindowStateRange,
        ::testing::Values(
            WinStateCase { "caret", "CurX=-9\r\nCurY=2147483647\r\nSelSt=-1\r\nSelL=5\r\n" },
            WinStateCase {
                "selection", "CurX=1\r\nCurY=1\r\nSelSt=2147483647\r\nSelL=2147483647\r\n" },
            WinStateCase {
                "negative", "CurX=-2147483648\r\nCurY=-2147483648\r\nSelSt=3\r\nSelL=-7\r\n" }));

    // Fault (UBSan): RestoreWindowState moves the window's rectangle by the stored Left and
    // Top unchecked; QRect::moveTop(2147483647) overflows a signed int.
    TEST_F(WindowState, WindowStateGeometryOutOfRange)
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
