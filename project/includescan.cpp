// The include scan and the project tree built from it, with a per-build cache of what
// each file holds, and the look-up of tree names on disk.
#include "project/includescan.h"

#include "platform/blanks.h"

#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>

namespace keldo
{

namespace
{

    constexpr int kMaxLine = 255;
    constexpr int kMaxModuleName = 20;
    constexpr int kMaxSecondText = 20;
    const QString kSecondMarker = QStringLiteral(" *SECOND PROCESS*; ");

    // Trims spaces only: tabs are part of the text.
    QString TrimSpaces(const QString &s)
    {
        return keldo::TrimSpaces(QStringView(s)).toString();
    }

    // Where the keyword stands, or -1 when the line's first ";" comes after it: it counts
    // on a line without a comment and inside the comment, not in front of one.
    qsizetype FindKeyword(const QString &line, QLatin1String keyword)
    {
        const qsizetype p = line.indexOf(keyword, 0, Qt::CaseInsensitive);
        if (p < 0)
            return -1;
        const qsizetype semi = line.indexOf(u';');
        return semi < 0 || semi < p ? p : -1;
    }

    struct TSecondProcess {
        QString text;
        QString word;
    };

    std::optional<TSecondProcess> ParseSecondProcess(const QString &line)
    {
        const QLatin1String key("%ADD%");
        const qsizetype p = FindKeyword(line, key);
        if (p < 0)
            return std::nullopt;
        const QString s = TrimSpaces(line.mid(p + key.size() + 1, kMaxSecondText));
        const qsizetype sp = s.indexOf(u' ');
        const QString word = sp < 0 ? s : s.left(sp);
        QString rest = sp < 0 ? QString() : s.mid(sp + 1);
        qsizetype lead = 0;
        while (lead < rest.size() && rest[lead] == u' ')
            ++lead;
        rest = rest.mid(lead);
        return TSecondProcess { word + kSecondMarker + rest, word.left(kProjNameCapacity) };
    }

    // The rule of TakeIncludeLine after the second-process test.
    bool TakePlainIncludeLine(QString &line, const TTreeSettings &settings)
    {
        for (const QString &d : settings.cancelDelims) {
            if (d.isEmpty())
                continue;
            const qsizetype at = line.indexOf(d);
            if (at >= 0)
                line.truncate(at);
        }
        if (line.isEmpty())
            return false;
        for (const QString &t : settings.treeStrings) {
            if (t.isEmpty())
                continue;
            const qsizetype p = line.indexOf(t, 0, Qt::CaseInsensitive);
            if (p < 0)
                continue;
            // The first tree string in the configured order decides, wherever it stands.
            if (p == 0)
                return false;
            line = TrimSpaces(line.mid(p + t.size(), kMaxLine));
            return true;
        }
        return false;
    }

    QString DecodeLine(const char *data, qsizetype len)
    {
        bool ascii = true;
        for (qsizetype i = 0; i < len && ascii; ++i)
            ascii = static_cast<unsigned char>(data[i]) < 0x80;
        if (ascii)
            return QString::fromLatin1(data, std::min<qsizetype>(len, kMaxLine));
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const qsizetype take = std::min<qsizetype>(len, kMaxLine * 4);
        QString s = utf8(QByteArrayView(data, take));
        if (utf8.hasError())
            s = QString::fromLatin1(data, std::min<qsizetype>(len, kMaxLine));
        return s.left(kMaxLine);
    }

    // What one file contributes to the tree: its first module line and its include lines,
    // in file order. Independent of where the file is included, so it is read once a build.
    struct TFileEvents {
        struct Event {
            bool module = false; // the first module line: append " (" + text + ")"
            QString text; // module name or include text
            bool second = false; // an %ADD% line: proj2name := word
            QString word;
        };
        std::vector<Event> events;
    };

    // The rules of one line, in the order the scan applies them.
    void ScanLine(
        const QString &line, bool &moduleFound, const TTreeSettings &settings, TFileEvents &out)
    {
        if (!moduleFound) {
            const QString module = GetModuleName(line);
            if (!module.isEmpty()) {
                moduleFound = true;
                out.events.push_back({ true, module, false, {} });
            }
        }
        if (auto sp = ParseSecondProcess(line)) {
            out.events.push_back({ false, sp->text, true, sp->word });
            return;
        }
        QString text = line;
        if (TakePlainIncludeLine(text, settings))
            out.events.push_back({ false, text, false, {} });
    }

