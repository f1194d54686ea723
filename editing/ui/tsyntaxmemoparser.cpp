// The highlighting parser: compiling its script, the styles text and the built-in parsers.
#include "editing/ui/tsyntaxmemoparser.h"

#include "editing/ui/tsyntaxlexer.h"
#include "platform/paths.h"

#include <QFile>
#include <QStringList>

namespace keldo
{

namespace
{

    // The built-in "HTML" parser, in the script language like any other.
    const char kHtmlScript[] = R"(// The built-in HTML parser.
%%language
Name = 'HTML'
Case = _insensitive
%%map
WordStart = 'a-z' 'A-Z' '_'
WordChars = 'a-z' 'A-Z' '0-9' '_' '-' ':'
%%tokens
BlockComment ct_COMMENT '<!--' '-->'
%%containers
ct_TAG ct_ATTRIBUTE '<' '>' '"' '''
%%effects
ct_DEFAULT    #000000 back #FFFFFF
ct_TAG        #000080 bold
ct_ATTRIBUTE  #008080
ct_STRING     #7F007F
ct_COMMENT    #808080 italic
)";

    // A script with a language section and nothing more; both constructors can compile it, so a
    // parser without a special language still goes through CompileText.
    const char kPlainScript[] = "%%language\nName = 'Plain Text'\n";

    // Field tags in the order of the styles text. An index here is also the index into the values
    // arrays of StylesToText and StylesFromText, so reordering breaks stored texts. Each tag has
    // three characters, because the reader steps over tag and '#' as four.
    const char *const kTags[24]
        = { "OPT", "GWD", "GCL", "WRC", "IDS", "WRO", "FON", "FOS", "STC", "STB", "TBC", "TBD",
              "EFF", "GDF", "MDF", "SDF", "BDF", "FOC", "RMG", "LNN", "LNS", "LNC", "LNT", "LNE" };

    QString ColourText(const QColor &c)
    {
        return c.name(QColor::HexRgb).toUpper();
    }
    // For class colours, where a negative number means "none" and becomes an empty text; 128
    // becomes "#000080".
    QString ColourText(qint32 rgb)
    {
        return rgb < 0 ? QString()
                       : QStringLiteral("#%1").arg(uint(rgb), 6, 16, QLatin1Char('0')).toUpper();
    }

    bool ParseColour(const QString &text, QColor &out)
    {
        if (text.size() != 7 || text[0] != QLatin1Char('#'))
            return false;
        bool ok = false;
        const uint v = text.mid(1).toUInt(&ok, 16);
        if (ok)
            out = QColor::fromRgb(QRgb(v));
        return ok;
    }

    bool ParseRgb(const QString &text, qint32 &out)
    {
        // The counterpart of the empty text ColourText writes for a negative colour.
        if (text.isEmpty()) {
            out = -1;
            return true;
        }
        QColor c;
        if (!ParseColour(text, c))
            return false;
        // QColor::rgb() sets the alpha byte to FF, which would make the number negative and so
        // read as "none"; the mask keeps the 24 colour bits.
        out = qint32(c.rgb() & 0xFFFFFF);
        return true;
    }

    bool ParseInt(const QString &text, int &out)
    {
        bool ok = false;
        const int v = text.toInt(&ok);
        // toInt accepts a sign, so negative values and a leading plus are refused here; out keeps
        // its old value on failure.
        if (!ok || v < 0 || text.startsWith(QLatin1Char('+')))
            return false;
        out = v;
        return true;
    }

    // Writes the used classes as "name=fore,back,flags" joined by ';'. A class with fore 128, back
    // -1 and bold gives "ct_TAG=#000080,,b".
    QString EffectsText(const std::vector<THlClass> &classes)
    {
        QStringList parts;
        for (const THlClass &c : classes) {
            if (!c.used)
                continue;
            QString flags;
            if (c.effect.bold)
                flags += QLatin1Char('b');
            if (c.effect.italic)
                flags += QLatin1Char('i');
            if (c.effect.underline)
                flags += QLatin1Char('u');
            parts << c.name + QLatin1Char('=') + ColourText(c.effect.fore) + QLatin1Char(',')
                    + ColourText(c.effect.back) + QLatin1Char(',') + flags;
        }
        return parts.join(QLatin1Char(';'));
    }

    // Applies "name=fore,back,flags;..." to the classes of the same names; others are skipped
    // so that a styles text outlives a change of the script's classes.
    bool ParseEffects(const QString &text, std::vector<THlClass> &classes)
    {
        if (text.isEmpty())
            return true;
        for (const QString &entry : text.split(QLatin1Char(';'))) {
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            // Refuses an entry without '=' or without a name, and so also the empty entry after a
            // trailing ';'.
            if (eq <= 0)
                return false;
            const QString name = entry.left(eq);
            const QStringList v = entry.mid(eq + 1).split(QLatin1Char(','));
            if (v.size() != 3)
                return false;
            // Starts from a fresh effect that replaces the class's whole effect, so bold from the
            // script does not survive a text that leaves out 'b'.
            THlEffect e;
            if (!ParseRgb(v[0], e.fore) || !ParseRgb(v[1], e.back))
                return false;
            for (QChar f : v[2]) {
                if (f == QLatin1Char('b'))
                    e.bold = true;
                else if (f == QLatin1Char('i'))
                    e.italic = true;
                else if (f == QLatin1Char('u'))
                    e.underline = true;
                else
                    return false;
            }
            for (THlClass &c : classes)
                if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                    c.effect = e;
        }
        return true;
    }

    // Accepts "name,size" with exactly one comma, a name and a size above 0, such as "Courier,9".
    bool ValidFontText(const QString &text)
    {
        const QStringList p = text.split(QLatin1Char(','));
        int size;
        return p.size() == 2 && !p[0].isEmpty() && ParseInt(p[1], size) && size > 0;
    }

} // namespace

// Falls back in steps: the class's own colour, then that of class 0, then black. A class number
// out of range takes the same path, so callers need no check of their own.
QColor TParserStyles::Fore(int cls) const
{
    qint32 v = (cls >= 0 && size_t(cls) < classes.size()) ? classes[size_t(cls)].effect.fore : -1;
    if (v < 0 && !classes.empty())
        v = classes[0].effect.fore;
    return v < 0 ? QColor(Qt::black) : QColor::fromRgb(QRgb(v));
}

QColor TParserStyles::Back(int cls) const
{
    qint32 v = (cls >= 0 && size_t(cls) < classes.size()) ? classes[size_t(cls)].effect.back : -1;
    if (v < 0 && !classes.empty())
        v = classes[0].effect.back;
    return v < 0 ? QColor(Qt::white) : QColor::fromRgb(QRgb(v));
}

QFont TParserStyles::Font() const
{
    QFont f(fontName);
    f.setPointSize(fontSize > 0 ? fontSize : 10);
    // The hint steers Qt to a typewriter face when the named font is not installed.
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

TSyntaxMemoParser::TSyntaxMemoParser(QObject *parent)
    : QObject(parent)
{
    CompileText(kPlainScript);
}

TSyntaxMemoParser::TSyntaxMemoParser(TBuiltIn builtIn, QObject *parent)
    : QObject(parent)
{
    CompileText(builtIn == Html ? QByteArray(kHtmlScript) : QByteArray(kPlainScript));
}

TSyntaxMemoParser::~TSyntaxMemoParser() = default;

// Script and styles are both replaced before Changed goes out, so a receiver never sees new
// classes with the old styles.
void TSyntaxMemoParser::TakeScript(std::shared_ptr<const THlScript> script)
{
    m_script = std::move(script);
    // A new script brings its own looks; a stored styles text is applied afterwards.
    m_styles = TParserStyles();
    m_styles.classes = m_script->Classes();
    emit Changed();
}

TParserCompileResult TSyntaxMemoParser::CompileText(const QByteArray &script)
{
    TParserCompileResult r;
    THlCompileError e;
    auto compiled = THlScript::Compile(script, &e);
    // Returns before TakeScript, so a script with an error leaves the current script and styles in
    // place and sends no signal.
    if (!compiled) {
        r.ok = false;
        r.line = e.line;
        r.reason = e.reason;
        return r;
    }
    r.compiled = true;
    TakeScript(std::move(compiled));
    return r;
}

// With no script file set, or none found, the default result comes back and the current script
// stays; a file that is found but cannot be opened is an error.
TParserCompileResult TSyntaxMemoParser::Compile()
{
    if (m_scriptFile.isEmpty())
        return {};
    const QString file = ResolveExistingPath(m_scriptFile);
    if (file.isEmpty())
        return {};
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        TParserCompileResult r;
        r.ok = false;
        r.reason = QStringLiteral("Cannot open file %1").arg(file);
        return r;
    }
    return CompileText(f.readAll());
}

void TSyntaxMemoParser::Refresh()
{
    emit Changed();
}

// Writes each field as tag, '#', length, '#', value, so a gutter width of 30 is "GWD#2#30". The
// length lets a value contain '#', as colours do.
QString TSyntaxMemoParser::StylesToText() const
{
    const TParserStyles &s = m_styles;
    const QString values[24] = { QString::number(s.options), QString::number(s.gutterWidth),
        ColourText(s.gutterColor), ColourText(s.wrapColumnColor), QString::number(s.indentStep),
        QString::number(s.wrapColumn), s.fontName, QString::number(s.fontSize),
        ColourText(s.selectedText), ColourText(s.selectedBack), QString::number(s.tabWidth),
        QString::number(s.tabsVisible), EffectsText(s.classes), s.gutterFont,
        ColourText(s.markBack), ColourText(s.markText), ColourText(s.blockBack),
        ColourText(s.focusLine), QString::number(s.rightMargin), QString::number(s.lineNumbers),
        QString::number(s.lineNumberStart), ColourText(s.lineNumberColor),
        ColourText(s.lineNumberBack), QString::number(s.lineNumberDigits) };
    QString out = QStringLiteral("DBSoft6:");
    for (int i = 0; i < 24; ++i)
        out += QLatin1String(kTags[i]) + QLatin1Char('#') + QString::number(values[i].size())
            + QLatin1Char('#') + values[i];
    return out;
}

// Every field must be present, in the order of kTags. All parsing works on a copy, so a refused
// text changes nothing and sends no signal.
bool TSyntaxMemoParser::StylesFromText(const QString &rawText)
{
    // The last field is a number, so trimming cannot shorten a value.
    const QString text = rawText.trimmed();
    if (!text.startsWith(QLatin1String("DBSoft6:")))
        return false;
    QString values[24];
    // The length of the "DBSoft6:" header.
    qsizetype pos = 8;
    for (int i = 0; i < 24; ++i) {
        if (text.mid(pos, 4) != QLatin1String(kTags[i]) + QLatin1Char('#'))
            return false;
        pos += 4;
        const qsizetype hash = text.indexOf(QLatin1Char('#'), pos);
        int length;
        // At most six digits keep the length below a million, so adding it to pos cannot overflow.
        if (hash < 0 || hash == pos || hash - pos > 6
            || !ParseInt(text.mid(pos, hash - pos), length))
            return false;
        pos = hash + 1;
        // Needed because mid() would silently return a shorter value from a cut-off text.
        if (pos + length > text.size())
            return false;
        values[i] = text.mid(pos, length);
        pos += length;
    }
    if (pos != text.size())
        return false;

    // Copying the current styles brings along the script's classes, which ParseEffects matches by
    // name.
    TParserStyles s = m_styles;
    int *ints[] = { &s.options, &s.gutterWidth, &s.indentStep, &s.wrapColumn, &s.fontSize,
        &s.tabWidth, &s.tabsVisible, &s.rightMargin, &s.lineNumbers, &s.lineNumberStart,
        &s.lineNumberDigits };
    // Entry k names the field for ints[k]: k = 2 pairs field 4 (IDS) with indentStep. Both lists
    // must change together.
    const int intFields[] = { 0, 1, 4, 5, 7, 10, 11, 18, 19, 20, 23 };
    for (size_t k = 0; k < std::size(intFields); ++k)
        if (!ParseInt(values[intFields[k]], *ints[k]))
            return false;
    QColor *colours[]
        = { &s.gutterColor, &s.wrapColumnColor, &s.selectedText, &s.selectedBack, &s.markBack,
              &s.markText, &s.blockBack, &s.focusLine, &s.lineNumberColor, &s.lineNumberBack };
    // Paired with colours[k] in the same way. Unlike class colours, these may not be empty.
    const int colourFields[] = { 2, 3, 8, 9, 14, 15, 16, 17, 21, 22 };
    for (size_t k = 0; k < std::size(colourFields); ++k)
        if (!ParseColour(values[colourFields[k]], *colours[k]))
            return false;
    if (values[6].isEmpty() || !ValidFontText(values[13]) || s.fontSize == 0)
        return false;
    s.fontName = values[6];
    s.gutterFont = values[13];
    // May already have changed some classes when it fails, which is harmless only because s is the
    // copy.
    if (!ParseEffects(values[12], s.classes))
        return false;
    m_styles = s;
    emit StylesChanged();
    return true;
}

void TSyntaxMemoParser::SetStyles(const TParserStyles &styles)
{
    m_styles = styles;
    // Sent even when the styles are equal to the old ones; the script is untouched, hence not
    // Changed.
    emit StylesChanged();
}

// Makes a new lexer at each call and keeps no pointer to it, so several lexers can share this
// parser.
TSyntaxLexer *TSyntaxMemoParser::CreateLexer(QObject *parent)
{
    return new TSyntaxLexer(this, parent);
}

} // namespace keldo
