// TSyntaxMemo and accessibility: while no assistive technology is active QScintilla hears
// no insert or delete notices (it would count the whole text for each), yet textChanged,
// linesChanged and Change come as before; when one is active everything flows to it.
#include "editing/syntaxscript.h"
#include "editing/ui/tsyntaxlexer.h"
#include "editing/ui/tsyntaxmemo.h"
#include "editing/ui/tsyntaxmemoparser.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace keldo;
using B = QsciScintillaBase;

namespace
{

// These are the notices held back while quiet; Scintilla sends them after the text has changed.
constexpr long kTextNotices = B::SC_MOD_INSERTTEXT | B::SC_MOD_DELETETEXT;
// These come before the change and stay switched on, since textChanged depends on them while the
// others are held back.
constexpr long kBeforeNotices = B::SC_MOD_BEFOREINSERT | B::SC_MOD_BEFOREDELETE;

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The mask decides which modification notices Scintilla sends at all, so the tests read the quiet
// or active state from it.
long Mask(const TSyntaxMemo &m)
{
    return m.SendScintilla(B::SCI_GETMODEVENTMASK);
}

// QScintilla's text interface, when the editor has it.
QAccessibleTextInterface *TextInterface(TSyntaxMemo &m)
{
    // Null is a regular answer here: while quiet the editor is expected not to offer a text
    // interface.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&m);
    return iface ? iface->textInterface() : nullptr;
}

// The notices that reach QScintilla's notification handler: it turns every insert and
// delete among them into an accessibility event (there is no platform bridge offscreen
// to see the events themselves).
struct TNotice {
    int type;
    int position;
    int length;
};

// Picks the insert and delete notices, before and after the change, out of the recorded
// SCN_MODIFIED signals. Others, such as style changes, are left out. Argument 0 of the signal is
// the position, 1 the type and 3 the length.
std::vector<TNotice> Notices(const QSignalSpy &spy)
{
    std::vector<TNotice> out;
    for (const QList<QVariant> &args : spy) {
        const int type = args.at(1).toInt();
        if (type & (kTextNotices | kBeforeNotices))
            out.push_back({ type, args.at(0).toInt(), args.at(3).toInt() });
    }
    return out;
}

// A visible, focused editor that starts without any assistive technology. Tests switch between
// quiet and active with SetActive, which reaches every editor in the process and not only m_memo.
class TMemoAccessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_memo.resize(600, 400);
        m_memo.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_memo));
        m_memo.setFocus();
        Settle();
    }
    // The active state belongs to the whole application. Without the reset, a test that switched
    // it on would make the next one start active.
    void TearDown() override { QAccessible::setActive(false); }
    // As the platform does when a screen reader comes or goes.
    static void SetActive(bool on) { QAccessible::setActive(on); }
    TSyntaxMemo m_memo;
};

} // namespace

TEST_F(TMemoAccessTest, TextNoticesReachQScintillaOnlyWhileATechnologyIsActive)
{
    m_memo.SetText(QStringLiteral("one\ntwo\n"));
    QTest::keyClick(&m_memo, 'x'); // shown, focused and typed into: still quiet
    EXPECT_EQ(Mask(m_memo) & kTextNotices, 0);
    // The whole pair must be set, hence the comparison with the constant and not with zero.
    EXPECT_EQ(Mask(m_memo) & kBeforeNotices, kBeforeNotices);
    // Scintilla sends a notice if any bit of its type is in the mask. A typed character is an
    // insert with the user flag added, so that flag in the mask would let the insert through
    // although its own bit is missing.
    EXPECT_EQ(Mask(m_memo) & B::SC_PERFORMED_USER, 0) << "the flag alone lets a notice through";
    EXPECT_EQ(TextInterface(m_memo), nullptr) << "QScintilla's interface counts at caret moves";

    SetActive(true);
    // Active means Scintilla's full default mask, not just the two text bits added.
    EXPECT_EQ(Mask(m_memo), long(B::SC_MODEVENTMASKALL));
    QAccessibleTextInterface *text = TextInterface(m_memo);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), m_memo.Text());

    // A file loaded while active keeps the notices flowing, and one loaded while quiet
    // keeps them held back.
    m_memo.SetText(QStringLiteral("loaded"));
    EXPECT_EQ(Mask(m_memo), long(B::SC_MODEVENTMASKALL));
    // An editor created while a technology is active gets no later switch to tell it so; it has to
    // look at the state when it is made.
    TSyntaxMemo bornActive;
    EXPECT_EQ(Mask(bornActive), long(B::SC_MODEVENTMASKALL));

    // Both editors must follow, the one that was there before the switch and the one made after
    // it.
    SetActive(false);
    EXPECT_EQ(Mask(m_memo) & kTextNotices, 0);
    EXPECT_EQ(Mask(bornActive) & kTextNotices, 0);
    EXPECT_EQ(TextInterface(m_memo), nullptr);
    m_memo.SetText(QStringLiteral("loaded again"));
    EXPECT_EQ(Mask(m_memo) & kTextNotices, 0);
}

