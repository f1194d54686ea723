// The search history file: section rules as a table, and the file kept by two dialogs.
#include "editing/findhistory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace keldo;

namespace
{

// Test names from the table's name column.
struct {
    // A template, so that one object can name the cases of all three tables here. googletest needs
    // names that are unique within a suite and made of letters, digits and underscores.
    template <class P> std::string operator()(const ::testing::TestParamInfo<P> &p) const
    {
        return p.param.name;
    }
} CaseName;

// Counts from 1, so Numbered("t", 3) is t1, t2, t3.
QStringList Numbered(const QString &prefix, int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << prefix + QString::number(i);
    return out;
}

// The marker text keeps a file that cannot be opened apart from one that is empty.
QByteArray ReadAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this helper, and the
// calling test goes on.
void WriteAll(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// One rewrite: the lines before, the section header, the texts to store with the newest first, and
// the complete list of lines expected afterwards.
struct PutCase {
    const char *name;
    QStringList before;
    QString header;
    QStringList texts;
    QStringList after;
};

class PutHistoryTest : public ::testing::TestWithParam<PutCase>
{
};

TEST_P(PutHistoryTest, RewritesTheSectionAtTheEnd)
{
    const PutCase &c = GetParam();
    EXPECT_EQ(WithHistory(c.before, c.header, c.texts), c.after);
}

const QString F = kFindHistoryHeader;
const QString R = kReplaceHistoryHeader;

// The old section goes from its header through its closing empty line, and the new one is added at
// the end. Texts that are empty or hold a line break would damage this format, so they are dropped
// before the limit of 20 applies: of 23 texts two are dropped, and 20 of the remaining 21 are
// stored.
INSTANTIATE_TEST_SUITE_P(Sections, PutHistoryTest,
    ::testing::Values(PutCase { "EmptyFile", {}, F, { "b", "a" }, { F, "b", "a", "" } },
        PutCase { "NoTexts", {}, R, {}, { R, "" } },
        PutCase { "TwentyOfTwentyFive", {}, F, Numbered("t", 25),
            QStringList { F } + Numbered("t", 20) + QStringList { "" } },
        PutCase { "OtherLinesKeptSectionMovesToEnd",
            { "; notes", F, "old", "", R, "r1", "", "tail" }, F, { "new", "old" },
            { "; notes", R, "r1", "", "tail", F, "new", "old", "" } },
        PutCase { "LastSectionWithoutEmptyLine", { R, "x", F, "a", "b" }, F, { "c" },
            { R, "x", F, "c", "" } },
        PutCase { "EmptyLineEndsTheOldSection", { F, "a", "", "b", "c" }, F, { "z" },
            { "b", "c", F, "z", "" } },
        PutCase { "EmptyAndMultiLineTextsNotStored", {}, F, { "a", "", "b\nc", "d\r", "e" },
            { F, "a", "e", "" } },
        PutCase { "TwentyCountsStoredTexts", {}, F, QStringList { "", "x\ny" } + Numbered("t", 21),
            QStringList { F } + Numbered("t", 20) + QStringList { "" } },
        PutCase { "HeaderWithoutRegardToCase", { "[findhistory]", "a", "", "keep" }, F, { "b" },
            { "keep", F, "b", "" } },
        PutCase { "OnlyTheFirstHeaderIsTheSection", { F, "a", "", F, "b", "" }, F, { "c" },
            { F, "b", "", F, "c", "" } }),
    CaseName);

// One reading: the file's lines, the header looked for, and the texts expected in file order.
struct GetCase {
    const char *name;
    QStringList lines;
    QString header;
    QStringList history;
};

class GetHistoryTest : public ::testing::TestWithParam<GetCase>
{
};

TEST_P(GetHistoryTest, ReadsUpToTheEmptyLine)
{
    const GetCase &c = GetParam();
    EXPECT_EQ(HistoryOf(c.lines, c.header), c.history);
}

// The limit of 20 holds for reading as well, so a longer section written by other means is cut. A
// missing header and an empty section both give an empty list.
INSTANTIATE_TEST_SUITE_P(Sections, GetHistoryTest,
    ::testing::Values(GetCase { "MissingHeader", { "a", "b" }, F, {} },
        GetCase { "EndsAtEmptyLine", { F, "a", "b", "", "c" }, F, { "a", "b" } },
        GetCase { "EndsAtEndOfFile", { R, "r", F, "a" }, F, { "a" } },
        GetCase { "DoesNotRunIntoTheNextSection", { F, "a", "", R, "r", "" }, R, { "r" } },
        GetCase { "AtMostTwenty", QStringList { F } + Numbered("t", 30), F, Numbered("t", 20) },
        GetCase { "EmptySection", { F, "", "x" }, F, {} }),
    CaseName);

// One step of the list kept in memory: the list, the text just used and the list expected after
// it.
struct RememberCase {
    const char *name;
    QStringList list;
    QString text;
    QStringList after;
};

class RememberTextTest : public ::testing::TestWithParam<RememberCase>
{
};

TEST_P(RememberTextTest, MostRecentFirstOnce)
{
    const RememberCase &c = GetParam();
    EXPECT_EQ(RememberText(c.list, c.text), c.after);
}

// A known text moves to the top instead of appearing twice. Unlike section headers, texts are
// compared with regard to case, so ABC and abc are two entries.
INSTANTIATE_TEST_SUITE_P(Lists, RememberTextTest,
    ::testing::Values(RememberCase { "New", { "a", "b" }, "c", { "c", "a", "b" } },
        RememberCase { "KnownMovesToTop", { "a", "b", "c" }, "c", { "c", "a", "b" } },
        RememberCase { "AlreadyFirst", { "a", "b" }, "a", { "a", "b" } },
        RememberCase { "CaseMatters", { "abc" }, "ABC", { "ABC", "abc" } },
        RememberCase { "EmptyTextNotRemembered", { "a" }, "", { "a" } }),
    CaseName);

class HistoryFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Worked out from the fixture's own temporary folder, so no test sees the history of another.
    QString file() const { return HistoryFileName(dir.path()); }
};

TEST_F(HistoryFileTest, MissingFileIsCreatedEmpty)
{
    ASSERT_FALSE(QFile::exists(file()));
    // Creating the object is enough to make the file, and a fresh file has no sections.
    TEdPersistent p(file());
    EXPECT_TRUE(p.OpenResult().ok());
    EXPECT_TRUE(QFile::exists(file()));
    EXPECT_EQ(ReadAll(file()), QByteArray());
    EXPECT_TRUE(p.GetHistory(F).isEmpty());
    EXPECT_TRUE(p.GetHistory(R).isEmpty());
}

TEST_F(HistoryFileTest, KeepsLineEndsAndOtherLines)
{
    // The file uses CR LF, and the rewritten one must do so too. The unrelated section keeps its
    // lines but now comes first, because the history section moves to the end.
    WriteAll(file(), "[FindHistory]\r\nold\r\n\r\n[Other]\r\nkey=1\r\n");
    TEdPersistent p(file());
    EXPECT_EQ(p.GetHistory(F), QStringList { "old" });
    ASSERT_TRUE(p.PutHistory(F, { "new", "old" }).ok());
    EXPECT_EQ(ReadAll(file()), "[Other]\r\nkey=1\r\n[FindHistory]\r\nnew\r\nold\r\n\r\n");
}

TEST_F(HistoryFileTest, TwoDialogsKeepEachOthersSections)
{
    // Both dialogs open the file at program start; the later write must not take back
    // what the other one stored.
    TEdPersistent findCopy(file());
    TEdPersistent replCopy(file());
    ASSERT_TRUE(replCopy.PutHistory(F, { "f1" }).ok());
    ASSERT_TRUE(replCopy.PutHistory(R, { "r1" }).ok());
    // This object was created while the file was still empty. It must read the file again before
    // writing, or the section r1 stored by the other object would vanish.
    ASSERT_TRUE(findCopy.PutHistory(F, { "f2", "f1" }).ok());
    EXPECT_EQ(ReadAll(file()), "[ReplaceHistory]\nr1\n\n[FindHistory]\nf2\nf1\n\n");
    TEdPersistent later(file());
    EXPECT_EQ(later.GetHistory(F), (QStringList { "f2", "f1" }));
    EXPECT_EQ(later.GetHistory(R), QStringList { "r1" });
}

TEST_F(HistoryFileTest, TextOutsideTheCodePageIsNotLost)
{
    WriteAll(file(), "[FindHistory]\n\xe9t\xe9\n\n"); // Windows-1252 "été"
    TEdPersistent p(file());
    EXPECT_EQ(p.GetHistory(F), QStringList { QString::fromUtf8("été") });
    // Windows-1252 has no Japanese characters, so the file cannot stay in that encoding. A new
    // object must read back both the new text and the old accented one.
    ASSERT_TRUE(p.PutHistory(F, { QString::fromUtf8("日本"), QString::fromUtf8("été") }).ok());
    TEdPersistent again(file());
    EXPECT_EQ(
        again.GetHistory(F), (QStringList { QString::fromUtf8("日本"), QString::fromUtf8("été") }));
}

TEST_F(HistoryFileTest, UnreadableFileIsNotReplaced)
{
    // A folder under the history file's name can be neither read nor written as a file. Opening
    // and storing must both report failure, and the folder must still be there afterwards.
    ASSERT_TRUE(QDir(dir.path()).mkdir("frepl.dat"));
    TEdPersistent p(file());
    EXPECT_FALSE(p.OpenResult().ok());
    const TTextFileResult r = p.PutHistory(F, { "a" });
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(QFileInfo(file()).isDir());
}

} // namespace
