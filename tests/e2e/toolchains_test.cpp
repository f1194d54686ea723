// The shipped tool chains end to end through the main window: a project with a faulty
// source, the real tool started by its Tools item, its diagnostics filtered into the tray,
// the lines marked, the jump on the right line and column; then the fixed source builds
// without messages and the quick view shows the listing.
#include "e2efixture.h"

#include "config/configfile.h"
#include "config/loadconfig.h"
#include "tools/macroexpand.h"
#include "tools/messages.h"

#include <QLabel>
#include <QStandardPaths>
#include <QStatusBar>

using namespace keldo;
using namespace keldo::e2e;

namespace
{

struct Expected {
    int line;
    int column; // as the message names it; 0 = none
    const char *head;
    TMessageKind kind; // as the tool says it
};
constexpr TMessageKind E = TMessageKind::Error, W = TMessageKind::Warning;

struct Chain {
    const char *name;
    const char *program; // must be installed, else the case is skipped
    const char *config;
    const char *project; // project name = main file's stem
    const char *projExt; // main file's extension
    const char *file; // the file the tool is run on
    const char *tool; // its tool, on Shift+F9 (or Shift+F11 for sdas8051)
    const char *shortcut;
    const char *build; // the Alt+F9 tool building the main file, or empty
    const char *bad;
    std::vector<Expected> messages;
    const char *kinds; // what the status bar counts
    const char *fixed;
    // sdcc's linker reads its module names from a command file where ";" starts a
    // comment, so it cannot link in the shell-code directory: its one message, or empty.
    const char *buildInShellDir = "";
    // The project's main file when the tool's file is another module of the project.
    const char *mainSource = "";
};

const std::vector<Chain> &Chains()
{
    static const std::vector<Chain> chains = {
        { "as31", "as31", "as31.cfg", "blink", ".asm", "blink.asm", "Assemble", "Shift+F9", "Build",
            "; blink a LED on P1.0, with mistakes\n"
            "        .org    0\n"
            "start:  mov     a, #10\n"
            "        mov     r0, a\n"
            "        jmp     nowhere\n"
            "        mov     b, #30\n"
            "        bogus   r1, r2\n"
            "        sjmp    start\n"
            "        .end\n",
            { { 5, 0, "Warning[0] *", W }, { 7, 0, "Warning[0] *", W } }, "2 warnings",
            "; blink a LED on P1.0\n"
            "        .org    0\n"
            "start:  mov     a, #10\n"
            "        mov     r0, a\n"
            "        ljmp    start\n"
            "        mov     b, #30\n"
            "        nop\n"
            "        sjmp    start\n"
            "        .end\n" },
        { "sdcc", "sdcc", "sdcc51.cfg", "main", ".c", "main.c", "Compile", "Shift+F9", "Build",
            "#include <8051.h>\n"
            "\n"
            "void tick(void)\n"
            "{\n"
            "    int unused;\n"
            "    return 5;\n"
            "}\n"
            "\n"
            "void main(void)\n"
            "{\n"
            "    P1 = 0x00\n"
            "    tick();\n"
            "}\n",
            { { 6, 0, "Error[58] *", E }, { 6, 0, "Warning[85] *", W },
                { 12, 8, "Error[syntax] *", E } },
            "2 errors, 1 warning",
            "#include <8051.h>\n"
            "\n"
            "void tick(void)\n"
            "{\n"
            "    P1 = 0x01;\n"
            "}\n"
            "\n"
            "void main(void)\n"
            "{\n"
            "    P1 = 0x00;\n"
            "    tick();\n"
            "}\n",
            "Error[ASlink] * <cannot open> : " },
        { "sdas8051", "sdas8051", "sdcc51.cfg", "main", ".c", "blinks.asm", "Assemble", "Shift+F11",
            "",
            "; blink a LED on P1.0, with a few mistakes\n"
            "        .module blink\n"
            "        .area   CSEG    (ABS,CODE)\n"
            "        .org    0x0000\n"
            "start:  mov     a, #10\n"
            "        mov     r0, a\n"
            "        movx    @dptr, a\n"
            "        mov     b, #30\n"
            "        bogus   r1, r2\n"
            "        mov     a, @r5\n"
            "        sjmp    start\n",
            { { 9, 0, "Error[o] *", E }, { 10, 0, "Error[a] *", E } }, "2 errors",
            "; blink a LED on P1.0\n"
            "        .module blink\n"
            "        .area   CSEG    (ABS,CODE)\n"
            "        .org    0x0000\n"
            "start:  mov     a, #10\n"
            "        mov     r0, a\n"
            "        movx    @dptr, a\n"
            "        mov     b, #30\n"
            "        nop\n"
            "        mov     a, @r1\n"
            "        sjmp    start\n",
            "", "void main(void)\n{\n}\n" },
        { "gpasm", "gpasm", "gpasm.cfg", "pic", ".asm", "pic.asm", "Assemble", "Shift+F9", "Build",
            "; PIC16F84A with mistakes\n"
            "        list    p=16f84a\n"
            "        #include <p16f84a.inc>\n"
            "        org     0\n"
            "start:  movlw   0x10\n"
            "        movwf   PORTB\n"
            "        bogus   1\n"
            "        goto    nowhere\n"
            "        movlw   0x1ff\n"
            "        goto    start\n"
            "        end\n",
            { { 7, 0, "Error[181] *", E }, { 8, 0, "Error[113] *", E },
                { 9, 0, "Warning[202] *", W } },
            "2 errors, 1 warning",
            "; PIC16F84A\n"
            "        list    p=16f84a\n"
            "        #include <p16f84a.inc>\n"
            "        org     0\n"
            "start:  movlw   0x10\n"
            "        movwf   PORTB\n"
            "        nop\n"
            "        goto    start\n"
            "        movlw   0x1f\n"
            "        goto    start\n"
            "        end\n" },
        { "avra", "avra", "avra.cfg", "avr", ".asm", "avr.asm", "Assemble", "Shift+F9", "Build",
            "; ATmega8 with mistakes\n"
            ".include \"m8def.inc\"\n"
            ".org 0\n"
            "start:  ldi r16, 0x10\n"
            "        out PORTB, r16\n"
            "        rjmp nowhere\n"
            "        ldi r16, 300\n"
            "        ldi r3, 1\n"
            "        rjmp start\n",
            { { 6, 0, "Error[0] *", E }, { 7, 0, "Warning[0] *", W }, { 8, 0, "Error[0] *", E } },
            "2 errors, 1 warning",
            "; ATmega8\n"
            ".include \"m8def.inc\"\n"
            ".org 0\n"
            "start:  ldi r16, 0x10\n"
            "        out PORTB, r16\n"
            "        rjmp start\n"
            "        ldi r16, 30\n"
            "        ldi r17, 1\n"
            "        rjmp start\n" },
    };
    return chains;
}

void PrintTo(const Chain &c, std::ostream *os)
{
    *os << c.name;
}

int ToolNumber(const TConfig &config, const QString &title)
{
    for (int i = 0; i < config.Tools.size(); ++i)
        if (config.Tools[i].Title == title)
            return i;
    return -1;
}

// Project directories: one with a blank, one whose name is shell code. A file name must
// reach the tool whole and never run: the tools run through "sh -c".
const char *const kPlainDir = "my proj";
const char *const kShellDir = "it's $(touch PWNED) ; `touch PWNED`, & $HOME";

class Toolchain : public E2eFixture,
                  public ::testing::WithParamInterface<std::tuple<Chain, const char *>>
{
protected:
    void MakeProject(const Chain &c, const QString &dir)
    {
        proj = homePath + dir + "/";
        WriteFile(proj + c.project + ".pro",
            QByteArray("[PROJECT]\r\nName=") + c.project + "\r\nProExt=" + c.projExt
                + "\r\nConfigFile=" + QByteArray(c.config).toUpper() + "\r\n[PARTS]\r\nMain=\r\n");
        if (*c.mainSource)
            WriteFile(proj + c.project + c.projExt, c.mainSource);
        WriteFile(proj + c.file, c.bad);
    }
    QStringList Messages() const
    {
        QStringList out;
        for (int i = 0; i < win->MessBox()->count(); ++i)
            out << win->MessBox()->itemText(i);
        return out;
    }
    QString proj;
};

TEST_P(Toolchain, MessagesMarksJumpThenACleanBuild)
{
    const Chain &c = std::get<0>(GetParam());
    if (QStandardPaths::findExecutable(c.program).isEmpty())
        GTEST_SKIP() << c.program << " is not installed; the project's setup installs it";
    MakeProject(c, QString::fromUtf8(std::get<1>(GetParam())));
    Start(c.config);
    ASSERT_TRUE(win->LoadProject(proj + c.project + ".pro"))
        << dialogs.Texts().join('|').toStdString();
    ASSERT_EQ(win->Config().Tools.isEmpty(), false);
    const int tool = ToolNumber(win->Config(), c.tool);
    ASSERT_GE(tool, 0);
    EXPECT_EQ(ToolShortcut(win->Config().Tools[tool]), c.shortcut);

    const QString file = proj + c.file;
    TEditWindow *w = win->OpenEditWindow(file);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(win->ActiveEditWindow(), w);
    ASSERT_EQ(w->FileName(), file);

    RunTool(tool);
    const QStringList got = Messages();
    ASSERT_EQ(got.size(), int(c.messages.size())) << got.join('\n').toStdString();
    EXPECT_EQ(win->StatusPanelText(6), QString::number(got.size()) + " Errors(Messages)");
    const QLabel *kinds = win->statusBar()->findChild<QLabel *>("MessageKinds");
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(kinds->text().toStdString(), c.kinds);
    for (size_t i = 0; i < c.messages.size(); ++i) {
        const Expected &e = c.messages[i];
        SCOPED_TRACE(got[int(i)].toStdString());
        const TMessage m = ParseMessage(got[int(i)]);
        ASSERT_TRUE(m.hasMarker);
        EXPECT_TRUE(m.head.startsWith(e.head));
        EXPECT_EQ(m.kind, e.kind);
        const QModelIndex row = win->MessBox()->model()->index(int(i), 0);
        EXPECT_FALSE(row.data(Qt::DecorationRole).value<QIcon>().isNull());
        EXPECT_EQ(m.file.toStdString(), file.toStdString());
        EXPECT_EQ(m.Line(), e.line);
        EXPECT_EQ(m.Column(), e.column);
        EXPECT_TRUE(w->SM()->HasLineMark(e.line));

        w->SM()->SetCaret(1, 1);
        win->MessBox()->setCurrentRow(int(i));
        win->MessBoxDblClick();
        EXPECT_EQ(win->ActiveEditWindow(), w);
        EXPECT_EQ(w->SM()->CaretLine(), e.line);
        EXPECT_EQ(w->SM()->CaretColumn(), std::max(e.column, 1));
    }
    EXPECT_FALSE(w->SM()->HasLineMark(1)); // no message names the first line

    // The fix is typed, not written behind the editor's back: #SAVEALL saves it.
    ReplaceText(w, c.fixed);
    RunTool(tool);
    EXPECT_EQ(ReadFile(file), QByteArray(c.fixed));
    EXPECT_EQ(Messages().join(u'\n').toStdString(), "");
    EXPECT_EQ(win->StatusPanelText(6), "0 Errors(Messages)");
    EXPECT_TRUE(kinds->isHidden());
    for (const Expected &e : c.messages)
        EXPECT_FALSE(w->SM()->HasLineMark(e.line));

    if (*c.build) {
        const int build = ToolNumber(win->Config(), c.build);
        ASSERT_GE(build, 0);
        EXPECT_EQ(ToolShortcut(win->Config().Tools[build]), "Alt+F9");
        RunTool(build);
        const bool shellDir = std::get<1>(GetParam()) == kShellDir;
        if (shellDir && *c.buildInShellDir) {
            ASSERT_EQ(Messages().size(), 1);
            EXPECT_TRUE(Messages()[0].startsWith(c.buildInShellDir)) << Messages()[0].toStdString();
        } else {
            EXPECT_EQ(Messages().join(u'\n').toStdString(), "");
        }
        // Quick view 1 is the main file's listing, which the build has just written.
        const QString listing = proj + c.project + ".lst";
        TMacroContext ctx;
        ctx.projtpath = win->Project().projtpath;
        ctx.projname = win->Project().projname;
        ctx.projext = win->Project().projext;
        EXPECT_EQ(ExpandToolMacros(win->Config().QuickView[0].par, ctx).toStdString(),
            listing.toStdString());
        EXPECT_TRUE(QFileInfo::exists(listing));
        // The window's quick-view command opens it, where that command is built.
        if (win->m_quickView) {
            win->QuickViewClick(1);
            ASSERT_NE(win->ActiveEditWindow(), nullptr);
            EXPECT_EQ(win->ActiveEditWindow()->FileName().toStdString(), listing.toStdString());
        }
    }
    EXPECT_TRUE(dialogs.asked.empty()) << dialogs.Texts().join('|').toStdString();
    for (const QString &dir : { homePath, proj, QDir::currentPath() + "/" })
        EXPECT_FALSE(QFileInfo::exists(dir + "PWNED")) << dir.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Shipped, Toolchain,
    ::testing::Combine(::testing::ValuesIn(Chains()), ::testing::Values(kPlainDir, kShellDir)),
    [](const auto &name) {
        return std::string(std::get<0>(name.param).name)
            + (std::get<1>(name.param) == kPlainDir ? "_plain" : "_shell");
    });

} // namespace