TEST_F(TMemoAccessTest, AnActiveTechnologyHearsEveryInsertAndDelete)
{
    m_memo.SetText(QString::fromUtf8("äöü\nabc"));
    // The three umlauts take six bytes, the line end one and the "a" one, which makes 8. The
    // notices below give their positions in such bytes.
    m_memo.SetCaret(2, 2); // after "a": byte 8
    QSignalSpy spy(&m_memo, &QsciScintillaBase::SCN_MODIFIED);
    QTest::keyClick(&m_memo, 'q');
    QTest::keyClick(&m_memo, Qt::Key_Backspace);
    // Quiet, the two keys may leave only notices sent before a change.
    for (const TNotice &n : Notices(spy))
        EXPECT_EQ(n.type & kTextNotices, 0) << "quiet, yet a notice of type " << n.type;
    EXPECT_FALSE(Notices(spy).empty()) << "the before notices drive textChanged";

    SetActive(true);
    spy.clear();
    QTest::keyClick(&m_memo, 'x');
    QTest::keyClick(&m_memo, Qt::Key_Backspace);
    std::vector<TNotice> heard;
    // The before notices still come while active, so they are sorted out to leave one entry per
    // change.
    for (const TNotice &n : Notices(spy))
        if (n.type & kTextNotices)
            heard.push_back(n);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[0].type & B::SC_MOD_INSERTTEXT);
    EXPECT_EQ(heard[0].position, 8);
    EXPECT_EQ(heard[0].length, 1);
    EXPECT_TRUE(heard[1].type & B::SC_MOD_DELETETEXT);
    // Backspace removes the character between bytes 8 and 9, so the delete starts where the insert
    // did.
    EXPECT_EQ(heard[1].position, 8);
    EXPECT_EQ(heard[1].length, 1);
}

// --- the notifications of an edit, quiet or heard ---

struct TEditCase {
    // Becomes part of the test name, so letters only and no two alike.
    const char *name;
    std::function<void(TSyntaxMemo &)> edit;
    // Whether linesChanged is expected at all; the test does not count how often it comes.
    bool lines; // the number of lines changes
    // False for edits that go past the editor's own methods. It matters only while quiet, because
    // an active editor gets the notices at once.
    bool synchronous; // textChanged before the call returns, as QScintilla has it
    const char *text; // the text after the edit
};

