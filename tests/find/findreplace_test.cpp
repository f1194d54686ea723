// Find, Find Next and Replace on real text in an editor, with the dialogs driven and every
// question answered through the dialog script.
#include "editing/findhistory.h"
#include "editing/ui/tedfinddlg.h"
#include "editing/ui/tedrepldlg.h"
#include "editing/ui/textsearch.h"
#include "editing/ui/tsyntaxmemo.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

using namespace keldo;

namespace
{

// Test names from the table's name column.
struct {
    // A template, so that the same object names the search cases and the Replace All cases.
    template <class P> std::string operator()(const ::testing::TestParamInfo<P> &p) const
    {
        return p.param.name;
    }
} CaseName;

// The marker text tells a file that was not written from one written empty.
QByteArray ReadAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Records every request; message boxes get the queued answers (OK when none is queued),
// windows run the queued action on the dialog.
struct Script {
    std::vector<TDialogRequest> requests;
    std::deque<int> answers;
    std::function<void(QDialog *)> onWindow;

    Script()
    {
        // The handler points back to this object, so a Script must not be copied or moved while it
        // is installed.
        SetDialogScript([this](const TDialogRequest &r) {
            requests.push_back(r);
            TDialogAnswer a;
            if (r.kind == TDialogRequest::Window) {
                // The action runs while the code that opened the window is waiting for the answer,
                // so it can press buttons and look at the editor between presses.
                if (onWindow)
                    onWindow(r.dialog);
                a.button = mbCancel;
            } else if (!answers.empty()) {
                a.button = answers.front();
                answers.pop_front();
            }
            return a;
        });
    }
    ~Script() { SetDialogScript({}); }
    // Leaves out windows, so opening the find dialog does not count. Tests that allow no dialog of
    // either kind look at requests instead.
    QStringList Messages() const
    {
        QStringList out;
        for (const TDialogRequest &r : requests)
            if (r.kind == TDialogRequest::Message)
                out << r.text;
        return out;
    }
};

// Each test gets its own history folder, editor and dialog script. The members are destroyed in
// reverse order, so the dialog script goes before the editor and the folder goes last.
class FindFixture : public ::testing::Test
{
protected:
    QTemporaryDir home;
    QWidget owner;
    TSyntaxMemo memo;
    Script script;
    std::unique_ptr<TFindReplace> fr;

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // The history file is read at this point; a test that wants a file with contents must
        // write it and create the object again.
        fr = std::make_unique<TFindReplace>(home.path(), &owner);
    }
    // Done here because destroying the object with a dialog open writes the history, which needs
    // the folder to exist still.
    void TearDown() override { fr.reset(); }
    QString HistoryFile() const { return HistoryFileName(home.path()); }

    // Find with the given dialog actions; the script closes the dialog with Cancel.
    void RunFind(const std::function<void(TEdFindDlg *)> &act)
    {
        // Captures act by reference, which holds only until RunFind returns; the handler is
        // therefore cleared at the end.
        script.onWindow = [&](QDialog *d) {
            auto *dlg = qobject_cast<TEdFindDlg *>(d);
            // The assertion leaves only this lambda, so with a wrong dialog type the actions are
            // skipped and RunFind goes on.
            ASSERT_NE(dlg, nullptr);
            act(dlg);
            // Cancel also hands back the text and options, so a test can set up Find Next without
            // pressing OK.
            dlg->CancelButton->click();
        };
        fr->Find1Click(&memo, &owner);
        script.onWindow = {};
    }
    QString Selected() const { return memo.SelText(); }
};

// ---- the editor's search ----

const char kText[] = "Alpha alpha ALPHA alphabet\nx_alpha alpha.";

// One search in kText: the text and options, where the caret stands, and the selection expected.
// Positions count characters from 0.
struct SearchCase {
    const char *name;
    const char *text;
    TSearchOptions options;
    qint64 caret;
    qint64 selStart; // -1: not found
    qint64 selLength;
};

// FindFixture is already a googletest fixture, so the parameter comes through WithParamInterface;
// TestWithParam would add a second Test base.
class SearchOptionsTest : public FindFixture, public ::testing::WithParamInterface<SearchCase>
{
};

