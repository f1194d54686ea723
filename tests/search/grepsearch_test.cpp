// Find in files on real bytes: the line rules as tables, encodings, the file list, the walk
// and the whole search with its hit file.
#include "search/grepsearch.h"

#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace keldo;

namespace
{

// The template accepts every case struct with a name member, so the line table and the mask table
// share this one object. GoogleTest builds the test names from the returned string, so within a
// table the names must be unique and hold only letters, digits and underscores.
struct {
    template <class P> std::string operator()(const ::testing::TestParamInfo<P> &p) const
    {
        return p.param.name;
    }
} CaseName;

// Makes the parent directories first, so a test can name a file in a directory that does not exist
// yet. The bytes are written untranslated, so line ends and zero bytes arrive as given. A failed
// open ends this helper only; the calling test goes on.
void WriteAll(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(name).path());
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The marker text keeps a file that cannot be opened apart from an empty one when a test compares
// contents.
QByteArray ReadAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Matches bytes held in memory, so no file is needed; "f.asm" is just the name put into the
// messages. The page matters for bytes that are not valid UTF-8. The messages come back as UTF-8
// whatever the encoding of the input, hence the fixed decoding at the end.
QString Search(
    const QByteArray &bytes, const TGrepOptions &o, TTextEncoding page = TTextEncoding::Windows1252)
{
    QByteArray out;
    TGrepMatcher(o, page).SearchBytes(bytes, QStringLiteral("f.asm"), &out);
    return QString::fromUtf8(out);
}

// ---- one file's lines ----

struct LineCase {
    std::string name;
    QByteArray bytes;
    QString text;
    bool caseSensitive;
    bool wholeWords;
    QString expected; // the hit messages, "\n" ended
};

class GrepLines : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(GrepLines, HitMessages)
{
    const LineCase &c = GetParam();
    // The options are filled by position: text, case sensitive, whole words. Swapping the two
    // flags would still compile.
    EXPECT_EQ(Search(c.bytes, { c.text, c.caseSensitive, c.wholeWords }), c.expected);
}

const QString kCount = QStringLiteral("Count");

// A message gives line and column, both counted from 1 in the line as it stands in the file, then
// the trimmed text. In TabIndented the tab is column 1, "mov" 2 to 4, the next tab 5, "A," 6 and
// 7, so Count is at 8 although the shown text has shifted. In FirstOccurrenceInsideWord the match
// at column 2 follows a letter and fails, and the free-standing word at column 8 is not tried. The
// byte order mark literal is split because the C of Count would otherwise be read as a further hex
// digit.
INSTANTIATE_TEST_SUITE_P(Rules, GrepLines,
    ::testing::Values(
        // "=" is no word delimiter; "(" and ")" are.
        LineCase { "EqualsIsNoDelimiter", "x=Count+1\n", kCount, false, true, "" },
        LineCase { "Parentheses", "(Count)\n", kCount, false, true,
            "Grep * f.asm * LINE: 1,2 : (Count)\n" },
        // A hit at the start of the line is not tested.
        LineCase { "FirstColumnNotTested", "CountX\n", kCount, false, true,
            "Grep * f.asm * LINE: 1,1 : CountX\n" },
        // Only the first occurrence of a line counts.
        LineCase { "FirstOccurrenceInsideWord", "aCount Count\n", kCount, false, true, "" },
        LineCase { "FirstOccurrenceOnly", "Count Count\n", kCount, false, false,
            "Grep * f.asm * LINE: 1,1 : Count Count\n" },
        LineCase { "EndOfLineIsSpace", "mov Count", kCount, false, true,
            "Grep * f.asm * LINE: 1,5 : mov Count\n" },
        LineCase { "CrLfLineEnd", "mov Count\r\nx\r\n", kCount, false, true,
            "Grep * f.asm * LINE: 1,5 : mov Count\n" },
        LineCase { "UnderscoreIsWord", "mov Count_1\n", kCount, false, true, "" },
        LineCase { "WholeWordsOff", "x=Count+1\n", kCount, false, false,
            "Grep * f.asm * LINE: 1,3 : x=Count+1\n" },
        // The tab is one column; the text shows it as eight spaces and is trimmed.
        LineCase { "TabIndented", "\tmov\tA,Count ; x \r\n", kCount, false, true,
            "Grep * f.asm * LINE: 1,8 : mov        A,Count ; x\n" },
        LineCase { "CaseInsensitive", "MOV ABC\n", "abc", false, false,
            "Grep * f.asm * LINE: 1,5 : MOV ABC\n" },
        LineCase { "CaseSensitive", "MOV ABC\nmov abc\n", "abc", true, false,
            "Grep * f.asm * LINE: 2,5 : mov abc\n" },
        LineCase { "LineNumbersAcrossHits", "a\nCount\n\n\nb Count\nCount\n", kCount, false, false,
            "Grep * f.asm * LINE: 2,1 : Count\nGrep * f.asm * LINE: 5,3 : b Count\n"
            "Grep * f.asm * LINE: 6,1 : Count\n" },
        LineCase { "NoLineEndAtEnd", "x\nCount", kCount, false, false,
            "Grep * f.asm * LINE: 2,1 : Count\n" },
        // Columns count characters, not bytes.
        LineCase { "Utf8Columns", "; \xC3\xA4\xC3\xB6 Count\n", kCount, false, false,
            "Grep * f.asm * LINE: 1,6 : ; \xC3\xA4\xC3\xB6 Count\n" },
        LineCase { "Utf8Bom",
            "\xEF\xBB\xBF"
            "Count\n",
            kCount, false, true, "Grep * f.asm * LINE: 1,1 : Count\n" },
        LineCase { "CyrillicCaseInsensitive",
            "; \xD0\xA2\xD0\xB0\xD0\xB9\xD0\xBC\xD0\xB5\xD1\x80 0\n",
            QString::fromUtf8("\xD1\x82\xD0\xB0\xD0\xB9\xD0\xBC\xD0\xB5\xD1\x80"), false, true,
            "Grep * f.asm * LINE: 1,3 : ; \xD0\xA2\xD0\xB0\xD0\xB9\xD0\xBC\xD0\xB5\xD1\x80 0\n" },
        LineCase { "CyrillicWholeWordInsideWord",
            "x\xD1\x82\xD0\xB0\xD0\xB9\xD0\xBC\xD0\xB5\xD1\x80\n",
            QString::fromUtf8("\xD1\x82\xD0\xB0\xD0\xB9\xD0\xBC\xD0\xB5\xD1\x80"), false, true,
            "" },
        LineCase { "NeedleLongerThanLine", "Cou\nnt\n", kCount, false, false, "" }),
    CaseName);

TEST(GrepEncodings, Windows1251CommentFoundByItsCyrillicText)
{
    // "; Счётчик тиков" in Windows-1251: not UTF-8, so the code page reads it.
    const QByteArray bytes = "mov a,#0\r\n; \xD1\xF7\xB8\xF2\xF7\xE8\xEA \xF2\xE8\xEA\xEE\xE2\r\n";
    // The text is given in small letters while the comment starts with a capital, so this also
    // shows that case is ignored for Cyrillic letters read through the code page.
    const QString found = Search(bytes,
        { QString::fromUtf8("\xD1\x81\xD1\x87\xD1\x91\xD1\x82\xD1\x87\xD0\xB8\xD0\xBA"), false,
            true },
        TTextEncoding::Windows1251);
    // The word follows "; " and so starts at column 3. The message holds the line converted to
    // UTF-8, not the file's own bytes.
    EXPECT_EQ(found,
        QString::fromUtf8("Grep * f.asm * LINE: 2,3 : ; \xD0\xA1\xD1\x87\xD1\x91\xD1\x82\xD1\x87"
                          "\xD0\xB8\xD0\xBA \xD1\x82\xD0\xB8\xD0\xBA\xD0\xBE\xD0\xB2\n"));
    // Case counts: the capital С of the file is not the small one searched.
    EXPECT_EQ(Search(bytes, { QString::fromUtf8("\xD1\x81\xD1\x87\xD1\x91\xD1\x82"), true, false },
                  TTextEncoding::Windows1251),
        QString());
    // An ASCII text in the same file: its columns are the page's characters.
    EXPECT_EQ(
        Search("\xF2\xE8\xEA Count\r\n", { kCount, false, false }, TTextEncoding::Windows1251),
        QString::fromUtf8("Grep * f.asm * LINE: 1,5 : \xD1\x82\xD0\xB8\xD0\xBA Count\n"));
}

// The three bytes are not valid UTF-8, so the page decides how they are read. A text that cannot
// be expressed in it gives an empty result.
TEST(GrepEncodings, TextThePageCannotHoldFindsNothingThere)
{
    // Greek is not in Windows-1251; an 8-bit file of that page cannot hold it.
    EXPECT_EQ(Search("\xF2\xE8\xEA\r\n", { QString::fromUtf8("\xCE\xB1"), false, false },
                  TTextEncoding::Windows1251),
        QString());
}

// ---- names ----

struct MaskCase {
    std::string name;
    QString mask;
    QString file;
    bool matches;
};

class GrepMasks : public ::testing::TestWithParam<MaskCase>
{
};

// The mask is the first argument and the name the second; exchanged, a wildcard in the name would
// be plain text.
TEST_P(GrepMasks, Match)
{
    EXPECT_EQ(MaskMatches(GetParam().mask, GetParam().file), GetParam().matches);
}

// StarBacktracks needs a second try: in "abxabab" the first star is empty and "ab" matches, but if
// the second star took just "x", the mask would be used up with "ab" left over. It has to stretch
// over "xab" so that the final "ab" ends the name. A mask must cover the whole name, which is why
// "*.asm" refuses "blinky.asmx".
INSTANTIATE_TEST_SUITE_P(Wildcards, GrepMasks,
    ::testing::Values(MaskCase { "Extension", "*.asm", "blinky.asm", true },
        MaskCase { "ExtensionOtherCase", "*.asm", "BLINKY.ASM", true },
        MaskCase { "OtherExtension", "*.asm", "blinky.inc", false },
        MaskCase { "ExtensionLonger", "*.asm", "blinky.asmx", false },
        MaskCase { "Question", "t?.c", "t1.c", true },
        MaskCase { "QuestionNeedsOne", "t?.c", "t.c", false },
        MaskCase { "StarEmptyRun", "*x*", "x", true },
        MaskCase { "StarBacktracks", "*ab*ab", "abxabab", true },
        MaskCase { "Everything", "*", ".hidden", true }, MaskCase { "Empty", "", "a.c", false },
        MaskCase { "ExactName", "Makefile", "makefile", true }),
    CaseName);

TEST(GrepNames, SplitMasksTrimsAndDropsEmpty)
{
    // The input splits into " *.asm ", " ", "*.INC" and an empty tail. Trimming leaves two masks,
    // whose case is kept because matching ignores it.
    EXPECT_EQ(SplitMasks(" *.asm ; ;*.INC;"), QStringList({ "*.asm", "*.INC" }));
}

TEST(GrepNames, TreeNodeNames)
{
    // These characters may surround a file name in a tree node and are taken off. A module name in
    // parentheses after the file name goes too.
    const QString d = QStringLiteral("\"<>");
    EXPECT_EQ(TreeNodeFileName("blinky.asm (BLINKY)", d), "blinky.asm");
    EXPECT_EQ(TreeNodeFileName("<reg51.h>", d), "reg51.h");
    EXPECT_EQ(TreeNodeFileName(" \"delay.inc\" ", d), "delay.inc");
    // A node text starting with "* " gives an empty name, even when the rest looks like a file, as
    // in the next case.
    EXPECT_EQ(TreeNodeFileName("* MAIN", d), QString());
    EXPECT_EQ(TreeNodeFileName("* notes.txt", d), QString());
}

TEST(GrepNames, ListedName)
{
    // The directory is dropped just for a file that lies directly in it, compared without regard
    // to case. A file in a subdirectory or further up keeps its full path, so the listed name
    // still leads to it.
    EXPECT_EQ(GrepListedName("/p/q/a.asm", "/p/q/"), "a.asm");
    EXPECT_EQ(GrepListedName("/P/Q/a.asm", "/p/q/"), "a.asm");
    EXPECT_EQ(GrepListedName("/p/q/sub/a.asm", "/p/q/"), "/p/q/sub/a.asm");
    EXPECT_EQ(GrepListedName("/p/a.asm", "/p/q/"), "/p/a.asm");
}

class GrepFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The slash at the end lets the tests append names directly, and the project path is
        // passed on in this form.
        p = dir.path() + "/";
    }
    QTemporaryDir dir;
    QString p;
};

