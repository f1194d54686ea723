// Filter scripts: statement semantics, file rules of a run, the case folders, and the
// compiled interpreter against the literal reading.
#include "referencefilter.h"
#include "tools/filterscript.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace keldo;

namespace
{

// Runs filter scripts at two levels and compares the results with fixed expectations. Single lines
// go through the compiled interpreter and through a literal reference reading, which must agree on
// both output and error, for a table of statements and for random scripts. Whole runs read a
// script and an input file and write an error file, checked against stored case folders, live
// assembler output and a small temporary directory tree. The file helpers at the top serve the
// whole-run tests.
QByteArray ReadAll(const QString &name)
{
    QFile f(name);
    // A file that can't be opened gives a marker text rather than an empty array, so a missing
    // file is told apart from an empty one in comparisons.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString &name, const QByteArray &data)
{
    QFile f(name);
    // ASSERT needs a function returning void and leaves only this helper: the failure is recorded,
    // but the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
    f.write(data);
}

// ---- One line through a script ----

struct TLineCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char *name;
    QStringList script;
    QString input;
    QString output;
    // When this is set, the output column is not compared with the compiled result.
    QString error; // non-empty: the run fails with this text
};

// GoogleTest finds this by argument type and prints the case name; otherwise it would dump the raw
// bytes of the struct.
void PrintTo(const TLineCase &c, std::ostream *os)
{
    *os << c.name;
}

class FilterLineTest : public ::testing::TestWithParam<TLineCase>
{
};

TEST_P(FilterLineTest, GivesOutputOrError)
{
    const TLineCase &c = GetParam();
    // Compiles the script and runs it on one line, so no variable can survive from another case.
    const TFilterLineResult r = FilterLine(c.input, c.script);
    EXPECT_EQ(r.error, c.error);
    if (c.error.isEmpty()) {
        EXPECT_EQ(r.output, c.output);
    }
    // The literal reading must agree with the compiled one.
    const TFilterLineResult ref = test::ReferenceFilterLine(c.input, c.script);
    EXPECT_EQ(ref.error, r.error);
    EXPECT_EQ(ref.output, r.output);
}

// Seven of these make a comment of 280 characters. The "OUTPUT = x-y" behind them must be cut as
// well, since its minus would otherwise be evaluated and fail as a number.
const QString kLong = QString(40, u'x');

// Many rows pin results that ordinary precedence would not give. An operator takes everything to
// its right as one operand: 10-3-2 is 10-(3-2), so 9, and 10-2+3 is 10-(2+3), so 5. Comparison is
// by text, so length 10 is not greater than 9 and the row expects "short". A false IF without ELSE
// skips everything after it, even beyond ENDIF, while a true one keeps running, and a later IF
// there is read as an ordinary statement.
INSTANTIATE_TEST_SUITE_P(Statements, FilterLineTest,
    ::testing::Values(TLineCase { "copy", { "OUTPUT = INPUT" }, "a,b,c", "a,b,c", {} },
        TLineCase { "empty_input_no_output", { "OUTPUT = INPUT" }, "", "", {} },
        TLineCase { "names_any_case", { "x = input", "output = X" }, "in", "in", {} },
        TLineCase { "bare_word_itself", { "OUTPUT = hello" }, "in", "hello", {} },
        TLineCase { "quoted_to_next_quote", { "OUTPUT = \"a b\" c" }, "in", "a b", {} },
        TLineCase { "quoted_to_end", { "OUTPUT = \"open" }, "in", "open", {} },
        TLineCase {
            "quoted_comma_matches_input", { "OUTPUT = $POS(\",\",INPUT)" }, "ab,c", "3", {} },
        TLineCase { "expression_not_reassigned", { "OUTPUT = X = 5" }, "in", "X = 5", {} },
        TLineCase { "no_assignment_no_effect", { "$LENGTH(INPUT)" }, "abc", "", {} },
        // Table order: "-" and "+" win over every function, wherever they stand.
        TLineCase { "minus_inside_quotes", { "OUTPUT = $CONCAT(\"a-b\")" }, "in", "",
            "'' is not a valid integer value" },
        TLineCase { "plus_inside_function", { "OUTPUT = $LENGTH(a+b)" }, "in", "",
            "'b)' is not a valid integer value" },
        TLineCase { "minus_chain", { "OUTPUT = 10-3-2" }, "in", "9", {} },
        TLineCase { "minus_then_plus", { "OUTPUT = 10-2+3" }, "in", "5", {} },
        TLineCase { "sum_of_variables", { "A = 40", "B = 2", "OUTPUT = A+B" }, "in", "42", {} },
        TLineCase {
            "leading_blanks_convert", { "A = $COPY(INPUT,1,3)", "OUTPUT = A+1" }, "  7x", "8", {} },
        TLineCase { "trailing_blank_fails", { "OUTPUT = INPUT+1" }, "7 ", "",
            "'7 ' is not a valid integer value" },
        TLineCase {
            "empty_operand_fails", { "OUTPUT = -5" }, "in", "", "'' is not a valid integer value" },
        TLineCase { "overflowing_operand_fails", { "OUTPUT = 2147483648+0" }, "in", "",
            "'2147483648' is not a valid integer value" },
        TLineCase {
            "operator_left_of_equals", { "A-B = 5" }, "in", "", "'' is not a valid integer value" },
        TLineCase {
            "copy2symb_before_copy", { "OUTPUT = $COPY2SYMB(INPUT,:)" }, "a.c:12", "a.c", {} },
        TLineCase {
            "copy2symb_upper_cases_symbol", { "OUTPUT = $COPY2SYMB(INPUT,e)" }, "seEd", "se", {} },
        TLineCase { "copy2symb_empty_symbol", { "S = \"\"", "OUTPUT = $COPY2SYMB(INPUT,S)" }, "abc",
            "abc", {} },
        TLineCase {
            "copyasymb_no_case", { "OUTPUT = $COPYASYMB(INPUT,LINE)" }, "x line 5", "ine 5", {} },
        TLineCase { "copyasymb_absent", { "OUTPUT = $COPYASYMB(INPUT,zz)" }, "abc", "abc", {} },
        TLineCase { "copy_clips", { "OUTPUT = $COPY(INPUT,0,3)" }, "abcdef", "abc", {} },
        TLineCase { "copy_beyond_end", { "OUTPUT = $COPY(INPUT,4,100)" }, "abcdef", "def", {} },
        TLineCase { "copy_zero_count", { "A = $COPY(INPUT,2,0)", "OUTPUT = $CONCAT(<,A,>)" }, "abc",
            "<>", {} },
        TLineCase { "copy_count_not_number", { "OUTPUT = $COPY(INPUT,1,x)" }, "abc", "",
            "'x' is not a valid integer value" },
        TLineCase { "copy_missing_count", { "OUTPUT = $COPY(INPUT,1)" }, "abc", "",
            "'' is not a valid integer value" },
        TLineCase { "copy_keeps_commas", { "X = $COPY(INPUT,1,5)", "OUTPUT = X" }, "ab,cdefg",
            "ab,cd", {} },
        TLineCase { "insert_middle", { "OUTPUT = $INSERT(XY,INPUT,3)" }, "abcd", "abXYcd", {} },
        TLineCase {
            "insert_clipped_low", { "OUTPUT = $INSERT(XY,INPUT,0)" }, "abcd", "XYabcd", {} },
        TLineCase {
            "insert_clipped_high", { "OUTPUT = $INSERT(XY,INPUT,99)" }, "abcd", "abcdXY", {} },
        TLineCase { "length", { "OUTPUT = $LENGTH(INPUT)" }, "a,b", "3", {} },
        TLineCase { "delrspace_both_ends", { "A = $DELRSPACE(INPUT)", "OUTPUT = $CONCAT(<,A,>)" },
            "  a b  ", "<a b>", {} },
        TLineCase { "delrspace_keeps_tabs", { "A = $DELRSPACE(INPUT)", "OUTPUT = $CONCAT(<,A,>)" },
            "\ta ", "<\ta>", {} },
        TLineCase { "addspace_pads", { "A = $ADDSPACE(INPUT,5)", "OUTPUT = $CONCAT(A,|)" }, "ab",
            "ab   |", {} },
        TLineCase { "addspace_not_shorter", { "OUTPUT = $ADDSPACE(INPUT,2)" }, "abcd", "abcd", {} },
        TLineCase { "concat_skips_empty_pieces", { "OUTPUT = $CONCAT(a,,b)" }, "in", "ab", {} },
        TLineCase { "concat_at_most_ten", { "OUTPUT = $CONCAT(1,2,3,4,5,6,7,8,9,10,11)" }, "in",
            "12345678910", {} },
        TLineCase { "pos_no_case", { "OUTPUT = $POS(error,INPUT)" }, "x ERROR y", "3", {} },
        TLineCase { "pos_absent", { "OUTPUT = $POS(zz,INPUT)" }, "abc", "0", {} },
        TLineCase { "delete_middle", { "OUTPUT = $DELETE(INPUT,2,2)" }, "abcde", "ade", {} },
        TLineCase { "delete_outside", { "OUTPUT = $DELETE(INPUT,9,2)" }, "abcde", "abcde", {} },
        TLineCase {
            "delete_count_clipped", { "OUTPUT = $DELETE(INPUT,4,99)" }, "abcde", "abc", {} },
        // Arguments split at every comma: a nested call only works last with one argument.
        TLineCase {
            "nested_last_single_arg", { "OUTPUT = $LENGTH($DELRSPACE(INPUT))" }, "  ab ", "2", {} },
        // The table order picks the function, not the position: this is a $Length.
        TLineCase { "table_order_picks_outer", { "OUTPUT = $COPY(INPUT,2,$LENGTH(INPUT))" }, "abcd",
            "4", {} },
        TLineCase { "nested_two_args_breaks", { "OUTPUT = $LENGTH($COPY2SYMB(INPUT,:))" }, "ab:c",
            "4", {} },
        TLineCase { "argument_is_statement", { "A = $LENGTH(B=xyz)", "OUTPUT = $CONCAT(A,B)" },
            "in", "3xyz", {} },
        TLineCase { "unused_argument_not_evaluated", { "A = $LENGTH(x,B=1)", "OUTPUT = B" }, "in",
            "B", {} },
        TLineCase { "rem_whole_word_only", { "OUTPUT = REMARK" }, "in", "REMARK", {} },
        TLineCase { "rem_tab_not_space", { "OUTPUT = a\tREM x" }, "in", "a\tREM x", {} },
        TLineCase { "rem_long_comment_all_cut",
            { "OUTPUT = ok REM " + kLong + kLong + kLong + kLong + kLong + kLong + kLong
                + " OUTPUT = x-y" },
            "in", "ok", {} },
        // IF ... ELSE ... ENDIF as the state machine reads it.
        TLineCase { "if_true_branch",
            { "IF INPUT = a", "OUTPUT = yes", "ELSE", "OUTPUT = no", "ENDIF" }, "A", "yes", {} },
        TLineCase { "if_false_branch",
            { "IF INPUT = a", "OUTPUT = yes", "ELSE", "OUTPUT = no", "ENDIF" }, "b", "no", {} },
        TLineCase { "if_keywords_any_case",
            { "if input = a", "output = yes", "else", "output = no", "endif" }, "b", "no", {} },
        TLineCase { "text_compare_ten_before_nine",
            { "IF $LENGTH(INPUT) > 9", "OUTPUT = long", "ELSE", "OUTPUT = short", "ENDIF" },
            "0123456789", "short", {} },
        TLineCase { "operator_order_ne_first",
            { "IF INPUT <> a", "OUTPUT = differs", "ELSE", "OUTPUT = same", "ENDIF" }, "b",
            "differs", {} },
        TLineCase { "compare_trims_values", { "IF INPUT = ab", "OUTPUT = same", "ELSE", "ENDIF" },
            "  ab ", "same", {} },
        TLineCase { "if_false_no_else_skips_rest",
            { "IF INPUT = a", "OUTPUT = x", "ENDIF", "OUTPUT = after" }, "b", "", {} },
        TLineCase { "if_true_no_else_runs_rest",
            { "IF INPUT = a", "OUTPUT = x", "ENDIF", "IF INPUT = z", "OUTPUT = $CONCAT(OUTPUT,y)" },
            "a", "xy", {} },
        TLineCase { "empty_else_branch",
            { "OUTPUT = pre", "IF INPUT = a", "OUTPUT = yes", "ELSE", "ENDIF" }, "b", "pre", {} },
        TLineCase { "if_in_then_is_statement",
            { "IF INPUT = a", "IF X = 7", "OUTPUT = $CONCAT(IF X)", "ELSE", "ENDIF" }, "a", "7",
            {} },
        TLineCase { "second_if_after_endif",
            { "IF INPUT = a", "OUTPUT = 1", "ELSE", "ENDIF", "IF INPUT = a",
                "OUTPUT = $CONCAT(OUTPUT,2)", "ELSE", "ENDIF" },
            "a", "12", {} },
        TLineCase { "if_bare_empty_false",
            { "X = \"\"", "IF X", "OUTPUT = t", "ELSE", "OUTPUT = f", "ENDIF" }, "in", "f", {} },
        TLineCase { "if_bare_unassigned_true",
            { "IF X", "OUTPUT = t", "ELSE", "OUTPUT = f", "ENDIF" }, "in", "t", {} },
        TLineCase { "condition_conversion_error", { "IF INPUT+1 > 0", "ELSE", "ENDIF" }, "x", "",
            "'x' is not a valid integer value" },
        TLineCase { "blank_lines_ignored", { "", "   ", "OUTPUT = INPUT" }, "a", "a", {} },
        TLineCase {
            "variable_exists_from_first_assignment", { "OUTPUT = N", "N = 1" }, "a", "N", {} },
        TLineCase { "runaway_text_stopped", { "OUTPUT = $ADDSPACE(INPUT,2000000000)" }, "a", "",
            QStringLiteral("Filter script text longer than %1 characters").arg(kMaxFilterText) }),
    [](const ::testing::TestParamInfo<TLineCase> &i) { return std::string(i.param.name); });

TEST(FilterScript, StateDoesNotLeakBetweenLines)
{
    // One compiled script serves both runs, so a variable kept inside it would show up in the
    // second. An unassigned name evaluates to its own text, which is why "X" is expected there.
    const TFilterScript s
        = TFilterScript::Compile({ "IF INPUT = a", "X = set", "ELSE", "ENDIF", "OUTPUT = X" });
    EXPECT_EQ(s.Run("a").output, "set");
    EXPECT_EQ(s.Run("b").output, "X"); // X does not exist on this line
}

TEST(FilterScript, ErrorLineDoesNotPoisonTheNext)
{
    // "x"+1 can't be converted and fails, and the same compiled object must then still add 41 and
    // 1.
    const TFilterScript s = TFilterScript::Compile({ "OUTPUT = INPUT+1" });
    EXPECT_FALSE(s.Run("x").ok());
    const TFilterLineResult r = s.Run("41");
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.output, "42");
}

