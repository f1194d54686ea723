// Archives and backups: flat names, compare marks, store and restore in both modes, the
// real zip, unzip and python3 in both directions, hostile and damaged archives, deletes.
#include "project/archive.h"
#include "project/backup.h"
#include "ziptestutil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace keldo;
using namespace keldo::test;

namespace
{

// Drives storing, listing, comparing, restoring and deleting against throwaway trees in temporary
// directories, then checks the bytes, names, times and messages left behind. The store and restore
// tests build a TProject, hand its plan to RunStore, list the result, and pass that list to
// CompareMarks or RunRestore. Such lists are snapshots, so a test that changes a file has to list
// again before it compares or restores. Cases that need zip, unzip or python3 are skipped or left
// out where the program is missing.
const QDateTime kOld(QDate(2021, 3, 4), QTime(10, 20, 31)); // an odd second on purpose
const QDateTime kNew(QDate(2022, 5, 6), QTime(11, 22, 33));

// A small project: main file, a nested source, the project file and its working copy.
struct TProject {
    QTemporaryDir tmp;
    QString dir, wc;
    TProject()
    {
        // The project sits one level below the temporary directory, so archives, backups and
        // outside files can lie beside it without becoming project files.
        dir = tmp.path() + QStringLiteral("/proj");
        Put(dir + QStringLiteral("/blinky.a51"), "main\n");
        Put(dir + QStringLiteral("/sub/x/a.c"), "int a;\n");
        Put(dir + QStringLiteral("/readme.txt"), "read me\n");
        Put(dir + QStringLiteral("/blinky.pro"), "[PROJECT]\r\nName=BLINKY\r\n");
        wc = dir + QStringLiteral("/blinky.$$$");
        Put(wc, "[PROJECT]\r\nName=BLINKY\r\n[PARTS]\r\nMain=\r\n");
        // Put stamps a file with the present time, so the fixed time is set in a second pass,
        // after all the writing.
        for (const QString &f : FilesBelow(dir))
            SetTime(dir + u'/' + f, kOld);
    }
    QVector<TBackupItem> Items() const { return ProjectListItems(dir, FilesBelow(dir), wc); }
    // The plan covers the whole project. With zip set, location is the archive's path, otherwise
    // an existing backup directory. The items are listed at the moment of the call, so a plan made
    // after an edit carries the new size and time, while an older plan does not.
    TStorePlan Store(bool zip, const QString &location) const
    {
        TStorePlan p;
        p.zip = zip;
        p.location = location;
        p.projectDir = dir;
        p.workingCopy = wc;
        p.projectFileEntry = QStringLiteral("BLINKY.PRO");
        p.items = Items();
        return p;
    }
};

QStringList Names(const QVector<TArchiveEntry> &entries)
{
    QStringList out;
    for (const auto &e : entries)
        out << e.name;
    // Sorted, so that the tests compare which entries exist and not the order in which they were
    // written.
    out.sort();
    return out;
}

// Makes an item out of nothing: its size is always 1 and its path need not lead to a file. That is
// enough for comparing marks, for a delete that must be refused and for a store that must fail.
TBackupItem Item(const QString &caption, const QString &ext, const QDateTime &time = {})
{
    TBackupItem it;
    it.caption = caption;
    it.ext = ext;
    it.size = 1;
    it.time = time;
    it.path = caption + u'.' + ext;
    return it;
}

// Compares the caption with its case and ignores the extension. The pointer leads into the
// caller's vector, so it must not be used after that vector is assigned again.
const TBackupItem *Find(const QVector<TBackupItem> &items, const QString &caption)
{
    for (const auto &it : items)
        if (it.caption == caption)
            return &it;
    return nullptr;
}

} // namespace

