// The highlighting script language: the compiler of a script and the line tokenizer it builds.
#include "editing/hlscript.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace keldo
{

namespace
{

    // Turns a highlighting script into lookup tables and uses them to give the bytes of a text
    // line their token classes. The compiler reads the script line by line and hands the fields to
    // the rule of the current section. Words wait until the end, because later lines may still
    // change case folding and word characters; then they are folded, sorted and hashed. The
    // tokenizer takes one line at a time, with a state that carries open block comments,
    // containers and continued preprocessor lines, so lines must be styled in order. The first
    // failure ends the compile, and the caller gets null.
    bool IsBlankByte(char c)
    {
        return c == ' ' || c == '\t';
    }
    bool IsDigit(char c)
    {
        return c >= '0' && c <= '9';
    }
    bool IsHex(char c)
    {
        return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }
    // Changes ASCII letters alone, so the bytes of UTF-8 sequences pass through and the locale
    // plays no part.
    char LowerAscii(char c)
    {
        return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    }

    QByteArray LowerBytes(const QByteArray &line)
    {
        QByteArray out = line;
        for (char &c : out)
            c = LowerAscii(c);
        return out;
    }

    // FNV-1a over n bytes. Finish and LookupWord both hash folded text with it; if one of them
    // hashed the raw bytes, a word would be sought in the wrong slot.
    uint32_t HashBytes(const char *p, int n)
    {
        uint32_t h = 2166136261u;
        for (int i = 0; i < n; ++i)
            h = (h ^ uint8_t(p[i])) * 16777619u;
        return h;
    }

    struct TPredefined {
        const char *name;
        THlEffect effect;
    };

    // The default look of the classes every script has.
    const TPredefined kPredefined[] = {
        { "ct_DEFAULT", { 0x000000, 0xFFFFFF, false, false, false } },
        { "ct_KEYWORD", { 0x00007F, -1, true, false, false } },
        { "ct_COMMENT", { 0x007F00, -1, false, true, false } },
        { "ct_STRING", { 0x7F007F, -1, false, false, false } },
        { "ct_CHAR", { 0x7F007F, -1, false, false, false } },
        { "ct_NUMBER", { 0x007F7F, -1, false, false, false } },
        { "ct_IDENTIFIER", { -1, -1, false, false, false } },
        { "ct_LABEL", { 0x7F0000, -1, true, false, false } },
        { "ct_PREPROCESSOR", { 0x7F7F00, -1, false, false, false } },
        { "ct_MACRO", { 0xA000A0, -1, true, false, false } },
        { "ct_REGISTER", { 0x0000FF, -1, false, false, false } },
        { "ct_DIRECTIVE", { 0xA05000, -1, true, false, false } },
        { "ct_OPERATOR", { -1, -1, false, false, false } },
        { "ct_TYPE", { 0x00007F, -1, false, false, false } },
        { "ct_TAG", { 0x000080, -1, true, false, false } },
        { "ct_ATTRIBUTE", { 0x008080, -1, false, false, false } },
        { "ct_ENTITY", { 0x800000, -1, false, false, false } },
    };
    // Run adds these rows first and in this order, so a row's position is its class id. The
    // assertion checks just the count: the order must be kept in step by hand with constants such
    // as Default and String, which the code uses as ids.
    static_assert(std::size(kPredefined) == THlScript::PredefinedCount);

    // One field of a script line: a quoted text, a bare word or "=".
    struct TField {
        QByteArray text;
        // Split strips the quotes from the text, so this flag alone tells the quoted text 'escape'
        // from the bare keyword escape.
        bool quoted = false;
        int column = 0;
    };

} // namespace

bool TCaseScan::Feed(const QByteArray &rawLine)
{
    const QByteArray line = LowerBytes(rawLine);
    if (m_inComment) {
        if (line.contains("*/"))
            m_inComment = false;
        return false;
    }
    if (line.contains("/*")) {
        m_inComment = true;
        return false;
    }
    const qsizetype c = line.indexOf("case");
    const qsizetype s = line.indexOf("//");
    if (c >= 0 && (s < 0 || c < s)) {
        m_result = !line.contains("_insensitive");
        return true;
    }
    return false;
}

THlScript::THlScript()
{
    // The identity table stands for a case-sensitive script; Finish maps A to Z to small letters
    // for the other kind.
    for (int i = 0; i < 256; ++i)
        m_fold[i] = uint8_t(i);
    // 0xFF marks a byte that no Symbols rule has named; StyleLine then falls back to Default.
    std::memset(m_symbolClass, 0xFF, sizeof m_symbolClass);
}

// The index found is the class id that StyleLine writes for a byte. ClassOf takes -1 as the sign
// to add a new class.
int THlScript::ClassByName(const QString &name) const
{
    for (size_t i = 0; i < m_classes.size(); ++i)
        if (m_classes[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// ---------------------------------------------------------------------------------------
// The compiler

class THlCompiler
{
public:
    std::shared_ptr<THlScript> Run(const QByteArray &text, THlCompileError *error);

private:
    // None holds until the first section line, and content met there is an error. Ignored covers
    // sections whose names are accepted but whose lines are not parsed.
    enum TSection { None, Language, Words, Tokens, Map, Effects, Containers, KwTables, Ignored };

    // Returns false so that a rule can end with "return Fail(...)". Several rules test
    // m_error.line after a nested call to see whether a more exact reason is already stored, and
    // then keep it. That works because script lines count from 1, so 0 means no error yet.
    bool Fail(const QString &reason)
    {
        m_error.line = m_lineNo;
        m_error.reason = reason;
        return false;
    }
    bool Split(const QByteArray &line, std::vector<TField> &fields);
    bool Section(const std::vector<TField> &fields);
    bool LanguageLine(const QByteArray &line, const std::vector<TField> &fields);
    bool WordLine(const std::vector<TField> &fields);
    bool KwTableLine(const std::vector<TField> &fields);
    bool TokenLine(const std::vector<TField> &fields);
    bool MapLine(const std::vector<TField> &fields);
    bool EffectLine(const std::vector<TField> &fields);
    bool ContainerLine(const std::vector<TField> &fields);
    bool ClassOf(const TField &field, uint8_t &cls);
    bool Text(const TField &field, std::string &out, const char *what);
    bool Colour(const QByteArray &text, qint32 &out);
    bool AddWord(const QByteArray &word, uint8_t cls, bool anywhere);
    bool Finish();

    std::shared_ptr<THlScript> m_s;
    THlCompileError m_error;
    int m_lineNo = 0;
    TSection m_section = None;
    bool m_inComment = false;
    bool m_haveLanguage = false;
    bool m_haveName = false;
    // Line of the Case key, or 0 while there is none. It also detects a second Case line and tells
    // Run which line the case scan has to decide on.
    int m_caseLine = 0;
    int m_dictionaryStart = 0; // first line after the Name line (or "%%language")
    bool m_wordStartGiven = false;
    bool m_wordCharsGiven = false;
    bool m_effectsGiven[THlScript::kMaxClasses] = {};
    // Classes in use before %%effects declares them: name -> first line.
    std::unordered_map<std::string, int> m_pending;
    struct TRawWord {
        QByteArray text;
        uint8_t cls;
        bool anywhere;
    };
    // Words as the script wrote them. They can be sorted into hash table and literals only when
    // the fold table and the word flags are final, which is in Finish.
    std::vector<TRawWord> m_rawWords;
};

// Cuts a line into fields at blanks, with "=" as a field of its own even without blanks around it:
// a= 'x y' // note gives a, = and the quoted x y. For a line that opens a block comment it sets
// m_inComment and leaves the fields empty; Run then skips lines up to the end of the comment.
bool THlCompiler::Split(const QByteArray &line, std::vector<TField> &fields)
{
    fields.clear();
    const int n = int(line.size());
    int i = 0;
    while (i < n) {
        const char c = line[i];
        if (IsBlankByte(c)) {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && line[i + 1] == '/')
            return true;
        if (c == '/' && i + 1 < n && line[i + 1] == '*') {
            if (!fields.empty())
                return Fail(QStringLiteral("a block comment must begin its line"));
            if (line.indexOf("*/", i + 2) >= 0)
                return Fail(QStringLiteral(
                    "a block comment must end on a later line (use // on one line)"));
            m_inComment = true;
            return true;
        }
        TField f;
        f.column = i;
        if (c == '\'') {
            // A quoted text ends at the quote that is followed by a blank, "//" or the
            // line end, so quotes inside it need no escape.
            int close = -1;
            for (int j = i + 1; j < n; ++j) {
                if (line[j] != '\'')
                    continue;
                // In 'it's' the middle quote is followed by s, so the text goes on to the last
                // one, and ''' is a single quote character. A closing quote with "=" directly
                // after it does not count as one; a blank must stand between them.
                if (j + 1 == n || IsBlankByte(line[j + 1])
                    || (line[j + 1] == '/' && j + 2 < n && line[j + 2] == '/')) {
                    close = j;
                    break;
                }
            }
            if (close < 0)
                return Fail(QStringLiteral("quoted text without its closing quote"));
            f.text = line.mid(i + 1, close - i - 1);
            f.quoted = true;
            i = close + 1;
        } else if (c == '=') {
            f.text = "=";
            ++i;
        } else {
            int j = i;
            // The tests above have ruled out each stopping character at i, so the word takes at
            // least one byte and the outer loop moves on. A single slash does not stop it: a/b is
            // one field.
            while (j < n && !IsBlankByte(line[j]) && line[j] != '=' && line[j] != '\''
                && !(line[j] == '/' && j + 1 < n && (line[j + 1] == '/' || line[j + 1] == '*')))
                ++j;
            f.text = line.mid(i, j - i);
            i = j;
        }
        fields.push_back(f);
    }
    return true;
}

// Empty texts are refused because the tokenizer relies on it: FindText reads the first byte of the
// text it seeks, and an empty starter or closer would match everywhere without moving the scan
// forward.
bool THlCompiler::Text(const TField &field, std::string &out, const char *what)
{
    if (!field.quoted || field.text.isEmpty())
        return Fail(QStringLiteral("%1 must be a quoted text").arg(QLatin1String(what)));
    out = field.text.toStdString();
    return true;
}

// Finds the class id of a bare name, or adds a class for a new one. This lets rules use a class
// before %%effects declares it; the new name waits in m_pending, and Finish fails if it is still
// there at the end.
bool THlCompiler::ClassOf(const TField &field, uint8_t &cls)
{
    const QString name = QString::fromLatin1(field.text);
    if (field.quoted || name.isEmpty())
        return Fail(QStringLiteral("token class expected"));
    int id = m_s->ClassByName(name);
    if (id < 0) {
        if (int(m_s->m_classes.size()) >= THlScript::kMaxClasses)
            return Fail(QStringLiteral("too many token classes"));
        m_s->m_classes.push_back({ name, {} });
        id = int(m_s->m_classes.size()) - 1;
        // The key is lowered because EffectLine erases by the lowered name, as class names match
        // in either case. The line is that of the first use, which the error message should point
        // to.
        m_pending.emplace(name.toLower().toStdString(), m_lineNo);
    }
    m_s->m_classes[size_t(id)].used = true;
    cls = uint8_t(id);
    return true;
}

bool THlCompiler::Colour(const QByteArray &text, qint32 &out)
{
    if (text.size() != 7 || text[0] != '#')
        return Fail(
            QStringLiteral("colour expected as #RRGGBB: %1").arg(QString::fromLatin1(text)));
    bool ok = false;
    const uint v = text.mid(1).toUInt(&ok, 16);
    if (!ok)
        return Fail(
            QStringLiteral("colour expected as #RRGGBB: %1").arg(QString::fromLatin1(text)));
    // Six hexadecimal digits give at most 0xFFFFFF, so the value fits a qint32 without turning
    // negative. On failure out keeps its old value.
    out = qint32(v);
    return true;
}

bool THlCompiler::Section(const std::vector<TField> &fields)
{
    if (fields.size() != 1)
        return Fail(QStringLiteral("nothing may follow a section name"));
    const QByteArray name = LowerBytes(fields[0].text.mid(2));
    static const std::pair<const char *, TSection> kSections[] = { { "language", Language },
        { "words", Words }, { "tokens", Tokens }, { "map", Map }, { "effects", Effects },
        { "containers", Containers }, { "kwtables", KwTables }, { "states", Ignored },
        { "keys", Ignored }, { "autoreplace", Ignored }, { "templates", Ignored } };
    for (const auto &[n, s] : kSections) {
        if (name == n) {
            if (s == Language) {
                if (m_haveLanguage)
                    return Fail(QStringLiteral("%%language given twice"));
                m_haveLanguage = true;
                // The case scan in Run begins here unless a Name line follows and moves the start
                // further down.
                m_dictionaryStart = m_lineNo + 1;
            }
            m_section = s;
            return true;
        }
    }
    return Fail(QStringLiteral("unknown section %1").arg(QString::fromLatin1(fields[0].text)));
}

bool THlCompiler::LanguageLine(const QByteArray &line, const std::vector<TField> &fields)
{
    // The Name line is taken raw: the builder writes the name unchanged, quotes and all.
    const QByteArray trimmed = line.trimmed();
    // The "=" must follow the four letters, apart from blanks. A key such as Names leaves "s =
    // ..." as the rest and goes on to the general check, which rejects it as unknown.
    if (LowerBytes(trimmed.left(4)) == "name") {
        const QByteArray rest = trimmed.mid(4).trimmed();
        if (rest.startsWith('=')) {
            if (m_haveName)
                return Fail(QStringLiteral("Name given twice"));
            QByteArray value = rest.mid(1).trimmed();
            // One pair of outer quotes is removed and inner ones stay: 'Bob's' becomes Bob's. The
            // size test keeps a lone quote from being taken for both ends of a pair.
            if (value.size() >= 2 && value.startsWith('\'') && value.endsWith('\''))
                value = value.mid(1, value.size() - 2);
            m_s->m_name = QString::fromUtf8(value);
            m_haveName = true;
            // Moves the start of the case scan past the name, so that a name such as Lowercase is
            // not read as the Case line.
            m_dictionaryStart = m_lineNo + 1;
            return true;
        }
    }
    if (fields.size() != 3 || fields[1].text != "=" || fields[0].quoted)
        return Fail(QStringLiteral("Key = value expected"));
    const QByteArray key = LowerBytes(fields[0].text);
    const QByteArray value = LowerBytes(fields[2].text);
    if (key == "case") {
        if (m_caseLine)
            return Fail(QStringLiteral("Case given twice"));
        if (value == "_sensitive")
            m_s->m_caseSensitive = true;
        else if (value == "_insensitive")
            m_s->m_caseSensitive = false;
        else
            return Fail(QStringLiteral("Case must be _sensitive or _insensitive"));
        m_caseLine = m_lineNo;
        return true;
    }
    return Fail(QStringLiteral("unknown key %1").arg(QString::fromLatin1(fields[0].text)));
}

bool THlCompiler::AddWord(const QByteArray &word, uint8_t cls, bool anywhere)
{
    // Finish looks at the first byte of a word to choose its place, so an empty word must not get
    // that far.
    if (word.isEmpty())
        return Fail(QStringLiteral("empty word"));
    m_rawWords.push_back({ word, cls, anywhere });
    return true;
}

bool THlCompiler::WordLine(const std::vector<TField> &fields)
{
    if (fields.size() < 2 || fields.size() > 3)
        return Fail(QStringLiteral("word entry expected: 'word' [_non_alpha_|_any_] class"));
    bool anywhere = false;
    if (fields.size() == 3) {
        const QByteArray cc = LowerBytes(fields[1].text);
        if (fields[1].quoted || (cc != "_non_alpha_" && cc != "_any_"))
            return Fail(QStringLiteral("unknown character class %1")
                            .arg(QString::fromLatin1(fields[1].text)));
        // Without the middle field a word behaves as with _non_alpha_. With _any_ it becomes a
        // literal even when it consists of word characters, and may then match where more word
        // characters follow.
        anywhere = cc == "_any_";
    }
    uint8_t cls;
    if (!ClassOf(fields.back(), cls))
        return false;
    return AddWord(fields[0].text, cls, anywhere);
}

// Adds the words after "=" to one class, quoted or bare: ct_KEYWORD = if else adds two. A line
// that ends at "=" passes and adds none, but still marks the class as used.
bool THlCompiler::KwTableLine(const std::vector<TField> &fields)
{
    if (fields.size() < 2 || fields[1].text != "=" || fields[1].quoted)
        return Fail(QStringLiteral("class = words expected"));
    uint8_t cls;
    if (!ClassOf(fields[0], cls))
        return false;
    for (size_t i = 2; i < fields.size(); ++i)
        if (!AddWord(fields[i].text, cls, false))
            return false;
    return true;
}

bool THlCompiler::MapLine(const std::vector<TField> &fields)
{
    if (fields.size() < 3 || fields[1].text != "=")
        return Fail(QStringLiteral("WordStart = ... or WordChars = ... expected"));
    const QByteArray key = LowerBytes(fields[0].text);
    uint8_t flag;
    bool *given;
    if (key == "wordstart") {
        flag = THlScript::WordStart;
        given = &m_wordStartGiven;
    } else if (key == "wordchars") {
        flag = THlScript::WordChar;
        given = &m_wordCharsGiven;
    } else {
        return Fail(QStringLiteral("unknown key %1").arg(QString::fromLatin1(fields[0].text)));
    }
    // The first line for a key drops the defaults that Run set for its flag; further lines for the
    // same key add to the set. WordStart and WordChars are separate flags, so replacing one leaves
    // the other alone.
    if (!*given) {
        for (auto &f : m_s->m_flags)
            f &= uint8_t(~flag);
        *given = true;
    }
    for (size_t i = 2; i < fields.size(); ++i) {
        const QByteArray &t = fields[i].text;
        if (!fields[i].quoted || t.isEmpty())
            return Fail(QStringLiteral("characters must be quoted, as 'a-z' or '_.'"));
        // Three bytes with a dash in the middle form a range. A longer text is taken byte by byte,
        // so 'a-zA-Z' names a, z, A, Z and the dash; two ranges need two quoted fields.
        if (t.size() == 3 && t[1] == '-') {
            if (uint8_t(t[0]) > uint8_t(t[2]))
                return Fail(QStringLiteral("empty character range"));
            // The counter is an int because a byte counter would wrap at 255 and not end a range
            // that reaches 0xFF.
            for (int c = uint8_t(t[0]); c <= uint8_t(t[2]); ++c)
                m_s->m_flags[c] |= flag;
        } else {
            for (char c : t)
                m_s->m_flags[uint8_t(c)] |= flag;
        }
    }
    return true;
}

// The first field picks the rule and the second is its class; the rest depends on the rule. Block
// comments and strings are collected with a class of their own, while the other rules set one
// value for the script or for a byte, which a later line can change.
bool THlCompiler::TokenLine(const std::vector<TField> &f)
{
    const QByteArray kind = LowerBytes(f[0].text);
    if (f[0].quoted)
        return Fail(QStringLiteral("token rule expected"));
    if (f.size() < 2)
        return Fail(
            QStringLiteral("token class expected after %1").arg(QString::fromLatin1(f[0].text)));
    uint8_t cls;
    if (!ClassOf(f[1], cls))
        return false;
    THlScript &s = *m_s;
    if (kind == "linecomment") {
        if (f.size() < 3)
            return Fail(QStringLiteral("LineComment needs at least one starter"));
        for (size_t i = 2; i < f.size(); ++i) {
            std::string t;
            if (!Text(f[i], t, "a comment starter"))
                return false;
            s.m_lineComments.push_back(t);
        }
        // One class serves the whole list: a second LineComment line adds its starters and also
        // recolours the earlier ones.
        s.m_lineCommentCls = cls;
    } else if (kind == "blockcomment") {
        THlScript::TPair p;
        if (f.size() != 4 || !Text(f[2], p.open, "the opening text")
            || !Text(f[3], p.close, "the closing text"))
            return m_error.line
                ? false
                : Fail(QStringLiteral("BlockComment class 'open' 'close' expected"));
        // The line state stores the rule's index plus one, with 0 for no open comment, so 254
        // rules need the values 1 to 254.
        if (s.m_blockComments.size() >= 254)
            return Fail(QStringLiteral("too many block comments"));
        p.cls = cls;
        s.m_blockComments.push_back(p);
    } else if (kind == "string") {
        THlScript::TPair p;
        size_t i = 2;
        if (f.size() < 3 || !Text(f[i++], p.open, "the opening quote"))
            return m_error.line
                ? false
                : Fail(QStringLiteral("String class 'open' ['close'] [escape 'c'] expected"));
        // The opening text also closes the string unless a second quoted field comes next, so one
        // quoted field is enough for the usual case.
        p.close = p.open;
        if (i < f.size() && f[i].quoted) {
            if (!Text(f[i++], p.close, "the closing quote"))
                return false;
        }
        if (i < f.size()) {
            // The keyword and its one byte must be the last two fields; the test on i + 2 rejects
            // both a missing byte and anything after it.
            if (LowerBytes(f[i].text) != "escape" || f[i].quoted || i + 2 != f.size()
                || !f[i + 1].quoted || f[i + 1].text.size() != 1)
                return Fail(QStringLiteral("escape 'c' expected"));
            p.escape = f[i + 1].text[0];
        }
        p.cls = cls;
        s.m_strings.push_back(p);
    } else if (kind == "number") {
        static const std::pair<const char *, uint32_t> kForms[] = { { "dec", THlScript::NumDec },
            { "decd", THlScript::NumDecD }, { "hex0x", THlScript::NumHex0x },
            { "hexh", THlScript::NumHexH }, { "hexdollar", THlScript::NumHexDollar },
            { "bin0b", THlScript::NumBin0b }, { "binb", THlScript::NumBinB },
            { "octo", THlScript::NumOctO }, { "c", THlScript::NumC },
            { "quoted", THlScript::NumQuoted }, { "dotdec", THlScript::NumDotDec } };
        if (f.size() < 3)
            return Fail(QStringLiteral("Number needs at least one form"));
        for (size_t i = 2; i < f.size(); ++i) {
            const QByteArray form = LowerBytes(f[i].text);
            uint32_t bit = 0;
            for (const auto &[n, b] : kForms)
                if (form == n)
                    bit = b;
            if (!bit || f[i].quoted)
                return Fail(
                    QStringLiteral("unknown number form %1").arg(QString::fromLatin1(f[i].text)));
            // Forms add up, within a line and across several Number lines.
            s.m_numberForms |= bit;
        }
        s.m_numberCls = cls;
    } else if (kind == "label") {
        s.m_labelCls = cls;
        // Cleared first so that the check after the loop catches a line that says just indented,
        // even when an earlier Label line had set a form.
        s.m_labelForm = THlScript::LabelNone;
        for (size_t i = 2; i < f.size(); ++i) {
            const QByteArray w = LowerBytes(f[i].text);
            if (w == "colon")
                s.m_labelForm = THlScript::LabelColon;
            else if (w == "column1")
                s.m_labelForm = THlScript::LabelColumn1;
            else if (w == "indented")
                s.m_labelIndented = true;
            else
                return Fail(QStringLiteral("Label takes colon, column1 and indented"));
        }
        if (s.m_labelForm == THlScript::LabelNone)
            return Fail(QStringLiteral("Label needs colon or column1"));
    } else if (kind == "preprocessor") {
        if (f.size() != 3 || !Text(f[2], s.m_preprocessor, "the preprocessor starter"))
            return m_error.line ? false
                                : Fail(QStringLiteral("Preprocessor class 'starter' expected"));
        s.m_preprocessorCls = cls;
    } else if (kind == "identifier") {
        if (f.size() != 2)
            return Fail(QStringLiteral("Identifier takes only a class"));
        s.m_identifierCls = cls;
    } else if (kind == "symbols") {
        if (f.size() < 3)
            return Fail(QStringLiteral("Symbols needs the characters"));
        // The table holds one class per byte, so the last rule to name a byte decides. StyleLine
        // consults it after comments, strings, literals, numbers and words have been tried.
        for (size_t i = 2; i < f.size(); ++i) {
            if (!f[i].quoted)
                return Fail(QStringLiteral("symbol characters must be quoted"));
            for (char c : f[i].text)
                s.m_symbolClass[uint8_t(c)] = cls;
        }
    } else {
        return Fail(QStringLiteral("unknown token rule %1").arg(QString::fromLatin1(f[0].text)));
    }
    return true;
}

// The first class is for the opening and closing text and for the name right after the opening;
// the second is for the other words inside. After the two texts, single quoted characters and
// oneline may come in any order.
bool THlCompiler::ContainerLine(const std::vector<TField> &f)
{
    THlScript::TContainer c;
    if (f.size() < 4 || !ClassOf(f[0], c.delimCls) || !ClassOf(f[1], c.innerCls)
        || !Text(f[2], c.open, "the opening text") || !Text(f[3], c.close, "the closing text"))
        return m_error.line
            ? false
            : Fail(QStringLiteral("class innerclass 'open' 'close' [quotes] [oneline] expected"));
    for (size_t i = 4; i < f.size(); ++i) {
        if (f[i].quoted && f[i].text.size() == 1)
            c.quotes += f[i].text[0];
        else if (!f[i].quoted && LowerBytes(f[i].text) == "oneline")
            c.oneLine = true;
        else
            return Fail(QStringLiteral("a container takes quote characters and oneline"));
    }
    // Same bound as for block comments: the state holds the container's index plus one in its own
    // bits.
    if (m_s->m_containers.size() >= 254)
        return Fail(QStringLiteral("too many containers"));
    m_s->m_containers.push_back(c);
    return true;
}

bool THlCompiler::EffectLine(const std::vector<TField> &f)
{
    if (f[0].quoted)
        return Fail(QStringLiteral("token class expected"));
    const QString name = QString::fromLatin1(f[0].text);
    if (!name.startsWith(QLatin1String("ct_"), Qt::CaseInsensitive) || name.size() < 4)
        return Fail(QStringLiteral("a token class name begins with ct_"));
    uint8_t cls;
    if (!ClassOf(f[0], cls))
        return false;
    // This line is the declaration the name was waiting for. ClassOf has just put it back into
    // m_pending if it was new, so the erase must come after that call.
    m_pending.erase(name.toLower().toStdString());
    if (m_effectsGiven[cls])
        return Fail(QStringLiteral("effects of %1 given twice").arg(name));
    m_effectsGiven[cls] = true;
    // Starts from a fresh effect, not from the predefined row, so a script line replaces the look
    // as a whole and nothing of the row carries over.
    THlEffect e;
    for (size_t i = 1; i < f.size(); ++i) {
        const QByteArray w = LowerBytes(f[i].text);
        if (f[i].quoted)
            return Fail(QStringLiteral("unexpected quoted text"));
        if (w.startsWith('#')) {
            if (!Colour(w, e.fore))
                return false;
        } else if (w == "back") {
            if (i + 1 >= f.size() || !Colour(f[i + 1].text, e.back))
                return m_error.line ? false : Fail(QStringLiteral("back #RRGGBB expected"));
            // Steps over the colour that back has just consumed; otherwise the next round would
            // read it as the text colour.
            ++i;
        } else if (w == "bold") {
            e.bold = true;
        } else if (w == "italic") {
            e.italic = true;
        } else if (w == "underline") {
            e.underline = true;
        } else if (w == "normal") {
        } else {
            return Fail(QStringLiteral("unknown effect %1").arg(QString::fromLatin1(f[i].text)));
        }
    }
    m_s->m_classes[cls].effect = e;
    return true;
}

// Builds the final tables once the last line is read, so the sections may come in any order. The
// steps depend on each other: the fold table comes before the words and starters folded with it,
// the literals are sorted after the last one is in, and the hash table is sized when the number of
// words is known.
bool THlCompiler::Finish()
{
    THlScript &s = *m_s;
    if (!m_pending.empty()) {
        // The map has no order of its own; taking the smallest line makes the message name the
        // earliest undeclared class. Fail reports m_lineNo, so that is set to the line of first
        // use.
        auto first = std::min_element(m_pending.begin(), m_pending.end(),
            [](const auto &a, const auto &b) { return a.second < b.second; });
        m_lineNo = first->second;
        return Fail(QStringLiteral("unknown token class %1 (declare it in %%effects)")
                        .arg(QString::fromStdString(first->first)));
    }
    if (!s.m_caseSensitive)
        for (int c = 'A'; c <= 'Z'; ++c)
            s.m_fold[c] = uint8_t(c + 32);

    // Words made only of word characters go into the hash table; others are literals.
    // A later entry of the same word wins, as a macro entry after the dictionary should.
    std::unordered_map<std::string, size_t> index;
    for (const TRawWord &w : m_rawWords) {
        std::string t = w.text.toStdString();
        for (char &c : t)
            c = char(s.m_fold[uint8_t(c)]);
        // Long words go with the literals: the look-up folds into a fixed buffer.
        bool plain
            = !w.anywhere && t.size() < 256 && (s.m_flags[uint8_t(t[0])] & THlScript::WordStart);
        // With the default map begin is plain, while .text is a literal because a dot cannot start
        // a word, and a-b is one because of the dash.
        for (size_t i = 1; plain && i < t.size(); ++i)
            plain = s.m_flags[uint8_t(t[i])] & THlScript::WordChar;
        if (plain) {
            // A repeated word changes the class of its entry in place, so the hash table holds a
            // text once.
            auto it = index.find(t);
            if (it != index.end()) {
                s.m_words[it->second].cls = w.cls;
            } else {
                index.emplace(t, s.m_words.size());
                s.m_words.push_back({ t, w.cls });
                // LookupWord turns away longer runs by this length. As it stays below 256, it also
                // keeps the look-up within its buffer.
                s.m_maxWordLength = std::max(s.m_maxWordLength, int(t.size()));
            }
        } else {
            // Buckets go by the folded first byte, the same index StyleLine computes from the
            // text.
            auto &bucket = s.m_literals[uint8_t(t[0])];
            auto same = std::find_if(bucket.begin(), bucket.end(),
                [&](const THlScript::TLiteral &l) { return l.text == t; });
            if (same != bucket.end())
                *same = { t, w.cls, w.anywhere };
            else
                bucket.push_back({ t, w.cls, w.anywhere });
            s.m_flags[uint8_t(t[0])] |= THlScript::LiteralStart;
            // StyleLine tests the flags with the raw byte of the line, so the capital letter needs
            // the mark too, although the literal itself lies in the bucket of the small letter.
            if (!s.m_caseSensitive && t[0] >= 'a' && t[0] <= 'z')
                s.m_flags[uint8_t(t[0] - 32)] |= THlScript::LiteralStart;
        }
    }
    // StyleLine takes the first literal that fits, so <= has to be tried before <.
    for (auto &bucket : s.m_literals)
        std::stable_sort(bucket.begin(), bucket.end(),
            [](const auto &a, const auto &b) { return a.text.size() > b.text.size(); });
    // At least twice as many slots as words, and a power of two so that a mask can replace the
    // division. For 20 words the size goes 16, 32, 64 and the mask is 63. The free slots are what
    // ends a search for an unknown word.
    size_t cap = 16;
    while (cap < s.m_words.size() * 2)
        cap <<= 1;
    s.m_slots.assign(cap, -1);
    s.m_slotMask = uint32_t(cap - 1);
    for (size_t i = 0; i < s.m_words.size(); ++i) {
        const std::string &t = s.m_words[i].text;
        uint32_t h = HashBytes(t.data(), int(t.size())) & s.m_slotMask;
        // A taken slot sends the word to the next one, with wrap-around; LookupWord walks the same
        // way.
        while (s.m_slots[h] >= 0)
            h = (h + 1) & s.m_slotMask;
        s.m_slots[h] = int32_t(i);
    }

    // The first bytes that may begin a comment, string, container or preprocessor line.
    auto mark = [&](const std::string &t) {
        if (t.empty())
            return;
        // The mark lets StyleLine skip the starter comparisons for the other bytes. It is tested
        // on the raw byte, hence both letter cases below when case does not matter.
        s.m_flags[uint8_t(t[0])] |= THlScript::Special;
        if (!s.m_caseSensitive) {
            const char c = t[0];
            if (c >= 'a' && c <= 'z')
                s.m_flags[uint8_t(c - 32)] |= THlScript::Special;
            if (c >= 'A' && c <= 'Z')
                s.m_flags[uint8_t(c + 32)] |= THlScript::Special;
        }
    };
    auto fold = [&](std::string &t) {
        for (char &c : t)
            c = char(s.m_fold[uint8_t(c)]);
    };
    // StartsWith folds the bytes of the line but not the text it compares with. REM is therefore
    // stored as rem in a case-insensitive script, where it then matches Rem.
    for (auto &t : s.m_lineComments) {
        fold(t);
        mark(t);
    }
    for (auto &p : s.m_blockComments) {
        fold(p.open);
        fold(p.close);
        mark(p.open);
    }
    for (auto &p : s.m_strings)
        mark(p.open);
    for (auto &c : s.m_containers) {
        fold(c.open);
        fold(c.close);
        mark(c.open);
    }
    // Longest starters first, so "//" is not taken for "/".
    std::stable_sort(s.m_lineComments.begin(), s.m_lineComments.end(),
        [](const auto &a, const auto &b) { return a.size() > b.size(); });
    // StyleLine tests Blank before the other flags, so a space or tab at the start of a token
    // stays a blank even when a map line has made it a word character.
    for (int c = 0; c < 256; ++c)
        if (c == ' ' || c == '\t')
            s.m_flags[c] |= THlScript::Blank;
    return true;
}

// Parses the text and returns the finished script, or null with the first error copied out if the
// caller asked for it. One compiler serves one run: members such as m_pending and m_rawWords are
// not reset here.
std::shared_ptr<THlScript> THlCompiler::Run(const QByteArray &text, THlCompileError *error)
{
    m_s.reset(new THlScript);
    THlScript &s = *m_s;
    for (const auto &p : kPredefined)
        s.m_classes.push_back({ QString::fromLatin1(p.name), p.effect });
    // StyleLine gives this class without a rule naming it, so it counts as used from the start.
    s.m_classes[THlScript::Default].used = true;
    for (int c = 0; c < 256; ++c) {
        // Bytes from 0x80 up count as letters, which keeps a UTF-8 word such as für in one piece.
        // Digits can continue a word but not start one.
        const bool letter
            = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
        if (letter)
            s.m_flags[c] |= THlScript::WordStart | THlScript::WordChar;
        if (c >= '0' && c <= '9')
            s.m_flags[c] |= THlScript::WordChar;
    }

    QList<QByteArray> lines = text.split('\n');
    // A final line end leaves an empty piece, which would make the line count one too high.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    std::vector<TField> fields;
    bool ok = true;
    for (int i = 0; ok && i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        // Any of the joined files may start with a UTF-8 byte order mark.
        if (line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
        m_lineNo = i + 1;
        if (m_inComment) {
            const qsizetype end = line.indexOf("*/");
            if (end >= 0) {
                m_inComment = false;
                // Code after the end of a comment is refused, not parsed, so the whole line can be
                // skipped below.
                if (!line.mid(end + 2).trimmed().isEmpty())
                    ok = Fail(QStringLiteral("text after the end of a block comment"));
            }
            continue;
        }
        // These lines are not split, because their content need not follow the field rules: a
        // single quote would already fail. Comments are still tracked, so that a "%%" inside one
        // does not start a section. A real section line goes on to the normal path.
        if (m_section == Ignored) {
            const QByteArray t = line.trimmed();
            if (t.startsWith("/*")) {
                m_inComment = t.indexOf("*/", 2) < 0;
                continue;
            }
            if (!t.startsWith("%%"))
                continue;
        }
        if (m_section == Language && !m_inComment) {
            const QByteArray t = line.trimmed();
            // Handled before Split, which would reject Name = Bob's for its unclosed quote. The
            // empty field list is enough, as LanguageLine returns from its raw Name branch when
            // the "=" is there.
            if (LowerBytes(t.left(4)) == "name" && t.mid(4).trimmed().startsWith('=')) {
                ok = LanguageLine(line, {});
                continue;
            }
        }
        if (!(ok = Split(line, fields)) || fields.empty())
            continue;
        // A quoted '%%x' is ordinary content, so a word may begin with the section mark.
        if (!fields[0].quoted && fields[0].text.startsWith("%%")) {
            ok = Section(fields);
            continue;
        }
        switch (m_section) {
        case None:
            ok = Fail(QStringLiteral("text before the first section"));
            break;
        case Language:
            ok = LanguageLine(line, fields);
            break;
        case Words:
            ok = WordLine(fields);
            break;
        case KwTables:
            ok = KwTableLine(fields);
            break;
        case Tokens:
            ok = TokenLine(fields);
            break;
        case Map:
            ok = MapLine(fields);
            break;
        case Effects:
            ok = EffectLine(fields);
            break;
        case Containers:
            ok = ContainerLine(fields);
            break;
        case Ignored:
            break;
        }
    }
    if (ok && m_inComment) {
        m_lineNo = int(lines.size());
        ok = Fail(QStringLiteral("block comment not closed"));
    }
    // The configuration's case scan reads the dictionary on its own: when the script has a
    // Case line, it must be the line that scan decides on, or the flag it records disagrees
    // with this script. Without one the script is case-insensitive, which matches both
    // macro lines that a "sensitive" flag makes Extract Macros write.
    if (ok && m_haveLanguage && m_caseLine) {
        TCaseScan scan;
        int decided = 0;
        // Here i counts from 1 like m_lineNo, hence the i - 1. The loop ends at the first line the
        // scan accepts; decided stays 0 if there is none.
        for (int i = m_dictionaryStart; i <= int(lines.size()) && !decided; ++i) {
            QByteArray line = lines[i - 1];
            if (line.endsWith('\r'))
                line.chop(1);
            if (scan.Feed(line))
                decided = i;
        }
        // Both failures are reported at the Case line. An example of the second is Case =
        // _sensitive // not _insensitive: the script reads sensitive, but the scan finds
        // "_insensitive" in the comment.
        m_lineNo = m_caseLine;
        if (decided != m_caseLine)
            ok = Fail(QStringLiteral("the dictionary's case scan does not read this Case line "
                                     "(a /* or a \"case\" comes before it)"));
        else if (scan.Result() != m_s->m_caseSensitive)
            ok = Fail(QStringLiteral("the case scan reads this line otherwise: keep "
                                     "\"_insensitive\" out of its comment"));
    }
    if (ok)
        ok = Finish();
    if (!ok) {
        if (error)
            *error = m_error;
        return nullptr;
    }
    return m_s;
}

std::shared_ptr<const THlScript> THlScript::Compile(const QByteArray &text, THlCompileError *error)
{
    THlCompiler c;
    return c.Run(text, error);
}

std::shared_ptr<const THlScript> THlScript::CompileFile(
    const QString &fileName, THlCompileError *error)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = { 0, QStringLiteral("Cannot open file %1").arg(fileName) };
        return nullptr;
    }
    return Compile(f.readAll(), error);
}

// Compiled on the first call and shared from then on; the language sets up a local static once
// even when several threads arrive together. The text is fixed and has no rules, so no error is
// asked for.
std::shared_ptr<const THlScript> THlScript::PlainText()
{
    static const std::shared_ptr<const THlScript> plain
        = Compile("%%language\nName = 'Plain Text'\n", nullptr);
    return plain;
}

// ---------------------------------------------------------------------------------------
// The tokenizer

void THlScript::Fill(uint8_t *classes, int from, int to, uint8_t cls) const
{
    // An empty or reversed range writes nothing; without the test a negative length would become a
    // huge size.
    if (to > from)
        std::memset(classes + from, cls, size_t(to - from));
}

// A text cut off by the end of the line does not match, as left bounds the comparison. The bytes
// at p are folded, while s is taken as it is stored.
bool THlScript::StartsWith(const char *p, int left, const std::string &s) const
{
    const int n = int(s.size());
    if (n > left)
        return false;
    for (int i = 0; i < n; ++i)
        if (m_fold[uint8_t(p[i])] != uint8_t(s[i]))
            return false;
    return true;
}

int THlScript::FindText(const char *text, int from, int length, const std::string &s) const
{
    const int n = int(s.size());
    const uint8_t first = uint8_t(s[0]);
    // The bound leaves room for the whole text, so a from near or at the end gives -1 without
    // reading past length. The first byte is compared here to spare most calls.
    for (int i = from; i + n <= length; ++i)
        if (m_fold[uint8_t(text[i])] == first && StartsWith(text + i, length - i, s))
            return i;
    return -1;
}

int THlScript::LookupWord(const char *p, int n) const
{
    // Besides saving work, this bounds n for the buffer below, since the table holds words of at
    // most 255 bytes.
    if (n > m_maxWordLength || m_words.empty())
        return -1;
    char buf[256];
    for (int i = 0; i < n; ++i)
        buf[i] = char(m_fold[uint8_t(p[i])]);
    uint32_t h = HashBytes(buf, n) & m_slotMask;
    for (;;) {
        const int32_t w = m_slots[h];
        // A free slot means the word would have been put here or earlier, so it is not in the
        // table. Different words can share a hash, so a taken slot still needs the full
        // comparison.
        if (w < 0)
            return -1;
        const TWord &word = m_words[size_t(w)];
        if (int(word.text.size()) == n && std::memcmp(word.text.data(), buf, size_t(n)) == 0)
            return word.cls;
        h = (h + 1) & m_slotMask;
    }
}

// Judges a whole run of at least one byte that begins with a digit; ScanNumber sees to both. One
// fitting form is enough: with hexh, 0FFh passes because 0FF is hexadecimal, and with binb, 101b
// does.
bool THlScript::IsNumber(const char *p, int n) const
{
    const uint32_t f = m_numberForms;
    auto all = [&](int from, int to, auto pred) {
        // An empty range is not a number: 0xh has nothing between prefix and suffix, and must
        // fail.
        if (to <= from)
            return false;
        for (int i = from; i < to; ++i)
            if (!pred(p[i]))
                return false;
        return true;
    };
    auto isBin = [](char c) { return c == '0' || c == '1'; };
    auto isOct = [](char c) { return c >= '0' && c <= '7'; };
    const char last = LowerAscii(p[n - 1]);
    if ((f & NumDec) && all(0, n, IsDigit))
        return true;
    if ((f & NumDecD) && last == 'd' && all(0, n - 1, IsDigit))
        return true;
    if (n > 2 && p[0] == '0' && LowerAscii(p[1]) == 'x' && (f & NumHex0x)
        && (all(2, n, IsHex) || ((f & NumHexH) && last == 'h' && all(2, n - 1, IsHex))))
        return true;
    if (n > 2 && p[0] == '0' && LowerAscii(p[1]) == 'b' && (f & NumBin0b) && all(2, n, isBin))
        return true;
    if ((f & NumHexH) && last == 'h' && IsDigit(p[0]) && all(0, n - 1, IsHex))
        return true;
    if ((f & NumBinB) && last == 'b' && all(0, n - 1, isBin))
        return true;
    if ((f & NumOctO) && (last == 'o' || last == 'q') && all(0, n - 1, isOct))
        return true;
    return false;
}

// The end of a number starting at pos, or -1 when none starts there.
int THlScript::ScanNumber(const char *text, int pos, int length) const
{
    const char c = text[pos];
    const uint32_t f = m_numberForms;
    const bool nextDigit = pos + 1 < length && IsDigit(text[pos + 1]);
    // The C form is greedy: it takes letters, digits, dots and underscores, and a sign after e or
    // p, so 1.5e-3f is one number. It does not check the digits. As it returns at once for a
    // leading digit, the suffix forms further down are not reached when it is on.
    if ((f & NumC) && (IsDigit(c) || (c == '.' && nextDigit))) {
        int j = pos + 1;
        while (j < length) {
            const char d = text[j];
            if ((d == '+' || d == '-') && strchr("eEpP", text[j - 1]))
                ++j;
            else if (IsHex(d) || d == '.' || d == '_' || (d >= 'a' && d <= 'z')
                || (d >= 'A' && d <= 'Z'))
                ++j;
            else
                break;
        }
        return j;
    }
    if ((f & NumHexDollar) && c == '$' && pos + 1 < length && IsHex(text[pos + 1])) {
        int j = pos + 1;
        while (j < length && IsHex(text[j]))
            ++j;
        // The number must fill its word: $1F is one, but $1G gives -1 and is left to the branches
        // that follow in StyleLine.
        if (j < length && (m_flags[uint8_t(text[j])] & WordChar))
            return -1;
        return j;
    }
    if ((f & NumDotDec) && c == '.' && nextDigit) {
        int j = pos + 1;
        while (j < length && IsDigit(text[j]))
            ++j;
        if (j < length && (m_flags[uint8_t(text[j])] & WordChar))
            return -1;
        return j;
    }
    // Numbers such as H'1F'. They are recognised at the letter, before the word branch takes it
    // and leaves the quote to a string rule. The content is not checked, but must not be empty: in
    // H'' the closing quote is at pos + 2, which gives -1.
    if ((f & NumQuoted) && pos + 1 < length && text[pos + 1] == '\'' && strchr("hHbBdDoOaA", c)) {
        const int close = [&] {
            for (int j = pos + 2; j < length; ++j)
                if (text[j] == '\'')
                    return j;
            return -1;
        }();
        if (close > pos + 2)
            return close + 1;
        return -1;
    }
    if (IsDigit(c)) {
        int j = pos + 1;
        // Takes the run of word characters whole, so 12ab is not split into a number and a word:
        // either the run fits a form or the result is -1.
        while (j < length && (m_flags[uint8_t(text[j])] & WordChar))
            ++j;
        return IsNumber(text + pos, j - pos) ? j : -1;
    }
    return -1;
}

// Returns the position after the closing text, or length when there is none. A string leaves
// nothing in the state, so an unclosed one ends with its line.
int THlScript::ScanString(const char *text, int pos, int length, const TPair &rule) const
{
    int j = pos + int(rule.open.size());
    while (j < length) {
        // Tested before the closing text, so an escaped quote does not end the string. An escape
        // as the last byte takes j past length; the loop then stops and length is returned.
        if (rule.escape && text[j] == rule.escape) {
            j += 2;
            continue;
        }
        if (StartsWith(text + j, length - j, rule.close))
            return j + int(rule.close.size());
        ++j;
    }
    return length;
}

// Inside a container from pos; returns where it ends (length when it goes on).
int THlScript::ScanContainer(const char *text, int pos, int length, int index, bool nameDone,
    int &state, uint8_t *classes) const
{
    // The container bits in state are set by the caller and stay set while the container is open.
    // For <a b="x"> with the double quote listed, a gets the delimiter class, b the inner class, =
    // Default, "x" the string class and > the delimiter class again.
    const TContainer &c = m_containers[size_t(index)];
    int i = pos;
    while (i < length) {
        const char ch = text[i];
        // Quotes are tested before the closing text, so a > inside them does not end the tag. A
        // quote left open runs to the line end, and the next line starts outside it.
        if (!c.quotes.empty() && c.quotes.find(ch) != std::string::npos) {
            int j = i + 1;
            while (j < length && text[j] != ch)
                ++j;
            j = std::min(length, j + 1);
            Fill(classes, i, j, String);
            i = j;
            nameDone = true;
            continue;
        }
        if (StartsWith(text + i, length - i, c.close)) {
            const int end = i + int(c.close.size());
            Fill(classes, i, end, c.delimCls);
            state &= ~kContainerMask;
            return end;
        }
        if (m_flags[uint8_t(ch)] & WordStart) {
            int j = i + 1;
            while (j < length && (m_flags[uint8_t(text[j])] & (WordChar | WordStart)))
                ++j;
            // The first word right after the opening text names the tag.
            Fill(classes, i, j, nameDone ? c.innerCls : c.delimCls);
            nameDone = true;
            i = j;
            continue;
        }
        if (!IsBlankByte(ch) && ch != '/' && ch != '!' && ch != '?')
            nameDone = true;
        // Before the name these three count as part of the delimiter, as in </b>, <!DOCTYPE or
        // <?xml. After the name they are Default. Blanks do not end the wait for the name, but
        // other characters do.
        classes[i]
            = (ch == '/' || ch == '!' || ch == '?') && !nameDone ? c.delimCls : uint8_t(Default);
        ++i;
    }
    // A one-line container is closed by the end of its line, so that a stray opening text does not
    // colour what follows.
    if (c.oneLine)
        state &= ~kContainerMask;
    return length;
}

int THlScript::MatchAt(const std::vector<std::string> &texts, const char *p, int left) const
{
    for (size_t i = 0; i < texts.size(); ++i)
        if (StartsWith(p, left, texts[i]))
            return int(i);
    return -1;
}

// Fills classes, which needs room for length bytes, and takes in state what the line before left
// there, 0 at the start. It first finishes an open construct, then checks for a preprocessor or
// label line, then reads token by token: blanks, comments, containers, strings, literals, numbers,
// words, symbols. The result is the class that holds beyond the line end: that of an open comment
// or container, or Default.
uint8_t THlScript::StyleLine(const char *text, int length, int &state, uint8_t *classes) const
{
    int pos = 0;
    bool preprocessor = false;
    // A state left by another script (the editor's line states outlive a recompile).
    if ((state & kBlockMask) > int(m_blockComments.size())
        || ((state & kContainerMask) >> kContainerShift) > int(m_containers.size()))
        state = 0;

    if (state & kBlockMask) {
        const TPair &b = m_blockComments[size_t((state & kBlockMask) - 1)];
        const int end = FindText(text, 0, length, b.close);
        if (end < 0) {
            Fill(classes, 0, length, b.cls);
            return b.cls;
        }
        pos = end + int(b.close.size());
        Fill(classes, 0, pos, b.cls);
        // If the comment began on a preprocessor line, the text after its end belongs to that line
        // again. Both marks leave the state now; the code below sets them anew when they still
        // apply.
        preprocessor = state & kPreprocessorLine;
        state &= ~(kBlockMask | kPreprocessorLine);
    } else if (state & kContainerMask) {
        const int index = ((state & kContainerMask) >> kContainerShift) - 1;
        // The name stood on an earlier line, so nameDone is true and words here get the inner
        // class.
        pos = ScanContainer(text, 0, length, index, true, state, classes);
    } else if (state & kPreprocessorLine) {
        preprocessor = true;
        // The continuation holds for one line; the next one needs a backslash at the end of this
        // line.
        state &= ~kPreprocessorLine;
    }

    int first = pos;
    while (first < length && IsBlankByte(text[first]))
        ++first;
    // A preprocessor starter or a label counts only at the true start of a line, not after the
    // rest of a comment or container. Blanks may precede the starter, but a label only when
    // indented was given.
    if (pos == 0 && !preprocessor) {
        Fill(classes, 0, first, Default);
        pos = first;
        if (!m_preprocessor.empty() && StartsWith(text + first, length - first, m_preprocessor))
            preprocessor = true;
        else if (m_labelForm != LabelNone && first < length && (first == 0 || m_labelIndented)
            && (m_flags[uint8_t(text[first])] & WordStart)) {
            int j = first + 1;
            while (j < length && (m_flags[uint8_t(text[j])] & WordChar))
                ++j;
            // The colon must follow the name directly and is coloured with it: start: fills six
            // bytes. Both label forms accept it.
            if (j < length && text[j] == ':') {
                Fill(classes, first, j + 1, m_labelCls);
                pos = j + 1;
            } else if (m_labelForm == LabelColumn1 && first == 0 && LookupWord(text, j) < 0) {
                // Without a colon, a word in the first column is a label unless the word table
                // knows it, so an instruction written there keeps its own class.
                Fill(classes, 0, j, m_labelCls);
                pos = j;
            }
        }
    }

    while (pos < length) {
        const char c = text[pos];
        const uint8_t fl = m_flags[uint8_t(c)];
        if (fl & Blank) {
            classes[pos] = preprocessor ? m_preprocessorCls : uint8_t(Default);
            ++pos;
            continue;
        }
        if (fl & Special) {
            if (MatchAt(m_lineComments, text + pos, length - pos) >= 0) {
                Fill(classes, pos, length, m_lineCommentCls);
                return Default;
            }
            bool done = false;
            // Rules are tried in script order and the first whose opening text fits is taken.
            for (size_t b = 0; b < m_blockComments.size(); ++b) {
                const TPair &bc = m_blockComments[b];
                if (!StartsWith(text + pos, length - pos, bc.open))
                    continue;
                const int end = FindText(text, pos + int(bc.open.size()), length, bc.close);
                if (end < 0) {
                    Fill(classes, pos, length, bc.cls);
                    state |= int(b + 1);
                    // Remembers the preprocessor line as well, so that the text behind the
                    // comment's end on a later line keeps that class.
                    if (preprocessor)
                        state |= kPreprocessorLine;
                    return bc.cls;
                }
                Fill(classes, pos, end + int(bc.close.size()), bc.cls);
                pos = end + int(bc.close.size());
                done = true;
                break;
            }
            if (done)
                continue;
            // Preprocessor lines look for comments alone. Containers are skipped there too, so an
            // opening text in a directive cannot carry over into the following lines.
            if (!preprocessor) {
                for (size_t k = 0; k < m_containers.size() && !done; ++k) {
                    const TContainer &ct = m_containers[k];
                    if (!StartsWith(text + pos, length - pos, ct.open))
                        continue;
                    const int open = pos + int(ct.open.size());
                    Fill(classes, pos, open, ct.delimCls);
                    // Must be set before ScanContainer runs, because that call clears the bits
                    // when it finds the closing text on this line.
                    state |= int(k + 1) << kContainerShift;
                    pos = ScanContainer(text, open, length, int(k), false, state, classes);
                    done = true;
                }
                if (done)
                    continue;
                for (const TPair &s : m_strings) {
                    if (!StartsWith(text + pos, length - pos, s.open))
                        continue;
                    const int end = ScanString(text, pos, length, s);
                    Fill(classes, pos, end, s.cls);
                    pos = end;
                    done = true;
                    break;
                }
                if (done)
                    continue;
            }
        }
        if (preprocessor) {
            // Goes on byte by byte, so that a comment starter later in the line is still found.
            classes[pos++] = m_preprocessorCls;
            continue;
        }
        if (fl & LiteralStart) {
            const auto &bucket = m_literals[m_fold[uint8_t(c)]];
            bool done = false;
            for (const TLiteral &l : bucket) {
                if (!StartsWith(text + pos, length - pos, l.text))
                    continue;
                const int end = pos + int(l.text.size());
                // A literal that ends in a word character must not stop inside a word: .text is
                // refused in .texture. A literal such as -> may be followed by a letter. The next,
                // shorter literal then gets its turn.
                if (!l.anywhere && end < length && (m_flags[uint8_t(text[end])] & WordChar)
                    && (m_flags[uint8_t(text[end - 1])] & WordChar))
                    continue;
                Fill(classes, pos, end, l.cls);
                pos = end;
                done = true;
                break;
            }
            if (done)
                continue;
        }
        // Tried before words because digits are word characters by default, and a number would
        // otherwise be taken as an identifier.
        if (m_numberForms) {
            const int end = ScanNumber(text, pos, length);
            if (end > pos) {
                Fill(classes, pos, end, m_numberCls);
                pos = end;
                continue;
            }
        }
        if (fl & (WordStart | WordChar)) {
            int j = pos + 1;
            while (j < length && (m_flags[uint8_t(text[j])] & WordChar))
                ++j;
            // A run that begins with a character that cannot start a word, such as a rejected
            // number, is not looked up and gets the identifier class.
            int cls = (fl & WordStart) ? LookupWord(text + pos, j - pos) : -1;
            Fill(classes, pos, j, cls >= 0 ? uint8_t(cls) : m_identifierCls);
            pos = j;
            continue;
        }
        const uint8_t sym = m_symbolClass[uint8_t(c)];
        classes[pos++] = sym == 0xFF ? uint8_t(Default) : sym;
    }
    // The backslash must be the last byte, so the line has to be passed without its line end. A
    // line comment returns earlier, so a backslash at its end does not continue the line.
    if (preprocessor && length > 0 && text[length - 1] == '\\')
        state |= kPreprocessorLine;
    if (state & kContainerMask)
        return m_containers[size_t(((state & kContainerMask) >> kContainerShift) - 1)].innerCls;
    return Default;
}

} // namespace keldo
