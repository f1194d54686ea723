// Recent lists, the Reopen submenu and recording the project that is left.
#include "projecttestutil.h"

#include "project/recentlists.h"

#include <gtest/gtest.h>

using namespace keldo;
using namespace keldo::test;

namespace
{

// Checks how names enter a recent list, how both lists are stored, and how the Reopen menu is
// built from them and its tags decoded. RememberProject ties the first parts together: it records
// the windows in the project file, puts the project at the front of its list and writes both lists
// to the home directory. Menu tags are list positions in disguise, so they must be decoded with
// the same lists the menu was built from. The helper here makes names numbered from 0 to n - 1.
QStringList Numbered(int n, const QString &pattern = QStringLiteral("/w/p%1.pro"))
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << pattern.arg(i);
    return out;
}

TEST(AddToRecent, TheRule)
{
    struct Case {
        const char *what;
        QStringList list;
        QString name;
        QStringList expected;
    };
    // Old entries are compared with the new name only, not with each other, which is why "B", "B"
    // stays. The duplicate is removed before the cut to fifteen: without p3 there are 15 old
    // names, so p0 to p2 and p4 to p14 fit behind the new one and just p15 falls off.
    const Case cases[] = {
        { "new name first", { "B", "C" }, "A", { "A", "B", "C" } },
        { "case-insensitive duplicate leaves one entry, spelt as the new name",
            { "X:\\OTHER.PRO", "C:\\WORK\\A.PRO", "Y" }, "c:\\work\\a.pro",
            { "c:\\work\\a.pro", "X:\\OTHER.PRO", "Y" } },
        { "empty entries go", { "", "B", "", "C" }, "A", { "A", "B", "C" } },
        { "an empty name is not put first", { "", "B", "B" }, "", { "B", "B" } },
        { "sixteen lines give fifteen", Numbered(16), "/w/new.pro",
            QStringList { "/w/new.pro" } + Numbered(14) },
        { "the duplicate does not count towards the fifteen", Numbered(16), "/W/P3.PRO",
            QStringList { "/W/P3.PRO", "/w/p0.pro", "/w/p1.pro", "/w/p2.pro" }
                + Numbered(16).mid(4, 11) },
    };
    for (const Case &c : cases)
        EXPECT_EQ(AddToRecent(c.list, c.name), c.expected) << c.what;
}

class RecentFilesTest : public ::testing::Test
{
protected:
    QTemporaryDir home;
    QString Home() const { return home.path() + u'/'; }
};

TEST_F(RecentFilesTest, SixteenLinesBecomeFifteenAfterTheNextRemember)
{
    WriteBytes(Home() + "recent.prs", Crlf(Numbered(16)));
    // Loading accepts either line end and a last line without one. Saving later writes CR LF
    // throughout, as the comparison below shows.
    WriteBytes(Home() + "recent.fls", "/w/a.c\n/w/b.c"); // LF, no final line end
    TRecentLists lists = LoadRecentLists(Home());
    EXPECT_EQ(lists.projects.size(), 16); // no limit at loading time
    EXPECT_EQ(lists.files, QStringList({ "/w/a.c", "/w/b.c" }));

    QTemporaryDir projDir;
    TProjectState st { projDir.path() + u'/', "BLINKY", ".A51", {}, {} };
    WriteBytes(projDir.path() + "/blinky.pro", Crlf({ "[PROJECT]", "Name=BLINKY", "ProExt=.A51" }));
    TWindowSnapshot snap;
    // An open window is recorded in the project file only; it does not enter the recent files.
    snap.files << projDir.path() + "/blinky.a51";
    const TResult r = RememberProject(st, lists, Home(), snap);
    ASSERT_TRUE(r) << r.Errors().join("; ").toStdString();

    // The project file as it exists on disk enters the list, not the capitals spelling.
    const QByteArray prs = ReadBytes(Home() + "recent.prs");
    // One new entry and the first 14 old ones: the limit of fifteen is applied when adding, not
    // when loading.
    EXPECT_EQ(prs, Crlf(QStringList { projDir.path() + "/blinky.pro" } + Numbered(14)));
    EXPECT_EQ(ReadBytes(Home() + "recent.fls"), Crlf({ "/w/a.c", "/w/b.c" }));
    EXPECT_EQ(LoadRecentLists(Home()).projects.size(), 15);
    const TProfileFile p(projDir.path() + "/blinky.pro");
    EXPECT_EQ(p.ReadString("LASTFILES", "F1"), (projDir.path() + "/blinky.a51").toUpper());
}

TEST_F(RecentFilesTest, MissingFilesGiveEmptyListsAndSaveCreatesThem)
{
    TRecentLists lists = LoadRecentLists(Home());
    EXPECT_TRUE(lists.projects.isEmpty());
    EXPECT_TRUE(lists.files.isEmpty());
    lists.files = AddToRecent(lists.files, "/w/x.c");
    ASSERT_TRUE(SaveRecentLists(Home(), lists));
    EXPECT_EQ(ReadBytes(Home() + "recent.prs"), QByteArray());
    EXPECT_EQ(ReadBytes(Home() + "recent.fls"), "/w/x.c\r\n");
}