// An entry name keeps its case and its full extension; only the separators change, to "^". The
// caption and extension shown in the lists are upper case, with the extension cut to three
// letters: "doc/page.html" is stored as "doc^page.html" but shown as DOC\PAGE and HTM. Of two
// extensions the last one counts and the middle one is dropped, so "x.tar.gz" shows as X and GZ.
TEST(ArchiveNames, FlatEntryNamesAndItemCaptions)
{
    struct Case {
        const char *relative, *flat, *caption, *ext;
    } cases[] = {
        { "SUB/X/A.C", "SUB^X^A.C", "SUB\\X\\A", "C" },
        { "SUB\\X\\A.C", "SUB^X^A.C", "SUB\\X\\A", "C" },
        { "A.C", "A.C", "A", "C" },
        { "doc/page.html", "doc^page.html", "DOC\\PAGE", "HTM" },
        { "lib/x.tar.gz", "lib^x.tar.gz", "LIB\\X", "GZ" },
        { "MAKEFILE", "MAKEFILE", "MAKEFILE", "" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FlatEntryName(QString::fromLatin1(c.relative)), QString::fromLatin1(c.flat));
        QString caption, ext;
        SplitItemName(QString::fromLatin1(c.relative), caption, ext);
        EXPECT_EQ(caption, QString::fromLatin1(c.caption)) << c.relative;
        EXPECT_EQ(ext, QString::fromLatin1(c.ext)) << c.relative;
    }
}

// The disk holds both blinky.pro and blinky.$$$, yet the list may show only one BLINKY.PRO. The
// size tells which file is behind it: the project file has 24 bytes, the working copy 40 because
// of its extra [PARTS] section.
TEST(ArchiveLists, ProjectListLeavesOutProFilesAndShowsTheWorkingCopyAsPro)
{
    TProject p;
    const auto items = p.Items();
    QStringList shown;
    for (const auto &it : items)
        shown << it.caption + u'.' + it.ext;
    shown.sort();
    EXPECT_EQ(shown, QStringList({ "BLINKY.A51", "BLINKY.PRO", "README.TXT", "SUB\\X\\A.C" }));
    for (const auto &it : items)
        if (it.ext == "PRO") {
            EXPECT_EQ(it.size, QFileInfo(p.wc).size()) << "the working copy stands for it";
        }
}

// CompareMarks writes its marks into both lists. Items pair up without regard to case, and one
// without a partner gets kMarkNo. When the backup's time is not exact, one second either way
// counts as equal and four seconds do not; with an exact time, the same one second already makes
// the project file the newer one.
TEST(CompareMarks, NewOldNoAndEqualBothWays)
{
    struct Case {
        QDateTime project, backup;
        bool backupExact;
        int projectMark, backupMark;
    } cases[] = {
        { kNew, kOld, true, kMarkNew, kMarkOld },
        { kOld, kNew, true, kMarkOld, kMarkNew },
        { kOld, kOld, true, kMarkNone, kMarkNone },
        // A DOS time holds even seconds: 31 s on disk is stored as 30 or 32.
        { kOld, kOld.addSecs(-1), false, kMarkNone, kMarkNone },
        { kOld, kOld.addSecs(1), false, kMarkNone, kMarkNone },
        { kOld, kOld.addSecs(-1), true, kMarkNew, kMarkOld },
        { kOld, kOld.addSecs(4), false, kMarkOld, kMarkNew },
    };
    for (const Case &c : cases) {
        TBackupItem a = Item("SUB\\A", "C", c.project);
        TBackupItem b = Item("sub\\a", "c", c.backup);
        b.exactTime = c.backupExact;
        TBackupItem lonely = Item("ONLY", "C", kOld);
        QVector<TBackupItem> project { a, lonely }, backup { b };
        CompareMarks(project, backup);
        EXPECT_EQ(project[0].mark, c.projectMark) << c.backup.toString().toStdString();
        EXPECT_EQ(backup[0].mark, c.backupMark);
        EXPECT_EQ(project[1].mark, kMarkNo);
    }
}

