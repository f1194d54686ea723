// Options > Main Setup through the main window: new, based on, change and edit, what the
// configuration dialog writes, and the round trip of the shipped configurations.
#include "setupfixture.h"

#include "config/configfile.h"
#include "config/ui/teditorprops.h"
#include "config/ui/thelpviewer.h"
#include "editing/ui/tsyntaxlexer.h"
#include "editing/ui/tsyntaxmemoparser.h"
#include "platform/paths.h"
#include "shell/tcfile.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <iostream>
#include <map>

using namespace keldo;
using namespace keldo::test;

namespace
{

class MainSetup : public SetupFixture
{
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        // The files are installed after the base class has set up, since they go into the
        // fixture's homePath.
        InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
    }
};

TEST_F(MainSetup, NewConfigWithDefaultsThenOkCreatesTheFile)
{
    StartQuiet();
    ASSERT_FALSE(QFile::exists(Cfg("chain.cfg")));
    Answer(homePath + "elsewhere/chain.cfg"); // only the name counts
    // The steps are handed over before trigger() because the dialog runs inside that call: Answer
    // and Drive prepare what will happen, trigger() sets it off, and the checks after it see the
    // finished state.
    Drive<TEdCong>([](TEdCong *d) {
        // A new name: the defaults of a missing file.
        EXPECT_TRUE(d->CName->text().isEmpty());
        EXPECT_EQ(d->FN40->text(), "gif,jpg,bmp,png");
        EXPECT_EQ(d->H_Words->Text(), "std.prl");
        EXPECT_EQ(d->H_Operators->Text(), "std.wrd");
        EXPECT_EQ(d->BraceFile->Text(), "std.epl");
        EXPECT_EQ(d->ErrNumSetup->value(), 10);
        EXPECT_EQ(d->ASaveP->value(), 10);
        EXPECT_FALSE(d->ASaveP->isEnabled());
        // The second syntax cannot be chosen while it has no masks. Clearing the masks by hand, as
        // a test below does, leads to the same state.
        EXPECT_FALSE(d->S_SW2->isEnabled());
        // The refused OK leaves the dialog open, so the typing below goes on in the same dialog.
        Click(d->OKBtn); // without a name: refused
        EXPECT_NE(d->result(), QDialog::Accepted);
        QTest::keyClicks(d->CName, "my chain");
        EXPECT_EQ(d->CName->text(), "MY CHAIN"); // upper case as typed
        Click(d->OKBtn);
    });
    Item("ToolSetup1")->trigger();
    EXPECT_TRUE(dialogs.Texts().contains("The configuration needs a name"));
    ASSERT_TRUE(QFile::exists(Cfg("chain.cfg"))) << dialogs.Texts().join("|").toStdString();
    EXPECT_FALSE(QFile::exists(homePath + "elsewhere/chain.cfg"));
    const TProfileFile f(Cfg("chain.cfg"));
    EXPECT_EQ(f.ReadString("General", "Name"), "MY CHAIN");
    EXPECT_EQ(f.ReadString("General", "ExcludeExt"), "gif,jpg,bmp,png");
    EXPECT_EQ(f.ReadString("General", "MaxErrorNum"), "10");
    EXPECT_EQ(f.ReadString("Editor", "AutoPeriod"), "10");
    EXPECT_EQ(f.ReadString("Syntax", "prolog"), "std.prl");
    EXPECT_EQ(f.ReadString("Syntax", "lang"), "std.wrd");
    EXPECT_EQ(f.ReadString("Syntax", "epilog"), "std.epl");
    // The key has to be there with an empty value, which an empty ReadString alone would not show.
    EXPECT_TRUE(f.ValueExists("Syntax1", "prolog"));
    EXPECT_TRUE(f.ReadString("Syntax1", "prolog").isEmpty());
    EXPECT_EQ(f.ReadString("General", "Delimetr"), "\"<>");
    // The new configuration is current now.
    EXPECT_EQ(win->ProjState().configfile, "chain.cfg");
    EXPECT_EQ(win->StatusPanelText(4), "chain.cfg");
}