    bool IsLineEnd(char c)
    {
        return c == '\n' || c == '\r';
    }

    // The end of the line that starts at pos, and the start of the next one. A line ends at
    // CR LF, LF or a lone CR.
    qsizetype LineEnd(const char *p, qsizetype n, qsizetype pos)
    {
        while (pos < n && !IsLineEnd(p[pos]))
            ++pos;
        return pos;
    }

    qsizetype NextLine(const char *p, qsizetype n, qsizetype end)
    {
        if (end < n && p[end] == '\r')
            return end + 1 < n && p[end + 1] == '\n' ? end + 2 : end + 1;
        return end < n ? end + 1 : end;
    }

    qsizetype LineStart(const char *p, qsizetype pos)
    {
        while (pos > 0 && !IsLineEnd(p[pos - 1]))
            --pos;
        return pos;
    }

    char AsciiLower(char c)
    {
        return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
    }

    bool AsciiEqualAt(const char *hay, const QByteArray &needle)
    {
        for (qsizetype i = 0; i < needle.size(); ++i)
            if (AsciiLower(hay[i]) != needle[i])
                return false;
        return true;
    }

    // Every position of an ASCII needle (given in small letters) without regard to ASCII case,
    // only the first of each line. firstOnly stops at the first.
    void FindAllAscii(const char *hay, qsizetype n, const QByteArray &needle, bool firstOnly,
        std::vector<qsizetype> &out)
    {
        const qsizetype m = needle.size();
        if (m == 0 || m > n)
            return;
        qsizetype pos = 0;
#if defined(__GNUC__)
        // Sixteen positions at a time: the first and the last character of the needle must
        // match before the rest is compared. Or-ing 0x20 folds exactly the two cases of a letter.
        typedef unsigned char V16 __attribute__((vector_size(16)));
        auto isLetter = [](char c) { return c >= 'a' && c <= 'z'; };
        const unsigned char f = needle[0], l = needle[m - 1];
        const unsigned char fm = isLetter(needle[0]) ? 0x20 : 0,
                            lm = isLetter(needle[m - 1]) ? 0x20 : 0;
        V16 vf, vl, vfm, vlm;
        for (int i = 0; i < 16; ++i) {
            vf[i] = f;
            vl[i] = l;
            vfm[i] = fm;
            vlm[i] = lm;
        }
        while (pos + m - 1 + 16 <= n) {
            V16 a, b;
            std::memcpy(&a, hay + pos, 16);
            std::memcpy(&b, hay + pos + m - 1, 16);
            const V16 eq = ((a | vfm) == vf) & ((b | vlm) == vl);
            quint64 halves[2];
            std::memcpy(halves, &eq, 16);
            if ((halves[0] | halves[1]) == 0) {
                pos += 16;
                continue;
            }
            qsizetype next = pos + 16;
            for (int i = 0; i < 16; ++i) {
                if (!eq[i] || !AsciiEqualAt(hay + pos + i, needle))
                    continue;
                out.push_back(pos + i);
                if (firstOnly)
                    return;
                next = NextLine(hay, n, LineEnd(hay, n, pos + i + m));
                break;
            }
            pos = next;
        }
#endif
        while (pos + m <= n) {
            if (AsciiEqualAt(hay + pos, needle)) {
                out.push_back(pos);
                if (firstOnly)
                    return;
                pos = NextLine(hay, n, LineEnd(hay, n, pos + m));
                continue;
            }
            ++pos;
        }
    }

    bool IsAscii(const QString &s)
    {
        for (QChar c : s)
            if (c.unicode() >= 0x80)
                return false;
        return true;
    }