TEST(FilterScript, DeepNestingIsAnErrorNotACrash)
{
    QString deep = "OUTPUT = 1";
    // Each minus nests the rest of the text one level deeper, so this asks for 5000 levels. The
    // limit must show up as a compile error, and a run of that script must fail too rather than
    // exhaust the stack.
    for (int i = 0; i < 5000; ++i)
        deep += "-1";
    const TFilterScript s = TFilterScript::Compile({ deep });
    EXPECT_FALSE(s.CompileError().isEmpty());
    EXPECT_FALSE(s.Run("a").ok());
    // A few hundred levels are fine.
    QString fine = "OUTPUT = 0";
    // Two hundred additions nest 200 levels and must still compile and sum to 200, so the depth
    // limit can't be lowered below that.
    for (int i = 0; i < 200; ++i)
        fine += "+1";
    EXPECT_EQ(FilterLine("a", { fine }).output, "200");
}

// ---- Random scripts: compiled interpreter against the literal reading ----

QString RandomPiece(QRandomGenerator &g)
{
    // Function names carry their opening bracket while the closing one is a separate piece, so
    // unbalanced calls are common. The keywords have blanks around them so that they stay whole
    // words when pieces are joined.
    static const QStringList pieces
        = { "INPUT", "OUTPUT", "X", "Y", "A", " ", "=", "-", "+", ",", "(", ")", "\"", "1", "2",
              "10", "0", "$COPY(", "$COPY2SYMB(", "$COPYASYMB(", "$POS(", "$LENGTH(", "$DELETE(",
              "$INSERT(", "$ADDSPACE(", "$DELRSPACE(", "$CONCAT(", " IF ", " ELSE ", " ENDIF ",
              " REM ", "<", ">", "<>", "<=", ">=", ":", "*", "a", "b", "\t", "line" };
    // The upper bound is exclusive, so the index stays inside the list.
    return pieces[int(g.bounded(qsizetype(pieces.size())))];
}

