// Commands that come while a tool runs: a configuration reload and the main window's close.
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

    // A tool that waits without #WAIT leaves every command usable; one of them loads the
    // configuration again, which rebuilds the tool items while one of them is still running.
    class ToolBusy : public ShellFixture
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
            QSignalSpy ended(win.get(), &TMainWindow::ToolFinished);
            trigger();
            EXPECT_TRUE(ended.wait(20000));
            EXPECT_TRUE(reloaded);
            EXPECT_FALSE(win->ToolRunning());
            EXPECT_EQ(win->Config().Tools.size(), 1);
        }
    };

    TEST_F(ToolBusy, ConfigReloadedWhileItsToolItemRuns)
    {
        QAction *item = ToolItem();
        ASSERT_TRUE(item);
        RunAndReload([item] { item->trigger(); });
    }

    TEST_F(ToolBusy, ConfigReloadedWhileItsToolButtonRuns)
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
    TEST_F(ToolBusy, MainWindowClosedWhileAToolRuns)
    {
        WriteFile(homePath + "a.asm", "nop\n");
        ASSERT_TRUE(win->OpenEditWindow(homePath + "a.asm"));
        bool closed = false;
        dialogs.Button(mbYes); // "A tool is running. Stop it?"
        // Without the application's own loop nothing quits; the stop ends the wait instead.
        QTimer::singleShot(200, win.get(), [&] {
            closed = win->close();
            win->StopTool();
        });
        RunTool(0);
        EXPECT_TRUE(closed);
        EXPECT_FALSE(win->ToolRunning());
        EXPECT_TRUE(win->EditWindows().isEmpty());
    }

} // namespace
} // namespace keldo::test