TEST_P(SearchOptionsTest, SelectsTheOccurrence)
{
    const SearchCase &c = GetParam();
    // In this text the occurrences start at 0, 6, 12, 18, 29 and 35: the one at 18 begins a longer
    // word, the one at 29 follows an underscore, and the text is 41 characters long.
    memo.SetText(kText);
    memo.SetSelStart(c.caret);
    const bool found = FindAndSelect(&memo, c.text, c.options, &owner);
    if (c.selStart < 0) {
        EXPECT_FALSE(found);
        // An expression the engine rejects is told as such, anything else as not found.
        const QString told = c.options.regex ? RegexError(c.text) : QString();
        EXPECT_EQ(script.Messages(),
            QStringList { told.isEmpty() ? QStringLiteral("\"%1\" not found").arg(c.text) : told });
        // A search that fails must leave the caret where it was and select nothing.
        EXPECT_EQ(memo.SelStart(), c.caret);
        EXPECT_EQ(memo.SelLength(), 0);
    } else {
        EXPECT_TRUE(found);
        EXPECT_TRUE(script.Messages().isEmpty());
        EXPECT_EQ(memo.SelStart(), c.selStart);
        EXPECT_EQ(memo.SelLength(), c.selLength);
    }
}

// The four flags are, in order, case, whole words, regular expression and backward.
constexpr TSearchOptions kNone {};
constexpr TSearchOptions kCase { true, false, false, false };
constexpr TSearchOptions kCaseWord { true, true, false, false };
constexpr TSearchOptions kWord { false, true, false, false };
constexpr TSearchOptions kRegex { false, false, true, false };
constexpr TSearchOptions kRegexCase { true, false, true, false };
constexpr TSearchOptions kRegexWord { false, true, true, false };
constexpr TSearchOptions kBackCase { true, false, false, true };
constexpr TSearchOptions kBackCaseWord { true, true, false, true };
constexpr TSearchOptions kBack { false, false, false, true };

// From 7 with whole words, 18 is part of alphabet and 29 follows an underscore, which counts as a
// letter of the word, so 35 is found. Backward from 35 the occurrence at 35 does not count, since
// it ends after the start; the one at 29 ends at 34 and is taken.
INSTANTIATE_TEST_SUITE_P(Options, SearchOptionsTest,
    ::testing::Values(SearchCase { "AnyCase", "alpha", kNone, 0, 0, 5 },
        SearchCase { "CaseSensitive", "alpha", kCase, 0, 6, 5 },
        SearchCase { "CaseSensitiveCapitals", "ALPHA", kCase, 1, 12, 5 },
        SearchCase { "WholeWordsSkipLongerWords", "alpha", kCaseWord, 7, 35, 5 },
        SearchCase { "WholeWordsAnyCase", "alpha", kWord, 13, 35, 5 },
        SearchCase { "PartOfWordWithoutWholeWords", "alpha", kCase, 13, 18, 5 },
        SearchCase { "RegexWholeMatch", "al[a-z]+bet", kRegex, 0, 18, 8 },
        SearchCase { "RegexCase", "A[a-z]+", kRegexCase, 0, 0, 5 },
        SearchCase { "RegexCaseCapitals", "A[A-Z]+", kRegexCase, 1, 12, 5 },
        SearchCase { "RegexWholeWords", "alph[a-z]*", kRegexWord, 13, 18, 8 },
        SearchCase { "RegexWholeWordsNoWord", "alph", kRegexWord, 0, -1, 0 },
        SearchCase { "InvalidRegexIsToldAsSuch", "(a", kRegex, 0, -1, 0 },
        SearchCase { "RegexLineEnd", "a[a-z]*$", kRegex, 0, 18, 8 },
        SearchCase { "BackwardFromEnd", "alpha", kBackCase, 41, 35, 5 },
        SearchCase { "BackwardSkipsWhatEndsAfterStart", "alpha", kBackCase, 35, 29, 5 },
        SearchCase { "BackwardWholeWords", "alpha", kBackCaseWord, 35, 6, 5 },
        SearchCase { "BackwardAtStartFindsNothing", "alpha", kBack, 0, -1, 0 },
        SearchCase { "ForwardAtEndFindsNothing", "alpha", kNone, 41, -1, 0 },
        SearchCase { "NotFound", "gamma", kNone, 0, -1, 0 }),
    CaseName);

