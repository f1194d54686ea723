// Filter-script compiler and interpreter.
//
// The language is defined by text search: every statement is searched for the operator
// and function names in a fixed order, split at its first "=", and so on. All of that
// depends only on the script text, so it is done once here; at run time only the
// variable table changes, and with it whether a bare word stands for a variable or for
// itself.
#include "tools/filterscript.h"

#include "platform/blanks.h"

#include <QHash>

#include <array>
#include <vector>

namespace keldo
{

namespace
{

    constexpr QChar kComma = u',';
    // Replaces commas in quoted script text and in the input line alike. Both need the same mark,
    // or a quoted "," in the script could not be found in INPUT; Run() turns it back into a comma
    // in OUTPUT.
    constexpr QChar kCommaMark = QChar(1); // a comma that is data, not an argument separator
    constexpr int kMaxDepth = 256; // nesting of statements inside one script line
    // Slots are handed out in order of first use, so Compile() has to register INPUT and OUTPUT
    // before any script line for these two numbers to hold.
    constexpr int kInputSlot = 0;
    constexpr int kOutputSlot = 1;

    enum class TOp : quint8 {
        Literal,
        Variable,
        Sub,
        Add,
        Insert,
        Length,
        DelRSpace,
        AddSpace,
        ConCat,
        Pos,
        Delete,
        CopyASymb,
        Copy2Symb,
        Copy,
    };

    // Search order decides: "-" and "+" before any function, $Copy2Symb and $CopyASymb
    // before $Copy.
    struct TOpName {
        const char16_t *name;
        TOp op;
        int arity; // arguments the function evaluates
    };
    // The first entry found anywhere in the statement wins, not the leftmost one. "N =
    // $Length(S)-1" is therefore a subtraction whose left operand, "$Length(S)", is compiled as a
    // statement of its own.
    constexpr std::array<TOpName, 12> kOps { {
        { u"-", TOp::Sub, 0 },
        { u"+", TOp::Add, 0 },
        { u"$INSERT", TOp::Insert, 3 },
        { u"$LENGTH", TOp::Length, 1 },
        { u"$DELRSPACE", TOp::DelRSpace, 1 },
        { u"$ADDSPACE", TOp::AddSpace, 2 },
        { u"$CONCAT", TOp::ConCat, 10 },
        { u"$POS", TOp::Pos, 2 },
        { u"$DELETE", TOp::Delete, 3 },
        { u"$COPYASYMB", TOp::CopyASymb, 2 },
        { u"$COPY2SYMB", TOp::Copy2Symb, 2 },
        { u"$COPY", TOp::Copy, 3 },
    } };

    enum class TCmp : quint8 { None, NE, LE, GE, LT, GT, EQ };
    // Two-character operators come first; with "<" ahead of "<=", "A<=B" would split into "A" and
    // "=B".
    constexpr std::array<std::pair<const char16_t *, TCmp>, 6> kCmps { {
        { u"<>", TCmp::NE },
        { u"<=", TCmp::LE },
        { u">=", TCmp::GE },
        { u"<", TCmp::LT },
        { u">", TCmp::GT },
        { u"=", TCmp::EQ },
    } };

    bool IsBlank(QChar c)
    {
        return c == u' ' || c == u'\t';
    }

    QStringView TrimBlanks(QStringView s)
    {
        qsizetype b = 0, e = s.size();
        while (b < e && IsBlank(s[b]))
            ++b;
        while (e > b && IsBlank(s[e - 1]))
            --e;
        return s.mid(b, e - b);
    }