TEST_F(GrepFiles, FileListResolvesSortsAndDropsDuplicates)
{
    WriteAll(p + "Main.asm", "x");
    WriteAll(p + "sub/Delay.INC", "x");
    WriteAll(p + "b.asm", "x");
    // A directory exists under its name but is no file, so the list must leave it out.
    QDir().mkpath(p + "adir");
    // Of the eight entries, "main.asm" and "MAIN.ASM" are one file, as are "b.asm" and "./b.asm";
    // the backslash is read as a separator. The missing name, the directory and the empty entry
    // fall away, which leaves three.
    const QStringList list = GrepFileList({ "main.asm", p + "MAIN.ASM", "sub\\delay.inc", "b.asm",
                                              "missing.asm", "adir", "", "./b.asm" },
        p);
    // The names come back in the case they have on disk. b.asm before Main.asm shows that sorting
    // ignores case, since a plain comparison puts the capital M first.
    EXPECT_EQ(list, QStringList({ p + "b.asm", p + "Main.asm", p + "sub/Delay.INC" }));
}

TEST_F(GrepFiles, WalkKeepsRealCaseSkipsHiddenDirectoriesListsEachOnce)
{
    WriteAll(p + "Main.ASM", "x");
    WriteAll(p + "sub/deep/x.asm", "x");
    WriteAll(p + "sub/x.inc", "x");
    WriteAll(p + ".git/y.asm", "x");
    WriteAll(p + ".hidden.asm", "x");
    WriteAll(p + "notes.txt", "x");
    // Masks ignore case, so the first two both match the same files; a file must still be listed
    // once.
    QStringList walked = WalkDirectory(p, { "*.asm", "*.ASM", "*.inc" });
    // The test sorts the result itself and so asks for no order from the walk.
    std::sort(walked.begin(), walked.end());
    EXPECT_EQ(walked,
        QStringList({ p + ".hidden.asm", p + "Main.ASM", p + "sub/deep/x.asm", p + "sub/x.inc" }));
    // An empty mask list finds nothing; it does not stand for every file.
    EXPECT_TRUE(WalkDirectory(p, {}).isEmpty());
}

