// A slow, literal reading of the filter language, statement text searched on every line.
#include "referencefilter.h"

#include <QHash>

namespace keldo::test
{

namespace
{

    // Only a to z change, so accented letters still compare exactly. The length stays the same,
    // which lets callers search the upper-case copy and cut the original text at the index found.
    QString Up(const QString &s)
    {
        QString r = s;
        for (QChar &c : r)
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - 32);
        return r;
    }

    // Cuts blanks at both ends; with tabs false a tab counts as text and stops the cut.
    QString Trim(const QString &s, bool tabs = true)
    {
        auto blank = [tabs](QChar c) { return c == u' ' || (tabs && c == u'\t'); };
        int b = 0, e = int(s.size());
        while (b < e && blank(s[b]))
            ++b;
        while (e > b && blank(s[e - 1]))
            --e;
        return s.mid(b, e - b);
    }

    // State of one filtered line: the variables under upper-case names, and the first error. Once
    // error is set, Statement returns an empty string and assigns nothing.
    struct TRef {
        QHash<QString, QString> vars;
        QString error;

        // Leading blanks are skipped, but a trailing one makes the conversion fail, as do empty
        // text and a lone sign. On failure v keeps its value and the message quotes the text as
        // passed in.
        bool Int(const QString &text, int *v)
        {
            QString t = text;
            int i = 0;
            while (i < t.size() && (t[i] == u' ' || t[i] == u'\t'))
                ++i;
            t = t.mid(i);
            bool digits = !t.isEmpty();
            for (int k = 0; k < t.size(); ++k) {
                const bool sign = k == 0 && (t[k] == u'-' || t[k] == u'+');
                if (!sign && !t[k].isDigit())
                    digits = false;
                // isDigit also accepts the digits of other scripts, so anything outside ASCII is
                // ruled out here.
                if (!sign && t[k].unicode() > 127)
                    digits = false;
            }
            bool ok = false;
            const qlonglong n = digits ? t.toLongLong(&ok) : 0;
            if (!ok || n < INT_MIN || n > INT_MAX) {
                if (error.isEmpty())
                    error = QStringLiteral("'%1' is not a valid integer value").arg(text);
                return false;
            }
            *v = int(n);
            return true;
        }

        // A length equal to the limit passes. The 64-bit argument lets callers add string sizes
        // without overflow.
        bool TooLong(qint64 n)
        {
            if (n <= kMaxFilterText)
                return false;
            if (error.isEmpty())
                error = QStringLiteral("Filter script text longer than %1 characters")
                            .arg(kMaxFilterText);
            return true;
        }

