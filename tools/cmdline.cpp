// The command-line splitter and the shell script form of a command line.
#include "tools/cmdline.h"

#include <QVector>

namespace keldo
{

// The kind of a piece is not looked at and no quotes are added: "cc " with the value "my file.c"
// gives "cc my file.c". Splitting that again would break the value in two, so the result must not
// be used as a command line.
QString PlainText(const TCmdText &text)
{
    QString out;
    for (const TCmdPiece &p : text)
        out += p.text;
    return out;
}

TCmdText Normalized(const TCmdText &text)
{
    TCmdText out;
    for (const TCmdPiece &p : text) {
        if (p.kind == TCmdPiece::Text && p.text.isEmpty())
            continue;
        // Only direct neighbours are joined. A Value or Question between two Text pieces keeps
        // them apart, while an empty Text does not, as it was skipped above.
        if (p.kind == TCmdPiece::Text && !out.isEmpty() && out.back().kind == TCmdPiece::Text)
            out.back().text += p.text;
        else
            out.push_back(p);
    }
    return out;
}

namespace
{

    bool IsBlank(QChar c)
    {
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
    }

} // namespace

// Joining first puts the blanks at an end into one piece, so looking at the first and last piece
// is enough. " cc ", a value and "  " become "cc " and the value; the blank before the value stays
// because it separates words.
TCmdText Trimmed(const TCmdText &text)
{
    TCmdText out = Normalized(text);
    auto firstText = [&]() -> TCmdPiece * {
        return (!out.isEmpty() && out.front().kind == TCmdPiece::Text) ? &out.front() : nullptr;
    };
    if (TCmdPiece *p = firstText()) {
        int i = 0;
        while (i < p->text.size() && IsBlank(p->text[i]))
            ++i;
        p->text.remove(0, i);
    }
    if (!out.isEmpty() && out.back().kind == TCmdPiece::Text) {
        QString &s = out.back().text;
        int n = s.size();
        while (n > 0 && IsBlank(s[n - 1]))
            --n;
        s.truncate(n);
    }
    // Trimming can leave a piece of blanks empty; this second pass drops it, so a text of blanks
    // alone comes back with no pieces.
    return Normalized(out);
}

namespace
{

    // A word of the split text and where it ends in the pieces, so the shell form can take
    // the rest of the text as written.
    struct TWord {
        QString text;
        // Set once a value that is not empty has gone into the word. The search for shell options
        // stops at such a word, so a file named "-c" is not taken for an option.
        bool hasValue = false;
        int endPiece = 0; // the word ends before character endOffset of piece endPiece
        int endOffset = 0;
    };

    // The word and quote states live outside the loop over the pieces, so a word may span several:
    // "-I", the value "my dir" and "/x" give the single word "-Imy dir/x". A Question piece
    // neither adds text nor ends a word.
    QVector<TWord> SplitWords(const TCmdText &pieces)
    {
        QVector<TWord> words;
        TWord cur;
        bool inWord = false;
        bool inQuote = false;
        // The end recorded is the blank that closed the word, not the character after it; the
        // script part later skips that blank itself.
        auto finish = [&](int piece, int offset) {
            cur.endPiece = piece;
            cur.endOffset = offset;
            words.push_back(cur);
            cur = TWord();
            inWord = false;
        };
        for (int pi = 0; pi < pieces.size(); ++pi) {
            const TCmdPiece &p = pieces[pi];
            if (p.kind == TCmdPiece::Question)
                continue;
            if (p.kind == TCmdPiece::Value) {
                if (!p.text.isEmpty()) {
                    cur.text += p.text;
                    cur.hasValue = true;
                    inWord = true;
                }
                continue;
            }
            const QString &s = p.text;
            for (int i = 0; i < s.size(); ++i) {
                const QChar c = s[i];
                if (inQuote) {
                    if (c == u'"') {
                        // Inside quotes a pair gives one quote and both characters are used up:
                        // "a""b" becomes a"b. The pair is recognised only within one piece.
                        if (i + 1 < s.size() && s[i + 1] == u'"') {
                            cur.text += u'"';
                            ++i;
                        } else {
                            inQuote = false;
                        }
                    } else {
                        cur.text += c;
                    }
                } else if (IsBlank(c)) {
                    if (inWord)
                        finish(pi, i);
                } else if (c == u'"') {
                    inQuote = true;
                    // Marking the word at the opening quote, before it has any text, is what makes
                    // "" an empty argument.
                    inWord = true;
                } else {
                    cur.text += c;
                    inWord = true;
                }
            }
        }
        // The last word has no blank after it, and a quote left open ends here too. Its end is set
        // past the last piece, so a script search that starts there finds nothing.
        if (inWord)
            finish(pieces.size(), 0);
        return words;
    }