// Follows one archive through a first store, an edit and a second store. The marks have to go from
// none to new and back to none.
TEST(ZipStore, StoreAllWritesFlatNamesAndTheWorkingCopyAsTheProjectFile)
{
    TProject p;
    const QString arc = p.tmp.path() + QStringLiteral("/b.zip");
    const TJobReport rep = RunStore(p.Store(true, arc));
    ASSERT_FALSE(rep.failed) << rep.messages.join(u'\n').toStdString();
    auto listed = ListArchive(arc);
    ASSERT_TRUE(listed) << listed.Error().toStdString();
    EXPECT_EQ(Names(listed.Value()),
        QStringList({ "BLINKY.A51", "BLINKY.PRO", "README.TXT", "SUB^X^A.C" }));
    // The project file's entry holds the working copy; no file was renamed on disk.
    EXPECT_EQ(ExtractEntryToMemory(arc, "BLINKY.PRO").Value(), Get(p.wc));
    EXPECT_TRUE(QFileInfo::exists(p.dir + "/sub/x/a.c"));
    EXPECT_FALSE(QFileInfo::exists(p.dir + "/sub/x/SUB^X^A.C"));
    EXPECT_FALSE(QFileInfo::exists(p.dir + "/BLINKY.PR$"));
    // Times survive to the second (the odd second too): nothing differs afterwards.
    auto project = p.Items();
    auto backup = ListArchiveItems(arc).Value();
    CompareMarks(project, backup);
    for (const auto &it : project)
        EXPECT_EQ(it.mark, kMarkNone) << it.caption.toStdString();
    // The entry is named SUB^X^A.C, but the listing turns it back into the caption with
    // backslashes, which is what lets it pair with the project's item.
    const TBackupItem *a = Find(backup, "SUB\\X\\A");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->ext, "C");

    // Storing a newer file again replaces the entry, its time included.
    Put(p.dir + "/sub/x/a.c", "int a = 2;\n");
    // Set after Put, which would otherwise leave the present time. The archive still holds kOld,
    // so the project's file must now be marked as new.
    SetTime(p.dir + "/sub/x/a.c", kNew);
    project = p.Items();
    backup = ListArchiveItems(arc).Value();
    CompareMarks(project, backup);
    EXPECT_EQ(Find(project, "SUB\\X\\A")->mark, kMarkNew);
    ASSERT_FALSE(RunStore(p.Store(true, arc)).failed);
    // Only the backup is listed again. The project's items still carry kMarkNew from the
    // comparison before, so this also checks that CompareMarks overwrites old marks.
    backup = ListArchiveItems(arc).Value();
    CompareMarks(project, backup);
    EXPECT_EQ(Find(project, "SUB\\X\\A")->mark, kMarkNone);
    // The second is 33, which a DOS time could give only as 32 or 34, so equality here proves that
    // the exact time was stored and read.
    EXPECT_EQ(Find(backup, "SUB\\X\\A")->time, kNew);
    EXPECT_EQ(ExtractEntryToMemory(arc, "SUB^X^A.C").Value(), "int a = 2;\n");
}

TEST(ZipStore, ArchivesMadeHereOpenWithInfoZipAndPython)
{
    if (!HaveProgram("unzip") || !HaveProgram("python3"))
        GTEST_SKIP() << "unzip or python3 missing";
    TProject p;
    const QString arc = p.tmp.path() + QStringLiteral("/b.zip");
    ASSERT_FALSE(RunStore(p.Store(true, arc)).failed);
    const TRun list = RunProgram("unzip", { "-l", arc });
    EXPECT_EQ(list.exitCode, 0) << list.out.toStdString();
    EXPECT_TRUE(list.out.contains("SUB^X^A.C"));
    // Unlike the listing, this unpacks each entry and checks its checksum.
    const TRun test = RunProgram("unzip", { "-t", arc });
    EXPECT_EQ(test.exitCode, 0) << test.out.toStdString();
    EXPECT_TRUE(test.out.contains("No errors detected"));
    // testzip() returns None when no entry is damaged. Compression type 8 is deflate, so the four
    // 8s stand for the project's four entries. The source's own line end separates its text from
    // the list.
    const TRun py = RunProgram("python3",
        { "-c",
            "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n"
            "print(z.read('SUB^X^A.C').decode(), end='')\n"
            "print(sorted(i.compress_type for i in z.infolist()))",
            arc });
    EXPECT_EQ(py.exitCode, 0) << py.out.toStdString();
    EXPECT_TRUE(py.out.startsWith("int a;\n[8, 8, 8, 8]")) << py.out.toStdString();
}

