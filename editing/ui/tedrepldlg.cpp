// The replace dialog: replace next, Replace All in one undo step, both histories stored.
#include "editing/ui/tedrepldlg.h"

#include "editing/ui/tedfinddlg.h"
#include "editing/ui/tsyntaxmemo.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace keldo
{

// Collects a search text, a replacement and options, and turns each button press into edits of an
// editor. Both replace buttons first go through Prepare, which remembers the texts in the lists,
// picks the editor and checks the expression; the search helpers then find the hits and work out
// the text to insert. m_open spans the time from ShowReplace to StoreLists, so the histories are
// loaded on opening and stored once at the close. A question runs its own event loop in which the
// editor can go, so m_editor, a QPointer, is tested again after each one.
TEdReplDlg::TEdReplDlg(const QString &historyFile, QWidget *parent)
    : QDialog(parent)
    , m_persistent(historyFile)
{
    setObjectName("EdReplDlg");
    setWindowTitle("Find and replace text...");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint);
    setModal(false);

    auto *findLabel = new QLabel("&Text to find", this);
    FindHistoryBox = NewHistoryBox(this, "FindHistoryBox", "Text to find");
    findLabel->setBuddy(FindHistoryBox);
    auto *replLabel = new QLabel("R&eplace with", this);
    ReplHistoryBox = NewHistoryBox(this, "ReplHistoryBox", "Replace with");
    replLabel->setBuddy(ReplHistoryBox);

    auto *options = new QGroupBox(this);
    options->setObjectName("OptionsBox");
    options->setAccessibleName("Options");
    UseCaseBox = new QCheckBox("&Case sensitive", options);
    UseCaseBox->setObjectName("UseCaseBox");
    WholeWordBox = new QCheckBox("&Whole words only", options);
    WholeWordBox->setObjectName("WholeWordBox");
    RegExBox = new QCheckBox("&Regular expressions", options);
    RegExBox->setObjectName("RegExBox");
    PromptOnReplBox = new QCheckBox("&Prompt on Replace", options);
    PromptOnReplBox->setObjectName("PromptOnReplBox");
    // Asking is the safe start; afterwards the box keeps what the user chose.
    PromptOnReplBox->setChecked(true);
    auto *optionsLayout = new QVBoxLayout(options);
    for (QCheckBox *b : { UseCaseBox, WholeWordBox, RegExBox, PromptOnReplBox })
        optionsLayout->addWidget(b);

    auto *direction = new QGroupBox(this);
    direction->setObjectName("DirectionBox");
    direction->setAccessibleName("Direction");
    FwdDirection = new QRadioButton("Forwar&d", direction);
    FwdDirection->setObjectName("FwdDirection");
    BackDirection = new QRadioButton("&Back", direction);
    BackDirection->setObjectName("BackDirection");
    FwdDirection->setChecked(true);
    auto *directionLayout = new QVBoxLayout(direction);
    directionLayout->addWidget(FwdDirection);
    directionLayout->addWidget(BackDirection);
    directionLayout->addStretch(1);

    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    ReplaceAllButton = new QPushButton("Replace &All", this);
    ReplaceAllButton->setObjectName("ReplaceAllButton");
    // Without auto-default, Enter goes to OK even while this button has the focus, so it cannot
    // start a replacement of the whole text by accident.
    ReplaceAllButton->setAutoDefault(false);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(findLabel, 0, 0);
    // The boxes span columns 1 and 2, because the options group below takes columns 0 and 1 and
    // the direction group takes column 2.
    grid->addWidget(FindHistoryBox, 0, 1, 1, 2);
    grid->addWidget(replLabel, 1, 0);
    grid->addWidget(ReplHistoryBox, 1, 1, 1, 2);
    grid->addWidget(options, 2, 0, 1, 2);
    grid->addWidget(direction, 2, 2);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : { OKButton, ReplaceAllButton, CancelButton })
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *root = new QHBoxLayout(this);
    root->addLayout(grid, 1);
    root->addLayout(buttons);

    connect(OKButton, &QPushButton::clicked, this, &TEdReplDlg::OKButtonClick);
    connect(ReplaceAllButton, &QPushButton::clicked, this, &TEdReplDlg::ReplaceAllButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TEdReplDlg::CancelButtonClick);
}

