// The message tray through the main window: relative message files of a project with
// several directories, F4 and Shift+F4 across files, warnings skipped when asked, and the
// kinds in the list and the status bar.
#include "shellfixture.h"

#include "shell/layout/ttray.h"
#include "tools/toolrun.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

using namespace keldo;
using namespace keldo::test;

namespace
{

class TrayWindow : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
        proj = homePath + "board/fw/";
        WriteFile(proj + "blink.pro",
            "[PROJECT]\r\nName=BLINK\r\nProExt=.ASM\r\nConfigFile=AS31.CFG\r\n[PARTS]\r\nMain="
            "\r\n");
        WriteFile(proj + "blink.asm", "start:  mov a, #1\n        jmp nowhere\n        end\n");
        WriteFile(proj + "sub/delay.asm", "delay:  djnz r7, delay\n        ret\n");
        WriteFile(homePath + "board/config/hwconf.h", "#define LED P1_0\n#define BAUD 9600\n");
    }
    void StartProject()
    {
        StartQuiet();
        ASSERT_TRUE(win->LoadProject(proj + "blink.pro"))
            << dialogs.Texts().join('|').toStdString();
        QApplication::setActiveWindow(win.get());
        win->activateWindow();
    }
    // What a tool's filter leaves: the error file, then the tray loads it as after a run.
    void Messages(const QByteArray &lines)
    {
        WriteFile(ErrorFileName(win->ProjState().projtpath), lines);
        win->LoadMessagesUi();
    }
    void Key(int key, Qt::KeyboardModifiers mods = {})
    {
        QWidget *to = QApplication::focusWidget() ? QApplication::focusWidget() : win.get();
        QTest::keyClick(to, Qt::Key(key), mods);
    }
    QString ActiveFile() const
    {
        TEditWindow *w = win->ActiveEditWindow();
        return w ? w->FileName() : QString();
    }
    QString proj;
};

TEST_F(TrayWindow, RelativeFilesWithADirectoryAreTheProjectsForJumpAndMarks)
{
    // The program runs elsewhere, where a "sub" directory happens to exist: a name resolved
    // against the working directory would leave a stray file there at the next Save All.
    QTemporaryDir elsewhere;
    QDir().mkpath(elsewhere.path() + "/sub");
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    StartProject();
    const QByteArray hwconf = ReadFile(homePath + "board/config/hwconf.h");
    Messages("Error[1] * sub/delay.asm * Line: 2,9 : ret out of range\n"
             "Warning[2] * ../config/hwconf.h * Line: 2,0 : BAUD redefined\n"
             "Error[3] * sub\\delay.asm * Line: 1,1 : the other separator\n");

    const QString delay = proj + "sub/delay.asm";
    const QString conf = homePath + "board/config/hwconf.h";
    QStringList files;
    for (TEditWindow *w : win->EditWindows())
        files << w->FileName();
    files.sort();
    QStringList expected = { proj + "blink.asm", conf, delay };
    expected.sort();
    EXPECT_EQ(files.join('|').toStdString(), expected.join('|').toStdString());
    TEditWindow *dw = win->FindWindowByDocName(delay);
    TEditWindow *cw = win->FindWindowByDocName(conf);
    ASSERT_TRUE(dw && cw);
    EXPECT_EQ(dw->SM()->LineText(1), "delay:  djnz r7, delay");
    EXPECT_TRUE(dw->SM()->HasLineMark(1));
    EXPECT_TRUE(dw->SM()->HasLineMark(2));
    EXPECT_TRUE(cw->SM()->HasLineMark(2));
    EXPECT_FALSE(cw->SM()->HasLineMark(1));

    const struct {
        int row;
        QString file;
        int line, column;
    } jumps[] = { { 0, delay, 2, 9 }, { 1, conf, 2, 1 }, { 2, delay, 1, 1 } };
    for (const auto &j : jumps) {
        win->MessBox()->setCurrentRow(j.row);
        win->MessBoxDblClick();
        EXPECT_EQ(ActiveFile(), j.file) << j.row;
        ASSERT_NE(win->ActiveEditWindow(), nullptr);
        EXPECT_EQ(win->ActiveEditWindow()->SM()->CaretLine(), j.line) << j.row;
        EXPECT_EQ(win->ActiveEditWindow()->SM()->CaretColumn(), j.column) << j.row;
    }
    EXPECT_EQ(win->EditWindows().size(), 3); // no phantom window

    win->SaveAllClick();
    EXPECT_TRUE(dialogs.asked.empty()) << dialogs.Texts().join('|').toStdString();
    EXPECT_EQ(QDir(elsewhere.path() + "/sub").entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
        QStringList());
    EXPECT_FALSE(QFileInfo::exists(elsewhere.path() + "/config"));
    EXPECT_EQ(ReadFile(conf), hwconf);
    QDir::setCurrent(cwd);
}

