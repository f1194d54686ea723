// Document windows: matching by document name, save, save as, save all, the close
// question, Close All, external changes, excluded types, failed saves.
#include "shellfixture.h"

#include <QMdiArea>
#include <QTabBar>

using namespace keldo;
using namespace keldo::test;

namespace
{

// Opens, saves and closes document windows on real files in the test's home directory, then checks
// the window list, the texts and the bytes on disk. Dialogs are answered from a queue: a test
// queues its answers before the action that asks, and afterwards reads the questions from
// dialogs.asked or Texts. SetUp starts the window first, because the project and document settings
// are reached through it, and then sets the directory, default extension, masks and excluded types
// that the tests rely on. The mask rules have a table and a fixture of their own.
class Documents : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        StartQuiet();
        win->Project().projtpath = homePath;
        win->DocConfig().defext = "ASM";
        win->DocConfig().syntaxMasks[0] = "*.ASM;*.A51;*.INC";
        win->DocConfig().syntaxMasks[2] = "*.INC";
        win->DocConfig().excludedExt = "gif,jpg,bmp,png,htm";
    }
};

TEST_F(Documents, NewFileTwiceBringsTheUntitledWindowBack)
{
    win->New1Click();
    // Nothing was typed into the first untitled window, so the second request returns to it
    // instead of adding another.
    win->New1Click();
    ASSERT_EQ(win->EditWindows().size(), 1);
    EXPECT_EQ(win->EditWindows()[0]->windowTitle(), "<<untitled>>");
    EXPECT_EQ(win->TabSet()->count(), 1);
    EXPECT_TRUE(win->TabSet()->isVisible()); // windows open maximised
}

TEST_F(Documents, SameDocumentNameInAnotherDirectoryShowsTheOpenWindow)
{
    WriteFile(homePath + "A/MAIN.ASM", "first\n");
    WriteFile(homePath + "b/main.asm", "second\n");
    TEditWindow *w = win->OpenEditWindow(homePath + "A/MAIN.ASM");
    ASSERT_NE(w, nullptr);
    // The names differ in case as well as in directory, and still count as the same document. The
    // caller gets the window already open, and the text of the second file is not loaded into it.
    EXPECT_EQ(win->OpenEditWindow(homePath + "b/main.asm"), w);
    EXPECT_EQ(win->EditWindows().size(), 1);
    EXPECT_EQ(w->SM()->Text(), "first\n");
    // The caption is the full name when the directory is not the project's.
    EXPECT_EQ(w->windowTitle(), homePath + "A/MAIN.ASM");
    win->Project().projtpath = homePath + "A/";
    TEditWindow *x = win->OpenEditWindow(homePath + "A/other.asm");
    EXPECT_EQ(x->windowTitle(), "other.asm");
}

TEST_F(Documents, StoredCapitalsFindTheRealFile)
{
    WriteFile(homePath + "src/Main.asm", "x\n");
    // Both the directory and the file name are matched without regard to case. The window then
    // takes the spelling found on disk, not the one asked for.
    TEditWindow *w = win->OpenEditWindow(homePath + "SRC/MAIN.ASM");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->FileName(), homePath + "src/Main.asm");
    EXPECT_EQ(w->DocName(), "Main.asm");
    EXPECT_EQ(w->SM()->Text(), "x\n");
}

