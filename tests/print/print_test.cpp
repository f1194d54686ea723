// Printing and Save as HTML / RTF through the main window: the print dialog's four sources
// into a PDF read back with poppler's tools, the export read back by real readers.
#include "shellfixture.h"

#include "editing/ui/tprinter.h"
#include "platform/paths.h"
#include "shell/tpd.h"

#include <Qsci/qscilexer.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace keldo;
using namespace keldo::test;

namespace
{

// Drives printing and export through the main window and checks the files that come out. Set-up
// turns the window's printer to a PDF file by answering Print Setup once; later prints use the
// same printer, and the tests read the pages back as text. Dialogs are answered from a queue, so a
// test queues its answers, in the order the dialogs appear, before it makes the call that opens
// them. The other fixtures leave out the PDF set-up; the export tests compare HTML and RTF with
// the editor's text and colours.
class Printing : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Checked before the window starts: a skip here leaves SetUp at once, and the test body is
        // not run.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty()
            || QStandardPaths::findExecutable("pdfinfo").isEmpty())
            GTEST_SKIP() << "poppler-utils is not installed";
        StartQuiet();
        pdf = homePath + "out.pdf";
        // What the user picks in Print Setup: print into a PDF file.
        dialogs.Then([this](const TDialogRequest &r) {
            auto *dlg = qobject_cast<QPrintDialog *>(r.dialog);
            EXPECT_NE(dlg, nullptr);
            if (dlg) {
                dlg->printer()->setOutputFormat(QPrinter::PdfFormat);
                dlg->printer()->setOutputFileName(pdf);
            }
            TDialogAnswer a;
            a.button = mbOK;
            return a;
        });
        win->PrintSetup1Click();
        win->Printer()->SetPrintDate(QDateTime(QDate(2026, 12, 24), QTime(9, 30)));
    }

    // Answers the print dialog with a source.
    void Choose(TPD::TSource source, int button = mbOK)
    {
        // The values are captured by copy because the answer runs later, when Choose has already
        // returned and its arguments are gone.
        dialogs.Then([source, button](const TDialogRequest &r) {
            auto *dlg = qobject_cast<TPD *>(r.dialog);
            EXPECT_NE(dlg, nullptr);
            if (dlg)
                dlg->SetSource(source);
            TDialogAnswer a;
            a.button = button;
            return a;
        });
    }

    TEditWindow *Open(const QString &name, const QByteArray &text)
    {
        WriteFile(homePath + name, text);
        return win->OpenEditWindow(homePath + name);
    }

    static QString Run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    int Pages() const
    {
        const QString info = Run("pdfinfo", { pdf });
        // pdfinfo prints a line such as "Pages: 3". Skipping the six characters of the label and
        // cutting at the line end leaves 3; without the label the result is 0.
        const qsizetype at = info.indexOf("Pages:");
        return at < 0 ? 0 : info.mid(at + 6).section('\n', 0, 0).trimmed().toInt();
    }
    // The -layout option keeps text side by side as on the page, which the check of the line
    // numbers in the margin relies on; the final dash sends the text to standard output.
    QString Text() const { return Run("pdftotext", { "-layout", pdf, "-" }); }

    QString pdf;
};

// Numbers run from 1 to n, so with the prefix "line" the last of 150 starts with line150, and
// finding that in the PDF shows that the end was printed.
QByteArray Lines(int n, const QByteArray &prefix)
{
    QByteArray out;
    for (int i = 1; i <= n; ++i)
        out += prefix + QByteArray::number(i) + "\tmov a, #" + QByteArray::number(i) + "\r\n";
    return out;
}