    QString BaseName(const QString &program)
    {
        // lastIndexOf gives -1 when a separator is absent, so a bare name is kept whole from index
        // 0. C:\bin\SH.EXE gives SH.
        const int cut = qMax(program.lastIndexOf(u'/'), program.lastIndexOf(u'\\'));
        QString name = program.mid(cut + 1);
        if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
            name.chop(4);
        return name;
    }

    // Where the shell would be at the end of the script written so far: only used to choose
    // how a parameter reference is written so that the value stays one word. A wrong guess
    // can change how a value is split, never make it code: the value is not in the script.
    class TShellContext
    {
    public:
        // The innermost construct decides how a reference is written. Sub covers both $( ) and
        // plain parentheses, and Top is the bottom of the stack.
        enum Ctx { Top, DoubleQuote, SingleQuote, Sub, Backtick, Brace, Arith };

        // The stack and the pending escape outlast the call, so a quote opened in the text before
        // a value is still open when Reference is asked about that value.
        void Feed(const QString &s)
        {
            for (int i = 0; i < s.size(); ++i) {
                const QChar c = s[i];
                const QChar next = i + 1 < s.size() ? s[i + 1] : QChar();
                const QChar next2 = i + 2 < s.size() ? s[i + 2] : QChar();
                if (m_escape) {
                    m_escape = false;
                    continue;
                }
                // Push and Pop change the vector this reference points into, so no branch may use
                // top after calling either.
                Frame &top = m_stack.back();
                // Must come before the backslash test: between single quotes a backslash is an
                // ordinary character and only the closing quote counts.
                if (top.ctx == SingleQuote) {
                    if (c == u'\'')
                        Pop();
                    continue;
                }
                if (c == u'\\') {
                    m_escape = true;
                    continue;
                }
                // Tested before "$(", which would also match and take an arithmetic expansion for
                // a command substitution.
                if (c == u'$' && next == u'(' && next2 == u'(') {
                    Push(Arith);
                    i += 2;
                    continue;
                }
                if (c == u'$' && next == u'(') {
                    Push(Sub);
                    ++i;
                    continue;
                }
                if (c == u'$' && next == u'{') {
                    Push(Brace);
                    ++i;
                    continue;
                }
                if (c == u'`') {
                    if (top.ctx == Backtick)
                        Pop();
                    else
                        Push(Backtick);
                    continue;
                }
                // Placed after the tests for $(, ${ and backticks because those still work inside
                // double quotes; the other characters below are plain text there.
                if (top.ctx == DoubleQuote) {
                    if (c == u'"')
                        Pop();
                    continue;
                }
                if (top.ctx == Arith) {
                    if (c == u'(') {
                        ++top.depth;
                    } else if (c == u')') {
                        // depth counts the inner parentheses so that they do not end the
                        // expansion. In $((1+(2))) the first ")" brings depth from 1 to 0, and the
                        // next two close the whole.
                        if (top.depth > 0) {
                            --top.depth;
                        } else if (next == u')') {
                            Pop();
                            ++i;
                        }
                    }
                    continue;
                }
                if (c == u'\'') {
                    Push(SingleQuote);
                } else if (c == u'"') {
                    Push(DoubleQuote);
                } else if (c == u'(' && top.ctx != Brace) {
                    Push(Sub);
                } else if (c == u')' && top.ctx == Sub) {
                    Pop();
                } else if (c == u'}' && top.ctx == Brace) {
                    Pop();
                }
            }
        }

