// The small windows through the main window: about box, clipboard viewer, window list and
// value viewer.
#include "shellfixture.h"

#include "shell/taboutbox.h"
#include "shell/tclipb.h"
#include "shell/tdf.h"
#include "shell/twlistfrm.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace keldo;
using namespace keldo::test;

namespace
{

// Each test here begins once the base set-up and then StartQuiet have run, in that order, so a new
// test can use win, dialogs and homePath straight away.
class SmallWindows : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        StartQuiet();
    }
};

TEST_F(SmallWindows, AboutShowsTheBuildsVersionAndHandsTheAddressesOn)
{
    QStringList handed;
    // The hook collects the addresses in a list. It has to be in place before About1Click, because
    // both button clicks happen while that call is still running.
    win->m_runDocument = [&](const QString &d) { handed << d; };
    QString version;
    // The answer is queued before the dialog is opened. The clicks belong inside it, since the box
    // is reached only through the request.
    dialogs.Then([&](const TDialogRequest &r) {
        auto *box = qobject_cast<TAboutBox *>(r.dialog);
        // EXPECT is needed here: the ASSERT macros return without a value, which a lambda
        // returning TDialogAnswer cannot do. The if below guards the null case instead.
        EXPECT_NE(box, nullptr);
        EXPECT_EQ(r.caption, QStringLiteral("About"));
        if (box) {
            version = box->VersionText();
            QTest::mouseClick(box->WebButton(), Qt::LeftButton);
            QTest::mouseClick(box->MailButton(), Qt::LeftButton);
        }
        TDialogAnswer a;
        a.button = mbOK;
        return a;
    });
    win->About1Click();
    EXPECT_EQ(version, QStringLiteral(KELDO_VERSION));
    // The size must be exactly two before handed[0] and handed[1] may be indexed.
    ASSERT_EQ(handed.size(), 2);
    EXPECT_TRUE(handed[0].startsWith("https://"));
    EXPECT_TRUE(handed[1].startsWith("mailto: "));
}

TEST_F(SmallWindows, ClipboardViewerLogsEveryText)
{
    ASSERT_NE(win->Clipb(), nullptr);
    EXPECT_FALSE(win->Clipb()->isVisible());
    QGuiApplication::clipboard()->setText("first");
    QGuiApplication::clipboard()->setText("second");
    // The change notices may arrive through the event loop, so the comparison is retried until it
    // holds or times out. Both texts were set while the viewer was hidden, so it must log without
    // being shown.
    QTRY_COMPARE(win->Clipb()->Memo1()->toPlainText(), QStringLiteral("first\nsecond\n"));
    win->ShowClipboard1Click();
    EXPECT_TRUE(win->Clipb()->isVisible());
    EXPECT_EQ(win->Clipb()->windowTitle(), QStringLiteral("Clipboard Viewer"));
    // The label holds just the latest text, while the memo above keeps both.
    EXPECT_EQ(win->Clipb()->ClipboardViewer1()->text(), QStringLiteral("second"));
}

TEST_F(SmallWindows, WindowListEntriesAndChoices)
{
    for (const char *n : { "a.asm", "b.asm", "c.asm" }) {
        WriteFile(homePath + n, "x\r\n");
        ASSERT_TRUE(win->OpenEditWindow(homePath + n));
    }
    const QList<TEditWindow *> windows = win->EditWindows();
    win->MdiArea()->setActiveSubWindow(windows[1]);
    QStringList entries;
    int preselected = -1;
    // The answer runs after choose has returned, so row is captured by value; a reference to the
    // parameter would dangle. The results go out through entries and preselected.
    auto choose = [&](int row) {
        dialogs.Then([&, row](const TDialogRequest &r) {
            auto *dlg = qobject_cast<TWListFrm *>(r.dialog);
            EXPECT_NE(dlg, nullptr);
            TDialogAnswer a;
            if (!dlg)
                return a;
            entries.clear();
            for (int i = 0; i < dlg->WList()->count(); ++i)
                entries << dlg->WList()->item(i)->text();
            // The row is read before setCurrentRow, otherwise the test would see its own choice.
            preselected = dlg->WList()->currentRow();
            dlg->WList()->setCurrentRow(row);
            a.button = mbOK;
            return a;
        });
    };
    choose(0);
    win->WinLst();
    // Three edit windows and three fixed entries make six. The windows are listed in the reverse
    // of the EditWindows order.
    ASSERT_EQ(entries.size(), 6);
    EXPECT_EQ(entries.mid(0, 3),
        QStringList(
            { windows[2]->windowTitle(), windows[1]->windowTitle(), windows[0]->windowTitle() }));
    EXPECT_EQ(entries.mid(3), QStringList({ "Project Tree", "Message Tray", "Notes" }));
    // Of the three windows, windows[1] was made active, and it stands in row 1 of the reversed
    // list as well.
    EXPECT_EQ(preselected, 1);
    EXPECT_EQ(win->ActiveEditWindow(), windows[2]);

    // The fifth entry opens the message tray.
    win->MessBox()->addItems({ "Error[1] * a.asm * Line: 1,1 : x",
        "Error[2] * a.asm * Line: 1,1 : y", "Error[3] * a.asm * Line: 1,1 : z" });
    // The tray is closed first so that its height is a baseline; any growth then comes from the
    // choice.
    win->WinCloseTray();
    const int closed = win->TrayHeight();
    // Rows count from 0: the windows take 0 to 2, the project tree 3 and the message tray 4.
    choose(4);
    win->WinLst();
    EXPECT_GT(win->TrayHeight(), closed);
}

TEST_F(SmallWindows, ValueViewerRows)
{
    win->TIClick();
    TDF *df = win->ValueViewer();
    ASSERT_NE(df, nullptr);
    EXPECT_EQ(df->windowTitle(), QStringLiteral("Debug Form"));
    const QStringList labels = { "projtpath", "projname", "projext", "ExpandProjName",
        "ExpandProjFileName", "ExpandNotesNAme", "configpath", "configfile", "exepath",
        "pluginpath", "SelStart", "SelLength", "SelText", "HelpFile", "HelpContext" };
    // Viewer rows count from 1 and the list from 0, hence row - 1. Rows 11 to 13 describe a
    // selection and are left out while no window is open.
    for (int row = 1; row <= 15; ++row)
        if (row < 11 || row > 13) {
            EXPECT_EQ(df->Label(row), labels[row - 1]) << row;
        }
    EXPECT_EQ(df->Value(9), G().exepath);
    EXPECT_EQ(df->Value(15), QStringLiteral("0"));
    EXPECT_TRUE(df->Label(11).isEmpty()); // no window yet

    WriteFile(homePath + "s.asm", "hello world\r\n");
    TEditWindow *w = win->OpenEditWindow(homePath + "s.asm");
    ASSERT_NE(w, nullptr);
    // In "hello world" offset 6 is the w, and five characters from there give "world".
    w->SM()->Select(6, 5);
    win->TIClick();
    EXPECT_EQ(df->Value(11), QStringLiteral("6"));
    EXPECT_EQ(df->Value(12), QStringLiteral("5"));
    EXPECT_EQ(df->Value(13), QStringLiteral("world"));
    // With no window the selection rows keep what they showed.
    win->CloseAll1Click();
    win->TIClick();
    EXPECT_EQ(df->Value(13), QStringLiteral("world"));
    // The same viewer object serves each click, so the pointer taken after the first one stays
    // valid throughout.
    EXPECT_EQ(win->ValueViewer(), df);
}

} // namespace