TEST_F(Documents, EightBitFileReadsInTheCodePageOfTheSetting)
{
    // "Привет" in Windows-1251, then a byte that is no letter of it would be lost in UTF-8.
    const QByteArray cp1251("\xcf\xf0\xe8\xe2\xe5\xf2\r\n\x00\x98", 10);
    // The array was built with its length, 10 (six letters, CR, LF and two more bytes), because it
    // contains a zero byte at which QByteArray would otherwise end the text.
    WriteFile(homePath + "ru.asm", cp1251);
    // The code page is set before the file is opened, as the bytes are decoded on opening.
    win->SetCodePage(TTextEncoding::Windows1251);
    TEditWindow *w = win->OpenEditWindow(homePath + "ru.asm");
    EXPECT_TRUE(w->SM()->Text().startsWith(QString::fromUtf8("Привет\r\n")));
    // Windows-1251 assigns no character to 0x98, so this also shows that decoding keeps such a
    // byte, and the zero byte, instead of replacing them.
    win->Save1Click(); // unchanged text, the same bytes
    EXPECT_EQ(ReadFile(homePath + "ru.asm"), cp1251);
    // A character the code page has no byte for stops the save; the old file stays.
    Type(w, QString::fromUtf8("€ü✓"));
    // Windows-1251 has the euro sign but neither ü nor the check mark. One such character is
    // enough to refuse the whole save, so no partly converted file is written.
    win->Save1Click();
    ASSERT_FALSE(dialogs.asked.empty());
    EXPECT_TRUE(w->SM()->Modified());
    EXPECT_EQ(ReadFile(homePath + "ru.asm"), cp1251);
}

TEST_F(Documents, InvalidNameIsRefused)
{
    // A refused name gives a null pointer as well as a message, so callers have to test the result
    // before using it.
    EXPECT_EQ(win->OpenEditWindow(homePath + "a<b>.asm"), nullptr);
    EXPECT_EQ(dialogs.Texts(), QStringList { "Error in filename: " + homePath + "a<b>.asm" });
    EXPECT_TRUE(win->EditWindows().isEmpty());
}

// The expected number counts from 1: a match in masks[0] gives 1, in masks[2] gives 3, and 0 means
// that no mask matched.
struct SyntaxCase {
    const char *name;
    QString masks[3];
    QString file;
    int expected;
};

// ShellFixture is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second ::testing::Test base.
class SyntaxOfFile : public ShellFixture, public ::testing::WithParamInterface<SyntaxCase>
{
};

TEST_P(SyntaxOfFile, MaskRules)
{
    StartQuiet();
    const SyntaxCase &c = GetParam();
    // All three masks are overwritten, empty ones included, so no mask set earlier can affect the
    // result.
    for (int i = 0; i < 3; ++i)
        win->DocConfig().syntaxMasks[i] = c.masks[i];
    EXPECT_EQ(win->SyntaxOfFile(c.file), c.expected);
}

// Words in a mask are cut to three letters, but the file's extension is not: "*.ASMX" matches
// a.asm, while main.asm51 and page.HTML match nothing. x.inc fits masks 1 and 3 and gets 3. K is
// the eleventh word of its mask and is ignored. A name without an extension gets 1 even though the
// first mask is empty.
INSTANTIATE_TEST_SUITE_P(Table, SyntaxOfFile,
    ::testing::Values(SyntaxCase { "first", { "*.ASM;*.A51", "", "" }, "main.A51", 1 },
        SyntaxCase { "fourLettersNeverMatch", { "*.ASM;*.A51", "", "" }, "main.asm51", 0 },
        SyntaxCase { "lastMatchWins", { "*.asm;*.inc", "", "*.inc" }, "x.inc", 3 },
        SyntaxCase { "noExtensionIsOne", { "", "*.C", "" }, "makefile", 1 },
        SyntaxCase { "html", { "*.HTM", "", "" }, "page.HTML", 0 },
        SyntaxCase { "wordsCutToThree", { "*.ASMX", "", "" }, "a.asm", 1 },
        SyntaxCase { "second", { "*.ASM", "*.C;*.H", "" }, "dir/x.h", 2 },
        SyntaxCase { "onlyFirstTenWords", { "*.A;*.B;*.C;*.D;*.E;*.F;*.G;*.H;*.I;*.J;*.K", "", "" },
            "z.k", 0 },
        SyntaxCase { "blanksTrimmed", { "  *.ASM ; *.INC  ", "", "" }, "z.inc", 1 },
        SyntaxCase { "nothing", { "*.ASM", "*.C", "*.H" }, "notes.txt", 0 }),
    [](const auto &tc) { return std::string(tc.param.name); });