    // Case rules of the language are those of A-Z only; positions never shift.
    inline QChar AsciiUpper(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - 32)) : c;
    }

    QString AsciiUpper(QStringView s)
    {
        QString r(s.size(), Qt::Uninitialized);
        QChar *d = r.data();
        for (qsizetype i = 0; i < s.size(); ++i)
            d[i] = AsciiUpper(s[i]);
        return r;
    }

    // First position of needle in hay, letters compared without regard to case (A-Z).
    qsizetype IndexOfNoCase(QStringView hay, QStringView needle)
    {
        const qsizetype n = needle.size();
        // An empty needle counts as found at 0, so callers that want "not found" for it test for
        // that first.
        if (n == 0 || n > hay.size())
            return n == 0 ? 0 : -1;
        const QChar first = AsciiUpper(needle[0]);
        for (qsizetype i = 0; i + n <= hay.size(); ++i) {
            if (AsciiUpper(hay[i]) != first)
                continue;
            qsizetype k = 1;
            while (k < n && AsciiUpper(hay[i + k]) == AsciiUpper(needle[k]))
                ++k;
            if (k == n)
                return i;
        }
        return -1;
    }

    // Text to 32-bit integer as the run-time library converts it: leading blanks, an optional
    // sign, decimal digits and nothing after them.
    bool ToInt(const QString &text, int *value)
    {
        qsizetype i = 0;
        const qsizetype n = text.size();
        while (i < n && IsBlank(text[i]))
            ++i;
        bool negative = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negative = text[i] == u'-';
            ++i;
        }
        // Empty text, blanks alone or a lone sign end here, which is why a missing numeric
        // argument ends the run with an error.
        if (i == n)
            return false;
        qint64 v = 0;
        for (; i < n; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            v = v * 10 + (c - u'0');
            // The limit is one above INT_MAX so that "-2147483648" gets through; "2147483648"
            // passes here too and is refused by the range test below. Testing after each digit
            // keeps v from overflowing on long input.
            if (v > qint64(INT_MAX) + 1)
                return false;
        }
        v = negative ? -v : v;
        if (v < INT_MIN || v > INT_MAX)
            return false;
        *value = int(v);
        return true;
    }

    QString NotAnInteger(const QString &text)
    {
        return QStringLiteral("'%1' is not a valid integer value").arg(text);
    }

} // namespace

// ---- The compiled program ----

struct TFilterScript::TProgram {
    // Nodes refer to each other by index, since the vector may move its elements as it grows. A
    // node's children are the argCount entries of args from argBegin on.
    struct TNode {
        TOp op = TOp::Literal;
        int target = -1; // slot that receives the value, or -1
        int slot = -1; // Variable: the slot looked up
        int argBegin = 0; // into args; -1 entries are missing arguments (empty)
        int argCount = 0;
        QString text; // Literal: the value; Variable: the value when not assigned
        QString key; // Variable before linking: the upper-cased name
    };
    struct TCondition {
        TCmp cmp = TCmp::None;
        int left = -1; // None: the statement whose value must be non-empty
        int right = -1;
    };
    struct TLine {
        bool blank = true;
        bool hasIf = false;
        bool hasElse = false;
        bool hasEndif = false;
        int statement = -1;
        TCondition condition;
    };

    std::vector<TNode> nodes;
    std::vector<int> args;
    std::vector<TLine> lines;
    QHash<QString, int> names; // upper-cased variable name -> slot
    QString error;

    // Gives a name its slot, making one at first sight. Numbers run from 0 without gaps, so
    // names.size() is the length Run() needs for its tables.
    int SlotOf(QStringView name)
    {
        const QString key = AsciiUpper(name);
        auto it = names.find(key);
        if (it != names.end())
            return *it;
        const int s = int(names.size());
        names.insert(key, s);
        return s;
    }

    int AddNode(TNode n)
    {
        nodes.push_back(std::move(n));
        return int(nodes.size()) - 1;
    }

    int CompileStatement(QStringView text, int depth);
    int CompileExpression(TOp op, int arity, QStringView expr, int depth);
    TCondition CompileCondition(const QString &cond, int depth);
    void CompileLine(const QString &source);
    void Link();
};

