// Find in files through the main window: the three sources, the word rules, the listing
// limit and the jump from a hit, with the dialog driven by its own controls and keys.
#include "search/grepsearch.h"
#include "search/ui/tgrepfrm.h"
#include "shellfixture.h"

#include "tools/ui/tmessagelist.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <optional>

// GoogleTest finds these printers by argument-dependent lookup, so they must stand in the
// namespace of Qt's own types, which the macro opens if Qt was built with one. They make a failed
// comparison show readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
// Puts a separator between the entries, so a difference in one tray line can be found in the
// printed list.
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << "{ " << l.join(QStringLiteral(" | ")).toStdString() << " }";
}
QT_END_NAMESPACE

using namespace keldo;
using namespace keldo::test;

namespace
{

// Drives a search from the shortcut to the filled message tray. A test writes its files, queues
// answers for the boxes that follow a search, calls Find and then reads the tray and the status
// panel.
class Grep : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
        // Include lines ".include "name"" make the tree; MODULE lines give module names.
        WriteFile(homePath + "configs/t.cfg",
            "[General]\r\nName=Test\r\nFileFilter11=Asm\r\nFileFilter12=*.ASM\r\n"
            "DefExt=ASM\r\nMaxErrorNum=10\r\nTreeStr0=include\r\nBrDelim0=;\r\n"
            "[Syntax]\r\nprolog=asm51.prl\r\nlang=asm51.wrd\r\nepilog=asm51.epl\r\n");
        // The ini names the configuration written above, so both must be on disk before Start()
        // brings up the window.
        Ini("[Global]\r\nTips=0\r\nLast Config=t.cfg\r\n");
        proj = homePath + "proj/";
        Start();
    }

    // Call this after writing the files that mainText includes, because loading builds the tree
    // from them. README.TXT is listed under a part of the project and not included by main.asm,
    // which lets a test tell the two kinds of tree entry apart.
    void Project(const QByteArray &mainText)
    {
        WriteFile(proj + "main.pro",
            "[PROJECT]\r\nName=MAIN\r\nProExt=.ASM\r\nConfigFile=T.CFG\r\n"
            "[PARTS]\r\nMain=\r\nDocs=\r\n[Docs]\r\nREADME.TXT=\r\n");
        WriteFile(proj + "main.asm", mainText);
        ASSERT_TRUE(win->LoadProject(proj + "main.pro"));
    }

    struct Choice {
        QString text;
        TGrepFrm::TWhere where = TGrepFrm::InProject;
        bool caseSensitive = false;
        bool wholeWords = false;
        // A string of blanks and separators is not empty here and does replace the offered masks.
        QString masks; // empty: as offered
    };

    // Tools > Find in Files by its shortcut; the dialog is filled through its controls and
    // closed with Enter (its default button). Waits until the search is over; then (while it
    // runs) can press a key such as Esc.
    void Find(const Choice &c, std::optional<Qt::Key> whileRunning = {})
    {
        // The dialog comes before any box a test queued for after the search.
        dialogs.queue.push_front([this, c](const TDialogRequest &r) {
            EXPECT_EQ(r.caption, "Grep");
            auto *d = qobject_cast<TGrepFrm *>(r.dialog);
            d->show(); // as exec() would: the keys below reach a shown dialog
            // What the dialog offers has to be read before the next lines overwrite it.
            offeredText = d->FindT->currentText();
            offeredMasks = d->FMasks->text();
            d->FindT->setEditText(c.text);
            d->ChCase->setChecked(c.caseSensitive);
            d->WholeCh->setChecked(c.wholeWords);
            // Indexed by TWhere, so the order of the buttons must follow the order of its values.
            QRadioButton *where[] = { d->WhereProject, d->WhereOpen, d->WhereDirectory };
            QTest::mouseClick(where[c.where], Qt::LeftButton);
            if (!c.masks.isEmpty())
                d->FMasks->setText(c.masks);
            QTest::keyClick(d->FindT, Qt::Key_Return);
            TDialogAnswer a;
            // The answer follows from what Enter did to the dialog. If the dialog did not accept,
            // the main window gets Cancel and the test sees no search.
            a.button = d->result() == QDialog::Accepted ? mbOK : mbCancel;
            return a;
        });
        QApplication::setActiveWindow(win.get());
        win->activateWindow();
        // A shortcut is matched only in the active window, and activation can take a few turns of
        // the event loop.
        QTRY_VERIFY(win->isActiveWindow());
        // The key goes to the widget that has the focus, as from a keyboard; the window itself
        // stands in if none has it.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : win.get();
        QTest::keyClick(target, Qt::Key_F2, Qt::ShiftModifier);
        if (whileRunning) {
            EXPECT_TRUE(win->GrepRunning());
            // The focus is looked up again, since the dialog has opened and closed since the first
            // lookup.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : win.get(),
                *whileRunning);
        }
        // The wait keeps the event loop turning, which the window needs to take in the result.
        // Tests may read the tray and the status once this returns.
        QTRY_VERIFY_WITH_TIMEOUT(!win->GrepRunning(), 10000);
    }

    // Gives the rows in display order as plain strings, so that a test compares the whole tray at
    // once, extra rows included.
    QStringList Tray() const
    {
        QStringList out;
        for (int i = 0; i < win->MessBox()->count(); ++i)
            out << win->MessBox()->itemText(i);
        return out;
    }

    QString proj;
    // Set by the last Find whose dialog appeared.
    QString offeredText, offeredMasks;
};