        // The braces keep ${10} from being read as $1 followed by 0, and keep digits written after
        // the value apart from the number. Inside double quotes, quotes of its own would close the
        // outer ones. Inside single quotes the stretch is closed, the reference put in double
        // quotes and the stretch reopened: 'a '"${1}"' b'. Each form leaves the context as it was,
        // so the reference is not fed back.
        QString Reference(int n) const
        {
            const QString ref = QStringLiteral("${%1}").arg(n);
            switch (m_stack.back().ctx) {
            case DoubleQuote:
            case Arith:
                return ref;
            case SingleQuote:
                return QStringLiteral("'\"") + ref + QStringLiteral("\"'");
            default:
                return u'"' + ref + u'"';
            }
        }

    private:
        struct Frame {
            Ctx ctx;
            // Open parentheses inside an arithmetic expansion; the other contexts do not use it.
            int depth = 0;
        };
        void Push(Ctx c) { m_stack.push_back(Frame { c, 0 }); }
        void Pop()
        {
            // The bottom frame stays, so m_stack.back() is valid even when the script closes more
            // than it opened.
            if (m_stack.size() > 1)
                m_stack.pop_back();
        }

        QVector<Frame> m_stack { Frame { Top, 0 } };
        bool m_escape = false;
    };

    // True for an option cluster that carries -c: "-c", "-ec", "-xc".
    bool IsScriptOption(const QString &w)
    {
        // Long options are refused here, since "--norc" also has a "c" in it. The test is
        // case-sensitive, so "-C" does not count.
        if (w.size() < 2 || w[0] != u'-' || w[1] == u'-')
            return false;
        for (int i = 1; i < w.size(); ++i)
            if (!w[i].isLetter())
                return false;
        return w.contains(u'c');
    }

} // namespace

bool IsPosixShell(const QString &program)
{
    static const QStringList shells { QStringLiteral("sh"), QStringLiteral("bash"),
        QStringLiteral("dash"), QStringLiteral("ksh"), QStringLiteral("mksh"),
        QStringLiteral("zsh"), QStringLiteral("ash") };
    // The whole base name must match: /bin/bash and SH.EXE do, mybash does not.
    return shells.contains(BaseName(program), Qt::CaseInsensitive);
}

// Without a shell script the words become the arguments directly. With one, the words up to the
// option are kept and the rest is taken from the pieces again, unsplit: sh -c cp, the value "a
// b.c" and out give the arguments -c, cp "${1}" out, sh and a b.c.
TCommandLine SplitCommandLine(const TCmdText &text)
{
    // The words hold indexes into these joined pieces, so the script loop below must walk this
    // same list and not the text passed in.
    const TCmdText pieces = Normalized(text);
    const QVector<TWord> words = SplitWords(pieces);
    TCommandLine line;
    if (words.isEmpty())
        return line;
    line.program = words[0].text;

    int scriptWord = -1;
    if (IsPosixShell(words[0].text)) {
        for (int w = 1; w < words.size(); ++w) {
            const QString &t = words[w].text;
            // The first operand, "--" or a word with a value ends the search; a "-c" after it
            // belongs to the script file or program being run.
            if (words[w].hasValue || t == QLatin1String("--") || t.size() < 2
                || (t[0] != u'-' && t[0] != u'+'))
                break;
            if (IsScriptOption(t)) {
                scriptWord = w;
                break;
            }
            // In bash -o pipefail -c ..., the word pipefail would otherwise count as an operand
            // and end the search before -c.
            if (t == QLatin1String("-o") || t == QLatin1String("+o") || t == QLatin1String("-O")
                || t == QLatin1String("+O"))
                ++w; // the option's own argument
        }
    }
    if (scriptWord < 0) {
        for (int w = 1; w < words.size(); ++w)
            line.arguments << words[w].text;
        return line;
    }

    for (int w = 1; w <= scriptWord; ++w)
        line.arguments << words[w].text;
    line.viaShell = true;

    // The rest of the text as written, values as parameters of the script.
    QString script;
    QStringList values;
    TShellContext context;
    const TWord &opt = words[scriptWord];
    bool leading = true;
    // Starts in the piece where the option ended, since the script may begin in the middle of that
    // piece.
    for (int pi = opt.endPiece; pi < pieces.size(); ++pi) {
        const TCmdPiece &p = pieces[pi];
        if (p.kind == TCmdPiece::Question)
            continue;
        if (p.kind == TCmdPiece::Value) {
            // An empty value adds nothing here either.
            if (p.text.isEmpty())
                continue;
            // Once a value stands first, blanks after it are part of the script and must stay.
            leading = false;
            values << p.text;
            // The value is appended first, so its count is its parameter number, starting at 1.
            script += context.Reference(values.size());
            continue;
        }
        QString s = pi == opt.endPiece ? p.text.mid(opt.endOffset) : p.text;
        if (leading) {
            int i = 0;
            while (i < s.size() && IsBlank(s[i]))
                ++i;
            s.remove(0, i);
            if (!s.isEmpty())
                leading = false;
        }
        // Only written text is fed; a quote or bracket in a file name must not change the context
        // for the values after it.
        context.Feed(s);
        script += s;
    }
    int n = script.size();
    while (n > 0 && IsBlank(script[n - 1]))
        --n;
    script.truncate(n);
    // With nothing after the option, viaShell is true but scriptIndex stays -1, so the index must
    // be checked before it is used.
    if (!script.isEmpty() || !values.isEmpty()) {
        line.scriptIndex = line.arguments.size();
        line.arguments << script;
    }
    // A shell gives the first argument after a -c script to $0. The shell's name fills that place;
    // without it the first value would land in $0 and ${1} would name the second.
    if (!values.isEmpty())
        line.arguments << BaseName(line.program) << values;
    return line;
}

TCommandLine SplitCommandLine(const QString &text)
{
    return SplitCommandLine(TCmdText { TCmdPiece { TCmdPiece::Text, text } });
}

// A single quote cannot be escaped inside single quotes, so the stretch is closed, an escaped
// quote added and a new one opened: it's becomes 'it'\''s'. An empty value gives '', still one
// word.
QString ShellQuote(const QString &value)
{
    QString out = QStringLiteral("'");
    for (const QChar c : value) {
        if (c == u'\'')
            out += QStringLiteral("'\\''");
        else
            out += c;
    }
    out += u'\'';
    return out;
}

namespace
{

    // Accepts only ASCII letters, digits and the listed signs. An empty word is refused so that it
    // shows as '' instead of vanishing, and any other character, such as an accented letter,
    // merely leads to quoting.
    bool PlainWord(const QString &w)
    {
        if (w.isEmpty())
            return false;
        for (const QChar c : w) {
            const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
                || (c >= u'0' && c <= u'9') || QStringLiteral("_-./,:@%+=").contains(c);
            if (!ok)
                return false;
        }
        return true;
    }

} // namespace

QString DisplayCommandLine(const TCommandLine &line)
{
    QStringList out;
    // A script holding "${1}" has characters outside the plain set, so it is shown in single
    // quotes and a shell it is pasted into does not expand it too early.
    for (const QString &w : line.All())
        out << (PlainWord(w) ? w : ShellQuote(w));
    return out.join(u' ');
}

} // namespace keldo