TEST_F(Documents, SaveAsOffersUntitledWithTheDefaultExtension)
{
    TEditWindow *w = win->OpenEditWindow(QString());
    Type(w, "nop\n");
    // The handler runs when the dialog is asked for, so it can check the offered name before it
    // answers. Its answer has no extension, and the save has to add the default one: "test"
    // becomes test.ASM.
    dialogs.Then([&](const TDialogRequest &r) {
        EXPECT_EQ(r.kind, TDialogRequest::SaveFile);
        EXPECT_EQ(r.caption, "Save File");
        EXPECT_EQ(r.value, homePath + "Untitled1.ASM");
        TDialogAnswer a;
        a.text = homePath + "test";
        return a;
    });
    win->SaveAs1Click();
    EXPECT_EQ(w->FileName(), homePath + "test.ASM");
    EXPECT_EQ(ReadFile(homePath + "test.ASM"), "nop\n");
    EXPECT_FALSE(w->SM()->Modified());
    EXPECT_EQ(win->TabSet()->tabText(0), "test.ASM");
    // The save chose the syntax from the new name: test.ASM matches masks[0], which is parser 1.
    EXPECT_EQ(w->SM()->ActiveParser(), 1);
}

TEST_F(Documents, SaveAllGivesUntitledTheDefaultExtension)
{
    WriteFile(homePath + "named.asm", "a\n");
    TEditWindow *named = win->OpenEditWindow(homePath + "named.asm");
    Type(named, "b");
    TEditWindow *untitled = win->OpenEditWindow(QString());
    Type(untitled, "c");
    // One answer is enough, since the named window is written to its own file without a dialog.
    // The chosen x.inc has its extension replaced by the default ASM.
    dialogs.File(homePath + "x.inc");
    win->SaveAllClick();
    // Type inserts at the caret, which is at the start of a freshly opened file, hence "ba".
    EXPECT_EQ(ReadFile(homePath + "named.asm"), "ba\n");
    EXPECT_EQ(ReadFile(homePath + "x.ASM"), "c");
    EXPECT_FALSE(QFile::exists(homePath + "x.inc"));
    EXPECT_EQ(untitled->DocName(), "x.ASM");
}

TEST_F(Documents, SavingPlainTextReChoosesTheSyntax)
{
    WriteFile(homePath + "README.TXT", "hello\n");
    dialogs.File(homePath + "README.TXT");
    win->Open1Click();
    TEditWindow *w = win->ActiveEditWindow();
    ASSERT_NE(w, nullptr);
    // No mask lists TXT. Opening through the dialog gives such a file parser 4, but saving chooses
    // again and ends at parser 1 with highlighting switched off.
    EXPECT_EQ(w->SM()->ActiveParser(), 4);
    Type(w, "x");
    win->Save1Click();
    EXPECT_EQ(w->SM()->ActiveParser(), 1);
    EXPECT_FALSE(w->SM()->HasOption(smoSyntaxHighlight));
}

TEST_F(Documents, ExcludedTypesGoToTheDesktopOnThreeCharacters)
{
    QStringList handed;
    // Replacing the hook records the names handed over, so the test launches no desktop program.
    win->m_runDocument = [&](const QString &f) { handed << f; };
    // The comparison ignores case and uses three characters of the extension: GIF matches "gif",
    // and html matches "htm".
    for (const char *f : { "picture.GIF", "notes.html" }) {
        WriteFile(homePath + f, "x");
        dialogs.File(homePath + f);
        win->Open1Click();
    }
    EXPECT_EQ(handed, (QStringList { homePath + "picture.GIF", homePath + "notes.html" }));
    EXPECT_TRUE(win->EditWindows().isEmpty());
}

