// Closing the main window directly: which windows record the project.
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

    // Closing the main window directly asks every window as its own close would; with one
    // window open that window is the last, so its question records the project. With two it
    // is not recorded (Quit does that through Close All).
    class DirectClose : public ShellFixture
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

    TEST_F(DirectClose, TwoWindowsAreNotRecorded)
    {
        EXPECT_FALSE(CloseWith(2));
    }

    // Fault: closeEvent asks with lastWindowStep=false and m_quitting set, so the question of
    // the only window never records the project.
    TEST_F(DirectClose, TheOnlyWindowRecordsTheProject)
    {
        EXPECT_TRUE(CloseWith(1));
    }

} // namespace
} // namespace keldo::test