TEST_F(GrepFiles, SearchWritesHitFileInListOrderAndCountsSkippedFiles)
{
    WriteAll(p + "b.asm", "  Count\n");
    WriteAll(p + "a.asm", "Count\nCount\n");
    WriteAll(p + "sub/c.asm", "x Count\n");
    // The explicit length keeps the zero byte, which a plain string literal would end at. The file
    // contains the word, but must be counted as binary and give no hit.
    WriteAll(p + "bin.asm", QByteArray("Count\0\1\2", 8));
    // A read that fails although the file opens (as root, permissions would not stop it).
    ASSERT_TRUE(QFile::link("/proc/self/mem", p + "mem.asm"));
    TGrepRequest rq;
    rq.options = { kCount, false, false };
    rq.projtpath = p;
    rq.walkDirectory = true;
    rq.masks = { "*.ASM" };
    rq.hitFile = GrepHitFileName(p);
    // One thread and several must give the same counts and the same hit file, in list order and
    // not in the order in which the threads finish.
    for (int threads : { 1, 3 }) {
        rq.threads = threads;
        // Removed before each run, so that the comparison below cannot be met by the file of the
        // run before.
        QFile::remove(rq.hitFile);
        const TGrepResult r = RunGrep(rq);
        EXPECT_FALSE(r.stopped);
        // Only a.asm, b.asm and sub/c.asm count as searched; the binary and the unreadable file
        // have counters of their own. The hits are 2 + 1 + 1 = 4.
        EXPECT_EQ(r.files, 3);
        EXPECT_EQ(r.hits, 4);
        EXPECT_EQ(r.binary, 1);
        EXPECT_EQ(r.unreadable, 1);
        EXPECT_EQ(r.unreadableFiles, QStringList({ p + "mem.asm" }));
        EXPECT_FALSE(r.written.Failed());
        EXPECT_EQ(ReadAll(rq.hitFile),
            QByteArray("Grep * a.asm * LINE: 1,1 : Count\nGrep * a.asm * LINE: 2,1 : Count\n"
                       "Grep * b.asm * LINE: 1,3 : Count\nGrep * ")
                + (p + "sub/c.asm").toUtf8() + " * LINE: 1,3 : x Count\n");
        // The number of hits is passed separately from the result, so a caller can report fewer
        // than were found.
        EXPECT_EQ(GrepStatusText(4, r), "4 Find, 1 file could not be read, 1 binary file skipped");
    }
}

