// The QScintilla lexer of one editor: styles lines with the parser's tables, keeps line states.
#include "editing/ui/tsyntaxlexer.h"

#include "editing/ui/tsyntaxmemo.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstring>

namespace keldo
{

namespace
{
    // Styles are handed to Scintilla in pieces of about this many bytes.
    constexpr int kChunk = 1 << 20;
}

// The signals report later changes only, so the present tables are fetched by hand at the end. No
// editor is attached yet, and Rehighlight returns at once. With a null parser the script stays
// null and styleText does nothing.
TSyntaxLexer::TSyntaxLexer(TSyntaxMemoParser *parser, QObject *parent)
    : QsciLexerCustom(parent)
    , m_parser(parser)
{
    if (parser) {
        connect(parser, &TSyntaxMemoParser::Changed, this, &TSyntaxLexer::ParserChanged);
        connect(
            parser, &TSyntaxMemoParser::StylesChanged, this, &TSyntaxLexer::ParserStylesChanged);
    }
    ParserChanged();
}

// Only looks change here. The class of each character stays the same, so the text isn't styled
// again as it is in ParserChanged.
void TSyntaxLexer::ParserStylesChanged()
{
    if (!m_parser)
        return;
    m_styles = m_parser->Styles();
    ApplyStyles();
    // The editor settings of a styles text (Editor Properties, a configuration's Styles)
    // reach the editors that show this parser; the other slots' parsers leave them alone.
    auto *memo = qobject_cast<TSyntaxMemo *>(editor());
    if (memo && memo->Parser(memo->ActiveParser()) == this) {
        memo->SetTabWidth(m_styles.tabWidth);
        // A margin of 0 or less leaves the editor's own in place.
        if (m_styles.rightMargin > 0)
            memo->SetRightMargin(m_styles.rightMargin);
        memo->SetOption(smoLineNumbers, m_styles.lineNumbers != 0);
    }
}

// Takes fresh copies of all that depends on the script, then restyles. The script may be null:
// there are then no word characters, and styleText leaves the text alone.
void TSyntaxLexer::ParserChanged()
{
    if (!m_parser)
        return;
    m_script = m_parser->Script();
    m_styles = m_parser->Styles();
    m_language = m_parser->LanguageName().toUtf8();
    m_wordChars.clear();
    // Zero is left out because the list is handed over as a zero-terminated string, and bytes from
    // 128 up because they are parts of UTF-8 characters.
    for (int c = 1; c < 128; ++c)
        if (m_script && m_script->IsWordChar(uchar(c)))
            m_wordChars += char(c);
    // The table skips Scintilla's own styles: class 31 stays 31, class 32 becomes 40. Ids past the
    // class limit fall back to style 0.
    for (int c = 0; c < 256; ++c)
        m_styleOf[c] = uint8_t(StyleOfClass(c < THlScript::kMaxClasses ? c : 0));
    // Up to 32 classes the class ids are the style numbers.
    m_mapStyles = m_script && m_script->Classes().size() > 32;
    Rehighlight();
}

// STYLE_DEFAULT is 32, which ClassOfStyle would reject as one of Scintilla's own, so it is tested
// first. The result is -1 for 33 to 39 and for classes that the styles text doesn't list; callers
// must check before indexing.
int TSyntaxLexer::ClassOf(int style) const
{
    if (style == QsciScintillaBase::STYLE_DEFAULT)
        return THlScript::Default;
    const int cls = ClassOfStyle(style);
    return (cls >= 0 && size_t(cls) < m_styles.classes.size()) ? cls : -1;
}

const char *TSyntaxLexer::language() const
{
    return m_language.constData();
}

QString TSyntaxLexer::description(int style) const
{
    const int cls = ClassOfStyle(style);
    // An empty description tells QScintilla that the style isn't in use.
    if (cls < 0 || size_t(cls) >= m_styles.classes.size())
        return QString();
    return m_styles.classes[size_t(cls)].name;
}

QColor TSyntaxLexer::color(int style) const
{
    // Styles without a class take the colours of class 0.
    return m_styles.Fore(std::max(ClassOf(style), 0));
}

QColor TSyntaxLexer::paper(int style) const
{
    return m_styles.Back(std::max(ClassOf(style), 0));
}

QFont TSyntaxLexer::font(int style) const
{
    // A font given through setFont outlives parser changes; the effects of the class are laid over
    // whichever font is used.
    QFont f = m_haveBaseFont ? m_baseFont : m_styles.Font();
    const int cls = ClassOf(style);
    if (cls >= 0) {
        const THlEffect &e = m_styles.classes[size_t(cls)].effect;
        f.setBold(e.bold);
        f.setItalic(e.italic);
        f.setUnderline(e.underline);
    }
    return f;
}

bool TSyntaxLexer::eolFill(int style) const
{
    const int cls = ClassOf(style);
    // Filling to the window edge needs the option bit, a class other than 0 and a background of
    // its own; a negative back means it has none.
    return (m_styles.options & 1) && cls > 0 && m_styles.classes[size_t(cls)].effect.back >= 0;
}

bool TSyntaxLexer::caseSensitive() const
{
    return m_script && m_script->CaseSensitive();
}

const char *TSyntaxLexer::wordCharacters() const
{
    // Null makes QScintilla use its default word characters. The pointer is good until the next
    // ParserChanged rebuilds the array.
    return m_wordChars.isEmpty() ? nullptr : m_wordChars.constData();
}

void TSyntaxLexer::setFont(const QFont &f, int style)
{
    if (style >= 0) {
        QsciLexerCustom::setFont(f, style);
        return;
    }
    m_baseFont = f;
    m_haveBaseFont = true;
    ApplyStyles();
}

// The attached editor listens to these signals, so emitting them is what updates it. Styles 33 to
// 39 are left out to keep the looks Scintilla's line numbers, braces and the like have.
void TSyntaxLexer::ApplyStyles()
{
    if (!editor())
        return;
    auto apply = [this](int s) {
        emit colorChanged(color(s), s);
        emit paperChanged(paper(s), s);
        emit fontChanged(font(s), s);
        emit eolFillChanged(eolFill(s), s);
    };
    apply(QsciScintillaBase::STYLE_DEFAULT);
    for (int s = 0; s < 256; ++s)
        if (s < 32 || s >= 40)
            apply(s);
}

void TSyntaxLexer::Rehighlight()
{
    QsciScintilla *ed = editor();
    if (!ed)
        return;
    ApplyStyles();
    const long lines = ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    // Wrapped or folded lines make display lines differ from document lines, hence the conversion.
    const long first = ed->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
        ed->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
    const long onScreen = ed->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    // At least 100 lines are taken: with first = 200 and 40 on screen, last is 301 and styling
    // runs up to the start of that line.
    const long last = first + std::max(onScreen, 100L) + 1;
    const long end = last >= lines
        ? ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH)
        : ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, last);
    // Everything from the top is stale: restyle up to the end of the screen now, the rest
    // when Scintilla asks for it.
    ed->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, end);
}