// Destroying a dialog does not pass through done(), so one that is still open has to store its
// lists here. After a normal close m_open is already false and nothing is written twice.
TEdReplDlg::~TEdReplDlg()
{
    // No message box while the program goes; a failed write only loses this run's lists.
    if (m_open)
        StoreLists();
}

TSearchOptions TEdReplDlg::Options() const
{
    // The values fill TSearchOptions by position: case, whole words, regex, backward. Reordering
    // that struct's fields would silently swap options here. The two radio buttons exclude each
    // other, so reading one of them is enough.
    return { UseCaseBox->isChecked(), WholeWordBox->isChecked(), RegExBox->isChecked(),
        BackDirection->isChecked() };
}

// The wanted radio button is switched on rather than the other one off, since an exclusive button
// cannot be unchecked directly. The prompt box is not part of the options and keeps its state.
void TEdReplDlg::SetOptions(const TSearchOptions &o)
{
    UseCaseBox->setChecked(o.caseSensitive);
    WholeWordBox->setChecked(o.wholeWords);
    RegExBox->setChecked(o.regex);
    (o.backward ? BackDirection : FwdDirection)->setChecked(true);
}

QStringList TEdReplDlg::FindItems() const
{
    return ComboItems(FindHistoryBox);
}

QStringList TEdReplDlg::ReplaceItems() const
{
    return ComboItems(ReplHistoryBox);
}

void TEdReplDlg::ShowReplace(
    const QString &text, const TSearchOptions &options, TSyntaxMemo *editor)
{
    m_text = text;
    m_options = options;
    m_editor = editor;
    // FormShow must run while m_open still has its old value, because that tells it whether to
    // load the histories or keep the lists on screen.
    FormShow();
    m_open = true;
    show();
    raise();
    activateWindow();
}

void TEdReplDlg::FormShow()
{
    QStringList finds;
    if (m_open) {
        // Shown again while open: the lists stay as the user left them.
        finds = FindItems();
    } else {
        // Read again at each opening, since TFindReplace gives the find dialog the same file and
        // the lists may have changed meanwhile.
        m_persistent.Reload();
        finds = m_persistent.GetHistory(kFindHistoryHeader);
        SetComboItems(ReplHistoryBox, m_persistent.GetHistory(kReplaceHistoryHeader), {});
    }
    // An offered text always becomes the current one. With no text offered, a fresh opening fills
    // the list with nothing chosen, while a dialog that is already open keeps whatever stands in
    // the find box.
    if (!m_text.isEmpty()) {
        // A text that IsHistoryEntry rejects, or that is already listed, is still shown in the box
        // but adds no entry.
        if (IsHistoryEntry(m_text) && !finds.contains(m_text))
            finds << m_text;
        SetComboItems(FindHistoryBox, finds, m_text);
    } else if (!m_open) {
        SetComboItems(FindHistoryBox, finds, {});
    }
    SetOptions(m_options);
    // Selecting everything lets the user type over the offered text at once. This needs an
    // editable combo box, as lineEdit() is null for any other.
    FindHistoryBox->lineEdit()->selectAll();
    FindHistoryBox->setFocus();
}

// The three outputs are filled before the checks, so they count only when the result is true. An
// empty replacement is accepted and deletes the match.
bool TEdReplDlg::Prepare(TSearchOptions *o, QString *text, QString *replacement)
{
    *o = Options();
    *text = FindHistoryBox->currentText();
    *replacement = ReplHistoryBox->currentText();
    if (text->isEmpty())
        return false;
    // The texts were copied out first because refilling a box can change its current text; each is
    // handed back as the one to show. This happens before the editor is checked, so the texts are
    // remembered even if nothing can be replaced.
    SetComboItems(FindHistoryBox, RememberText(FindItems(), *text), *text);
    SetComboItems(ReplHistoryBox, RememberText(ReplaceItems(), *replacement), *replacement);
    // Asked at every press, so the answer replaces the editor given to ShowReplace, even when that
    // answer is null; the test below then ends the press.
    if (m_source)
        m_editor = m_source();
    if (!m_editor || m_editor->ReadOnly())
        return false;
    // An expression the editor cannot compile is said so, not reported as not found.
    if (o->regex) {
        if (const QString error = RegexError(*text); !error.isEmpty()) {
            ShowError(error, this);
            return false;
        }
    }
    return true;
}