    std::shared_ptr<TFileEvents> ScanText(const char *p, qsizetype n, const TTreeSettings &settings)
    {
        auto out = std::make_shared<TFileEvents>();
        bool moduleFound = false;

        // A line can only give an event when it holds a keyword or a tree string, so only those
        // lines are read. That holds for ASCII needles found by ASCII case rules, except that
        // Unicode folds two letters outside ASCII onto "k" and "s": then the lines with other
        // than ASCII characters are read as well.
        bool asciiNeedles = true, foldedLetters = false;
        QList<QByteArray> needles = { QByteArrayLiteral("%add%") };
        for (const QString &t : settings.treeStrings) {
            if (t.isEmpty())
                continue;
            asciiNeedles = asciiNeedles && IsAscii(t);
            const QByteArray lower = t.toLatin1().toLower();
            foldedLetters = foldedLetters || lower.contains('k') || lower.contains('s');
            needles << lower;
        }
        if (!asciiNeedles) {
            for (qsizetype pos = 0; pos < n;) {
                const qsizetype end = LineEnd(p, n, pos);
                ScanLine(DecodeLine(p + pos, end - pos), moduleFound, settings, *out);
                pos = NextLine(p, n, end);
            }
            return out;
        }

        std::vector<qsizetype> hits;
        for (const QByteArray &needle : needles)
            FindAllAscii(p, n, needle, false, hits);
        if (foldedLetters)
            for (qsizetype i = 0; i < n; ++i)
                if (static_cast<unsigned char>(p[i]) >= 0x80) {
                    hits.push_back(i);
                    i = LineEnd(p, n, i);
                }
        // The module line is the first line that gives a name; the name depends on that line alone.
        qsizetype moduleLine = -1;
        for (qsizetype from = 0; from < n && moduleLine < 0;) {
            std::vector<qsizetype> one;
            FindAllAscii(p + from, n - from, QByteArrayLiteral("module"), true, one);
            if (one.empty())
                break;
            const qsizetype at = from + one.front();
            const qsizetype start = LineStart(p, at), end = LineEnd(p, n, at);
            if (!GetModuleName(DecodeLine(p + start, end - start)).isEmpty()) {
                moduleLine = start;
                hits.push_back(start);
            }
            from = NextLine(p, n, end);
        }

        std::sort(hits.begin(), hits.end());
        qsizetype done = -1; // start of the last line read
        for (qsizetype h : hits) {
            const qsizetype start = LineStart(p, h);
            if (start == done)
                continue;
            done = start;
            const qsizetype end = LineEnd(p, n, start);
            // Only the module line can give the name: earlier candidates have none.
            moduleFound = moduleLine < 0 || start != moduleLine;
            ScanLine(DecodeLine(p + start, end - start), moduleFound, settings, *out);
        }
        return out;
    }

    // Regular files looked up as ResolveExistingPath does, with every answer and every
    // directory listing kept for the lifetime of the object (one build or one Open All): a
    // project written on Windows names thousands of files in another case.
    class TFileLookup
    {
    public:
        // The regular file a name stands for, as on disk; empty when none.
        QString File(const QString &name)
        {
            auto it = m_resolved.constFind(name);
            if (it != m_resolved.constEnd())
                return *it;
            const QString r = ResolveUncached(name);
            m_resolved.insert(name, r);
            return r;
        }

        static std::filesystem::file_status Status(const QString &native)
        {
            std::error_code ec;
            return std::filesystem::status(QFile::encodeName(native).toStdString(), ec);
        }
        static bool IsRegularFile(const QString &native)
        {
            return std::filesystem::is_regular_file(Status(native));
        }

    private:
        QString ResolveUncached(const QString &name)
        {
            const QString native = NativeSeparators(name);
            const std::filesystem::file_status whole = Status(native);
            if (std::filesystem::exists(whole))
                return std::filesystem::is_regular_file(whole) ? native : QString();
            const QString base = FileNamePart(native);
            if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String("..")) {
                const QString r = ResolveExistingPath(native);
                return !r.isEmpty() && QFileInfo(r).isFile() ? r : QString();
            }
            const QString dirIn = DirectoryPart(native);
            QString dir;
            if (!dirIn.isEmpty()) {
                auto d = m_dirs.constFind(dirIn);
                if (d == m_dirs.constEnd())
                    d = m_dirs.insert(dirIn, ResolveExistingPath(dirIn));
                dir = *d;
                if (dir.isEmpty())
                    return {};
            }
            // A name that exists as written is taken as it is, also when it is no file.
            const QString exact = WithTrailingSep(dir) + base;
            const std::filesystem::file_status st = Status(exact);
            if (std::filesystem::exists(st))
                return std::filesystem::is_regular_file(st) ? exact : QString();
            const QString listed = dir.isEmpty() ? QStringLiteral(".") : dir;
            auto l = m_listings.find(listed);
            if (l == m_listings.end()) {
                QHash<QString, QString> names;
                // The first match in the order the directory lists its entries, as the
                // uncached look-up takes it.
                const QStringList entries = QDir(listed).entryList(
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                for (const QString &e : entries) {
                    const QString key = e.toCaseFolded();
                    if (!names.contains(key))
                        names.insert(key, e);
                }
                l = m_listings.insert(listed, names);
            }
            const auto match = l->constFind(base.toCaseFolded());
            if (match == l->constEnd())
                return {};
            const QString found = WithTrailingSep(dir) + *match;
            return IsRegularFile(found) ? found : QString();
        }