// Three files, a line that names no file, a warning and a note between the errors.
const QByteArray kThreeFiles = "Error[1] * blink.asm * Line: 2,9 : undefined symbol\n"
                               "as31: 2 errors\n"
                               "Warning[2] * sub/delay.asm * Line: 1,9 : register bank\n"
                               "Error[3] * ../config/hwconf.h * Line: 2,9 : bad define\n"
                               "Message[4] * blink.asm * Line: 3,0 : note on the end\n"
                               "Error[5] * sub/delay.asm * Line: 2,0 : ret out of range\n";

TEST_F(TrayWindow, F4AndShiftF4StepThroughTheMessagesThatNameAFile)
{
    StartProject();
    Messages(kThreeFiles);
    win->ClearallMarks1Click(); // F4 marks the line again
    // The tray's focus makes the first row current without selecting it: F4 still starts
    // at the first message.
    win->MessBox()->selectionModel()->setCurrentIndex(
        win->MessBox()->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    const QString blink = proj + "blink.asm", delay = proj + "sub/delay.asm",
                  conf = homePath + "board/config/hwconf.h";
    const struct {
        bool forward;
        int row; // selected afterwards
        QString file;
        int line, column;
    } steps[] = {
        { true, 0, blink, 2, 9 },
        { true, 2, delay, 1, 9 }, // row 1 names no file
        { true, 3, conf, 2, 9 },
        { true, 4, blink, 3, 1 },
        { true, 5, delay, 2, 1 },
        { false, 4, blink, 3, 1 },
        { false, 3, conf, 2, 9 },
        { false, 2, delay, 1, 9 },
        { false, 0, blink, 2, 9 },
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.row);
        Key(Qt::Key_F4, s.forward ? Qt::NoModifier : Qt::ShiftModifier);
        EXPECT_EQ(win->MessBox()->currentRow(), s.row);
        EXPECT_TRUE(win->MessBox()->selectionModel()->isRowSelected(s.row, {}));
        EXPECT_EQ(ActiveFile(), s.file);
        TEditWindow *w = win->ActiveEditWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->SM()->CaretLine(), s.line);
        EXPECT_EQ(w->SM()->CaretColumn(), s.column);
        EXPECT_TRUE(w->SM()->HasLineMark(s.line));
    }
    // At the start nothing wraps: the status bar says so and the caret stays.
    Key(Qt::Key_F4, Qt::ShiftModifier);
    EXPECT_EQ(win->StatusPanelText(6), "No previous messages");
    EXPECT_EQ(win->MessBox()->currentRow(), 0);
    EXPECT_EQ(ActiveFile(), blink);
    win->MessBox()->setCurrentRow(5);
    Key(Qt::Key_F4);
    EXPECT_EQ(win->StatusPanelText(6), "No more messages");
    EXPECT_EQ(win->MessBox()->currentRow(), 5);
    EXPECT_EQ(win->EditWindows().size(), 3);
    EXPECT_TRUE(dialogs.asked.empty()) << dialogs.Texts().join('|').toStdString();
}