TEST(ZipRestore, ArchivesOfInfoZipAndOfFlatWindowsNamesRestoreHere)
{
    if (!HaveProgram("zip") || !HaveProgram("python3"))
        GTEST_SKIP() << "zip or python3 missing";
    TProject p;
    // Info-ZIP: directories stored, "/" between them.
    QTemporaryDir src;
    Put(src.path() + "/sub/x/a.c", "from zip\n");
    Put(src.path() + "/new/n.inc", "new\n");
    const QString infozip = p.tmp.path() + "/infozip.zip";
    // Run inside the source directory, so that the stored names are relative, such as sub/x/a.c,
    // and match the project's layout.
    ASSERT_EQ(RunProgram("zip", { "-q", "-r", infozip, "sub", "new" }, src.path()).exitCode, 0);
    // The Windows system's flat names, written by Python.
    const QString flat = p.tmp.path() + "/flat.zip";
    ASSERT_EQ(
        RunProgram("python3",
            { "-c",
                "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n"
                "z.writestr('DEEP^ER^F.C','flat\\n')\nz.writestr('BLINKY.PRO','[P]\\r\\n')\n"
                "z.close()",
                flat })
            .exitCode,
        0);
    for (const QString &arc : { infozip, flat }) {
        auto items = ListArchiveItems(arc);
        ASSERT_TRUE(items) << items.Error().toStdString();
        // The fields are filled by position: zip or directory, its location, the project
        // directory, the working copy and the items to restore.
        TBackupRestorePlan plan { true, arc, p.dir, p.wc, items.Value() };
        const TJobReport rep = RunRestore(plan);
        EXPECT_TRUE(rep.messages.isEmpty()) << rep.messages.join(u'\n').toStdString();
    }
    // An existing directory is matched without regard to case; new ones keep the name.
    EXPECT_EQ(Get(p.dir + "/sub/x/a.c"), "from zip\n");
    EXPECT_EQ(Get(p.dir + "/new/n.inc"), "new\n");
    // Each "^" in DEEP^ER^F.C becomes a directory level, and the levels that do not exist yet are
    // created.
    EXPECT_EQ(Get(p.dir + "/DEEP/ER/F.C"), "flat\n");
    // The project file comes back on disk and as the working copy.
    EXPECT_EQ(Get(p.dir + "/blinky.pro"), "[P]\r\n");
    EXPECT_EQ(Get(p.wc), "[P]\r\n");
    // Where the file system tells case apart, restoring under the entry's own name would leave a
    // second project file beside blinky.pro.
    EXPECT_FALSE(QFileInfo::exists(p.dir + "/BLINKY.PRO"));
}