// Finds the operation in the whole text, takes what stands left of the first "=" as the variable
// to set, and hands the rest to CompileExpression(), which calls back here for each operand or
// argument. "Out = $Length(S)" gives a Length node whose target is the slot of OUT and whose one
// argument is the node for S.
int TFilterScript::TProgram::CompileStatement(QStringView text, int depth)
{
    // Only the first such error is kept. lines does not yet hold the current line, hence the + 1.
    // The empty literal gives the caller a valid index, and Run() refuses a program with an error.
    if (depth > kMaxDepth) {
        if (error.isEmpty())
            error = QStringLiteral("Filter script line %1 is nested too deeply")
                        .arg(lines.size() + 1);
        return AddNode({});
    }
    const QString upper = AsciiUpper(text);
    TOp op = TOp::Literal;
    int arity = 0;
    for (const TOpName &e : kOps) {
        if (upper.contains(QStringView(e.name))) {
            op = e.op;
            arity = e.arity;
            break;
        }
    }
    int target = -1;
    QStringView expr = text;
    const qsizetype eq = text.indexOf(u'=');
    if (eq >= 0) {
        target = SlotOf(TrimBlanks(text.left(eq)));
        expr = text.mid(eq + 1);
    }
    const int node = CompileExpression(op, arity, TrimBlanks(expr), depth);
    nodes[node].target = target;
    return node;
}

int TFilterScript::TProgram::CompileExpression(TOp op, int arity, QStringView expr, int depth)
{
    TNode n;
    n.op = op;
    switch (op) {
    case TOp::Literal:
    case TOp::Variable:
        if (expr.isEmpty()) {
            n.op = TOp::Literal;
            return AddNode(std::move(n));
        }
        n.op = TOp::Variable;
        // Whether this is a variable stays open until Link(): key serves that lookup, and text is
        // the value if the name turns out not to be one.
        n.key = AsciiUpper(expr);
        if (expr[0] == u'"') {
            // Quoted text ends at the next quote or, without one, at the end of the expression: in
            // "abc" close is 4 and mid(1, 3) gives abc.
            const qsizetype close = expr.indexOf(u'"', 1);
            n.text = (close < 0 ? expr.mid(1) : expr.mid(1, close - 1)).toString();
        } else {
            n.text = expr.toString();
        }
        return AddNode(std::move(n));
    case TOp::Sub:
    case TOp::Add: {
        // The operator may have been found left of the "=" only; then the left side is
        // empty and the conversion fails, as it would for any other non-number.
        const qsizetype p = expr.indexOf(op == TOp::Sub ? u'-' : u'+');
        const QStringView left = p < 0 ? QStringView() : expr.left(p);
        const QStringView right = p < 0 ? expr : expr.mid(p + 1);
        // The right part is searched again for operators, so "9-2-3" groups as 9-(2-3) and gives
        // 10. "5+3-2" is split at "-" first and gives 6.
        const int l = CompileStatement(left, depth + 1);
        const int r = CompileStatement(right, depth + 1);
        // Taken after the operands are compiled, because they append their own entries to args and
        // the entries of one node have to lie side by side.
        n.argBegin = int(args.size());
        n.argCount = 2;
        args.push_back(l);
        args.push_back(r);
        return AddNode(std::move(n));
    }
    default:
        break;
    }
    // A function: after the first "(", less the last character, split at commas.
    const qsizetype open = expr.indexOf(u'(');
    QStringView inner = open < 0 ? expr : expr.mid(open + 1);
    if (!inner.isEmpty())
        inner.chop(1);
    std::array<QStringView, 10> pieces {};
    int count = 0;
    qsizetype from = 0;
    // Empty pieces take no place: "a,,b" gives two arguments, a and b. Each plain comma separates,
    // also one within inner parentheses; quoted commas are already marks.
    while (count < 10 && from <= inner.size()) {
        qsizetype c = inner.indexOf(kComma, from);
        if (c < 0)
            c = inner.size();
        if (c > from)
            pieces[count++] = inner.mid(from, c - from);
        from = c + 1;
    }
    std::array<int, 10> compiled {};
    // Pieces beyond arity are ignored and absent ones become -1. An arity above 10 would overrun
    // these arrays.
    for (int i = 0; i < arity; ++i)
        compiled[i] = i < count ? CompileStatement(pieces[i], depth + 1) : -1;
    n.argBegin = int(args.size());
    n.argCount = arity;
    for (int i = 0; i < arity; ++i)
        args.push_back(compiled[i]);
    return AddNode(std::move(n));
}

