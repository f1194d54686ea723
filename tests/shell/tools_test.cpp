// The tool command through the main window: a real process writes the error file, the tray
// fills, the line is marked, the jump lands on the column; stopping a tool that never ends.
#include "shellfixture.h"

#include "config/configfile.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QTimer>

using namespace keldo;
using namespace keldo::test;

namespace
{

// Starts the program with a configuration of three tools and a small project. RunTool counts from
// 0, so 0 is Build, 1 is Hang and 2 is Ask, while the configuration numbers them from 1.
class Tools : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
        // The script takes the source file as its first argument and the error file as its second.
        // It overwrites the error file, so each run leaves exactly one message.
        WriteFile(homePath + "build.sh",
            "#!/bin/sh\n"
            "# a fake assembler: one error on line 2, column 3 of the file it is given\n"
            "printf 'Error[A1] * %s * Line: 2,3 : bad operand\\n' \"$1\" > \"$2\"\n");
        // The execute bit is added to the permissions the file already has, because the script is
        // started as a program.
        QFile::setPermissions(homePath + "build.sh",
            QFile::permissions(homePath + "build.sh") | QFileDevice::ExeOwner);
        WriteFile(homePath + "configs/t.cfg",
            "[General]\r\nName=Test\r\nFileFilter11=Asm\r\nFileFilter12=*.ASM\r\n"
            "DefExt=ASM\r\nMaxErrorNum=10\r\n[Syntax]\r\nprolog=asm51.prl\r\n"
            "lang=asm51.wrd\r\nepilog=asm51.epl\r\n"
            "[ToolsList]\r\n1=Build\r\n2=Hang\r\n3=Ask\r\n"
            "[Build]\r\nProgram="
                + homePath.toUtf8()
                + "build.sh\r\n"
                  "Params=$EDFILE "
                  "$PROJDIR$KELDO.ERR\r\nWorkDir=$PROJDIR\r\nHotKey=9\r\nHotShift=1\r\n"
                  "[Hang]\r\nPrefix=sh -c\r\nProgram=sleep 1000 & sleep 1000\r\nParams=#NOMBOX\r\n"
                  "[Ask]\r\nProgram=true\r\nParams=$? #NOMBOX\r\n"
                  "[QuickView]\r\n1_name=Listing\r\n1_par=$EDFILW.lst\r\n1_hot=Ctrl+F9\r\n");
        // The configuration has to be on disk before Start(), which loads the one named here.
        Ini("[Global]\r\nTips=0\r\nLast Config=t.cfg\r\n");
        Start();
        win->Project().projtpath = homePath + "proj/";
        WriteFile(homePath + "proj/main.asm", "start:  mov a,#1\n        mov r9, a\n        end\n");
    }
};

TEST_F(Tools, ToolMessagesMarkAndJump)
{
    ASSERT_EQ(win->Config().Tools.size(), 3);
    TEditWindow *w = win->OpenEditWindow(homePath + "proj/main.asm");
    ASSERT_NE(w, nullptr);
    // Without #NOMBOX the tool ends with a message box inside RunTool(), so its answer must be
    // ready beforehand.
    dialogs.Button(mbOK); // "Build Executed"
    RunTool(0);
    ASSERT_EQ(win->MessBox()->count(), 1);
    EXPECT_EQ(win->MessBox()->itemText(0),
        "Error[A1] * " + homePath + "proj/main.asm * Line: 2,3 : bad operand");
    EXPECT_EQ(win->StatusPanelText(6), "1 Errors(Messages)");
    EXPECT_EQ(dialogs.asked.back().text, "Build Executed");
    EXPECT_EQ(dialogs.asked.back().caption, "Tools");
    EXPECT_TRUE(w->SM()->HasLineMark(2));
    EXPECT_FALSE(w->SM()->HasLineMark(1));
    EXPECT_EQ(w->SM()->HighlightCount(), 1);

    w->SM()->SetCaret(1, 1);
    // MessBoxDblClick() is given no row, so the message is made the current one first.
    win->MessBox()->setCurrentRow(0);
    win->MessBoxDblClick();
    EXPECT_EQ(w->SM()->CaretLine(), 2);
    EXPECT_EQ(w->SM()->CaretColumn(), 3);

    // The next run clears the marks first; Clear Messages empties the tray.
    win->ClearallMarks1Click();
    EXPECT_FALSE(w->SM()->HasLineMark(2));
    win->ClearMessages1Click();
    EXPECT_EQ(win->MessBox()->count(), 0);
}

