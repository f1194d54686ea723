// Tests of the listconv program run as a process: console texts, exit codes and the error file.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace
{

// Runs the built listconv as a child process in a temporary directory and compares its console
// output, exit code and files with the expected ones. StartListconv sets up the arguments and the
// kind of stdin, and RunListconv waits for the end and collects a TResult. One test drives the
// process itself, because it has to look at it while it waits for Enter. The kind of stdin matters
// throughout: with OpenPipe a program that reads stdin hangs, with the other kinds the read ends
// at once.
enum class TStdin { NullDevice, ClosedDescriptor, ClosedPipe, OpenPipe };

struct TResult {
    bool finished = false;
    // Stays -1 for a crashed or killed process, so that it cannot pass for an exit with code 0.
    int exitCode = -1;
    std::string out;
    std::string err;
};

const QString kProgram = QStringLiteral(KELDO_BINARY_DIR "/listconv");

void StartListconv(
    QProcess &p, const std::vector<std::string> &args, const QString &dir, TStdin input)
{
    QStringList a;
    for (const std::string &s : args)
        a << QString::fromStdString(s);
    p.setProgram(kProgram);
    p.setArguments(a);
    p.setWorkingDirectory(dir);
    if (input == TStdin::NullDevice)
        p.setStandardInputFile(QProcess::nullDevice());
    // The modifier runs in the child just before the program is executed, so listconv starts
    // without descriptor 0, and the first file it opens may be given that number.
    if (input == TStdin::ClosedDescriptor)
        p.setChildProcessModifier([] { ::close(0); });
    p.start();
    // Closing our end makes a read from the pipe report end of file. OpenPipe skips this, so there
    // a read blocks until the test writes something.
    if (input == TStdin::ClosedPipe || input == TStdin::ClosedDescriptor)
        p.closeWriteChannel();
}

TResult RunListconv(
    const std::vector<std::string> &args, const QString &dir, TStdin input = TStdin::NullDevice)
{
    QProcess p;
    StartListconv(p, args, dir, input);
    TResult r;
    r.finished = p.waitForFinished(20000);
    // A program stuck on stdin ends here. It is killed and waited for, so that its output can
    // still be collected and QProcess is not destroyed with a running child.
    if (!r.finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    // QProcess gives a meaningful exit code only after a normal exit. Callers check finished
    // before they look at the code.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

std::string ReadFile(const QString &path)
{
    QFile f(path);
    // The marker keeps a file that does not exist apart from an empty one, which is a valid result
    // of a conversion.
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll().toStdString();
}

void WriteFile(const QString &path, const std::string &data)
{
    QFile f(path);
    // ASSERT_TRUE returns from this helper only; the calling test goes on, with the failure
    // already recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(data.data(), qint64(data.size()));
}

QStringList Entries(const QString &dir)
{
    // Hidden entries are listed too, so a leftover temporary file shows up. The sorting by name
    // lets callers compare with a fixed list.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// --- listings of each kind, converted by the program from files -------------------------------

class ListingCaseTest : public ::testing::TestWithParam<std::string>
{
};

TEST_P(ListingCaseTest, WritesTheExpectedErrorFile)
{
    const QString caseDir = QStringLiteral(KELDO_SOURCE_DIR "/tests/listconv/cases/")
        + QString::fromStdString(GetParam());
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    std::vector<std::string> args;
    // A case directory holds the arguments, one on each line of args, the expected.err to compare
    // with, and the input files. Only the input files are copied, into the directory the program
    // runs in, so args can name them without a path.
    for (const QString &name : Entries(caseDir)) {
        if (name == "args") {
            for (const QString &a : QString::fromStdString(ReadFile(caseDir + "/args")).split('\n'))
                if (!a.isEmpty())
                    args.push_back(a.toStdString());
        } else if (name != "expected.err") {
            ASSERT_TRUE(QFile::copy(caseDir + "/" + name, work.filePath(name)));
        }
    }
    ASSERT_GE(args.size(), 3u);
    // The listing and the two keys take the first three places. The fourth argument is taken as
    // the output name whatever it is, so a case with -RECOVER has to name its output before it.
    const std::string output = args.size() > 3 ? args[3] : "$keldo.err";

    const TResult r = RunListconv(args, work.path());
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    // The text is compared letter by letter, spelling included, so a change of the message in the
    // program has to be made here as well.
    EXPECT_EQ(r.out, "Error file geterated: " + output + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadFile(work.filePath(QString::fromStdString(output))),
        ReadFile(caseDir + "/expected.err"));
}

INSTANTIATE_TEST_SUITE_P(Cases, ListingCaseTest,
    ::testing::Values(
        "keil_c", "keil_asm", "keil_link", "iar_c", "iar_link", "iar_recover", "iar_recover_off"));

// --- console texts ------------------------------------------------------------------------------

TEST(ListconvProgram, PrintsTheUsageText)
{
    QTemporaryDir work;
    // The surplus bad arguments show that -? wins over the parameter checks. With the open pipe a
    // wait for Enter after the help would run into the time limit.
    const TResult r = RunListconv({ "-?", "x", "-BAD", "-BAD" }, work.path(), TStdin::OpenPipe);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out,
        "\n"
        "-- Filter for the convertion LST to KELDO Error file. Version 0.0.2 --\n"
        "\n"
        "Use Command line format:\n"
        "listconv.exe filename.lst -key1 -key2 [filename.err] [MaxError] [MaxWarnings]\n"
        "filename.lst  filename for convertion\n"
        "key1          type of crosstool\n"
        "              use -KEIL51 for KEIL MCS51 software\n"
        "              use -IAR    for all IAR software\n"
        "key2          type of tool\n"
        "              use -C    for convert C listing\n"
        "              use -ASM  for convert Assembler listing\n"
        "              use -LINK for convert Linker map file\n"
        "filename.err  output filename, ($keldo.err default)\n"
        "MaxError      [1..99] ( 10 default)\n"
        "MaxWarnings   [1..99] ( 20 default)\n"
        "-RECOVER      (anywhere after filename.lst) IAR listings as the tools write them:\n"
        "              a bare Error[..]/Warning[..] takes the file and line of the source\n"
        "              line above it; messages and quoted paths wrapped onto the next\n"
        "              line are joined. Off by default: the output stays as without it\n");
    EXPECT_TRUE(Entries(work.path()).isEmpty());
    // --help, as a command-line user tries first, is the same text.
    const TResult help = RunListconv({ "--help" }, work.path(), TStdin::OpenPipe);
    EXPECT_EQ(help.out, r.out);
}

struct TErrorCase {
    const char *name;
    std::vector<std::string> args;
    // The expected output without its last line, the hint about -?, which is the same for all
    // cases and is added by the test.
    std::string out;
};

void PrintTo(const TErrorCase &c, std::ostream *os)
{
    *os << c.name;
}

class ParameterErrorTest : public ::testing::TestWithParam<TErrorCase>
{
};

// Every reported error ends the program with exit code 0 and writes no file, whatever stdin is.
TEST_P(ParameterErrorTest, ReportsAndWritesNothing)
{
    QTemporaryDir work;
    WriteFile(work.filePath("a.lst"), "*** ERROR C1 IN LINE 1 OF A.C: x\r\n");
    // OpenPipe is left out because the program would wait there for an Enter that never comes;
    // WaitsForEnterAfterAnError covers it.
    for (TStdin input : { TStdin::NullDevice, TStdin::ClosedDescriptor, TStdin::ClosedPipe }) {
        const TResult r = RunListconv(GetParam().args, work.path(), input);
        ASSERT_TRUE(r.finished) << "stdin mode " << int(input);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, GetParam().out + "use -? for help\n");
        EXPECT_EQ(Entries(work.path()), QStringList { "a.lst" });
    }
}

// The table also fixes the order of the checks: with both a missing file and the key -bad, the
// file is reported, and by its name without the directory. Keys are case sensitive, and a limit
// such as 2.5 is refused, not rounded.
INSTANTIATE_TEST_SUITE_P(Errors, ParameterErrorTest,
    ::testing::Values(TErrorCase { "NoParameters", {}, "Too few parameters. Press Enter\n" },
        TErrorCase { "TwoParameters", { "a.lst", "-KEIL51" }, "Too few parameters. Press Enter\n" },
        TErrorCase {
            "MissingFile", { "b.lst", "-KEIL51", "-C" }, "File b.lst not found. Press Enter\n" },
        TErrorCase { "MissingFileInDirectory", { "/no/such/dir/b.lst", "-bad", "-C" },
            "File b.lst not found. Press Enter\n" },
        TErrorCase {
            "DirectoryAsInput", { ".", "-KEIL51", "-C" }, "File . not found. Press Enter\n" },
        TErrorCase { "Key1LowerCase", { "a.lst", "-keil51", "-C" },
            "Bad parameter type: -keil51. Press Enter\n" },
        TErrorCase {
            "Key2", { "a.lst", "-IAR", "-LST" }, "Bad parameter type: -LST. Press Enter\n" },
        TErrorCase { "MaxErrorNotANumber", { "a.lst", "-KEIL51", "-C", "o.err", "x" },
            "Error in command line. Press Enter\n" },
        TErrorCase { "MaxWarningsNotANumber", { "a.lst", "-KEIL51", "-C", "o.err", "10", "2.5" },
            "Error in command line. Press Enter\n" }),
    [](const auto &tp) { return std::string(tp.param.name); });

TEST(ListconvProgram, WaitsForEnterAfterAnError)
{
    QTemporaryDir work;
    QProcess p;
    StartListconv(p, { "a.lst" }, work.path(), TStdin::OpenPipe);
    ASSERT_TRUE(p.waitForStarted(10000));
    std::string out;
    // The output may arrive in several pieces, so it is gathered until the last expected line is
    // there, for at most 100 rounds of 100 ms, about 10 seconds.
    for (int i = 0; i < 100 && out.find("use -? for help\n") == std::string::npos; ++i) {
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput().toStdString();
    }
    EXPECT_EQ(out, "Too few parameters. Press Enter\nuse -? for help\n");
    // It must still be waiting: the Enter has not come yet.
    EXPECT_FALSE(p.waitForFinished(300));
    EXPECT_EQ(p.state(), QProcess::Running);
    p.write("\n");
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
}

// --- conversion runs ----------------------------------------------------------------------------

std::string KeilCListing(int errors, int warnings)
{
    std::string s = "C51 COMPILER V9.60.0.0   MAIN\r\n\r\n";
    for (int i = 1; i <= std::max(errors, warnings); ++i) {
        s += "  " + std::to_string(i) + "   1      x = y;\r\n";
        if (i <= errors)
            s += "*** ERROR C" + std::to_string(100 + i) + " IN LINE " + std::to_string(i)
                + " OF MAIN.C: e\r\n";
        if (i <= warnings)
            s += "*** WARNING C" + std::to_string(200 + i) + " IN LINE " + std::to_string(i)
                + " OF MAIN.C: w\r\n";
    }
    return s;
}

// Builds what the program should make of KeilCListing: all errors first, then all warnings, though
// the listing mixes them, and LF line ends instead of CR LF. The first error becomes "ERROR[C101]
// * MAIN.C * Line: 1,0 : e".
std::string ExpectedKeilC(int errors, int warnings)
{
    std::string s;
    for (int i = 1; i <= errors; ++i)
        s += "ERROR[C" + std::to_string(100 + i) + "] * MAIN.C * Line: " + std::to_string(i)
            + ",0 : e\n";
    for (int i = 1; i <= warnings; ++i)
        s += "WARNING[C" + std::to_string(200 + i) + "] * MAIN.C * Line: " + std::to_string(i)
            + ",0 : w\n";
    return s;
}

struct TLimitRun {
    // MaxError and MaxWarnings as typed on the command line; the two numbers below are the counts
    // of messages expected in the file.
    std::vector<std::string> limits;
    int errors;
    int warnings;
};

class LimitRunTest : public ::testing::TestWithParam<TLimitRun>
{
};

TEST_P(LimitRunTest, WritesTheFirstMessagesUpToTheLimits)
{
    QTemporaryDir work;
    // 120 of each is more than the highest limit of 99, so it is always the limit that ends the
    // output and not the listing.
    WriteFile(work.filePath("main.lst"), KeilCListing(120, 120));
    std::vector<std::string> args = { "main.lst", "-KEIL51", "-C" };
    // The limits are recognised by their place after the output name, so the name must be given
    // once a limit follows. Without limits it is left out, which tests the default name too.
    if (!GetParam().limits.empty())
        args.push_back("$keldo.err");
    args.insert(args.end(), GetParam().limits.begin(), GetParam().limits.end());
    const TResult r = RunListconv(args, work.path());
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Error file geterated: $keldo.err\n");
    EXPECT_EQ(ReadFile(work.filePath("$keldo.err")),
        ExpectedKeilC(GetParam().errors, GetParam().warnings));
}

// Missing limits mean 10 and 20, 150 is brought down to 99, and both 0 and -1 let no message
// through.
INSTANTIATE_TEST_SUITE_P(Limits, LimitRunTest,
    ::testing::Values(TLimitRun { {}, 10, 20 }, TLimitRun { { "150" }, 99, 20 },
        TLimitRun { { "150", "150" }, 99, 99 }, TLimitRun { { "0", "-1" }, 0, 0 },
        TLimitRun { { "3", "0" }, 3, 0 }));

TEST(ListconvProgram, ThirtyErrorsGiveTenErrorsThenTwentyWarnings)
{
    QTemporaryDir work;
    WriteFile(work.filePath("main.lst"), KeilCListing(30, 30));
    // A conversion must also work when the program starts without descriptor 0 and one of its own
    // files may get that number.
    const TResult r
        = RunListconv({ "main.lst", "-KEIL51", "-C" }, work.path(), TStdin::ClosedDescriptor);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(ReadFile(work.filePath("$keldo.err")), ExpectedKeilC(10, 20));
}

TEST(ListconvProgram, OverwritesAnExistingErrorFile)
{
    QTemporaryDir work;
    WriteFile(work.filePath("main.lst"), KeilCListing(1, 0));
    // The old content is far longer than the new one, so any part of it left behind would show in
    // the comparison.
    WriteFile(work.filePath("out.err"), std::string(10000, 'o'));
    const TResult r = RunListconv({ "main.lst", "-KEIL51", "-C", "out.err" }, work.path());
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(ReadFile(work.filePath("out.err")), ExpectedKeilC(1, 0));
    // Nothing but the listing and the result may remain, so a temporary file would fail here.
    EXPECT_EQ(Entries(work.path()), (QStringList { "main.lst", "out.err" }));
}

TEST(ListconvProgram, ListingWithoutMessagesGivesAnEmptyFile)
{
    QTemporaryDir work;
    // The summary line contains the words WARNING and ERROR but is no message. The output file
    // must still be created, since ReadFile would return its marker for a missing one.
    WriteFile(
        work.filePath("main.lst"), "C51 COMPILATION COMPLETE.  0 WARNING(S),  0 ERROR(S)\r\n");
    const TResult r = RunListconv({ "main.lst", "-KEIL51", "-C", "sub.err" }, work.path());
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(ReadFile(work.filePath("sub.err")), "");
}

// --- input and output failures ------------------------------------------------------------------

TEST(ListconvProgram, UnreadableInputFailsWithoutTouchingTheOutput)
{
    QTemporaryDir work;
    WriteFile(work.filePath("old.err"), "previous messages\n");
    // Opening succeeds, reading fails with an I/O error.
    const TResult r = RunListconv(
        { "/proc/self/mem", "-KEIL51", "-C", "old.err" }, work.path(), TStdin::OpenPipe);
    ASSERT_TRUE(r.finished) << "must not wait for Enter";
    // Parameter errors end with code 0 and a text on stdout. A failed read or write gives a
    // nonzero code and a text on stderr that names the file.
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("/proc/self/mem"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(work.filePath("old.err")), "previous messages\n");
    EXPECT_EQ(Entries(work.path()), QStringList { "old.err" });
}

TEST(ListconvProgram, UnwritableOutputFailsAndLeavesNoFileBehind)
{
    QTemporaryDir work;
    WriteFile(work.filePath("main.lst"), KeilCListing(2, 2));
    ASSERT_TRUE(QDir(work.path()).mkdir("taken.err"));
    // Two ways to fail: the directory of the output does not exist, or its name is taken by a
    // directory.
    for (const std::string output : { "no/such/dir/x.err", "taken.err" }) {
        const TResult r
            = RunListconv({ "main.lst", "-KEIL51", "-C", output }, work.path(), TStdin::OpenPipe);
        ASSERT_TRUE(r.finished) << "must not wait for Enter";
        EXPECT_NE(r.exitCode, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(output), std::string::npos) << r.err;
        EXPECT_EQ(Entries(work.path()), (QStringList { "main.lst", "taken.err" }));
        // The directory in the way is checked inside as well, in case something was written into
        // it.
        EXPECT_TRUE(Entries(work.filePath("taken.err")).isEmpty());
    }
}

} // namespace
