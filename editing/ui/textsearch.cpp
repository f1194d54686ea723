// The editor's search and replace (Scintilla's target search) and the Find, Find Next and
// Replace commands.
#include "editing/ui/textsearch.h"

#include "editing/findhistory.h"
#include "editing/ui/tedfinddlg.h"
#include "editing/ui/tedrepldlg.h"
#include "editing/ui/tsyntaxmemo.h"
#include "platform/ui/dialogs.h"

#include <QByteArray>
#include <QRegularExpression>
#include <regex>

namespace keldo
{

namespace
{

    // Searches an editor through Scintilla's target, which leaves the selection alone, and builds
    // the Find, Find Next and Replace commands on that. SearchStart picks a byte position,
    // SearchText finds a hit from there, SearchReplacement adds the text to insert, and
    // SearchForReplace also selects the hit so that ReplaceSelection can act on it. The groups of
    // a regular expression belong to the latest search, so they are expanded before another one
    // runs. TFindReplace owns both dialogs and keeps the last text and options, which Find sets
    // and the other two commands reuse.
    long Sci(const TSyntaxMemo *e, unsigned int msg, unsigned long w = 0, long l = 0)
    {
        return e->SendScintilla(msg, w, l);
    }

    int SearchFlags(const TSearchOptions &o)
    {
        int flags = 0;
        if (o.caseSensitive)
            flags |= QsciScintillaBase::SCFIND_MATCHCASE;
        // The C++ engine is chosen by adding its flag to the general regex flag. Whole words are
        // left out here, and SearchText checks them itself after each match.
        if (o.regex)
            flags |= QsciScintillaBase::SCFIND_REGEXP | QsciScintillaBase::SCFIND_CXX11REGEX;
        else if (o.wholeWords)
            flags |= QsciScintillaBase::SCFIND_WHOLEWORD;
        return flags;
    }

    QByteArray RangeBytes(const TSyntaxMemo *e, long from, long to)
    {
        // The extra byte is for the terminating null the editor writes. Positions 5 to 8 need four
        // bytes, and the result is cut back to three.
        QByteArray buf(qMax(0L, to - from) + 1, '\0');
        const long n = e->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, from, to, buf.data());
        buf.truncate(qMax(0L, n));
        return buf;
    }

    // The editor's replacement syntax: \0 is the whole match, \1 ... \9 its groups, \a \b \f
    // \n \r \t \v and \\ stand for those characters; any other backslash stays.
    QString ExpandReplacement(
        const TSyntaxMemo *e, const TSearchHit &hit, const QString &replacement)
    {
        const QByteArray in = replacement.toUtf8();
        QByteArray out;
        // Going byte by byte is sound in UTF-8, where a backslash byte never occurs inside a
        // longer character. A backslash at the very end has nothing to escape and is copied.
        for (qsizetype j = 0; j < in.size(); ++j) {
            const char c = in[j];
            if (c != '\\' || j + 1 == in.size()) {
                out += c;
                continue;
            }
            const char next = in[j + 1];
            if (next >= '0' && next <= '9') {
                const int tag = next - '0';
                if (tag == 0) {
                    out += RangeBytes(e, hit.start, hit.end);
                } else {
                    // Called first without a buffer to learn the length, then again with room for
                    // the terminating null. An empty group has length 0 and adds nothing.
                    const long len = e->SendScintilla(
                        QsciScintillaBase::SCI_GETTAG, static_cast<unsigned long>(tag), 0L);
                    if (len > 0) {
                        QByteArray buf(len + 1, '\0');
                        e->SendScintilla(QsciScintillaBase::SCI_GETTAG,
                            static_cast<unsigned long>(tag), reinterpret_cast<long>(buf.data()));
                        buf.truncate(len);
                        out += buf;
                    }
                }
                ++j;
                continue;
            }
            // Pairs of a letter and the character it stands for, hence the step of two; the
            // terminating null of the string ends the search.
            static const char escapes[] = "a\ab\bf\fn\nr\rt\tv\v\\\\";
            bool known = false;
            for (int k = 0; escapes[k]; k += 2) {
                if (escapes[k] == next) {
                    out += escapes[k + 1];
                    known = true;
                    break;
                }
            }
            // For a known escape the letter is skipped as well. Otherwise only the backslash is
            // written and the next round copies the letter, so \q stays \q.
            if (known)
                ++j;
            else
                out += c;
        }
        return QString::fromUtf8(out);
    }

} // namespace

