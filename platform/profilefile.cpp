// Windows-style profile files held in memory and replaced atomically on save.
#include "platform/profilefile.h"

#include "platform/textfile.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>

namespace keldo
{

namespace
{

    constexpr int kMaxValue = 1023; // what a 1024-byte read buffer can hold

    // One setting for the whole process, read each time a line is decoded or encoded. A profile
    // does not remember the page it was loaded with, so a change between loading and saving
    // affects the lines written anew.
    TTextEncoding g_profileCodePage = TTextEncoding::Windows1252;

    // Lines of a file without their ends (LF or CRLF).
    QVector<QByteArray> SplitLines(const QByteArray &data)
    {
        QVector<QByteArray> out;
        qsizetype pos = 0;
        const qsizetype n = data.size();
        // "a=1\r\n\r\nb=2" gives "a=1", "" and "b=2". A last line without an end still counts,
        // while a final line end adds no empty line.
        while (pos < n) {
            qsizetype end = data.indexOf('\n', pos);
            if (end < 0)
                end = n;
            qsizetype len = end - pos;
            // One CR belongs to the line end; any further CR stays in the text.
            if (len > 0 && data[pos + len - 1] == '\r')
                --len;
            out.push_back(data.mid(pos, len));
            pos = end + 1;
        }
        return out;
    }

    bool SameName(const QString &a, const QString &b)
    {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    }

    QString CookValue(const QString &raw)
    {
        QString v = raw.trimmed();
        // One pair of equal quotes goes, and blanks inside them survive because trimming came
        // first. The size test keeps a lone quote from counting as both ends.
        if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        // The limit applies to the text without its quotes.
        if (v.size() > kMaxValue)
            v.truncate(kMaxValue);
        return v;
    }

