// The shipped filter scripts over the real diagnostics of their tools: each case folder
// holds a tool's output as captured from the tool and the messages it must give.
#include "config/configfile.h"
#include "tools/filterscript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace keldo;

namespace
{

// Two parameterised suites check the shipped configuration directory without a main window. The
// first runs a filter script over saved tool output and compares the error file it writes, line by
// line, with the expected one. The second reads whole configurations and checks rules that hold
// between their tools and quick views. Both directory names end in a slash because file names are
// appended directly.
const QString kConfigs = QStringLiteral(KELDO_SOURCE_DIR "/data/configs/");
const QString kCases = QStringLiteral(KELDO_SOURCE_DIR "/tests/e2e/cases/");

// A final newline adds no line: "a\nb\n" gives two entries, not three. A file that cannot be
// opened gives an empty list, the same as an empty file.
QStringList ReadLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

struct ScriptCase {
    const char *folder;
    const char *script;
};

class ShippedScript : public ::testing::TestWithParam<ScriptCase>
{
};

TEST_P(ShippedScript, TurnsTheToolsOutputIntoMessages)
{
    const ScriptCase c = GetParam();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    TFilterRunParams p;
    p.script = QString::fromLatin1(c.script);
    p.input = kCases + QLatin1String(c.folder) + QStringLiteral("/output.txt");
    // Work files and the error file go to a fresh temporary directory, so the source tree stays
    // untouched and cases cannot see each other's results.
    p.workDir = tmp.path();
    p.configPath = kConfigs;
    p.errorFile = tmp.path() + QStringLiteral("/$KELDO.ERR");
    p.messageLimit = 100;
    const TFilterRunResult r = RunFilterScript(p);
    ASSERT_EQ(r.status, TFilterRunStatus::Done) << r.message.toStdString();
    const QStringList expected = ReadLines(kCases + QLatin1String(c.folder) + "/expected.err");
    const QStringList got = ReadLines(p.errorFile);
    // Without this, a missing expected file and a script that writes nothing would agree with each
    // other.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(r.messageCount, expected.size());
    for (int i = 0; i < std::max(expected.size(), got.size()); ++i)
        EXPECT_EQ(got.value(i).toStdString(), expected.value(i).toStdString()) << "line " << i + 1;
}

// The folder doubles as the test name, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Toolchains, ShippedScript,
    ::testing::Values(ScriptCase { "as31", "as31.msf" }, ScriptCase { "sdcc", "sdcc.msf" },
        ScriptCase { "sdas", "sdas.msf" }, ScriptCase { "gpasm", "gpasm.msf" },
        ScriptCase { "avra", "avra.msf" }),
    [](const auto &name) { return std::string(name.param.folder); });

// What a configuration names must be there and must not collide: every script filter ships,
// tool names and shortcuts are unique, every quick view is complete.
class ShippedConfig : public ::testing::TestWithParam<const char *>
{
};

TEST_P(ShippedConfig, ToolsAndQuickViewsAreComplete)
{
    const TConfigResult r = ReadConfigFile(kConfigs + QLatin1String(GetParam()));
    ASSERT_TRUE(r.found);
    QSet<QString> names, keys;
    for (const TToolRecord &t : r.config.Tools) {
        SCOPED_TRACE(t.Title.toStdString());
        // Compared in lower case because titles differing only in case count as the same tool, as
        // the tool dialog also has it.
        EXPECT_FALSE(names.contains(t.Title.toLower()));
        names << t.Title.toLower();
        // Alt+F9, for example, becomes "2/9". A shipped tool must use Shift+ or Alt+, so the value
        // 3 for no shift fails the next check.
        const QString key = t.HotShift + "/" + t.HotKey;
        EXPECT_TRUE(t.HotShift == "1" || t.HotShift == "2");
        EXPECT_FALSE(keys.contains(key));
        keys << key;
        ASSERT_TRUE(t.Filter.endsWith(".msf", Qt::CaseInsensitive));
        EXPECT_TRUE(QFileInfo::exists(kConfigs + t.Filter)) << t.Filter.toStdString();
        // The tool's output goes where the filter reads it.
        EXPECT_TRUE(t.Params.contains("> $PROJDIR\\$KELDO.OUT"));
        EXPECT_EQ(t.FilterParam, "$PROJDIR$KELDO.OUT");
        // The > in the parameters is shell syntax, so the command has to go through a shell to be
        // redirected.
        EXPECT_EQ(t.Prefix, "sh -c");
    }
    QSet<QString> hot;
    for (const TQuickViewEntry &q : r.config.QuickView) {
        // An entry has both a name and parameters or neither; a half-filled one fails.
        EXPECT_EQ(q.name.isEmpty(), q.par.isEmpty());
        // Entries without a key are left out of the comparison, since several of them may have
        // none.
        if (!q.hot.isEmpty()) {
            EXPECT_FALSE(hot.contains(q.hot));
            hot << q.hot;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedConfig,
    ::testing::Values("as31.cfg", "sdcc51.cfg", "gpasm.cfg", "avra.cfg", "default.cfg"),
    [](const auto &name) {
        // Only the part before the dot is used, sdcc51 for sdcc51.cfg, because a test name cannot
        // hold a dot.
        return QString::fromLatin1(name.param).section('.', 0, 0).toStdString();
    });

} // namespace