TEST_F(Grep, ProjectTreeSearchesIncludesByModuleNameAndSkipsParts)
{
    WriteFile(proj + "delay.inc", "MODULE DELAY\nwait: djnz r7,wait ; Count\n");
    WriteFile(proj + "sub/ports.inc", "P1 equ 90h ; count\n");
    WriteFile(proj + "README.TXT", "Count\n");
    // The word is also in this file, which main.asm does not include, so the project search must
    // not list it.
    WriteFile(proj + "other.asm", "Count\n");
    // The second include is written in capitals while the file on disk is ports.inc; the hit below
    // carries the disk name.
    Project("  .include \"delay.inc\"\n  .include \"sub/PORTS.INC\"\n  mov a,#Count\n");
    // The node shows quotes and a module name around the file name, so the search has to take the
    // name out of this text before it can open the file.
    EXPECT_EQ(win->Tree()->topLevelItem(0)->child(0)->text(0), "\"delay.inc\" (DELAY)");
    dialogs.Button(mbOK); // "Grep: n Found"
    Find({ "count", TGrepFrm::InProject, false, false, {} });
    // Columns count from 1 in the untrimmed line: in "  mov a,#Count" two spaces, "mov", a space
    // and "a,#" fill 1 to 9, so the hit is at 10. README.TXT contains the word too, but its entry
    // belongs to a part and is skipped.
    EXPECT_EQ(Tray(),
        QStringList({ "Grep * delay.inc * LINE: 2,22 : wait: djnz r7,wait ; Count",
            "Grep * main.asm * LINE: 3,10 : mov a,#Count",
            "Grep * " + proj + "sub/ports.inc * LINE: 1,14 : P1 equ 90h ; count" }));
    EXPECT_EQ(win->StatusPanelText(6), "3 Find");
    EXPECT_EQ(dialogs.Texts().last(), "Grep: \n3 Found");
    EXPECT_EQ(offeredMasks, "*.asm");
    // Three hits pass through a hit file, so its absence shows that the window removes it after
    // listing.
    EXPECT_FALSE(QFile::exists(GrepHitFileName(proj)));
}