TFilterScript::TProgram::TCondition TFilterScript::TProgram::CompileCondition(
    const QString &cond, int depth)
{
    TCondition c;
    // Table order decides, not position in the text. Both sides become statements, so "IF
    // $Length(INPUT) > 5" compares the text a Length node yields with "5".
    for (const auto &[name, cmp] : kCmps) {
        const QStringView op(name);
        const qsizetype p = cond.indexOf(op);
        if (p < 0)
            continue;
        c.cmp = cmp;
        c.left = CompileStatement(QStringView(cond).left(p), depth);
        c.right = CompileStatement(QStringView(cond).mid(p + op.size()), depth);
        return c;
    }
    // No operator: the text less the space left where " IF " stood.
    c.left = CompileStatement(QStringView(cond).mid(1), depth);
    return c;
}

void TFilterScript::TProgram::CompileLine(const QString &source)
{
    TLine line;
    // The added spaces let a keyword match when it is the whole line: "ELSE" becomes " ELSE ".
    QString t = u' ' + source + u' ';
    QString upper = AsciiUpper(t);
    const qsizetype rem = upper.indexOf(u" REM ");
    if (rem >= 0) {
        // The whole rest of the line is the comment, however long it is.
        t.truncate(rem);
        upper.truncate(rem);
    }
    // Blank lines are stored too, so that lines.size() + 1 stays the script line number in error
    // texts.
    if (TrimSpaces(t).isEmpty()) {
        lines.push_back(line);
        return;
    }
    // Hides commas between quotes from the argument split. An unclosed quote reaches to the end of
    // the line.
    bool quoted = false;
    for (QChar &ch : t) {
        if (ch == u'"')
            quoted = !quoted;
        else if (quoted && ch == kComma)
            ch = kCommaMark;
    }
    line.blank = false;
    line.hasIf = upper.contains(u" IF ");
    line.hasElse = upper.contains(u" ELSE ");
    line.hasEndif = upper.contains(u" ENDIF ");
    // Built for IF lines as well, since Run() evaluates the statement, not the condition, when it
    // meets such a line in Then mode.
    line.statement = CompileStatement(t, 0);
    if (line.hasIf) {
        QString cond = AsciiUpper(t);
        cond.replace(QStringLiteral(" IF "), QStringLiteral(" "));
        line.condition = CompileCondition(cond, 0);
    }
    lines.push_back(line);
}

// A bare word is a variable only if some statement can assign that name; every other
// bare word always stands for itself.
void TFilterScript::TProgram::Link()
{
    // Has to run after the last line is compiled, as a name may be assigned further down than it
    // is read. A word that stays a Variable may still be unassigned at run time; Eval() then
    // yields its text.
    for (TNode &n : nodes) {
        if (n.op != TOp::Variable)
            continue;
        auto it = names.constFind(n.key);
        if (it == names.constEnd())
            n.op = TOp::Literal;
        else
            n.slot = *it;
        n.key.clear();
    }
}

// ---- Running ----

struct TFilterScript::TState {
    // Both tables are indexed by slot. A value counts only while its assigned flag is set.
    std::vector<QString> values;
    std::vector<char> assigned;
    QString error;
};

namespace
{