TEST_F(Documents, CloseQuestionCancelNoYes)
{
    WriteFile(homePath + "a.asm", "a\n");
    TEditWindow *w = win->OpenEditWindow(homePath + "a.asm");
    Type(w, "x");
    const QString q = "a.asm has been modified, Save ?";

    // Cancel must leave both the window and the unsaved "x" alone, because the next close saves
    // that same text.
    dialogs.Button(mbCancel);
    win->Close1Click();
    ASSERT_EQ(win->EditWindows().size(), 1);
    EXPECT_EQ(dialogs.asked.back().text, q);
    EXPECT_EQ(dialogs.asked.back().buttons, mbYesNoCancel);

    dialogs.Button(mbYes);
    win->Close1Click();
    // Lets events posted by the close run before the window list is read.
    QApplication::processEvents();
    EXPECT_TRUE(win->EditWindows().isEmpty());
    EXPECT_EQ(ReadFile(homePath + "a.asm"), "xa\n");

    w = win->OpenEditWindow(homePath + "a.asm");
    Type(w, "y");
    // After No the file must still hold "xa" from the earlier Yes, without the "y".
    dialogs.Button(mbNo);
    win->Close1Click();
    QApplication::processEvents();
    EXPECT_TRUE(win->EditWindows().isEmpty());
    EXPECT_EQ(ReadFile(homePath + "a.asm"), "xa\n");
    // The closed file leads the recent files, which are on disk.
    EXPECT_EQ(win->Recent().files.value(0), homePath + "a.asm");
    EXPECT_TRUE(ReadFile(homePath + "recent.fls").startsWith((homePath + "a.asm\r\n").toUtf8()));
}

TEST_F(Documents, YesWithCancelledSaveAsKeepsTheWindow)
{
    TEditWindow *w = win->OpenEditWindow(QString());
    Type(w, "precious");
    // Answers are used in the order they were queued. The close has to stop when the Save As is
    // cancelled, since the window holds the only copy of the text.
    dialogs.Button(mbYes);
    dialogs.Cancel(); // the Save As that Yes opens
    win->Close1Click();
    QApplication::processEvents();
    ASSERT_EQ(win->EditWindows().size(), 1);
    EXPECT_EQ(w->SM()->Text(), "precious");
}

TEST_F(Documents, YesOnAnUntitledWindowSavesItUnderTheChosenName)
{
    TEditWindow *w = win->OpenEditWindow(QString());
    Type(w, "kept");
    dialogs.Button(mbYes);
    // Answers the Save As that follows Yes. The text must be in fresh.asm by the time the window
    // is gone.
    dialogs.File(homePath + "fresh.asm");
    win->Close1Click();
    QApplication::processEvents();
    EXPECT_TRUE(win->EditWindows().isEmpty());
    EXPECT_EQ(ReadFile(homePath + "fresh.asm"), "kept");
}

TEST_F(Documents, CloseAllWithACancelLeavesThatWindow)
{
    for (const char *n : { "a.asm", "b.asm", "c.asm" }) {
        WriteFile(homePath + n, "");
        Type(win->OpenEditWindow(homePath + n), "m");
    }
    // Windows are asked from the last to the first: c (No), b (Cancel), a (No).
    dialogs.Button(mbNo);
    dialogs.Button(mbCancel);
    dialogs.Button(mbNo);
    // The result is false because one window refused, yet the Cancel does not end the round: a.asm
    // is still asked about and closed.
    EXPECT_FALSE(win->CloseAll1Click());
    ASSERT_EQ(win->EditWindows().size(), 1);
    EXPECT_EQ(win->EditWindows()[0]->DocName(), "b.asm");
    EXPECT_EQ(dialogs.Texts(),
        (QStringList { "c.asm has been modified, Save ?", "b.asm has been modified, Save ?",
            "a.asm has been modified, Save ?" }));
    EXPECT_EQ(win->TabSet()->count(), 1);
    EXPECT_EQ(win->TabSet()->tabText(0), "b.asm");
}

TEST_F(Documents, FailedSaveKeepsTextModifiedAndTheOldFile)
{
    WriteFile(homePath + "ro/keep.asm", "old\n");
    TEditWindow *w = win->OpenEditWindow(homePath + "ro/keep.asm");
    Type(w, "new ");
    // The file's place is taken by a directory: no save can succeed there.
    QFile::remove(homePath + "ro/keep.asm");
    // The subdirectory keeps the directory from being empty, so it cannot be removed with a plain
    // rmdir to make room for the file.
    QDir().mkpath(homePath + "ro/keep.asm/sub");
    win->Save1Click();
    ASSERT_FALSE(dialogs.asked.empty());
    // Only the start of the message is compared, which leaves the text after the file name open.
    EXPECT_TRUE(
        dialogs.asked.back().text.startsWith("Cannot create file " + homePath + "ro/keep.asm"))
        << dialogs.asked.back().text.toStdString();
    EXPECT_TRUE(w->SM()->Modified());
    EXPECT_EQ(w->SM()->Text(), "new old\n");
    EXPECT_TRUE(QFileInfo(homePath + "ro/keep.asm/sub").isDir());
}

