// The token at the caret from the editor's styles.
#include "editing/ui/tokenatcaret.h"

#include "editing/ui/tsyntaxmemo.h"

#include <QByteArray>

namespace keldo
{

// Returns the run of like characters around the caret, after moving back offset characters, and
// never leaves the caret's line. With highlighting on, like means the same style; otherwise it
// means word characters. The result is empty on an empty line or when neither the caret nor the
// character before it touches a token.
QString TokenAtCaret(TSyntaxMemo *sm, int offset)
{
    using B = QsciScintillaBase;
    long pos = sm->SendScintilla(B::SCI_GETCURRENTPOS);
    for (int i = 0; i < offset && pos > 0; ++i)
        pos = sm->SendScintilla(B::SCI_POSITIONBEFORE, pos);
    const long line = sm->SendScintilla(B::SCI_LINEFROMPOSITION, pos);
    const long ls = sm->SendScintilla(B::SCI_POSITIONFROMLINE, line);
    const long le = sm->SendScintilla(B::SCI_GETLINEENDPOSITION, line);
    if (ls >= le)
        return {};
    const bool styled = sm->HasOption(smoSyntaxHighlight);
    // Styles may not be up to date for this line yet, so it is styled before they are read.
    if (styled)
        sm->SendScintilla(B::SCI_COLOURISE, ls, le);
    const auto ch = [&](long p) { return uchar(sm->SendScintilla(B::SCI_GETCHARAT, p)); };
    const auto blank = [&](long p) { return ch(p) == ' ' || ch(p) == '\t'; };
    const auto wordChar = [&](long p) {
        const uchar c = ch(p);
        return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')
            || (c >= 'a' && c <= 'z') || c == '_' || c == '.' || c == '$' || c == '#';
    };
    const auto styleAt = [&](long p) { return int(sm->SendScintilla(B::SCI_GETSTYLEAT, p)); };
    // The character at the caret, or the one before it when the caret stands right after
    // a token.
    long at = pos;
    if (at >= le || blank(at)) {
        if (at > ls && !blank(at - 1))
            --at;
        else
            return {};
    }
    const int style = styleAt(at);
    const bool word = wordChar(at);
    const auto same = [&](long p) {
        if (p < ls || p >= le || blank(p))
            return false;
        // Without styles, a character such as "+" matches no neighbour and is returned alone. In
        // "x = foo.bar" with the caret at the end, the run grows from 10 back to 4 and gives
        // "foo.bar".
        return styled ? styleAt(p) == style : word && wordChar(p);
    };
    long from = at, to = at + 1;
    while (same(from - 1))
        --from;
    while (same(to))
        ++to;
    QByteArray bytes(int(to - from) + 1, '\0');
    sm->SendScintilla(B::SCI_GETTEXTRANGE, from, to, bytes.data());
    bytes.chop(1);
    return QString::fromUtf8(bytes);
}

} // namespace keldo