TEST_F(Printing, CurrentFileWithHeadersLineNumbersAndPages)
{
    TEditWindow *w
        = Open("blink.asm", Lines(150, "line") + "; " + QByteArray(300, 'w') + " END\r\n");
    ASSERT_NE(w, nullptr);
    QsciLexer *lexer = w->SM()->Parser(w->SM()->ActiveParser());
    // With a lexer the size is held by its styles, otherwise by the editor widget; the same choice
    // is made again after printing.
    const int sizeBefore = lexer ? lexer->font(0).pointSize() : w->SM()->font().pointSize();
    Choose(TPD::CurrentFile);
    win->Print1Click();
    ASSERT_TRUE(QFile::exists(pdf));
    const int pages = Pages();
    EXPECT_GE(pages, 3); // 151 lines at 10 points
    const QString text = Text();
    EXPECT_TRUE(text.contains("blink.asm"));
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(pages)));
    EXPECT_TRUE(text.contains("line150"));
    // Line numbers are printed in the margin; the long line wraps and ends on the page.
    EXPECT_TRUE(text.contains(QRegularExpression("\\b150\\s+line150")));
    EXPECT_TRUE(text.contains(" END"));
    // The window shows the text as before.
    const int sizeAfter = lexer ? lexer->font(0).pointSize() : w->SM()->font().pointSize();
    EXPECT_EQ(sizeAfter, sizeBefore);
}

TEST_F(Printing, SelectedBlockAndNoSelection)
{
    TEditWindow *w = Open("blink.asm", "first\r\nsecond\r\nthird\r\n");
    ASSERT_NE(w, nullptr);
    Choose(TPD::SelectedBlock);
    win->Print1Click();
    EXPECT_EQ(dialogs.Count("No Selection"), 1);
    EXPECT_EQ(dialogs.asked.back().caption, QStringLiteral("Print Selected Block"));
    EXPECT_FALSE(QFile::exists(pdf));

    // The word first and its CRLF take positions 0 to 6, so 7 is the start of second, which is 6
    // characters long.
    w->SM()->Select(7, 6); // "second"
    Choose(TPD::SelectedBlock);
    win->Print1Click();
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = Text();
    EXPECT_TRUE(text.contains("blink.asm (Block)"));
    EXPECT_TRUE(text.contains("second"));
    EXPECT_FALSE(text.contains("third"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("second"));
}

TEST_F(Printing, AllOpenFilesAskFirstAndStartEachOnANewPage)
{
    Open("a.asm", "alpha\r\n");
    Open("b.asm", "bravo\r\n");
    Open("c.asm", "charlie\r\n");
    Choose(TPD::AllOpenFiles);
    dialogs.Button(mbNo);
    win->Print1Click();
    EXPECT_EQ(dialogs.Count("You want to print all open files ?"), 1);
    EXPECT_FALSE(QFile::exists(pdf));

    Choose(TPD::AllOpenFiles);
    dialogs.Button(mbYes);
    win->Print1Click();
    ASSERT_TRUE(QFile::exists(pdf));
    // Three one-line files would fit on one page; three pages show that each file starts a new
    // one.
    EXPECT_EQ(Pages(), 3);
    const QString text = Text();
    for (const char *s : { "a.asm", "alpha", "b.asm", "bravo", "c.asm", "charlie" })
        EXPECT_TRUE(text.contains(s)) << s;
}

TEST_F(Printing, AllProjectFilesOpensTheTreeFirst)
{
    const QString proj = homePath + "p/";
    WriteFile(
        proj + "main.pro", "[PROJECT]\r\nName=MAIN\r\nProExt=.ASM\r\nConfigFile=AS31.CFG\r\n");
    WriteFile(proj + "main.asm", "; main\r\n        .inc delay.inc\r\n");
    WriteFile(proj + "delay.inc", "delay: ret ; included\r\n");
    ASSERT_TRUE(win->LoadProject(proj + "main.pro"));
    // Only one window is open at first. The project file does not name delay.inc, only the .inc
    // line in main.asm does, so its text in the PDF shows that the included file was fetched for
    // printing.
    ASSERT_EQ(win->EditWindows().size(), 1);
    Choose(TPD::AllProjectFiles);
    dialogs.Button(mbYes);
    win->Print1Click();
    EXPECT_EQ(dialogs.Count("You want to print all project files ?"), 1);
    // Agreeing to print is enough; loading the files must not raise a second question.
    EXPECT_EQ(dialogs.Count("You want to load all project files ?"), 0);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = Text();
    EXPECT_TRUE(text.contains("; main"));
    EXPECT_TRUE(text.contains("included"));
}

TEST_F(Printing, CancelPrintsNothing)
{
    Open("a.asm", "alpha\r\n");
    Choose(TPD::CurrentFile, mbCancel);
    win->Print1Click();
    EXPECT_FALSE(QFile::exists(pdf));
}

class NoPrinter : public ShellFixture
{
};

TEST_F(NoPrinter, PrintsIntoAPdfFileTheUserNames)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    StartQuiet();
    WriteFile(homePath + "x.asm", "hello\r\n");
    ASSERT_TRUE(win->OpenEditWindow(homePath + "x.asm"));
    dialogs.Button(mbOK); // the print dialog, current file
    // Given without an extension; .pdf is added, as the last check shows.
    dialogs.File(homePath + "x-printed");
    win->Print1Click();
    ASSERT_GE(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].caption, QStringLiteral("Print to PDF file"));
    EXPECT_TRUE(QFile::exists(homePath + "x-printed.pdf"));
}