        // Evaluates a statement by text search and calls itself on operands and arguments, each
        // time with shorter text, so the recursion ends. Operators split at their first
        // occurrence: 10-3-2 becomes 10 minus the value of 3-2, which is 9.
        QString Statement(const QString &text)
        {
            if (!error.isEmpty())
                return {};
            // The order is the priority, as the first name found anywhere in the text wins.
            // Operators come before functions, so $LENGTH(A)-1 is a subtraction, and $COPY comes
            // last because the two longer names contain it.
            static const char *names[] = { "-", "+", "$INSERT", "$LENGTH", "$DELRSPACE",
                "$ADDSPACE", "$CONCAT", "$POS", "$DELETE", "$COPYASYMB", "$COPY2SYMB", "$COPY" };
            const QString up = Up(text);
            int found = -1;
            for (int i = 0; i < 12 && found < 0; ++i)
                if (up.contains(QLatin1String(names[i])))
                    found = i;
            QString target;
            bool hasTarget = false;
            QString expr = text;
            const int eq = int(text.indexOf(u'='));
            if (eq >= 0) {
                hasTarget = true;
                target = Up(Trim(text.left(eq)));
                expr = text.mid(eq + 1);
            }
            expr = Trim(expr);
            QString value;
            if (found < 0) {
                if (!expr.isEmpty()) {
                    // A variable name wins over a literal; an unknown name stands for its own
                    // text. A quoted literal ends at its second quote, or at the end of the text
                    // if there is none.
                    if (vars.contains(Up(expr)))
                        value = vars.value(Up(expr));
                    else if (expr.startsWith(u'"')) {
                        const int close = int(expr.indexOf(u'"', 1));
                        value = close < 0 ? expr.mid(1) : expr.mid(1, close - 1);
                    } else
                        value = expr;
                }
            } else if (found < 2) {
                // The operator may have been found in the target only; then p is negative, the
                // left operand is empty and Int reports it.
                const int p = int(expr.indexOf(found == 0 ? u'-' : u'+'));
                const QString a = Statement(p < 0 ? QString() : expr.left(p));
                const QString b = Statement(p < 0 ? expr : expr.mid(p + 1));
                int x = 0, y = 0;
                if (!error.isEmpty() || !Int(a, &x) || !Int(b, &y))
                    return {};
                const qint64 r = found == 0 ? qint64(x) - y : qint64(x) + y;
                // The sum is formed in 64 bits and then wrapped to 32: 2147483647+1 gives
                // -2147483648.
                value = QString::number(qint32(quint32(quint64(r))));
            } else {
                QString inner = expr;
                const int open = int(inner.indexOf(u'('));
                if (open >= 0)
                    inner = inner.mid(open + 1);
                // Drops the last character as the closing parenthesis, without looking at it. The
                // earlier Trim makes sure that no blank stands there instead.
                inner.chop(1);
                // Empty parts vanish and later arguments move up: $CONCAT(a,,b) has two arguments.
                // Commas inside quotes were replaced before, so they do not split.
                QStringList parts = inner.split(u',', Qt::SkipEmptyParts);
                while (parts.size() > 10)
                    parts.removeLast();
                // An argument is evaluated when it is asked for. A missing one is empty text,
                // which num then reports as an invalid integer.
                auto arg
                    = [&](int i) { return i < parts.size() ? Statement(parts[i]) : QString(); };
                auto num = [&](int i, int *v) {
                    const QString a = arg(i);
                    return error.isEmpty() && Int(a, v);
                };
                const QString fn = QLatin1String(names[found]);
                if (fn == u"$INSERT") {
                    const QString sub = arg(0);
                    QString s = arg(1);
                    int n = 0;
                    if (!num(2, &n) || TooLong(qint64(sub.size()) + s.size()))
                        return {};
                    // A position outside the text is moved to its nearest end. Inserting X into
                    // abc at 2 gives aXbc, at 0 Xabc and at 99 abcX.
                    n = qBound(1, n, int(s.size()) + 1);
                    value = s.left(n - 1) + sub + s.mid(n - 1);
                } else if (fn == u"$LENGTH") {
                    value = QString::number(arg(0).size());
                } else if (fn == u"$DELRSPACE") {
                    value = Trim(arg(0), false);
                } else if (fn == u"$ADDSPACE") {
                    QString s = arg(0);
                    int n = 0;
                    if (!num(1, &n))
                        return {};
                    // n is the wanted total length, so ab with 5 gets three blanks; a text already
                    // that long is left as it is. The limit is tested before the blanks are
                    // allocated.
                    if (n > s.size()) {
                        if (TooLong(n))
                            return {};
                        s += QString(n - s.size(), u' ');
                    }
                    value = s;
                } else if (fn == u"$CONCAT") {
                    qint64 total = 0;
                    for (int i = 0; i < 10; ++i) {
                        const QString a = arg(i);
                        total += a.size();
                        value += a;
                        if (TooLong(total))
                            return {};
                    }
                } else if (fn == u"$POS") {
                    const QString sub = Up(arg(0)), s = Up(arg(1));
                    // Positions count from 1 and 0 means not found. Empty text needs its own case,
                    // since indexOf would find it at the start and give 1.
                    value = QString::number(sub.isEmpty() ? 0 : s.indexOf(sub) + 1);
                } else if (fn == u"$DELETE") {
                    QString s = arg(0);
                    int n = 0, m = 0;
                    if (!num(1, &n) || !num(2, &m))
                        return {};
                    // A start outside the text or a count below 1 changes nothing. The 64-bit sum
                    // keeps a huge m from overflowing: abcdef with 2 and 3 gives aef.
                    if (n >= 1 && n <= s.size() && m > 0)
                        s = s.left(n - 1) + s.mid(qint64(n - 1) + m);
                    value = s;
                } else if (fn == u"$COPYASYMB") {
                    const QString src = arg(0), sym = arg(1);
                    const int p = sym.isEmpty() ? -1 : int(Up(src).indexOf(Up(sym)));
                    // The copy starts one character after the start of the match, however long sym
                    // is. Without a match the whole source is the result.
                    value = p < 0 ? src : src.mid(p + 1);
                } else if (fn == u"$COPY2SYMB") {
                    const QString src = arg(0), sym = arg(1);
                    // Only the first character of sym counts. It is upper-cased while the source
                    // is not, so a letter matches only a capital in the source.
                    const int p = sym.isEmpty() ? -1 : int(src.indexOf(Up(sym.left(1))));
                    value = p < 0 ? src : src.left(p);
                } else {
                    const QString src = arg(0);
                    int n = 0, m = 0;
                    if (!num(1, &n) || !num(2, &m))
                        return {};
                    // A negative length would make mid copy up to the end, hence the separate case
                    // for m below 1.
                    value = m <= 0 ? QString() : src.mid(qMax(n, 1) - 1, m);
                }
            }
            if (!error.isEmpty())
                return {};
            if (hasTarget)
                vars.insert(target, value);
            return value;
        }