        QHash<QString, QString> m_resolved; // name -> file, "" none
        QHash<QString, QString> m_dirs; // directory as named -> on disk
        QHash<QString, QHash<QString, QString>> m_listings; // directory -> folded -> entry
    };

    // The name's file part in the first search directory that has it; the walk ends at an
    // empty entry (a leading ";" is skipped).
    QString InSearchDirs(const QString &name, const QString &searchDirs, TFileLookup &lookup)
    {
        QString dirs = searchDirs;
        if (dirs.startsWith(u';'))
            dirs = dirs.mid(1);
        const QString base = FileNamePart(name);
        for (const QString &dir : dirs.split(u';')) {
            if (dir.isEmpty())
                break;
            if (QString r = lookup.File(TrimSpaces(dir + PathSep() + base)); !r.isEmpty())
                return r;
        }
        return {};
    }

    class TIncludeScanner
    {
    public:
        TIncludeScanner(TProjectState &st, const TTreeSettings &settings, TProjectTree &out)
            : m_st(st)
            , m_settings(settings)
            , m_out(out)
        {
        }

        void Scan(TTreeNode &node)
        {
            if (m_out.aborted)
                return;
            QString name = node.text.left(
                node.text.indexOf(u'*') < 0 ? node.text.size() : node.text.indexOf(u'*'));
            name = TrimSpaces(StripFileDelimiters(TrimSpaces(name), m_settings.fileDelims));
            // Relative names, with or without a directory, are taken in the project directory.
            const bool relative = !IsAbsoluteName(name);
            const QString asWritten = name;
            if (relative)
                name = m_st.projtpath + name;
            const QString invalid = ValidateFileName(name);
            if (!invalid.isEmpty()) {
                m_out.errors << invalid;
                return;
            }
            QString file = m_lookup.File(name);
            // The root is the project's main file: it is never looked for elsewhere.
            if (file.isEmpty() && relative && m_settings.followSearchDirs && node.depth > 0)
                file = InSearchDirs(asWritten, m_settings.searchDirs, m_lookup);
            if (file.isEmpty())
                return;
            node.file = file;
            const std::shared_ptr<TFileEvents> events = Events(file);
            if (!events)
                return;

            m_path.push_back(&node);
            for (const TFileEvents::Event &ev : events->events) {
                if (m_out.aborted)
                    break;
                if (ev.module) {
                    node.text += QStringLiteral(" (") + ev.text + u')';
                    continue;
                }
                if (ev.second)
                    m_st.proj2name = ev.word;
                TTreeNode child;
                child.kind = ev.second ? TTreeNode::SecondProcess : TTreeNode::Include;
                child.text = ev.text;
                child.depth = node.depth + 1;
                child.repeated = IsRepeated(child);
                node.children.push_back(std::move(child));
                if (!node.children.back().repeated)
                    Scan(node.children.back());
            }
            m_path.pop_back();
        }

    private:
        // Against the ancestors other than the root and the direct parent, by text at this
        // moment (a module suffix that is not yet appended does not count).
        bool IsRepeated(const TTreeNode &child) const
        {
            if (child.depth > kMaxTreeDepth)
                return true;
            for (size_t i = 1; i + 1 < m_path.size(); ++i)
                if (m_path[i]->text == child.text)
                    return true;
            return false;
        }