TEST_F(Grep, OpenWindowsSearchesTheirFilesOnly)
{
    WriteFile(homePath + "elsewhere/a.c", "int Count;\n");
    WriteFile(proj + "b.asm", "mov a,Count\n");
    WriteFile(proj + "c.asm", "Count\n"); // not open
    // No project is loaded; the path alone decides that b.asm is listed by its short name and a.c
    // by its full path.
    win->Project().projtpath = proj;
    win->OpenEditWindow(proj + "b.asm");
    TEditWindow *w = win->OpenEditWindow(homePath + "elsewhere/a.c");
    ASSERT_NE(w, nullptr);
    // The column comes first and the line second: "int " fills columns 1 to 4, so column 6 is the
    // second letter of the word.
    w->SM()->SetCaret(6, 1); // in "Count": the word at the caret is offered
    dialogs.Button(mbOK);
    Find({ "Count", TGrepFrm::OpenFiles, false, false, {} });
    EXPECT_EQ(offeredText, "Count");
    // Sorted by full name, without regard to case.
    EXPECT_EQ(Tray(),
        QStringList({ "Grep * " + homePath + "elsewhere/a.c * LINE: 1,5 : int Count;",
            "Grep * b.asm * LINE: 1,7 : mov a,Count" }));
}

TEST_F(Grep, DirectoryWalkByMasksKeepsRealCase)
{
    WriteFile(proj + "Main.ASM", "Count\n");
    WriteFile(proj + "lib/Timer.Inc", "  Count\n");
    WriteFile(proj + "notes.txt", "Count\n");
    // The length of 6 takes in the zero byte after the five letters, which makes the file binary.
    WriteFile(proj + "bin.asm", QByteArray("Count\0", 6));
    win->Project().projtpath = proj;
    dialogs.Button(mbOK);
    // The case of each mask differs from that of the file it has to find.
    Find({ "Count", TGrepFrm::InDirectory, false, false, "*.asm; *.INC" });
    EXPECT_EQ(Tray(),
        QStringList({ "Grep * " + proj + "lib/Timer.Inc * LINE: 1,3 : Count",
            "Grep * Main.ASM * LINE: 1,1 : Count" }));
    EXPECT_EQ(win->StatusPanelText(6), "2 Find, 1 binary file skipped");
}

TEST_F(Grep, EmptyTextOrNoMasksCancelsAndNoHitLeavesTrayAndNoFile)
{
    WriteFile(proj + "a.asm", "nothing\n");
    win->Project().projtpath = proj;
    // A row from an earlier run; neither a cancelled search nor one without hits may clear it.
    win->MessBox()->addItems({ "Error[1] * a.asm * Line: 1,1 : kept" });
    Find({ "", TGrepFrm::InDirectory, false, false, {} });
    // Splitting this text leaves no mask at all, so the dialog's Enter counts as a cancel, as with
    // the empty text before.
    Find({ "x", TGrepFrm::InDirectory, false, false, " ; " });
    Find({ "Count", TGrepFrm::InDirectory, false, false, "*.asm" });
    EXPECT_EQ(Tray(), QStringList({ "Error[1] * a.asm * Line: 1,1 : kept" }));
    EXPECT_EQ(win->StatusPanelText(6), "0 Find");
    EXPECT_EQ(dialogs.Count("Grep: \n0 Found"), 0);
    EXPECT_FALSE(QFile::exists(GrepHitFileName(proj)));
    // Only a search that ran enters the history; a repeated text is appended again.
    Find({ "Count", TGrepFrm::InDirectory, false, false, "*.asm" });
    // Of the four calls the last two ran a search, and each added its text.
    EXPECT_EQ(win->GrepFrm()->History(), QStringList({ "Count", "Count" }));
}

TEST_F(Grep, WholeWordRulesAndTabIndentedLine)
{
    WriteFile(proj + "w.asm", "x=Count+1\n(Count)\nCountX\naCount Count\n\tmov\tA,Count\t; tab\n");
    win->Project().projtpath = proj;
    dialogs.Button(mbOK);
    Find({ "count", TGrepFrm::InDirectory, false, true, "*.asm" });
    EXPECT_EQ(Tray(),
        QStringList({ "Grep * w.asm * LINE: 2,2 : (Count)", "Grep * w.asm * LINE: 3,1 : CountX",
            "Grep * w.asm * LINE: 5,8 : mov        A,Count        ; tab" }));
}