    // A line break in a name would split its line, a "]" end a section header early and a
    // "=" end a key: such names are written, and looked up, with those characters replaced.
    QString OneLineName(const QString &name, bool section)
    {
        QString n = name;
        n.replace(u'\r', u' ').replace(u'\n', u' ');
        // Section "a]b" becomes "a)b" and key "x=y" becomes "x y". FindSection and FindKey do the
        // same replacement, so an entry is found again under the name it was written with.
        if (section)
            n.replace(u']', u')');
        else
            n.replace(u'=', u' ');
        return n;
    }

} // namespace

void SetProfileCodePage(TTextEncoding encoding)
{
    // The code page serves for lines that are not valid UTF-8, so UTF-8 itself would be no use as
    // the fallback.
    g_profileCodePage = encoding == TTextEncoding::Utf8 ? TTextEncoding::Windows1252 : encoding;
}

TTextEncoding ProfileCodePage()
{
    return g_profileCodePage;
}

QString DecodeProfileLine(QByteArrayView raw)
{
    // Each line is judged by itself: the bytes C3 A9 read as "é", while a lone E9 is not valid
    // UTF-8 and goes through the code page. Plain ASCII lines take the UTF-8 way.
    if (IsValidUtf8(raw.data(), raw.size()))
        return QString::fromUtf8(raw);
    TTextFormat f;
    f.encoding = g_profileCodePage;
    return DecodeText(raw, f);
}

QByteArray EncodeProfileLine(const QString &text, bool eightBitFile)
{
    if (eightBitFile) {
        TTextFormat f;
        f.encoding = g_profileCodePage;
        QByteArray out;
        // A character the code page lacks sends just this line to UTF-8. It stays readable among
        // eight-bit lines because DecodeProfileLine decides line by line.
        if (EncodeText(text, f, &out).ok())
            return out;
    }
    return text.toUtf8();
}

QStringList ReadProfileLines(const QString &fileName)
{
    QStringList out;
    QFile f(fileName);
    // A file that cannot be opened gives the same empty list as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &raw : SplitLines(f.readAll()))
        out << DecodeProfileLine(raw);
    return out;
}

TResult WriteProfileLines(const QString &fileName, const QStringList &lines)
{
    // The old lines by their text, so that an entry that only moved keeps its bytes.
    QHash<QString, QByteArray> old;
    bool eightBit = false;
    QFile in(fileName);
    if (in.open(QIODevice::ReadOnly)) {
        for (const QByteArray &raw : SplitLines(in.readAll())) {
            // One line that is not valid UTF-8 makes the whole file count as eight-bit, which
            // decides how new lines are encoded.
            eightBit = eightBit || !IsValidUtf8(raw.constData(), raw.size());
            // If two old lines decode to the same text, the bytes of the later one are used for
            // both.
            old.insert(DecodeProfileLine(raw), raw);
        }
    }
    QByteArray data;
    for (const QString &l : lines) {
        const auto it = old.constFind(l);
        // Line ends are not preserved: LF files come out with CRLF.
        data += (it != old.constEnd() ? *it : EncodeProfileLine(l, eightBit)) + "\r\n";
    }
    QSaveFile f(fileName);
    // QSaveFile writes to a temporary file and replaces the target in commit(). After a short
    // write commit() is not reached, and the old file stays as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        return TResult::Error(QStringLiteral("Unable to write to %1").arg(fileName));
    return {};
}

// The list starts with one unnamed section, because index 0 is taken everywhere as the lines
// before the first header.
TProfileFile::TProfileFile()
    : m_sections(1)
{
}

TProfileFile::TProfileFile(const QString &fileName)
    : m_fileName(fileName)
{
    Reload();
}

// Changes not yet saved are dropped. A missing file leaves an empty profile, and since m_existed
// is then false, Save will create the file even if nothing was written.
void TProfileFile::Reload()
{
    m_sections.clear();
    m_sections.push_back(Section {}); // lines before the first header
    m_modified = false;
    m_readFailed = false;
    QFile f(m_fileName);
    m_existed = !m_fileName.isEmpty() && f.exists();
    if (!m_existed)
        return;
    // A file that is there but cannot be read must not be replaced by the few keys
    // written since: Save refuses it.
    if (!f.open(QIODevice::ReadOnly)) {
        m_readFailed = true;
        return;
    }
    Parse(f.readAll());
}

void TProfileFile::Parse(const QByteArray &data)
{
    m_sections.clear();
    m_sections.push_back(Section {}); // lines before the first header
    m_eightBit = false;
    for (const QByteArray &raw : SplitLines(data)) {
        // Remembered for Serialise, which encodes new lines to suit the lines already there.
        m_eightBit = m_eightBit || !IsValidUtf8(raw.constData(), raw.size());
        const QString text = DecodeProfileLine(raw);
        const QString t = text.trimmed();
        if (t.startsWith(u'[')) {
            qsizetype close = t.indexOf(u']');
            Section s;
            s.rawHeader = raw;
            // "[ Main ] text" and an unclosed "[Main" both give "Main". The raw header keeps the
            // original bytes, including whatever follows the bracket.
            s.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
            m_sections.push_back(s);
            continue;
        }
        Line line;
        line.raw = raw;
        // Marks the line as unchanged, so Serialise writes its raw bytes instead of encoding the
        // text again.
        line.read = true;
        line.text = text;
        // Blank lines, comments and lines without "=" are kept with an empty key: lookups pass
        // over them, but saving writes them back.
        if (!t.isEmpty() && !t.startsWith(u';')) {
            // The first "=" divides the line, so "path=a=b" has the key "path" and the value
            // "a=b". The value stays uncooked here; the reading methods trim and unquote it.
            qsizetype eq = text.indexOf(u'=');
            if (eq >= 0) {
                line.key = text.left(eq).trimmed();
                line.value = text.mid(eq + 1);
            }
        }
        m_sections.back().lines.push_back(line);
    }
}

// When a file repeats a section, the first one answers and keys in the later ones are not seen
// through this lookup.
const TProfileFile::Section *TProfileFile::FindSection(const QString &nameIn) const
{
    const QString name = OneLineName(nameIn, true);
    // Index 0 holds the lines before any header and is never a named section.
    for (qsizetype i = 1; i < m_sections.size(); ++i)
        if (SameName(m_sections[i].name, name))
            return &m_sections[i];
    return nullptr;
}

TProfileFile::Section *TProfileFile::FindSection(const QString &name)
{
    // as_const selects the const overload; without it this method would call itself without end.
    // The cast takes back only the constness added here.
    return const_cast<Section *>(std::as_const(*this).FindSection(name));
}

const TProfileFile::Line *TProfileFile::FindKey(const Section &s, const QString &keyIn)
{
    const QString key = OneLineName(keyIn, false);
    // The first of several equal keys wins. Stored keys are trimmed but the argument is not, so
    // callers trim it before passing it in.
    for (const Line &l : s.lines)
        if (!l.key.isEmpty() && SameName(l.key, key))
            return &l;
    return nullptr;
}

QString TProfileFile::ReadString(
    const QString &section, const QString &key, const QString &def) const
{
    const Section *s = FindSection(section);
    // The default is cut to the same length as a value but is not trimmed or unquoted. It stands
    // in for a missing section or key; a key with nothing after "=" returns empty text.
    if (!s)
        return def.left(kMaxValue);
    const Line *l = FindKey(*s, key.trimmed());
    if (!l)
        return def.left(kMaxValue);
    return CookValue(l->value);
}

// The whole text must be a number: " -12 " gives -12, "0x1F" gives 31 and "-0x10" gives -16, while
// "12abc" and an empty text fail. On failure *value is left untouched.
bool TProfileFile::ParseInteger(const QString &text, int *value)
{
    QString t = text.trimmed();
    bool neg = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        neg = t.front() == u'-';
        t = t.mid(1);
    }
    int base = 10;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t = t.mid(2);
    }
    if (t.isEmpty())
        return false;
    for (QChar c : t) {
        // isDigit() also accepts digits of other scripts, and isxdigit() is defined only for the
        // unsigned char range, hence the limit to ASCII. A second sign, as in "--5", fails here
        // too.
        const bool digit = base == 10 ? c.isDigit() && c.unicode() < 128
                                      : (c.unicode() < 128 && isxdigit(c.unicode()));
        if (!digit)
            return false;
    }
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, base);
    // More digits than 64 bits can hold end here; the int range is checked further down.
    if (!ok)
        return false;
    const qlonglong sv = neg ? -v : v;
    // Hexadecimal may spell a negative value by its 32-bit pattern, as Windows allows.
    if (base == 16 && !neg && v <= 0xFFFFFFFFLL && v > 0x7FFFFFFFLL) {
        *value = static_cast<int>(static_cast<quint32>(v));
        // 0xFFFFFFFF gives -1 and 0x80000000 gives the smallest int. With a minus sign the range
        // check below applies instead, so "-0xFFFFFFFF" is refused.
        return true;
    }
    if (sv < INT_MIN || sv > INT_MAX)
        return false;
    *value = static_cast<int>(sv);
    return true;
}

int TProfileFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    if (!ValueExists(section, key))
        return def;
    int v = 0;
    // The default also replaces text that is not a number. Quotes do no harm, as ReadString has
    // removed them: "5" in quotes reads as 5.
    return ParseInteger(ReadString(section, key), &v) ? v : def;
}

bool TProfileFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    // Any nonzero number is true. Words such as "yes" or "true" are not numbers and give the
    // default.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TProfileFile::SectionExists(const QString &section) const
{
    return FindSection(section) != nullptr;
}

bool TProfileFile::ValueExists(const QString &section, const QString &key) const
{
    const Section *s = FindSection(section);
    return s && FindKey(*s, key.trimmed());
}

QStringList TProfileFile::ReadSections() const
{
    QStringList out;
    for (qsizetype i = 1; i < m_sections.size(); ++i) {
        bool seen = false;
        // Repeated sections are listed once, under the spelling and at the place of the first; the
        // comparison ignores case.
        for (const QString &n : out)
            seen = seen || SameName(n, m_sections[i].name);
        if (!seen)
            out << m_sections[i].name;
    }
    return out;
}

QStringList TProfileFile::ReadSection(const QString &section) const
{
    QStringList out;
    // Only the first section of this name is listed, but a key repeated inside it appears each
    // time.
    if (const Section *s = FindSection(section))
        for (const Line &l : s->lines)
            if (!l.key.isEmpty())
                out << l.key;
    return out;
}

QVector<QPair<QString, QString>> TProfileFile::ReadSectionValues(const QString &section) const
{
    QVector<QPair<QString, QString>> out;
    if (const Section *s = FindSection(section))
        for (const Line &l : s->lines)
            if (!l.key.isEmpty())
                out.push_back({ l.key, CookValue(l.value) });
    // An unknown section gives an empty list, the same as a section without keys.
    return out;
}