// Packs two harmless entries with twelve that must be refused, each for a stated reason, and
// restores them in one run. It then looks at the disk as well as at the messages, since a message
// alone would not show that nothing was written.
TEST(ZipRestore, HostileEntriesAreRefusedByNameAndTheRestAreRestored)
{
    TProject p;
    const QString outside = p.tmp.path() + "/outside";
    Put(outside + "/victim.txt", "keep\n");
    // On disk: a link where a file would land, and a directory link that leads out.
    ASSERT_EQ(symlink(QFile::encodeName(outside + "/victim.txt"),
                  QFile::encodeName(p.dir + "/LINKED.TXT")),
        0);
    ASSERT_EQ(symlink(QFile::encodeName(outside), QFile::encodeName(p.dir + "/OUT")), 0);
    // The sibling that shares the project directory's prefix.
    QDir().mkpath(p.tmp.path() + "/proj2");
    struct Case {
        // Kept as bytes, because some names are not valid text. The name with a NUL is built with
        // its length, 6, as it would otherwise end after three characters.
        QByteArray name;
        const char *why; // empty: restored
        quint16 flags = 0x0800;
        // The upper 16 bits hold the Unix mode. 0100644 is a regular file; the last case uses
        // 0120777, which makes the entry itself a symbolic link.
        quint32 external = 0100644u << 16;
    } cases[] = {
        { "GOOD.C", "" },
        { "SUB^GOOD2.C", "" },
        { "../victim.txt", "climbs out" },
        { "SUB^..^..^victim.txt", "climbs out" },
        { "../proj2/x.c", "climbs out" },
        { "/etc/evil", "absolute" },
        { "^evil", "absolute" },
        { "C:evil.c", "drive" },
        { "SUB\\EVIL.C", "backslash" },
        { QByteArray("NUL\0.C", 6), "NUL byte" },
        { "CP\x81\x94.C", "code page", 0 },
        { "LINKED.TXT", "symbolic link on disk" },
        { "OUT^victim.txt", "symbolic link on disk" },
        { "ALINK", "symbolic link", 0x0800, 0120777u << 16 },
    };
    QVector<TRawEntry> raw;
    // The 3 in the high byte says that the entry was made on Unix, which is what gives the mode in
    // the external attributes its meaning.
    for (const Case &c : cases)
        raw.push_back({ c.name, "x\n", c.flags, (3 << 8) | 20, c.external });
    const QString arc = p.tmp.path() + "/hostile.zip";
    Put(arc, RawZip(raw));
    auto items = ListArchiveItems(arc);
    ASSERT_TRUE(items) << items.Error().toStdString();
    // Listing drops nothing, not even the entries that cannot be restored; the refusal belongs to
    // RunRestore.
    ASSERT_EQ(items->size(), int(std::size(cases)));
    TBackupRestorePlan plan { true, arc, p.dir, p.wc, items.Value() };
    const TJobReport rep = RunRestore(plan);
    const QString all = rep.messages.join(u'\n');
    for (const Case &c : cases) {
        if (!*c.why)
            continue;
        // The search goes by the reason, not the entry's name, so the three entries that climb out
        // could all be satisfied by one message. The exact count below, 14 cases less 2 restored,
        // makes sure there are twelve messages.
        bool named = false;
        for (const QString &m : rep.messages)
            named = named
                || (m.contains(QString::fromLatin1(c.why)) && m.startsWith("Not restored: "));
        EXPECT_TRUE(named) << c.name.toStdString() << " in\n" << all.toStdString();
    }
    EXPECT_EQ(rep.messages.size(), int(std::size(cases)) - 2) << all.toStdString();
    EXPECT_EQ(Get(p.dir + "/GOOD.C"), "x\n");
    EXPECT_EQ(Get(p.dir + "/sub/GOOD2.C"), "x\n");
    // LINKED.TXT in the project points at this file, so writing through the link would have
    // replaced its text.
    EXPECT_EQ(Get(outside + "/victim.txt"), "keep\n");
    EXPECT_EQ(QDir(outside).entryList(QDir::Files), QStringList({ "victim.txt" }));
    // "proj2" begins with "proj", so comparing the paths as plain text would take ../proj2/x.c for
    // a file inside the project.
    EXPECT_TRUE(QDir(p.tmp.path() + "/proj2").isEmpty());
    EXPECT_FALSE(QFileInfo::exists("/etc/evil"));
}

// Each bad archive must give an error that starts with its path and names the trouble. Storing,
// deleting and extracting must then fail too, with the bytes unchanged.
TEST(ZipArchives, DamagedAndForeignArchivesGiveAMessageAndStayAsTheyWere)
{
    TProject p;
    const QString good = p.tmp.path() + "/good.zip";
    ASSERT_FALSE(RunStore(p.Store(true, good)).failed);
    const QByteArray goodBytes = Get(good);
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *message;
    };
    // Half the file loses the directory at its end. A ZIP without a comment closes with a 22-byte
    // record, so cutting 30 bytes removes that record and 8 bytes more. Flags 0x0801 are the UTF-8
    // bit and the encryption bit together.
    QVector<Case> cases = {
        { "text.zip", "this is not a zip archive at all\n", "Not a ZIP archive" },
        { "cut.zip", goodBytes.left(goodBytes.size() / 2), "cut short" },
        { "cut-tail.zip", goodBytes.left(goodBytes.size() - 30), "cut short" },
        { "encrypted.zip", RawZip({ { "A.C", "x", 0x0801 } }), "Encrypted" },
    };
    if (HaveProgram("zip")) {
        QTemporaryDir src;
        Put(src.path() + "/a.c", "a\n");
        const QString z64 = p.tmp.path() + "/z64-src.zip";
        // The option forces the ZIP64 format, which a file of two bytes would not need.
        RunProgram("zip", { "-q", "-fz", z64, "a.c" }, src.path());
        cases.push_back({ "z64.zip", Get(z64), "ZIP64" });
        const QString enc = p.tmp.path() + "/enc-src.zip";
        RunProgram("zip", { "-q", "-P", "secret", enc, "a.c" }, src.path());
        cases.push_back({ "infozip-encrypted.zip", Get(enc), "Encrypted" });
    }
    for (const Case &c : cases) {
        const QString arc = p.tmp.path() + u'/' + QString::fromLatin1(c.name);
        Put(arc, c.bytes);
        auto listed = ListArchive(arc);
        // The listing has to fail before Error() is read, so this check ends the test instead of
        // going on with a good result.
        ASSERT_FALSE(listed) << c.name;
        EXPECT_TRUE(listed.Error().startsWith(arc)) << listed.Error().toStdString();
        EXPECT_TRUE(listed.Error().contains(QString::fromLatin1(c.message)))
            << c.name << ": " << listed.Error().toStdString();
        // Neither a store nor a delete nor a restore touches it.
        EXPECT_TRUE(RunStore(p.Store(true, arc)).failed) << c.name;
        EXPECT_TRUE(RunBackupDelete(true, arc, { Item("A", "C") }).failed) << c.name;
        EXPECT_EQ(Get(arc), c.bytes) << c.name;
        EXPECT_FALSE(ExtractEntryToMemory(arc, "A.C")) << c.name;
    }
}