    // The program and state types are private to TFilterScript; templates reach them without
    // naming them.
    struct TFilterEval {
        template <class Program, class State>
        static bool Eval(const Program &p, State &s, int node, QString &out);
        template <class Program, class State>
        static bool Arg(const Program &p, State &s, int index, QString &out)
        {
            if (index < 0) {
                out.clear();
                return true;
            }
            return Eval(p, s, index, out);
        }
        template <class State> static bool Int(State &s, const QString &text, int *v)
        {
            if (ToInt(text, v))
                return true;
            s.error = NotAnInteger(text);
            return false;
        }
        // Called with the size a result would have, before it is built, so that an overlong one is
        // refused without taking the memory.
        template <class State> static bool Fits(State &s, qint64 size)
        {
            if (size <= kMaxFilterText)
                return true;
            s.error = QStringLiteral("Filter script text longer than %1 characters")
                          .arg(kMaxFilterText);
            return false;
        }
    };

    // Works out a node depth first: arguments from left to right, then the operation, then the
    // store into target. False means s.error is set and out is not to be used.
    template <class Program, class State>
    bool TFilterEval::Eval(const Program &p, State &s, int index, QString &out)
    {
        const auto &n = p.nodes[size_t(index)];
        const int *a = p.args.data() + n.argBegin;
        switch (n.op) {
        case TOp::Literal:
            out = n.text;
            break;
        case TOp::Variable:
            out = s.assigned[size_t(n.slot)] ? s.values[size_t(n.slot)] : n.text;
            break;
        case TOp::Sub:
        case TOp::Add: {
            QString l, r;
            int x = 0, y = 0;
            if (!Eval(p, s, a[0], l) || !Eval(p, s, a[1], r) || !Int(s, l, &x) || !Int(s, r, &y))
                return false;
            // 2147483647 + 1 is 2147483648 in 64 bits and comes out as -2147483648; the same sum
            // in int would be undefined.
            const qint64 v = n.op == TOp::Sub ? qint64(x) - y : qint64(x) + y;
            out = QString::number(qint32(quint32(quint64(v)))); // 32-bit arithmetic wraps
            break;
        }
        case TOp::Insert: {
            QString sub, str, num;
            int pos = 0;
            if (!Arg(p, s, a[0], sub) || !Arg(p, s, a[1], str) || !Arg(p, s, a[2], num)
                || !Int(s, num, &pos) || !Fits(s, qint64(sub.size()) + str.size()))
                return false;
            // The script counts from 1. Positions below 1 insert in front and those beyond the end
            // append: for "abc" and 9 the clamp gives 4, so the index is 3.
            pos = int(std::clamp<qint64>(pos, 1, str.size() + 1)) - 1;
            str.insert(pos, sub);
            out = std::move(str);
            break;
        }
        case TOp::Length: {
            QString str;
            if (!Arg(p, s, a[0], str))
                return false;
            out = QString::number(str.size());
            break;
        }
        case TOp::DelRSpace: {
            QString str;
            if (!Arg(p, s, a[0], str))
                return false;
            const QStringView v = TrimSpaces(str);
            out = v.size() == str.size() ? std::move(str) : v.toString();
            break;
        }
        case TOp::AddSpace: {
            QString str, num;
            int width = 0;
            if (!Arg(p, s, a[0], str) || !Arg(p, s, a[1], num) || !Int(s, num, &width))
                return false;
            // width is the total length wanted, not the number of spaces: "abc" with 5 gets two.
            // Text already that long is left as it is, also for a negative width.
            if (width > str.size()) {
                if (!Fits(s, width))
                    return false;
                str.append(QString(width - str.size(), u' '));
            }
            out = std::move(str);
            break;
        }
        case TOp::ConCat: {
            QString parts[10];
            qint64 total = 0;
            for (int i = 0; i < 10; ++i) {
                if (!Arg(p, s, a[i], parts[i]))
                    return false;
                total += parts[i].size();
            }
            if (!Fits(s, total))
                return false;
            QString r;
            r.reserve(total);
            for (const QString &part : parts)
                r += part;
            out = std::move(r);
            break;
        }
        case TOp::Pos: {
            QString sub, str;
            if (!Arg(p, s, a[0], sub) || !Arg(p, s, a[1], str))
                return false;
            // Counts from 1, with 0 for not found: "b" in "abc" is at index 1 and gives 2, while a
            // miss is -1 + 1.
            out = QString::number(sub.isEmpty() ? 0 : IndexOfNoCase(str, sub) + 1);
            break;
        }
        case TOp::Delete: {
            QString str, n1, n2;
            int pos = 0, count = 0;
            if (!Arg(p, s, a[0], str) || !Arg(p, s, a[1], n1) || !Int(s, n1, &pos)
                || !Arg(p, s, a[2], n2) || !Int(s, n2, &count))
                return false;
            // A position outside the text or a count below 1 changes nothing. The count is cut to
            // what is left: "abcdef" from 3 with 99 loses min(99, 4) characters and leaves "ab".
            if (pos >= 1 && pos <= str.size() && count > 0)
                str.remove(pos - 1, std::min<qint64>(count, str.size() - pos + 1));
            out = std::move(str);
            break;
        }
        case TOp::CopyASymb: {
            QString src, sym;
            if (!Arg(p, s, a[0], src) || !Arg(p, s, a[1], sym))
                return false;
            // "key:val" with ":" finds index 3 and gives "val"; when the symbol is empty or
            // absent, the whole source is the result.
            const qsizetype at = sym.isEmpty() ? -1 : IndexOfNoCase(src, sym);
            out = at < 0 ? std::move(src) : src.mid(at + 1);
            break;
        }
        case TOp::Copy2Symb: {
            QString src, sym;
            if (!Arg(p, s, a[0], src) || !Arg(p, s, a[1], sym))
                return false;
            // An empty symbol finds nothing, so the whole source is the result.
            const qsizetype at = sym.isEmpty() ? -1 : src.indexOf(AsciiUpper(sym[0]));
            out = at < 0 ? std::move(src) : src.left(at);
            break;
        }
        case TOp::Copy: {
            QString src, n1, n2;
            int pos = 0, count = 0;
            if (!Arg(p, s, a[0], src) || !Arg(p, s, a[1], n1) || !Int(s, n1, &pos)
                || !Arg(p, s, a[2], n2) || !Int(s, n2, &count))
                return false;
            // Unlike in $Delete, a position below 1 is read as 1. "abcdef" from 3 with 2 gives
            // from = 2 and "cd"; a start beyond the end gives empty text, and too large a count
            // stops at the end.
            const qint64 from = std::max(pos, 1) - 1;
            if (from >= src.size() || count <= 0)
                out.clear();
            else
                out = src.mid(from, std::min<qint64>(count, src.size() - from));
            break;
        }
        }
        // Stored after the arguments were read, so "S = $ConCat(S,x)" builds on the old S.
        if (n.target >= 0) {
            s.values[size_t(n.target)] = out;
            s.assigned[size_t(n.target)] = 1;
        }
        return true;
    }

