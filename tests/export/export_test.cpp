// Save as HTML and RTF without a window: the files are read back by real readers (Python's
// HTML parser, unrtf) and must hold every character with the highlighting's colours.
#include "editing/export.h"
#include "editing/syntaxscript.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace keldo;

namespace
{

// Exports highlighted text to HTML and RTF, then checks what comes back from independent readers
// or, for small inputs, the exact bytes. The fixture builds and compiles a syntax script in a
// temporary folder; its helpers wrap text and class looks into an export source, save the result
// and run the reader program. The compiled script is shared state: an export source holds only a
// raw pointer to it, so the fixture's owner must outlive each export. Larger or plainer cases
// build their own source and bypass that helper.
class Export : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder path comes without a trailing slash, and the names below are simply appended
        // to it, so the slash has to be added here before anything is copied.
        ASSERT_TRUE(dir.isValid());
        path = dir.path() + "/";
        for (const char *f : { "asm51.prl", "asm51.wrd", "asm51.epl" })
            ASSERT_TRUE(
                QFile::copy(QStringLiteral(KELDO_SOURCE_DIR "/data/configs/") + f, path + f));
        // The build works on the copies, so the source tree stays untouched. Its result names a
        // script file, which must then be read and compiled before a test can look up classes.
        const TSyntaxBuildResult b
            = BuildSyntaxScript(path, { "asm51.prl", "asm51.wrd", "asm51.epl" }, "A51", false, {});
        ASSERT_TRUE(b.ok) << b.error.toStdString();
        QFile f(b.scriptFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        THlCompileError e;
        script = THlScript::Compile(f.readAll(), &e);
        ASSERT_TRUE(script) << e.reason.toStdString();
    }

    TExportSource Source(const QByteArray &utf8)
    {
        TExportSource s;
        s.utf8 = utf8;
        s.script = script.get();
        s.title = QStringLiteral("blink <1>.asm");
        // Looks are pushed in class order, so a class index also selects its look. A negative
        // colour means unset: it falls back to the first class's colour, and if that is unset too,
        // to black on white.
        for (const THlClass &c : script->Classes()) {
            TExportLook l;
            const THlEffect &def = script->Classes().front().effect;
            l.fore = quint32(c.effect.fore >= 0 ? c.effect.fore : def.fore >= 0 ? def.fore : 0);
            l.back = quint32(c.effect.back >= 0 ? c.effect.back
                    : def.back >= 0             ? def.back
                                                : 0xFFFFFF);
            l.bold = c.effect.bold;
            l.italic = c.effect.italic;
            s.looks.push_back(l);
        }
        return s;
    }