TEST_F(Grep, TwoThousandHitsListOneThousandAndOne)
{
    QByteArray text;
    for (int i = 0; i < 2000; ++i)
        text += "  db Count\n";
    WriteFile(proj + "big.asm", text);
    win->Project().projtpath = proj;
    dialogs.Button(mbOK);
    Find({ "Count", TGrepFrm::InDirectory, false, false, "*.asm" });
    // The listing ends one row past a thousand, although the file has 2000 hits. The status and
    // the box report the rows listed, not the hits in the file.
    EXPECT_EQ(win->MessBox()->count(), 1001);
    EXPECT_EQ(win->MessBox()->itemText(1000), "Grep * big.asm * LINE: 1001,6 : db Count");
    EXPECT_EQ(win->StatusPanelText(6), "1001 Find");
    EXPECT_EQ(dialogs.Texts().last(), "Grep: \n1001 Found");
    EXPECT_FALSE(QFile::exists(GrepHitFileName(proj)));
}

TEST_F(Grep, DoubleClickOnHitOpensFileAtColumnWithFoundTextHighlighted)
{
    WriteFile(proj + "j.asm", "first\n\tmov\tA,Counter\nlast\n");
    win->Project().projtpath = proj;
    dialogs.Button(mbOK);
    Find({ "counter", TGrepFrm::InDirectory, false, false, "*.asm" });
    ASSERT_EQ(Tray(), QStringList({ "Grep * j.asm * LINE: 2,8 : mov        A,Counter" }));
    TMessageList *box = win->MessBox();
    // Mouse events need a position in the viewport, so the row's rectangle is taken from the view.
    const QRect r = box->visualRect(box->model()->index(0, 0));
    // A click comes before the double click, as with a real mouse.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, r.center());
    TEditWindow *w = win->ActiveEditWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->DocName(), "j.asm");
    EXPECT_EQ(w->SM()->CaretLine(), 2);
    EXPECT_EQ(w->SM()->CaretColumn(), 8);
    const TEditWindow::TFoundText f = w->FoundText();
    EXPECT_TRUE(f.on);
    EXPECT_EQ(f.line, 2);
    // The end column is the one after the last letter: 8 plus the seven letters of "Counter" gives
    // 15. Both count the tab as one column, as the hit message does.
    EXPECT_EQ(f.firstColumn, 8);
    EXPECT_EQ(f.endColumn, 15);
}

TEST_F(Grep, EscStopsTheSearchAndNothingIsListed)
{
    for (int i = 0; i < 50; ++i)
        WriteFile(proj + QString("f%1.asm").arg(i), "Count\n");
    win->Project().projtpath = proj;
    win->MessBox()->addItems({ "Error[1] * a.asm * Line: 1,1 : kept" });
    // Find presses Esc straight after starting the search. Every file contains the word, so an
    // empty result can come only from the stop.
    Find({ "Count", TGrepFrm::InDirectory, false, false, "*.asm" }, Qt::Key_Escape);
    EXPECT_EQ(win->StatusPanelText(6), "Find in Files stopped");
    EXPECT_EQ(Tray(), QStringList({ "Error[1] * a.asm * Line: 1,1 : kept" }));
    EXPECT_FALSE(QFile::exists(GrepHitFileName(proj)));
    EXPECT_TRUE(dialogs.asked.size() == 1); // the dialog only, no box
    // Esc is the editor's again once the search is over.
    EXPECT_FALSE(win->findChild<QAction *>("GrepStop")->isEnabled());
}

