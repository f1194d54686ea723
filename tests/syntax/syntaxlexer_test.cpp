// Tests of the parser and its lexer on a plain QsciScintilla: styles, restyling, styles text.
#include "editing/syntaxscript.h"
#include "editing/ui/tsyntaxlexer.h"
#include "editing/ui/tsyntaxmemo.h"
#include "editing/ui/tsyntaxmemoparser.h"

#include <Qsci/qsciscintilla.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace keldo;

namespace
{

using B = QsciScintillaBase;

// The path ends in a slash, so callers append a file name straight to it. KELDO_SOURCE_DIR has to
// be a string literal, because it is joined to the rest at compile time.
QString ConfigDir()
{
    return QStringLiteral(KELDO_SOURCE_DIR "/data/configs/");
}

// A parser compiled from a shipped syntax, built as the configuration loader builds it.
class ShippedParser
{
public:
    // The three parts are copied to a directory of the object's own and the script is built from
    // the copies. Fatal assertions cannot stand in a constructor, so a failure here is recorded
    // and the test still goes on.
    explicit ShippedParser(const QString &stem)
    {
        const QString config = m_dir.path() + "/";
        for (const char *ext : { ".prl", ".wrd", ".epl" })
            QFile::copy(ConfigDir() + stem + ext, config + stem + ext);
        const auto r = BuildSyntaxScript(
            config, { stem + ".prl", stem + ".wrd", stem + ".epl" }, stem.toUpper(), false, {});
        EXPECT_TRUE(r.ok);
        parser.SetScriptFile(r.scriptFile);
        const auto c = parser.Compile();
        // Both flags are needed: Compile also reports ok when it found no script to compile, and
        // only compiled tells the two apart.
        EXPECT_TRUE(c.ok && c.compiled) << c.line << ": " << c.reason.toStdString();
    }
    // Kept as a member, not a local of the constructor, because a test may call Compile again
    // later. Declared before the parser, it is removed after it.
    QTemporaryDir m_dir;
    TSyntaxMemoParser parser;
};

// Goes from class name to class index to Scintilla style number, so the tests hold no style
// numbers of their own.
int StyleOf(const TSyntaxMemoParser &p, const char *cls)
{
    return TSyntaxLexer::StyleOfClass(p.Script()->ClassByName(cls));
}

// Styled up to pos the way painting asks for it: from where styling stopped.
void EnsureStyled(QsciScintilla &ed, long pos)
{
    // An edit moves the end of the styled part back to where the text changed, so this range
    // begins at the edit and not at the top.
    ed.SendScintilla(B::SCI_COLOURISE, ed.SendScintilla(B::SCI_GETENDSTYLED), pos);
}

// Finds the n-th occurrence, counted from 0, each search starting one byte after the last hit. The
// offset serves as editor position, so text must be what the editor holds, in plain ASCII. Only
// the style of the token's first byte is returned.
int StyleAt(QsciScintilla &ed, const QByteArray &text, const char *token, int n = 0)
{
    qsizetype at = -1;
    for (int i = 0; i <= n; ++i)
        at = text.indexOf(token, at + 1);
    EXPECT_GE(at, 0) << token;
    return int(ed.SendScintilla(B::SCI_GETSTYLEAT, long(at)));
}

// The editor is never shown and nothing asks for styling here: the styles read below must be there
// once the lexer is set on the existing text.
TEST(SyntaxLexer, StylesAsmTokensInAPlainEditor)
{
    ShippedParser sp("asm51");
    QsciScintilla ed;
    const QByteArray text = "start:  MOV A,#0FFh ; c\n        .org 100h\n";
    ed.setText(QString::fromLatin1(text));
    auto *lexer = sp.parser.CreateLexer(&ed);
    ed.setLexer(lexer);
    EXPECT_EQ(StyleAt(ed, text, "start:"), StyleOf(sp.parser, "ct_LABEL"));
    EXPECT_EQ(StyleAt(ed, text, "MOV"), StyleOf(sp.parser, "ct_KEYWORD"));
    EXPECT_EQ(StyleAt(ed, text, "0FFh"), StyleOf(sp.parser, "ct_NUMBER"));
    EXPECT_EQ(StyleAt(ed, text, "; c"), StyleOf(sp.parser, "ct_COMMENT"));
    EXPECT_EQ(StyleAt(ed, text, ".org"), StyleOf(sp.parser, "ct_DIRECTIVE"));
    // The looks reach Scintilla: keywords bold, comments italic, the script's colours.
    const int kw = StyleOf(sp.parser, "ct_KEYWORD"), cm = StyleOf(sp.parser, "ct_COMMENT");
    // QScintilla hands Qt's weight to Scintilla negated.
    EXPECT_EQ(ed.SendScintilla(B::SCI_STYLEGETWEIGHT, kw), -int(QFont::Bold));
    EXPECT_TRUE(ed.SendScintilla(B::SCI_STYLEGETITALIC, cm));
    EXPECT_EQ(ed.SendScintilla(B::SCI_STYLEGETFORE, kw), 0x7F0000); // BGR of #00007F
    // This is the upper-case stem that ShippedParser passes to BuildSyntaxScript.
    EXPECT_EQ(QString(lexer->language()), "ASM51");
    EXPECT_EQ(lexer->description(kw), "ct_KEYWORD");
}

// Records where each styling request begins.
class RecordingLexer : public TSyntaxLexer
{
public:
    using TSyntaxLexer::TSyntaxLexer;
    // Start and end of each request in order of arrival. Tests clear it just before an edit, so
    // that the front entry is where restyling began.
    std::vector<std::pair<int, int>> calls;
    void styleText(int start, int end) override
    {
        calls.emplace_back(start, end);
        TSyntaxLexer::styleText(start, end);
    }
};

QByteArray CText(int lines)
{
    QByteArray t;
    for (int i = 0; i < lines; ++i) {
        if (i == 10)
            t += "/* comment opens\n";
        else if (i == 20)
            t += "   comment closes */ int x;\n";
        else
            t += "int v" + QByteArray::number(i) + " = " + QByteArray::number(i) + ";\n";
    }
    return t;
}

// A change of state has to travel down from the edited line, and styling must neither start at the
// top nor run on through all 400 lines.
TEST(SyntaxLexer, EditInsideABlockCommentRestylesFromTheChangedLine)
{
    ShippedParser sp("c51");
    QsciScintilla ed;
    ed.setText(QString::fromLatin1(CText(400)));
    RecordingLexer lexer(&sp.parser);
    ed.setLexer(&lexer);
    const int comment = StyleOf(sp.parser, "ct_COMMENT"), type = StyleOf(sp.parser, "ct_TYPE");
    const long line15 = ed.SendScintilla(B::SCI_POSITIONFROMLINE, 15L);
    EXPECT_EQ(ed.SendScintilla(B::SCI_GETSTYLEAT, line15), comment);

    // Close the comment early, on line 15: lines 16 to 20 turn into code.
    lexer.calls.clear();
    ed.SendScintilla(B::SCI_INSERTTEXT, line15 + 3, "*/");
    // Measured after the insertion, which moved every later line by two bytes.
    const long line30 = ed.SendScintilla(B::SCI_POSITIONFROMLINE, 30L);
    EnsureStyled(ed, line30);
    ASSERT_FALSE(lexer.calls.empty());
    EXPECT_EQ(lexer.calls.front().first, line15); // not from the top
    // The 200 bytes leave room for a request that runs on past the position asked for, yet stay
    // far from the end of the text.
    EXPECT_LE(lexer.calls.back().second, line30 + 200);
    const long line17 = ed.SendScintilla(B::SCI_POSITIONFROMLINE, 17L);
    EXPECT_EQ(ed.SendScintilla(B::SCI_GETSTYLEAT, line17), type);

    // The result equals styling the new text from scratch in another editor.
    QsciScintilla fresh;
    fresh.setText(ed.text());
    TSyntaxLexer freshLexer(&sp.parser);
    fresh.setLexer(&freshLexer);
    for (long p = 0; p < line30; ++p)
        ASSERT_EQ(ed.SendScintilla(B::SCI_GETSTYLEAT, p), fresh.SendScintilla(B::SCI_GETSTYLEAT, p))
            << "at " << p;

    // Reopen it: the comment runs again past line 16.
    ed.SendScintilla(B::SCI_DELETERANGE, line15 + 3, 2L);
    EnsureStyled(ed, line30);
    EXPECT_EQ(ed.SendScintilla(B::SCI_GETSTYLEAT, line17), comment);
}

TEST(SyntaxLexer, TypingInAShownEditorStylesOnlyTheScreen)
{
    ShippedParser sp("c51");
    QsciScintilla ed;
    ed.resize(640, 480);
    ed.setText(QString::fromLatin1(CText(20000)));
    RecordingLexer lexer(&sp.parser);
    ed.setLexer(&lexer);
    ed.show();
    ed.setFocus();
    ed.setFirstVisibleLine(10000);
    ed.setCursorPosition(10005, 0);
    QApplication::processEvents();
    // The first painting has been handled by now, and its requests must not count as the answer to
    // the typing.
    lexer.calls.clear();
    QTest::keyClicks(ed.viewport(), "/*");
    // Painting asks for the styles; wait for it with a bound.
    const long from = ed.SendScintilla(B::SCI_POSITIONFROMLINE, 10005L);
    const long below = ed.SendScintilla(B::SCI_POSITIONFROMLINE, 10008L);
    QElapsedTimer t;
    t.start();
    while (ed.SendScintilla(B::SCI_GETENDSTYLED) <= below && t.elapsed() < 5000) {
        ed.viewport()->repaint();
        QApplication::processEvents();
    }
    ASSERT_GT(ed.SendScintilla(B::SCI_GETENDSTYLED), below);
    ASSERT_FALSE(lexer.calls.empty());
    EXPECT_EQ(lexer.calls.front().first, from);
    // Only about a screen was styled, not the 10000 lines below.
    const long screenEnd = ed.SendScintilla(B::SCI_POSITIONFROMLINE, 10000L + 200);
    EXPECT_LT(ed.SendScintilla(B::SCI_GETENDSTYLED), screenEnd);
    EXPECT_EQ(ed.SendScintilla(B::SCI_GETSTYLEAT, below), StyleOf(sp.parser, "ct_COMMENT"));
}

// Two lexers of one parser serve two editors. The styles are read right after the second compile
// without asking for styling, so the recompile itself has to refresh both.
TEST(SyntaxLexer, RecompileReHighlightsEveryEditorOfTheParser)
{
    TSyntaxMemoParser parser;
    ASSERT_TRUE(parser.CompileText("%%words\n'alpha' ct_KEYWORD\n").ok);
    QsciScintilla a, b;
    for (QsciScintilla *ed : { &a, &b }) {
        ed->setText("alpha beta\n");
        ed->setLexer(parser.CreateLexer(ed));
    }
    const int kw = TSyntaxLexer::StyleOfClass(THlScript::Keyword);
    EXPECT_EQ(a.SendScintilla(B::SCI_GETSTYLEAT, 6L), 0);
    // Created after the first compile, so it counts the second one alone.
    QSignalSpy changed(&parser, &TSyntaxMemoParser::Changed);
    ASSERT_TRUE(parser.CompileText("%%words\n'beta' ct_KEYWORD\n").ok);
    EXPECT_EQ(changed.count(), 1);
    for (QsciScintilla *ed : { &a, &b }) {
        // Position 0 is "alpha", a keyword only in the first script; position 6 is "beta", a
        // keyword only in the second.
        EXPECT_EQ(ed->SendScintilla(B::SCI_GETSTYLEAT, 0L), 0);
        EXPECT_EQ(ed->SendScintilla(B::SCI_GETSTYLEAT, 6L), kw);
    }
}

TEST(SyntaxMemoParser, CompileSkipsAMissingScriptAndKeepsTheOldOneOnError)
{
    QTemporaryDir dir;
    TSyntaxMemoParser parser;
    ASSERT_TRUE(parser.CompileText("%%language\nName = 'OLD'\n").ok);
    // CompileText gives the parser no file name, so there is nothing to compile, which is no
    // error.
    const auto none = parser.Compile(); // no name
    EXPECT_TRUE(none.ok);
    EXPECT_FALSE(none.compiled);
    parser.SetScriptFile(dir.path() + "/missing.scr");
    EXPECT_FALSE(parser.Compile().compiled);
    EXPECT_EQ(parser.LanguageName(), "OLD");

    QFile f(dir.path() + "/$cmn.scr");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%%language\r\nName                      ='NEW'\r\n%%words\r\n'x' ct_NOPE\r\n");
    // Writes are buffered, so the file has to be closed before Compile reads it.
    f.close();
    parser.SetScriptFile(f.fileName());
    const auto bad = parser.Compile();
    EXPECT_FALSE(bad.ok);
    // The unknown class stands on the fourth line of the script, counted from 1. The reason names
    // it in lower case.
    EXPECT_EQ(bad.line, 4);
    EXPECT_TRUE(bad.reason.contains("ct_nope")) << bad.reason.toStdString();
    EXPECT_EQ(parser.LanguageName(), "OLD");
}

// The 24 fields of a styles text, read independently of the parser.
std::vector<std::pair<QString, QString>> Fields(const QString &text)
{
    std::vector<std::pair<QString, QString>> out;
    if (!text.startsWith("DBSoft6:"))
        return out;
    // Skips the eight characters of "DBSoft6:".
    qsizetype p = 8;
    while (p < text.size()) {
        const QString tag = text.mid(p, 3);
        // A field is tag, length and value, as in "RMG#2#80": the length starts at p + 4, h is the
        // second "#", and the two characters after it are the value. Going by length lets a value
        // hold "#" itself, as colours do.
        const qsizetype h = text.indexOf('#', p + 4);
        const int n = text.mid(p + 4, h - p - 4).toInt();
        out.emplace_back(tag, text.mid(h + 1, n));
        p = h + 1 + n;
    }
    return out;
}

TEST(SyntaxStylesText, HasTheTwentyFourFieldsInOrder)
{
    ShippedParser sp("asm51");
    const auto f = Fields(sp.parser.StylesToText());
    const char *tags[]
        = { "OPT", "GWD", "GCL", "WRC", "IDS", "WRO", "FON", "FOS", "STC", "STB", "TBC", "TBD",
              "EFF", "GDF", "MDF", "SDF", "BDF", "FOC", "RMG", "LNN", "LNS", "LNC", "LNT", "LNE" };
    // Fatal, because the lines below index the fields up to 23.
    ASSERT_EQ(f.size(), 24u);
    for (size_t i = 0; i < 24; ++i)
        EXPECT_EQ(f[i].first, tags[i]);
    EXPECT_EQ(f[6].second, "Courier New");
    EXPECT_TRUE(f[12].second.contains("ct_KEYWORD=#00007F,,b")) << f[12].second.toStdString();
    EXPECT_TRUE(f[12].second.contains("ct_SFR=#8000FF,,")) << f[12].second.toStdString();
    // Fits a configuration value (1023 characters are read back), for every shipped syntax.
    for (const char *stem : { "std", "asm51", "sdas8051", "c51", "pic", "avr" }) {
        ShippedParser other(stem);
        EXPECT_LT(other.parser.StylesToText().size(), 1023) << stem;
        EXPECT_TRUE(other.parser.StylesFromText(other.parser.StylesToText())) << stem;
    }
}

// The lexer is set before the styles change, so the new looks must reach an editor already in use.
TEST(SyntaxStylesText, RoundTripCarriesChangedLooksToTheLexer)
{
    ShippedParser sp("asm51");
    QsciScintilla ed;
    ed.setText("MOV A,#1\n");
    ed.setLexer(sp.parser.CreateLexer(&ed));
    QString text = sp.parser.StylesToText();
    // Make keywords red and italic, not bold; the right margin 72.
    text.replace("ct_KEYWORD=#00007F,,b", "ct_KEYWORD=#FF0000,,i");
    // Both replacements keep the number of characters, so the lengths written in the RMG and EFF
    // fields still hold. A replacement of another size would get the text rejected.
    text.replace("RMG#2#80", "RMG#2#72");
    ASSERT_TRUE(sp.parser.StylesFromText(text));
    EXPECT_EQ(sp.parser.StylesToText(), text);
    EXPECT_EQ(sp.parser.Styles().rightMargin, 72);
    const int kw = StyleOf(sp.parser, "ct_KEYWORD");
    // Scintilla keeps colours as BGR, so #FF0000 reads back as 0x0000FF.
    EXPECT_EQ(ed.SendScintilla(B::SCI_STYLEGETFORE, kw), 0x0000FF);
    EXPECT_EQ(ed.SendScintilla(B::SCI_STYLEGETWEIGHT, kw), -int(QFont::Normal));
    EXPECT_TRUE(ed.SendScintilla(B::SCI_STYLEGETITALIC, kw));

    // Recompiling brings back the script's own looks.
    ASSERT_TRUE(sp.parser.Compile().compiled);
    EXPECT_EQ(ed.SendScintilla(B::SCI_STYLEGETFORE, kw), 0x7F0000);
}

// Both editors hold lexers of both parsers, in slots 1 and 2, and differ only in the active slot.
// That slot alone decides who takes the settings.
TEST(SyntaxStylesText, EditorSettingsReachTheEditorsThatShowTheParser)
{
    ShippedParser sp("asm51");
    ShippedParser other("c51");
    TSyntaxMemo shows, elsewhere;
    for (TSyntaxMemo *m : { &shows, &elsewhere }) {
        m->SetParser(1, sp.parser.CreateLexer(m));
        m->SetParser(2, other.parser.CreateLexer(m));
        // Tab width and margin start at values other than the 3 and 72 set later, so a change can
        // be seen.
        m->SetTabWidth(8);
        m->SetRightMargin(80);
    }
    shows.SetActiveParser(1);
    elsewhere.SetActiveParser(2);
    QString text = sp.parser.StylesToText();
    // Each new value is as long as the old one, so the length fields stay right.
    text.replace("TBC#1#4", "TBC#1#3")
        .replace("RMG#2#80", "RMG#2#72")
        .replace("LNN#1#1", "LNN#1#0");
    ASSERT_TRUE(sp.parser.StylesFromText(text));
    EXPECT_EQ(shows.TabWidth(), 3);
    EXPECT_EQ(shows.RightMargin(), 72);
    EXPECT_FALSE(shows.HasOption(smoLineNumbers));
    // An editor that shows another slot keeps its settings.
    EXPECT_EQ(elsewhere.TabWidth(), 8);
    EXPECT_EQ(elsewhere.RightMargin(), 80);
}

// One way to spoil a good styles text: from is replaced by to, or to is appended when from is
// empty.
struct TRejectCase {
    const char *name;
    const char *from;
    const char *to;
};

class SyntaxStylesTextRejected : public ::testing::TestWithParam<TRejectCase>
{
};

TEST_P(SyntaxStylesTextRejected, LeavesTheStylesAlone)
{
    ShippedParser sp("asm51");
    const QString good = sp.parser.StylesToText();
    QString bad = good;
    if (QString(GetParam().from).isEmpty())
        bad += GetParam().to;
    else
        bad.replace(GetParam().from, GetParam().to);
    // Guards the table: if from no longer occurs in the text, the replacement does nothing and the
    // case would test a good text.
    ASSERT_NE(bad, good);
    QSignalSpy changed(&sp.parser, &TSyntaxMemoParser::Changed);
    QSignalSpy stylesChanged(&sp.parser, &TSyntaxMemoParser::StylesChanged);
    EXPECT_FALSE(sp.parser.StylesFromText(bad));
    // Neither count can be negative, so a sum of 0 means that neither signal was sent.
    EXPECT_EQ(changed.count() + stylesChanged.count(), 0);
    // Fields ahead of the bad one parse well, so this also shows that nothing is applied before
    // the whole text has been accepted.
    EXPECT_EQ(sp.parser.StylesToText(), good);
}

// With length 10, FON takes "Courier Ne" and leaves "w" where the next tag should start. LNE is
// the last field, so length 9 runs past the end. Without LNT, LNE stands in its place. The names
// become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, SyntaxStylesTextRejected,
    ::testing::Values(TRejectCase { "WrongPrefix", "DBSoft6:", "DBSoft5:" },
        TRejectCase { "WrongTag", "GWD#", "GWX#" },
        TRejectCase { "LengthTooShort", "FON#11#Courier New", "FON#10#Courier New" },
        TRejectCase { "LengthBeyondEnd", "LNE#1#4", "LNE#9#4" },
        TRejectCase { "NotANumber", "RMG#2#80", "RMG#2#8x" },
        TRejectCase { "BadColour", "GCL#7##C0C0C0", "GCL#7##C0C0CG" },
        TRejectCase { "BadEffect", "ct_KEYWORD=#00007F,,b", "ct_KEYWORD=#00007F,,z" },
        TRejectCase { "TrailingText", "", "XYZ#1#0" },
        TRejectCase { "MissingField", "LNT#7##C0C0C0", "" }),
    [](const auto &p) { return std::string(p.param.name); });

