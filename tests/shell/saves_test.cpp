// Saving through the main window never writes over what another program put into a file:
// unmodified windows are not written, a file changed on disk is overwritten only on a Yes,
// auto-save tells a refusal once per change.
#include "shellfixture.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>

using namespace keldo;
using namespace keldo::test;

namespace
{

// The fixture sets up a configuration with one tool and starts the window. The tests then change
// files behind the program's back and compare the bytes on disk with the questions that were
// asked.
class Saves : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
        // The Build tool runs "true", which does nothing and succeeds. What changes on disk during
        // a build therefore comes from the saving that #SAVEALL asks for.
        WriteFile(homePath + "configs/t.cfg",
            "[General]\r\nName=Test\r\nFileFilter11=Asm\r\nFileFilter12=*.ASM\r\n"
            "DefExt=ASM\r\n[ToolsList]\r\n1=Build\r\n"
            "[Build]\r\nProgram=true\r\nParams=#SAVEALL #NOMBOX\r\n");
        Ini("[Global]\r\nTips=0\r\nLast Config=t.cfg\r\n");
        Start();
        win->Project().projtpath = homePath;
        win->DocConfig().defext = "ASM";
    }
    // What another program does: a line added at the end.
    void AppendOnDisk(const QString &path, const QByteArray &line)
    {
        // The file is closed when f goes out of scope, so the line is on disk before the test goes
        // on.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(line);
    }
};

// One way to save: name appears in the test's name and also selects the checks that apply to it;
// run carries it out on the main window.
struct SaveCommand {
    const char *name;
    std::function<void(TMainWindow *)> run;
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const SaveCommand &c, std::ostream *os)
{
    *os << c.name;
}

class SaveCommands : public Saves, public ::testing::WithParamInterface<SaveCommand>
{
};