TEST_F(MainSetup, NewBasedOnLeavesTheBaseUnchangedAndCopiesIt)
{
    StartQuiet();
    const QByteArray base = ReadFile(Cfg("as31.cfg"));
    // The two answers are used in this order: first the name of the new file, then its base.
    // Swapped, as31.cfg would become the target.
    Answer("as31copy.cfg");
    Answer(Cfg("as31.cfg"));
    Drive<TEdCong>([](TEdCong *d) {
        EXPECT_EQ(d->CName->text(), "AS31 8051");
        EXPECT_EQ(d->ToolsList->count(), 2);
        Retype(d->CName, "AS31 COPY");
        Click(d->OKBtn);
    });
    Item("NewBasedOn1")->trigger();
    EXPECT_EQ(ReadFile(Cfg("as31.cfg")), base);
    const TProfileFile copy(Cfg("as31copy.cfg"));
    EXPECT_EQ(copy.ReadString("General", "Name"), "AS31 COPY");
    EXPECT_EQ(copy.ReadString("ToolsList", "2"), "Build");
    EXPECT_EQ(copy.ReadString("Build", "Filter"), "as31.msf");
    EXPECT_EQ(copy.ReadString("Syntax", "prolog"), "asm51.prl");
    EXPECT_TRUE(QFile::exists(Cfg("as31copy.tpl"))); // the base's templates
    EXPECT_EQ(win->ProjState().configfile, "as31copy.cfg");
}

TEST_F(MainSetup, ChangeToTheCurrentConfigurationReloadsNothingAndKeepsTheTimer)
{
    Ini("[Global]\r\nTips=0\r\nLast Config=saver.cfg\r\n");
    // Gives the test two things that a reload would disturb: a running auto-save timer and the Run
    // item in the Tools menu.
    WriteFile(Cfg("saver.cfg"),
        "[General]\r\nName=SAVER\r\n[Editor]\r\nAutoSave=1\r\nAutoPeriod=60\r\n"
        "[ToolsList]\r\n1=Run\r\n[Run]\r\nProgram=true\r\n");
    StartQuiet();
    ASSERT_TRUE(win->AutoSaveRunning());
    const QList<QAction *> before = win->findChild<QMenu *>("Tools1")->actions();
    // QPointer turns null when the action is destroyed, so it tells whether the tool items were
    // built anew. A plain pointer would be left dangling.
    QPointer<QAction> tool = before.last();
    ASSERT_TRUE(tool);
    ASSERT_EQ(tool->text(), "Run");

    struct Case {
        const char *answer; // empty: the dialog is cancelled
    } cases[] = { { "" }, { "saver.cfg" }, { "/somewhere/else/saver.cfg" } };
    for (const Case &c : cases) {
        if (*c.answer)
            Answer(QLatin1String(c.answer));
        else
            dialogs.Cancel();
        // The count taken before the action shows that exactly one dialog is asked: the choice of
        // the file, with no message after it.
        const int asked = int(dialogs.asked.size());
        Item("Change1")->trigger();
        EXPECT_EQ(int(dialogs.asked.size()), asked + 1) << c.answer;
        EXPECT_TRUE(tool) << "the configuration was loaded again for " << c.answer;
        EXPECT_TRUE(win->AutoSaveRunning()) << c.answer;
    }

    // Another configuration is loaded: the tool items are new.
    Answer("as31.cfg");
    Item("Change1")->trigger();
    // The old action must be gone now, which also proves that the pointer checks in the loop were
    // able to fail.
    EXPECT_FALSE(tool);
    EXPECT_EQ(win->ProjState().configfile, "as31.cfg");
    EXPECT_FALSE(win->AutoSaveRunning()); // as31.cfg has no auto-save
}

TEST_F(MainSetup, InvalidConfigurationNamesAreRefusedWithTheirMessage)
{
    StartQuiet();
    struct Case {
        const char *item;
        const char *answer;
    } cases[] = { { "ToolSetup1", "a|b.cfg" }, { "EditConfig1", "x<y.cfg" },
        { "NewBasedOn1", "n\"ew.cfg" } };
    for (const Case &c : cases) {
        Answer(QLatin1String(c.answer));
        Item(c.item)->trigger();
        // The bare answer is joined to configpath before it is refused, so the message shows the
        // full path, for example configpath followed by a|b.cfg.
        EXPECT_EQ(dialogs.asked.back().text,
            "Error in filename: " + G().configpath + QLatin1String(c.answer))
            << c.item;
        EXPECT_EQ(dialogs.asked.back().type, TMsgType::Error);
    }
}