        std::shared_ptr<TFileEvents> Events(const QString &file)
        {
            auto it = m_files.constFind(file);
            if (it != m_files.constEnd())
                return *it;
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) {
                m_out.errors << QStringLiteral("Cannot open file ") + file;
                m_out.aborted = true;
                return nullptr;
            }
            // One buffer for every file of the build; a file that reports no size is read whole.
            const qint64 size = f.size();
            qint64 got = 0;
            if (size > 0) {
                m_buffer.resize(size);
                got = std::max<qint64>(0, f.read(m_buffer.data(), size));
            } else {
                m_buffer = f.readAll();
                got = m_buffer.size();
            }
            auto events = ScanText(m_buffer.constData(), got, m_settings);
            m_files.insert(file, events);
            return events;
        }

        TProjectState &m_st;
        const TTreeSettings &m_settings;
        TProjectTree &m_out;
        std::vector<TTreeNode *> m_path; // the root down to the node being scanned
        TFileLookup m_lookup;
        QHash<QString, std::shared_ptr<TFileEvents>> m_files;
        QByteArray m_buffer;
    };

    void CollectDisplayOrder(const TTreeNode &n, std::vector<const TTreeNode *> &out)
    {
        out.push_back(&n);
        for (const TTreeNode &c : n.children)
            CollectDisplayOrder(c, out);
    }

} // namespace

TTreeSettings TTreeSettings::FromProfile(const TProfileFile &cfg)
{
    const QString g = QStringLiteral("General");
    TTreeSettings s;
    for (int i = 0; i < 6; ++i) {
        s.treeStrings << cfg.ReadString(g, QStringLiteral("TreeStr%1").arg(i)).left(40);
        s.cancelDelims << cfg.ReadString(g, QStringLiteral("BrDelim%1").arg(i)).left(5);
    }
    const QString delims = cfg.ReadString(g, QStringLiteral("Delimetr")).left(10);
    if (!delims.isEmpty())
        s.fileDelims = delims;
    s.expanded = cfg.ReadBool(g, QStringLiteral("Expanded"), false);
    s.searchDirs = cfg.ReadString(g, QStringLiteral("SearchDirs"));
    s.followSearchDirs = cfg.ReadBool(g, QStringLiteral("TreeSearchDirs"), false);
    s.excludeExt = cfg.ReadString(g, QStringLiteral("ExcludeExt"), s.excludeExt);
    return s;
}

std::vector<const TTreeNode *> TProjectTree::DisplayOrder() const
{
    std::vector<const TTreeNode *> out;
    for (const TTreeNode &n : nodes)
        CollectDisplayOrder(n, out);
    return out;
}

QString GetModuleName(const QString &line)
{
    const QLatin1String key("MODULE");
    const qsizetype p = FindKeyword(line, key);
    if (p < 0)
        return {};
    return line.mid(p + key.size() + 1, kMaxModuleName);
}

QString GetSecondProcess(const QString &line, QString &proj2name)
{
    const auto sp = ParseSecondProcess(line);
    if (!sp)
        return {};
    proj2name = sp->word;
    return sp->text;
}

bool TakeIncludeLine(QString &line, const TTreeSettings &settings, QString &proj2name)
{
    const QString second = GetSecondProcess(line, proj2name);
    if (!second.isEmpty()) {
        line = second;
        return true;
    }
    return TakePlainIncludeLine(line, settings);
}

QString StripFileDelimiters(const QString &name, const QString &fileDelims)
{
    bool any = false;
    for (QChar c : name)
        any = any || fileDelims.contains(c);
    if (!any)
        return name;
    QString out;
    out.reserve(name.size());
    for (QChar c : name)
        if (!fileDelims.contains(c))
            out += c;
    return out;
}

TProjectTree BuildIncludeTree(TProjectState &st, const TTreeSettings &settings)
{
    TProjectTree tree;
    tree.expanded = settings.expanded;
    if (!st.IsOpen())
        return tree;
    TTreeNode root;
    root.kind = TTreeNode::Root;
    root.text = ExpandProjFileName(st);
    tree.nodes.push_back(std::move(root));
    TIncludeScanner scanner(st, settings, tree);
    scanner.Scan(tree.nodes.front());
    return tree;
}