class SaveAs : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        StartQuiet();
    }
};

TEST_F(SaveAs, HtmlKeepsTheWindowItsNameAndItsModifiedState)
{
    WriteFile(homePath + "README.TXT", "plain <text> & more\r\n");
    TEditWindow *w = win->OpenEditWindow(homePath + "README.TXT");
    ASSERT_NE(w, nullptr);
    const QString out = homePath + "README.htm";
    // Capturing by reference works here because the answer runs inside the SaveasHTML1Click call
    // below, while out still exists.
    dialogs.Then([&](const TDialogRequest &r) {
        EXPECT_EQ(r.caption, QStringLiteral("Save as HTML file"));
        EXPECT_EQ(FileNamePart(r.value), QStringLiteral("README.htm"));
        EXPECT_EQ(r.filter, QStringLiteral("HTML files (*.htm,*,html)|*.HTM;*HTML"));
        TDialogAnswer a;
        a.text = out;
        return a;
    });
    win->SaveasHTML1Click(1);
    EXPECT_TRUE(QFile::exists(out));
    EXPECT_EQ(w->FileName(), homePath + "README.TXT");
    EXPECT_FALSE(w->SM()->Modified());
    EXPECT_EQ(win->StatusPanelText(6), QStringLiteral("Save ") + out);
    // A changed window stays changed: the export is not a save of its text.
    w->SM()->setFocus();
    w->SM()->SetSelText("x");
    dialogs.File(homePath + "again");
    win->SaveasHTML1Click(1);
    EXPECT_TRUE(QFile::exists(homePath + "again.htm"));
    EXPECT_TRUE(w->SM()->Modified());
}