TEST_F(Grep, CodePageCommentFoundByItsCyrillicTextAndJumpedTo)
{
    // The code page is read from the ini at the start, so the window made by SetUp is given up and
    // a new one started on the changed file.
    win.reset();
    Ini("[Global]\r\nTips=0\r\nLast Config=t.cfg\r\n[Editor]\r\nCode Page=Windows-1251\r\n");
    Start();
    // "\tmov a,#0 ; Счётчик" in Windows-1251.
    WriteFile(proj + "cp.asm", "nop\r\n\tmov a,#0 ; \xD1\xF7\xB8\xF2\xF7\xE8\xEA\r\n");
    win->Project().projtpath = proj;
    dialogs.Button(mbOK);
    Find({ QString::fromUtf8("\xD1\x81\xD1\x87\xD1\x91\xD1\x82\xD1\x87\xD0\xB8\xD0\xBA"),
        TGrepFrm::InDirectory, false, true, "*.asm" });
    // The tab is column 1, "mov a,#0 ; " fills 2 to 12, and the word starts at 13.
    ASSERT_EQ(Tray(),
        QStringList(
            { QString::fromUtf8("Grep * cp.asm * LINE: 2,13 : mov a,#0 ; "
                                "\xD0\xA1\xD1\x87\xD1\x91\xD1\x82\xD1\x87\xD0\xB8\xD0\xBA") }));
    win->MessBox()->setCurrentRow(0);
    // Calls the handler directly; it acts on the current row, which therefore has to be set first.
    win->MessBoxDblClick();
    TEditWindow *w = win->ActiveEditWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->SM()->CaretColumn(), 13);
    // The found text is highlighted without being selected, so typing after the jump does not
    // replace it.
    EXPECT_EQ(w->SM()->SelText(), QString());
    EXPECT_EQ(w->FoundText().endColumn - w->FoundText().firstColumn, 7);
    // mid() counts from 0, so column 13 is index 12. The editor holds the decoded letters, not the
    // bytes of the page.
    EXPECT_EQ(w->SM()->LineText(2).mid(12, 7),
        QString::fromUtf8("\xD0\xA1\xD1\x87\xD1\x91\xD1\x82\xD1\x87\xD0\xB8\xD0\xBA"));
}

TEST_F(Grep, DialogControlsAreNamedAndReachableByKeys)
{
    TGrepFrm *d = win->GrepFrm();
    EXPECT_EQ(d->windowTitle(), "Grep");
    EXPECT_FALSE(d->RegCh->isEnabled());
    EXPECT_TRUE(d->Button1->isDefault());
    // The accessible names are what a screen reader speaks. They are compared exactly, double
    // spaces included.
    struct {
        QWidget *w;
        const char *name;
    } named[] = { { d->FindT, "Text to find:" }, { d->ChCase, "Case sensitive" },
        { d->WholeCh, "Whole words only" }, { d->RegCh, "Regular expressions" },
        { d->WhereProject, "Search all file(s) in  project" },
        { d->WhereOpen, "Search all open file(s)" }, { d->WhereDirectory, "Search in Directory" },
        { d->FMasks, "File Masks (;)  :" }, { d->Button3, "Help" } };
    for (const auto &n : named)
        EXPECT_EQ(n.w->accessibleName(), n.name) << n.name;
    // The masks are offered only for a directory search.
    d->show();
    // Alt+D works as a mnemonic only in an active window.
    QApplication::setActiveWindow(d);
    QTRY_VERIFY(d->isActiveWindow());
    // The dialog starts on another choice than the directory search, so the masks are disabled
    // until Alt+D switches to it.
    EXPECT_FALSE(d->FMasks->isEnabled());
    d->FindT->setFocus();
    QTest::keyClick(d->FindT, Qt::Key_D, Qt::AltModifier);
    QTRY_VERIFY(d->WhereDirectory->isChecked()); // a mnemonic clicks after a short delay
    EXPECT_TRUE(d->FMasks->isEnabled());
    QTest::keyClick(d->FMasks, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
}

} // namespace