TEST(FilterScript, AgreesWithLiteralReadingOnRandomScripts)
{
    // The fixed seed produces the same scripts on each run, so a mismatch can be reproduced.
    // Changing the piece list or the order of the draws changes all later scripts.
    QRandomGenerator g(20261222);
    const QStringList inputs
        = { "", "a,b", "Error 12 * a.c * Line: 3,4 : x", "12", "  7", "x line 5", "IF a ELSE b" };
    for (int round = 0; round < 3000; ++round) {
        QStringList script;
        // The upper bounds here are exclusive: a script has one to seven statements of one to nine
        // pieces each.
        const int lines = int(g.bounded(1, 8));
        for (int l = 0; l < lines; ++l) {
            QString s;
            const int n = int(g.bounded(1, 10));
            for (int k = 0; k < n; ++k)
                s += RandomPiece(g);
            script << s;
        }
        // Compiled once and run on all seven inputs, so state left by one line would also appear
        // as a difference. The reference starts from the script text each time. In all, 21,000
        // pairs are compared.
        const TFilterScript compiled = TFilterScript::Compile(script);
        for (const QString &in : inputs) {
            const TFilterLineResult a = compiled.Run(in);
            const TFilterLineResult b = test::ReferenceFilterLine(in, script);
            // The first mismatch ends the test, with the statements joined by bars and the input
            // that exposed it.
            ASSERT_EQ(a.error, b.error)
                << script.join(" | ").toStdString() << " <- " << in.toStdString();
            ASSERT_EQ(a.output, b.output)
                << script.join(" | ").toStdString() << " <- " << in.toStdString();
        }
    }
}

