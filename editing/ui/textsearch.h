// Search and replace on an editor control, and the Find, Find Next and Replace commands
// that the main window owns and wires to its Edit menu.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace keldo
{

class TSyntaxMemo;
class TEdFindDlg;
class TEdReplDlg;

struct TSearchOptions {
    bool caseSensitive = false;
    bool wholeWords = false;
    bool regex = false; // the editor's regular expressions (ECMAScript, \0 ... \9)
    bool backward = false; // towards the start of the text
    bool operator==(const TSearchOptions &) const = default;
};

// An occurrence in editor positions (Scintilla's byte positions).
struct TSearchHit {
    bool found = false;
    long start = 0;
    long end = 0;
};

// --- the editor's search and replace ---

// Where a search starts: after the selection (forward) or at its start (backward). A
// forward search for the selected text itself starts one character into it, so that the
// occurrence already selected is not found again; not for regular expressions, whose
// match need not equal the pattern.
long SearchStart(TSyntaxMemo *e, const QString &text, const TSearchOptions &o);
// The first occurrence from start towards the end (the last one that ends at or before
// start when backward). The selection is left as it is.
TSearchHit SearchText(TSyntaxMemo *e, const QString &text, const TSearchOptions &o, long start);
// As SearchText; a hit is selected and toInsert gets the text that replaces it: the
// replacement, for a regular expression with \0 ... \9 and \n, \t, \\ ... expanded.
TSearchHit SearchForReplace(TSyntaxMemo *e, const QString &text, const QString &replacement,
    const TSearchOptions &o, long start, QString *toInsert);
// As SearchForReplace, without selecting the hit.
TSearchHit SearchReplacement(TSyntaxMemo *e, const QString &text, const QString &replacement,
    const TSearchOptions &o, long start, QString *toInsert);
void SelectHit(TSyntaxMemo *e, const TSearchHit &hit);
// Replaces the selection (undoable); false, and nothing changes, in a read-only editor.
bool ReplaceSelection(TSyntaxMemo *e, const QString &text);

// --- the dialogs' shared steps ---

// "OK" of the find dialog and Find Next: search from SearchStart, select the occurrence, or
// tell that it is not found (the selection stays). Empty text: nothing happens.
bool FindAndSelect(TSyntaxMemo *e, const QString &text, const TSearchOptions &o, QWidget *owner);
QString NotFoundText(const QString &text);
// Empty when the editor's regular-expression engine accepts the pattern; otherwise the
// message that says why, with the position of the fault where one can be told.
QString RegexError(const QString &pattern);
QString ReplaceQuestionText(const QString &text, const QString &replacement);

// --- the commands ---

// Find, Find Next and Replace of the main window: the two dialogs, created with it and
// living as long as it, and the last find text and options kept between runs.
class TFindReplace : public QObject
{
    Q_OBJECT
public:
    // programDir holds frepl.dat; owner is the main window (the dialogs' parent).
    TFindReplace(const QString &programDir, QWidget *owner);
    ~TFindReplace() override;

    // Edit > Find (Ctrl+F): the dialog offers the editor's selected text, else the last
    // find text; when it closes its text and options become the last ones.
    void Find1Click(TSyntaxMemo *focusedEditor, QWidget *owner = nullptr);
    // Edit > Find Next (Ctrl+L): searches the last find text once; nothing while it is empty.
    void FindNext1Click(TSyntaxMemo *focusedEditor, QWidget *owner = nullptr);
    // Edit > Replace (Ctrl+R): shows the modeless replace dialog for the editor; nothing for
    // a read-only editor (the split views), which cannot be changed.
    void Replace1Click(TSyntaxMemo *focusedEditor, QWidget *owner = nullptr);
    // The main view of the active window, asked at each press of the replace dialog.
    void SetActiveMainView(std::function<TSyntaxMemo *()> source);

    QString LastFindText() const { return m_lastText; }
    TSearchOptions LastOptions() const { return m_lastOptions; }

    TEdFindDlg *FindDlg() const;
    TEdReplDlg *ReplDlg() const;

signals:
    // "&Help" of the find dialog: show this help context.
    void helpRequested(int context);

private:
    QString m_lastText;
    TSearchOptions m_lastOptions;
    QPointer<TEdFindDlg> m_findDlg;
    QPointer<TEdReplDlg> m_replDlg;
};

} // namespace keldo
