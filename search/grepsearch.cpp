// Find in files on bytes: one pass per file, the line found only around a hit, so a file
// without the text costs one read and one scan.
#include "search/grepsearch.h"

#include "platform/paths.h"
#include "platform/textfile.h"
#include "project/includescan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <thread>

namespace keldo
{

// The two parts are joined as they stand, so projtpath must already end with a separator: "/p/"
// gives "/p/$grep.$$$", but "/p" would give "/p$grep.$$$".
QString GrepHitFileName(const QString &projtpath)
{
    // Not cut to a fixed length: a cut directory would name another place.
    return projtpath + QStringLiteral("$grep.$$$");
}

// Decides what may stand beside a whole-word hit, for FindInLine and SearchPattern alike.
// Characters not listed, such as '_', '=' or '<', count as part of the word, and so does the 0
// that CodePointBefore returns.
bool IsGrepWordDelimiter(char32_t c)
{
    switch (c) {
    case '\t':
    case ' ':
    case '"':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case '-':
    case '.':
    case '/':
    case ':':
    case ';':
    case '[':
    case ']':
    case '^':
    case '{':
    case '}':
        return true;
    default:
        return false;
    }
}

// ---- The file list ----

bool MaskMatches(QStringView mask, QStringView name)
{
    if (mask.isEmpty())
        return false;
    auto same = [](QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); };
    // Greedy match that remembers only the last star: on a mismatch that star takes one more
    // character and the mask resumes behind it. "*.h" against "a.hh" matches up to the first h,
    // has a character left over, goes back to the star, finds no second dot and fails.
    qsizetype m = 0, n = 0, starM = -1, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            starM = m++;
            starN = n;
        } else if (m < mask.size() && (mask[m] == u'?' || same(mask[m], name[n]))) {
            ++m;
            ++n;
        } else if (starM >= 0) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up here; stars left in the mask match nothing, so "a*" also takes "a".
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

// Blank entries between semicolons vanish: " *.cpp; ;*.h" gives two masks. If none remains,
// WalkDirectory returns no files.
QStringList SplitMasks(const QString &masks)
{
    QStringList out;
    for (const QString &m : masks.split(u';')) {
        const QString t = m.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// Takes the text before the first '(' as the name, so a node "main.c (3)" is cut to "main.c "
// before delimiters and blanks go. A node starting with '*' gives an empty name, which
// GrepFileList passes over.
QString TreeNodeFileName(const QString &nodeText, const QString &fileDelims)
{
    QString name
        = nodeText.left(nodeText.indexOf(u'(') < 0 ? nodeText.size() : nodeText.indexOf(u'('));
    name.truncate(255);
    if (name.startsWith(u'*'))
        return {};
    return StripFileDelimiters(name, fileDelims).trimmed();
}

namespace
{

    // dir must end with a separator, since names are appended to it directly; the recursion adds
    // one for each level. The stop flag is read once per directory, so a stopped walk leaves a
    // partial list, which RunGrep then throws away.
    void Walk(const QString &dir, const QStringList &masks, const std::atomic<bool> *stop,
        QStringList &out)
    {
        if (stop && stop->load(std::memory_order_relaxed))
            return;
        const QDir d(dir);
        const QStringList files
            = d.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QString &f : files) {
            for (const QString &m : masks) {
                if (MaskMatches(m, f)) {
                    out << dir + f;
                    // One matching mask is enough; going on would list a file twice for masks such
                    // as "*.h;*.*".
                    break;
                }
            }
        }
        // Hidden directories (.git, .cache) and links are not walked: the first hold no
        // sources of the project, the second could lead the walk round in a circle.
        const QStringList dirs
            = d.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::NoSort);
        for (const QString &s : dirs)
            Walk(dir + s + PathSepStr(), masks, stop, out);
    }

    bool LessNoCase(const QString &a, const QString &b)
    {
        // The case-sensitive tie-break puts identical names next to each other, which std::unique
        // needs. Without it "A.c", "a.c", "A.c" would count as equal and could keep that order,
        // and the repeated "A.c" would survive. Names differing only in case both stay.
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    }

} // namespace

