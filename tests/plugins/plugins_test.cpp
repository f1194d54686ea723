// The plug-in list through the main window: the example plug-in, the list's end rules,
// and libraries that crash, hang or are no libraries at all, queried in a helper process.
#include "shellfixture.h"

#include "shell/layout/tspeedbar.h"
#include "tools/pluginquery.h"

#include <QAction>
#include <QMenu>

using namespace keldo;
using namespace keldo::test;

namespace
{

// Runs plug-in lists through the main window and checks which plug-ins it shows. Set-up starts the
// window, points it at the helper program and fills the plug-in directory with the example and the
// misbehaving libraries. Load then writes a list, names it in the configuration, reloads and waits
// until loading has ended, so a test can look at names, buttons and menu items straight
// afterwards. A table feeds in entries that give no plug-in, each between two good ones, to show
// where the list ends.
class Plugins : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        StartQuiet();
        win->m_pluginHelper = QStringLiteral(KELDO_BINARY_DIR "/keldo");
        dir = G().pluginpath;
        QDir().mkpath(dir);
        Copy(KELDO_PLUGIN_DIR "/example.so", "example.so");
        for (const char *h : { "crash", "hang", "noname", "empty", "long" })
            Copy(QStringLiteral(KELDO_TEST_PLUGIN_DIR "/%1.so").arg(h), QString(h) + ".so");
    }
    void Copy(const QString &from, const QString &to)
    {
        // QFile::copy does not overwrite an existing file, so the old one is removed first.
        QFile::remove(dir + to);
        ASSERT_TRUE(QFile::copy(from, dir + to)) << from.toStdString();
    }
    // Loads a configuration whose plug-in list holds these entries.
    void Load(const QStringList &entries)
    {
        QByteArray list = "[PlugInList]\r\n";
        for (int i = 0; i < entries.size(); ++i)
            list += QByteArray::number(i + 1) + '=' + entries[i].toUtf8() + "\r\n";
        // The list goes into test.pld though the configuration says test.lst: the program swaps
        // the extension for .pld, as the PluginListFile check shows.
        WriteFile(dir + "test.pld", list);
        const QString cfg = G().configpath + "default.cfg";
        QByteArray text = ReadFile(cfg);
        ASSERT_TRUE(text.contains("PlagInList="));
        const int at = text.indexOf("PlagInList=");
        const int end = text.indexOf('\n', at);
        // Only the CR is added here; mid(end) starts at the old LF and completes the CRLF.
        text = text.left(at) + "PlagInList=test.lst\r" + text.mid(end);
        WriteFile(cfg, text);
        win->LoadConfig();
        // Loading may go on after LoadConfig returns, and a test that read the list before the end
        // could see only part of it.
        QTRY_VERIFY_WITH_TIMEOUT(!win->PluginsLoading(), 20000);
    }
    QStringList Names() const
    {
        QStringList out;
        for (int i = 0; i < win->PluginCount(); ++i)
            out << win->PluginName(i);
        return out;
    }

    QString dir;
};

TEST_F(Plugins, TheExampleGivesItsNameButtonAndItem)
{
    Load({ "example.dll" });
    ASSERT_EQ(Names(), QStringList({ "Converter" }));
    QAction *button = win->Bar(3)->Button("SBRP00");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Converter"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Converter"));
    EXPECT_EQ(button->property("buttonText").toString(), QStringLiteral("Con"));
    EXPECT_FALSE(button->icon().isNull()); // the PNG of PLBMP
    QMenu *wizard = win->MenuAction("Wizard1") ? win->MenuAction("Wizard1")->menu() : nullptr;
    ASSERT_NE(wizard, nullptr);
    ASSERT_EQ(wizard->actions().size(), 1);
    EXPECT_EQ(wizard->actions()[0]->text(), QStringLiteral("Converter"));
    button->trigger();
    EXPECT_EQ(win->StatusPanelText(6), QStringLiteral("PlugIn 0"));
}

TEST_F(Plugins, TheThirdShowsItsRowAndAReloadReplacesTheList)
{
    Load({ "example", "example.x", "example" });
    ASSERT_EQ(win->PluginCount(), 3);
    // Buttons are numbered from 00, so SBRP02 belongs to the third row.
    win->Bar(3)->Button("SBRP02")->trigger();
    EXPECT_EQ(win->StatusPanelText(6), QStringLiteral("PlugIn 2"));
    Load({ "example" });
    EXPECT_EQ(win->PluginCount(), 1);
    EXPECT_EQ(win->Bar(3)->Button("SBRP01"), nullptr);
}

TEST_F(Plugins, ThreeHundredEntriesGive256)
{
    QStringList entries;
    for (int i = 0; i < 300; ++i)
        entries << "example";
    Load(entries);
    EXPECT_EQ(win->PluginCount(), 256);
}

TEST_F(Plugins, GetNameIsCutTo255)
{
    // This library returns 300 characters, so the last 45 are dropped.
    Load({ "long" });
    ASSERT_EQ(win->PluginCount(), 1);
    EXPECT_EQ(win->PluginName(0).size(), 255);
}

struct EndCase {
    const char *name;
    const char *entry; // between two good entries
};

class PluginListEnds : public Plugins, public ::testing::WithParamInterface<EndCase>
{
};

TEST_P(PluginListEnds, AtAnEntryThatGivesNoPlugin)
{
    // Files that are no library of this machine.
    WriteFile(dir + "text.so", "this is not a library\n");
    QByteArray elf = ReadFile(dir + "example.so");
    // 120 bytes keep the whole 64-byte header of a 64-bit ELF file but little else, so the file
    // still looks like a library at its start.
    WriteFile(dir + "cut.so", elf.left(120));
    elf[18] = char(183); // e_machine: AArch64
    elf[19] = 0;
    WriteFile(dir + "arm.so", elf);
    Load({ "example", GetParam().entry, "example" });
    // One name, not two: the bad entry ends the list, so the good one after it is not reached.
    EXPECT_EQ(Names(), QStringList({ "Converter" })) << GetParam().entry;
    EXPECT_TRUE(win->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Table, PluginListEnds,
    ::testing::Values(EndCase { "missing", "nothere.dll" }, EndCase { "crashes", "crash" },
        EndCase { "hangs", "hang" }, EndCase { "noGetName", "noname" },
        EndCase { "emptyName", "empty" }, EndCase { "textFile", "text" },
        EndCase { "truncated", "cut" }, EndCase { "otherArchitecture", "arm" },
        EndCase { "directoryPart", "../PLUGINS/example" }, EndCase { "absolute", "/tmp/example" },
        EndCase { "invalidName", "ex<am>ple" }),
    [](const auto &tc) { return std::string(tc.param.name); });

TEST(PluginList, FileNamesAndAnswers)
{
    EXPECT_EQ(PluginListFile("/p/", "tools.lst"), QStringLiteral("/p/tools.pld"));
    EXPECT_EQ(PluginListFile("/p/", ""), QString());
    QString name;
    QByteArray picture;
    // The line break in the name becomes a space, while the picture bytes pass through unchanged.
    EXPECT_TRUE(ParsePluginAnswer(PluginAnswerText("Two\nLines", "\x01\x02"), &name, &picture));
    EXPECT_EQ(name, QStringLiteral("Two Lines"));
    EXPECT_EQ(picture, QByteArray("\x01\x02"));
    // An empty name counts as no plug-in, so parsing reports failure.
    EXPECT_FALSE(ParsePluginAnswer(PluginAnswerText("", {}), &name, &picture));
}

} // namespace