long SearchStart(TSyntaxMemo *e, const QString &text, const TSearchOptions &o)
{
    const long selStart = Sci(e, QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long selEnd = Sci(e, QsciScintillaBase::SCI_GETSELECTIONEND);
    if (o.backward)
        return selStart;
    // With "aa" selected at 0 to 2 in "aaa", the search starts at 1 and finds the overlapping
    // match at 1 to 3, which a start at 2 would miss.
    if (!o.regex && selEnd > selStart && e->SelText() == text)
        return Sci(e, QsciScintillaBase::SCI_POSITIONAFTER, static_cast<unsigned long>(selStart));
    return selEnd;
}

// Clamps start to the text and returns no hit for an empty pattern or when nothing is left in the
// search direction. A forward search from the very end therefore finds nothing, not even an empty
// match, and the replace loops rely on that to finish.
TSearchHit SearchText(TSyntaxMemo *e, const QString &text, const TSearchOptions &o, long start)
{
    const QByteArray pattern = text.toUtf8();
    const long length = Sci(e, QsciScintillaBase::SCI_GETLENGTH);
    start = qBound(0L, start, length);
    if (pattern.isEmpty() || (!o.backward && start >= length) || (o.backward && start <= 0))
        return {};
    Sci(e, QsciScintillaBase::SCI_SETSEARCHFLAGS, static_cast<unsigned long>(SearchFlags(o)));
    long from = start;
    for (;;) {
        // A target whose start lies behind its end makes the editor search backwards, so the
        // direction is given by the order of the two positions alone.
        Sci(e, QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(from),
            o.backward ? 0L : length);
        const long at = e->SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET,
            static_cast<unsigned long>(pattern.size()), pattern.constData());
        if (at < 0)
            return {};
        // A successful search moves the target onto the match, so its end has to be read before
        // the target is set again.
        TSearchHit hit { true, at, Sci(e, QsciScintillaBase::SCI_GETTARGETEND) };
        // The editor's whole-word rule does not apply to its regular expressions; check the
        // match against the same rule.
        if (!(o.regex && o.wholeWords)
            || Sci(e, QsciScintillaBase::SCI_ISRANGEWORD, static_cast<unsigned long>(hit.start),
                hit.end))
            return hit;
        // Goes on by one character after a match that is not a whole word. If 4 to 7 is rejected,
        // a forward search resumes at 5, and a backward one at 6, so that other matches
        // overlapping the rejected one are still tried.
        const long next = o.backward
            ? Sci(e, QsciScintillaBase::SCI_POSITIONBEFORE, static_cast<unsigned long>(hit.end))
            : Sci(e, QsciScintillaBase::SCI_POSITIONAFTER, static_cast<unsigned long>(hit.start));
        // Gives up when the position no longer moves or the text is used up; otherwise the same
        // match could be rejected for ever.
        if (o.backward ? (next >= from || next <= 0) : (next <= hit.start || next >= length))
            return {};
        from = next;
    }
}

void SelectHit(TSyntaxMemo *e, const TSearchHit &hit)
{
    Sci(e, QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(hit.start), hit.end);
}

// toInsert may be null and is written only on a hit. In a plain search the replacement goes in as
// typed, so \n stays two characters.
TSearchHit SearchReplacement(TSyntaxMemo *e, const QString &text, const QString &replacement,
    const TSearchOptions &o, long start, QString *toInsert)
{
    const TSearchHit hit = SearchText(e, text, o, start);
    // The groups of the match are read before anything else searches the editor.
    if (hit.found && toInsert)
        *toInsert = o.regex ? ExpandReplacement(e, hit, replacement) : replacement;
    return hit;
}

TSearchHit SearchForReplace(TSyntaxMemo *e, const QString &text, const QString &replacement,
    const TSearchOptions &o, long start, QString *toInsert)
{
    const TSearchHit hit = SearchReplacement(e, text, replacement, o, start, toInsert);
    if (hit.found)
        SelectHit(e, hit);
    return hit;
}

// Replaces whatever is selected, so the hit must have been selected just before.
bool ReplaceSelection(TSyntaxMemo *e, const QString &text)
{
    if (e->ReadOnly())
        return false;
    e->SetSelText(text);
    return true;
}