TEST(SyntaxStylesText, EmptyTextIsRejected)
{
    TSyntaxMemoParser parser;
    EXPECT_FALSE(parser.StylesFromText(""));
}

TEST(SyntaxBuiltInParsers, HtmlAndPlainText)
{
    TSyntaxMemoParser html(TSyntaxMemoParser::Html), plain(TSyntaxMemoParser::PlainText);
    EXPECT_EQ(html.LanguageName(), "HTML");
    EXPECT_EQ(plain.LanguageName(), "Plain Text");
    // Holds the awkward cases: a ">" inside quotes that must not end the tag, and a tag whose
    // attribute stands on the next line, so the state has to cross the line break.
    const QByteArray text = "<a href=\"x>y\">link</a> <!-- note -->\n<p\n class='c'>t</p>\n";
    QsciScintilla ed;
    ed.setText(QString::fromLatin1(text));
    ed.setLexer(html.CreateLexer(&ed));
    auto style = [&](const char *cls) {
        return TSyntaxLexer::StyleOfClass(html.Script()->ClassByName(cls));
    };
    EXPECT_EQ(StyleAt(ed, text, "a"), style("ct_TAG"));
    EXPECT_EQ(StyleAt(ed, text, "href"), style("ct_ATTRIBUTE"));
    EXPECT_EQ(StyleAt(ed, text, "\"x>y\""), style("ct_STRING"));
    EXPECT_EQ(StyleAt(ed, text, "link"), style("ct_DEFAULT"));
    EXPECT_EQ(StyleAt(ed, text, "<!-- note -->"), style("ct_COMMENT"));
    EXPECT_EQ(StyleAt(ed, text, "class"), style("ct_ATTRIBUTE")); // tag over two lines
    QsciScintilla ed2;
    ed2.setText("MOV A,#1 ; x\n");
    ed2.setLexer(plain.CreateLexer(&ed2));
    // The 12 positions cover the line without its break; keyword, number and comment all stay in
    // style 0.
    for (long p = 0; p < 12; ++p)
        EXPECT_EQ(ed2.SendScintilla(B::SCI_GETSTYLEAT, p), 0);
}

TEST(SyntaxLexer, EditorFontReplacesTheParserFont)
{
    ShippedParser sp("asm51");
    QsciScintilla ed;
    auto *lexer = sp.parser.CreateLexer(&ed);
    ed.setLexer(lexer);
    QFont f("DejaVu Sans Mono");
    f.setPointSize(14);
    // Given no style number, setFont applies to all styles. The size changes everywhere, while the
    // bold of keywords has to survive although f itself is not bold.
    lexer->setFont(f);
    const int kw = StyleOf(sp.parser, "ct_KEYWORD");
    EXPECT_EQ(lexer->font(kw).pointSize(), 14);
    EXPECT_TRUE(lexer->font(kw).bold());
    // Reads the size back from Scintilla, since the lexer could hold the new font without the
    // editor having received it.
    EXPECT_EQ(ed.SendScintilla(B::SCI_STYLEGETSIZE, kw), 14);
}

} // namespace
