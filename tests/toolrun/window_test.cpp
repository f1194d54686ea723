// Tool runs through the main window: the window stays usable while a tool runs, one run at
// a time, Stop and quitting end the tool's children, failures say why, live output within
// its bound.
#include "shellfixture.h"
#include "testutil.h"

#include "config/configfile.h"
#include "tools/filterscript.h"
#include "tools/toolrun.h"
#include "tools/ui/tfiltertst.h"
#include "tools/ui/tmessagelist.h"
#include "tools/ui/toutputview.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTextBlock>
#include <QToolButton>

using namespace keldo;
using namespace keldo::test;

namespace
{

// Resident memory of this process in kB.
qint64 ResidentKb()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

class ToolWindow : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
        Script("long.sh", "sleep 10 & sleep 10\n");
        Script("count.sh", "echo run >> \"$1\"\nsleep 0.3\n");
        Script("live.sh",
            "echo first\necho oops >&2\ni=0\n"
            "while [ ! -e \"$1\" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
            "echo last\n");
        Script(
            "build.sh", "printf 'Error[A1] * %s * Line: 2,3 : bad operand\\n' \"$1\" > \"$2\"\n");
        Script("badfilter.sh", "echo 'listconv: unknown key X' >&2\necho more >&2\nexit 2\n");
        Script("colour.sh",
            "printf '\\033[31mred\\033[0m caf\\351 \\033]0;title\\007done\\n'\n"
            "printf 'utf8 caf\\303\\251\\n'\n");
        const QByteArray h = homePath.toUtf8();
        WriteFile(homePath + "configs/t.cfg",
            "[General]\r\nName=Test\r\nFileFilter11=Asm\r\nFileFilter12=*.ASM\r\n"
            "DefExt=ASM\r\nMaxErrorNum=10\r\n[Syntax]\r\nprolog=asm51.prl\r\n"
            "lang=asm51.wrd\r\nepilog=asm51.epl\r\n"
            "[ToolsList]\r\n1=Long\r\n2=Count\r\n3=Missing\r\n4=BadFilter\r\n5=Build\r\n"
            "6=Silent\r\n7=Live\r\n8=Million\r\n9=Colour\r\n10=NoFilter\r\n"
            "[Long]\r\nProgram="
                + h
                + "long.sh\r\nParams=#NOMBOX\r\nHotKey=9\r\nHotShift=1\r\n"
                  "[Count]\r\nProgram="
                + h
                + "count.sh\r\nParams=$PROJDIRcount #NOMBOX\r\n"
                  "HotKey=10\r\nHotShift=1\r\n"
                  "[Missing]\r\nProgram=/nonexistent/asm51\r\nParams=#NOMBOX\r\n"
                  "[BadFilter]\r\nProgram=true\r\nFilter="
                + h
                + "badfilter.sh\r\n"
                  "[Build]\r\nProgram="
                + h
                + "build.sh\r\nParams=$EDFILE $PROJDIR$KELDO.ERR #NOMBOX\r\n"
                  "[Silent]\r\nProgram=true\r\nParams=#NOMBOX\r\n"
                  "[Live]\r\nProgram="
                + h
                + "live.sh\r\nParams=$PROJDIRflag #NOMBOX\r\n"
                  "[Million]\r\nProgram=seq\r\nParams=1 1000000 #NOMBOX\r\n"
                  "[Colour]\r\nProgram="
                + h
                + "colour.sh\r\nParams=#NOMBOX\r\n"
                  "[NoFilter]\r\nProgram=true\r\nFilter=/nonexistent/"
                  "listconv\r\nParams=#NOMBOX\r\n");
        Ini("[Global]\r\nTips=0\r\nLast Config=t.cfg\r\n");
        Start();
        win->Project().projtpath = homePath + "proj/";
        WriteFile(homePath + "proj/main.asm", "start:  mov a,#1\n        mov r9, a\n        end\n");
        ASSERT_EQ(win->Config().Tools.size(), 10);
    }
    void Script(const QString &name, const QByteArray &body)
    {
        WriteFile(homePath + name, "#!/bin/sh\n" + body);
        QFile::setPermissions(
            homePath + name, QFile::permissions(homePath + name) | QFileDevice::ExeOwner);
    }
    QToolButton *StatusStopButton() const
    {
        for (QToolButton *b : win->statusBar()->findChildren<QToolButton *>())
            if (b->defaultAction() == win->StopToolAction())
                return b;
        return nullptr;
    }
    // Shortcuts reach only the active window.
    void Activate()
    {
        QApplication::setActiveWindow(win.get());
        win->activateWindow();
        QTest::qWait(0);
    }
    QString OutputText() const
    {
        win->OutputView()->FlushPending();
        return win->OutputView()->TextView()->toPlainText();
    }
};