// The box is modal and events keep running behind it, so callers must test m_editor again before
// they touch the editor.
int TEdReplDlg::Ask(const QString &text, const QString &replacement)
{
    return MessageDlg(
        ReplaceQuestionText(text, replacement), TMsgType::Confirmation, mbYesNoCancel, this);
}

void TEdReplDlg::OKButtonClick()
{
    TSearchOptions o;
    QString text, replacement;
    if (!Prepare(&o, &text, &replacement))
        return;
    TSyntaxMemo *e = m_editor;
    QString toInsert;
    // toInsert is worked out along with the hit, before the question is asked, because the groups
    // of a match last only until the next search.
    const TSearchHit hit
        = SearchForReplace(e, text, replacement, o, SearchStart(e, text, o), &toInsert);
    if (!hit.found) {
        MessageDlg(NotFoundText(text), TMsgType::Information, mbOK, this);
        return;
    }
    // No and Cancel mean the same here: the occurrence stays selected and unchanged, and the next
    // press searches on from it.
    if (PromptOnReplBox->isChecked() && (Ask(text, replacement) != mbYes || !m_editor))
        return;
    // After a backward hit from 40 to 43, the caret is put back at 40, so the next SearchStart
    // returns 40 and the new text is not searched.
    ReplaceSelection(e, toInsert);
    // Searching backwards goes on before the inserted text, never into it.
    if (o.backward)
        SelectHit(e, { true, hit.start, hit.start });
}

void TEdReplDlg::ReplaceAllButtonClick()
{
    TSearchOptions o;
    QString text, replacement;
    if (!Prepare(&o, &text, &replacement))
        return;
    TSyntaxMemo *e = m_editor;
    // The whole text, from its start: a backward search from there would find nothing.
    o.backward = false;
    // The choice is read once and the box is disabled for the run, so the box cannot show a
    // different choice while questions are being asked.
    const bool prompt = PromptOnReplBox->isChecked();
    PromptOnReplBox->setEnabled(false);
    // Opens the group that makes the whole run one undo step. Both helpers come back here however
    // they end, so the group is closed in one place.
    e->beginUndoAction();
    if (prompt)
        ReplaceAllAsking(e, text, replacement, o);
    else
        ReplaceAllAtOnce(e, text, replacement, o);
    // A null m_editor means the editor was destroyed during a question; e then dangles and must
    // not be used.
    if (m_editor)
        e->endUndoAction();
    PromptOnReplBox->setEnabled(true);
}

// Walks forward through the live text, asking at each hit. No skips the hit; Cancel ends the run
// but keeps the replacements already made.
void TEdReplDlg::ReplaceAllAsking(
    TSyntaxMemo *e, const QString &text, const QString &replacement, const TSearchOptions &o)
{
    SelectHit(e, { true, 0, 0 });
    long start = 0;
    for (;;) {
        QString toInsert;
        const TSearchHit hit = SearchForReplace(e, text, replacement, o, start, &toInsert);
        if (!hit.found)
            break;
        const int answer = Ask(text, replacement);
        if (answer == mbCancel || !m_editor)
            break; // stopped, or the window closed while asking
        if (answer == mbYes)
            ReplaceSelection(e, toInsert);
        // The end of the selection lies behind the inserted text after Yes and behind the
        // untouched match after No. For a hit from 10 to 13 and five new bytes, that is 15 or 13.
        // Replacing "a" with "aa" therefore never meets its own result.
        start = e->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
        // An empty match would be found again at the same place for ever.
        if (hit.start == hit.end)
            start = e->SendScintilla(
                QsciScintillaBase::SCI_POSITIONAFTER, static_cast<unsigned long>(start));
        // When the step past an empty match cannot go beyond the end of the text, start equals the
        // length, SearchText finds nothing and the loop ends.
        SelectHit(e, { true, start, start });
    }
}