TEST(ZipStore, AFailedOrCancelledStoreLeavesTheOldArchive)
{
    TProject p;
    const QString arc = p.tmp.path() + "/b.zip";
    ASSERT_FALSE(RunStore(p.Store(true, arc)).failed);
    const QByteArray before = Get(arc);
    // Four megabytes give the store enough work to report progress before it ends. The change also
    // means that a store that went through would alter the archive, so equal bytes really show
    // that it was left alone.
    Put(p.dir + "/readme.txt", QByteArray(4 << 20, 'r'));

    TStorePlan unreadable = p.Store(true, arc);
    // An item whose file does not exist. The store must fail as a whole rather than skip it, and
    // the message must give the path, not the caption.
    TBackupItem ghost = Item("GONE", "C");
    ghost.path = "gone.c";
    unreadable.items.push_back(ghost);
    const TJobReport r1 = RunStore(unreadable);
    EXPECT_TRUE(r1.failed);
    EXPECT_TRUE(r1.messages.join("").contains("gone.c"));
    EXPECT_EQ(Get(arc), before);

    std::atomic<bool> cancel { false };
    TJobControl control;
    // The control holds only the address of the flag, so the flag has to outlive the store.
    control.cancel = &cancel;
    control.progress = [&](int percent) {
        // A report of 0 percent is let through, so the cancel comes after some work has been done
        // and not before the start.
        if (percent > 0)
            cancel = true;
    };
    EXPECT_TRUE(RunStore(p.Store(true, arc), control).failed);
    EXPECT_EQ(Get(arc), before);
    EXPECT_EQ(QDir(p.tmp.path()).entryList(QDir::Files), QStringList({ "b.zip" }))
        << "no temporary file is left beside the archive";
}

TEST(ZipDelete, DeleteRemovesEntriesButNeverTheProjectFile)
{
    TProject p;
    const QString arc = p.tmp.path() + "/b.zip";
    ASSERT_FALSE(RunStore(p.Store(true, arc)).failed);
    // This list includes BLINKY.PRO. Asking to delete the project file is not reported as a
    // failure; its entry simply stays.
    const auto items = ListArchiveItems(arc).Value();
    ASSERT_FALSE(RunBackupDelete(true, arc, items).failed);
    EXPECT_EQ(Names(ListArchive(arc).Value()), QStringList({ "BLINKY.PRO" }));
}

