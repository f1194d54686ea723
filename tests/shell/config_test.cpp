// LoadConfig on the main window: tools, shortcuts and help items, quick views, filters,
// syntaxes, and what a second configuration leaves of the first.
#include "shellfixture.h"

#include "config/configfile.h"
#include "editing/ui/tsyntaxmemoparser.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

using namespace keldo;
using namespace keldo::test;

namespace
{

// Starts the main window on configuration files written into the test's home directory and checks
// the tools, help items, syntaxes and dialogs that come out. SetUp installs the shipped data, then
// a test adds its own files and the ini naming the configuration, and only then calls Start, which
// loads it. The tools test goes on to load a second configuration into the same window.
class Config : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
    }
    // Grep1 and the separators share the menu with the configured tools. Without them, index i in
    // the result is tool T(i+1).
    QList<QAction *> ToolItems() const
    {
        QList<QAction *> out;
        QMenu *tools = win->findChild<QMenu *>("Tools1");
        for (QAction *a : tools->actions())
            if (a->objectName() != "Grep1" && !a->isSeparator())
                out << a;
        return out;
    }
    QMenu *HelpTools() const { return win->MenuAction("HelpTools1")->menu(); }
};

TEST_F(Config, ThirtyToolsGiveTwentySixItemsWithTheirShortcuts)
{
    QByteArray cfg = "[General]\r\nName=Many\r\n[ToolsList]\r\n";
    QByteArray sections;
    // HotKey runs 1 to 12 and starts again, while HotShift changes after every twelve tools. So T5
    // has key 5 with shift 1, T13 key 1 with shift 2, and T25 key 1 with shift 3.
    for (int i = 1; i <= 30; ++i) {
        cfg += QByteArray::number(i) + "=T" + QByteArray::number(i) + "\r\n";
        sections += "[T" + QByteArray::number(i) + "]\r\nProgram=true\r\nHotKey="
            + QByteArray::number((i - 1) % 12 + 1) + "\r\nHotShift="
            + (i <= 12        ? "1"
                    : i <= 24 ? "2"
                              : "3")
            + "\r\n" + (i == 5 ? "Hlp=t5.html\r\n" : "");
    }
    WriteFile(homePath + "configs/many.cfg", cfg + sections);
    Ini("[Global]\r\nTips=0\r\nLast Config=many.cfg\r\n");
    Start();
    const QList<QAction *> items = ToolItems();
    // Thirty tools are listed but the menu takes 26, tagged 0 to 25 in menu order.
    ASSERT_EQ(items.size(), 26);
    EXPECT_EQ(items[0]->property("tag").toInt(), 0);
    EXPECT_EQ(items[25]->property("tag").toInt(), 25);
    EXPECT_EQ(items[4]->shortcut(), QKeySequence("Shift+F5"));
    EXPECT_EQ(items[12]->shortcut(), QKeySequence("Alt+F1"));
    EXPECT_TRUE(items[24]->shortcut().isEmpty()); // HotShift "3": no shortcut
    // T5 alone has an Hlp entry, so there is one help item. Its shortcut is the tool's own
    // Shift+F5 with Ctrl added.
    ASSERT_EQ(HelpTools()->actions().size(), 1);
    EXPECT_EQ(HelpTools()->actions()[0]->text(), "Help on T5");
    EXPECT_EQ(HelpTools()->actions()[0]->shortcut(), QKeySequence("Ctrl+Shift+F5"));

    // The next configuration takes the tools of the first away.
    WriteFile(homePath + "configs/two.cfg",
        "[General]\r\n[ToolsList]\r\n1=A\r\n2=B\r\n4=D\r\n[A]\r\nProgram=true\r\n"
        "[B]\r\nProgram=true\r\n[D]\r\nProgram=true\r\n");
    // LoadConfig takes the file name from the project, so the name has to be set first. Section D
    // is complete, which leaves the gap in the numbering as the only reason for its missing item.
    win->Project().configfile = "two.cfg";
    win->LoadConfig();
    EXPECT_EQ(ToolItems().size(), 2); // keys 1, 2 and 4: reading stops at 3
    EXPECT_TRUE(HelpTools()->actions().isEmpty());
}

TEST_F(Config, SyntaxThatDoesNotCompileIsReportedWithItsNumberAndLine)
{
    WriteFile(homePath + "configs/bad.prl", "%%nosuchsection\r\n");
    WriteFile(homePath + "configs/bad.cfg",
        "[General]\r\nName=Bad\r\nFileFilter11=A\r\nFileFilter12=*.ASM\r\n"
        "[Syntax]\r\nprolog=bad.prl\r\nlang=std.wrd\r\nepilog=std.epl\r\n");
    Ini("[Global]\r\nTips=0\r\nLast Config=bad.cfg\r\n");
    Start();
    // QStringList::contains compares whole entries, so one dialog must have exactly this text.
    EXPECT_TRUE(dialogs.Texts().contains("Error in script file. Syntax: 1"))
        << dialogs.Texts().join("|").toStdString();
}

TEST_F(Config, ShippedConfigurationHighlightsItsSources)
{
    Ini("[Global]\r\nTips=0\r\nLast Config=as31.cfg\r\n");
    Start();
    // No dialog at all means that the shipped configuration loaded without a complaint.
    EXPECT_TRUE(dialogs.asked.empty()) << dialogs.Texts().join("|").toStdString();
    EXPECT_EQ(win->StatusPanelText(4), "as31.cfg");
    EXPECT_EQ(win->Parser(1)->LanguageName(), "AS31 8051");
    WriteFile(homePath + "p/x.asm", "        mov a,#0FFh ; c\n");
    TEditWindow *w = win->OpenEditWindow(homePath + "p/x.asm");
    // The .asm file has to get parser 1, the one whose language name was checked above.
    EXPECT_EQ(w->SM()->ActiveParser(), 1);
    EXPECT_TRUE(w->SM()->HasOption(smoSyntaxHighlight));
    EXPECT_FALSE(w->Templates().isEmpty()); // as31.tpl
}

} // namespace
