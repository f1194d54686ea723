// The widget-free rules of the setup dialogs: row texts, key choices, name checks, side-file
// names, the picture list and the dialog's save.
#include "config/configdialogmodel.h"

#include "platform/profilefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace keldo;

namespace
{

TToolRecord Tool(const char *title, const char *shift, const char *key)
{
    TToolRecord t;
    t.Title = QLatin1String(title);
    t.HotShift = QLatin1String(shift);
    t.HotKey = QLatin1String(key);
    return t;
}

TEST(ToolRowText, ModifierKeyAndNameInFixedColumns)
{
    // The name starts after twelve characters in each row: six for the modifier, then six for the
    // key. "Shift+" fills its part, "Alt+" gets two spaces in front, F11 is followed by three
    // spaces and F5 by four.
    struct Case {
        const char *shift, *key, *expected;
    } cases[] = {
        { "2", "11", "  Alt+F11   Make" }, // two spaces, Alt+F11, three spaces
        { "2", "5", "  Alt+F5    Make" }, // below 10: four spaces before the name
        { "1", "9", "Shift+F9    Make" },
        { "3", "0", "      F0    Make" }, // none: six spaces
        { "0", "12", "      F12   Make" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ToolRowText(Tool("Make", c.shift, c.key)), QLatin1String(c.expected))
            << c.shift << " " << c.key;
}

TEST(ToolKeys, ChoicesAndStoredValuesMapBothWays)
{
    // The stored text is the list index plus one, so -1 comes out as "0".
    EXPECT_EQ(HotKeyFromIndex(-1), "0"); // no key chosen
    EXPECT_EQ(HotKeyFromIndex(0), "1");
    EXPECT_EQ(HotKeyFromIndex(11), "12");
    EXPECT_EQ(HotShiftFromIndex(0), "1");
    EXPECT_EQ(HotShiftFromIndex(1), "2");
    EXPECT_EQ(HotShiftFromIndex(2), "3");
    EXPECT_EQ(HotShiftFromIndex(-1), "3"); // nothing chosen is "none"
    struct Back {
        const char *stored;
        int keyIndex, shiftIndex;
    } back[] = { { "1", 0, 0 }, { "12", 11, 2 }, { "0", -1, 2 }, { "13", -1, 2 }, { "x", -1, 2 },
        { " 2 ", 1, 1 } };
    // Going back, a key outside 1 to 12 gives index -1 and a modifier that is not usable gives 2,
    // also when the text is no number. Spaces around a number are ignored, so " 2 " gives 1 for
    // both.
    for (const Back &b : back) {
        EXPECT_EQ(KeyIndexOf(QLatin1String(b.stored)), b.keyIndex) << b.stored;
        EXPECT_EQ(ShiftIndexOf(QLatin1String(b.stored)), b.shiftIndex) << b.stored;
    }
}

TEST(ToolTitleProblem, TitlesThatWouldBreakTheFileAreRefused)
{
    // A tool's title becomes the name of its own section in the configuration file, so a title
    // equal to another section's name would collide with it. Brackets, equals signs and line
    // breaks would upset the lines of the file.
    TToolTable tools { Tool("Build", "1", "9"), Tool("Run", "3", "0") };
    struct Case {
        const char *title;
        int index; // the row edited, -1 for a new tool
        bool refused;
    } cases[] = {
        { "", -1, true },
        { "   ", -1, true },
        { "a]b", -1, true },
        { "[x", -1, true },
        { "a=b", -1, true },
        { "two\nlines", -1, true },
        { "Editor", -1, true }, // a section of the configuration
        { "toolslist", -1, true }, // also in other case
        { "TMainWindowSB2", -1, true },
        { "build", -1, true }, // another tool has it
        { "Build", 0, false }, // the row keeps its own title
        { "Run", 0, true },
        { "Flash", -1, false },
        { "Make all (8051)", -1, false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            !ToolTitleProblem(tools, QString::fromUtf8(c.title), c.index).isEmpty(), c.refused)
            << c.title;
}

TEST(ConfigDisplayNameProblem, EmptyAndFileBreakingNamesAreRefused)
{
    // The result is the message to show, so an empty string means that the name is accepted.
    for (const char *bad : { "", "  ", "A]", "A=B", "A\nB" })
        EXPECT_FALSE(ConfigDisplayNameProblem(QString::fromUtf8(bad)).isEmpty()) << bad;
    for (const char *good : { "AS31 8051", "MY-CHAIN_2" })
        EXPECT_TRUE(ConfigDisplayNameProblem(QString::fromUtf8(good)).isEmpty()) << good;
}

TEST(SideFiles, NamesAreCutAtTheirFirstDotAndGetTheTagsExtension)
{
    struct Case {
        int tag;
        const char *name, *path;
    } cases[] = {
        { 1, "MYASM", "/c/MYASM.prl" }, { 2, "asm51.wrd", "/c/asm51.wrd" },
        { 3, "x.y.epl", "/c/x.epl" }, { 4, "rules", "/c/rules.emc" },
        { 5, "list.txt", "/p/list.pld" }, // the plug-in list lies in pluginpath
    };
    // The cut is at the first dot and not the last: "x.y.epl" loses ".y" as well and becomes
    // "x.epl". The folders are passed with their trailing slash.
    for (const Case &c : cases)
        EXPECT_EQ(SideFilePath(c.tag, QLatin1String(c.name), "/c/", "/p/"), QLatin1String(c.path));
    // Tag 6 lies past the last side file, and the answer is an empty path.
    EXPECT_TRUE(SideFilePath(6, "x", "/c/", "/p/").isEmpty());

    EXPECT_EQ(WithExtensionAtFirstDot("/home/u/prog.old.cme", ".CME"), "/home/u/prog.CME");
    // A dot in a directory name does not cut the name there.
    EXPECT_EQ(WithExtensionAtFirstDot("/home/u/.local/f.msf", ".MSF"), "/home/u/.local/f.MSF");
}

TEST(SideFiles, HelpFilesOfTheProgramDirectoryLoseTheirDirectory)
{
    // Only a file directly in the program directory is reduced to its bare name, and the
    // directories are compared without regard to case. A file in a subdirectory keeps its full
    // path.
    EXPECT_EQ(HelpFileAfterDialog("/opt/keldo/a51.hlp", "/opt/keldo/"), "a51.hlp");
    EXPECT_EQ(HelpFileAfterDialog("/OPT/Keldo/a51.hlp", "/opt/keldo/"), "a51.hlp");
    EXPECT_EQ(HelpFileAfterDialog("/opt/keldo/sub/a.hlp", "/opt/keldo/"), "/opt/keldo/sub/a.hlp");
    // An empty list still gets the separator, so the result begins with "; ".
    EXPECT_EQ(AppendSearchDir("", "/usr/include"), "; /usr/include");
    EXPECT_EQ(AppendSearchDir("/a", "/b"), "/a; /b");
}

TEST(ButtonPictures, PngSvgAndBmpInNameOrderAfterTheDefault)
{
    QTemporaryDir dir;
    for (const char *n : { "b.png", "A.BMP", "c.svg", "notes.txt", "D.bmp" }) {
        QFile f(dir.filePath(QLatin1String(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // "#def" heads the list and is no file. The rest is sorted without regard to case, so "b.png"
    // stands between "A.BMP" and "D.bmp", and notes.txt is left out.
    EXPECT_EQ(ButtonPictureNames(dir.path()),
        QStringList({ "#def", "A.BMP", "b.png", "c.svg", "D.bmp" }));
    EXPECT_EQ(ButtonPictureFile(dir.path(), "b.png"), dir.filePath("b.png"));
    // The default entry and a file that is gone both give an empty path.
    EXPECT_TRUE(ButtonPictureFile(dir.path(), "#def").isEmpty());
    EXPECT_TRUE(ButtonPictureFile(dir.path(), "gone.bmp").isEmpty());
}

class DialogSave : public ::testing::Test
{
protected:
    // A failed assertion leaves only this helper, so the test that called it goes on.
    void Write(const QString &name, const QByteArray &text)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QString Path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(DialogSave, KeysTheDialogDoesNotShowSurviveAndABadToolWritesNothing)
{
    const QByteArray original = "[General]\r\nName=OLD\r\nVendorKey=keep me\r\n"
                                "[Panels]\r\nTree=0\r\n[Extra]\r\nx=1\r\n";
    Write("w.cfg", original);
    TConfigDialogSave save;
    save.config = ReadConfig(TProfileFile(Path("w.cfg")), TConfigReadMode::Dialog);
    save.config.Name = "NEW";
    TToolRecord t = Tool("General", "1", "1"); // would erase [General]
    save.config.Tools = { t };
    // The bad title has to be found before anything is written: the file is compared below, byte
    // for byte, with the text it started with.
    TResult r = WriteDialogConfig(save, Path("w.cfg"));
    EXPECT_TRUE(r.Failed());
    QFile f(Path("w.cfg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), original);
    f.close();

    save.config.Tools = { Tool("Make", "1", "9") };
    ASSERT_FALSE(WriteDialogConfig(save, Path("w.cfg")).Failed());
    // A new TProfileFile is opened after the save, so that the values come from the file.
    const TProfileFile back(Path("w.cfg"));
    EXPECT_EQ(back.ReadString("General", "Name"), "NEW");
    EXPECT_EQ(back.ReadString("General", "VendorKey"), "keep me");
    EXPECT_EQ(back.ReadString("Panels", "Tree"), "0");
    EXPECT_EQ(back.ReadString("Extra", "x"), "1");
    EXPECT_EQ(back.ReadString("ToolsList", "1"), "Make");
}

TEST_F(DialogSave, ACopyTakesTheBasesOtherKeysAndLeavesTheBaseAlone)
{
    const QByteArray base = "[General]\r\nName=BASE\r\nVendorKey=v\r\n[Panels]\r\nSB2=0\r\n";
    Write("base.cfg", base);
    TConfigDialogSave save;
    save.config = ReadConfig(TProfileFile(Path("base.cfg")), TConfigReadMode::Dialog);
    save.config.Name = "COPY";
    // The third argument names the file that supplies the keys the dialog does not hold. copy.cfg
    // does not exist yet, so VendorKey and Panels can reach it only from there.
    ASSERT_FALSE(WriteDialogConfig(save, Path("copy.cfg"), Path("base.cfg")).Failed());
    QFile f(Path("base.cfg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), base);
    const TProfileFile copy(Path("copy.cfg"));
    EXPECT_EQ(copy.ReadString("General", "Name"), "COPY");
    EXPECT_EQ(copy.ReadString("General", "VendorKey"), "v");
    EXPECT_EQ(copy.ReadString("Panels", "SB2"), "0");
}

TEST_F(DialogSave, AFailedWriteSaysWhichFile)
{
    QDir(dir.path()).mkdir("x.cfg"); // a directory where the file should be
    TConfigDialogSave save;
    save.config.Name = "X";
    // A directory of that name makes the write fail even for a user whom file permissions would
    // not stop.
    const TResult r = WriteDialogConfig(save, Path("x.cfg"));
    ASSERT_TRUE(r.Failed());
    EXPECT_TRUE(r.Error().startsWith("Unable to write to ")) << r.Error().toStdString();
    EXPECT_TRUE(r.Error().contains("x.cfg"));
}

} // namespace