namespace
{

// sdcc's Link (Shift+F10) links every module of the project directory: a missing module
// is the linker's message, which names no file; with it, the program is built.
class SdccLink : public E2eFixture
{
};

TEST_F(SdccLink, LinksTheModulesOfTheProjectDirectory)
{
    if (QStandardPaths::findExecutable("sdcc").isEmpty())
        GTEST_SKIP() << "sdcc is not installed; the project's setup installs it";
    const QString proj = homePath + "two modules/";
    WriteFile(
        proj + "main.pro", "[PROJECT]\r\nName=main\r\nProExt=.c\r\nConfigFile=SDCC51.CFG\r\n");
    WriteFile(
        proj + "main.c", "void delay(unsigned char n);\nvoid main(void)\n{\n    delay(3);\n}\n");
    WriteFile(proj + "delay.c", "void delay(unsigned char n)\n{\n    while (n--)\n        ;\n}\n");
    Start("sdcc51.cfg");
    ASSERT_TRUE(win->LoadProject(proj + "main.pro"));
    const int compile = ToolNumber(win->Config(), "Compile");
    const int link = ToolNumber(win->Config(), "Link");
    ASSERT_GE(compile, 0);
    ASSERT_GE(link, 0);
    EXPECT_EQ(ToolShortcut(win->Config().Tools[link]), "Shift+F10");

    ASSERT_NE(win->OpenEditWindow(proj + "main.c"), nullptr);
    RunTool(compile);
    RunTool(link);
    ASSERT_EQ(win->MessBox()->count(), 1);
    const QString text = win->MessBox()->itemText(0);
    EXPECT_EQ(text.toStdString(),
        "Warning[ASlink] * Undefined Global '_delay' referenced by module 'main'");
    EXPECT_FALSE(ParseMessage(text).hasMarker);
    EXPECT_EQ(ParseMessage(text).kind, TMessageKind::Warning);
    // A warning that names no file: counted, but F4 has nowhere to go.
    EXPECT_EQ(win->statusBar()->findChild<QLabel *>("MessageKinds")->text(), "1 warning");
    win->NextMessage1Click();
    EXPECT_EQ(win->StatusPanelText(6), "No more messages");

    ASSERT_NE(win->OpenEditWindow(proj + "delay.c"), nullptr);
    RunTool(compile);
    RunTool(link);
    EXPECT_EQ(win->MessBox()->count(), 0);
    EXPECT_TRUE(QFileInfo::exists(proj + "main.ihx"));
    EXPECT_TRUE(QFileInfo::exists(proj + "main.map"));
    EXPECT_TRUE(dialogs.asked.empty()) << dialogs.Texts().join('|').toStdString();
}

} // namespace