TProjectTree BuildProjectTree(TProjectState &st, const TTreeSettings &settings)
{
    TProjectTree tree = BuildIncludeTree(st, settings);
    if (!st.IsOpen())
        return tree;
    const QString proFile = ResolveExistingPath(ExpandProjName(st));
    if (proFile.isEmpty())
        return tree;
    const TProfileFile pro(proFile);
    for (const QString &part : pro.ReadSection(QStringLiteral("PARTS"))) {
        if (part.compare(QLatin1String("MAIN"), Qt::CaseInsensitive) == 0)
            continue;
        TTreeNode node;
        node.kind = TTreeNode::Part;
        node.text = QStringLiteral("* ") + part.toUpper();
        node.depth = 0;
        for (const QString &member : pro.ReadSection(part)) {
            TTreeNode m;
            m.kind = TTreeNode::PartFile;
            m.text = QStringLiteral("* ") + NativeSeparators(member.toLower());
            m.depth = 1;
            const QString found = ResolveExistingPath(st.projtpath + member);
            if (!found.isEmpty() && QFileInfo(found).isFile())
                m.file = found;
            node.children.push_back(std::move(m));
        }
        tree.nodes.push_back(std::move(node));
    }
    return tree;
}

namespace
{

    QString FindIncludedFile(const QString &name, const TProjectState &st,
        const TTreeSettings &settings, TFileLookup &lookup)
    {
        if (name.isEmpty())
            return {};
        // A relative name is never taken against the current directory, which a desktop
        // program does not choose.
        if (IsAbsoluteName(name))
            if (QString r = lookup.File(name); !r.isEmpty())
                return r;
        if (!IsAbsoluteName(name))
            if (QString r = lookup.File(st.projtpath + name); !r.isEmpty())
                return r;
        return InSearchDirs(name, settings.searchDirs, lookup);
    }

} // namespace

QString OpenIncludedFile(
    const QString &name, const TProjectState &st, const TTreeSettings &settings)
{
    TFileLookup lookup;
    return FindIncludedFile(name, st, settings, lookup);
}

TTreeOpen TreeNodeOpen(const QString &nodeText, bool isFirstNode, const TProjectState &st,
    const TTreeSettings &settings)
{
    TTreeOpen r;
    if (isFirstNode || nodeText.isEmpty())
        return r;
    QString name
        = nodeText.left(nodeText.indexOf(u'(') < 0 ? nodeText.size() : nodeText.indexOf(u'('))
              .left(kProjNameCapacity);
    if (name.startsWith(u'*')) {
        name = name.mid(2);
        if (!IsAbsoluteName(name))
            name = WithTrailingSep(st.projtpath) + name;
        r.kind = TTreeOpen::Shell;
        r.file = ResolveProjectPath(name);
        return r;
    }
    const qsizetype star = name.indexOf(u'*');
    if (star >= 0)
        name.truncate(star);
    name = TrimSpaces(StripFileDelimiters(TrimSpaces(name), settings.fileDelims)).toUpper();
    if (name.isEmpty())
        return r;
    if (IsExcludedExtension(name, settings.excludeExt)) {
        if (!IsAbsoluteName(name))
            name = WithTrailingSep(st.projtpath) + name;
        r.kind = TTreeOpen::Shell;
        r.file = ResolveProjectPath(name);
        return r;
    }
    r.kind = TTreeOpen::Edit;
    r.documentName = FileNamePart(name);
    r.file = OpenIncludedFile(name, st, settings);
    return r;
}

std::vector<TTreeOpen> TreeOpenAll(
    const TProjectTree &tree, const TProjectState &st, const TTreeSettings &settings)
{
    std::vector<TTreeOpen> out;
    TFileLookup lookup;
    for (const TTreeNode *n : tree.DisplayOrder()) {
        QString name
            = n->text.left(n->text.indexOf(u'(') < 0 ? n->text.size() : n->text.indexOf(u'('))
                  .left(kMaxLine);
        if (name.startsWith(u'*'))
            continue;
        name = TrimSpaces(StripFileDelimiters(name, settings.fileDelims));
        TTreeOpen o;
        o.kind = TTreeOpen::Edit;
        o.documentName = FileNamePart(name);
        // The root's file is known; its text could hold a "(" in a directory name.
        o.file = n->kind == TTreeNode::Root && !n->file.isEmpty()
            ? n->file
            : FindIncludedFile(name, st, settings, lookup);
        if (n->kind == TTreeNode::Root)
            o.documentName = FileNamePart(ExpandProjFileName(st));
        out.push_back(o);
    }
    return out;
}

} // namespace keldo