QStringList WalkDirectory(
    const QString &dir, const QStringList &masks, const std::atomic<bool> *stop)
{
    QStringList out;
    if (dir.isEmpty() || masks.isEmpty())
        return out;
    Walk(WithTrailingSep(dir), masks, stop, out);
    return out;
}

// Names that are blank, do not resolve or are not plain files drop out silently here; they never
// reach the count of unreadable files in RunGrep.
QStringList GrepFileList(const QStringList &names, const QString &projtpath)
{
    QStringList out;
    for (const QString &raw : names) {
        const QString name = NativeSeparators(raw.trimmed());
        if (name.isEmpty())
            continue;
        // A relative name is the project's: the program's working directory is nobody's.
        const QString full
            = QDir::cleanPath(IsAbsoluteName(name) ? name : WithTrailingSep(projtpath) + name);
        const QString found = ResolveExistingPath(full);
        if (found.isEmpty() || !QFileInfo(found).isFile())
            continue;
        out << found;
    }
    // Duplicates are removed after resolving, so a relative and an absolute name of one file fall
    // together when they resolve to the same path.
    std::sort(out.begin(), out.end(), LessNoCase);
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// ---- Matching ----

QString GrepListedName(const QString &file, const QString &projtpath)
{
    // Only files directly in the project directory are shortened: with "/p/" as projtpath,
    // "/p/a.c" becomes "a.c" while "/p/sub/a.c" keeps its full path.
    const QString dir = DirectoryPart(file);
    if (!projtpath.isEmpty() && SameFileName(dir, WithTrailingSep(projtpath)))
        return FileNamePart(file);
    return file;
}

QString GrepMessage(const QString &file, int line, int column, QStringView lineText)
{
    QString text;
    text.reserve(lineText.size() + 16);
    for (QChar c : lineText) {
        if (c == u'\t')
            text += QStringLiteral("        ");
        else
            text += c;
    }
    // Blanks and control characters at both ends go, as a Pascal Trim takes them.
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= ' ')
        ++b;
    while (e > b && text[e - 1].unicode() <= ' ')
        --e;
    return QStringLiteral("Grep * ") + file + QStringLiteral(" * LINE: ") + QString::number(line)
        + u',' + QString::number(column) + QStringLiteral(" : ") + text.mid(b, e - b);
}

namespace
{

    bool IsAscii(const QString &s)
    {
        for (QChar c : s)
            if (c.unicode() >= 0x80)
                return false;
        return true;
    }

    constexpr char kBom[] = "\xEF\xBB\xBF";

    bool HasBom(QByteArrayView b)
    {
        return b.size() >= 3 && std::memcmp(b.data(), kBom, 3) == 0;
    }

    // The characters of bytes [from, to) of a line: code points for UTF-8, bytes otherwise.
    int CharCount(const char *from, const char *to, TTextEncoding e)
    {
        if (e != TTextEncoding::Utf8)
            return int(to - from);
        // UTF-8 continuation bytes have the form 10xxxxxx and are left out, so the two bytes C3 A9
        // count as one character.
        int n = 0;
        for (const char *p = from; p < to; ++p)
            n += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
        return n;
    }

    QString DecodeLine(QByteArrayView bytes, TTextEncoding e)
    {
        if (e == TTextEncoding::Utf8)
            return QString::fromUtf8(bytes);
        TTextFormat f;
        f.encoding = e;
        return DecodeText(bytes, f);
    }

    // The code point before index i of s, or 0 at the start.
    char32_t CodePointBefore(QStringView s, qsizetype i)
    {
        if (i <= 0)
            return 0;
        const QChar c = s[i - 1];
        if (c.isLowSurrogate() && i >= 2 && s[i - 2].isHighSurrogate())
            return QChar::surrogateToUcs4(s[i - 2], c);
        return c.unicode();
    }

} // namespace