TEST_F(TrayWindow, DoubleClickEnterAndGotoJumpFromTheList)
{
    StartProject();
    Messages(kThreeFiles);
    win->WinMess();
    TMessageList *list = win->MessBox();
    const QString delay = proj + "sub/delay.asm", conf = homePath + "board/config/hwconf.h";
    const struct {
        const char *how;
        int row;
        QString file;
        int line, column;
    } cases[] = { { "double click", 3, conf, 2, 9 }, { "Enter", 2, delay, 1, 9 },
        { "Goto...", 5, delay, 2, 1 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        list->setCurrentRow(c.row);
        const QString how = QString::fromLatin1(c.how);
        if (how == "double click") {
            const QRect r = list->visualRect(list->model()->index(c.row, 0));
            ASSERT_TRUE(r.isValid());
            // An item view takes a double click only on the row its press went to.
            QTest::mousePress(list->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
        } else if (how == "Enter") {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            win->Tray()->PopAction("Goto1")->trigger();
        }
        EXPECT_EQ(ActiveFile(), c.file);
        ASSERT_NE(win->ActiveEditWindow(), nullptr);
        EXPECT_EQ(win->ActiveEditWindow()->SM()->CaretLine(), c.line);
        EXPECT_EQ(win->ActiveEditWindow()->SM()->CaretColumn(), c.column);
    }
    // The pop-up offers F4 and Shift+F4 beside "Goto...".
    QStringList names;
    for (QAction *a : win->Tray()->MessagePop()->actions())
        names << a->objectName();
    EXPECT_EQ(names.mid(0, 3), QStringList({ "Goto1", "NextMessage1", "PreviousMessage1" }));
}

TEST_F(TrayWindow, OptionsCanMakeF4SkipWarningsAndKeldoIniKeepsIt)
{
    StartProject();
    QAction *skip = win->MenuAction("SkipWarnings1");
    ASSERT_NE(skip, nullptr);
    EXPECT_TRUE(skip->isCheckable());
    EXPECT_FALSE(skip->isChecked());
    QMenu *options = win->findChild<QMenu *>("Options1");
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->actions().contains(skip));
    skip->trigger();
    EXPECT_TRUE(skip->isChecked());
    EXPECT_TRUE(win->SkipWarnings());
    EXPECT_EQ(
        TProfileFile(homePath + "keldo.ini").ReadInteger("Messages", "F4 Skips Warnings", 0), 1);

    Messages(kThreeFiles);
    QList<int> rows;
    for (int i = 0; i < 4; ++i) {
        Key(Qt::Key_F4);
        rows << win->MessBox()->currentRow();
    }
    EXPECT_EQ(rows, QList<int>({ 0, 3, 5, 5 })); // the warning and the note are passed
    EXPECT_EQ(win->StatusPanelText(6), "No more messages");
    Key(Qt::Key_F4, Qt::ShiftModifier);
    EXPECT_EQ(win->MessBox()->currentRow(), 3);

    // The next start reads it back; unchecking writes 0.
    win->close();
    win.reset();
    Start();
    skip = win->MenuAction("SkipWarnings1");
    EXPECT_TRUE(skip->isChecked());
    skip->trigger();
    EXPECT_EQ(
        TProfileFile(homePath + "keldo.ini").ReadInteger("Messages", "F4 Skips Warnings", 1), 0);
}

TEST_F(TrayWindow, AToolOnShiftF4KeepsItsKeyAndF4Stays)
{
    // No key of the program's own uses F4; a configuration's tool may take Shift+F4.
    WriteFile(homePath + "configs/f4.cfg",
        "[General]\r\nName=F4\r\n[ToolsList]\r\n1=Check\r\n[Check]\r\nProgram=true\r\n"
        "Params=#NOMBOX\r\nHotKey=4\r\nHotShift=1\r\n");
    Ini("[Global]\r\nTips=0\r\nLast Config=f4.cfg\r\n");
    StartQuiet();
    EXPECT_TRUE(win->MenuAction("PreviousMessage1")->shortcuts().isEmpty());
    EXPECT_EQ(win->MenuAction("NextMessage1")->shortcuts(), QList<QKeySequence>({ Qt::Key_F4 }));
    ASSERT_EQ(win->KeyClashes().size(), 1);
    EXPECT_TRUE(win->KeyClashes()[0].startsWith(
        QKeySequence(Qt::SHIFT | Qt::Key_F4).toString(QKeySequence::NativeText)))
        << win->KeyClashes()[0].toStdString();
}

TEST_F(TrayWindow, KindsShowTheirIconColourAndCountWithoutChangingPlainMessages)
{
    StartProject();
    Messages(kThreeFiles);
    QLabel *counts = win->statusBar()->findChild<QLabel *>("MessageKinds");
    ASSERT_NE(counts, nullptr);
    EXPECT_FALSE(counts->isHidden());
    EXPECT_EQ(counts->text(), "3 errors, 1 warning, 1 note");
    EXPECT_EQ(counts->accessibleName(), counts->text());
    EXPECT_EQ(win->StatusPanelText(6), "6 Errors(Messages)"); // the count stays as it was

    const QAbstractItemModel *model = win->MessBox()->model();
    const auto icon
        = [&](int row) { return model->index(row, 0).data(Qt::DecorationRole).value<QIcon>(); };
    const auto colour = [&](int row) { return model->index(row, 0).data(Qt::ForegroundRole); };
    EXPECT_FALSE(icon(0).isNull());
    EXPECT_FALSE(icon(2).isNull());
    EXPECT_FALSE(icon(4).isNull());
    EXPECT_FALSE(icon(0).cacheKey() == icon(2).cacheKey()); // error and warning differ
    EXPECT_TRUE(colour(0).isValid());
    EXPECT_TRUE(colour(2).isValid());
    EXPECT_NE(colour(0).value<QColor>(), colour(2).value<QColor>());
    // A line without a kind looks as before: no icon, the list's own colour, the same height.
    EXPECT_FALSE(model->index(1, 0).data(Qt::DecorationRole).isValid());
    EXPECT_FALSE(colour(1).isValid());
    EXPECT_EQ(win->MessBox()->sizeHintForRow(0), win->MessBox()->sizeHintForRow(1));

    // Find in files' hits carry no kind: the counts go.
    win->ShowGrepHits({ "Grep * blink.asm * LINE: 1,3 : start" }, 3);
    EXPECT_TRUE(counts->isHidden());
    // A hit's jump highlights exactly the found text.
    win->ClearallMarks1Click();
    win->MessBox()->setCurrentRow(0);
    win->MessBoxDblClick();
    ASSERT_EQ(ActiveFile(), proj + "blink.asm");
    TEditWindow *w = win->ActiveEditWindow();
    EXPECT_EQ(w->SM()->CaretColumn(), 3);
    EXPECT_EQ(w->SM()->HighlightCount(), 1);
    Messages("Warning[2] * sub/delay.asm * Line: 1,9 : w\n");
    EXPECT_EQ(counts->text(), "1 warning");
    win->ClearMessages1Click();
    EXPECT_TRUE(counts->isHidden());
}

} // namespace