    QString Save(const QString &name, const QByteArray &bytes)
    {
        // The file object closes and flushes when this method returns, so the reader started
        // afterwards sees the whole content.
        QFile f(path + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path + name;
    }

    static QByteArray Run(const QString &program, const QStringList &args, int *exit = nullptr)
    {
        QProcess p;
        p.start(program, args);
        // A reader that hangs fails the test after 30 seconds instead of blocking the suite. Only
        // standard output is returned.
        EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
        if (exit)
            *exit = p.exitCode();
        return p.readAllStandardOutput();
    }

    QTemporaryDir dir;
    QString path;
    std::shared_ptr<const THlScript> script;
};

// The text of unrtf's HTML body: tags dropped, its numeric character references resolved.
QString PlainOfUnrtfHtml(const QString &html)
{
    QString body = html.mid(html.indexOf("<body>"));
    body.replace(QRegularExpression("<br>"), "\n");
    // Tags must go before the references are resolved. Done the other way round, "&lt;tags&gt;"
    // would become "<tags>" and be removed as markup.
    body.remove(QRegularExpression("<[^>]*>"));
    QString out;
    const QRegularExpression ref("&#(\\d+);|&(amp|lt|gt|quot);");
    qsizetype at = 0;
    for (auto it = ref.globalMatch(body); it.hasNext();) {
        const auto m = it.next();
        out += body.mid(at, m.capturedStart() - at);
        if (m.captured(1).isEmpty()) {
            const QString e = m.captured(2);
            out += e == "amp" ? "&" : e == "lt" ? "<" : e == "gt" ? ">" : "\"";
        } else {
            // Each number is taken as one UTF-16 unit, so U+1F527 comes out whole when it arrives
            // as its two surrogates, 55357 and 56615.
            out += QChar(char16_t(m.captured(1).toUInt()));
        }
        at = m.capturedEnd();
    }
    return out + body.mid(at);
}

// Every character that HTML or RTF treat specially, tabs, CR LF and LF, Cyrillic and a
// character beyond the 16-bit range.
const QByteArray kText
    = "; <tags> & \"quotes\" 'apostrophes' \\back {braces}\r\n"
      "start:\tmov\ta, #0FFh\t; \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\n"
      "\tsjmp\tstart ; \xf0\x9f\x94\xa7 done\n";

TEST_F(Export, HtmlReadBackKeepsEveryCharacterAndColour)
{
    const QString file = Save("x.htm", ExportHtml(Source(kText)));
    int exit = -1;
    const QByteArray out
        = Run("python3", { KELDO_SOURCE_DIR "/tests/export/readback.py", file }, &exit);
    const QJsonObject o = QJsonDocument::fromJson(out).object();
    EXPECT_EQ(exit, 0) << out.toStdString();
    EXPECT_EQ(o["text"].toString(), QString::fromUtf8(kText));
    // The instruction keeps its class's colour and weight; a large file's pieces are made
    // in parallel and must read the same.
    const int mnemonic = script->ClassByName("ct_KEYWORD");
    ASSERT_GE(mnemonic, 0);
    // Without this flag, output with no "mov" run at all would skip the checks in the loop and
    // pass.
    bool found = false;
    for (const QJsonValue &v : o["spans"].toArray()) {
        const QJsonArray span = v.toArray();
        if (span[1].toString() != "mov")
            continue;
        found = true;
        const QString cls = span[0].toString();
        const QJsonObject rule = o["css"].toObject()[cls].toObject();
        // The colour is taken straight from the class, without the fallback used for the looks, so
        // this class must have a colour of its own. Padding to six digits turns 0xFF into #0000FF.
        const qint32 fore = script->Classes()[size_t(mnemonic)].effect.fore;
        EXPECT_EQ(rule["color"].toString().toUpper(),
            QStringLiteral("#%1").arg(fore, 6, 16, QLatin1Char('0')).toUpper());
        EXPECT_EQ(rule.contains("font-weight"), script->Classes()[size_t(mnemonic)].effect.bold);
    }
    EXPECT_TRUE(found) << out.toStdString();
}

TEST_F(Export, LargeTextMadeInPiecesReadsAsOne)
{
    // A C block comment that runs across the pieces made in parallel: every piece after
    // the first starts inside it and must be styled from the state the one before left.
    for (const char *f : { "c51.prl", "c51.wrd", "c51.epl" })
        ASSERT_TRUE(QFile::copy(QStringLiteral(KELDO_SOURCE_DIR "/data/configs/") + f, path + f));
    const TSyntaxBuildResult b
        = BuildSyntaxScript(path, { "c51.prl", "c51.wrd", "c51.epl" }, "C51", false, {});
    ASSERT_TRUE(b.ok);
    QFile sf(b.scriptFile);
    ASSERT_TRUE(sf.open(QIODevice::ReadOnly));
    THlCompileError e;
    const auto c51 = THlScript::Compile(sf.readAll(), &e);
    ASSERT_TRUE(c51);
    QByteArray text = "int x; /* start of a long comment\n";
    // The line is 48 bytes, so about 65,500 copies fill the 3 MiB. Its keywords would be marked as
    // code wherever the comment state got lost, and "<&>" needs escaping in each copy.
    while (text.size() < (3 << 20))
        text += "   int not_code = 1; while (x) { return; } <&>\r\n";
    text += "end */ int y;\n";
    TExportSource s;
    s.utf8 = text;
    s.script = c51.get();
    for (const THlClass &c : c51->Classes()) {
        TExportLook l;
        l.fore = quint32(c.effect.fore >= 0 ? c.effect.fore : 0);
        l.bold = c.effect.bold;
        l.italic = c.effect.italic;
        s.looks.push_back(l);
    }
    const QString file = path + "big.htm";
    ASSERT_FALSE(ExportToFile(file, s, TExportFormat::Html).Failed());
    int exit = -1;
    const QByteArray out
        = Run("python3", { KELDO_SOURCE_DIR "/tests/export/readback.py", file }, &exit);
    // The reader's answer holds the whole text again, so only its first 2000 bytes go into a
    // failure message.
    ASSERT_EQ(exit, 0) << out.left(2000).toStdString();
    const QJsonObject o = QJsonDocument::fromJson(out).object();
    EXPECT_EQ(o["text"].toString().toUtf8(), text);
    // Between "int x; " and " int y;" every marked run is the comment's.
    const QJsonArray spans = o["spans"].toArray();
    // Three runs are the least that makes sense: one before the comment, the comment, and one
    // after. The loop leaves out the first and the last and compares the rest with run 1.
    ASSERT_GE(spans.size(), 3);
    const QString comment = spans[1].toArray()[0].toString();
    for (qsizetype i = 1; i + 1 < spans.size(); ++i)
        if (spans[i].toArray()[0].toString() != comment)
            FAIL() << "run " << i << " is " << spans[i].toArray()[0].toString().toStdString()
                   << ": " << spans[i].toArray()[1].toString().left(60).toStdString();
    // Writing to a file and building in memory must give identical bytes.
    EXPECT_EQ(ExportHtml(s), [&] {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }());
}

TEST_F(Export, HtmlPlainTextWithoutScript)
{
    TExportSource s;
    // The length is given because the text holds a NUL, at which a plain C string would end after
    // "a<b". The export shows it as the visible symbol U+2400.
    const QByteArray text("a<b\0c\n", 6);
    s.utf8 = text;
    s.looks.push_back({});
    const QByteArray html = ExportHtml(s);
    EXPECT_TRUE(html.contains("<pre>a&lt;b&#x2400;c\n</pre>")) << html.toStdString();
    EXPECT_FALSE(html.contains("<c-"));
}

TEST_F(Export, RtfReadBackByUnrtf)
{
    if (QStandardPaths::findExecutable("unrtf").isEmpty())
        GTEST_SKIP() << "unrtf is not installed";
    const QString file = Save("x.rtf", ExportRtf(Source(kText)));
    // unrtf's text output shows only ASCII; its HTML output names every character.
    const QByteArray unrtfHtml = Run("unrtf", { "--html", file });
    const QString text = PlainOfUnrtfHtml(QString::fromUtf8(unrtfHtml));
    // No piece spans a tab or a line end, so the check does not depend on how unrtf lays those
    // out.
    for (const char *piece :
        { "; <tags> & \"quotes\" 'apostrophes' \\back {braces}", "start:", "mov", "#0FFh",
            "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", "\xf0\x9f\x94\xa7 done" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(piece))) << piece << "\n" << text.toStdString();
    // Colours: unrtf's HTML output names the keyword's colour from the colour table.
    const QString html = QString::fromUtf8(unrtfHtml).toLower();
    const int mnemonic = script->ClassByName("ct_KEYWORD");
    const qint32 fore = script->Classes()[size_t(mnemonic)].effect.fore;
    EXPECT_TRUE(html.contains(QStringLiteral("#%1").arg(fore, 6, 16, QLatin1Char('0'))))
        << html.toStdString();
}

TEST_F(Export, RtfEscapes)
{
    TExportSource s;
    const QByteArray text = "{a}\\b\t\xd0\x96\xf0\x9f\x94\xa7\n";
    s.utf8 = text;
    s.looks.push_back({});
    const QByteArray rtf = ExportRtf(s);
    // U+0416 is 1046; U+1F527 is the surrogate pair D83D DD27, as signed 16-bit numbers.
    EXPECT_TRUE(rtf.contains("\\{a\\}\\\\b\\tab \\u1046\\'3f\\u-10179\\'3f\\u-8921\\'3f\\par"))
        << rtf.toStdString();
}

} // namespace