// Each edit starts from "ab\ncd" with the caret at 2:1, after "a".
std::vector<TEditCase> EditCases()
{
    return {
        { "TypedKey", [](TSyntaxMemo &m) { QTest::keyClick(&m, 'x'); }, false, true, "axb\ncd" },
        { "Return", [](TSyntaxMemo &m) { QTest::keyClick(&m, Qt::Key_Return); }, true, true,
            "a\nb\ncd" },
        { "BackspaceOverLineEnd",
            [](TSyntaxMemo &m) {
                m.SetCaret(1, 2);
                QTest::keyClick(&m, Qt::Key_Backspace);
            },
            true, true, "abcd" },
        { "Insert", [](TSyntaxMemo &m) { m.insert(QStringLiteral("yz")); }, false, true,
            "ayzb\ncd" },
        { "InsertAtWithLineEnd", [](TSyntaxMemo &m) { m.insertAt(QStringLiteral("1\n"), 1, 0); },
            true, true, "ab\n1\ncd" },
        { "SelTextOverLineEnd",
            [](TSyntaxMemo &m) {
                // Characters 1 to 3 are "b", the line end and "c", so the replacement also takes a
                // line away.
                m.Select(1, 3);
                m.SetSelText(QStringLiteral("-"));
            },
            true, true, "a-d" },
        { "SelTextSameLines",
            [](TSyntaxMemo &m) {
                // Replaces "b" by one character that takes two bytes, so the expected text is
                // longer in bytes though not in characters.
                m.Select(1, 1);
                m.SetSelText(QStringLiteral("\xE9"));
            },
            false, true, "a\xC3\xA9\ncd" },
        { "Paste",
            [](TSyntaxMemo &m) {
                QApplication::clipboard()->setText(QStringLiteral("p\nq"));
                m.PasteFromClipboard();
            },
            true, true, "ap\nqb\ncd" },
        { "UndoOfTyping",
            [](TSyntaxMemo &m) {
                // The text ends as it began, yet both steps are changes and must be reported.
                QTest::keyClick(&m, 'x');
                m.Undo();
            },
            false, true, "ab\ncd" },
        { "RedoOfReturn",
            [](TSyntaxMemo &m) {
                QTest::keyClick(&m, Qt::Key_Return);
                m.Undo();
                m.Redo();
            },
            true, true, "a\nb\ncd" },
        { "ClearSelection",
            [](TSyntaxMemo &m) {
                // Four characters, "ab", the line end and "c", leave only "d".
                m.Select(0, 4);
                m.ClearSelection();
            },
            true, true, "d" },
        // A bare Scintilla call has nothing to flush it: textChanged comes from the event
        // loop while quiet.
        { "BareInsertText", [](TSyntaxMemo &m) { m.SendScintilla(B::SCI_INSERTTEXT, 0UL, "z"); },
            false, false, "zab\ncd" },
        { "BareDeleteRange", [](TSyntaxMemo &m) { m.SendScintilla(B::SCI_DELETERANGE, 1L, 3L); },
            true, false, "ad" },
    };
}

// One edit together with the state it runs in, so the same expectations are checked quiet and
// active.
struct TEditParam {
    TEditCase edit;
    bool active;
};

class TMemoEditNotices : public TMemoAccessTest, public ::testing::WithParamInterface<TEditParam>
{
};

TEST_P(TMemoEditNotices, TextLinesAndChangeAreReported)
{
    const TEditParam &p = GetParam();
    // The state is set before the text, so the text is already loaded in that state.
    SetActive(p.active);
    m_memo.SetText(QStringLiteral("ab\ncd"));
    m_memo.SetCaret(2, 1);
    // Delivers what the preparation has queued; otherwise the spies below would count it as part
    // of the edit.
    Settle();
    QSignalSpy text(&m_memo, &QsciScintilla::textChanged);
    QSignalSpy lines(&m_memo, &QsciScintilla::linesChanged);
    QSignalSpy change(&m_memo, &TSyntaxMemo::Change);

    p.edit.edit(m_memo);
    if (p.edit.synchronous || p.active) {
        EXPECT_GE(text.count(), 1) << "textChanged before the edit returned";
    }
    Settle();
    EXPECT_EQ(m_memo.Text(), QString::fromUtf8(p.edit.text));
    EXPECT_GE(text.count(), 1);
    // Compares both ways: an edit within a line must not report linesChanged.
    EXPECT_EQ(lines.count() > 0, p.edit.lines);
    // Holds for edits of several steps too, such as typing, undoing and redoing, because Change is
    // queued and gathers them.
    ASSERT_EQ(change.count(), 1);
    // A second Change posted late would arrive now.
    Settle();
    EXPECT_EQ(change.count(), 1) << "one Change however the text notices came";
}

// The lambda is called on the spot and pairs each edit with both states, giving names such as
// Paste_Quiet and Paste_Active.
INSTANTIATE_TEST_SUITE_P(Edits, TMemoEditNotices, ::testing::ValuesIn([] {
    std::vector<TEditParam> params;
    for (const TEditCase &c : EditCases())
        for (bool active : { false, true })
            params.push_back({ c, active });
    return params;
}()),
    [](const auto &i) {
        return std::string(i.param.edit.name) + (i.param.active ? "_Active" : "_Quiet");
    });

TEST_F(TMemoAccessTest, ModifiedAndUndoHistoryAreKeptWhileQuiet)
{
    m_memo.SetText(QStringLiteral("abc"));
    m_memo.SetCaret(4, 1);
    QSignalSpy change(&m_memo, &TSyntaxMemo::Change);
    QTest::keyClicks(&m_memo, "de");
    EXPECT_TRUE(m_memo.Modified());
    Settle();
    ASSERT_FALSE(change.isEmpty());
    EXPECT_TRUE(change.last().at(0).toBool());
    // Scintilla joins characters typed one after the other into one undo step, so a single Undo
    // removes "de".
    m_memo.Undo();
    EXPECT_EQ(m_memo.Text(), QStringLiteral("abc"));
    EXPECT_FALSE(m_memo.Modified());
    m_memo.Redo();
    EXPECT_EQ(m_memo.Text(), QStringLiteral("abcde"));
    EXPECT_TRUE(m_memo.Modified());
}