TEST_F(MainSetup, ToolListRowsShowModifierKeyAndName)
{
    WriteFile(Cfg("keys.cfg"),
        "[General]\r\nName=KEYS\r\n[ToolsList]\r\n1=Make\r\n2=Load\r\n3=Plain\r\n"
        "[Make]\r\nHotShift=2\r\nHotKey=11\r\n[Load]\r\nHotShift=2\r\nHotKey=5\r\n"
        "[Plain]\r\nHotShift=3\r\nHotKey=0\r\n");
    Ini("[Global]\r\nTips=0\r\nLast Config=keys.cfg\r\n");
    StartQuiet();
    QStringList rows;
    // The rows are copied out as text while the dialog is open, because its list items cannot be
    // relied on once it has closed.
    Drive<TEdCong>([&rows](TEdCong *d) {
        for (int i = 0; i < d->ToolsList->count(); ++i)
            rows << d->ToolsList->item(i)->text();
    });
    EditCurrentByKey(); // Edit Current
    EXPECT_EQ(rows, QStringList({ "  Alt+F11   Make", "  Alt+F5    Load", "      F0    Plain" }));
}

TEST_F(MainSetup, ClearingTheSecondSyntaxMasksWritesEmptySyntax1)
{
    Ini("[Global]\r\nTips=0\r\nLast Config=sdcc51.cfg\r\n");
    StartQuiet();
    // The configuration must have masks for the second syntax to begin with, or clearing them
    // would prove nothing.
    ASSERT_FALSE(TProfileFile(Cfg("sdcc51.cfg")).ReadString("General", "FileFilter22").isEmpty());
    Drive<TEdCong>([this](TEdCong *d) {
        EXPECT_TRUE(d->S_SW2->isEnabled());
        // Syntax 2 is chosen first, so that clearing its masks takes away the syntax in use. The
        // dialog then has to go back to syntax 1 and not stay on a disabled button.
        Click(d->S_SW2);
        EXPECT_EQ(d->CurrentSyntax(), 2);
        ShowPage(d, "File Names");
        Retype(d->FN22, "");
        EXPECT_FALSE(d->S_SW2->isEnabled());
        EXPECT_EQ(d->CurrentSyntax(), 1);
        EXPECT_TRUE(d->S_SW1->isChecked());
        Click(d->OKBtn);
    });
    EditCurrentByKey();
    // Section Syntax1 belongs to the second syntax; the files of the first are in the section
    // Syntax, without a number.
    const TProfileFile f(Cfg("sdcc51.cfg"));
    for (const char *key : { "prolog", "lang", "epilog" }) {
        EXPECT_TRUE(f.ValueExists("Syntax1", QLatin1String(key))) << key;
        EXPECT_TRUE(f.ReadString("Syntax1", QLatin1String(key)).isEmpty()) << key;
    }
    EXPECT_TRUE(f.ReadString("General", "FileFilter22").isEmpty());
}

TEST_F(MainSetup, EditOnAnEmptyPrologFieldCreatesTheNamedFile)
{
    StartQuiet();
    Drive<TEdCong>([this](TEdCong *d) {
        // With the field empty, the click on Button5 asks for a new file name and then opens the
        // editor. Both the answer and the editor's driver must be ready before that click.
        Retype(d->H_Words->Edit(), "");
        Answer("MYASM"); // "New File"
        Drive<TCFile>([](TCFile *editor) {
            EXPECT_TRUE(editor->windowTitle().startsWith("[ " + G().configpath + "MYASM.prl ]"))
                << editor->windowTitle().toStdString();
            editor->MM()->setFocus();
            QTest::keyClicks(editor->MM(), "%%words");
            QTest::keyClick(editor->MM(), Qt::Key_F2); // Save & Exit
        });
        Click(d->Button5);
        // "MYASM" was given without an extension; this field adds .prl and takes over the new
        // name. The file itself stays on disk, although the setup dialog is cancelled right after.
        EXPECT_EQ(d->H_Words->Text(), "MYASM.prl");
        Click(d->CancelBtn);
    });
    EditCurrentByKey();
    // The text was typed without Enter, yet the saved file ends with a line end.
    EXPECT_EQ(ReadFile(Cfg("MYASM.prl")), "%%words\n");
    bool asked = false;
    // The question is looked for among all that were asked, so its place in the sequence does not
    // matter.
    for (const auto &r : dialogs.asked)
        asked = asked || (r.caption == "New File" && r.text == " Enter New File Name");
    EXPECT_TRUE(asked);
}