// Both patterns are prepared up front because a file's encoding shows only when its bytes are
// searched. The search methods are const and only read these tables, which lets the threads of
// RunGrep share one matcher without a lock.
TGrepMatcher::TGrepMatcher(const TGrepOptions &options, TTextEncoding codePage)
    : m_o(options)
    , m_codePage(codePage)
    , m_ascii(IsAscii(options.text))
{
    BuildPattern(m_utf8, TTextEncoding::Utf8);
    BuildPattern(m_page, codePage);
}

// Fills the folding table, the folded pattern and the skip table, in that order: the skip table is
// indexed by folded bytes, and SearchPattern folds each text byte through the same table before
// comparing.
void TGrepMatcher::BuildPattern(TPattern &p, TTextEncoding e) const
{
    for (int b = 0; b < 256; ++b)
        p.fold[b] = static_cast<unsigned char>(b);
    if (!m_o.caseSensitive) {
        // For UTF-8 only these ASCII letters fold, as other letters take several bytes. That is
        // why SearchBytes sends a non-ASCII text searched without regard to case to SearchUnicode.
        for (int b = 'a'; b <= 'z'; ++b)
            p.fold[b] = static_cast<unsigned char>(b - 'a' + 'A');
        if (e != TTextEncoding::Utf8) {
            // Both sides upper-cased in the code page: a letter whose capital the page
            // lacks stays as it is.
            for (int b = 0x80; b < 256; ++b) {
                const char32_t up = QChar::toUpper(CodePageChar(e, static_cast<unsigned char>(b)));
                unsigned char ub;
                if (CodePageByte(e, up, &ub))
                    p.fold[b] = ub;
            }
        }
    }
    // If encoding fails the pattern stays empty, and SearchPattern reports no hits for it.
    p.bytes.clear();
    if (e == TTextEncoding::Utf8) {
        p.bytes = m_o.text.toUtf8();
    } else {
        TTextFormat f;
        f.encoding = e;
        QByteArray out;
        if (EncodeText(m_o.text, f, &out))
            p.bytes = out; // a text the page cannot hold cannot occur in its files
    }
    for (char &c : p.bytes)
        c = static_cast<char>(p.fold[static_cast<unsigned char>(c)]);
    // Horspool skip table: how far the pattern may move, given the text byte under its last
    // position. For "ABC", A gives 2, B gives 1 and all others 3. The last byte is left out of the
    // loop, as its distance would be 0 and the scan would stand still; a repeated byte keeps its
    // smallest distance.
    const int m = int(p.bytes.size());
    for (int &s : p.skip)
        s = qMax(1, m);
    for (int i = 0; i + 1 < m; ++i)
        p.skip[static_cast<unsigned char>(p.bytes[i])] = m - 1 - i;
}

// Returns the column of the first occurrence, counted from 1, or 0 for no hit, so callers can test
// the result directly.
int TGrepMatcher::FindInLine(QStringView line) const
{
    if (m_o.text.isEmpty())
        return 0;
    const qsizetype pos
        = line.indexOf(m_o.text, 0, m_o.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    if (pos < 0)
        return 0;
    // Counts code points, not UTF-16 units: behind a single character stored as a surrogate pair,
    // pos is 2 but the column is 2 as well, not 3.
    const int column = int(QStringView(line).left(pos).toUcs4().size()) + 1;
    if (m_o.wholeWords && pos > 0) {
        const qsizetype after = pos + m_o.text.size();
        // The end of the line stands for a blank, so a word that closes the line has a delimiter
        // after it.
        const char32_t next = after < line.size() ? char32_t(line[after].unicode()) : U' ';
        if (!IsGrepWordDelimiter(CodePointBefore(line, pos)) || !IsGrepWordDelimiter(next))
            return 0;
    }
    return column;
}

int TGrepMatcher::SearchUnicode(
    QByteArrayView bytes, const QString &listedName, QByteArray *out) const
{
    const QString text = QString::fromUtf8(HasBom(bytes) ? bytes.sliced(3) : bytes);
    int hits = 0;
    int lineNo = 0;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        const bool last = end < 0;
        if (last)
            end = text.size();
        ++lineNo;
        QStringView line = QStringView(text).mid(start, end - start);
        // The CR of a CR LF ending is not in the delimiter list, so leaving it on would spoil the
        // whole-word test at the end of the line.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (const int col = FindInLine(line)) {
            *out += GrepMessage(listedName, lineNo, col, line).toUtf8();
            *out += '\n';
            ++hits;
        }
        if (last)
            break;
        start = end + 1;
    }
    return hits;
}

