// Profile files: the Windows reading rules, writes that keep the rest, atomic saves.
#include "platform/profilefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using keldo::TProfileFile;

namespace
{

// Tests profile files from raw bytes: a test writes them into a temporary directory, lets
// TProfileFile load and change them, and compares the values read or the bytes left after Save.
// One table drives the reading rules and another the 8-bit files, where an untouched line has to
// keep its bytes. The temporary directory must live as long as its paths are in use, as it deletes
// its contents when destroyed.
QString WriteFile(const QTemporaryDir &dir, const QByteArray &data, const QString &name = "t.ini")
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    return path;
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

struct ReadCase {
    // Becomes the suffix of the test name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char *name;
    QByteArray file;
    // Where def differs from expected, a pass shows that the default was not used:
    // emptyValueIsNotDefault passes dflt and expects an empty string.
    QString section, key, def;
    QString expected;
};

class ProfileRead : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ProfileRead, ReadsAsWindowsDoes)
{
    QTemporaryDir dir;
    const ReadCase &c = GetParam();
    const TProfileFile ini(WriteFile(dir, c.file));
    EXPECT_EQ(ini.ReadString(c.section, c.key, c.def), c.expected);
}

// The value has 2000 characters, so valueCutAt1023 must see the last 977 dropped.
const QByteArray kLong = QByteArray("[S]\r\nK=") + QByteArray(2000, 'x') + "\r\n";

INSTANTIATE_TEST_SUITE_P(Cases, ProfileRead,
    ::testing::Values(ReadCase { "crlf", "[Global]\r\nTips=0\r\n", "Global", "Tips", "1", "0" },
        ReadCase { "lf", "[Global]\nTips=0\n", "Global", "Tips", "1", "0" },
        ReadCase { "sectionCase", "[GLOBAL]\r\nTips=0\r\n", "global", "tips", "1", "0" },
        ReadCase { "blanksAroundKeyAndValue", "[S]\r\n  Last Config =  a.cfg  \r\n", "S",
            "Last Config", "", "a.cfg" },
        ReadCase { "quotesStripped", "[S]\r\nK=\"  spaced  \"\r\n", "S", "K", "", "  spaced  " },
        ReadCase { "singleQuotesStripped", "[S]\r\nK='x'\r\n", "S", "K", "", "x" },
        ReadCase { "oneQuoteKept", "[S]\r\nK=\"x\r\n", "S", "K", "", "\"x" },
        ReadCase { "missingKeyDefault", "[S]\r\nK=1\r\n", "S", "Other", "dflt", "dflt" },
        ReadCase { "missingSectionDefault", "[S]\r\nK=1\r\n", "T", "K", "dflt", "dflt" },
        ReadCase { "missingFileDefault", "", "S", "K", "dflt", "dflt" },
        ReadCase { "firstOfTwoKeys", "[S]\r\nK=1\r\nK=2\r\n", "S", "K", "", "1" },
        ReadCase { "equalsInValue", "[S]\r\nK=a=b\r\n", "S", "K", "", "a=b" },
        ReadCase { "emptyValueIsNotDefault", "[S]\r\nK=\r\n", "S", "K", "dflt", "" },
        ReadCase { "commentIsNoKey", "[S]\r\n;K=1\r\n", "S", ";K", "d", "d" },
        ReadCase { "valueCutAt1023", kLong, "S", "K", "", QString(1023, u'x') },
        ReadCase { "utf8", "[S]\r\nK=\xc3\xa4\r\n", "S", "K", "", QString::fromUtf8("\xc3\xa4") },
        ReadCase {
            "latin1Fallback", "[S]\r\nK=\xe4\r\n", "S", "K", "", QString::fromUtf8("\xc3\xa4") }),
    [](const auto &tc) { return std::string(tc.param.name); });

TEST(ProfileInteger, DecimalHexAndRubbish)
{
    QTemporaryDir dir;
    // None of these texts stands for 7, the default used below, so a 7 can only mean that the text
    // was refused or the key is absent.
    const TProfileFile ini(WriteFile(dir,
        "[S]\r\nA=0x20\r\nB=32\r\nC=abc\r\nD=-5\r\nE=0X1f\r\n"
        "F=12abc\r\nG=\r\nH=99999999999\r\nI=$20\r\n"));
    // F shows that a leading number is not enough: 12abc gives 7, not 12. H is beyond the 32-bit
    // limit of 2147483647 and gives the default instead of a wrapped value, and $20 is not taken
    // as hexadecimal.
    struct {
        const char *key;
        int expected;
    } cases[] = { { "A", 32 }, { "B", 32 }, { "C", 7 }, { "D", -5 }, { "E", 31 }, { "F", 7 },
        { "G", 7 }, { "H", 7 }, { "I", 7 }, { "Missing", 7 } };
    for (const auto &c : cases)
        EXPECT_EQ(ini.ReadInteger("S", c.key, 7), c.expected) << c.key;
    // A is 32, so true is not limited to 1. Both defaults are the opposite of the expected result,
    // so neither check can pass on a default.
    EXPECT_TRUE(ini.ReadBool("S", "A", false));
    EXPECT_FALSE(TProfileFile(WriteFile(dir, "[S]\r\nX=0\r\n", "b.ini")).ReadBool("S", "X", true));
}

