// Stopping a tool: the key that does it, the closing box and the tray after a stopped run.
#include "shellfixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeySequence>
#include <QTimer>

using namespace keldo;
using namespace keldo::test;

namespace
{

class ToolStop : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
        // A tool that never ends and asks for its closing box (no #NOMBOX).
        WriteFile(homePath + "configs/t.cfg",
            "[General]\r\nName=Test\r\nFileFilter11=Asm\r\nFileFilter12=*.ASM\r\n"
            "DefExt=ASM\r\n[ToolsList]\r\n1=Hang\r\n2=Quick\r\n"
            "[Hang]\r\nProgram=sleep\r\nParams=1000\r\nHotKey=8\r\nHotShift=1\r\n"
            "[Quick]\r\nProgram=true\r\nParams=#NOMBOX\r\n");
        Ini("[Global]\r\nTips=0\r\nLast Config=t.cfg\r\n");
        Start();
        win->Project().projtpath = homePath + "proj/";
        WriteFile(homePath + "proj/main.asm", "start:  sjmp start\n");
    }
};

// Fault: the Stop Tool shortcut is written "Ctrl+Break", a key name Qt does not know, so the
// sequence holds Qt::Key_unknown and no key ever stops a tool (only the status-bar button).
TEST_F(ToolStop, StopToolShortcutIsAKeyQtKnows)
{
    const QKeySequence keys = win->StopToolAction()->shortcut();
    ASSERT_EQ(keys.count(), 1);
    EXPECT_NE(keys[0].key(), Qt::Key_unknown);
    EXPECT_FALSE(keys.toString().isEmpty());
}

// Fault: after Stop Tool the run goes on and shows "Hang Executed", although a stopped run
// counts as failed and nothing further of it runs.
TEST_F(ToolStop, StoppedToolShowsNoExecutedBox)
{
    ASSERT_NE(win->OpenEditWindow(homePath + "proj/main.asm"), nullptr);
    bool stopped = false;
    QTimer::singleShot(300, win.get(), [&] {
        stopped = win->StopToolAction()->isEnabled();
        win->StopTool();
    });
    RunTool(0);
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(win->ToolRunning());
    EXPECT_EQ(dialogs.Count("Hang Executed"), 0) << dialogs.Texts().join(" | ").toStdString();
}

// A run that ends by itself and writes no messages leaves an open tray as it was.
TEST_F(ToolStop, FinishedToolWithoutMessagesLeavesTheTrayOpen)
{
    ASSERT_NE(win->OpenEditWindow(homePath + "proj/main.asm"), nullptr);
    win->SetTrayHeight(150);
    const int open = win->TrayHeight();
    ASSERT_GT(open, 0);
    RunTool(1);
    EXPECT_EQ(win->TrayHeight(), open);
}

// Fault: the stopped run also goes on to the message step, which closes an open tray.
TEST_F(ToolStop, StoppedToolLeavesTheTrayOpen)
{
    ASSERT_NE(win->OpenEditWindow(homePath + "proj/main.asm"), nullptr);
    win->SetTrayHeight(150);
    const int open = win->TrayHeight();
    ASSERT_GT(open, 0);
    QTimer::singleShot(300, win.get(), [&] { win->StopTool(); });
    RunTool(0);
    EXPECT_FALSE(win->ToolRunning());
    EXPECT_EQ(win->TrayHeight(), open);
}

} // namespace