TEST_F(FindFixture, ForwardSearchSkipsTheSelectedOccurrence)
{
    // The next match at 1 overlaps the selected one. A search that stepped over the whole
    // selection would go to 4 instead.
    memo.SetText("aaa aa");
    memo.Select(0, 2); // "aa" selected: the next one starts one character further
    ASSERT_TRUE(FindAndSelect(&memo, "aa", kNone, &owner));
    EXPECT_EQ(memo.SelStart(), 1);
    memo.Select(4, 1); // another text selected: the search starts after it
    ASSERT_TRUE(FindAndSelect(&memo, "a", kNone, &owner));
    EXPECT_EQ(memo.SelStart(), 5);
}

TEST_F(FindFixture, BackwardStepsThroughSingleCharacters)
{
    memo.SetText("a-a-a");
    memo.SetSelStart(5);
    QList<qint64> starts;
    // Each step must start from the beginning of the current selection; otherwise the same
    // character would be found again and the loop would not end. The failed fourth search gives
    // the single message.
    while (FindAndSelect(&memo, "a", kBack, &owner))
        starts << memo.SelStart();
    EXPECT_EQ(starts, (QList<qint64> { 4, 2, 0 }));
    EXPECT_EQ(script.Messages(), QStringList { "\"a\" not found" });
}

TEST_F(FindFixture, NonAsciiTextAndPositions)
{
    memo.SetText(QString::fromUtf8("größe Größe GRÖSSE größe"));
    // Starts behind the first word's beginning, so that only the last word matches with case. Its
    // position 19 counts characters; in UTF-8 bytes it would be 24.
    memo.SetSelStart(1);
    ASSERT_TRUE(FindAndSelect(&memo, QString::fromUtf8("größe"), kCase, &owner));
    EXPECT_EQ(memo.SelStart(), 19);
    EXPECT_EQ(memo.SelLength(), 5);
    EXPECT_EQ(Selected(), QString::fromUtf8("größe"));
}

// ---- the find dialog ----

TEST_F(FindFixture, OkTwiceThenNotFound)
{
    memo.SetText("one two\ntwo three");
    QStringList selected;
    QStringList messagesBeforeThird;
    // The dialog stays open after OK, so one run can press it three times. The third press finds
    // nothing and leaves the second occurrence selected.
    RunFind([&](TEdFindDlg *dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Find text...");
        dlg->FindHistoryBox->setEditText("two");
        dlg->OKButton->click();
        selected << QString::number(memo.SelStart()) + ":" + Selected();
        dlg->OKButton->click();
        selected << QString::number(memo.SelStart()) + ":" + Selected();
        // Taken before the third press, to show that the message belongs to that press and not to
        // an earlier one.
        messagesBeforeThird = script.Messages();
        dlg->OKButton->click();
        selected << QString::number(memo.SelStart()) + ":" + Selected();
    });
    EXPECT_EQ(selected, (QStringList { "4:two", "8:two", "8:two" }));
    EXPECT_TRUE(messagesBeforeThird.isEmpty());
    EXPECT_EQ(script.Messages(), QStringList { "\"two\" not found" });
    EXPECT_EQ(fr->LastFindText(), "two");
    // The text was searched three times but is stored once.
    EXPECT_EQ(ReadAll(HistoryFile()), "[FindHistory]\ntwo\n\n");
}

