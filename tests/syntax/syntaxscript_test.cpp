// Tests of the script builder: the exact generated text, failures, and the case scan.
#include "editing/syntaxscript.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace keldo;

namespace
{

class SyntaxBuild : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Ends in a slash because file names are joined to it by plain concatenation, here and in the
    // expected scriptFile.
    QString config() const { return dir.path() + "/"; }
    // Returns void because ASSERT_TRUE needs it; a failed assertion leaves this helper but not the
    // test that called it. The QFile closes on return, so the bytes are on disk before the build
    // reads them.
    void Write(const QString &name, const QByteArray &bytes)
    {
        QFile f(config() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The marker keeps a script that was not created apart from one that is there but empty.
    QByteArray Script() const
    {
        QFile f(config() + "$cmn.scr");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

// The left part of the name line, padded with blanks so that the equals sign is the 27th
// character.
const QByteArray kName = "Name                      =";

TEST_F(SyntaxBuild, JoinsTheFilesLineByLineWithCrLf)
{
    // Line ends of every kind in, CR LF out; a last line without an end gets one.
    Write("a.prl", "P1\nP2\r\n");
    Write("a.wrd", "D1\rD2");
    Write("a.epl", "E1\n");
    // The name line is generated between prolog and dictionary. In a.wrd the lone CR splits D1
    // from D2, and D2, which has no line end, gets CR LF before E1 follows.
    const auto r = BuildSyntaxScript(config(), { "a.prl", "a.wrd", "a.epl" }, "A51", false, {});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.scriptFile, config() + "$cmn.scr");
    EXPECT_EQ(Script(), "P1\r\nP2\r\n%%language\r\n" + kName + "'A51'\r\nD1\r\nD2\r\nE1\r\n");
    // Guards the constant itself: the expected texts are built from it, so a lost blank would
    // shift the column in all of them.
    EXPECT_EQ(kName.size(), 27);
}

TEST_F(SyntaxBuild, NameIsWrittenUnchangedEvenWithQuotes)
{
    Write("a.prl", "");
    Write("a.wrd", "");
    Write("a.epl", "");
    ASSERT_TRUE(
        BuildSyntaxScript(config(), { "a.prl", "a.wrd", "a.epl" }, "O'BRIEN 2nd Add.", false, {})
            .ok);
    // The apostrophe inside the name is neither doubled nor escaped, so the line holds three quote
    // characters.
    EXPECT_EQ(Script(), "%%language\r\n" + kName + "'O'BRIEN 2nd Add.'\r\n");
}

TEST_F(SyntaxBuild, MacrosFollowTheDictionaryOnlyWhenAskedAndPresent)
{
    Write("a.prl", "P\n");
    Write("a.wrd", "D\n");
    Write("a.epl", "E\n");
    Write("A51.mac", "// Extracted Macroses\n'delay'       _non_alpha_             ct_MACRO\n");
    const QString mac = config() + "A51.mac";
    // With the flag set and the file present, the macros land after the dictionary and before the
    // epilog, their comment line included.
    ASSERT_TRUE(BuildSyntaxScript(config(), { "a.prl", "a.wrd", "a.epl" }, "A51", true, mac).ok);
    EXPECT_EQ(Script(),
        "P\r\n%%language\r\n" + kName
            + "'A51'\r\nD\r\n// Extracted Macroses\r\n"
              "'delay'       _non_alpha_             ct_MACRO\r\nE\r\n");
    // The same macro path with the flag off: the macros are gone again, which also shows that the
    // script is written afresh and not appended to.
    ASSERT_TRUE(BuildSyntaxScript(config(), { "a.prl", "a.wrd", "a.epl" }, "A51", false, mac).ok);
    EXPECT_EQ(Script(), "P\r\n%%language\r\n" + kName + "'A51'\r\nD\r\nE\r\n");
    // A missing macro file is skipped without a message.
    const auto r = BuildSyntaxScript(
        config(), { "a.prl", "a.wrd", "a.epl" }, "A51", true, config() + "none.mac");
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(Script(), "P\r\n%%language\r\n" + kName + "'A51'\r\nD\r\nE\r\n");
}

TEST_F(SyntaxBuild, FilesAreFoundWithoutRegardToCase)
{
    Write("STD.PRL", "P\n");
    Write("std.wrd", "Case = _sensitive\n");
    Write("Std.Epl", "E\n");
    // Each name differs in case from the file on disk, so on a case-sensitive file system opening
    // it as given would fail.
    const auto r = BuildSyntaxScript(config(), { "std.prl", "STD.WRD", "std.epl" }, "X", false, {});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.caseSensitive);
}

struct TMissingCase {
    const char *prolog, *dictionary, *epilog;
};

// Takes the parameter through WithParamInterface, since SyntaxBuild already derives from Test and
// TestWithParam would bring in a second Test base.
class SyntaxBuildMissing : public SyntaxBuild, public ::testing::WithParamInterface<TMissingCase>
{
};

TEST_P(SyntaxBuildMissing, FailsWithTheMessageAndLeavesTheOldScript)
{
    Write("a.prl", "P\n");
    Write("a.wrd", "D\n");
    Write("a.epl", "E\n");
    Write("$cmn.scr", "old");
    const TMissingCase c = GetParam();
    const auto r
        = BuildSyntaxScript(config(), { c.prolog, c.dictionary, c.epilog }, "A51", true, {});
    EXPECT_FALSE(r.ok);
    // Tells a missing input from an output that cannot be written; the latter sets writeFailed.
    EXPECT_FALSE(r.writeFailed);
    // The message lists the three names as they were passed, without saying which one failed.
    EXPECT_EQ(r.error,
        QString("Syntax error, Prolog: %1, Dictionary: %2, Epilog: %3")
            .arg(c.prolog, c.dictionary, c.epilog));
    // The old script survives only if the inputs are checked before the output is opened for
    // writing.
    EXPECT_EQ(Script(), "old");
}

// The rows with none.epl and none.prl keep the other two names good, so one absent file at either
// end is enough to fail the build.
INSTANTIATE_TEST_SUITE_P(All, SyntaxBuildMissing,
    ::testing::Values(TMissingCase { "", "a.wrd", "a.epl" }, TMissingCase { "a.prl", "", "a.epl" },
        TMissingCase { "a.prl", "a.wrd", "none.epl" },
        TMissingCase { "none.prl", "a.wrd", "a.epl" }));

TEST_F(SyntaxBuild, UnwritableScriptIsAFileSystemError)
{
    Write("a.prl", "P\n");
    Write("a.wrd", "D\n");
    Write("a.epl", "E\n");
    // Blocks root as well, which removing write permission would not.
    ASSERT_TRUE(QDir(config()).mkdir("$cmn.scr")); // a directory in the way
    const auto r = BuildSyntaxScript(config(), { "a.prl", "a.wrd", "a.epl" }, "A51", false, {});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.writeFailed);
    EXPECT_TRUE(r.error.startsWith("Unable to write to ")) << r.error.toStdString();
}

struct TScanCase {
    // Becomes the suffix of the test name, so it must be unique and made of letters and digits.
    const char *name;
    const char *text;
    bool expected;
};

class SyntaxCaseScan : public ::testing::TestWithParam<TScanCase>
{
};

TEST_P(SyntaxCaseScan, ReadsTheFirstDecidingLine)
{
    QTemporaryDir dir;
    QFile f(dir.path() + "/d.wrd");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(GetParam().text);
    // Flushes the buffered text; f is still in scope, so without this the scan could find an empty
    // file.
    f.close();
    EXPECT_EQ(DictionaryIsCaseSensitive(f.fileName()), GetParam().expected);
}

// A line containing "case" in any letter case decides, unless a comment mark stands before the
// word. It means insensitive if _insensitive occurs anywhere in it, even in a trailing comment,
// and sensitive otherwise; hence 'showcase' gives true. With no deciding line the answer is false.
// A line that opens a block comment hides the following lines up to and including the one that
// closes it, and a close on the opening line does not count.
INSTANTIATE_TEST_SUITE_P(Table, SyntaxCaseScan,
    ::testing::Values(TScanCase { "Sensitive", "Case = _sensitive\n", true },
        TScanCase { "Insensitive", "CASE = _INSENSITIVE\n", false },
        TScanCase { "NoCaseAtAll", "'mov' ct_KEYWORD\n", false },
        TScanCase { "InsideALongerWord", "'showcase' _non_alpha_ ct_KEYWORD\n", true },
        TScanCase { "CommentFirstSkipsTheLine",
            "// case insensitive, see below\nCase = _insensitive\n", false },
        TScanCase { "CommentFirstThenSensitive", "x // case\nCase = _sensitive\n", true },
        TScanCase { "CaseBeforeComment", "Case = _sensitive // not _insensitive\n", false },
        TScanCase {
            "BlockCommentHidesLines", "/*\nCase = _sensitive\n*/\nCase = _insensitive\n", false },
        TScanCase {
            "ClosingLineIsNotExamined", "/*\n*/ case _insensitive\nCase = _sensitive\n", true },
        TScanCase { "OpenAndCloseOnOneLineStaysOpen", "/* note */\nCase = _sensitive\n", false },
        TScanCase { "OnlyTheFirstDecides", "Case = _sensitive\nCase = _insensitive\n", true },
        TScanCase { "CrLfLines", "// x\r\ncase\r\n", true }),
    [](const auto &p) { return std::string(p.param.name); });

TEST(SyntaxCaseScanFile, MissingFileIsInsensitive)
{
    // The result is the same as for a dictionary without a case line, so a caller cannot tell the
    // two apart.
    EXPECT_FALSE(DictionaryIsCaseSensitive("/nonexistent/dir/x.wrd"));
}

} // namespace