TEST_F(Documents, ExternalChangeAskedUntilReloaded)
{
    WriteFile(homePath + "t.asm", "one\n");
    TEditWindow *w = win->OpenEditWindow(homePath + "t.asm");
    // A check with nothing changed must stay silent, so the questions below come from the rewrite
    // alone.
    win->CheckExternalChanges();
    EXPECT_TRUE(dialogs.asked.empty());
    WriteFile(homePath + "t.asm", "two lines\nnow\n");
    const QString q = "File: t.asm was changed externaly, Reload?";
    // No keeps the old text and the old stamp, so the next check finds the same difference and
    // asks again.
    dialogs.Button(mbNo);
    win->CheckExternalChanges();
    EXPECT_EQ(dialogs.Texts(), QStringList { q });
    dialogs.Button(mbYes);
    win->CheckExternalChanges();
    EXPECT_EQ(dialogs.Count(q), 2);
    EXPECT_EQ(w->SM()->Text(), "two lines\nnow\n");
    win->CheckExternalChanges();
    EXPECT_EQ(dialogs.Count(q), 2); // the new stamp ends the question
}

TEST_F(Documents, WindowStateComesBackWithTheCaret)
{
    WriteFile(homePath + "w.asm", "l1\nline two\nl3\n");
    TEditWindow *w = win->OpenEditWindow(homePath + "w.asm");
    w->SM()->SetCaret(4, 2);
    win->Close1Click();
    QApplication::processEvents();
    // Closing the window wrote its state under the document name without a directory, so the
    // section is "w.asm".
    const TProfileFile st(homePath + "winstate.ini");
    EXPECT_EQ(st.ReadInteger("w.asm", "CurX", 0), 4);
    EXPECT_EQ(st.ReadInteger("w.asm", "CurY", 0), 2);
    win->Project().projtpath = homePath; // the last window's close left no project
    w = win->OpenEditWindow(homePath + "w.asm");
    EXPECT_EQ(w->SM()->CaretColumn(), 4);
    EXPECT_EQ(w->SM()->CaretLine(), 2);
}

TEST_F(Documents, AutoSaveSavesTheActiveModifiedWindowOnly)
{
    WriteFile(homePath + "a.asm", "");
    WriteFile(homePath + "b.asm", "");
    TEditWindow *a = win->OpenEditWindow(homePath + "a.asm");
    Type(a, "A");
    TEditWindow *b = win->OpenEditWindow(homePath + "b.asm");
    Type(b, "B");
    TEditWindow *u = win->OpenEditWindow(QString());
    Type(u, "U");
    // Three modified windows are open by now: a and b with files, u without a name.
    win->DocConfig().autoSave = true;
    win->ApplyAutoSave();
    // The window opened last is u, so b has to be made active for the first pass to have a file to
    // save.
    win->MdiArea()->setActiveSubWindow(b);
    // The timer's handler is called directly, so the test does not wait for an interval.
    win->ASaveTimer();
    EXPECT_EQ(ReadFile(homePath + "b.asm"), "B");
    EXPECT_EQ(ReadFile(homePath + "a.asm"), "");
    // With autoAll set, the pass also reaches windows that are not active, and a.asm is written at
    // last.
    win->DocConfig().autoAll = true;
    win->ASaveTimer();
    EXPECT_EQ(ReadFile(homePath + "a.asm"), "A");
    EXPECT_TRUE(u->SM()->Modified()); // untitled windows are never auto-saved
    // Saving u would need a name from the user, so an empty list also shows that auto-save opened
    // no Save As.
    EXPECT_TRUE(dialogs.asked.empty());
}

} // namespace