TEST_F(Tools, ShortcutOfTheToolItem)
{
    QAction *build = nullptr;
    // Other actions may carry the same text; only one that also has a shortcut is wanted here.
    for (QAction *a : win->findChildren<QAction *>())
        if (a->text() == "Build" && a->property("tag").toInt() == 0 && !a->shortcut().isEmpty())
            build = a;
    ASSERT_NE(build, nullptr);
    // HotKey=9 with HotShift=1 in the configuration becomes Shift+F9.
    EXPECT_EQ(build->shortcut(), QKeySequence("Shift+F9"));
}

TEST_F(Tools, StopEndsAToolThatNeverEnds)
{
    QElapsedTimer clock;
    clock.start();
    bool stopSeen = false;
    // RunTool() returns only when the tool has ended, so the stop is scheduled first and fires
    // while the tool runs. The state of the stop action is noted there, as it is disabled again
    // afterwards.
    QTimer::singleShot(300, win.get(), [&] {
        stopSeen = win->StopToolAction()->isEnabled();
        win->StopTool();
    });
    RunTool(1);
    EXPECT_TRUE(stopSeen);
    // The tool sleeps for 1000 seconds, so returning within 20 shows that the stop ended it.
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_FALSE(win->ToolRunning());
    EXPECT_FALSE(win->StopToolAction()->isEnabled());
}

TEST_F(Tools, CancelledParameterQuestionStartsNothing)
{
    dialogs.Then([](const TDialogRequest &r) {
        EXPECT_EQ(r.kind, TDialogRequest::Input);
        EXPECT_EQ(r.caption, "Tools parametr");
        TDialogAnswer a;
        // Refuses the question that $? in the tool's parameters leads to, which has to abandon the
        // run.
        a.accepted = false;
        return a;
    });
    RunTool(2);
    EXPECT_EQ(dialogs.asked.size(), 1u); // #NOMBOX: no closing box
    EXPECT_EQ(win->MessBox()->count(), 0);
}

TEST_F(Tools, ProjectMacrosNameTheFileAsItIsOnDisk)
{
    // Stored in capitals, as project files keep it; the file on disk is lower case.
    WriteFile(homePath + "proj/main.pro",
        "[PROJECT]\r\nName=MAIN\r\nProExt=.ASM\r\nConfigFile=T.CFG\r\n");
    // Replaces the configuration from SetUp() while the program runs. Loading the project takes it
    // up through ConfigFile=T.CFG, so RunTool(0) below uses the new parameters.
    WriteFile(homePath + "configs/t.cfg",
        "[General]\r\n[ToolsList]\r\n1=Build\r\n[Build]\r\nProgram=" + homePath.toUtf8()
            + "build.sh\r\nParams=$PROJFILE $PROJDIR$KELDO.ERR #NOMBOX\r\n");
    ASSERT_TRUE(win->LoadProject(homePath + "proj/main.pro"));
    EXPECT_EQ(win->Project().projname, "MAIN");
    RunTool(0);
    ASSERT_EQ(win->MessBox()->count(), 1);
    // The project keeps its name as MAIN, yet the path handed to the tool has to match the file on
    // disk, main.asm.
    EXPECT_TRUE(win->MessBox()->itemText(0).contains(homePath + "proj/main.asm"))
        << win->MessBox()->itemText(0).toStdString();
}

TEST_F(Tools, QuickViewOpensTheListingOfTheEditedFile)
{
    win->OpenEditWindow(homePath + "proj/main.asm");
    // Quick views are counted from 1, like 1_name in the configuration. The first call finds no
    // listing and only reports its path; the second, once the file exists, opens it.
    win->QuickViewClick(1);
    EXPECT_EQ(dialogs.Texts(), QStringList { "File: " + homePath + "proj/main.lst not found" });
    WriteFile(homePath + "proj/main.lst", "0000  mov a,#1\n");
    win->QuickViewClick(1);
    ASSERT_NE(win->ActiveEditWindow(), nullptr);
    EXPECT_EQ(win->ActiveEditWindow()->DocName(), "main.lst");
    EXPECT_EQ(win->StatusPanelText(6), "Load: " + homePath + "proj/main.lst");
}

} // namespace
