// Text files: byte-exact round trips, code page tables, refused and failed saves,
// atomic replacement, permissions, links.
#include "platform/textfile.h"
#include "roundtripcases.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <iconv.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace keldo;
using keldo::test::TRoundTripCase;

namespace
{

// Returns a marker on failure, so that a comparison with the expected bytes fails visibly and an
// unreadable file is not taken for an empty one.
QByteArray ReadBytes(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

// The file is closed on return, so the code under test finds the complete bytes. A failed
// assertion ends this helper, not the calling test.
void WriteBytes(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

struct stat Stat(const QString &name)
{
    // Zeroed first because the result of stat is not checked: for a file that does not exist the
    // caller gets all zeros. Symbolic links are followed, so the data is that of the target.
    struct stat st {
    };
    ::stat(QFile::encodeName(name).constData(), &st);
    return st;
}

// Names in a directory, to see that no temporary file is left behind.
QStringList Entries(const QString &dir)
{
    // Hidden is needed because temporary names start with a dot, and System because Qt otherwise
    // leaves out broken symbolic links. The result is sorted by name, so expected lists must be
    // sorted too.
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Gives each test an empty directory of its own, removed with everything in it afterwards. That is
// what allows the tests to compare complete directory listings.
class TTextFileTest : public ::testing::Test
{
protected:
    QTemporaryDir m_dir;
    QString Path(const QString &name) const { return m_dir.filePath(name); }
};

} // namespace

// --- round trips ---

class TRoundTrip : public ::testing::TestWithParam<TRoundTripCase>
{
protected:
    QTemporaryDir m_dir;
};

// Goes from bytes to UTF-8 plus a format and back to bytes. The format is the only thing carried
// over besides the text, so whatever it failed to record about encoding, byte order mark or line
// ends would show up as a difference.
TEST_P(TRoundTrip, LoadAndSaveGiveBackTheSameBytes)
{
    const TRoundTripCase &c = GetParam();
    const QString in = m_dir.filePath("in.asm");
    WriteBytes(in, c.bytes);

    // The loader hands over the text through a callback, so the pieces are appended rather than
    // assigned.
    QByteArray utf8;
    TTextFormat format;
    const TTextFileResult r = LoadTextFile(
        in, c.fallback, &format, [&](const char *d, qsizetype n) { utf8.append(d, n); });
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(format.encoding, c.detected);
    EXPECT_EQ(format.bom, c.bom);
    EXPECT_EQ(format.lineEnd, c.lineEnd);
    // Holds for code page input as well: the callback receives converted text, not the bytes of
    // the file.
    EXPECT_TRUE(IsValidUtf8(utf8.constData(), utf8.size()));
    // The editor sizes its buffer by this before the text arrives.
    EXPECT_EQ(DecodedUtf8Size(c.bytes, format), utf8.size());

    // To a new file, and over the file itself.
    const QString out = m_dir.filePath("out.asm");
    ASSERT_TRUE(SaveTextFile(out, QByteArrayView(utf8), format).ok());
    EXPECT_EQ(ReadBytes(out), c.bytes);
    // Writes over the file that was loaded. The read below then starts from this saved copy, so a
    // second load is part of the round trip.
    ASSERT_TRUE(SaveTextFile(in, QByteArrayView(utf8), format).ok());
    EXPECT_EQ(ReadBytes(in), c.bytes);

    // The QString form keeps NUL characters too.
    QString text;
    ASSERT_TRUE(ReadTextFile(in, c.fallback, &text, &format).ok());
    ASSERT_TRUE(SaveTextFile(out, text, format).ok());
    EXPECT_EQ(ReadBytes(out), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Files, TRoundTrip, ::testing::ValuesIn(keldo::test::RoundTripCases()),
    [](const auto &p) { return std::string(p.param.name); });

// --- code pages ---

// glibc's converters are an independent reference for the Windows tables; a byte they
// call undefined must come out as the C1 control of the same value.
TEST(TCodePages, MatchTheSystemConverterAndFillUndefinedBytesWithC1)
{
    const struct {
        TTextEncoding encoding;
        const char *iconvName;
    } pages[] = { { TTextEncoding::Windows1251, "CP1251" },
        { TTextEncoding::Windows1252, "CP1252" }, { TTextEncoding::Latin1, "ISO-8859-1" } };
    for (const auto &page : pages) {
        // UTF-32LE gives one four-byte unit per character and no byte order mark, so on a
        // little-endian machine the output can be read directly as a char32_t.
        iconv_t cd = iconv_open("UTF-32LE", page.iconvName);
        ASSERT_NE(cd, iconv_t(-1)) << page.iconvName;
        int undefined = 0;
        for (int b = 0; b < 256; ++b) {
            char in = char(b);
            char32_t out = 0;
            // iconv moves both pointers and counts both sizes down, so they are set up anew for
            // each byte.
            char *ip = &in;
            char *op = reinterpret_cast<char *>(&out);
            size_t il = 1, ol = sizeof out;
            // An undefined byte makes iconv return size_t(-1).
            const bool defined = iconv(cd, &ip, &il, &op, &ol) != size_t(-1);
            // With null arguments iconv returns to its initial state, so a refused byte cannot
            // influence the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            const char32_t ours = CodePageChar(page.encoding, static_cast<unsigned char>(b));
            if (defined) {
                EXPECT_EQ(uint(ours), uint(out)) << page.iconvName << " byte " << b;
            } else {
                ++undefined;
                // For example, byte 0x81 of Windows1252 must become U+0081. Giving undefined bytes
                // a character of their own is what lets files containing them be saved unchanged.
                EXPECT_EQ(uint(ours), uint(b)) << page.iconvName << " byte " << b;
            }
        }
        iconv_close(cd);
        // 1252 leaves five bytes undefined and 1251 one; glibc agrees.
        if (page.encoding == TTextEncoding::Windows1252) {
            // Checks the reference as well: if the system converter filled these gaps itself, the
            // branch for undefined bytes above would not be tested.
            EXPECT_EQ(undefined, 5);
        } else if (page.encoding == TTextEncoding::Windows1251) {
            EXPECT_EQ(undefined, 1);
        }
    }
}

TEST(TCodePages, EveryByteComesBackAndOtherCharactersAreRefused)
{
    for (TTextEncoding e :
        { TTextEncoding::Latin1, TTextEncoding::Windows1251, TTextEncoding::Windows1252 }) {
        for (int b = 0; b < 256; ++b) {
            unsigned char back = 0;
            // Goes from byte to character and back. Since each byte returns to itself, no two
            // bytes of a page can share a character.
            ASSERT_TRUE(CodePageByte(e, CodePageChar(e, static_cast<unsigned char>(b)), &back));
            EXPECT_EQ(int(back), b) << EncodingName(e).toStdString();
        }
        unsigned char b = 0;
        // One character beyond 16 bits and one Chinese character, neither of which exists in any
        // of the three pages.
        EXPECT_FALSE(CodePageByte(e, U'\U0001F600', &b));
        EXPECT_FALSE(CodePageByte(e, U'\u4E2D', &b));
    }
    unsigned char b = 0;
    // The same euro sign is refused by Latin1 and becomes 0x80 in Windows1252, so the two pages
    // must not be treated as one.
    EXPECT_FALSE(CodePageByte(TTextEncoding::Latin1, U'\u20AC', &b)); // no euro in Latin-1
    EXPECT_TRUE(CodePageByte(TTextEncoding::Windows1252, U'\u20AC', &b));
    EXPECT_EQ(b, 0x80);
    EXPECT_FALSE(CodePageByte(TTextEncoding::Windows1252, U'\u0416', &b)); // no Cyrillic
    EXPECT_TRUE(CodePageByte(TTextEncoding::Windows1251, U'\u0416', &b));
    EXPECT_EQ(b, 0xC6);
    EXPECT_FALSE(CodePageByte(TTextEncoding::Windows1251, U'\u00E9', &b)); // no é in 1251
}

TEST_F(TTextFileTest, Windows1251TextReadsAsCyrillic)
{
    // The last two bytes are ё and Ё, which lie outside the block from 0xC0 up that holds the
    // other Cyrillic letters here. A conversion by a fixed offset would get them wrong.
    WriteBytes(Path("ru.txt"), "\xCF\xF0\xE8\xE2\xE5\xF2\r\n\xB8\xA8");
    QString text;
    TTextFormat format;
    ASSERT_TRUE(ReadTextFile(Path("ru.txt"), TTextEncoding::Windows1251, &text, &format).ok());
    // The CR LF is still in the text: reading does not reduce line ends to LF.
    EXPECT_EQ(text, QString::fromUtf8("Привет\r\nёЁ"));
    EXPECT_EQ(format.encoding, TTextEncoding::Windows1251);
    // The same bytes under the default setting are Western text, not Cyrillic.
    ASSERT_TRUE(ReadTextFile(Path("ru.txt"), TTextEncoding::Windows1252, &text, &format).ok());
    // Byte 0xCF shows the difference: П in Windows1251, Ï in Windows1252. Nothing in the bytes
    // themselves decides between the pages, so the setting has to.
    EXPECT_EQ(text, QString::fromUtf8("Ïðèâåò\r\n¸¨"));
}

TEST_F(TTextFileTest, ValidUtf8WinsOverTheCodePageSetting)
{
    WriteBytes(Path("u.txt"), "\xD0\x96\n"); // "Ж" in UTF-8, also two valid 1251 bytes
    QString text;
    TTextFormat format;
    ASSERT_TRUE(ReadTextFile(Path("u.txt"), TTextEncoding::Windows1251, &text, &format).ok());
    // The format must say Utf8 and not the setting, or a later save would turn the file into
    // Windows1251.
    EXPECT_EQ(format.encoding, TTextEncoding::Utf8);
    EXPECT_EQ(text, QString::fromUtf8("Ж\n"));
}

// --- refused saves ---

struct TUnencodableCase {
    const char *name;
    TTextEncoding encoding;
    QString text;
    // The first character of the text that the encoding cannot hold.
    char32_t character;
    // Counted from 1. LF, CR LF and a lone CR each end one line.
    qint64 line;
    // Counted from 1 in characters, not bytes; a tab counts as one.
    qint64 column;
};

std::ostream &operator<<(std::ostream &os, const TUnencodableCase &c)
{
    return os << c.name;
}

class TUnencodable : public ::testing::TestWithParam<TUnencodableCase>
{
};

TEST_P(TUnencodable, RefusesBeforeTheFileIsTouched)
{
    const TUnencodableCase &c = GetParam();
    QTemporaryDir dir;
    const QString name = dir.filePath("old.asm");
    const QByteArray old = "old text\r\n";
    WriteBytes(name, old);
    // Kept for its inode number, which reveals a replacement even when the content is the same.
    const struct stat before = Stat(name);

    TTextFormat format;
    // Only the encoding differs from a default format, so it alone causes the refusal.
    format.encoding = c.encoding;
    const TTextFileResult r = SaveTextFile(name, c.text, format);
    EXPECT_EQ(r.kind, TTextFileResult::Unencodable);
    EXPECT_EQ(uint(r.character), uint(c.character));
    EXPECT_EQ(r.line, c.line);
    EXPECT_EQ(r.column, c.column);
    // The emoji needs two QChars, so the character is converted from its UTF-32 value and not cast
    // to a single QChar.
    const QString ch = QString::fromUcs4(&c.character, 1);
    EXPECT_TRUE(r.error.contains(ch)) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QStringLiteral("line %1").arg(c.line))) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(EncodingName(c.encoding))) << r.error.toStdString();
    EXPECT_EQ(ReadBytes(name), old);
    // An unchanged inode means that no other file was renamed over this one.
    EXPECT_EQ(Stat(name).st_ino, before.st_ino);
    EXPECT_EQ(Entries(dir.path()), QStringList { "old.asm" });
}

INSTANTIATE_TEST_SUITE_P(Texts, TUnencodable,
    ::testing::Values(TUnencodableCase { "CyrillicIn1252", TTextEncoding::Windows1252,
                          QString::fromUtf8("line one\r\nab\tЖc\r\n"), U'\u0416', 2, 4 },
        TUnencodableCase { "EuroInLatin1", TTextEncoding::Latin1, QString::fromUtf8("a\nb\nc\n€"),
            U'\u20AC', 4, 1 },
        TUnencodableCase {
            "AccentIn1251", TTextEncoding::Windows1251, QString::fromUtf8("Жé"), U'\u00E9', 1, 2 },
        TUnencodableCase { "EmojiAfterCrLines", TTextEncoding::Windows1252,
            QString::fromUtf8("x\ry\r\n\xC3\xA9\xF0\x9F\x98\x80"), U'\U0001F600', 3, 2 }),
    [](const auto &p) { return std::string(p.param.name); });

// --- failed saves ---

TEST_F(TTextFileTest, FailedSavesReportCannotCreateFileAndChangeNothing)
{
    WriteBytes(Path("readonly.asm"), "keep me\n");
    ::chmod(QFile::encodeName(Path("readonly.asm")).constData(), 0444);
    QDir(m_dir.path()).mkdir("isadir.asm");
    // Taken before the symbolic link is made, which is why the link is added to the expected list
    // at the end.
    const QStringList before = Entries(m_dir.path());

    // Different causes, one outcome: the kind and the message are the same for all of them, and
    // what the system reported goes into detail.
    const struct {
        const char *why;
        QString name;
    } cases[] = {
        { "directory does not exist", Path("missing/dir/new.asm") },
        { "a directory in place of the file", Path("isadir.asm") },
        // Root may write anything; a file without write permission is still refused.
        { "file without write permission", Path("readonly.asm") },
        { "symbolic link into a missing directory", Path("dangling-dir-link") },
    };
    ASSERT_EQ(
        ::symlink("nowhere/x.asm", QFile::encodeName(Path("dangling-dir-link")).constData()), 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const TTextFileResult r = SaveTextFile(c.name, QStringLiteral("new\n"), TTextFormat());
        EXPECT_EQ(r.kind, TTextFileResult::CreateFailed);
        // Names the path as the caller gave it; for the link this is the link itself, not the
        // place it points to.
        EXPECT_EQ(
            r.error, QStringLiteral("Cannot create file ") + QDir::toNativeSeparators(c.name));
        EXPECT_FALSE(r.detail.isEmpty());
    }
    EXPECT_EQ(ReadBytes(Path("readonly.asm")), QByteArray("keep me\n"));
    EXPECT_TRUE(QFileInfo(Path("isadir.asm")).isDir());
    QStringList after = before;
    after.append("dangling-dir-link");
    after.sort();
    EXPECT_EQ(Entries(m_dir.path()), after);
}

TEST_F(TTextFileTest, LoadFailuresReportCannotOpenFile)
{
    QDir(m_dir.path()).mkdir("adir");
    // A directory needs its own case because POSIX allows one to be opened for reading; the
    // failure may show only at the first read.
    for (const QString &name : { Path("nofile.asm"), Path("adir") }) {
        bool called = false;
        const TTextFileResult r = LoadTextFile(name, TTextEncoding::Windows1252, nullptr,
            [&](const char *, qsizetype) { called = true; });
        EXPECT_EQ(r.kind, TTextFileResult::OpenFailed);
        EXPECT_EQ(r.error, QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(name));
        // A caller that fills a buffer from the callback is thus left with nothing to undo.
        EXPECT_FALSE(called);
    }
}

// A full disk, as far as a test can have one: a file size limit makes write() fail part
// way through (EFBIG), which the save must survive like ENOSPC.
class TFileSizeLimit
{
public:
    // Lowers the limit for the whole process, so an object of this class should live no longer
    // than the saves it is meant to disturb.
    explicit TFileSizeLimit(rlim_t bytes)
    {
        // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it
        // leaves write() to return the error.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // Starts from the old values so that the hard limit stays as it is. Only the soft limit is
        // lowered, which a process without privileges may raise again.
        struct rlimit lim = m_old;
        lim.rlim_cur = bytes;
        m_ok = ::setrlimit(RLIMIT_FSIZE, &lim) == 0;
    }
    // Lifts the limit before the signal handler comes back; the other way round, a write in
    // between could end the process.
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // To be checked before use: if the limit could not be set, the writes would succeed and the
    // test would prove nothing.
    bool ok() const { return m_ok; }

private:
    struct rlimit m_old {
    };
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

TEST_F(TTextFileTest, WriteFailingHalfWayLeavesTheOldFileWhole)
{
    const QByteArray old = "old contents\r\n";
    WriteBytes(Path("big.asm"), old);
    WriteBytes(Path("linked.asm"), old);
    // The second name sends the save down the in-place path, where the old text is at risk because
    // no rename protects it.
    ASSERT_EQ(::link(QFile::encodeName(Path("linked.asm")).constData(),
                  QFile::encodeName(Path("other-name.asm")).constData()),
        0);
    const QStringList before = Entries(m_dir.path());
    // Four times the limit of 64 KiB, so writing starts normally and fails after the first
    // quarter.
    const QByteArray large(256 * 1024, 'x');
    {
        // The inner block ends the limit before the results are read and compared.
        TFileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.ok());
        for (const QString &name : { Path("big.asm"), Path("linked.asm"), Path("new.asm") }) {
            SCOPED_TRACE(name.toStdString());
            const TTextFileResult r = WriteFileAtomic(name, { QByteArrayView(large) });
            EXPECT_EQ(r.kind, TTextFileResult::CreateFailed);
            EXPECT_TRUE(r.error.startsWith("Cannot create file "));
        }
    }
    EXPECT_EQ(ReadBytes(Path("big.asm")), old);
    EXPECT_EQ(ReadBytes(Path("linked.asm")), old);
    // Both names share one inode, so damage done through linked.asm would be visible here too.
    EXPECT_EQ(ReadBytes(Path("other-name.asm")), old);
    EXPECT_EQ(Entries(m_dir.path()), before); // no temporary file left, no new file
}

// --- successful saves ---

TEST_F(TTextFileTest, SaveReplacesTheFileAtomically)
{
    WriteBytes(Path("a.asm"), "old\n");
    // Opened before the save and read only after it, so it stays attached to the file that was
    // there first.
    QFile reader(Path("a.asm"));
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    // The comparison below is reliable because the open reader keeps the old inode in use: its
    // number cannot be given to the new file.
    const ino_t oldInode = Stat(Path("a.asm")).st_ino;

    ASSERT_TRUE(SaveTextFile(Path("a.asm"), QStringLiteral("new text\n"), TTextFormat()).ok());
    EXPECT_EQ(ReadBytes(Path("a.asm")), QByteArray("new text\n"));
    // A reader that had the file open still sees the whole old file: the new one was
    // renamed over it, never written into it.
    EXPECT_NE(Stat(Path("a.asm")).st_ino, oldInode);
    EXPECT_EQ(reader.readAll(), QByteArray("old\n"));
    EXPECT_EQ(Entries(m_dir.path()), QStringList { "a.asm" });
}

TEST_F(TTextFileTest, SaveKeepsPermissionsOwnerAndGroup)
{
    WriteBytes(Path("p.asm"), "x\n");
    const QByteArray n = QFile::encodeName(Path("p.asm"));
    // Replacing a file creates a new inode, which does not inherit mode or owner; the save has to
    // copy them.
    ASSERT_EQ(::chmod(n.constData(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        // Ids different from those of the running process, so a file merely created by root would
        // not match.
        ASSERT_EQ(::chown(n.constData(), 1234, 2345), 0);
    }
    const struct stat before = Stat(Path("p.asm"));

    ASSERT_TRUE(SaveTextFile(Path("p.asm"), QStringLiteral("y\n"), TTextFormat()).ok());
    const struct stat after = Stat(Path("p.asm"));
    // The mask drops the file type bits and keeps the permission bits with setuid, setgid and
    // sticky.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(ReadBytes(Path("p.asm")), QByteArray("y\n"));
    if (!root) {
        // Comes last on purpose: the checks above have already run, and the test is then reported
        // as skipped rather than as fully passed.
        GTEST_SKIP() << "owner change needs root; mode checked only";
    }
}

TEST_F(TTextFileTest, NewFileGetsTheUmaskPermissions)
{
    // A new file normally gets 0666 without the umask bits: 0666 & ~027 = 0640. The umask belongs
    // to the whole process, so it is put back right after the save and before an assertion can
    // leave the test.
    const mode_t old = ::umask(027);
    const TTextFileResult r = SaveTextFile(Path("fresh.asm"), QStringLiteral("x"), TTextFormat());
    ::umask(old);
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    EXPECT_EQ(Stat(Path("fresh.asm")).st_mode & 07777, 0640u);
}

TEST_F(TTextFileTest, SaveWritesThroughSymbolicLinks)
{
    QDir(m_dir.path()).mkdir("real");
    WriteBytes(Path("real/target.asm"), "old\n");
    // A relative link, a link to that link, and a link to a file not there yet.
    ASSERT_EQ(::symlink("real/target.asm", QFile::encodeName(Path("link.asm")).constData()), 0);
    // This link holds an absolute path and the first one a relative path. A relative target counts
    // from the directory of the link, not from the current directory.
    ASSERT_EQ(::symlink(QFile::encodeName(Path("link.asm")).constData(),
                  QFile::encodeName(Path("link2.asm")).constData()),
        0);
    // The directory real exists, so the save can create the target; a link into a missing
    // directory is refused in the failed-save test.
    ASSERT_EQ(::symlink("real/later.asm", QFile::encodeName(Path("dangling.asm")).constData()), 0);

    ASSERT_TRUE(SaveTextFile(Path("link.asm"), QStringLiteral("one\n"), TTextFormat()).ok());
    // Renaming a new file over the link itself would turn it into a regular file and leave the
    // target with its old text.
    EXPECT_TRUE(QFileInfo(Path("link.asm")).isSymLink());
    EXPECT_EQ(ReadBytes(Path("real/target.asm")), QByteArray("one\n"));

    ASSERT_TRUE(SaveTextFile(Path("link2.asm"), QStringLiteral("two\n"), TTextFormat()).ok());
    EXPECT_TRUE(QFileInfo(Path("link2.asm")).isSymLink());
    // Both steps of the chain must survive, so the links are followed to the end before anything
    // is written.
    EXPECT_TRUE(QFileInfo(Path("link.asm")).isSymLink());
    EXPECT_EQ(ReadBytes(Path("real/target.asm")), QByteArray("two\n"));

    ASSERT_TRUE(SaveTextFile(Path("dangling.asm"), QStringLiteral("three\n"), TTextFormat()).ok());
    EXPECT_TRUE(QFileInfo(Path("dangling.asm")).isSymLink());
    EXPECT_EQ(ReadBytes(Path("real/later.asm")), QByteArray("three\n"));

    // Neither a temporary file nor a stray copy remains next to the targets.
    EXPECT_EQ(Entries(Path("real")), (QStringList { "later.asm", "target.asm" }));
}

TEST_F(TTextFileTest, SymbolicLinkLoopFails)
{
    // A link may point to a name that does not exist yet, so a loop of two can be built one after
    // the other.
    ASSERT_EQ(::symlink("b", QFile::encodeName(Path("a")).constData()), 0);
    ASSERT_EQ(::symlink("a", QFile::encodeName(Path("b")).constData()), 0);
    const TTextFileResult r = SaveTextFile(Path("a"), QStringLiteral("x"), TTextFormat());
    // Following the links has to end with an error instead of going round without end.
    EXPECT_EQ(r.kind, TTextFileResult::CreateFailed);
}

TEST_F(TTextFileTest, HardLinkedFileIsWrittenInPlace)
{
    WriteBytes(Path("one.asm"), "the old text, longer than the new\n");
    // A rename would separate the two names: one.asm would get the new text and two.asm would keep
    // the old one.
    ASSERT_EQ(::link(QFile::encodeName(Path("one.asm")).constData(),
                  QFile::encodeName(Path("two.asm")).constData()),
        0);
    // Needed for the inode number only, which the chmod below does not change.
    const struct stat before = Stat(Path("one.asm"));
    ::chmod(QFile::encodeName(Path("one.asm")).constData(), 0604);

    // Shorter, then longer than before: the in-place write truncates and extends.
    for (const QByteArray &text : { QByteArray("short\n"), QByteArray(100000, 'y') }) {
        // The first text has 6 bytes against 34 in the file, so without truncation 28 old bytes
        // would remain behind it.
        ASSERT_TRUE(WriteFileAtomic(Path("one.asm"), { QByteArrayView(text) }).ok());
        EXPECT_EQ(ReadBytes(Path("two.asm")), text);
        EXPECT_EQ(ReadBytes(Path("one.asm")), text);
        const struct stat after = Stat(Path("one.asm"));
        EXPECT_EQ(after.st_ino, before.st_ino);
        // Two links on the same inode show that the names still belong together.
        EXPECT_EQ(after.st_nlink, 2u);
        EXPECT_EQ(after.st_mode & 07777, 0604u);
    }
    EXPECT_EQ(Entries(m_dir.path()), (QStringList { "one.asm", "two.asm" }));
}

// --- another user's files (needs root to play that user) ---

// Runs f as the unprivileged user "nobody" in a child process; returns its exit code.
int AsNobody(const std::function<int()> &f)
{
    // A child process is used because root cannot be regained after setuid; the test itself has to
    // stay root for the remaining cases.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group goes first, since after setuid the process no longer has the right to change
        // it. Exit code 100 reports that the switch failed.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        ::_exit(f());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Code 101 stands for a child ended by a signal. Together with 100 it is reserved, so f has to
    // return other values.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

TEST_F(TTextFileTest, AnotherUsersFilesKeepOwnerOrRefuse)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    const QByteArray root = QFile::encodeName(m_dir.path());
    // QTemporaryDir makes its directory accessible to its owner only; without this the other user
    // could not reach the files inside.
    ASSERT_EQ(::chmod(root.constData(), 0755), 0);
    QDir(m_dir.path()).mkdir("open"); // anyone may create files here
    QDir(m_dir.path()).mkdir("closed"); // only root may
    ::chmod(QFile::encodeName(Path("open")).constData(), 0777);
    ::chmod(QFile::encodeName(Path("closed")).constData(), 0755);
    // Two things vary: whether the user may write the file and whether he may create files beside
    // it. Write permission on an existing file is enough to save; a new file needs the directory.
    const struct {
        const char *why;
        QString name;
        mode_t mode; // of the existing root-owned file; 0: no file
        bool saved;
    } cases[] = {
        // Replacing would make the file nobody's: rewritten in place instead.
        { "writable file of another owner", Path("open/theirs.asm"), 0666, true },
        // No temporary file possible beside it: rewritten in place.
        { "writable file in a closed directory", Path("closed/shared.asm"), 0666, true },
        { "file without write permission for us", Path("closed/mine.asm"), 0644, false },
        { "new file in a closed directory", Path("closed/new.asm"), 0, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const QByteArray n = QFile::encodeName(c.name);
        if (c.mode) {
            WriteBytes(c.name, "old\n");
            // Set explicitly, because the mode at creation depends on the umask.
            ASSERT_EQ(::chmod(n.constData(), c.mode), 0);
        }
        const struct stat before = Stat(c.name);
        // Only an exit code comes back from the child, so the result is packed into it: 0 for
        // saved, 1 for CreateFailed, 2 for any other failure. The saved file is then examined by
        // the parent.
        const int rc = AsNobody([&] {
            const TTextFileResult r = WriteFileAtomic(c.name, { QByteArrayView("new text\n") });
            return r.ok() ? 0 : (r.kind == TTextFileResult::CreateFailed ? 1 : 2);
        });
        ASSERT_EQ(rc, c.saved ? 0 : 1);
        if (c.mode) {
            const struct stat after = Stat(c.name);
            // Required in both outcomes: a successful save has written into the same inode, and a
            // refused one has not touched it.
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_uid, 0u);
            EXPECT_EQ(after.st_mode & 07777, c.mode);
            EXPECT_EQ(ReadBytes(c.name), c.saved ? QByteArray("new text\n") : QByteArray("old\n"));
        } else {
            EXPECT_FALSE(QFileInfo::exists(c.name));
        }
    }
    // The user could create a temporary file in this directory, but none may be left.
    EXPECT_EQ(Entries(Path("open")), QStringList { "theirs.asm" });
    EXPECT_EQ(Entries(Path("closed")), (QStringList { "mine.asm", "shared.asm" }));
}

// --- temporary files: names that fit, stale ones removed, a killed rewrite ---

namespace
{

// A name of exactly bytes bytes in UTF-8: Cyrillic letters, then ASCII, then ".asm".
QString NameOfBytes(int bytes)
{
    QString name;
    // Four bytes are set aside for ".asm".
    int left = bytes - 4;
    // Stops with one or two bytes to go, so the name has at least one x. For 255 bytes, 251 are
    // left: 125 letters take 250 and one x fills the rest. For 200, 97 letters take 194 and two x
    // follow.
    while (left >= 2 + 1) {
        name += QChar(0x0436); // "ж", two bytes
        left -= 2;
    }
    name += QString(left, u'x');
    return name + ".asm";
}

} // namespace

TEST_F(TTextFileTest, LongNamesSaveThroughATemporaryNameThatFits)
{
    // The temporary name adds a dot in front, ".keldo-" and six characters, 14 bytes in all. With
    // the usual limit of 255 bytes per name, 241 is the longest name that fits whole; from 242 on
    // it has to be shortened. The two-byte letters make a cut in the middle of a character
    // possible.
    for (int bytes : { 200, 241, 242, 246, 254, 255 }) {
        const QString name = NameOfBytes(bytes);
        SCOPED_TRACE(bytes);
        ASSERT_EQ(QFile::encodeName(name).size(), bytes);
        WriteBytes(Path(name), "old\n");
        // The old and the temporary file exist side by side before the rename, so their inode
        // numbers must differ.
        const ino_t before = Stat(Path(name)).st_ino;
        const TTextFileResult r = SaveTextFile(Path(name), QStringLiteral("new\n"), TTextFormat());
        ASSERT_TRUE(r.ok()) << r.detail.toStdString();
        EXPECT_EQ(ReadBytes(Path(name)), QByteArray("new\n"));
        EXPECT_NE(Stat(Path(name)).st_ino, before); // replaced, not rewritten in place
        EXPECT_EQ(Entries(m_dir.path()), QStringList { name });
        // Leaves the directory empty for the next length, whose listing expects a single name.
        QFile::remove(Path(name));
    }
}

TEST_F(TTextFileTest, SuccessfulSaveRemovesStaleTemporariesOfThatFileOnly)
{
    WriteBytes(Path("a.asm"), "old\n");
    WriteBytes(Path("b.asm"), "b\n");
    // The pattern of a leftover: a dot, the name of the saved file, ".keldo-" and exactly six
    // letters or digits.
    const QStringList stale = { ".a.asm.keldo-Ab3dE6", ".a.asm.keldo-zzzzzz" };
    const QStringList kept = {
        ".a.asm.keldo-1234567", // not of our naming: seven characters
        ".b.asm.keldo-Ab3dE6", // another file's
        ".a.asm.keldo-L0cked", // a save of another instance, still being written
        "a.asm.keldo-Ab3dE6", // not hidden
    };
    for (const QString &n : stale + kept)
        WriteBytes(Path(n), "left over\n");
    // Plays the other instance. The name L0cked fits the pattern, so the lock is all that
    // distinguishes it from a stale file. An flock belongs to the open file, not to the process,
    // so it also holds against a second open made by this same test.
    const int live = ::open(QFile::encodeName(Path(".a.asm.keldo-L0cked")).constData(), O_RDONLY);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    // Both ways of saving clean up: the rename, and the in-place rewrite of a linked file.
    ASSERT_TRUE(SaveTextFile(Path("a.asm"), QStringLiteral("new\n"), TTextFormat()).ok());
    QStringList expected = kept + QStringList { "a.asm", "b.asm" };
    expected.sort();
    EXPECT_EQ(Entries(m_dir.path()), expected);

    for (const QString &n : stale)
        WriteBytes(Path(n), "left over\n");
    // From here on a.asm has two names, so the next save takes the in-place path.
    ASSERT_EQ(::link(QFile::encodeName(Path("a.asm")).constData(),
                  QFile::encodeName(Path("a-link.asm")).constData()),
        0);
    ASSERT_TRUE(SaveTextFile(Path("a.asm"), QStringLiteral("newer\n"), TTextFormat()).ok());
    EXPECT_EQ(ReadBytes(Path("a-link.asm")), QByteArray("newer\n"));
    expected << "a-link.asm";
    expected.sort();
    EXPECT_EQ(Entries(m_dir.path()), expected);
    ::close(live);
}

TEST_F(TTextFileTest, KilledInPlaceRewriteAlwaysLeavesOneWholeText)
{
    // Large enough that the rewrite takes a while, so the kill lands inside it.
    const qsizetype size = 32 << 20;
    // The texts differ in every byte, so a single byte tells which of them has reached a given
    // place in the file.
    const QByteArray oldText(size, 'O');
    const QByteArray newText(size, 'N');
    const QString file = Path("linked.asm");
    int torn = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Removes what the previous round left, so that a copy found later belongs to this round.
        for (const QString &n : Entries(m_dir.path()))
            QFile::remove(Path(n));
        WriteBytes(file, oldText);
        // The second name forces the rewrite in place; a rename could not leave a half-written
        // file.
        ASSERT_EQ(::link(QFile::encodeName(file).constData(),
                      QFile::encodeName(Path("other.asm")).constData()),
            0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            ::_exit(WriteFileAtomic(file, { QByteArrayView(newText) }).ok() ? 0 : 1);
        // Kill the writer as soon as the file's first byte is new: the rewrite has begun.
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
        // The descriptor refers to the inode that is being rewritten, so the new bytes can be seen
        // as they arrive.
        ASSERT_GE(fd, 0);
        bool exited = false;
        // The upper bound keeps the test from hanging if the first byte does not change.
        for (int spins = 0; spins < 50'000'000; ++spins) {
            char c = 0;
            if (::pread(fd, &c, 1, 0) == 1 && c == 'N')
                break;
            int status = 0;
            // Looks for the end of the child only now and then, so that polling stays fast.
            // WNOHANG makes waitpid return at once while the child is running.
            if (spins % 1024 == 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
                // The child has been collected here, so its pid must not be signalled any more: it
                // could already belong to another process.
                exited = true;
                break;
            }
        }
        ::close(fd);
        if (!exited) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        // The writer is gone by now. SIGKILL cannot be caught, so it had no chance to clean up,
        // and what is on disk is what a crash would leave.
        const QByteArray now = ReadBytes(file);
        if (now == oldText || now == newText)
            continue;
        // Reached when the kill fell inside the rewrite. A kill just before or after it leaves one
        // whole text, which is equally acceptable.
        ++torn;
        // The file is half new: a whole copy of the new text lies beside it.
        bool whole = false;
        for (const QString &n : Entries(m_dir.path()))
            whole = whole || (n.startsWith(".linked.asm.keldo-") && ReadBytes(Path(n)) == newText);
        EXPECT_TRUE(whole) << "a torn file and no whole copy: "
                           << Entries(m_dir.path()).join(' ').toStdString();
        // The next save writes the file whole and takes the copy away.
        ASSERT_TRUE(WriteFileAtomic(file, { QByteArrayView(newText) }).ok());
        // Read through the other name, which shows that the repaired file is still the linked one.
        EXPECT_EQ(ReadBytes(Path("other.asm")), newText);
        EXPECT_EQ(Entries(m_dir.path()), (QStringList { "linked.asm", "other.asm" }));
    }
    // Recorded and not asserted, because timing decides how many rounds end with a torn file; with
    // 0 the copy was not put to the test in this run.
    RecordProperty("torn", torn);
}