void TProfileFile::WriteString(const QString &sectionIn, const QString &key, const QString &value)
{
    const QString section = OneLineName(sectionIn, true);
    const QString k = OneLineName(key, false).trimmed();
    Section *s = FindSection(section);
    if (!s) {
        Section ns;
        ns.name = section;
        m_sections.push_back(ns);
        // Taken after push_back, which may move the sections in memory.
        s = &m_sections.back();
    }
    // A line break in a value would split the line and corrupt the file.
    QString v = value;
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    Line line;
    line.key = k;
    line.value = v;
    line.text = k + u'=' + v;
    for (Line &l : s->lines) {
        if (!l.key.isEmpty() && SameName(l.key, k)) {
            // The same value read back is no change: the line keeps its bytes.
            if (CookValue(l.value) == CookValue(v) && l.value.trimmed().size() <= kMaxValue)
                return;
            // The whole line is replaced, including the key's spelling and the blanks around "=":
            // writing 2 to "Key = 1" under the name "key" leaves "key=2". Later lines with the
            // same key are not touched.
            l = line;
            m_modified = true;
            return;
        }
    }
    // After the section's last non-blank line, so blank separators stay between sections.
    qsizetype at = s->lines.size();
    while (at > 0 && s->lines[at - 1].text.trimmed().isEmpty())
        --at;
    // For the lines "a=1" and "" the new line goes in at 1, between them; in an empty or all-blank
    // section it goes directly below the header.
    s->lines.insert(at, line);
    m_modified = true;
}

void TProfileFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TProfileFile::WriteBool(const QString &section, const QString &key, bool value)
{
    // Written as digits because ReadBool goes through ReadInteger, which would not take words.
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TProfileFile::EraseSection(const QString &section)
{
    // Going backwards, a removal does not shift the sections still to be looked at. Every section
    // of the name goes, not just the first, and stopping at 1 keeps the lines before the first
    // header.
    for (qsizetype i = m_sections.size() - 1; i >= 1; --i) {
        if (SameName(m_sections[i].name, OneLineName(section, true))) {
            m_sections.remove(i);
            m_modified = true;
        }
    }
}

void TProfileFile::DeleteKey(const QString &section, const QString &key)
{
    Section *s = FindSection(section);
    if (!s)
        return;
    for (qsizetype i = 0; i < s->lines.size(); ++i) {
        // The first match is removed, which is the line ReadString answers from; a repeated key
        // further down would be the one found next.
        if (!s->lines[i].key.isEmpty()
            && SameName(s->lines[i].key, OneLineName(key, false).trimmed())) {
            s->lines.remove(i);
            m_modified = true;
            return;
        }
    }
}

QByteArray TProfileFile::Serialise() const
{
    QByteArray out;
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        const Section &s = m_sections[i];
        // Index 0 has no header to write. A section added by WriteString has no raw header, so its
        // name is put in brackets and encoded.
        if (i > 0)
            out += (s.rawHeader.isEmpty() ? EncodeProfileLine(u'[' + s.name + u']', m_eightBit)
                                          : s.rawHeader)
                + "\r\n";
        // Lines that were read go out byte for byte, so an edit leaves the encoding and spacing of
        // its neighbours alone. Only the line ends are unified to CRLF.
        for (const Line &l : s.lines)
            out += (l.read ? l.raw : EncodeProfileLine(l.text, m_eightBit)) + "\r\n";
    }
    return out;
}

TResult TProfileFile::Save()
{
    // An existing file without changes is not rewritten, so it keeps its time stamp and its line
    // ends.
    if (!m_modified && m_existed)
        return {};
    const QString failed = QStringLiteral("Unable to write to %1").arg(m_fileName);
    if (m_fileName.isEmpty() || m_readFailed)
        return TResult::Error(failed);
    QSaveFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly))
        return TResult::Error(failed);
    const QByteArray data = Serialise();
    // On failure the old file stays in place and m_modified remains set, so a later Save tries
    // again.
    if (f.write(data) != data.size() || !f.commit())
        return TResult::Error(failed);
    m_modified = false;
    m_existed = true;
    return {};
}

QString TProfileFile::GetString(
    const QString &file, const QString &section, const QString &key, const QString &def)
{
    // Reads and parses the whole file on each call; for several values, one TProfileFile object
    // does that work once.
    return TProfileFile(file).ReadString(section, key, def);
}

TResult TProfileFile::PutString(
    const QString &file, const QString &section, const QString &key, const QString &value)
{
    // The file is loaded afresh, so entries already on disk are carried over. Writing the value
    // that is already there succeeds without touching the file.
    TProfileFile p(file);
    p.WriteString(section, key, value);
    return p.Save();
}

} // namespace keldo