void TEdReplDlg::ReplaceAllAtOnce(
    TSyntaxMemo *e, const QString &text, const QString &replacement, const TSearchOptions &o)
{
    // Every occurrence is found in the unchanged text and the new text between the first
    // and the last is put in with one change: 100,000 single replacements would each move
    // the editor's gap and record an undo action.
    const long length = e->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    QByteArray out;
    // first stays -1 until there is a hit, and last marks how far the old text is already covered
    // by out. Replacing "-" with "+" in "a-b-c" hits 1 to 2 and 3 to 4, which gives first 1, last
    // 4 and out "+b+".
    long first = -1, last = 0, start = 0;
    while (start <= length) {
        QString toInsert;
        const TSearchHit hit = SearchReplacement(e, text, replacement, o, start, &toInsert);
        if (!hit.found)
            break;
        // Setting last as well keeps the text before the first hit out of the copy.
        if (first < 0)
            first = last = hit.start;
        // Copies the unchanged text between two hits. The pointer leads into the editor's own
        // buffer and is good only until the next call, so the bytes are appended at once.
        if (hit.start > last) {
            const char *p = reinterpret_cast<const char *>(
                e->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER,
                    static_cast<unsigned long>(last), hit.start - last));
            out.append(p, hit.start - last);
        }
        out += toInsert.toUtf8();
        last = hit.end;
        start = hit.end;
        if (hit.start == hit.end) {
            // An empty match: the character after it stays, and the search goes on behind it.
            const long next = e->SendScintilla(
                QsciScintillaBase::SCI_POSITIONAFTER, static_cast<unsigned long>(start));
            // At the end of the text there is no following character and the position does not
            // move, so going on would loop for ever.
            if (next <= start)
                break;
            const char *p = reinterpret_cast<const char *>(
                e->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER,
                    static_cast<unsigned long>(start), next - start));
            out.append(p, next - start);
            // last moves too, as that character is already in out. Empty matches at 0 and 1 of
            // "ab" with "-" to insert give "-a-b".
            last = start = next;
        }
    }
    if (first < 0) {
        SelectHit(e, { true, 0, 0 });
        return;
    }
    // The target replacement below bypasses ReplaceSelection and its read-only test, so the test
    // is made here.
    if (e->ReadOnly())
        return;
    // Set only now, because each search uses the same target and would have moved it.
    e->SendScintilla(
        QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(first), last);
    e->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(out.size()),
        out.constData());
    // Positions are bytes, and so is the size of out: in the example above, 1 + 3 puts the caret
    // at 4, behind the last replacement.
    const long end = first + long(out.size());
    SelectHit(e, { true, end, end });
}

// reject() leads to done(), so the lists are stored on Cancel too.
void TEdReplDlg::CancelButtonClick()
{
    reject();
}

TTextFileResult TEdReplDlg::StoreLists()
{
    // Cleared before writing, so that a failed write is not tried again by done() or the
    // destructor.
    m_open = false;
    TTextFileResult r = m_persistent.PutHistory(kFindHistoryHeader, FindItems());
    // The second list is written only if the first one went well, so the error returned is the
    // first that occurred.
    if (r)
        r = m_persistent.PutHistory(kReplaceHistoryHeader, ReplaceItems());
    return r;
}

void TEdReplDlg::FormClose()
{
    const TTextFileResult r = StoreLists();
    if (!r)
        ShowError(r.error, parentWidget());
}

// OK, Cancel and the window's close button differ only in how they get here; the m_open test keeps
// a repeated call from storing again.
void TEdReplDlg::done(int r)
{
    if (m_open)
        FormClose();
    QDialog::done(r);
}

} // namespace keldo
