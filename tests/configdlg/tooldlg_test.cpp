// The tool dialog through the configuration dialog of the main window: Add, Edit and Delete,
// the title checks, keys and pictures, Edit CME and the test run.
#include "setupfixture.h"

#include "config/configfile.h"
#include "shell/tcfile.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace keldo;
using namespace keldo::test;

namespace
{

// The tests script the dialogs first and open them afterwards: a Drive body runs only once
// EditCurrentByKey makes the main window show the configuration dialog. Inside such a body, the
// windows of the next level are queued before the click that opens them, and the lines after that
// click run when those windows have closed. When the key press returns, the tests read the stored
// configuration or the created files back from the temporary home. They rely on as31.cfg holding
// exactly two tools, Assemble and then Build.
class ToolDialog : public SetupFixture
{
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
        // The contents do not matter, only the names: three count as pictures, with extensions in
        // either case, while readme.txt must stay out of the picture list.
        for (const char *n : { "b.png", "A.BMP", "c.svg", "readme.txt" })
            WriteFile(homePath + "buttons/" + n, "");
        // Written before the window starts, so that it comes up on as31.cfg, the configuration the
        // tests then edit and read back.
        Ini("[Global]\r\nTips=0\r\nLast Config=as31.cfg\r\n");
        StartQuiet();
    }
    void EditCurrent() { EditCurrentByKey(); }
};

TEST_F(ToolDialog, AddRefusesBadTitlesAndStoresANewToolWithoutKey)
{
    // Both lists are filled by the lambdas through references, so they have to live until
    // EditCurrentByKey has returned.
    QStringList pictures;
    QStringList refusals;
    Drive<TEdCong>([&](TEdCong *d) {
        ShowPage(d, "External Tools");
        Drive<TToolProp>([&](TToolProp *t) {
            EXPECT_EQ(t->windowTitle(), "Tool Propeties");
            pictures = t->PictureNames();
            EXPECT_EQ(t->PictureName(), "#def");
            EXPECT_EQ(t->ShiftTool->currentText(), "none");
            EXPECT_EQ(t->KeyTool->currentIndex(), -1);
            // A title becomes a section name in the configuration file, which is why these four
            // must be refused: empty, the name of a section in use, Assemble again in another
            // case, and one with the bracket that would end a section header.
            for (const char *title : { "", "General", "assemble", "a]b" }) {
                Retype(t->TitleTool, QString::fromUtf8(title));
                // Remembering the number of questions shows whether this click raised a new one. A
                // title refused without a message leaves refusals short of four, and the size
                // check at the end fails.
                const size_t asked = dialogs.asked.size();
                Click(t->OKBtn);
                EXPECT_NE(t->result(), QDialog::Accepted) << title;
                if (dialogs.asked.size() > asked)
                    refusals << dialogs.asked.back().text;
            }
            // The field still holds the last refused title, so it is retyped; the Program field is
            // untouched and can be typed into directly.
            Retype(t->TitleTool, "Flash");
            QTest::keyClicks(t->ExeTool->Edit(), "true");
            Click(t->OKBtn);
        });
        Click(d->AddToolsBtn);
        ASSERT_EQ(d->ToolsList->count(), 3);
        // A tool without a key is listed as F0, with blanks where a prefix such as Shift+ would
        // stand.
        EXPECT_EQ(d->ToolsList->item(2)->text(), "      F0    Flash");
        Click(d->OKBtn);
    });
    EditCurrentByKey();
    EXPECT_EQ(pictures, QStringList({ "#def", "A.BMP", "b.png", "c.svg" }));
    ASSERT_EQ(refusals.size(), 4) << refusals.join("|").toStdString();
    EXPECT_EQ(refusals[0], "A tool needs a title");
    EXPECT_TRUE(refusals[1].contains("section")) << refusals[1].toStdString();
    EXPECT_TRUE(refusals[2].contains("already")) << refusals[2].toStdString();
    const TProfileFile f(Cfg("as31.cfg"));
    // Entries of ToolsList count from 1, so after the two shipped tools the new one is number 3.
    EXPECT_EQ(f.ReadString("ToolsList", "3"), "Flash");
    EXPECT_EQ(f.ReadString("Flash", "Program"), "true");
    // No chosen key (index -1) is stored as 0, and the shift choice "none" as 3; 1 and 2 stand for
    // Shift+ and Alt+.
    EXPECT_EQ(f.ReadString("Flash", "HotKey"), "0");
    EXPECT_EQ(f.ReadString("Flash", "HotShift"), "3");
    EXPECT_EQ(f.ReadString("Flash", "Btn"), "#def");
    // Loaded again: the Tools menu has the new tool.
    QStringList items;
    for (QAction *a : win->findChild<QMenu *>("Tools1")->actions())
        items << a->text();
    EXPECT_TRUE(items.contains("Flash"));
}