        bool Condition(const QString &cond)
        {
            // Two-character operators come first, because a search for < would also hit <> and <=.
            for (const char *op : { "<>", "<=", ">=", "<", ">", "=" }) {
                const int p = int(cond.indexOf(QLatin1String(op)));
                if (p < 0)
                    continue;
                // Both sides are compared as text, without regard to ASCII case or outer blanks,
                // so 10 is less than 9.
                const QString a = Trim(Up(Statement(cond.left(p))));
                const QString b = Trim(Up(Statement(cond.mid(p + int(strlen(op))))));
                const int k = a.compare(b);
                const QString o = QLatin1String(op);
                if (o == u"<>")
                    return k != 0;
                if (o == u"<=")
                    return k <= 0;
                if (o == u">=")
                    return k >= 0;
                if (o == u"<")
                    return k < 0;
                if (o == u">")
                    return k > 0;
                return k == 0;
            }
            // Without an operator the condition holds if its value is not empty. An unknown name
            // is its own text and therefore true, an empty variable false.
            return !Statement(cond.mid(1)).isEmpty();
        }
    };

} // namespace

// Runs the whole script for a single line with fresh variables, so nothing carries over to the
// next line.
TFilterLineResult ReferenceFilterLine(const QString &line, const QStringList &script)
{
    TRef r;
    QString in = line;
    in.replace(u',', QChar(1));
    r.vars.insert(QStringLiteral("INPUT"), in);
    r.vars.insert(QStringLiteral("OUTPUT"), QString());
    // Then runs statements up to ELSE and skips on to ENDIF. Skip after a false condition looks
    // for ELSE and returns to Normal, where the ENDIF line is plain text whose value is dropped.
    enum { Normal, Then, Skip } state = Normal;
    QString keyword;
    for (const QString &s : script) {
        // The added blanks let a keyword at either end of the line match the searches for " REM ",
        // " IF " and the others.
        QString t = u' ' + s + u' ';
        const int rem = int(Up(t).indexOf(QLatin1String(" REM ")));
        if (rem >= 0)
            t = t.left(rem);
        if (Trim(t, false).isEmpty())
            continue;
        // Must come before the upper-case copy is made, so that conditions see the replaced commas
        // too.
        bool quoted = false;
        for (QChar &c : t) {
            if (c == u'"')
                quoted = !quoted;
            else if (quoted && c == u',')
                c = QChar(1);
        }
        const QString up = Up(t);
        if (state == Normal) {
            if (up.contains(QLatin1String(" IF "))) {
                QString cond = up;
                cond.replace(QLatin1String(" IF "), QLatin1String(" "));
                keyword = QStringLiteral(" ELSE ");
                state = r.Condition(cond) ? Then : Skip;
            } else {
                r.Statement(t);
            }
        } else if (state == Then) {
            if (up.contains(keyword)) {
                keyword = QStringLiteral(" ENDIF ");
                state = Skip;
            } else {
                r.Statement(t);
            }
        } else if (up.contains(keyword)) {
            state = Normal;
        }
        // Also covers errors raised inside a condition, whose result then no longer matters.
        if (!r.error.isEmpty())
            return { QString(), r.error };
    }
    QString out = r.vars.value(QStringLiteral("OUTPUT"));
    out.replace(QChar(1), u',');
    return { out, QString() };
}

} // namespace keldo::test
