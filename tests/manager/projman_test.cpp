// The project manager's model and project creation: working copy, parts, unused files,
// moves, the files tree order, the info line, notes and the Create Project checks.
#include "platform/profilefile.h"
#include "project/creation.h"
#include "project/projman.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace keldo;

namespace
{

// Tests the project manager's functions on real files in temporary directories, without any
// window. Put and Get write and read whole files, so a test can prepare a project, call the
// function and look at the bytes left on disk. The parts tests go through the working copy: it is
// written, read into a list of TPart, saved and read again. Other tests only compare returned
// values with tables of cases.
void Put(const QString &file, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray Get(const QString &file)
{
    QFile f(file);
    // A missing file reads as empty, so tests that must tell the two apart ask QFileInfo::exists.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Names(const QVector<TPart> &parts)
{
    QStringList out;
    for (const auto &p : parts)
        out << p.name;
    return out;
}

} // namespace

TEST(WorkingCopy, NamedAfterTheProjectFileCopiedInAndCommittedBack)
{
    QTemporaryDir tmp;
    TProjectState st;
    // The path carries its closing slash, as file names are appended to it directly.
    st.projtpath = tmp.path() + u'/';
    st.projname = "BLINKY";
    EXPECT_EQ(WorkingCopyName(st), tmp.path() + "/BLINKY.$$$");
    // No project file: no working copy, and an older one stays as it was.
    Put(WorkingCopyName(st), "older");
    EXPECT_TRUE(OpenWorkingCopy(st));
    EXPECT_EQ(Get(WorkingCopyName(st)), "older");
    // The project file is found without regard to case and committed back in place.
    Put(tmp.path() + "/blinky.pro", "[PROJECT]\r\n");
    EXPECT_TRUE(OpenWorkingCopy(st));
    EXPECT_EQ(Get(WorkingCopyName(st)), "[PROJECT]\r\n");
    Put(WorkingCopyName(st), "[EDITED]\r\n");
    EXPECT_TRUE(CommitWorkingCopy(st));
    EXPECT_EQ(Get(tmp.path() + "/blinky.pro"), "[EDITED]\r\n");
    // The commit must write to the blinky.pro it found and not create a second file spelled like
    // the project name. This can only be told apart on a file system that respects case.
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/BLINKY.pro"));
    DropWorkingCopy(st);
    EXPECT_FALSE(QFileInfo::exists(WorkingCopyName(st)));
}

TEST(Parts, MainAndDocumentsAreInsertedWhenMissing)
{
    struct Case {
        QByteArray parts;
        QStringList tabs;
    } cases[] = {
        { "", { "Main", "Documents" } },
        { "[PARTS]\r\nX=\r\n", { "Main", "Documents", "X" } },
        { "[PARTS]\r\nMain=\r\nX=\r\n", { "Main", "Documents", "X" } },
        { "[PARTS]\r\nMain=\r\nDocuments=\r\nX=\r\n", { "Main", "Documents", "X" } },
        // Exact names only: "main" is a part of its own.
        { "[PARTS]\r\nmain=\r\n", { "Main", "Documents", "main" } },
    };
    QTemporaryDir tmp;
    const QString wc = tmp.path() + "/P.$$$";
    for (const Case &c : cases) {
        Put(wc, c.parts);
        const auto parts = ReadParts(wc, { "MAIN.A51" });
        EXPECT_EQ(Names(parts), c.tabs) << c.parts.toStdString();
        // The files of Main come from the second argument and not from a section of the working
        // copy.
        EXPECT_EQ(parts[0].files, QStringList({ "MAIN.A51" }));
    }
}

TEST(Parts, SavingWritesEveryTabAndTheSectionsOfAllButMain)
{
    QTemporaryDir tmp;
    const QString wc = tmp.path() + "/P.$$$";
    // OLD is a section that PARTS does not list; it must survive the saves below.
    Put(wc, "[PROJECT]\r\nName=P\r\n[OLD]\r\nA.C=\r\n");
    QVector<TPart> parts = ReadParts(wc, { "P.A51" });
    EXPECT_TRUE(SavePartsToWorkingCopy(wc, parts));
    TProfileFile f(wc);
    EXPECT_EQ(f.ReadSection("PARTS"), QStringList({ "Main", "Documents" }));
    EXPECT_FALSE(f.SectionExists("Documents")) << "a part without files has no section";
    EXPECT_FALSE(f.SectionExists("Main"));
    EXPECT_EQ(f.ReadString("PROJECT", "Name"), "P");

    parts.push_back({ "DRIVERS", { "LCD/LCD.A51", "B.C" } });
    EXPECT_TRUE(SavePartsToWorkingCopy(wc, parts));
    // A new object is opened after the second save, so that the check reads the file as it is now.
    TProfileFile g(wc);
    // Paths are stored with backslashes and come back with slashes when the parts are read.
    EXPECT_EQ(g.ReadSection("DRIVERS"), QStringList({ "LCD\\LCD.A51", "B.C" }));
    EXPECT_TRUE(g.SectionExists("OLD")) << "sections of parts without a tab stay";
    // Index 2 is the first part after Main and Documents, which are always put in front.
    EXPECT_EQ(ReadParts(wc, {})[2].files, QStringList({ "LCD/LCD.A51", "B.C" }));

    // The empty name is skipped. Main and Documents are not among the names written, yet reading
    // puts them in.
    EXPECT_TRUE(WritePartNames(wc, { "X", "", "Y" }));
    EXPECT_EQ(Names(ReadParts(wc, {})), QStringList({ "Main", "Documents", "X", "Y" }));
}

TEST(Parts, UsedFilesAndMovesInTheOrderOfTheRules)
{
    const QVector<TPart> parts = { { "Main", { "P.A51" } }, { "Documents", { "DOC/README.TXT" } } };
    struct Case {
        const char *name;
        bool used;
    } cases[] = {
        { "P.A51", true },
        { "p.a51", true },
        { "DOC/README.TXT", true },
        { "P.PRO", true },
        { "P.$$$", true },
        { "OLD/P.PRO.BAK", true }, // "contains", as the rule says
        { "A.C", false },
        { "DOC/OTHER.TXT", false },
    };
    // The project name is passed in small letters while the files are in capitals, so P.PRO counts
    // as used only if case is ignored.
    for (const Case &c : cases)
        EXPECT_EQ(IsUsedFile(c.name, "p", parts), c.used) << c.name;
    // The unused files keep the order of the input; they are not sorted.
    EXPECT_EQ(UnusedFiles({ "P.A51", "B.C", "A.C" }, "P", parts), QStringList({ "B.C", "A.C" }));

    QStringList from { "A", "B", "C", "D" }, to { "X" };
    // The selected items are appended last one first, so A, B, C arrive behind X as C, B, A.
    // Taking the highest index first also keeps the lower ones valid while items are removed.
    MoveSelected(from, { 0, 1, 2 }, to);
    EXPECT_EQ(to, QStringList({ "X", "C", "B", "A" }));
    EXPECT_EQ(from, QStringList({ "D" }));
}

TEST(FilesTree, DirectoriesFirstInCapitalsFilesInSmallLettersAndTheExtensionSort)
{
    QTemporaryDir tmp;
    for (const char *f : { "b.c", "A.ASM", "c.a51", "Sub/z.c", "Sub/Deep/y.h", "abc/k.c" })
        Put(tmp.path() + u'/' + QString::fromLatin1(f), "x");
    TFileNode root = FilesTree(tmp.path() + u'/');
    EXPECT_EQ(root.text, tmp.path().toUpper());
    // With false the files are sorted by name, with true by extension, so c.a51 moves ahead of
    // a.asm and b.c. Directories stay in front either way.
    SortFilesTree(root, false);
    QStringList top;
    for (const auto &c : root.children)
        top << c.text;
    EXPECT_EQ(top, QStringList({ "ABC", "SUB", "a.asm", "b.c", "c.a51" }));
    EXPECT_EQ(root.children[1].children[0].text, "DEEP");
    EXPECT_TRUE(root.children[2].path.endsWith("/A.ASM")) << "the node keeps the real name";
    SortFilesTree(root, true);
    top.clear();
    for (const auto &c : root.children)
        top << c.text;
    EXPECT_EQ(top, QStringList({ "ABC", "SUB", "c.a51", "a.asm", "b.c" }));
}

TEST(InfoLine, DirectoriesFilesAndTheCutOfLongLines)
{
    const QDateTime t(QDate(2024, 1, 2), QTime(3, 4, 5));
    // A directory line has neither size nor time, only the path after a space.
    EXPECT_EQ(InfoLine("/p/SUB", true, 0, t), " /p/SUB");
    const QString file = InfoLine("/p/a.c", false, 12, t);
    EXPECT_TRUE(file.startsWith(" /p/a.c      - 12 - ")) << file.toStdString();
    // The hour may be written with or without a leading zero, so both forms are accepted.
    EXPECT_TRUE(file.contains("03:04:05") || file.contains("3:04:05")) << file.toStdString();
    const QString deep = InfoLine("/home/user/work/project/some/deep/dir/tree/file.c", false, 1, t);
    // Long lines are shortened at the front to 66 characters in all, the dots included, which
    // keeps the size and the time at the end.
    EXPECT_EQ(deep.size(), 66);
    EXPECT_TRUE(deep.startsWith(" ... "));
    EXPECT_TRUE(deep.endsWith(file.right(7))) << "ends with the time";
}

TEST(ViewFile, OnlyTheListedExtensionsAreShown)
{
    for (const char *e : { "C", "c", "PRO", "HTML", "HEX", "asm" })
        EXPECT_TRUE(IsViewableExtension(QString::fromLatin1(e))) << e;
    for (const char *e : { "CFG", "H", "", "ZIP", "A51" })
        EXPECT_FALSE(IsViewableExtension(QString::fromLatin1(e))) << e;
    QString base, ext;
    // The base ends at the first dot of the name and the extension starts after the last one, so
    // the B in the middle is lost.
    SplitViewName("/p/SUB/A.B.C", base, ext);
    EXPECT_EQ(base, "/p/SUB/A");
    EXPECT_EQ(ext, "C");
}

TEST(Notes, HeaderLinesAndAFileCreatedOnce)
{
    const QByteArray header = NotesHeader("led test");
    const QList<QByteArray> lines = header.split('\n');
    // Splitting at LF gives five lines, each with its CR still on it, and a sixth piece for what
    // follows the last LF.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QByteArray(72, '*') + '\r');
    // The name is put in capitals and loses its space: "led test" becomes LEDTEST.
    EXPECT_EQ(lines[1], " Project   LEDTEST   Notes\r");
    EXPECT_EQ(lines[2], lines[0]);
    EXPECT_EQ(lines[3], " (c) ....  ..... \r");
    EXPECT_EQ(lines[4], lines[0]);

    QTemporaryDir tmp;
    TProjectState st;
    st.projtpath = tmp.path() + u'/';
    st.projname = "Blinky";
    auto first = CreateNotesFile(st);
    ASSERT_TRUE(first);
    EXPECT_EQ(Get(first.Value()), NotesHeader("Blinky"));
    // The user's own text must survive the second call, which returns the same name but leaves an
    // existing file alone.
    Put(first.Value(), "my notes\r\n");
    auto second = CreateNotesFile(st);
    EXPECT_EQ(second.Value(), first.Value());
    EXPECT_EQ(Get(first.Value()), "my notes\r\n");
    st.projname = "bad|name";
    // The bar makes the name invalid, and the error quotes the full expanded file name.
    EXPECT_EQ(CreateNotesFile(st).Error(), "Error in filename: " + ExpandNotesNAme(st));
}

TEST(CreateProject, TheChecksInTheirOrderAndTheNewGlobals)
{
    QTemporaryDir tmp;
    // The file is in small letters while most cases ask for KEIL.CFG, so the search must ignore
    // case.
    Put(tmp.path() + "/configs/keil.cfg", "[General]\r\n");
    const QString cfgs = tmp.path() + "/configs/";
    struct Case {
        // In the second case both the configuration and the directory are wrong, and the
        // configuration is the one reported, as it is checked first.
        const char *config, *dir, *result;
    } cases[] = {
        { "", "/w/blinky", "Configuration not set" },
        { "MISSING.CFG", "", "Configuration not set" },
        { "KEIL.CFG", "", "Project Directory not set" },
        { "KEIL.CFG", "/w/bl|inky", "Invalid directory name" },
        { "KEIL.CFG", "/w/<x>/", "Invalid directory name" },
        { "KEIL.CFG", "/w/blinky/", "=/w/blinky" },
        { "keil.cfg", "\\w\\blinky", "=/w/blinky" },
    };
    for (const Case &c : cases) {
        auto r
            = CheckCreateProject(QString::fromLatin1(c.config), cfgs, QString::fromLatin1(c.dir));
        // The equals sign marks a success, so that a returned path cannot be mistaken for an error
        // text. "/w/blinky/" gives "=/w/blinky": the closing slash is dropped, and backslashes
        // become slashes.
        const QString got = r ? u'=' + r.Value() : r.Error();
        EXPECT_EQ(got, QString::fromLatin1(c.result)) << c.config << " " << c.dir;
    }
    TProjectState st;
    SetNewProjectGlobals(st, "/w/LED TEST/", "A51");
    EXPECT_EQ(st.projtpath, "/w/LED TEST/");
    // The project name is the last directory of the path, here with its space kept, and the
    // extension gets its dot added.
    EXPECT_EQ(st.projname, "LED TEST");
    EXPECT_EQ(st.projext, ".A51");
}
