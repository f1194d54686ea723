// The command line: project file and option letter.
#include "shell/core/commandline.h"

#include <gtest/gtest.h>

using keldo::ParseCommandLine;

// Checks ParseCommandLine against a table: each row gives an argument list with the project,
// option letter and files expected from it, and a single parameterised test compares the three. A
// row that leaves out files expects an empty list, and a null QChar() stands for no option.
struct CmdCase {
    const char *name;
    QStringList args;
    QString project;
    QChar option;
    QStringList files = {};
};

class CommandLine : public ::testing::TestWithParam<CmdCase>
{
};

TEST_P(CommandLine, ProjectAndOption)
{
    const auto &c = GetParam();
    const auto cl = ParseCommandLine(c.args);
    EXPECT_EQ(cl.projectFile, c.project);
    EXPECT_EQ(cl.option, c.option);
    EXPECT_EQ(cl.files, c.files);
}

// Option letters come back in upper case and the first one wins: "-q", "-l" gives Q. A name
// without an extension gains ".PRO", and a dot in a directory such as v1.2 does not count as one.
// Once "file" is the project, "x" goes to the files.
INSTANTIATE_TEST_SUITE_P(Table, CommandLine,
    ::testing::Values(CmdCase { "none", {}, "", QChar() },
        CmdCase { "optionL", { "-L" }, "", QChar('L') },
        CmdCase { "lowerQ", { "-q" }, "", QChar('Q') },
        CmdCase { "bareDash", { "-" }, "", QChar() },
        CmdCase { "noExtension", { "blinky" }, "blinky.PRO", QChar() },
        CmdCase { "withExtension", { "blinky.pro" }, "blinky.pro", QChar() },
        CmdCase { "sourceIsAFile", { "main.asm" }, "", QChar(), { "main.asm" } },
        CmdCase { "severalFiles", { "a.asm", "-q", "b.INC", "/x/README.TXT" }, "", QChar('Q'),
            { "a.asm", "b.INC", "/x/README.TXT" } },
        CmdCase { "projectThenFile", { "BLINKY.PRO", "delay.inc" }, "BLINKY.PRO", QChar(),
            { "delay.inc" } },
        CmdCase { "dotInDirectoryOnly", { "/w/v1.2/blinky" }, "/w/v1.2/blinky.PRO", QChar() },
        CmdCase { "fileThenOption", { "file.pro", "-l" }, "file.pro", QChar('L') },
        CmdCase { "fileThenNoOption", { "file", "x" }, "file.PRO", QChar(), { "x" } },
        CmdCase { "thirdIgnored", { "a", "-q", "-l" }, "a.PRO", QChar('Q') }),
    [](const auto &tc) { return std::string(tc.param.name); });