TEST_F(MainSetup, AFileThatCannotBeWrittenKeepsTheDialogOpenAndSaysSo)
{
    StartQuiet();
    QDir().mkpath(Cfg("locked.cfg")); // a directory where the file would go
    Answer("locked.cfg");
    bool stayed = false;
    Drive<TEdCong>([&stayed](TEdCong *d) {
        QTest::keyClicks(d->CName, "LOCKED");
        Click(d->OKBtn);
        // Taken here inside the driver, since the Cancel click that follows closes the dialog in
        // either case.
        stayed = d->isVisible() && d->result() != QDialog::Accepted;
        Click(d->CancelBtn);
    });
    Item("ToolSetup1")->trigger();
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(dialogs.Texts().contains("Unable to write to " + Cfg("locked.cfg")))
        << dialogs.Texts().join("|").toStdString();
    EXPECT_EQ(win->ProjState().configfile, "default.cfg"); // cancelled: nothing changed
}

TEST_F(MainSetup, CancelWritesNothingAndTheProjectKeepsItsConfiguration)
{
    StartQuiet();
    QDir configs(Cfg(QString()));
    const QStringList before = configs.entryList(QDir::Files);
    QByteArray bytes;
    // $cmn.scr is left out of the comparison: the syntax builder writes it, so it may change
    // without any save from the dialog.
    for (const QString &n : before)
        if (n != "$cmn.scr")
            bytes += ReadFile(configs.filePath(n));
    Drive<TEdCong>([this](TEdCong *d) {
        Retype(d->CName, "CHANGED");
        // Editor Properties with a template added, confirmed.
        Drive<TEditorProps>([](TEditorProps *p) {
            p->Pages->setCurrentIndex(2);
            Click(p->AddTemplate);
            Click(p->OKBtn);
        });
        // The confirmed inner dialog hands its change to the setup dialog only: Templates() there
        // holds one more than the file on disk, and the outer Cancel has to drop it.
        Click(d->Button4);
        EXPECT_EQ(
            d->Templates().size(), ReadTemplateFile(G().configpath + "default.tpl").size() + 1);
        Click(d->CancelBtn);
    });
    EditCurrentByKey();
    QByteArray after;
    for (const QString &n : configs.entryList(QDir::Files))
        if (n != "$cmn.scr")
            after += ReadFile(configs.filePath(n));
    // The names are compared as well, since the joined bytes alone would miss a new file that is
    // empty.
    EXPECT_EQ(configs.entryList(QDir::Files), before);
    EXPECT_EQ(after, bytes);
}

TEST_F(MainSetup, EditorPropertiesRestyleOpenWindowsAtOnceAndOkKeepsTheStyles)
{
    Ini("[Global]\r\nTips=0\r\nLast Config=as31.cfg\r\n");
    StartQuiet();
    WriteFile(homePath + "p/x.asm", "        mov a,#1\n");
    TEditWindow *w = win->OpenEditWindow(homePath + "p/x.asm");
    auto *lexer = qobject_cast<TSyntaxLexer *>(w->SM()->Parser(1));
    ASSERT_TRUE(lexer);
    const int keywordStyle = TSyntaxLexer::StyleOfClass(THlScript::Keyword);
    QColor seen;
    Drive<TEdCong>([&](TEdCong *d) {
        // Drivers nest as the dialogs do: the inner one is prepared inside the outer one, before
        // the click on Button4 that opens the second dialog.
        Drive<TEditorProps>([&](TEditorProps *p) {
            p->Pages->setCurrentIndex(1);
            // The class is looked up by its text, so the order of the list does not matter. The
            // assertion below catches a name that is missing.
            for (int i = 0; i < p->ClassList->count(); ++i)
                if (p->ClassList->item(i)->text() == "ct_KEYWORD")
                    p->ClassList->setCurrentRow(i);
            ASSERT_EQ(p->ClassList->currentItem()->text(), "ct_KEYWORD");
            QLineEdit *fore = p->ForeCombo->lineEdit();
            Retype(fore, "#123456");
            Click(p->BoldCh);
            seen = lexer->color(keywordStyle); // the open window, while the dialog is open
            EXPECT_EQ(p->Sample->palette().color(QPalette::WindowText), QColor("#123456"));
            Click(p->OKBtn);
        });
        Click(d->Button4);
        EXPECT_TRUE(d->StoredStyles(1).startsWith("DBSoft6:"));
        Click(d->OKBtn);
    });
    EditCurrentByKey();
    EXPECT_EQ(seen, QColor("#123456"));
    const QString styles = TProfileFile(Cfg("as31.cfg")).ReadString("Editor", "Styles");
    EXPECT_TRUE(styles.startsWith("DBSoft6:"));
    // Loaded again after the dialog: the stored styles hold.
    EXPECT_EQ(lexer->color(keywordStyle), QColor("#123456"));
    EXPECT_TRUE(lexer->font(keywordStyle).bold());
}

