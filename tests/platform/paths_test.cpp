// Path helpers: separators of either kind and case-insensitive lookup of stored names.
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace keldo;

// Exercises the path helpers in two ways: the string functions on fixed inputs, then the lookup
// functions against real entries in a temporary directory. The lookup tests create their names
// first and then ask for them, because a match is answered with the spelling found on disk and not
// with the one passed in.
TEST(Paths, SeparatorsOfEitherKind)
{
    EXPECT_EQ(NativeSeparators("a\\b/c"), "a/b/c");
    EXPECT_EQ(FileNamePart("C:\\V1.2\\MAIN.ASM"), "MAIN.ASM");
    EXPECT_EQ(FileNamePart("dir/x.c"), "x.c");
    EXPECT_EQ(FileNamePart("plain"), "plain");
    EXPECT_EQ(DirectoryPart("C:\\V1.2\\MAIN.ASM"), "C:\\V1.2\\");
    EXPECT_EQ(DirectoryPart("plain"), "");
    EXPECT_EQ(WithTrailingSep("/a"), "/a/");
    EXPECT_EQ(WithTrailingSep("/a/"), "/a/");
    EXPECT_EQ(WithTrailingSep(""), "");
}

TEST(Paths, CaseInsensitiveLookupFindsTheRealName)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Src/Inc");
    QFile f(dir.filePath("Src/Inc/Regs.h"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString base = dir.path() + "/";
    EXPECT_EQ(ResolveExistingPath(base + "SRC\\INC\\REGS.H"), base + "Src/Inc/Regs.h");
    EXPECT_EQ(ResolveExistingPath(base + "Src/Inc/Regs.h"), base + "Src/Inc/Regs.h");
    EXPECT_EQ(ResolveExistingPath(base + "SRC/INC/NONE.H"), "");
    EXPECT_TRUE(FileExistsCI(base + "src/inc/regs.h"));
    EXPECT_FALSE(FileExistsCI(base + "src/inc")); // a directory is no file
    // No NEW.ASM exists, so the path comes back with its separators converted but SRC left as
    // typed, although Src is on disk.
    EXPECT_EQ(ResolvePathOrSelf(base + "SRC\\NEW.ASM"), base + "SRC/NEW.ASM");
}

TEST(Paths, ExactNameWinsOverOtherCase)
{
    QTemporaryDir dir;
    // Both files can exist side by side only on a case-sensitive file system, which this test
    // needs.
    for (const char *n : { "main.asm", "MAIN.ASM" }) {
        QFile f(dir.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(ResolveExistingPath(dir.filePath("MAIN.ASM")), dir.filePath("MAIN.ASM"));
    EXPECT_EQ(ResolveExistingPath(dir.filePath("main.asm")), dir.filePath("main.asm"));
}