namespace
{

// Shift+F9 on a file outside any project: the tool's output and the error file go to the
// directory that stands for the project then, and the messages still name the file.
class NoProject : public E2eFixture, public ::testing::WithParamInterface<Chain>
{
};

TEST_P(NoProject, AssemblesTheEditedFile)
{
    const Chain &c = GetParam();
    if (QStandardPaths::findExecutable(c.program).isEmpty())
        GTEST_SKIP() << c.program << " is not installed; the project's setup installs it";
    const QString file = homePath + "loose files/" + c.file;
    WriteFile(file, c.bad);
    Start(c.config);
    ASSERT_TRUE(win->Project().projname.isEmpty());
    TEditWindow *w = win->OpenEditWindow(file);
    ASSERT_NE(w, nullptr);
    RunTool(ToolNumber(win->Config(), c.tool));
    ASSERT_EQ(win->MessBox()->count(), int(c.messages.size()));
    for (size_t i = 0; i < c.messages.size(); ++i) {
        const TMessage m = ParseMessage(win->MessBox()->itemText(int(i)));
        EXPECT_EQ(m.file.toStdString(), file.toStdString());
        EXPECT_EQ(m.Line(), c.messages[i].line);
        EXPECT_TRUE(w->SM()->HasLineMark(c.messages[i].line));
    }
    EXPECT_TRUE(dialogs.asked.empty()) << dialogs.Texts().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Shipped, NoProject, ::testing::ValuesIn(Chains()),
    [](const auto &name) { return std::string(name.param.name); });

} // namespace