TEST(DirectoryBackup, StoreAndRestoreKeepNamesTimesAndTheWorkingCopy)
{
    TProject p;
    const QString backup = p.tmp.path() + "/backup";
    // The backup directory exists before the store, so createdDirs names only what the store adds.
    // SUB/X appears as one path, without a separate entry for SUB.
    QDir().mkpath(backup);
    const TJobReport stored = RunStore(p.Store(false, backup));
    ASSERT_FALSE(stored.failed) << stored.messages.join("\n").toStdString();
    EXPECT_EQ(stored.createdDirs, QStringList({ backup + "/SUB/X" }));
    EXPECT_EQ(Get(backup + "/SUB/X/A.C"), "int a;\n");
    EXPECT_EQ(Get(backup + "/BLINKY.PRO"), Get(p.wc));
    auto project = p.Items();
    auto listed = ListBackupDirectory(backup).Value();
    CompareMarks(project, listed);
    for (const auto &it : listed)
        EXPECT_EQ(it.mark, kMarkNone) << it.caption.toStdString();

    // The backup's project file comes back over both the project file and the copy.
    Put(backup + "/BLINKY.PRO", "[RESTORED]\r\n");
    Put(p.dir + "/sub/x/a.c", "changed\n");
    // Listed again because the project file in the backup has been replaced since the first
    // listing.
    listed = ListBackupDirectory(backup).Value();
    TBackupRestorePlan plan { false, backup, p.dir, p.wc, listed };
    const TJobReport restored = RunRestore(plan);
    EXPECT_TRUE(restored.messages.isEmpty()) << restored.messages.join("\n").toStdString();
    // The project's file was written a moment ago and is newer than the backup, yet it is
    // replaced: a restore does not ask which side is newer.
    EXPECT_EQ(Get(p.dir + "/sub/x/a.c"), "int a;\n");
    EXPECT_EQ(Get(p.dir + "/blinky.pro"), "[RESTORED]\r\n");
    EXPECT_EQ(Get(p.wc), "[RESTORED]\r\n");
    // The backup spells the directory SUB, but its files must land in the existing sub and not in
    // a second directory.
    EXPECT_FALSE(QFileInfo::exists(p.dir + "/SUB"));
}

// Tries single files first, then a whole directory. Both calls take the project directory as a
// second argument, the border that no delete may cross.
TEST(ProjectDeletes, OnlyRegularFilesInsideTheProjectAreDeleted)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/proj";
    const QString outside = tmp.path() + "/proj2";
    Put(dir + "/a.c", "a");
    Put(dir + "/sub/b.c", "b");
    Put(dir + "/sub/deep/c.c", "c");
    Put(outside + "/x.c", "x");
    ASSERT_EQ(symlink(QFile::encodeName(outside + "/x.c"), QFile::encodeName(dir + "/sub/l.c")), 0);
    ASSERT_EQ(symlink(QFile::encodeName(outside), QFile::encodeName(dir + "/sub/out")), 0);
    // The refused paths include one that leaves by "..", one that is a link and one that looks
    // inside but passes through a linked directory. The loop deletes only a.c, so the files under
    // sub are still there for the recursive delete.
    struct Case {
        QString file;
        bool deleted;
        const char *why;
    } cases[] = {
        { dir + "/a.c", true, "" },
        { outside + "/x.c", false, "outside" },
        { dir + "/../proj2/x.c", false, "outside" },
        { dir + "/sub/l.c", false, "symbolic link" },
        { dir + "/sub/out/x.c", false, "symbolic link" },
        { dir + "/sub", false, "not a regular file" },
        { dir + "/missing.c", false, "no such file" },
    };
    for (const Case &c : cases) {
        const TResult r = SafeDeleteFile(c.file, dir);
        EXPECT_EQ(bool(r), c.deleted) << c.file.toStdString();
        if (!c.deleted) {
            EXPECT_TRUE(r.Error().contains(c.why)) << r.Error().toStdString();
        }
    }
    // Goes down into sub/deep but not through the link "out". Links are reported and left in
    // place, and a failure does not stop the remaining deletes.
    const QStringList failures = DeleteFilesBelow(dir + "/sub", dir);
    EXPECT_EQ(failures.size(), 2) << failures.join("\n").toStdString(); // the two links
    EXPECT_FALSE(QFileInfo::exists(dir + "/sub/b.c"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/sub/deep/c.c"));
    // Only files go; the emptied directories stay.
    EXPECT_TRUE(QFileInfo(dir + "/sub/deep").isDir());
    EXPECT_EQ(Get(outside + "/x.c"), "x");
    // Starting at the link itself must be refused as well, not only meeting it on the way down.
    EXPECT_FALSE(DeleteFilesBelow(dir + "/sub/out", dir).isEmpty());
    EXPECT_EQ(Get(outside + "/x.c"), "x");
}
