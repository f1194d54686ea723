// What the user reads: status values a screen reader can read, one fixed font without
// highlighting, and a configuration that allows no highlighting.
#include "shellfixture.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>

using namespace keldo;
using namespace keldo::test;

namespace
{

// The program is already running when a test begins, with the shipped default configuration. A
// test that needs another one loads it before it opens a window.
class Reading : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        StartQuiet();
        win->Project().projtpath = homePath;
    }
    // A source of numbered lines the shipped 8051 syntax colours.
    QString LongSource(int lines)
    {
        // Each line holds a label, an instruction, a number and a comment, as in "label1:  mov
        // a,#1   ; comment 1", so that highlighting has several styles to give out.
        QByteArray text;
        for (int i = 1; i <= lines; ++i)
            text += "label" + QByteArray::number(i) + ":  mov a,#" + QByteArray::number(i)
                + "   ; comment " + QByteArray::number(i) + "\n";
        WriteFile(homePath + "long.asm", text);
        return homePath + "long.asm";
    }
};

TEST_F(Reading, StatusPanelsAreReadAsTheyAreSeen)
{
    TEditWindow *w = win->OpenEditWindow(LongSource(3));
    ASSERT_NE(w, nullptr);
    // A typed letter gives the Changes panel something to report before the bar is refreshed.
    Type(w, "x");
    win->UpdateStatusBar(w->SM());
    const struct {
        int panel;
        const char *role;
    } panels[] = { { 1, "Position" }, { 2, "Changes" }, { 3, "Mode" }, { 4, "Configuration" },
        { 5, "Project" }, { 6, "Message" } };
    win->ShowStatus("Save long.asm");
    for (const auto &p : panels) {
        SCOPED_TRACE(p.role);
        auto *label = win->findChild<QLabel *>(QStringLiteral("SBPanel%1").arg(p.panel));
        ASSERT_NE(label, nullptr);
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(a, nullptr);
        // The name must be the text on the panel and the role goes into the description. Panel 4
        // is thus read as "default.cfg", described as "Configuration".
        EXPECT_EQ(a->text(QAccessible::Name), label->text());
        EXPECT_EQ(a->text(QAccessible::Description), p.role);
    }
    // The loop compares name and label with each other and would pass if both were empty; this
    // fixes a real value for one panel.
    EXPECT_EQ(win->StatusPanelText(4), "default.cfg");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(win->findChild<QLabel *>("SBPanel4"))
                  ->text(QAccessible::Name),
        "default.cfg");
    // The fly-help line of a document window likewise.
    w->ShowFlyHelp("MOV A,#data");
    QAccessibleInterface *fly = QAccessible::queryAccessibleInterface(w->Panel1());
    EXPECT_EQ(fly->text(QAccessible::Name), "MOV A,#data");
    EXPECT_EQ(fly->text(QAccessible::Description), "Fly help");
}

TEST_F(Reading, WithoutHighlightingEveryStyleInUseHasTheFixedFont)
{
    TEditWindow *w = win->OpenEditWindow(LongSource(20));
    ASSERT_NE(w, nullptr);
    TSyntaxMemo *sm = w->SM();
    ASSERT_TRUE(sm->HasOption(smoSyntaxHighlight));
    // Scintilla styles text as it is needed for display. This styles everything from 0 to the end
    // (-1), so that lines outside the view have their styles as well.
    sm->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    win->Syntax1Click(); // Options > Syntax: highlighting off
    ASSERT_FALSE(sm->HasOption(smoSyntaxHighlight));
    QApplication::processEvents();
    const QString fixed = sm->property("plainFont").value<QFont>().family();
    const long length = sm->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // Every position is asked for its style and the set keeps each number once, so the check
    // covers the styles really present in the text.
    QSet<long> styles;
    for (long pos = 0; pos < length; ++pos)
        styles << sm->SendScintilla(
            QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pos));
    for (long style : styles) {
        // Scintilla copies the font name into this buffer as UTF-8 with a closing zero.
        char name[128] = {};
        sm->SendScintilla(
            QsciScintillaBase::SCI_STYLEGETFONT, static_cast<unsigned long>(style), name);
        EXPECT_EQ(QString::fromUtf8(name), fixed) << "style " << style;
    }
}

TEST_F(Reading, ConfigurationWithoutHighlightingOpensWindowsWithoutIt)
{
    // A copy of the shipped configuration that differs in canHL alone, so the result can be put
    // down to that setting.
    WriteFile(homePath + "CONFIGS/nohl.cfg",
        ReadFile(homePath + "CONFIGS/default.cfg").replace("canHL=1", "canHL=0"));
    win->Project().configfile = "nohl.cfg";
    win->LoadConfig();
    // replace() leaves the text as it is when it finds nothing, so this makes sure that the
    // setting really arrived.
    ASSERT_FALSE(win->DocConfig().canHL);
    TEditWindow *w = win->OpenEditWindow(LongSource(3));
    ASSERT_NE(w, nullptr);
    QAction *syntax = win->MenuAction("Syntax1");
    EXPECT_FALSE(w->SM()->HasOption(smoSyntaxHighlight));
    EXPECT_FALSE(syntax->isChecked());
    EXPECT_FALSE(syntax->isEnabled());
    // The window is changed first, so that the save has something to write.
    Type(w, "x");
    win->Save1Click(); // saving re-chooses the syntax, but not the highlighting
    EXPECT_FALSE(w->SM()->HasOption(smoSyntaxHighlight));
    EXPECT_FALSE(syntax->isEnabled());
}

} // namespace