// Scans the raw bytes without splitting them into lines and works out line number, column and text
// only around a hit. With pattern "ABC" and text "xxABC" the first look is at the A at index 2,
// which moves i by 2; there C fits and the other bytes are compared.
int TGrepMatcher::SearchPattern(QByteArrayView bytes, const TPattern &p, TTextEncoding e,
    const QString &listedName, QByteArray *out) const
{
    const qsizetype m = p.bytes.size();
    if (m == 0)
        return 0;
    const char *const base = bytes.data();
    const qsizetype n = bytes.size();
    const auto *text = reinterpret_cast<const unsigned char *>(base);
    const auto *pat = reinterpret_cast<const unsigned char *>(p.bytes.constData());
    const unsigned char *fold = p.fold;
    const unsigned char lastByte = pat[m - 1];

    // The encoding decides only columns and the line's text, so it is looked at once a
    // hit needs it (for a plain-ASCII text) or was settled by the caller.
    bool known = !m_ascii;
    TTextEncoding enc = e;
    const qsizetype bom = HasBom(bytes) ? 3 : 0;

    int hits = 0;
    int lineNo = 1;
    qsizetype lineStart = bom; // of lineNo
    // Lets line counting resume where the previous hit left off, so the newlines of a file are
    // counted at most once however many hits it has.
    qsizetype counted = bom; // newlines before here are counted
    qsizetype i = bom;
    while (i + m <= n) {
        const unsigned char c = fold[text[i + m - 1]];
        if (c != lastByte) {
            i += p.skip[c];
            continue;
        }
        qsizetype k = 0;
        // The last byte is known to fit, so only the m - 1 bytes before it are compared.
        while (k + 1 < m && fold[text[i + k]] == pat[k])
            ++k;
        if (k + 1 < m) {
            i += p.skip[c];
            continue;
        }
        // A hit at i: find its line.
        for (const char *q = base + counted;;) {
            // Counts the newlines between the counted part and the hit. In "a\nb\nfoo" with the
            // hit at 4, newlines at 1 and 3 raise lineNo to 3 and set lineStart to 4.
            q = static_cast<const char *>(std::memchr(q, '\n', size_t(base + i - q)));
            if (!q)
                break;
            ++lineNo;
            lineStart = q - base + 1;
            ++q;
        }
        const char *nl = static_cast<const char *>(std::memchr(base + i, '\n', size_t(n - i)));
        const qsizetype lineEnd0 = nl ? nl - base : n;
        qsizetype lineEnd = lineEnd0;
        if (lineEnd > lineStart && base[lineEnd - 1] == '\r')
            --lineEnd;
        if (!known) {
            // Checks the whole file, not just the line, and only at its first hit; the answer
            // holds for the rest of the file.
            enc = IsValidUtf8(base, n) ? TTextEncoding::Utf8 : m_codePage;
            known = true;
            if (enc != TTextEncoding::Utf8 && lineNo == 1)
                lineStart = 0; // those three bytes are text in a code page
        }
        bool take = true;
        if (m_o.wholeWords && i > lineStart) {
            const unsigned char before = text[i - 1];
            const unsigned char after = i + m < lineEnd ? text[i + m] : ' ';
            // The delimiters are all ASCII, so a byte from 0x80 up, whether part of a UTF-8
            // sequence or a code page character, counts as part of a word.
            take = before < 0x80 && after < 0x80 && IsGrepWordDelimiter(before)
                && IsGrepWordDelimiter(after);
        }
        if (take) {
            const int column = CharCount(base + lineStart, base + i, enc) + 1;
            const QString line = DecodeLine(bytes.sliced(lineStart, lineEnd - lineStart), enc);
            *out += GrepMessage(listedName, lineNo, column, line).toUtf8();
            *out += '\n';
            ++hits;
        }
        // Only the first occurrence of a line counts: go on with the next line.
        if (!nl)
            break;
        // These four move together: lineEnd0 is the newline itself, and since lineNo steps over it
        // here, counted must lie behind it or the next hit would count it again.
        i = lineEnd0 + 1;
        counted = i;
        lineStart = i;
        ++lineNo;
    }
    return hits;
}