TEST_F(FindFixture, SelectedWordOfferedAtEndAndCancelMakesItTheFindNextText)
{
    // The object made in SetUp has already read the file, so the contents are written first and
    // the object is then replaced.
    QFile f(HistoryFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[FindHistory]\nolder\noldest\n\n");
    f.close();
    fr = std::make_unique<TFindReplace>(home.path(), &owner); // reads the file at creation

    memo.SetText("word and word");
    memo.Select(0, 4);
    QStringList offered;
    QString edit;
    RunFind([&](TEdFindDlg *dlg) {
        offered = dlg->HistoryItems();
        edit = dlg->FindHistoryBox->currentText();
    });
    // The selected word goes behind the stored texts in the list, yet it is the one shown in the
    // edit field.
    EXPECT_EQ(offered, (QStringList { "older", "oldest", "word" }));
    EXPECT_EQ(edit, "word");
    EXPECT_EQ(fr->LastFindText(), "word");

    // The first word is still selected, so the search goes on to the one at 9.
    fr->FindNext1Click(&memo, &owner);
    EXPECT_EQ(memo.SelStart(), 9);
    EXPECT_EQ(Selected(), "word");
}

TEST_F(FindFixture, MultiLineSelectionIsSearchedButNotStored)
{
    memo.SetText("a\nb a\nb");
    memo.Select(0, 3);
    QString offered;
    RunFind([&](TEdFindDlg *dlg) {
        offered = dlg->FindHistoryBox->currentText();
        dlg->OKButton->click();
    });
    EXPECT_EQ(offered, "a\nb");
    // The line break is part of the search: from the selection at 0 the next match is at 4. The
    // history keeps one text per line and cannot hold it, so only the empty section is written.
    EXPECT_EQ(memo.SelStart(), 4);
    EXPECT_EQ(memo.SelText(), "a\nb");
    EXPECT_EQ(ReadAll(HistoryFile()), "[FindHistory]\n\n");
}

TEST_F(FindFixture, FindNextBeforeAnyFindDoesNothing)
{
    memo.SetText("abc abc");
    // A selection is set so that any search or caret movement would show; without an earlier Find
    // it must stay as it is.
    memo.Select(1, 1);
    fr->FindNext1Click(&memo, &owner);
    EXPECT_EQ(memo.SelStart(), 1);
    EXPECT_EQ(memo.SelLength(), 1);
    EXPECT_TRUE(script.requests.empty());
}

TEST_F(FindFixture, FindNextUsesTheLastOptions)
{
    memo.SetText("Key key KEY key");
    // OK is not pressed here; closing the dialog alone has to hand over text and options.
    RunFind([](TEdFindDlg *dlg) {
        dlg->FindHistoryBox->setEditText("key");
        dlg->UseCaseBox->setChecked(true);
        dlg->WholeWordBox->setChecked(true);
    });
    EXPECT_EQ(fr->LastOptions(), kCaseWord);
    fr->FindNext1Click(&memo, &owner);
    // With case and whole words only 4 and 12 match, because Key and KEY are passed over. The
    // third call stays at 12 and reports that nothing was found.
    EXPECT_EQ(memo.SelStart(), 4);
    fr->FindNext1Click(&memo, &owner);
    EXPECT_EQ(memo.SelStart(), 12);
    fr->FindNext1Click(&memo, &owner);
    EXPECT_EQ(memo.SelStart(), 12);
    EXPECT_EQ(script.Messages(), QStringList { "\"key\" not found" });

    // The next Find shows what the last one left.
    TSearchOptions shown;
    QString text;
    // Clears the selection, because a selected word would be offered in place of the last text.
    memo.SetSelStart(0);
    RunFind([&](TEdFindDlg *dlg) {
        shown = dlg->Options();
        text = dlg->FindHistoryBox->currentText();
    });
    EXPECT_EQ(shown, kCaseWord);
    EXPECT_EQ(text, "key");
}

TEST_F(FindFixture, FindNextWithRegexSelectsTheMatch)
{
    memo.SetText("x = 12; y = 345;");
    RunFind([](TEdFindDlg *dlg) {
        dlg->FindHistoryBox->setEditText("[0-9]+");
        dlg->RegExBox->setChecked(true);
    });
    fr->FindNext1Click(&memo, &owner);
    // The selection covers the length of the match, two characters and then three, and not the
    // length of the pattern.
    EXPECT_EQ(Selected(), "12");
    fr->FindNext1Click(&memo, &owner);
    EXPECT_EQ(Selected(), "345");
}

TEST_F(FindFixture, EscapeClosesAndEveryCloseHandsBackTheText)
{
    memo.SetText("abc");
    // Set directly and not through RunFind, which would press Cancel after the action and hide
    // whether Escape closed the dialog.
    script.onWindow = [](QDialog *d) {
        auto *dlg = static_cast<TEdFindDlg *>(d);
        // The script stands in for showing the window, so the test shows it itself; the visibility
        // check after the key needs that.
        dlg->show();
        dlg->FindHistoryBox->setEditText("typed");
        dlg->BackDirection->setChecked(true);
        QTest::keyClick(dlg->FindHistoryBox->lineEdit(), Qt::Key_Escape);
        EXPECT_FALSE(dlg->isVisible());
    };
    fr->Find1Click(&memo, &owner);
    EXPECT_EQ(fr->LastFindText(), "typed");
    EXPECT_TRUE(fr->LastOptions().backward);
}

TEST_F(FindFixture, EnterInTheTextBoxFinds)
{
    memo.SetText("a b a");
    script.onWindow = [&](QDialog *d) {
        auto *dlg = static_cast<TEdFindDlg *>(d);
        dlg->show();
        dlg->FindHistoryBox->setEditText("a");
        QTest::keyClick(dlg->FindHistoryBox->lineEdit(), Qt::Key_Return);
        // SetText leaves the caret at the start, so the first Enter finds the occurrence at 0 and
        // the second goes on to 4.
        EXPECT_EQ(memo.SelStart(), 0);
        QTest::keyClick(dlg->FindHistoryBox->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(memo.SelStart(), 4);
        EXPECT_TRUE(dlg->isVisible()); // OK keeps the dialog open
        EXPECT_EQ(dlg->HistoryItems(), QStringList { "a" });
        // OK does not close the dialog, so it is closed here before the action returns.
        dlg->reject();
    };
    fr->Find1Click(&memo, &owner);
}

TEST_F(FindFixture, HelpButtonAsksForContext600)
{
    // Starts at 0, so a signal that is not sent leaves a value different from 600.
    int context = 0;
    QObject::connect(fr.get(), &TFindReplace::helpRequested, [&](int c) { context = c; });
    memo.SetText("x");
    RunFind([](TEdFindDlg *dlg) { dlg->Button3->click(); });
    EXPECT_EQ(context, 600);
    EXPECT_EQ(fr->FindDlg()->property("helpContext").toInt(), 600);
}

TEST_F(FindFixture, EmptyTextIsNeitherSearchedNorStored)
{
    memo.SetText("abc");
    RunFind([](TEdFindDlg *dlg) {
        dlg->FindHistoryBox->setEditText("");
        dlg->OKButton->click();
    });
    EXPECT_TRUE(script.Messages().isEmpty());
    // The section is written without texts, which shows that closing still saves but drops the
    // empty one.
    EXPECT_EQ(ReadAll(HistoryFile()), "[FindHistory]\n\n");
}

TEST_F(FindFixture, ReadOnlyViewIsSearchedButNotReplaced)
{
    memo.SetText("split view text, view");
    memo.SetReadOnly(true);
    RunFind([](TEdFindDlg *dlg) {
        dlg->FindHistoryBox->setEditText("view");
        dlg->OKButton->click();
    });
    // Searching only moves the selection, so it works on a read-only editor: the matches are at 6
    // and 17. Replace must not open the dialog or take the editor.
    EXPECT_EQ(memo.SelStart(), 6);
    fr->FindNext1Click(&memo, &owner);
    EXPECT_EQ(memo.SelStart(), 17);

    fr->Replace1Click(&memo, &owner);
    EXPECT_FALSE(fr->ReplDlg()->isVisible());
    EXPECT_EQ(fr->ReplDlg()->Editor(), nullptr);
    EXPECT_EQ(memo.Text(), "split view text, view");
}

// ---- the replace dialog ----

class ReplaceFixture : public FindFixture
{
protected:
    // Belongs to fr and is only borrowed. A test that destroys fr must set it to null, since
    // TearDown looks at it.
    TEdReplDlg *dlg = nullptr;
    // The replace dialog stays open after Replace1Click returns, so tests work on it directly and
    // need no window action. Text and caret are set first, because the dialog takes its suggestion
    // from the editor's selection.
    void Open(const QString &text, const QString &find, const QString &repl, bool prompt)
    {
        memo.SetText(text);
        memo.SetSelStart(0);
        fr->Replace1Click(&memo, &owner);
        dlg = fr->ReplDlg();
        ASSERT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->windowTitle(), "Find and replace text...");
        dlg->FindHistoryBox->setEditText(find);
        dlg->ReplHistoryBox->setEditText(repl);
        dlg->PromptOnReplBox->setChecked(prompt);
    }
    // Closes an open dialog before the base class destroys its owner, so the dialog goes through
    // its normal closing.
    void TearDown() override
    {
        if (dlg && dlg->isVisible())
            dlg->reject();
        FindFixture::TearDown();
    }
};

TEST_F(ReplaceFixture, OkAsksYesNoCancel)
{
    Open("cat cat cat", "cat", "dog", true);
    // One press of OK handles one occurrence: Yes replaces the cat at 0, No leaves the one at 4
    // selected, and the third press goes on to 8. The fourth press asks nothing and only reports.
    script.answers = { mbYes, mbNo, mbCancel };
    dlg->OKButton->click();
    EXPECT_EQ(memo.Text(), "dog cat cat");
    dlg->OKButton->click(); // No: the occurrence stays selected
    EXPECT_EQ(memo.Text(), "dog cat cat");
    EXPECT_EQ(memo.SelStart(), 4);
    EXPECT_EQ(memo.SelLength(), 3);
    dlg->OKButton->click(); // the next one; Cancel leaves it
    EXPECT_EQ(memo.Text(), "dog cat cat");
    EXPECT_EQ(memo.SelStart(), 8);
    const QString q = "Replace this instance of \"cat\" with \"dog\" ?";
    // Three questions for three presses; a further one would mean that a press had gone on to the
    // next occurrence by itself.
    EXPECT_EQ(script.Messages(), (QStringList { q, q, q }));
    for (const TDialogRequest &r : script.requests) {
        EXPECT_EQ(r.type, TMsgType::Confirmation);
        EXPECT_EQ(r.buttons, mbYesNoCancel);
    }
    dlg->OKButton->click(); // past the last one
    EXPECT_EQ(script.Messages().back(), "\"cat\" not found");
}

TEST_F(ReplaceFixture, OkWithoutPromptReplacesAtOnce)
{
    // Without the regular expression option the dot is plain text; as a pattern it would match the
    // letter a first.
    Open("a.b.c", ".", "::", false);
    dlg->OKButton->click();
    dlg->OKButton->click();
    EXPECT_EQ(memo.Text(), "a::b::c");
    EXPECT_TRUE(script.Messages().isEmpty());
}

TEST_F(ReplaceFixture, BackwardReplaceDoesNotSearchTheInsertedText)
{
    Open("x y x", "x", "xx", false);
    dlg->BackDirection->setChecked(true);
    // From the end, the x at 4 is replaced first and then the one at 0. The second search must
    // start before the inserted xx, or it would replace one of its characters again. The third
    // finds nothing.
    memo.SetSelStart(5);
    dlg->OKButton->click();
    dlg->OKButton->click();
    EXPECT_EQ(memo.Text(), "xx y xx");
    dlg->OKButton->click();
    EXPECT_EQ(memo.Text(), "xx y xx");
    EXPECT_EQ(script.Messages(), QStringList { "\"x\" not found" });
}

TEST_F(ReplaceFixture, ReplaceAllPromptYesThenCancelLeavesTheRest)
{
    Open("ab ab ab ab", "ab", "X", true);
    script.answers = { mbYes, mbCancel };
    bool promptEnabledWhileAsking = true;
    // Takes the place of the fixture's handler in order to look at the prompt box while a question
    // is open. It records in the same list, and the fixture's destructor removes it.
    SetDialogScript([&](const TDialogRequest &r) {
        script.requests.push_back(r);
        promptEnabledWhileAsking = dlg->PromptOnReplBox->isEnabled();
        TDialogAnswer a;
        // There is no check for an empty queue, so the test relies on exactly two questions:
        // Cancel at the second must end the whole run.
        a.button = script.answers.front();
        script.answers.pop_front();
        return a;
    });
    dlg->ReplaceAllButton->click();
    EXPECT_EQ(memo.Text(), "X ab ab ab");
    EXPECT_EQ(script.requests.size(), 2u);
    EXPECT_FALSE(promptEnabledWhileAsking);
    // The box is locked only while the run is asking; it must be usable again after Cancel as
    // well.
    EXPECT_TRUE(dlg->PromptOnReplBox->isEnabled());
}

TEST_F(ReplaceFixture, ReplaceAllPromptNoLeavesThatOccurrence)
{
    Open("ab ab ab", "ab", "X", true);
    // No skips one occurrence and the run goes on, unlike Cancel. So all three are asked about and
    // only the middle one changes.
    script.answers = { mbNo, mbYes, mbNo };
    dlg->ReplaceAllButton->click();
    EXPECT_EQ(memo.Text(), "ab X ab");
    EXPECT_EQ(script.Messages().size(), 3);
}

// One Replace All run without questions: text, search text, replacement, options and the text
// expected at the end.
struct ReplaceAllCase {
    const char *name;
    const char *text;
    const char *find;
    const char *repl;
    TSearchOptions options;
    const char *result;
};

class ReplaceAllTest : public ReplaceFixture, public ::testing::WithParamInterface<ReplaceAllCase>
{
};

TEST_P(ReplaceAllTest, ReplacesEverythingInOneUndoStep)
{
    const ReplaceAllCase &c = GetParam();
    Open(c.text, c.find, c.repl, false);
    // Comes after Open, since the options belong to a dialog that exists only then.
    dlg->SetOptions(c.options);
    memo.SetSelStart(memo.Text().size()); // Replace All starts at the top wherever the caret is
    dlg->ReplaceAllButton->click();
    EXPECT_EQ(memo.Text(), QString::fromUtf8(c.result));
    EXPECT_TRUE(script.requests.empty()); // no message, no count
    // Guards against a run that switches repainting off and does not switch it on again.
    EXPECT_TRUE(memo.updatesEnabled());
    // A single Undo must bring back the whole text, however many occurrences were replaced.
    memo.Undo();
    EXPECT_EQ(memo.Text(), QString::fromUtf8(c.text));
}

// In the pattern case \1 and \2 are the groups and \0 the whole match, so x=1 becomes 1<-x(x=1).
// An empty match must not stop the run from advancing: x* puts a dash before a and before b, and
// none at the end. Inserted text is not searched again, so a a gives aa aa and the run ends.
INSTANTIATE_TEST_SUITE_P(Cases, ReplaceAllTest,
    ::testing::Values(
        ReplaceAllCase { "Literal", "mov a,b\nmov b,a", "mov", "MOV", kNone, "MOV a,b\nMOV b,a" },
        ReplaceAllCase { "CaseSensitive", "Aa aA AA aa", "aa", "-", kCase, "Aa aA AA -" },
        ReplaceAllCase { "WholeWords", "r1 r10 r1,r1x", "r1", "R1", kCaseWord, "R1 r10 R1,r1x" },
        ReplaceAllCase { "ReplacementContainsText", "a a", "a", "aa", kNone, "aa aa" },
        ReplaceAllCase { "RegexReferences", "x=1 y=22", "(\\w)=(\\d+)", "\\2<-\\1(\\0)", kRegex,
            "1<-x(x=1) 22<-y(y=22)" },
        ReplaceAllCase { "RegexEscapes", "a;b", ";", "\\t\\\\", kRegex, "a\t\\b" },
        ReplaceAllCase { "RegexEmptyMatchEnds", "ab", "x*", "-", kRegex, "-a-b" },
        ReplaceAllCase { "BackwardStillWholeText", "q q q", "q", "w", kBack, "w w w" },
        ReplaceAllCase { "NothingFound", "abc", "zzz", "y", kNone, "abc" },
        ReplaceAllCase { "NonAscii", "é-é-e", "é", "ü", kCase, "ü-ü-e" }),
    CaseName);

TEST_F(ReplaceFixture, OfferedTextAndBothHistories)
{
    memo.SetText("alpha beta");
    // Selects beta, which the dialog then offers both as the search text and as the only entry of
    // the list.
    memo.Select(6, 4);
    fr->Replace1Click(&memo, &owner);
    dlg = fr->ReplDlg();
    EXPECT_EQ(dlg->FindHistoryBox->currentText(), "beta");
    EXPECT_EQ(dlg->FindItems(), QStringList { "beta" });
    EXPECT_TRUE(dlg->ReplHistoryBox->currentText().isEmpty());
    dlg->ReplHistoryBox->setEditText("gamma");
    dlg->PromptOnReplBox->setChecked(false);
    dlg->ReplaceAllButton->click();
    EXPECT_EQ(memo.Text(), "alpha gamma");
    // Escape is the step that stores both lists; the file is checked only after it.
    QTest::keyClick(dlg->FindHistoryBox->lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(ReadAll(HistoryFile()), "[FindHistory]\nbeta\n\n[ReplaceHistory]\ngamma\n\n");

    // Shown again: the lists come back, the prompt box keeps its state.
    memo.SetSelStart(0);
    fr->Replace1Click(&memo, &owner);
    // The dialog object is kept between uses, so the pointer taken earlier is still valid here.
    EXPECT_EQ(dlg->ReplaceItems(), QStringList { "gamma" });
    EXPECT_FALSE(dlg->PromptOnReplBox->isChecked());
}

TEST_F(ReplaceFixture, HistoryFileAfterFindAndReplace)
{
    memo.SetText("t");
    // 22 finds, then a replace: each section holds the 20 newest, newest first.
    for (int i = 1; i <= 22; ++i)
        RunFind([i](TEdFindDlg *d) {
            // None of these texts occurs in the editor. A text that is not found still goes into
            // the history, and the message is answered by the script.
            d->FindHistoryBox->setEditText(QString("f%1").arg(i));
            d->OKButton->click();
        });
    Open("t", "f3", "r1", false);
    dlg->OKButton->click();
    dlg->reject();

    TEdPersistent p(HistoryFile());
    // After 22 finds the list runs from f22 down to f3, exactly 20 entries. Searching f3 again
    // moves it to the top, followed by the 19 from f22 to f4.
    QStringList finds { "f3" };
    for (int i = 22; i >= 4; --i)
        finds << QString("f%1").arg(i);
    EXPECT_EQ(p.GetHistory(kFindHistoryHeader), finds);
    EXPECT_EQ(p.GetHistory(kReplaceHistoryHeader), QStringList { "r1" });
    const QStringList lines = QString::fromUtf8(ReadAll(HistoryFile())).split('\n');
    EXPECT_EQ(lines.count(""), 3); // two section ends and the end of the file
    EXPECT_EQ(lines.back(), "");

    // A later Find closes last: the replace history of this run is kept.
    RunFind([](TEdFindDlg *d) {
        d->FindHistoryBox->setEditText("late");
        d->OKButton->click();
    });
    TEdPersistent after(HistoryFile());
    // The find dialog must rewrite only its own section, although it is the last to save.
    EXPECT_EQ(after.GetHistory(kReplaceHistoryHeader), QStringList { "r1" });
    EXPECT_EQ(after.GetHistory(kFindHistoryHeader).front(), "late");
}

TEST_F(ReplaceFixture, ListsStoredWhenTheDialogGoesWhileOpen)
{
    Open("abc", "b", "x", false);
    dlg->OKButton->click();
    fr.reset(); // the main window closes with the dialog open
    // The dialog was destroyed together with fr, so the pointer is cleared before TearDown reads
    // it.
    dlg = nullptr;
    TEdPersistent p(HistoryFile());
    EXPECT_EQ(p.GetHistory(kFindHistoryHeader), QStringList { "b" });
    EXPECT_EQ(p.GetHistory(kReplaceHistoryHeader), QStringList { "x" });
}

TEST_F(ReplaceFixture, ClosedEditorIsNotTouched)
{
    // A separate editor is used because the fixture's own lives until the end of the test and
    // could not be destroyed while the dialog is open.
    auto other = std::make_unique<TSyntaxMemo>();
    other->SetText("abc abc");
    fr->Replace1Click(other.get(), &owner);
    dlg = fr->ReplDlg();
    dlg->FindHistoryBox->setEditText("abc");
    dlg->PromptOnReplBox->setChecked(false);
    other.reset();
    // With the editor gone both buttons must do nothing, not even report that the text was not
    // found, and the dialog must no longer hold a pointer to it.
    dlg->OKButton->click();
    dlg->ReplaceAllButton->click();
    EXPECT_EQ(dlg->Editor(), nullptr);
    EXPECT_TRUE(script.requests.empty());
}

} // namespace
