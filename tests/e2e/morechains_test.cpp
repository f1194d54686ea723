// The tool chains added beside the first four, end to end through the main window with the
// real Debian packages: sdcc for the STM8, sdas8051 assembler projects, avr-gcc with
// avr-libc, and avrdude as the tool that programs the device (run with -n: no hardware).
#include "e2efixture.h"

#include "config/configfile.h"
#include "config/loadconfig.h"
#include "tools/messages.h"

#include <QLabel>
#include <QStandardPaths>
#include <QStatusBar>

using namespace keldo;
using namespace keldo::e2e;

namespace
{

// Each tool chain is a row of data: a faulty source, the messages it must give and a corrected
// source. The parameterised test writes a project from the row, runs the tool, follows every
// message into the editor, then puts in the corrected text and expects a silent compile and build.
// The avrdude test reuses the avr-gcc row to build a hex file, then changes the configuration on
// disk and reloads the project before it runs the programming tool. Both need Open first, which
// creates the project and starts the window.
struct TWanted {
    int line;
    int column; // as the message names it; 0 = none
    const char *head; // how the message begins
    TMessageKind kind;
};
constexpr TMessageKind E = TMessageKind::Error, W = TMessageKind::Warning;

struct TNewChain {
    const char *name;
    const char *program; // must be installed, else the case is skipped
    const char *config;
    const char *file; // the project's main file, the one the tool runs on
    const char *tool;
    const char *bad;
    std::vector<TWanted> messages;
    const char *kinds; // what the status bar counts
    const char *fixed;
    // The project directory. sdcc's STM8 port cannot assemble in a directory whose name
    // holds a blank (it hands sdasstm8 "new\ chain/main.asm", which it cannot open).
    const char *dir = "new chain";
};

// GoogleTest finds this by its name and argument type when it prints a parameter; otherwise it
// would dump the bytes of the structure.
void PrintTo(const TNewChain &c, std::ostream *os)
{
    *os << c.name;
}

// Built on first use, so it is ready when the suite is instantiated during static initialisation.
// The avrdude test takes its row by index 2, so the order of the rows matters.
const std::vector<TNewChain> &NewChains()
{
    static const std::vector<TNewChain> chains = {
        { "sdccstm8", "sdcc", "sdccstm8.cfg", "main.c", "Compile",
            "#include <stdint.h>\n"
            "\n"
            "void tick(void)\n"
            "{\n"
            "    uint8_t unused;\n"
            "    return 5;\n"
            "}\n"
            "\n"
            "void main(void)\n"
            "{\n"
            "    uint8_t x = 0\n"
            "    tick();\n"
            "}\n",
            { { 6, 0, "Error[58] *", E }, { 6, 0, "Warning[85] *", W },
                { 12, 8, "Error[syntax] *", E } },
            "2 errors, 1 warning",
            "#include <stdint.h>\n"
            "\n"
            "void tick(void)\n"
            "{\n"
            "}\n"
            "\n"
            "void main(void)\n"
            "{\n"
            "    tick();\n"
            "}\n",
            "new_chain" },
        { "sdas51", "sdas8051", "sdas51.cfg", "blink.asm", "Assemble",
            "; blink P1.0, with mistakes\n"
            "        .module blink\n"
            "        .area   HOME    (ABS,CODE)\n"
            "        .org    0x0000\n"
            "start:  cpl     p1.0\n"
            "        bogus   r1, r2\n"
            "        mov     a, @r5\n"
            "        sjmp    start\n",
            { { 6, 0, "Error[o] *", E }, { 7, 0, "Error[a] *", E } }, "2 errors",
            "; blink P1.0\n"
            "        .module blink\n"
            "        .area   HOME    (ABS,CODE)\n"
            "        .org    0x0000\n"
            "start:  cpl     p1.0\n"
            "        nop\n"
            "        mov     a, @r1\n"
            "        sjmp    start\n" },
        { "avrgcc", "avr-gcc", "avrgcc.cfg", "main.c", "Compile",
            "#include <avr/io.h>\n"
            "\n"
            "int main(void)\n"
            "{\n"
            "    int unused;\n"
            "    DDRB = 1\n"
            "    return 0;\n"
            "}\n",
            { { 7, 5, "Error[cpp] *", E }, { 5, 9, "Warning[cpp] *", W } }, "1 error, 1 warning",
            "#include <avr/io.h>\n"
            "\n"
            "int main(void)\n"
            "{\n"
            "    DDRB = 1;\n"
            "    return 0;\n"
            "}\n" },
    };
    return chains;
}

// The index is the number RunTool takes. Titles are compared exactly, and -1 means that the
// configuration has no such tool.
int ToolNumber(const TConfig &config, const QString &title)
{
    for (int i = 0; i < config.Tools.size(); ++i)
        if (config.Tools[i].Title == title)
            return i;
    return -1;
}

class NewChain : public E2eFixture, public ::testing::WithParamInterface<TNewChain>
{
protected:
    // The project and its source are written first, then the window starts, then the project is
    // loaded, since loading needs both the files and the window. The configuration name is put
    // into the project in upper case, AVRGCC.CFG for avrgcc.cfg, so loading also has to cope with
    // a name whose case differs from the file's.
    void Open(const TNewChain &c)
    {
        proj = homePath + c.dir + "/";
        const QString stem = QString::fromUtf8(c.file).section(u'.', 0, 0);
        const QString ext = QString::fromUtf8(c.file).section(u'.', 1);
        WriteFile(proj + stem + ".pro",
            "[PROJECT]\r\nName=" + stem.toUtf8() + "\r\nProExt=." + ext.toUtf8()
                + "\r\nConfigFile=" + QByteArray(c.config).toUpper() + "\r\n[PARTS]\r\nMain=\r\n");
        WriteFile(proj + c.file, c.bad);
        Start(c.config);
        ASSERT_TRUE(win->LoadProject(proj + stem + ".pro"))
            << dialogs.Texts().join('|').toStdString();
    }
    QStringList Messages() const
    {
        QStringList out;
        for (int i = 0; i < win->MessBox()->count(); ++i)
            out << win->MessBox()->itemText(i);
        return out;
    }
    // Set by Open and ending in a slash; empty before that.
    QString proj;
};

TEST_P(NewChain, MessagesKindsAndJumpThenACleanBuild)
{
    const TNewChain &c = GetParam();
    // Checked before anything is set up, so a machine without the tool skips the case instead of
    // failing it.
    if (QStandardPaths::findExecutable(c.program).isEmpty())
        GTEST_SKIP() << c.program << " is not installed; the project's setup installs it";
    Open(c);
    const int tool = ToolNumber(win->Config(), c.tool);
    ASSERT_GE(tool, 0);
    const QString file = proj + c.file;
    // The source is opened before the run, so that the line marks can be checked in this window
    // and the jumps have to land in it.
    TEditWindow *w = win->OpenEditWindow(file);
    ASSERT_NE(w, nullptr);

    RunTool(tool);
    const QStringList got = Messages();
    // Has to stop the test, because the loop below uses one index for both lists.
    ASSERT_EQ(got.size(), int(c.messages.size())) << got.join('\n').toStdString();
    const QLabel *kinds = win->statusBar()->findChild<QLabel *>("MessageKinds");
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(kinds->text().toStdString(), c.kinds);
    for (size_t i = 0; i < c.messages.size(); ++i) {
        const TWanted &e = c.messages[i];
        SCOPED_TRACE(got[int(i)].toStdString());
        const TMessage m = ParseMessage(got[int(i)]);
        ASSERT_TRUE(m.hasMarker);
        EXPECT_TRUE(m.head.startsWith(e.head));
        EXPECT_EQ(m.kind, e.kind);
        EXPECT_EQ(m.file.toStdString(), file.toStdString());
        EXPECT_EQ(m.Line(), e.line);
        EXPECT_EQ(m.Column(), e.column);
        EXPECT_TRUE(w->SM()->HasLineMark(e.line));
        w->SM()->SetCaret(1, 1);
        // The double-click handler works on the current row, so the row is chosen first.
        win->MessBox()->setCurrentRow(int(i));
        win->MessBoxDblClick();
        EXPECT_EQ(win->ActiveEditWindow(), w);
        EXPECT_EQ(w->SM()->CaretLine(), e.line);
        // A message without a column gives 0, while the caret's columns start at 1, so the jump
        // then goes to column 1.
        EXPECT_EQ(w->SM()->CaretColumn(), std::max(e.column, 1));
    }

    // The text is changed only in the editor. The tool reads the file, so the empty message list
    // below also shows that the change was saved before the run.
    ReplaceText(w, c.fixed);
    RunTool(tool);
    EXPECT_EQ(Messages().join(u'\n').toStdString(), "");
    const int build = ToolNumber(win->Config(), "Build");
    ASSERT_GE(build, 0);
    EXPECT_EQ(ToolShortcut(win->Config().Tools[build]), "Alt+F9");
    RunTool(build);
    EXPECT_EQ(Messages().join(u'\n').toStdString(), "");
    // The hex file the last quick view names is there.
    const QString stem = QString::fromUtf8(c.file).section(u'.', 0, 0);
    // The extension depends on the tool chain, so either form of the hex file will do.
    EXPECT_TRUE(QFileInfo::exists(proj + stem + ".ihx") || QFileInfo::exists(proj + stem + ".hex"))
        << QDir(proj).entryList().join(' ').toStdString();
    // The whole run, jumps and both builds included, must not have raised a single question.
    EXPECT_TRUE(dialogs.asked.empty()) << dialogs.Texts().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Shipped, NewChain, ::testing::ValuesIn(NewChains()),
    [](const auto &p) { return std::string(p.param.name); });

// avrdude programs the device from the built hex file. There is no programmer here, so it
// runs with -n (write nothing) and its complaint that it finds none must reach the tray as
// an error, not look like success.
TEST_F(NewChain, AvrdudeProgramsTheHexAndItsErrorsAreMessages)
{
    if (QStandardPaths::findExecutable("avr-gcc").isEmpty()
        || QStandardPaths::findExecutable("avrdude").isEmpty())
        GTEST_SKIP() << "avr-gcc or avrdude is not installed; the project's setup installs them";
    const TNewChain &c = NewChains()[2];
    Open(c);
    TEditWindow *w = win->OpenEditWindow(proj + c.file);
    ASSERT_NE(w, nullptr);
    // The row starts with the faulty source; only the corrected one builds the main.hex that the
    // programming command reads.
    ReplaceText(w, c.fixed);
    RunTool(ToolNumber(win->Config(), "Build"));
    ASSERT_TRUE(QFileInfo::exists(proj + "main.hex"));
    const int program = ToolNumber(win->Config(), "Program");
    ASSERT_GE(program, 0);
    EXPECT_EQ(ToolShortcut(win->Config().Tools[program]), "Shift+F10");
    // A copy is changed, so the window's own configuration stays as it was until the file is
    // written and the project loaded again.
    TConfig dry = win->Config();
    // Makes sure the command is the expected one before it is altered; with the prefix it begins
    // "-n -c usbasp".
    ASSERT_TRUE(dry.Tools[program].Params.startsWith("-c usbasp -p m8 -U flash:w:$PROJFILW.hex:i"));
    dry.Tools[program].Params.prepend("-n ");
    ASSERT_TRUE(WriteConfigFile(dry, G().configpath + "avrgcc.cfg"));
    // Loading the project again makes the window read the changed configuration; without it the
    // tool would run without -n.
    ASSERT_TRUE(win->LoadProject(proj + "main.pro"));
    RunTool(program);
    const QStringList got = Messages();
    // An empty list would look just like a successful run, so at least one message has to arrive.
    ASSERT_FALSE(got.isEmpty());
    for (const QString &m : got) {
        EXPECT_TRUE(m.startsWith("Error[avrdude] * ")) << m.toStdString();
        EXPECT_EQ(ParseMessage(m).kind, TMessageKind::Error);
    }
    // The complaint has to name the programmer given with -c, which ties it to this command and
    // not to some other failure.
    EXPECT_TRUE(got.join('\n').contains("usbasp")) << got.join('\n').toStdString();
}

} // namespace