TEST_F(GrepFiles, NoHitWritesNoHitFileAndStopWritesNothing)
{
    WriteAll(p + "a.asm", "nothing here\n");
    TGrepRequest rq;
    rq.options = { kCount, false, false };
    rq.projtpath = p;
    rq.names = { "a.asm" };
    rq.hitFile = GrepHitFileName(p);
    TGrepResult r = RunGrep(rq);
    EXPECT_EQ(r.hits, 0);
    EXPECT_EQ(r.files, 1);
    EXPECT_FALSE(QFile::exists(rq.hitFile));

    // The file now holds a hit, so a missing hit file can come only from the stop.
    WriteAll(p + "a.asm", "Count\n");
    TGrepProgress progress;
    // Set before the search starts, so the outcome does not depend on timing.
    progress.stop = true;
    r = RunGrep(rq, &progress);
    EXPECT_TRUE(r.stopped);
    EXPECT_FALSE(QFile::exists(rq.hitFile));
}

TEST_F(GrepFiles, HitFileNameKeepsALongDirectoryWhole)
{
    EXPECT_EQ(GrepHitFileName("/p/"), "/p/$grep.$$$");
    // Just the returned string is checked, so this directory need not exist.
    const QString deep = "/" + QString(120, u'd') + "/";
    EXPECT_EQ(GrepHitFileName(deep), deep + "$grep.$$$");
}

} // namespace
