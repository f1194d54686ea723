// ExpandToolMacros: the macro table, the directives, case, and values that are never rescanned.
#include "tools/macroexpand.h"

#include "testutil.h"

#include <gtest/gtest.h>

using namespace keldo;

namespace
{

TMacroContext WindowsProject()
{
    TMacroContext c;
    c.projtpath = QStringLiteral("C:\\V1.2\\");
    c.projname = QStringLiteral("PROG");
    c.projext = QStringLiteral(".ASM");
    c.proj2name = QStringLiteral("SECOND");
    c.editedFile = QStringLiteral("C:\\Work\\Main.a51");
    return c;
}

// The edited file has a hidden directory and two dots in its name, to pin where $EDFILW cuts: at
// the first dot after the last separator, giving main and not main.tar.
TMacroContext LinuxProject()
{
    TMacroContext c;
    c.projtpath = QStringLiteral("/home/ann/blinky-1.2/");
    c.projname = QStringLiteral("blinky");
    c.projext = QStringLiteral(".a51");
    c.proj2name = QStringLiteral("lcd");
    c.editedFile = QStringLiteral("/home/ann/.work/src/main.tar.a51");
    return c;
}

// Rows that leave out the last two members still check them: the expansion must then report Normal
// and no question.
struct MacroCase {
    const char *name;
    TMacroContext ctx;
    const char *text;
    const char *expected;
    TShowMode mode = TShowMode::Normal;
    bool question = false;
};

void PrintTo(const MacroCase &c, std::ostream *os)
{
    *os << c.name;
}

class MacroTable : public ::testing::TestWithParam<MacroCase>
{
};

TEST_P(MacroTable, Expands)
{
    const MacroCase &c = GetParam();
    TShowMode mode = TShowMode::Normal;
    bool question = false;
    // One call yields the text and both outputs, so each row also proves that its directives or $?
    // were seen, not merely removed.
    EXPECT_EQ(ExpandToolMacros(QString::fromUtf8(c.text), c.ctx, &mode, &question),
        QString::fromUtf8(c.expected));
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(question, c.question);
}

TMacroContext NoEditedFile()
{
    TMacroContext c = WindowsProject();
    c.editedFile.clear();
    return c;
}

// With each project field empty, $PROJECT still gives its fixed ending ".pro", while $PROJFILE and
// $PROJFEXT give nothing.
TMacroContext NoProject()
{
    TMacroContext c;
    c.editedFile = QStringLiteral("/tmp/a.c");
    return c;
}

// Removing a directive leaves the blanks around it, so "-x #nombox #wait" ends in two blanks.
// Names match without a word boundary: #WAITING loses #WAIT and leaves "ING". Unknown names such
// as $HOME and a lone $ stay as written.
INSTANTIATE_TEST_SUITE_P(Macros, MacroTable,
    ::testing::Values(MacroCase { "projdir", WindowsProject(), "$PROJDIR", "C:\\V1.2\\" },
        MacroCase { "projfile", WindowsProject(), "$PROJFILE", "C:\\V1.2\\PROG.ASM" },
        // The extension of the file, not the first dot of the directory.
        MacroCase { "projfilw_dotted_dir", WindowsProject(), "$PROJFILW", "C:\\V1.2\\PROG" },
        MacroCase { "projfext", WindowsProject(), "$PROJFEXT", "ASM" },
        MacroCase { "proj2file", WindowsProject(), "$PROJ2FILE", "C:\\V1.2\\SECOND.ASM" },
        MacroCase { "proj2filw", WindowsProject(), "$PROJ2FILW", "C:\\V1.2\\SECOND" },
        MacroCase { "project", WindowsProject(), "$PROJECT", "C:\\V1.2\\PROG.pro" },
        MacroCase { "edfile", WindowsProject(), "$EDFILE", "C:\\Work\\Main.a51" },
        MacroCase { "edfilw", WindowsProject(), "$EDFILW", "C:\\Work\\Main" },
        MacroCase { "lower_case_keeps_rest", WindowsProject(), "asm51 \"$edfile\" -Ol",
            "asm51 \"C:\\Work\\Main.a51\" -Ol" },
        MacroCase { "mixed_case", WindowsProject(), "$ProjDir$ProjFExt", "C:\\V1.2\\ASM" },
        MacroCase { "every_occurrence", WindowsProject(), "$EDFILW.lst $EDFILW.obj",
            "C:\\Work\\Main.lst C:\\Work\\Main.obj" },
        MacroCase { "empty_edited_file", NoEditedFile(), "asm51 $EDFILE $EDFILW x", "asm51   x" },
        MacroCase { "no_project", NoProject(), "[$PROJFILE][$PROJECT][$PROJFEXT]", "[][.pro][]" },
        MacroCase { "linux_dotted_dir", LinuxProject(), "$PROJFILW $PROJ2FILW",
            "/home/ann/blinky-1.2/blinky /home/ann/blinky-1.2/lcd" },
        MacroCase { "linux_hidden_dir_and_two_dots", LinuxProject(), "$EDFILW",
            "/home/ann/.work/src/main" },
        MacroCase { "nombox_wait_removed", WindowsProject(), "-x #nombox #wait", "-x  " },
        MacroCase {
            "all_run_directives", WindowsProject(), "a#SAVEALL#savecur#Lock#MHIDE b", "a b" },
        MacroCase { "longer_word_counts", WindowsProject(), "#WAITING", "ING" },
        MacroCase {
            "winmin_wins", WindowsProject(), "t #WINMAX #WINMIN", "t  ", TShowMode::Minimized },
        MacroCase { "winmax", WindowsProject(), "t #winmax", "t ", TShowMode::Maximized },
        MacroCase { "winhidden_removed", WindowsProject(), "t #WINHIDDEN", "t " },
        MacroCase { "question", WindowsProject(), "t $? x", "t  x", TShowMode::Normal, true },
        // Directives go before macros, so what their removal joins is a macro.
        MacroCase { "directive_then_macro", WindowsProject(), "$PROJ#WAITDIR", "C:\\V1.2\\" },
        MacroCase { "unknown_dollar_kept", WindowsProject(), "$PROJ $HOME $", "$PROJ $HOME $" }));

// A value is never read again: a file name that looks like a macro, a directive or
// "$?" stays as it is.
TEST(MacroValues, AreNotRescanned)
{
    TMacroContext c = WindowsProject();
    // This value holds macros, directives and $?, even its own macro name; a second pass over the
    // result would change the text, set the mode or raise the question.
    c.editedFile = QStringLiteral("/t/$PROJDIR$?#WAIT#WINMIN$EDFILE");
    c.projtpath = QStringLiteral("/p/$EDFILE/");
    TShowMode mode;
    // Starting from true shows that the call itself writes false when the written text has no $?.
    bool question = true;
    EXPECT_EQ(ExpandToolMacros("$EDFILE|$PROJDIR", c, &mode, &question),
        "/t/$PROJDIR$?#WAIT#WINMIN$EDFILE|/p/$EDFILE/");
    EXPECT_FALSE(question);
    EXPECT_EQ(mode, TShowMode::Normal);
}

TEST(MacroPieces, KeepValuesApart)
{
    // The value piece ends before ".lst", which stays written text. Splitting can then keep a path
    // with blanks whole and still join it to "-o" and ".lst" as one argument. The $? leaves an
    // empty piece of its own kind to mark where the answer goes.
    const TExpansion e = ExpandToolMacrosPieces("asm51 -o$EDFILW.lst $? end", WindowsProject());
    const TCmdText expected { { TCmdPiece::Text, "asm51 -o" },
        { TCmdPiece::Value, "C:\\Work\\Main" }, { TCmdPiece::Text, ".lst " },
        { TCmdPiece::Question, "" }, { TCmdPiece::Text, " end" } };
    EXPECT_EQ(e.pieces, expected);
    EXPECT_TRUE(e.question);
    // An empty value is still a piece: it marks where a name was meant to go.
    const TExpansion empty = ExpandToolMacrosPieces("a $EDFILE", NoEditedFile());
    ASSERT_EQ(empty.pieces.size(), 2);
    EXPECT_EQ(empty.pieces[1].kind, TCmdPiece::Value);
}

TEST(MacroPieces, QuestionAnswerIsWrittenText)
{
    const TExpansion e = ExpandToolMacrosPieces("tool $? $EDFILE", WindowsProject());
    // The answer goes in as text and not as a value, so "-v -x" can still fall into two arguments
    // when the line is split.
    EXPECT_EQ(PlainText(WithQuestionAnswer(e.pieces, "-v -x")), "tool -v -x C:\\Work\\Main.a51");
    const TCmdText answered = WithQuestionAnswer(e.pieces, "-v");
    // The answer merges with the text on both sides: "tool ", "-v" and " " become the single piece
    // "tool -v ", and the edited file's value is the second.
    ASSERT_EQ(answered.size(), 2);
    EXPECT_EQ(answered[0], (TCmdPiece { TCmdPiece::Text, "tool -v " }));
}

// The flags in expected stand in the order saveAll, saveCur, noMBox, wait, lock; empty braces mean
// that none is set.
struct DirectiveCase {
    const char *params;
    TToolDirectives expected;
};

class DirectiveTable : public ::testing::TestWithParam<DirectiveCase>
{
};

TEST_P(DirectiveTable, Found)
{
    const TToolDirectives d = FindToolDirectives(QString::fromUtf8(GetParam().params));
    const TToolDirectives &e = GetParam().expected;
    // Comparing flag by flag makes a failure name the directive that was missed or wrongly found.
    EXPECT_EQ(d.saveAll, e.saveAll);
    EXPECT_EQ(d.saveCur, e.saveCur);
    EXPECT_EQ(d.noMBox, e.noMBox);
    EXPECT_EQ(d.wait, e.wait);
    EXPECT_EQ(d.lock, e.lock);
}

// Finding follows the same matching as removal: case is ignored and a longer word counts, so
// #WAITFOR sets wait and #LOCKED sets lock.
INSTANTIATE_TEST_SUITE_P(Directives, DirectiveTable,
    ::testing::Values(DirectiveCase { "-x", {} },
        DirectiveCase { "-x #nombox #wait", { false, false, true, true, false } },
        DirectiveCase { "#SaveAll#SAVECUR#lock", { true, true, false, false, true } },
        DirectiveCase { "#WAITFOR #LOCKED", { false, false, false, true, true } }));

} // namespace