TEST_F(RecentFilesTest, RememberWithoutProjectWritesNothing)
{
    TRecentLists lists;
    TProjectState st;
    // An empty state means no project is open. Having nothing to record is a success, and the
    // lists are not written either.
    EXPECT_TRUE(RememberProject(st, lists, Home(), {}));
    EXPECT_FALSE(QFileInfo::exists(Home() + "recent.prs"));
}

TEST_F(RecentFilesTest, UnwritableHomeReportsTheProfileMessage)
{
    // Missing directories are not created, so the first file to be written fails.
    const QString gone = Home() + "no/such/dir/";
    const TResult w = SaveRecentLists(gone, TRecentLists { { "a" }, { "b" } });
    EXPECT_EQ(w.Error(), "Unable to write to " + gone + "recent.prs");
}

TEST(ReopenMenu, OpenProjectSkippedWithItsAcceleratorDigit)
{
    TProjectState st { "/w/blinky/", "BLINKY", ".A51", {}, {} };
    // The first entry differs from the open project's file name only in case and is still
    // recognised as the same.
    TRecentLists lists { { "/W/BLINKY/blinky.PRO", "/w/a.pro", "/w/b.pro" },
        { "/w/x.c", "/w/y.c" } };
    const QVector<TReopenItem> items = BuildReopenMenu(lists, st);
    ASSERT_EQ(items.size(), 5);
    // A skipped entry keeps its position. The digit is the list index and the tag is 1001 plus
    // that index, so index 1 gives "&1" and 1002.
    EXPECT_EQ(items[0].caption, "&1   /w/a.pro");
    EXPECT_EQ(items[0].tag, 1002);
    EXPECT_EQ(items[1].caption, "&2   /w/b.pro");
    EXPECT_TRUE(items[2].separator);
    EXPECT_EQ(items[2].caption, "-");
    EXPECT_EQ(items[2].tag, 2000);
    // Files have no accelerator, and their tags count from 1101.
    EXPECT_EQ(items[3].caption, "/w/x.c");
    EXPECT_EQ(items[3].tag, 1101);
    EXPECT_EQ(items[4].tag, 1102);

    // With no project open nothing is skipped.
    TProjectState none;
    EXPECT_EQ(BuildReopenMenu(lists, none).front().caption, "&0   /W/BLINKY/blinky.PRO");
}

TEST(ReopenMenu, AtMostFifteenOfEachWithHexadecimalAccelerators)
{
    TRecentLists lists { Numbered(20), Numbered(20, "/w/f%1.c") };
    const QVector<TReopenItem> items = BuildReopenMenu(lists, TProjectState {});
    // The menu limits the lists itself, since a loaded list can be longer than fifteen.
    ASSERT_EQ(items.size(), 15 + 1 + 15);
    EXPECT_EQ(items[10].caption, "&A   /w/p10.pro");
    EXPECT_EQ(items[14].caption, "&E   /w/p14.pro");
    EXPECT_EQ(items[15].tag, 2000);
    EXPECT_EQ(items.back().caption, "/w/f14.c");
    EXPECT_EQ(items.back().tag, 1115);

    // The open project skipped: the items go on to index 15, accelerator F.
    TProjectState st { "/w/", "p3", ".A51", {}, {} };
    const QVector<TReopenItem> skipped = BuildReopenMenu(lists, st);
    // p0 to p15 without p3 makes fifteen items, so the last one has index 15 and tag 1001 + 15 =
    // 1016. Decoding must therefore accept an index beyond fourteen.
    EXPECT_EQ(skipped[14].caption, "&F   /w/p15.pro");
    EXPECT_EQ(skipped[14].tag, 1016);
    EXPECT_EQ(DecodeReopenTag(1016, lists).name, "/w/p15.pro");

    // Without entries there is no separator either.
    EXPECT_TRUE(BuildReopenMenu(TRecentLists {}, st).isEmpty());
}

TEST(ReopenMenu, TagsDecodeToTheListEntries)
{
    // Tag 1002 points at an entry that exists but is empty, and 1003 past the end of the list;
    // both decode to nothing, as do the separator's 2000 and 0.
    const TRecentLists lists { { "/w/a.pro", "" }, { "/w/x.c" } };
    struct Case {
        int tag;
        TReopenChoice::Kind kind;
        const char *name;
    } cases[] = {
        { 1001, TReopenChoice::Project, "/w/a.pro" },
        { 1002, TReopenChoice::None, "" },
        { 1003, TReopenChoice::None, "" },
        { 1101, TReopenChoice::File, "/w/x.c" },
        { 1102, TReopenChoice::None, "" },
        { 2000, TReopenChoice::None, "" },
        { 0, TReopenChoice::None, "" },
    };
    for (const Case &c : cases) {
        const TReopenChoice r = DecodeReopenTag(c.tag, lists);
        EXPECT_EQ(r.kind, c.kind) << c.tag;
        EXPECT_EQ(r.name, c.name) << c.tag;
    }
}

TEST(NoteLastProject, CopiesTheThreeGlobals)
{
    // Only directory, name and extension are kept; the last two fields of the state are left out.
    const TLastProject l = NoteLastProject(TProjectState { "/w/", "A", ".C", "B", "x.cfg" });
    EXPECT_EQ(l.path, "/w/");
    EXPECT_EQ(l.file, "A");
    EXPECT_EQ(l.ext, ".C");
}

} // namespace