TEST_F(SaveAs, HtmlAndRtfWithTheWindowsColours)
{
    const QString proj = homePath + "p/";
    WriteFile(
        proj + "blink.pro", "[PROJECT]\r\nName=BLINK\r\nProExt=.ASM\r\nConfigFile=AS31.CFG\r\n");
    // The comment starts with Cyrillic letters as UTF-8 bytes, and <&> has to be escaped in HTML;
    // both must survive the round trip.
    WriteFile(proj + "blink.asm",
        "; \xd0\xa2\xd0\xb5\xd1\x81\xd1\x82 <&>\r\nstart:\tmov\ta, #1\r\n\tsjmp\tstart\r\n");
    ASSERT_TRUE(win->LoadProject(proj + "blink.pro"));
    TEditWindow *w = win->ActiveEditWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->SM()->HasOption(smoSyntaxHighlight));
    dialogs.File(proj + "blink.htm");
    win->SaveasHTML1Click(1);
    QProcess p;
    // The script reads the HTML back and prints JSON: text is the plain text, spans is a list of
    // class and text pairs, and css maps a class to its properties.
    p.start("python3", { KELDO_SOURCE_DIR "/tests/export/readback.py", proj + "blink.htm" });
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    const QString text = w->SM()->Text();
    EXPECT_EQ(o["text"].toString(), text);
    // Every coloured stretch has the colour the editor draws it in.
    w->SM()->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    QsciLexer *lexer = w->SM()->Parser(w->SM()->ActiveParser());
    ASSERT_NE(lexer, nullptr);
    // Scintilla counts positions in bytes, and each Cyrillic letter takes two in UTF-8, so the
    // search runs on bytes and not on QString characters.
    const QByteArray utf8 = text.toUtf8();
    qsizetype at = 0;
    int spans = 0;
    QString colour;
    for (const QJsonValue &v : o["spans"].toArray()) {
        const QByteArray piece = v.toArray()[1].toString().toUtf8();
        // The search goes on from the end of the last piece, so a word that occurs twice, such as
        // start, is matched to its own place.
        at = utf8.indexOf(piece, at);
        ASSERT_GE(at, 0) << piece.toStdString();
        const int style
            = int(w->SM()->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, (unsigned long)at));
        const QString css = o["css"]
                                .toObject()[v.toArray()[0].toString()]
                                .toObject()["color"]
                                .toString()
                                .toUpper();
        // QColor::name gives lower-case hex digits, so both sides are raised to upper case before
        // they are compared.
        EXPECT_EQ(css, lexer->color(style).name().toUpper()) << piece.toStdString();
        if (piece == "mov")
            colour = css;
        at += piece.size();
        ++spans;
    }
    // An empty span list would skip the loop and the checks in it; this count rules that out.
    EXPECT_GE(spans, 4);
    ASSERT_FALSE(colour.isEmpty());

    dialogs.Then([&](const TDialogRequest &r) {
        EXPECT_EQ(r.caption, QStringLiteral("Save as RTF file"));
        EXPECT_EQ(r.value, proj + "blink.rtf");
        TDialogAnswer a;
        a.text = proj + "blink.rtf";
        return a;
    });
    win->SaveasHTML1Click(2);
    QFile rtf(proj + "blink.rtf");
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray bytes = rtf.readAll();
    EXPECT_TRUE(bytes.startsWith("{\\rtf1"));
    // U+0422 is 4 * 256 + 34 = 1058 in decimal, and 3f is the question mark shown by readers
    // without Unicode support.
    EXPECT_TRUE(bytes.contains("\\u1058\\'3f")); // the Cyrillic capital Te
    // The colour of mov must be in the RTF colour table too; #0000FF, for instance, would be
    // listed as red 0, green 0, blue 255.
    const QColor c(colour);
    EXPECT_TRUE(bytes.contains(QStringLiteral("\\red%1\\green%2\\blue%3;")
                                   .arg(c.red())
                                   .arg(c.green())
                                   .arg(c.blue())
                                   .toLatin1()));
}

TEST_F(SaveAs, NothingWithoutAWindowAndCancelWritesNothing)
{
    // No window is open yet, so the call must return before it asks for a name.
    win->SaveasHTML1Click(1);
    EXPECT_TRUE(dialogs.asked.empty());
    win->New1Click();
    dialogs.Then([&](const TDialogRequest &r) {
        EXPECT_EQ(FileNamePart(r.value), QStringLiteral("Untitled1.rtf"));
        TDialogAnswer a;
        a.accepted = false;
        return a;
    });
    win->SaveasHTML1Click(2);
    // Cancelling the name dialog ends the export: no second question follows and no file is
    // written.
    EXPECT_EQ(dialogs.asked.size(), 1u);
    EXPECT_FALSE(QFile::exists(homePath + "Untitled1.rtf"));
}

} // namespace