    // Values are upper-cased (A-Z) and trimmed, then compared by character code.
    int CompareValues(const QString &a, const QString &b)
    {
        // Numbers are compared as text too: "10" is less than "9", because "1" comes before "9".
        // If one value is the beginning of the other, the shorter is less.
        const QStringView x = TrimBlanks(a), y = TrimBlanks(b);
        const qsizetype n = std::min(x.size(), y.size());
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t cx = AsciiUpper(x[i]).unicode(), cy = AsciiUpper(y[i]).unicode();
            if (cx != cy)
                return cx < cy ? -1 : 1;
        }
        return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
    }

} // namespace

TFilterScript::TFilterScript() = default;
TFilterScript::~TFilterScript() = default;
// Leaves m_state empty, so that the copy makes its own in Run() and shares only the read-only
// program.
TFilterScript::TFilterScript(const TFilterScript &o)
    : m_program(o.m_program)
{
}
TFilterScript &TFilterScript::operator=(const TFilterScript &o)
{
    m_program = o.m_program;
    // The old state is sized for the old program's names; its tables could be too short for the
    // slots of the new one.
    m_state.reset();
    return *this;
}

TFilterScript TFilterScript::Compile(const QStringList &lines)
{
    auto p = std::make_shared<TProgram>();
    p->SlotOf(u"INPUT");
    p->SlotOf(u"OUTPUT");
    for (const QString &l : lines)
        p->CompileLine(l);
    p->Link();
    TFilterScript s;
    s.m_program = std::move(p);
    return s;
}