// ---- Case folders: script + input against the error file ----

QString CasesDir()
{
    return QStringLiteral(KELDO_SOURCE_DIR "/tests/filterscript/cases");
}

std::vector<std::string> CaseNames()
{
    // Each subfolder becomes one test, so a new case needs no code. The folder name is used as the
    // test name and must hold only letters, digits and underscores.
    std::vector<std::string> names;
    for (const QString &d : QDir(CasesDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        names.push_back(d.toStdString());
    return names;
}

class FilterCaseTest : public ::testing::TestWithParam<std::string>
{
};

TEST_P(FilterCaseTest, WritesExpectedErrorFile)
{
    const QString dir = CasesDir() + u'/' + QString::fromStdString(GetParam());
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // The case folder is the working directory, so the bare input name is found there, while the
    // error file goes to a temporary folder and the source tree is not written to.
    TFilterRunParams p;
    p.script = dir + "/script.msf";
    p.input = "input.txt";
    p.workDir = dir;
    p.errorFile = tmp.filePath("$KELDO.ERR");
    p.messageLimit = 100;
    // An optional file named limit replaces the default of 100 messages. Text that is not a number
    // would give 0.
    if (QFile::exists(dir + "/limit"))
        p.messageLimit = ReadAll(dir + "/limit").trimmed().toInt();
    const TFilterRunResult r = RunFilterScript(p);
    // The presence of expected.msg decides the outcome: with it the run must fail with exactly
    // that message, without it the run must complete.
    if (QFile::exists(dir + "/expected.msg")) {
        EXPECT_EQ(r.status, TFilterRunStatus::Failed);
        EXPECT_EQ(r.message, QString::fromUtf8(ReadAll(dir + "/expected.msg").trimmed()));
    } else {
        EXPECT_EQ(r.status, TFilterRunStatus::Done) << r.message.toStdString();
    }
    // Compared after failed runs too, so expected.err then holds whatever was written before the
    // failure. If neither file exists, both read as the same marker and agree.
    const QByteArray expected = ReadAll(dir + "/expected.err");
    const QByteArray actual = ReadAll(p.errorFile);
    EXPECT_EQ(actual.toStdString(), expected.toStdString());
    // Each message ends in a line feed, so counting line feeds gives the number of messages. The
    // missing-file marker has none and counts as 0.
    EXPECT_EQ(r.messageCount, expected.count('\n'));
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterCaseTest, ::testing::ValuesIn(CaseNames()),
    [](const ::testing::TestParamInfo<std::string> &i) { return i.param; });

// Real tools: assemble the case's source now, filter the live diagnostics, and check that
// they still match the captured input and the expected messages.
struct TToolCase {
    // Names the case folder that supplies the script, the captured input and the expected
    // messages; it is also the test's name.
    const char *folder;
    const char *program;
    // Passed before the source file name, which is appended last.
    QStringList args;
    const char *source;
};

class RealToolTest : public ::testing::TestWithParam<TToolCase>
{
};

TEST_P(RealToolTest, LiveDiagnosticsBecomeMessages)
{
    const TToolCase &c = GetParam();
    const QString exe = QStandardPaths::findExecutable(c.program);
    // A machine without the assembler reports the test as skipped, not failed.
    if (exe.isEmpty())
        GTEST_SKIP() << c.program << " is not installed";
    const QString dir = CasesDir() + u'/' + c.folder;
    QTemporaryDir tmp;
    ASSERT_TRUE(QFile::copy(dir + u'/' + c.source, tmp.filePath(c.source)));
    QProcess proc;
    // The tool runs inside the temporary folder and gets a bare file name, so no changing
    // temporary path can enter diagnostics that are compared byte for byte.
    proc.setWorkingDirectory(tmp.path());
    proc.setStandardOutputFile(QProcess::nullDevice());
    // Only standard error is captured; normal output is discarded. The exit code is not checked,
    // since these sources are meant to produce diagnostics.
    proc.setStandardErrorFile(tmp.filePath("TOOL.OUT"));
    // The arguments are copied first because the test parameter is const and the operator appends
    // in place.
    proc.start(exe, QStringList(c.args) << c.source);
    ASSERT_TRUE(proc.waitForFinished(30000));
    // This check does not stop the test. If the tool's wording has changed, the comparison further
    // down still tells whether the filter copes with it.
    EXPECT_EQ(ReadAll(tmp.filePath("TOOL.OUT")), ReadAll(dir + "/input.txt"));

    TFilterRunParams p;
    p.script = dir + "/script.msf";
    p.input = "tool.out"; // found without regard to case
    p.workDir = tmp.path();
    p.errorFile = tmp.filePath("$KELDO.ERR");
    const TFilterRunResult r = RunFilterScript(p);
    ASSERT_EQ(r.status, TFilterRunStatus::Done) << r.message.toStdString();
    EXPECT_EQ(ReadAll(p.errorFile).toStdString(), ReadAll(dir + "/expected.err").toStdString());
}

INSTANTIATE_TEST_SUITE_P(Tools, RealToolTest,
    ::testing::Values(TToolCase { "as31_symbols", "as31", { "-l" }, "timer.asm" },
        TToolCase { "as31_syntax", "as31", { "-l" }, "blink.asm" },
        TToolCase { "sdas8051_diagnostics", "sdas8051", { "-plosgff" }, "blinks.asm" }),
    [](const ::testing::TestParamInfo<TToolCase> &i) { return std::string(i.param.folder); });

// ---- File rules of a run ----

class FilterRunTest : public ::testing::Test
{
protected:
    // Builds separate folders for the tool output, the scripts and the error file, so a name
    // looked up in the wrong one is not found. The parameters spell both file names in a different
    // case from the files on disk, so each test that keeps them also relies on lookup without
    // regard to case. No error file exists at the start.
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        QDir(m_tmp.path()).mkpath("work");
        QDir(m_tmp.path()).mkpath("configs");
        QDir(m_tmp.path()).mkpath("proj");
        WriteFile(Path("configs/COPY.MSF"), "OUTPUT = INPUT\n");
        WriteFile(Path("work/out.txt"), "one\ntwo\n");
        m_p.script = "copy.msf";
        m_p.input = "OUT.TXT";
        m_p.workDir = Path("work");
        m_p.configPath = Path("configs");
        m_p.errorFile = Path("proj/$KELDO.ERR");
    }
    QString Path(const QString &rel) const { return m_tmp.filePath(rel); }

    QTemporaryDir m_tmp;
    TFilterRunParams m_p;
};

TEST_F(FilterRunTest, BareNamesResolveInWorkDirAndConfigPath)
{
    // The bare script name is looked up in the config folder and the bare input name in the
    // working folder. Two input lines through a copying script must give two messages.
    const TFilterRunResult r = RunFilterScript(m_p);
    ASSERT_EQ(r.status, TFilterRunStatus::Done) << r.message.toStdString();
    EXPECT_EQ(ReadAll(m_p.errorFile), "one\ntwo\n");
    EXPECT_EQ(r.messageCount, 2);
}

TEST_F(FilterRunTest, WorkDirWithTrailingSeparator)
{
    // A working folder that already ends in a slash must still join with the input name to a path
    // that resolves.
    m_p.workDir += '/';
    EXPECT_EQ(RunFilterScript(m_p).status, TFilterRunStatus::Done);
}

TEST_F(FilterRunTest, InputWithDirectoryIsTakenAsWritten)
{
    WriteFile(Path("proj/other.txt"), "other\n");
    // The file lies outside the working folder, so it is found only if a name with a directory
    // part bypasses that folder.
    m_p.input = Path("proj/other.txt");
    ASSERT_EQ(RunFilterScript(m_p).status, TFilterRunStatus::Done);
    EXPECT_EQ(ReadAll(m_p.errorFile), "other\n");
}

TEST_F(FilterRunTest, MissingInputReportsAndWritesNothing)
{
    m_p.input = "NONE.TXT";
    const TFilterRunResult r = RunFilterScript(m_p);
    EXPECT_EQ(r.status, TFilterRunStatus::InputMissing);
    // The path is reported with the name as requested, and the text is compared to the letter,
    // spelling included.
    EXPECT_EQ(r.message, "File <<" + Path("work") + "/NONE.TXT>> not found or invalid parametr");
    EXPECT_FALSE(QFile::exists(m_p.errorFile));
}

TEST_F(FilterRunTest, EmptyWorkDirMeansRoot)
{
    // An empty folder stands for the root, not for the current directory: the path tried must be a
    // slash followed by the name. The odd name is there so that no real file matches it.
    m_p.workDir.clear();
    m_p.input = "keldo-no-such-output.txt";
    const TFilterRunResult r = RunFilterScript(m_p);
    EXPECT_EQ(r.status, TFilterRunStatus::InputMissing);
    EXPECT_EQ(r.inputFile, "/keldo-no-such-output.txt");
}

TEST_F(FilterRunTest, MissingScriptIsSilent)
{
    m_p.script = "NONE.MSF";
    // The input does exist here, so only the script is absent. A caller learns of it from the
    // status alone, because the message stays empty.
    const TFilterRunResult r = RunFilterScript(m_p);
    EXPECT_EQ(r.status, TFilterRunStatus::ScriptMissing);
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_FALSE(QFile::exists(m_p.errorFile));
}

TEST_F(FilterRunTest, ScriptWithDirectoryIsTakenAsWritten)
{
    // The added ">" shows which script ran: the one in the config folder copies lines unchanged.
    WriteFile(Path("proj/up.msf"), "OUTPUT = $CONCAT(>,INPUT)\n");
    m_p.script = Path("proj/up.msf");
    ASSERT_EQ(RunFilterScript(m_p).status, TFilterRunStatus::Done);
    EXPECT_EQ(ReadAll(m_p.errorFile), ">one\n>two\n");
}

TEST_F(FilterRunTest, ExistingErrorFileIsReplaced)
{
    WriteFile(m_p.errorFile, "old 1\nold 2\nold 3\nold 4\n");
    ASSERT_EQ(RunFilterScript(m_p).status, TFilterRunStatus::Done);
    EXPECT_EQ(ReadAll(m_p.errorFile), "one\ntwo\n");
}

TEST_F(FilterRunTest, InputThatIsTheErrorFileIsReadBeforeItIsReplaced)
{
    WriteFile(m_p.errorFile, "raw 1\nraw 2\n");
    WriteFile(Path("configs/COPY.MSF"), "OUTPUT = $CONCAT(\"E * \",INPUT)\n");
    // Input and error file are the same path. Opening it for writing first would empty it, so the
    // whole input has to be read before that. The quotes in the script keep the blank after the
    // star.
    m_p.input = m_p.errorFile;
    ASSERT_EQ(RunFilterScript(m_p).status, TFilterRunStatus::Done);
    EXPECT_EQ(ReadAll(m_p.errorFile), "E * raw 1\nE * raw 2\n");
}

TEST_F(FilterRunTest, UnwritableErrorFileFails)
{
    // The folder in this path does not exist, so the file can't be created. The run must report
    // failure and name the path in its message.
    m_p.errorFile = Path("no-such-dir/$KELDO.ERR");
    const TFilterRunResult r = RunFilterScript(m_p);
    EXPECT_EQ(r.status, TFilterRunStatus::Failed);
    EXPECT_EQ(r.message, "Unable to write to " + m_p.errorFile);
}

TEST_F(FilterRunTest, LimitCountsOnlyWrittenLines)
{
    QByteArray in;
    // Sixty lines, of which every second one begins with "keep". For a "skip" line $POS gives 0,
    // OUTPUT stays unassigned and nothing is written, so it must not count towards the limit.
    for (int i = 0; i < 30; ++i)
        in += "skip\nkeep " + QByteArray::number(i) + "\n";
    WriteFile(Path("work/out.txt"), in);
    WriteFile(Path("configs/COPY.MSF"), "IF $POS(keep,INPUT) = 1\nOUTPUT = INPUT\nELSE\nENDIF\n");
    m_p.messageLimit = 3;
    const TFilterRunResult r = RunFilterScript(m_p);
    // A limit of 3 lets four messages through: the run stops once the count has exceeded the
    // limit, not when it reaches it. The skipped lines in between leave the count alone.
    EXPECT_EQ(r.messageCount, 4);
    EXPECT_EQ(ReadAll(m_p.errorFile), "keep 0\nkeep 1\nkeep 2\nkeep 3\n");
}

TEST_F(FilterRunTest, Latin1InputPassesThrough)
{
    // The byte FC is "ü" in Latin-1 but not valid UTF-8 by itself. The error file is read back as
    // UTF-8, so the character must have been converted on the way; the raw byte would decode to a
    // replacement character.
    WriteFile(Path("work/out.txt"), "Fehler in Zeile 3: \xfc\n");
    ASSERT_EQ(RunFilterScript(m_p).status, TFilterRunStatus::Done);
    EXPECT_EQ(
        QString::fromUtf8(ReadAll(m_p.errorFile)), QString::fromUtf8("Fehler in Zeile 3: ü\n"));
}

} // namespace