TEST_P(SaveCommands, UnmodifiedWindowLeavesTheChangedFileAlone)
{
    WriteFile(homePath + "blinky.asm", "loop: sjmp loop\n");
    WriteFile(homePath + "other.asm", "nop\n");
    TEditWindow *blinky = win->OpenEditWindow(homePath + "blinky.asm");
    TEditWindow *other = win->OpenEditWindow(homePath + "other.asm");
    ASSERT_NE(blinky, nullptr);
    ASSERT_NE(other, nullptr);
    // The second window has a change of its own, so a command that saves all has real work beside
    // the window it must leave alone.
    Type(other, "; edited\n");
    // Save works on the window in front, and other.asm was opened last, so blinky is brought
    // forward first.
    win->MdiArea()->setActiveSubWindow(blinky);
    AppendOnDisk(homePath + "blinky.asm", "        end\n");

    GetParam().run(win.get());

    // The line added from outside is still there: the window's older text was not written back.
    EXPECT_EQ(ReadFile(homePath + "blinky.asm"), "loop: sjmp loop\n        end\n");
    EXPECT_FALSE(blinky->SM()->Modified());
    // Plain Save touches the front window only, so other.asm is checked just for the two commands
    // that save all.
    if (std::string(GetParam().name) != "Save") {
        EXPECT_EQ(ReadFile(homePath + "other.asm"), "; edited\nnop\n");
    }
    // The stamp was not renewed: a tool's reload question still comes for blinky.
    EXPECT_TRUE(blinky->ChangedOnDisk());
    if (std::string(GetParam().name) == "BuildWithSaveAll") {
        EXPECT_EQ(dialogs.Count("File: blinky.asm was changed externaly, Reload?"), 1)
            << dialogs.Texts().join('|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, SaveCommands,
    ::testing::Values(SaveCommand { "Save", [](TMainWindow *w) { w->Save1Click(); } },
        SaveCommand { "SaveAll", [](TMainWindow *w) { w->SaveAllClick(); } },
        SaveCommand { "BuildWithSaveAll",
            [](TMainWindow *w) {
                // The spy is connected before the tool is started. wait() then runs the event loop
                // until the tool reports its end, at most 30 seconds, so the checks see the
                // finished build.
                QSignalSpy ended(w, &TMainWindow::ToolFinished);
                w->T11Click(0);
                EXPECT_TRUE(ended.wait(30000));
            } }),
    [](const auto &tc) { return std::string(tc.param.name); });

TEST_F(Saves, ModifiedWindowAsksBeforeOverwritingAChangedFile)
{
    WriteFile(homePath + "a.asm", "one\n");
    TEditWindow *w = win->OpenEditWindow(homePath + "a.asm");
    Type(w, "mine ");
    AppendOnDisk(homePath + "a.asm", "theirs\n");
    const QString q = "File: a.asm was changed on disk since it was read. Overwrite it?";

    // A No leaves both sides as they are: the file keeps the foreign line, and the window keeps
    // its change and still counts as modified.
    dialogs.Button(mbNo);
    win->Save1Click();
    EXPECT_EQ(dialogs.Texts(), QStringList { q });
    EXPECT_EQ(ReadFile(homePath + "a.asm"), "one\ntheirs\n");
    EXPECT_TRUE(w->SM()->Modified());

    // Save All goes on with the other windows after a No.
    WriteFile(homePath + "b.asm", "b\n");
    TEditWindow *b = win->OpenEditWindow(homePath + "b.asm");
    Type(b, "x");
    dialogs.Button(mbNo);
    win->SaveAllClick();
    // Two in all: one from Save and one from Save All, which asks again because the first No
    // settled nothing for good.
    EXPECT_EQ(dialogs.Count(q), 2);
    EXPECT_EQ(ReadFile(homePath + "a.asm"), "one\ntheirs\n");
    EXPECT_EQ(ReadFile(homePath + "b.asm"), "xb\n");

    // b.asm was opened last and is in front, so Save would otherwise go to it.
    win->MdiArea()->setActiveSubWindow(w);
    dialogs.Button(mbYes);
    win->Save1Click();
    // A Yes writes the window's whole text and merges nothing: "theirs" is gone from the file.
    EXPECT_EQ(ReadFile(homePath + "a.asm"), "mine one\n");
    EXPECT_FALSE(w->SM()->Modified());
    // The save also renewed the stamp, so the program's own writing is not taken for a foreign
    // change.
    EXPECT_FALSE(w->ChangedOnDisk());
}

// The exception to leaving unmodified windows unwritten: while the name has no file, Save creates
// it, here from an empty text. Opening alone creates nothing.
TEST_F(Saves, NewNameIsCreatedByTheFirstSaveEvenUnmodified)
{
    TEditWindow *w = win->OpenEditWindow(homePath + "fresh.asm");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(QFile::exists(homePath + "fresh.asm"));
    win->Save1Click();
    EXPECT_TRUE(QFile::exists(homePath + "fresh.asm"));
    EXPECT_TRUE(dialogs.asked.empty()) << dialogs.Texts().join('|').toStdString();
}

TEST_F(Saves, AutoSaveTellsEachRefusalOncePerChange)
{
    const QByteArray cp1252 = "caf\xe9\n";
    WriteFile(homePath + "c.asm", cp1252);
    WriteFile(homePath + "d.asm", "d\n");
    TEditWindow *c = win->OpenEditWindow(homePath + "c.asm");
    TEditWindow *d = win->OpenEditWindow(homePath + "d.asm");
    win->DocConfig().autoSave = true;
    win->DocConfig().autoAll = true;
    win->ApplyAutoSave();
    // Windows-1252 has no code for this letter, so the window cannot be saved in the encoding it
    // was read in.
    Type(c, QString::fromUtf8("Ж"));
    // The timer's handler is called directly, so the test need not wait for real time to pass.
    // Three ticks must give one message.
    for (int tick = 0; tick < 3; ++tick)
        win->ASaveTimer();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_TRUE(dialogs.asked[0].text.contains("cannot be written in Windows-1252"))
        << dialogs.asked[0].text.toStdString();
    Type(c, "x"); // a new change: the refusal is told again, once
    win->ASaveTimer();
    win->ASaveTimer();
    EXPECT_EQ(dialogs.asked.size(), 2u);
    // The refused saves have not touched the file, not even in part.
    EXPECT_EQ(ReadFile(homePath + "c.asm"), cp1252);

    // A file changed on disk is not overwritten by the timer, and it asks nothing.
    Type(d, "mine ");
    AppendOnDisk(homePath + "d.asm", "theirs\n");
    win->ASaveTimer();
    EXPECT_EQ(ReadFile(homePath + "d.asm"), "d\ntheirs\n");
    // Still two: this tick neither asked about d.asm nor repeated the refusal for c.asm, which has
    // not changed since.
    EXPECT_EQ(dialogs.asked.size(), 2u);
    EXPECT_TRUE(d->SM()->Modified());
}

TEST_F(Saves, SavingAgainRemovesWhatAKilledSaveLeftBeside)
{
    WriteFile(homePath + "s.asm", "old\n");
    // The name is a dot, the file's name, ".keldo-" and six characters, in the same folder as the
    // file. The next save of s.asm is expected to clear it away.
    WriteFile(homePath + ".s.asm.keldo-k1LLed", QByteArray(4096, 'x'));
    TEditWindow *w = win->OpenEditWindow(homePath + "s.asm");
    Type(w, "new ");
    win->Save1Click();
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(ReadFile(homePath + "s.asm"), "new old\n");
    EXPECT_FALSE(QFile::exists(homePath + ".s.asm.keldo-k1LLed"));
}

TEST_F(Saves, FileNameOf121CyrillicLettersSaves)
{
    // A name may have 255 bytes on the usual Linux file systems. A file beside it named like the
    // leftover in the test above adds 14 (the dot, ".keldo-" and six characters), and 246 + 14 =
    // 260 would be too long.
    const QString name = homePath + QString(121, QChar(0x0416)) + ".asm"; // 246 bytes
    WriteFile(name, "old\n");
    TEditWindow *w = win->OpenEditWindow(name);
    ASSERT_NE(w, nullptr);
    Type(w, "new ");
    win->Save1Click();
    EXPECT_TRUE(dialogs.asked.empty()) << dialogs.Texts().join('|').toStdString();
    EXPECT_EQ(ReadFile(name), "new old\n");
    EXPECT_FALSE(w->SM()->Modified());
}

TEST_F(Saves, SaveAsOffersTheEncodingSoATextOutsideTheCodePageCanBeSaved)
{
    WriteFile(homePath + "c.asm", "caf\xe9\n");
    TEditWindow *w = win->OpenEditWindow(homePath + "c.asm");
    Type(w, QString::fromUtf8("Ж"));
    // This save is refused, and the message itself points to Save As, which the rest of the test
    // follows.
    win->Save1Click();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_TRUE(dialogs.asked[0].text.endsWith("Save As can write it in another encoding."));
    // Answers the next dialog by code, so the request can be checked while it is being made.
    dialogs.Then([&](const TDialogRequest &r) {
        EXPECT_EQ(r.choiceLabel, "&Encoding:");
        EXPECT_TRUE(r.choices.contains("UTF-8"));
        EXPECT_EQ(r.choices.value(r.choice), "Windows-1252"); // the one it was read in
        TDialogAnswer a;
        a.text = homePath + "c.asm";
        // Looked up by name, so the test does not depend on the order of the list.
        a.choice = int(r.choices.indexOf("UTF-8"));
        return a;
    });
    win->SaveAs1Click();
    // The old letters are converted too: the é that was the single byte E9 is now the two bytes C3
    // A9.
    EXPECT_EQ(ReadFile(homePath + "c.asm"), QString::fromUtf8("Жcafé\n").toUtf8());
    EXPECT_FALSE(w->SM()->Modified());
    // The window keeps the new encoding.
    EXPECT_EQ(w->SM()->TextFormat().encoding, TTextEncoding::Utf8);
}

TEST_F(Saves, ReopenWithEncodingReadsTheFileAgainInThatCodePage)
{
    const QByteArray cp1251 = "\xcf\xf0\xe8\xe2\xe5\xf2\n"; // "Привет"
    WriteFile(homePath + "r.asm", cp1251);
    TEditWindow *w = win->OpenEditWindow(homePath + "r.asm"); // read as Windows-1252
    // These bytes are letters in Windows-1252 as well, so the file opens without an error and
    // merely reads wrongly.
    EXPECT_NE(w->SM()->Text(), QString::fromUtf8("Привет\n"));
    QAction *as1251 = w->ReopenEncodingMenu()->findChild<QAction *>("ReopenAs_Windows-1251");
    ASSERT_NE(as1251, nullptr);

    // Makes the window modified, so that reopening has to ask, and moves the caret from column 1
    // to column 2.
    Type(w, "x");
    dialogs.Button(mbNo); // keep the change
    as1251->trigger();
    EXPECT_EQ(dialogs.asked.back().text,
        "r.asm has been modified. Reopen it in Windows-1251 and lose the changes?");
    EXPECT_TRUE(w->SM()->Modified());

    dialogs.Button(mbYes);
    as1251->trigger();
    // The text comes from the file again, so the typed x is gone.
    EXPECT_EQ(w->SM()->Text(), QString::fromUtf8("Привет\n"));
    EXPECT_FALSE(w->SM()->Modified());
    EXPECT_EQ(w->SM()->CaretColumn(), 2); // the caret stays where it was
    w->SM()->SetCaret(1, 1);
    Type(w, QString::fromUtf8("Ж"));
    win->Save1Click();
    // The save uses the code page chosen at reopening: Ж is the byte C6 there, put before the six
    // letters already in the file.
    EXPECT_EQ(ReadFile(homePath + "r.asm"), "\xc6" + cp1251);

    // UTF-8 cannot be forced on bytes that are not UTF-8: said so, the text stays.
    QAction *asUtf8 = w->ReopenEncodingMenu()->findChild<QAction *>("ReopenAs_UTF-8");
    // The file now begins with C6 CF. In UTF-8, C6 opens a two-byte sequence and CF cannot
    // continue it, so the reading fails at the first letter.
    asUtf8->trigger();
    EXPECT_EQ(dialogs.asked.back().text, homePath + "r.asm is not valid UTF-8");
    EXPECT_EQ(w->SM()->Text(), QString::fromUtf8("ЖПривет\n"));
}

TEST_F(Saves, OpenFileTakesANameThatDoesNotExistYet)
{
    dialogs.Then([&](const TDialogRequest &r) {
        EXPECT_EQ(r.kind, TDialogRequest::OpenFile);
        // The dialog must be told to accept a name without a file; the answer below gives one.
        EXPECT_TRUE(r.mayNotExist);
        TDialogAnswer a;
        a.text = homePath + "later.asm";
        a.filterIndex = 2;
        return a;
    });
    win->Open1Click();
    TEditWindow *w = win->ActiveEditWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->FileName(), homePath + "later.asm");
    EXPECT_TRUE(w->SM()->Text().isEmpty());
    win->Save1Click();
    EXPECT_TRUE(QFile::exists(homePath + "later.asm"));
    // The open dialog is the only one: the first save to the new name asks nothing.
    EXPECT_EQ(dialogs.asked.size(), 1u);
}

} // namespace