// A tool that runs 10 s: typing goes on in the document, the status bar says it runs, and a
// click on Stop Tool ends it and everything it started.
TEST_F(ToolWindow, LongToolLeavesTheWindowUsableAndStopEndsItsChildren)
{
    TEditWindow *w = win->OpenEditWindow(homePath + "proj/main.asm");
    ASSERT_NE(w, nullptr);
    qint64 group = 0;
    QSignalSpy ended(win.get(), &TMainWindow::ToolFinished);
    Activate();
    w->SM()->setFocus();
    QTest::keyClick(w->SM(), Qt::Key_F9, Qt::ShiftModifier);
    ASSERT_TRUE(win->ToolRunning());
    ASSERT_TRUE(WaitUntil([&] {
        group = win->findChild<TToolRun *>()->ProcessId();
        return group > 1 && GroupMembers(group).size() >= 3;
    }));

    w->SM()->SetCaret(1, 1);
    QTest::keyClicks(w->SM(), "; typed while it runs");
    EXPECT_TRUE(w->SM()->LineText(1).startsWith("; typed while it runs"))
        << w->SM()->LineText(1).toStdString();
    EXPECT_TRUE(win->RunningIndicatorText().startsWith("Running: Long 0:0"))
        << win->RunningIndicatorText().toStdString();
    EXPECT_TRUE(win->OutputDock()->isVisible());

    QToolButton *stop = StatusStopButton();
    ASSERT_NE(stop, nullptr);
    ASSERT_TRUE(stop->isVisible());
    QTest::mouseClick(stop, Qt::LeftButton);
    ASSERT_TRUE(ended.count() > 0 || ended.wait(10000));
    EXPECT_FALSE(win->ToolRunning());
    EXPECT_EQ(win->StatusPanelText(6), "Tool stopped");
    EXPECT_EQ(win->RunningIndicatorText(), "");
    EXPECT_TRUE(WaitUntil([&] { return GroupMembers(group).isEmpty(); }, 5000))
        << GroupMembers(group).size() << " left";
    EXPECT_TRUE(win->OutputView()->HeaderText().contains("stopped after"))
        << win->OutputView()->HeaderText().toStdString();
}