QString NotFoundText(const QString &text)
{
    return QStringLiteral("\"%1\" not found").arg(text);
}

QString ReplaceQuestionText(const QString &text, const QString &replacement)
{
    // Both texts go into one arg() call, so a "%2" typed in the first is not taken for a
    // placeholder.
    return QStringLiteral("Replace this instance of \"%1\" with \"%2\" ?").arg(text, replacement);
}

QString RegexError(const QString &pattern)
{
    // The editor matches with the standard library's ECMAScript engine on wide characters;
    // the same engine is asked here. It tells the fault but no position, so the position
    // comes from a second engine when that one sees a fault too.
    try {
        // Built only for the exception it throws on a bad pattern.
        const std::wregex re(pattern.toStdWString(), std::regex_constants::ECMAScript);
        (void)re;
        return {};
    } catch (const std::regex_error &err) {
        // The engine's own words, as the editor would meet them.
        const QString why = QString::fromLocal8Bit(err.what());
        QString text = QStringLiteral("Invalid regular expression \"%1\": %2").arg(pattern, why);
        const QRegularExpression other(pattern);
        // The second engine has a different syntax and may accept the pattern, in which case the
        // message gives no position. Its offset counts from 0 and is shown from 1.
        if (!other.isValid())
            text += QStringLiteral(" (at position %1)").arg(other.patternErrorOffset() + 1);
        return text;
    }
}

bool FindAndSelect(TSyntaxMemo *e, const QString &text, const TSearchOptions &o, QWidget *owner)
{
    if (!e || text.isEmpty())
        return false;
    // Checked before searching, because SearchText treats every negative answer from the editor as
    // no match.
    if (o.regex) {
        if (const QString error = RegexError(text); !error.isEmpty()) {
            ShowError(error, owner);
            return false;
        }
    }
    const TSearchHit hit = SearchText(e, text, o, SearchStart(e, text, o));
    if (!hit.found) {
        MessageDlg(NotFoundText(text), TMsgType::Information, mbOK, owner);
        return false;
    }
    SelectHit(e, hit);
    return true;
}

// --- the commands ---

TFindReplace::TFindReplace(const QString &programDir, QWidget *owner)
    : QObject(owner)
{
    const QString file = HistoryFileName(programDir);
    m_findDlg = new TEdFindDlg(file, owner);
    m_replDlg = new TEdReplDlg(file, owner);
    connect(m_findDlg, &TEdFindDlg::helpRequested, this, &TFindReplace::helpRequested);
}

// The dialogs are children of the owner, not of this object. If the owner has already destroyed
// them, the QPointers are null and delete does nothing.
TFindReplace::~TFindReplace()
{
    delete m_replDlg;
    delete m_findDlg;
}

TEdFindDlg *TFindReplace::FindDlg() const
{
    return m_findDlg;
}

TEdReplDlg *TFindReplace::ReplDlg() const
{
    return m_replDlg;
}

void TFindReplace::Find1Click(TSyntaxMemo *focusedEditor, QWidget *)
{
    if (!focusedEditor)
        return;
    const QString offered = focusedEditor->HasSelection() ? focusedEditor->SelText() : m_lastText;
    const TEdFindDlg::TFindChoice r = m_findDlg->ShowFind(offered, m_lastOptions, focusedEditor);
    // Taken over however the dialog was closed, so Find Next and Replace start from these values.
    m_lastText = r.text;
    m_lastOptions = r.options;
}

void TFindReplace::FindNext1Click(TSyntaxMemo *focusedEditor, QWidget *owner)
{
    if (!focusedEditor || m_lastText.isEmpty())
        return;
    m_findDlg->FindAgain(m_lastText, m_lastOptions, focusedEditor, owner);
}

void TFindReplace::SetActiveMainView(std::function<TSyntaxMemo *()> source)
{
    m_replDlg->SetEditorSource(std::move(source));
}

// A selection goes before the last find text. What is then typed in the replace dialog does not
// come back here, so Find Next keeps using the text from Find.
void TFindReplace::Replace1Click(TSyntaxMemo *focusedEditor, QWidget *)
{
    if (!focusedEditor || focusedEditor->ReadOnly())
        return;
    const QString offered = focusedEditor->HasSelection() ? focusedEditor->SelText() : m_lastText;
    m_replDlg->ShowReplace(offered, m_lastOptions, focusedEditor);
}

} // namespace keldo