int TGrepMatcher::SearchBytes(
    QByteArrayView bytes, const QString &listedName, QByteArray *out) const
{
    if (m_o.text.isEmpty())
        return 0;
    // An ASCII text uses the UTF-8 pattern for every file; the code page passed along is
    // provisional, as SearchPattern settles the encoding at the first hit.
    if (m_ascii)
        return SearchPattern(bytes, m_utf8, m_codePage, listedName, out);
    if (IsValidUtf8(bytes.data(), bytes.size())) {
        // With case respected no folding is needed, so the bytes can be compared directly and
        // decoding the whole file is avoided.
        if (m_o.caseSensitive)
            return SearchPattern(bytes, m_utf8, TTextEncoding::Utf8, listedName, out);
        return SearchUnicode(bytes, listedName, out);
    }
    return SearchPattern(bytes, m_page, m_codePage, listedName, out);
}

// ---- The whole search ----

namespace
{

    struct TFileOutcome {
        enum Kind { Searched, Unreadable, Binary } kind = Searched;
        int hits = 0;
        QByteArray messages;
    };

    // buffer belongs to the calling thread and is reused from file to file, which saves an
    // allocation each time; its old content is overwritten or cut off by the truncate below.
    TFileOutcome SearchFile(
        const QString &name, const QString &listed, const TGrepMatcher &matcher, QByteArray &buffer)
    {
        TFileOutcome r;
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly)) {
            r.kind = TFileOutcome::Unreadable;
            return r;
        }
        // The size is a hint only: files of /proc and growing files read on to their end.
        qsizetype cap = qMax<qsizetype>(qsizetype(f.size()) + 1, 4096);
        buffer.resize(cap);
        qsizetype got = 0;
        for (;;) {
            if (got == cap) {
                cap *= 2;
                buffer.resize(cap);
            }
            const qint64 k = f.read(buffer.data() + got, cap - got);
            if (k < 0) {
                r.kind = TFileOutcome::Unreadable;
                return r;
            }
            if (k == 0)
                break;
            got += qsizetype(k);
        }
        buffer.truncate(got);
        const QByteArrayView bytes(buffer);
        // A zero byte within the first 8192 bytes marks the file as binary; one further on goes
        // unnoticed. UTF-16 text with ASCII characters near its start is skipped this way too.
        if (std::memchr(bytes.data(), 0, size_t(qMin<qsizetype>(bytes.size(), 8192)))) {
            r.kind = TFileOutcome::Binary;
            return r;
        }
        r.hits = matcher.SearchBytes(bytes, listed, &r.messages);
        return r;
    }

} // namespace