// Widens the request to whole lines, then runs StyleLine over them, handing each line's end state
// to the next. Styles are gathered in m_buffer and sent in pieces.
void TSyntaxLexer::styleText(int start, int end)
{
    QsciScintilla *ed = editor();
    if (!ed || !m_script || end <= start)
        return;
    using B = QsciScintillaBase;
    const long length = ed->SendScintilla(B::SCI_GETLENGTH);
    long line = ed->SendScintilla(B::SCI_LINEFROMPOSITION, long(start));
    const long lineStart = ed->SendScintilla(B::SCI_POSITIONFROMLINE, line);
    // Whole lines only, so that every line's end state is known.
    const long lastLine = ed->SendScintilla(B::SCI_LINEFROMPOSITION, long(end - 1));
    const long stop = lastLine + 1 >= ed->SendScintilla(B::SCI_GETLINECOUNT)
        ? length
        : ed->SendScintilla(B::SCI_POSITIONFROMLINE, lastLine + 1);
    if (stop <= lineStart)
        return;
    // This points into Scintilla's own text. The loop sends styles and line states but no edits,
    // so the pointer holds throughout.
    const char *text = reinterpret_cast<const char *>(
        ed->SendScintilla(B::SCI_GETRANGEPOINTER, lineStart, stop - lineStart));
    if (!text)
        return;
    // The line before must have been styled already, as its stored state is where this one begins;
    // the first line starts from 0.
    int state = line > 0 ? int(ed->SendScintilla(B::SCI_GETLINESTATE, line - 1)) : 0;

    // Each SCI_SETSTYLINGEX goes on where the last one stopped, so the pieces must cover every
    // byte in order.
    ed->SendScintilla(B::SCI_STARTSTYLING, lineStart);
    const long total = stop - lineStart;
    m_buffer.resize(size_t(std::min<long>(total, kChunk) + 4096));
    long done = 0; // bytes of text styled into the buffer and sent
    long filled = 0; // bytes in the buffer
    while (done + filled < total) {
        const long at = done + filled;
        const char *p = text + at;
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(total - at)));
        const long lineLen = nl ? long(nl - p) + 1 : total - at;
        // The buffer is sent before a line that would overfill it: 1,048,000 bytes held plus a
        // line of 1,000 exceed the 1,048,576 of kChunk. Sending moves the count from filled to
        // done, so at and p stay right. A line longer than a chunk goes into an empty buffer,
        // which grows below.
        if (filled > 0 && filled + lineLen > kChunk) {
            ed->SendScintilla(
                B::SCI_SETSTYLINGEX, filled, reinterpret_cast<const char *>(m_buffer.data()));
            done += filled;
            filled = 0;
        }
        if (size_t(filled + lineLen) > m_buffer.size())
            m_buffer.resize(size_t(filled + lineLen));
        // Taken after the resize, which may move the buffer.
        uint8_t *out = m_buffer.data() + filled;
        long content = lineLen;
        // StyleLine gets the line without its end: "ab\r\n" has lineLen 4 and content 2. An empty
        // line is passed with length 0, so its state is still carried on.
        while (content > 0 && (p[content - 1] == '\n' || p[content - 1] == '\r'))
            --content;
        const uint8_t eol = m_script->StyleLine(p, int(content), state, out);
        std::memset(out + content, eol, size_t(lineLen - content));
        // Runs after the line end is filled in, so those bytes are mapped from class to style as
        // well.
        if (m_mapStyles)
            for (long i = 0; i < lineLen; ++i)
                out[i] = m_styleOf[out[i]];
        ed->SendScintilla(B::SCI_SETLINESTATE, line, long(state));
        ++line;
        filled += lineLen;
    }
    // Sends what the last pass left in the buffer.
    if (filled > 0)
        ed->SendScintilla(
            B::SCI_SETSTYLINGEX, filled, reinterpret_cast<const char *>(m_buffer.data()));
}

} // namespace keldo