TEST_F(MainSetup, ScriptErrorReasonStaysInTheMessagePanel)
{
    WriteFile(Cfg("bad.prl"), "%%nosuchsection\r\n");
    WriteFile(Cfg("bad.cfg"),
        "[General]\r\nName=Bad\r\n[Syntax]\r\nprolog=bad.prl\r\nlang=std.wrd\r\nepilog=std."
        "epl\r\n");
    Ini("[Global]\r\nTips=0\r\nLast Config=bad.cfg\r\n");
    StartQuiet();
    const QString shown = win->StatusPanelText(6);
    EXPECT_TRUE(shown.startsWith("Error in script file. Syntax: 1 (line 1: "))
        << shown.toStdString();
    // The failure is listed once and not once per syntax: this configuration sets no masks for the
    // two add-on syntaxes.
    EXPECT_EQ(win->ScriptErrors().size(), 1);
    // A later good configuration clears it.
    Answer("as31.cfg");
    Item("Change1")->trigger();
    EXPECT_EQ(win->StatusPanelText(6), "Config loaded..");
}

TEST_F(MainSetup, HelpButtonsOpenTheManualAtTheirContext)
{
    StartQuiet();
    Drive<TEdCong>([this](TEdCong *d) {
        Click(d->HelpBtn);
        // Only the end of the address is compared, because the folder in front of it depends on
        // where the program is installed.
        EXPECT_TRUE(win->HelpViewer()->Source().toString().endsWith("config.html#hc7500"))
            << win->HelpViewer()->Source().toString().toStdString();
        // F1 on a page: that page's context.
        ShowPage(d, "Text Processing");
        d->activateWindow(); // the help viewer took the activation
        // setFocus() takes effect only in an active window, so the test waits for that before it
        // sends F1.
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        d->ExtTree[0]->setFocus();
        QTest::keyClick(d->ExtTree[0], Qt::Key_F1);
        EXPECT_TRUE(win->HelpViewer()->Source().toString().endsWith("#hc7510"))
            << win->HelpViewer()->Source().toString().toStdString();
        Drive<TToolProp>([this](TToolProp *t) {
            Click(t->HlpBtn);
            EXPECT_TRUE(win->HelpViewer()->Source().toString().endsWith("#hc12000"))
                << win->HelpViewer()->Source().toString().toStdString();
            t->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(t));
            t->TitleTool->setFocus();
            QTest::keyClick(t->TitleTool, Qt::Key_F1); // the title's own topic
            EXPECT_TRUE(win->HelpViewer()->Source().toString().endsWith("#hc12080"))
                << win->HelpViewer()->Source().toString().toStdString();
        });
        Click(d->AddToolsBtn);
    });
    EditCurrentByKey();
}