const QString &TFilterScript::CompileError() const
{
    static const QString none;
    return m_program ? m_program->error : none;
}

TFilterLineResult TFilterScript::Run(const QString &line) const
{
    TFilterLineResult r;
    if (!m_program)
        return r;
    const TProgram &p = *m_program;
    if (!p.error.isEmpty()) {
        r.error = p.error;
        return r;
    }
    if (!m_state) {
        m_state = std::make_shared<TState>();
        m_state->values.resize(size_t(p.names.size()));
        m_state->assigned.resize(size_t(p.names.size()));
    }
    TState &s = *m_state;
    // Forgets the previous line's assignments; old strings stay in values but are not read while
    // their flags are 0.
    std::fill(s.assigned.begin(), s.assigned.end(), 0);
    s.error.clear();
    QString input = line;
    input.replace(kComma, kCommaMark);
    s.values[kInputSlot] = std::move(input);
    s.values[kOutputSlot].clear();
    s.assigned[kInputSlot] = s.assigned[kOutputSlot] = 1;

    // A true condition runs the lines up to one with ELSE, then skips to one with ENDIF; a false
    // one skips to ELSE and goes on in Normal mode. The line that switches the mode is not run as
    // a statement.
    enum class TMode { Normal, Then, SkipToElse, SkipToEndif } mode = TMode::Normal;
    QString value, other;
    for (const auto &l : p.lines) {
        if (l.blank)
            continue;
        switch (mode) {
        case TMode::Normal:
            if (l.hasIf) {
                const auto &c = l.condition;
                if (!TFilterEval::Eval(p, s, c.left, value))
                    goto failed;
                bool holds = false;
                // Any non-empty text holds, "0" included, and so does a bare name not yet
                // assigned, as it yields itself.
                if (c.cmp == TCmp::None) {
                    holds = !value.isEmpty();
                } else {
                    if (!TFilterEval::Eval(p, s, c.right, other))
                        goto failed;
                    const int k = CompareValues(value, other);
                    switch (c.cmp) {
                    case TCmp::NE:
                        holds = k != 0;
                        break;
                    case TCmp::LE:
                        holds = k <= 0;
                        break;
                    case TCmp::GE:
                        holds = k >= 0;
                        break;
                    case TCmp::LT:
                        holds = k < 0;
                        break;
                    case TCmp::GT:
                        holds = k > 0;
                        break;
                    case TCmp::EQ:
                        holds = k == 0;
                        break;
                    case TCmp::None:
                        break;
                    }
                }
                mode = holds ? TMode::Then : TMode::SkipToElse;
            } else if (!TFilterEval::Eval(p, s, l.statement, value)) {
                goto failed;
            }
            break;
        case TMode::Then:
            if (l.hasElse)
                mode = TMode::SkipToEndif;
            else if (!TFilterEval::Eval(p, s, l.statement, value))
                goto failed;
            break;
        case TMode::SkipToElse:
            if (l.hasElse)
                mode = TMode::Normal;
            break;
        case TMode::SkipToEndif:
            if (l.hasEndif)
                mode = TMode::Normal;
            break;
        }
    }
    r.output = s.values[kOutputSlot];
    r.output.replace(kCommaMark, kComma);
    return r;
failed:
    // The output stays empty on failure, even if the script had already set OUTPUT.
    r.error = s.error;
    return r;
}

TFilterLineResult FilterLine(const QString &line, const QStringList &script)
{
    // Compiles the script anew on each call; a compile error comes back through Run() in the
    // result. For many lines, compile once and call Run() for each.
    return TFilterScript::Compile(script).Run(line);
}

} // namespace keldo