TGrepResult RunGrep(const TGrepRequest &request, TGrepProgress *progress)
{
    TGrepProgress local;
    TGrepProgress &pr = progress ? *progress : local;
    TGrepResult result;

    QStringList files;
    if (request.walkDirectory) {
        files = WalkDirectory(request.projtpath, request.masks, &pr.stop);
        std::sort(files.begin(), files.end(), LessNoCase);
        files.erase(std::unique(files.begin(), files.end()), files.end());
    } else {
        files = GrepFileList(request.names, request.projtpath);
    }
    // Otherwise the messages of an earlier search could be found as new hits. The comparison is by
    // exact text, so hitFile has to be spelled as the list spells it.
    if (!request.hitFile.isEmpty())
        files.removeAll(request.hitFile);
    pr.total = int(files.size());

    const TGrepMatcher matcher(request.options, request.codePage);
    // Sized before the threads start and not resized after, so each thread can write its own
    // elements without a lock.
    std::vector<TFileOutcome> outcomes(size_t(files.size()));
    std::atomic<qsizetype> next { 0 };
    auto work = [&] {
        QByteArray buffer;
        for (;;) {
            if (pr.stop.load(std::memory_order_relaxed))
                return;
            // Hands each index to exactly one thread. next may run past the end, by one step per
            // thread, which the check below catches.
            const qsizetype k = next.fetch_add(1);
            if (k >= files.size())
                return;
            const QString &name = files[k];
            outcomes[size_t(k)]
                = SearchFile(name, GrepListedName(name, request.projtpath), matcher, buffer);
            pr.done.fetch_add(1, std::memory_order_relaxed);
        }
    };
    // hardware_concurrency may return 0 when the number is unknown; the bounds turn that into 1,
    // and 16 into 8.
    int threads = request.threads > 0 ? request.threads
                                      : int(qBound(1u, std::thread::hardware_concurrency(), 8u));
    threads = int(qMin<qsizetype>(threads, qMax<qsizetype>(1, files.size())));
    {
        // The calling thread works too, so 4 threads start only 3 here. The jthreads join when
        // this block ends, and only then may outcomes be read.
        std::vector<std::jthread> pool;
        for (int t = 1; t < threads; ++t)
            pool.emplace_back(work);
        work();
    }
    // A stopped search returns no partial counts and leaves the hit file as it was, even if the
    // stop came after the last file was done.
    if (pr.stop) {
        result.stopped = true;
        return result;
    }

    qsizetype bytes = 0;
    // Goes by index, not by order of completion, so the unreadable files and the messages below
    // follow the sorted list however the threads were scheduled.
    for (size_t k = 0; k < outcomes.size(); ++k) {
        const TFileOutcome &o = outcomes[k];
        if (o.kind == TFileOutcome::Unreadable) {
            ++result.unreadable;
            result.unreadableFiles << files[qsizetype(k)];
            continue;
        }
        if (o.kind == TFileOutcome::Binary) {
            ++result.binary;
            continue;
        }
        ++result.files;
        result.hits += o.hits;
        bytes += o.messages.size();
    }
    // Without hits nothing is written, so an existing hit file keeps its old content. If writing
    // fails, the counts stay valid and only written carries the error.
    if (result.hits > 0 && !request.hitFile.isEmpty()) {
        QByteArray all;
        all.reserve(bytes);
        for (const TFileOutcome &o : outcomes)
            all += o.messages;
        const TTextFileResult w = WriteFileAtomic(request.hitFile, { QByteArrayView(all) });
        if (!w)
            result.written = TResult::Error(w.error);
    }
    return result;
}

// Parts with a count of zero are left out: 3 listed, 1 unreadable and 2 binary give "3 Find, 1
// file could not be read, 2 binary files skipped".
QString GrepStatusText(int listed, const TGrepResult &r)
{
    QString s = QString::number(listed) + QStringLiteral(" Find");
    if (r.unreadable > 0)
        s += QStringLiteral(", ") + QString::number(r.unreadable)
            + (r.unreadable == 1 ? QStringLiteral(" file could not be read")
                                 : QStringLiteral(" files could not be read"));
    if (r.binary > 0)
        s += QStringLiteral(", ") + QString::number(r.binary)
            + (r.binary == 1 ? QStringLiteral(" binary file skipped")
                             : QStringLiteral(" binary files skipped"));
    return s;
}

} // namespace keldo