// --- styling follows the edits ---

// The styles of the whole text, as painting leaves them.
QByteArray PaintedStyles(TSyntaxMemo &m)
{
    // Styling is done when the text is painted, so the styles are read only after a repaint made
    // at once. The result has one style per byte, not per character.
    m.viewport()->repaint();
    QByteArray styles;
    const long length = m.SendScintilla(B::SCI_GETLENGTH);
    for (long pos = 0; pos < length; ++pos)
        styles += char(m.SendScintilla(B::SCI_GETSTYLEAT, pos));
    return styles;
}

// Uses the real ASM51 configuration: its files are copied to a temporary directory, made into a
// script and compiled. The lexers made from it colour both the edited editor and a fresh one, and
// the two must agree.
class TMemoRestyle : public TMemoAccessTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        TMemoAccessTest::SetUp();
        const QString config = m_config.path() + "/";
        for (const char *ext : { ".prl", ".wrd", ".epl" })
            QFile::copy(QStringLiteral(KELDO_SOURCE_DIR "/data/configs/asm51") + ext,
                config + "asm51" + ext);
        // The script is built from the copies, so the source tree is not written to.
        const auto r = BuildSyntaxScript(
            config, { "asm51.prl", "asm51.wrd", "asm51.epl" }, QStringLiteral("ASM51"), false, {});
        ASSERT_TRUE(r.ok);
        m_parser.SetScriptFile(r.scriptFile);
        ASSERT_TRUE(m_parser.Compile().compiled);
    }
    // What a freshly loaded editor shows for the text.
    QByteArray FreshStyles(const QString &text)
    {
        TSyntaxMemo fresh;
        fresh.resize(600, 400);
        // The parser must be the one the edited editor uses, or the styles could not be compared.
        fresh.SetParser(1, m_parser.CreateLexer(&fresh));
        fresh.SetText(text);
        fresh.show();
        // A text that cannot be taken for real styles, so the comparison fails visibly and not by
        // way of an empty result.
        if (!QTest::qWaitForWindowExposed(&fresh))
            return "not shown";
        return PaintedStyles(fresh);
    }
    QTemporaryDir m_config;
    TSyntaxMemoParser m_parser;
};

TEST_P(TMemoRestyle, TypingRestylesAsALoadWould)
{
    SetActive(GetParam());
    m_memo.SetParser(1, m_parser.CreateLexer(&m_memo));
    // Each line starts with eight spaces, so byte 8 is the "m" of the first "mov".
    m_memo.SetText(QStringLiteral("        mov a,#1\n        mov r0,#2\n"));
    const QByteArray loaded = PaintedStyles(m_memo);
    const int keyword = TSyntaxLexer::StyleOfClass(m_parser.Script()->ClassByName("ct_KEYWORD"));
    const int comment = TSyntaxLexer::StyleOfClass(m_parser.Script()->ClassByName("ct_COMMENT"));
    ASSERT_EQ(loaded.at(8), char(keyword));

    m_memo.SetCaret(1, 1);
    // The semicolon at the start turns the whole line into a comment and moves "mov" on to byte 9.
    QTest::keyClick(&m_memo, ';');
    const QByteArray commented = PaintedStyles(m_memo);
    EXPECT_EQ(commented.at(9), char(comment));
    EXPECT_EQ(commented, FreshStyles(m_memo.Text()));

    // Only the semicolon stays on the first line. The instruction below it has to get its old
    // colours back, though none of its own characters were touched.
    QTest::keyClick(&m_memo, Qt::Key_Return); // the comment ends, the line moves down
    EXPECT_EQ(PaintedStyles(m_memo), FreshStyles(m_memo.Text()));
    // Return and the semicolon are two undo steps, so it takes two calls to get back to the loaded
    // text.
    m_memo.Undo();
    m_memo.Undo();
    EXPECT_EQ(PaintedStyles(m_memo), loaded);
}

INSTANTIATE_TEST_SUITE_P(Memo, TMemoRestyle, ::testing::Bool(),
    [](const auto &i) { return std::string(i.param ? "Active" : "Quiet"); });
