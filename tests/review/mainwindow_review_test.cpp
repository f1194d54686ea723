// Faults found by review in the main window and its document windows, each shown by a case.
#include "reviewfixture.h"

#include <QMdiArea>
#include <QTabBar>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace keldo::test {
namespace {

using ReviewFixture = ShellFixture;

TEditWindow *Open(TMainWindow &w, const QString &name)
{
    return w.OpenEditWindow(name, true);
}

// The main window goes (the program ends without its close, a session ending) while
// document windows are still open.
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

// The window state of a document whose name holds a line break (legal on Linux) is
// written under a header that the next read splits: each save adds one more section and
// the state never comes back.
// Fault: TProfileFile writes section names (and keys) with their line breaks.
TEST_F(ReviewFixture, DISABLED_WinStateOfNameWithLineBreak)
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
class WithoutFileOverride {
public:
    WithoutFileOverride()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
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
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};

// Fault: a file that cannot be read gives the error, yet LoadIntoWindow names the window
// after the file with an empty text, so the next Save replaces the file.
TEST_F(ReviewFixture, DISABLED_UnreadableFileIsNotReplacedBySave)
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
        ASSERT_TRUE(w);
        EXPECT_EQ(dialogs.Count("Cannot open file " + name), 1) << dialogs.Texts().join('|').toStdString();
        Type(w, "new text ");
        win->Save1Click();
    }
    QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(ReadFile(name).contains("precious")) << ReadFile(name).toStdString();
}

} // namespace
} // namespace keldo::test