// Keyboard alone: the dialog opens in the name field, a page's mnemonic and Tab lead into
// that page's fields in order, and every control a user reaches has a name to read.
TEST_F(MainSetup, KeyboardOrderAndAccessibleNamesOfTheSetupDialogs)
{
    StartQuiet();
    // Keys go where the dialog has its focus.
    QWidget *dlg = nullptr;
    // Both helpers capture dlg by reference, so they follow when it is moved from the setup dialog
    // to the tool dialog. It has to point to an open dialog before either is called.
    auto typeKey = [&dlg](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(dlg->focusWidget(), k, m);
    };
    auto focused = [&dlg] { return dlg->focusWidget(); };
    // Returns the class and object name of each focusable widget whose accessible name is blank,
    // so an empty list is the pass and a failure names the control. Tab bars and widgets of
    // another window are left out.
    auto unnamed = [](QWidget *dialog) {
        QStringList out;
        for (QWidget *w : dialog->findChildren<QWidget *>()) {
            // The editors inside spin and combo boxes are read through their box.
            if (w->focusPolicy() == Qt::NoFocus || qobject_cast<QTabBar *>(w)
                || qobject_cast<QAbstractSpinBox *>(w->parentWidget())
                || qobject_cast<QComboBox *>(w->parentWidget()) || w->window() != dialog)
                continue;
            // A widget for which Qt has no accessibility interface is passed over and not
            // reported.
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
            if (a && a->text(QAccessible::Name).trimmed().isEmpty())
                out << QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName();
        }
        return out;
    };
    Drive<TEdCong>([&](TEdCong *d) {
        dlg = d;
        EXPECT_EQ(focused(), d->CName);
        // Ctrl+Tab moves one page on at a time. The assertion after the loop makes sure that the
        // field names below belong to the page reached.
        for (int i = 0; i < 3; ++i)
            typeKey(Qt::Key_Tab, Qt::ControlModifier); // on to "File Names"
        ASSERT_EQ(CaptionText(d->Pages->tabText(d->Pages->currentIndex())), "File Names");
        // The page opens in its first field, and Tab goes on row by row.
        EXPECT_EQ(focused()->objectName().toStdString(), "FN11");
        typeKey(Qt::Key_Tab);
        EXPECT_EQ(focused()->objectName().toStdString(), "FN12");
        typeKey(Qt::Key_Tab);
        EXPECT_EQ(focused()->objectName().toStdString(), "FN21");
        EXPECT_EQ(unnamed(d), QStringList());
        Drive<TToolProp>([&](TToolProp *t) {
            dlg = t;
            EXPECT_EQ(focused(), t->TitleTool);
            typeKey(Qt::Key_Tab);
            EXPECT_EQ(focused(), t->ExeTool->Edit());
            EXPECT_EQ(unnamed(t), QStringList());
            // Set back before the tool dialog closes, since the pointer would otherwise be left on
            // a dialog that is gone.
            dlg = d;
        });
        Click(d->AddToolsBtn);
        Drive<TEditorProps>([&](TEditorProps *p) { EXPECT_EQ(unnamed(p), QStringList()); });
        Click(d->Button4);
        QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
    });
    EditCurrentByKey();
}

// Every shipped configuration read into the dialog and written back keeps its keys and values.
class ShippedRoundTrip : public ::testing::TestWithParam<const char *>
{
};

TEST_P(ShippedRoundTrip, DialogWritesBackEveryKeyUnchanged)
{
    QTemporaryDir home;
    InstallShippedFiles(KELDO_SOURCE_DIR "/data/", home.path() + "/");
    const QString configs = ResolveExistingPath(home.path() + "/configs") + "/";
    const QString name = QLatin1String(GetParam());
    // The same file is overwritten further down, so the comparison relies on this object keeping
    // the contents it read before the save.
    const TProfileFile original(configs + name);
    ASSERT_TRUE(original.Exists());
    TSyntaxMemoParser p1, p2, p3;
    TScriptedDialogs none;
    {
        // The three parsers are declared outside this block, so they outlive the dialog that is
        // given pointers to them.
        TEdCongHooks hooks;
        hooks.exepath = home.path() + "/";
        hooks.configpath = configs;
        hooks.pluginpath = home.path() + "/plugins/";
        hooks.parsers = { &p1, &p2, &p3 };
        TEdCong dlg(hooks);
        dlg.ReadConfig(name);
        ASSERT_FALSE(dlg.WriteConfig(name).Failed());
    }
    // Reading and saving must raise no message or question; if one was asked, its text is printed
    // here.
    EXPECT_TRUE(none.asked.empty()) << none.Texts().join("|").toStdString();
    // Keys and values, without regard to the order (a rewritten tool section comes anew).
    auto contents = [](const TProfileFile &f) {
        // Section and key names are put in lower case and values are kept as they are: Name=X in
        // [General] is stored as "[general] name" with the value "X".
        std::map<std::string, std::string> out;
        for (const QString &section : f.ReadSections())
            for (const auto &[key, value] : f.ReadSectionValues(section))
                out["[" + section.toLower().toStdString() + "] " + key.toLower().toStdString()]
                    = value.toStdString();
        return out;
    };
    const TProfileFile copy(configs + name);
    EXPECT_EQ(contents(copy), contents(original));
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedRoundTrip,
    ::testing::Values("default.cfg", "as31.cfg", "sdcc51.cfg", "gpasm.cfg", "avra.cfg"));

} // namespace