TEST_F(ToolDialog, EditFillsTheFieldsAndTakesKeyAndPictureBack)
{
    Drive<TEdCong>([&](TEdCong *d) {
        ShowPage(d, "External Tools");
        Drive<TToolProp>([&](TToolProp *t) {
            EXPECT_EQ(t->TitleTool->text(), "Build");
            EXPECT_EQ(t->ExeTool->Text(), "as31");
            EXPECT_EQ(t->FilterTool->Text(), "as31.msf");
            EXPECT_EQ(t->ShiftTool->currentText(), "Alt+"); // HotShift 2
            EXPECT_EQ(t->KeyTool->currentText(), "F9");
            Click(t->BtnTool);
            EXPECT_TRUE(t->BtnCombo->isVisible());
            QAbstractItemView *list = t->BtnCombo->view();
            // The click on the button may have opened the list already; it is opened here only if
            // not, because the Return below has to reach a visible list.
            if (!list->isVisible())
                t->BtnCombo->showPopup();
            // Rows follow PictureNames: #def is 0, A.BMP 1 and b.png 2.
            list->setCurrentIndex(t->BtnCombo->model()->index(2, 0)); // b.png
            QTest::keyClick(list, Qt::Key_Return);
            EXPECT_EQ(t->PictureName(), "b.png");
            EXPECT_FALSE(t->BtnCombo->isVisible());
            t->ShiftTool->setFocus();
            QTest::keyClick(t->ShiftTool, Qt::Key_Up); // Alt+ -> Shift+
            t->KeyTool->setFocus();
            QTest::keyClick(t->KeyTool, Qt::Key_Down); // F9 -> F10
            Click(t->OKBtn);
        });
        // Return acts on the current row, so Build, the second tool, has to be selected first.
        d->ToolsList->setCurrentRow(1);
        QTest::keyClick(d->ToolsList, Qt::Key_Return); // Enter edits, as a double click does
        EXPECT_EQ(d->ToolsList->item(1)->text(), "Shift+F10   Build");
        Click(d->OKBtn);
    });
    EditCurrentByKey();
    const TProfileFile f(Cfg("as31.cfg"));
    EXPECT_EQ(f.ReadString("Build", "HotShift"), "1");
    EXPECT_EQ(f.ReadString("Build", "HotKey"), "10");
    EXPECT_EQ(f.ReadString("Build", "Btn"), "b.png");
    // A field nobody touched in the dialog must come through the save unchanged.
    EXPECT_EQ(f.ReadString("Build", "Filter"), "as31.msf");
}

TEST_F(ToolDialog, DeleteAsksFirst)
{
    Drive<TEdCong>([&](TEdCong *d) {
        d->ToolsList->setCurrentRow(0);
        // Each answer is queued just before its click. After No the list and its current row are
        // unchanged, so the second click asks about Assemble again, which the count of 2 below
        // confirms.
        dialogs.Button(mbNo);
        Click(d->DelToolsBtn);
        EXPECT_EQ(d->ToolsList->count(), 2);
        dialogs.Button(mbYes);
        Click(d->DelToolsBtn);
        EXPECT_EQ(d->ToolsList->count(), 1);
        Click(d->OKBtn);
    });
    EditCurrentByKey();
    EXPECT_EQ(dialogs.Count("Delete Assemble now?"), 2);
    const TProfileFile f(Cfg("as31.cfg"));
    // The remaining tools are renumbered: Build moves from 2 to 1, and no old entry 2 may stay
    // behind.
    EXPECT_EQ(f.ReadString("ToolsList", "1"), "Build");
    EXPECT_TRUE(f.ReadString("ToolsList", "2").isEmpty());
}

TEST_F(ToolDialog, EditCmeCutsTheNameAtItsFirstDotAndAsksBeforeSaving)
{
    Drive<TEdCong>([&](TEdCong *d) {
        Drive<TToolProp>([&](TToolProp *t) {
            // The answers are used in the order they are queued: the file name, the editor window,
            // then the question about saving.
            Answer(homePath + "prog.old.cme");
            Drive<TCFile>([](TCFile *e) {
                e->MM()->setFocus();
                QTest::keyClicks(e->MM(), "as31 x.asm");
                QTest::keyClick(e->MM(), Qt::Key_F2);
            });
            dialogs.Button(mbYes); // "Save to prog.CME?"
            Click(t->Button1);
            EXPECT_TRUE(t->ExeTool->Text().isEmpty()); // the Program field stays
            Click(t->CancelBtn);
        });
        Click(d->AddToolsBtn);
        Click(d->CancelBtn);
    });
    EditCurrentByKey();
    EXPECT_TRUE(dialogs.Texts().contains("Save to prog.CME?"))
        << dialogs.Texts().join("|").toStdString();
    // The command file is on disk although both dialogs were cancelled, and its name was cut from
    // prog.old.cme to prog.CME.
    EXPECT_EQ(ReadFile(homePath + "prog.CME"), "as31 x.asm\n");
}

TEST_F(ToolDialog, TestRunsTheToolAfterTheQuestion)
{
    const QString made = homePath + "made-by-test";
    Drive<TEdCong>([&](TEdCong *d) {
        Drive<TToolProp>([&](TToolProp *t) {
            QTest::keyClicks(t->TitleTool, "Touch");
            QTest::keyClicks(t->ExeTool->Edit(), "touch");
            QTest::keyClicks(t->ParamTool, made);
            Answer(QString()); // "Tools parametr"
            Click(t->Button3);
            // The click can return before touch has done its work, so this waits up to five
            // seconds while events are still handled.
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(made), 5000);
            Click(t->CancelBtn);
        });
        // Neither dialog is accepted afterwards, so the run has to take its program and parameters
        // from the fields, not from a stored tool.
        Click(d->AddToolsBtn);
        Click(d->CancelBtn);
    });
    EditCurrentByKey();
    ASSERT_FALSE(dialogs.asked.empty());
    bool asked = false;
    for (const auto &r : dialogs.asked)
        asked = asked || r.caption == "Tools parametr";
    EXPECT_TRUE(asked);
    EXPECT_TRUE(QFile::exists(made));
}

} // namespace