// Two quick presses of the tool's key start one run; the second says why it did nothing.
TEST_F(ToolWindow, TwoQuickPressesStartOneRun)
{
    TEditWindow *w = win->OpenEditWindow(homePath + "proj/main.asm");
    ASSERT_NE(w, nullptr);
    QSignalSpy ended(win.get(), &TMainWindow::ToolFinished);
    Activate();
    w->SM()->setFocus();
    QTest::keyClick(w->SM(), Qt::Key_F10, Qt::ShiftModifier);
    QTest::keyClick(w->SM(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(win->StatusPanelText(6), "Wait: Count is running");
    ASSERT_TRUE(ended.wait(10000));
    // Had a second run been started, it would end within its 0.3 s.
    EXPECT_FALSE(ended.wait(1500));
    EXPECT_EQ(ReadFile(homePath + "proj/count"), "run\n");
}

struct CloseCase {
    const char *name;
    int answer; // to "A tool is running. Stop it?"
    bool closes;
};

class CloseWhileRunning : public ToolWindow, public ::testing::WithParamInterface<CloseCase>
{
};

// Quitting asks first; Yes ends the tool's whole group with the window, No keeps both.
TEST_P(CloseWhileRunning, AsksAndEndsTheGroup)
{
    const CloseCase &c = GetParam();
    QSignalSpy ended(win.get(), &TMainWindow::ToolFinished);
    win->T11Click(0);
    qint64 group = 0;
    ASSERT_TRUE(WaitUntil([&] {
        group = win->findChild<TToolRun *>()->ProcessId();
        return group > 1 && GroupMembers(group).size() >= 3;
    }));
    dialogs.Button(c.answer);
    EXPECT_EQ(win->close(), c.closes);
    ASSERT_FALSE(dialogs.asked.empty());
    EXPECT_EQ(dialogs.asked.back().text, "A tool is running. Stop it?");
    if (c.closes) {
        EXPECT_TRUE(WaitUntil([&] { return GroupMembers(group).isEmpty(); }, 5000));
    } else {
        EXPECT_TRUE(win->ToolRunning());
        EXPECT_GE(GroupMembers(group).size(), 3);
        win->StopTool();
    }
    ASSERT_TRUE(ended.count() > 0 || ended.wait(10000));
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseWhileRunning,
    ::testing::Values(CloseCase { "yes", mbYes, true }, CloseCase { "no", mbNo, false }),
    [](const auto &i) { return std::string(i.param.name); });

// A program that cannot start says which and why, in a plain box.
TEST_F(ToolWindow, StartFailuresSayWhyInAPlainBox)
{
    RunTool(2);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, "Tool Execute failed.\n/nonexistent/asm51: not found");
    EXPECT_EQ(dialogs.asked[0].type, TMsgType::Plain);
    RunTool(9);
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].text, "Filter Execute failed.\n/nonexistent/listconv: not found");
    EXPECT_EQ(dialogs.asked[1].type, TMsgType::Plain);
}

// A filter that fails is no success: its exit code and first error line in the status
// bar, the previous messages gone, the closing box kept.
TEST_F(ToolWindow, FailedFilterIsToldAndLeavesNoOldMessages)
{
    TEditWindow *w = win->OpenEditWindow(homePath + "proj/main.asm");
    ASSERT_NE(w, nullptr);
    RunTool(4);
    ASSERT_EQ(win->MessBox()->count(), 1);
    RunTool(3);
    EXPECT_EQ(win->StatusPanelText(6), "Filter failed, exit code 2: listconv: unknown key X");
    EXPECT_EQ(win->MessBox()->count(), 0);
    EXPECT_EQ(dialogs.Texts(), QStringList { "BadFilter Executed" });
    EXPECT_FALSE(w->SM()->HasLineMark(2));
}

// A run that writes no error file keeps the tray's messages: their count is shown again and
// their lines marked again.
TEST_F(ToolWindow, NoErrorFileKeepsTheMessagesCountAndMarks)
{
    TEditWindow *w = win->OpenEditWindow(homePath + "proj/main.asm");
    ASSERT_NE(w, nullptr);
    RunTool(4);
    ASSERT_EQ(win->MessBox()->count(), 1);
    ASSERT_TRUE(w->SM()->HasLineMark(2));
    RunTool(5);
    EXPECT_EQ(win->MessBox()->count(), 1);
    EXPECT_EQ(win->StatusPanelText(6), "1 Errors(Messages)");
    EXPECT_TRUE(w->SM()->HasLineMark(2));
}

// Lines are shown while the tool still runs; stdout and stderr both.
TEST_F(ToolWindow, LiveLinesArriveBeforeTheToolEnds)
{
    QSignalSpy ended(win.get(), &TMainWindow::ToolFinished);
    win->T11Click(6);
    ASSERT_TRUE(WaitUntil([&] {
        const QString t = OutputText();
        return t.contains("first") && t.contains("oops");
    }));
    EXPECT_TRUE(win->ToolRunning());
    EXPECT_FALSE(OutputText().contains("last"));
    WriteFile(homePath + "proj/flag", "");
    ASSERT_TRUE(ended.wait(15000));
    EXPECT_TRUE(OutputText().contains("last"));
    EXPECT_EQ(ReadFile(homePath + "proj/$KELDO.LOG"), "first\noops\nlast\n");
}