TEST(ProfileLists, KeysAndSectionsInFileOrder)
{
    QTemporaryDir dir;
    // The last section has the same name as the first apart from case. ReadSection stops at the
    // first of them, so key 3 is absent, and ReadSections lists the name once, as first spelled.
    const TProfileFile ini(WriteFile(dir, "[A]\r\n2=b\r\n1=a\r\n\r\n[B]\r\nx=1\r\n[a]\r\n3=c\r\n"));
    EXPECT_EQ(ini.ReadSection("a"), (QStringList { "2", "1" }));
    EXPECT_EQ(ini.ReadSections(), (QStringList { "A", "B" }));
    EXPECT_TRUE(ini.SectionExists("b"));
    EXPECT_FALSE(ini.SectionExists("C"));
}

TEST(ProfileWrite, ReplacesAddsAndKeepsTheRest)
{
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "; comment\n[Global]\nTips=1\n\n[Work]\nLast File=x\n");
    TProfileFile ini(path);
    // The key takes the spelling of this call, so Tips becomes tips, while the header stays
    // [Global].
    ini.WriteString("GLOBAL", "tips", "0"); // replaced in place, case-insensitively
    // The new key goes after the last key and before the blank line that separates [Work].
    ini.WriteString("Global", "Last Config", "a.cfg"); // added at the end of its section
    ini.WriteString("New", "K", "v"); // a new section at the end
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ReadFile(path),
        QByteArray("; comment\r\n[Global]\r\ntips=0\r\nLast Config=a.cfg\r\n"
                   "\r\n[Work]\r\nLast File=x\r\n[New]\r\nK=v\r\n"));
}

TEST(ProfileWrite, EraseSectionAndDeleteKey)
{
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "[A]\r\n1=a\r\n[B]\r\nx=1\r\ny=2\r\n[a]\r\n2=b\r\n");
    TProfileFile ini(path);
    ini.EraseSection("A"); // every section of that name, whatever its case
    ini.DeleteKey("B", "X");
    ASSERT_TRUE(ini.Save());
    EXPECT_EQ(ReadFile(path), QByteArray("[B]\r\ny=2\r\n"));
    EXPECT_EQ(TProfileFile(path).ReadString("B", "y"), "2");
}

TEST(ProfileWrite, LineBreakInValueCannotSplitTheLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("n.ini");
    TProfileFile ini(path);
    // Each CR and each LF becomes one space: the CRLF after a gives two, the single LF before X
    // gives one.
    ini.WriteString("S", "K", "a\r\n[Evil]\nX=1");
    ASSERT_TRUE(ini.Save());
    const TProfileFile back(path);
    EXPECT_FALSE(back.SectionExists("Evil"));
    EXPECT_EQ(back.ReadString("S", "K"), "a  [Evil] X=1");
}

TEST(ProfileWrite, FailureNamesTheFileAndKeepsTheOldOne)
{
    QTemporaryDir dir;
    const QString missingDir = dir.filePath("no/such/dir/x.ini");
    TProfileFile ini(missingDir);
    ini.WriteString("S", "K", "v");
    const keldo::TResult r = ini.Save();
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Error(), "Unable to write to " + missingDir);

    // A directory standing where the file should be: the rename fails, nothing is lost.
    const QString path = WriteFile(dir, "[S]\r\nK=old\r\n", "keep.ini");
    // Constructed and changed while the file is still there; only Save meets the directory.
    TProfileFile keep(path);
    keep.WriteString("S", "K", "new");
    QFile::remove(path);
    // mkpath creates missing parents too, so path itself becomes a directory, and child makes it
    // non-empty.
    QDir().mkpath(path + "/child");
    EXPECT_FALSE(keep.Save());
    EXPECT_TRUE(QFileInfo(path + "/child").isDir());
}

TEST(ProfileWrite, UnreadableFileIsNotReplaced)
{
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "[S]\r\nK=keep\r\nOther=also\r\n");
    // A directory is there but cannot be read as a file: the same case as a file
    // without read permission (which root could read anyway).
    const QString dirPath = dir.filePath("isdir.ini");
    QDir().mkpath(dirPath);
    TProfileFile ini(dirPath);
    ini.WriteString("S", "K", "new");
    EXPECT_FALSE(ini.Save());
    EXPECT_TRUE(QFileInfo(dirPath).isDir());
    EXPECT_EQ(TProfileFile(path).ReadString("S", "Other"), "also");
}