// A million lines: the window keeps the last 10,000, says how many were dropped, and its
// memory does not grow with the output.
TEST_F(ToolWindow, MillionLinesStayWithinTheBound)
{
    const qint64 before = ResidentKb();
    RunTool(7, 60000);
    TOutputView *view = win->OutputView();
    view->FlushPending();
    EXPECT_EQ(view->TotalLines(), 1000000);
    EXPECT_EQ(view->ShownLines(), 10000);
    EXPECT_EQ(view->DroppedLines(), 990000);
    EXPECT_EQ(view->TextView()->document()->lastBlock().text(), "1000000");
    EXPECT_EQ(view->TextView()->document()->firstBlock().text(), "990001");
    EXPECT_TRUE(view->HeaderText().contains("990,000 dropped")) << view->HeaderText().toStdString();
    const qint64 grown = ResidentKb() - before;
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed memory in quarantine: the resident size says nothing
    // there, the counts above carry the bound.
    (void)grown;
#else
    // Keeping every line would take well over 60 MB here.
    EXPECT_LT(grown, 40 * 1024) << grown << " kB";
#endif
    // All of it is in the output file: the digits and line ends of 1 ... 1000000.
    EXPECT_EQ(QFileInfo(homePath + "proj/$KELDO.LOG").size(), 6888896);
}

// Colour codes go; bytes that are not UTF-8 are read in the code page, UTF-8 as UTF-8.
TEST_F(ToolWindow, ColourCodesRemovedAndBothEncodingsRead)
{
    RunTool(8);
    EXPECT_EQ(OutputText(), QString::fromUtf8("red caf\u00e9 done\nutf8 caf\u00e9"));
    EXPECT_EQ(ReadFile(homePath + "proj/$KELDO.LOG"), "red caf\xc3\xa9 done\nutf8 caf\xc3\xa9\n");
}

// The last run's whole output is saved where the user says.
TEST_F(ToolWindow, SaveOutputWritesTheWholeOutput)
{
    RunTool(8);
    ASSERT_TRUE(win->OutputView()->SaveButton()->isEnabled());
    dialogs.File(homePath + "saved.txt");
    QTest::mouseClick(win->OutputView()->SaveButton(), Qt::LeftButton);
    EXPECT_EQ(ReadFile(homePath + "saved.txt"), ReadFile(homePath + "proj/$KELDO.LOG"));
    EXPECT_EQ(win->StatusPanelText(6), "Output saved: " + homePath + "saved.txt");
}

} // namespace

namespace
{

// A run's saved output goes into the filter test dialog; choosing a line tests it.
TEST_F(ToolWindow, FilterTestDialogLoadsTheOutput)
{
    WriteFile(homePath + "out.txt", "main.c:3: error: x\r\nmain.c:9: warning: y\n");
    TFILTER_TST dlg;
    const QStringList script { "OUTPUT = $COPY2SYMB(INPUT,:)" };
    dlg.SetScript("GCC.MSF", script);
    dlg.show();
    dialogs.File(homePath + "out.txt");
    QTest::mouseClick(dlg.findChild<QPushButton *>("LoadOutput"), Qt::LeftButton);
    ASSERT_EQ(dlg.OutputLines()->count(), 2);
    EXPECT_EQ(dialogs.asked.back().kind, TDialogRequest::OpenFile);
    EXPECT_EQ(dlg.OutputLines()->item(0)->text(), "main.c:3: error: x");
    dlg.OutputLines()->setCurrentRow(1);
    EXPECT_EQ(dlg.findChild<QLineEdit *>("Edit1")->text(), "main.c:9: warning: y");
    const TFilterLineResult expected = FilterLine("main.c:9: warning: y", script);
    ASSERT_TRUE(expected.ok());
    EXPECT_FALSE(expected.output.isEmpty());
    EXPECT_EQ(dlg.findChild<QLineEdit *>("Edit2")->text(), expected.output);
}

} // namespace