TEST(ProfileWrite, PutStringReadModifyWrite)
{
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "[A]\r\nx=1\r\n");
    ASSERT_TRUE(TProfileFile::PutString(path, "B", "y", "2"));
    EXPECT_EQ(TProfileFile::GetString(path, "A", "x"), "1");
    EXPECT_EQ(TProfileFile::GetString(path, "b", "Y"), "2");
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "t.ini" });
}

} // namespace

// --- 8-bit files written by Windows ---

struct EightBitCase {
    const char *name;
    QByteArray file; // as Windows wrote it
    std::function<void(TProfileFile &)> change;
    QByteArray expected; // the file after Save
};

class ProfileEightBit : public ::testing::TestWithParam<EightBitCase>
{
};

// Compares whole files, so a line that was not changed must come back with its original bytes and
// not as re-encoded text.
TEST_P(ProfileEightBit, LinesNotChangedKeepTheirBytes)
{
    const EightBitCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = WriteFile(dir, c.file);
    TProfileFile p(path);
    c.change(p);
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(ReadFile(path), c.expected);
}

// In an 8-bit file a new value is written in the file's code page where it fits: é is E9 and à is
// E0. Ж (U+0416) has no place there, so it goes in as its UTF-8 bytes D0 96 while the old line
// keeps its single E9. A file that is already UTF-8 gets C3 A9 for é.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileEightBit,
    ::testing::Values(
        EightBitCase { "commentAndValueKept",
            "; f\xfcr KELDO\r\n[Work]\r\nLast Project=C:\\M\xfcller\\\r\n",
            [](TProfileFile &p) { p.WriteString("Global", "Tips", "1"); },
            "; f\xfcr KELDO\r\n[Work]\r\nLast Project=C:\\M\xfcller\\\r\n[Global]\r\nTips=1\r\n" },
        EightBitCase { "sameValueWrittenAgain", "[Work]\r\nLast Project = \"C:\\M\xfcller\\\"\r\n",
            [](TProfileFile &p) {
                EXPECT_EQ(p.ReadString("Work", "Last Project"), QString::fromUtf8("C:\\Müller\\"));
                // Writing back the value just read must leave the line alone; a rewritten line
                // would lose the quotes and the blanks around the equals sign.
                p.WriteString("Work", "Last Project", QString::fromUtf8("C:\\Müller\\"));
            },
            "[Work]\r\nLast Project = \"C:\\M\xfcller\\\"\r\n" },
        EightBitCase { "newValueInTheFilesCodePage", "[W]\r\nA=\xe9t\xe9\r\nB=x\r\n",
            [](TProfileFile &p) { p.WriteString("W", "B", QString::fromUtf8("déjà")); },
            "[W]\r\nA=\xe9t\xe9\r\nB=d\xe9j\xe0\r\n" },
        EightBitCase { "characterOutsideThePageGoesInUtf8", "[W]\r\nA=\xe9\r\n",
            [](TProfileFile &p) { p.WriteString("W", "B", QString::fromUtf8("Ж")); },
            "[W]\r\nA=\xe9\r\nB=\xd0\x96\r\n" },
        EightBitCase { "utf8FileStaysUtf8", "[W]\r\nA=\xc3\xa9\r\n",
            [](TProfileFile &p) { p.WriteString("W", "B", QString::fromUtf8("é")); },
            "[W]\r\nA=\xc3\xa9\r\nB=\xc3\xa9\r\n" },
        EightBitCase { "lfFileKeepsItsLinesButGetsCrlf", "[W]\nA=\xe9\n",
            [](TProfileFile &p) { p.WriteString("W", "C", "1"); }, "[W]\r\nA=\xe9\r\nC=1\r\n" }),
    [](const auto &tc) { return std::string(tc.param.name); });

TEST(ProfileLines, ListFileKeepsTheBytesOfItsEntries)
{
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "C:\\M\xfcller\\a.pro\r\nC:\\b.pro\r\n", "recent.prs");
    const QStringList read = keldo::ReadProfileLines(path);
    ASSERT_EQ(read.value(0), QString::fromUtf8("C:\\Müller\\a.pro"));
    // The entries are written in a new order with one added. The existing file decides the
    // encoding, so ö goes in as the single byte F6, and the old ü returns as FC even though its
    // entry has moved.
    ASSERT_TRUE(keldo::WriteProfileLines(
        path, { QString::fromUtf8("/home/jörg/new.pro"), read[1], read[0] }));
    EXPECT_EQ(ReadFile(path), "/home/j\xf6rg/new.pro\r\nC:\\b.pro\r\nC:\\M\xfcller\\a.pro\r\n");
}
