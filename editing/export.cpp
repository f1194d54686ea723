// HTML and RTF writers over the highlighting script's classes.
#include "editing/export.h"

#include "platform/writeback.h"

#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace keldo
{

namespace
{

    // Writes #RRGGBB. The shifts 20, 16 down to 0 take six hex digits from the top, so 0xFF8000
    // gives "#FF8000" and bits above the low 24 are ignored.
    void AppendHex(QByteArray &out, quint32 rgb)
    {
        static const char digits[] = "0123456789ABCDEF";
        out += '#';
        for (int shift = 20; shift >= 0; shift -= 4)
            out += digits[(rgb >> shift) & 0xF];
    }

    // A class without a look of its own gets look 0, and an empty list gets a built-in plain look,
    // so callers need no range check. The reference points into src or to the static and must not
    // outlive src.
    const TExportLook &LookOf(const TExportSource &src, int cls)
    {
        static const TExportLook plain;
        if (cls >= 0 && size_t(cls) < src.looks.size())
            return src.looks[size_t(cls)];
        return src.looks.empty() ? plain : src.looks.front();
    }

    // Copies unchanged stretches whole: from is the first byte not yet written. For "a<b" the loop
    // writes "a" and "&lt;" at index 1, sets from to 2, and the last append writes "b". Bytes of
    // multi-byte UTF-8 characters are all 0x80 or more, so they match no case and pass through.
    void AppendHtmlEscaped(QByteArray &out, const char *p, qsizetype len)
    {
        qsizetype from = 0;
        for (qsizetype i = 0; i < len; ++i) {
            const char *rep = nullptr;
            switch (p[i]) {
            case '&':
                rep = "&amp;";
                break;
            case '<':
                rep = "&lt;";
                break;
            case '>':
                rep = "&gt;";
                break;
            case '"':
                rep = "&quot;";
                break;
            case '\'':
                rep = "&#39;";
                break;
            case '\0':
                // HTML has no NUL character; its visible symbol keeps the place.
                rep = "&#x2400;";
                break;
            default:
                continue;
            }
            out.append(p + from, i - from);
            out += rep;
            from = i + 1;
        }
        out.append(p + from, len - from);
    }

    QByteArray HtmlEscaped(const QString &s)
    {
        const QByteArray u = s.toUtf8();
        QByteArray out;
        AppendHtmlEscaped(out, u.constData(), u.size());
        return out;
    }

    // The next code point of UTF-8 text; invalid bytes stand for themselves as Latin-1.
    char32_t NextCodePoint(const unsigned char *p, qsizetype left, qsizetype &used)
    {
        const unsigned char c = p[0];
        // The lead byte tells how many bytes follow it. For E2 82 AC extra is 2, the mask 0x0F
        // leaves 2, and the loop builds 2, then 0x82, then 0x20AC, the euro sign.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // A sequence that would run past the end of the text is not read: the lead byte is
        // returned alone with used at 1. The same goes for leads above 0xF4, which UTF-8 does not
        // have.
        if (c < 0x80 || extra >= left || c > 0xF4) {
            used = 1;
            return c;
        }
        char32_t cp = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            // A follower must look like 10xxxxxx. If one does not, only the lead byte is used up,
            // so the caller looks at the bytes after it afresh.
            if ((p[k] & 0xC0) != 0x80) {
                used = 1;
                return c;
            }
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        used = extra + 1;
        return cp;
    }

    void AppendRtfUnicode(QByteArray &out, char32_t cp)
    {
        auto unit = [&out](unsigned u) {
            out += "\\u";
            out += QByteArray::number(qint16(u)); // RTF takes signed 16-bit values
            out += "\\'3f"; // as a hex escape: a bare "?" loses the rest of a group in some readers
        };
        // Beyond 16 bits a surrogate pair is written. U+1F600 less 0x10000 is 0xF600, which gives
        // the units D83D and DE00, written as -10179 and -8704.
        if (cp > 0xFFFF) {
            cp -= 0x10000;
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        } else {
            unit(unsigned(cp));
        }
    }

    void AppendRtfText(QByteArray &out, const char *p, qsizetype len)
    {
        const auto *u = reinterpret_cast<const unsigned char *>(p);
        qsizetype i = 0;
        while (i < len) {
            const unsigned char c = u[i];
            if (c >= 0x20 && c < 0x80 && c != '\\' && c != '{' && c != '}') {
                qsizetype j = i + 1;
                while (j < len && u[j] >= 0x20 && u[j] < 0x80 && u[j] != '\\' && u[j] != '{'
                    && u[j] != '}')
                    ++j;
                out.append(p + i, j - i);
                i = j;
                continue;
            }
            if (c == '\\' || c == '{' || c == '}') {
                out += '\\';
                out += char(c);
                ++i;
            } else if (c == '\t') {
                // The space ends the control word and is not shown; without it a following letter
                // would become part of the word.
                out += "\\tab ";
                ++i;
            } else {
                qsizetype used = 1;
                AppendRtfUnicode(out, NextCodePoint(u + i, len - i, used));
                i += used;
            }
        }
    }

    // The text cut into pieces at line starts. Workers style and write the pieces in parallel,
    // each from state 0; the pieces are written in order, and a piece whose predecessor ends in
    // another state (a block comment or string that goes on) is done again from that state.
    struct TPiece {
        qsizetype start = 0;
        qsizetype end = 0;
        int startState = 0;
        int endState = 0;
        QByteArray out;
        bool done = false;
    };

    std::vector<TPiece> Pieces(QByteArrayView text)
    {
        constexpr qsizetype kPieceBytes = 1 << 20;
        const qsizetype n = text.size();
        // The count is rounded down, so pieces are a mebibyte or somewhat more, not less on
        // average: 2.5 MiB gives two pieces, the first cut at the line end after 1.25 MiB.
        const qsizetype count = std::max<qsizetype>(1, n / kPieceBytes);
        std::vector<TPiece> pieces;
        qsizetype start = 0;
        for (qsizetype k = 1; k <= count && start < n; ++k) {
            // A very long line may already have carried start past this nominal cut. The start + 1
            // keeps the piece from being empty and text[end - 1] inside it.
            qsizetype end = k == count ? n : std::max(start + 1, n / count * k);
            while (end < n && text[end - 1] != '\n' && text[end - 1] != '\r')
                ++end;
            // A CR LF pair stays in one piece; split, it would be written as two line ends.
            if (end < n && text[end - 1] == '\r' && text[end] == '\n')
                ++end;
            TPiece p;
            p.start = start;
            p.end = end;
            pieces.push_back(std::move(p));
            start = end;
        }
        // An empty text still gives one empty piece, so the callers can count on at least one.
        if (pieces.empty())
            pieces.emplace_back();
        return pieces;
    }

    // Classes of every byte of a piece, from its start (line ends get the default class);
    // returns the state at its end.
    int StylePiece(const THlScript &script, const char *text, const TPiece &p, int state,
        std::vector<uint8_t> &classes)
    {
        // The spare byte keeps the vector from being empty when the piece is.
        classes.resize(size_t(p.end - p.start) + 1);
        qsizetype start = p.start;
        while (start < p.end) {
            qsizetype end = start;
            while (end < p.end && text[end] != '\n' && text[end] != '\r')
                ++end;
            // Classes are indexed from the piece's start, not the text's, so the offset is taken
            // off here and again in the memset below.
            uint8_t *line = classes.data() + (start - p.start);
            script.StyleLine(text + start, int(end - start), state, line);
            qsizetype next = end;
            if (next < p.end && text[next] == '\r')
                ++next;
            if (next < p.end && text[next] == '\n')
                ++next;
            std::memset(classes.data() + (end - p.start), 0, size_t(next - end));
            start = next;
        }
        return state;
    }

    // Per class: the class whose look it shares (so runs of equal looks merge), or -1 for the
    // default look, which needs no markup.
    std::vector<int> LookClasses(const TExportSource &src)
    {
        // Without a script no class beyond 0 is looked at, and every entry stays -1. Classes past
        // the end of looks stay -1 too, which agrees with LookOf giving them look 0.
        const size_t n = src.script ? std::max<size_t>(src.looks.size(), 1) : 1;
        std::vector<int> canon(256, -1);
        const auto same = [](const TExportLook &a, const TExportLook &b) {
            return a.fore == b.fore && a.back == b.back && a.bold == b.bold && a.italic == b.italic
                && a.underline == b.underline;
        };
        const TExportLook &def = LookOf(src, 0);
        for (size_t c = 1; c < n && c < 256; ++c) {
            const TExportLook &l = LookOf(src, int(c));
            if (same(l, def))
                continue;
            canon[c] = int(c);
            // Only classes that stand for themselves are compared, so each group is named by its
            // lowest class. If looks 1 and 3 are both blue and 2 equals look 0, the entries 0 to 3
            // become -1, 1, -1, 1.
            for (size_t d = 1; d < c; ++d)
                if (canon[d] == int(d) && same(LookOf(src, int(d)), l)) {
                    canon[c] = int(d);
                    break;
                }
        }
        return canon;
    }

    // A document format: its head and foot, the markup around a run of a look, a line end.
    struct TFormat {
        QByteArray head;
        QByteArray foot;
        // Indexed by class number, but filled only where canon[c] == c; the other entries stay
        // empty and are not asked for.
        std::vector<QByteArray> opens = std::vector<QByteArray>(256);
        std::vector<QByteArray> closes = std::vector<QByteArray>(256);
        bool rtf = false;
    };

    // Writes one piece's runs into out.
    void EmitPiece(const TExportSource &src, const TFormat &f, const std::vector<int> &canon,
        const std::vector<uint8_t> *classes, const TPiece &p, QByteArray &out)
    {
        const char *t = src.utf8.data();
        out.reserve((p.end - p.start) * 2);
        // The look whose markup is open, or -1 for none. At most one is open at a time.
        int current = -1;
        qsizetype i = p.start;
        // Without classes the whole text counts as the default look and gets no markup.
        const auto lookAt
            = [&](qsizetype at) { return classes ? canon[(*classes)[size_t(at - p.start)]] : -1; };
        const auto close = [&] {
            if (current >= 0)
                out += f.closes[size_t(current)];
            current = -1;
        };
        while (i < p.end) {
            if (t[i] == '\n' || t[i] == '\r') {
                // Markup is closed before each line end and at the end of the piece. So no element
                // or group crosses a piece, and a piece can be made, or made again, without regard
                // to its neighbours.
                close();
                qsizetype j = i + 1;
                if (t[i] == '\r' && j < p.end && t[j] == '\n')
                    ++j;
                if (f.rtf)
                    out += "\\par\n";
                else
                    out.append(t + i, j - i);
                i = j;
                continue;
            }
            const int look = lookAt(i);
            qsizetype j = i + 1;
            // The run ends at a line end or a change of look, not of class: neighbouring classes
            // that share a look go out together.
            while (j < p.end && t[j] != '\n' && t[j] != '\r' && lookAt(j) == look)
                ++j;
            if (look != current) {
                close();
                if (look >= 0)
                    out += f.opens[size_t(look)];
                current = look;
            }
            if (f.rtf)
                AppendRtfText(out, t + i, j - i);
            else
                AppendHtmlEscaped(out, t + i, j - i);
            i = j;
        }
        close();
    }

    TFormat HtmlFormat(const TExportSource &src, const std::vector<int> &canon)
    {
        TFormat f;
        const TExportLook &def = LookOf(src, 0);
        QByteArray &head = f.head;
        head += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
        head += HtmlEscaped(src.title);
        head += "</title>\n<style>\nbody { margin: 0; background: ";
        AppendHex(head, def.back);
        head += "; }\npre { margin: 0; padding: 4px; font-family: '";
        head += HtmlEscaped(src.fontFamily);
        // Firefox long knew the tab width only under its prefixed name, so it is given twice.
        head += "', monospace; font-size: " + QByteArray::number(src.fontPoints)
            + "pt; tab-size: " + QByteArray::number(src.tabWidth)
            + "; -moz-tab-size: " + QByteArray::number(src.tabWidth) + "; color: ";
        AppendHex(head, def.fore);
        head += "; background: ";
        AppendHex(head, def.back);
        head += "; }\n";
        // One short element per look (a custom element's name has a hyphen), so that a large
        // file does not grow fivefold in tags.
        for (int c = 1; c < 256; ++c) {
            // Only the class that names its group gets an element and a style rule; the rest of
            // the group uses them through canon.
            if (canon[size_t(c)] != c)
                continue;
            const QByteArray tag = "c-" + QByteArray::number(c);
            f.opens[size_t(c)] = '<' + tag + '>';
            f.closes[size_t(c)] = "</" + tag + '>';
            const TExportLook &l = LookOf(src, c);
            head += tag + " { color: ";
            AppendHex(head, l.fore);
            head += "; background: ";
            AppendHex(head, l.back);
            if (l.bold)
                head += "; font-weight: bold";
            if (l.italic)
                head += "; font-style: italic";
            if (l.underline)
                head += "; text-decoration: underline";
            head += "; }\n";
        }
        head += "</style>\n</head>\n<body>\n<pre>";
        f.foot = "</pre>\n</body>\n</html>\n";
        return f;
    }

    TFormat RtfFormat(const TExportSource &src, const std::vector<int> &canon)
    {
        TFormat f;
        f.rtf = true;
        // Colour table: index 0 is RTF's "auto"; each distinct colour once after it.
        std::map<quint32, int> colours;
        const TExportLook &def = LookOf(src, 0);
        // The zeros are placeholders. All colours are gathered first and numbered when the table
        // is written, so the markup that uses the numbers can be built only after that.
        colours.emplace(def.fore, 0);
        colours.emplace(def.back, 0);
        for (int c = 1; c < 256; ++c) {
            if (canon[size_t(c)] != c)
                continue;
            colours.emplace(LookOf(src, c).fore, 0);
            colours.emplace(LookOf(src, c).back, 0);
        }
        QByteArray &head = f.head;
        head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fmodern\\fcharset0 ";
        const QByteArray family = src.fontFamily.toUtf8();
        // The family, like the title below, goes through the text writer, since a brace or
        // backslash in it would break the group.
        AppendRtfText(head, family.constData(), family.size());
        // The lone semicolon is the empty entry 0, which is why the numbering starts at 1.
        head += ";}}\n{\\colortbl;";
        int index = 1;
        // The map runs in ascending colour order: black, 0x0000FF and white get 1, 2 and 3. The
        // loop order gives both the entry's place in the table and its number, so the two must
        // stay together.
        for (auto &[rgb, ix] : colours) {
            ix = index++;
            head += "\\red" + QByteArray::number((rgb >> 16) & 0xFF) + "\\green"
                + QByteArray::number((rgb >> 8) & 0xFF) + "\\blue" + QByteArray::number(rgb & 0xFF)
                + ';';
        }
        head += "}\n{\\info{\\title ";
        const QByteArray title = src.title.toUtf8();
        AppendRtfText(head, title.constData(), title.size());
        head += "}}\n";
        // \fs counts half points, so 10 points become 20. \plain resets the character format, so
        // the font and size are given again after it.
        const QByteArray size = QByteArray::number(src.fontPoints * 2);
        head += "\\f0\\fs" + size + "\\plain\\f0\\fs" + size + "\\cf"
            + QByteArray::number(colours[def.fore]) + "\\highlight"
            + QByteArray::number(colours[def.back]) + ' ';
        // Each look in a group of its own; a background only where it is not the page's.
        for (int c = 1; c < 256; ++c) {
            // The same test as when the colours were gathered. If the two differed, colours[]
            // would add a missing colour with number 0.
            if (canon[size_t(c)] != c)
                continue;
            const TExportLook &l = LookOf(src, c);
            QByteArray &o = f.opens[size_t(c)];
            o = "{\\cf" + QByteArray::number(colours[l.fore]);
            if (l.back != def.back)
                o += "\\highlight" + QByteArray::number(colours[l.back]);
            if (l.bold)
                o += "\\b";
            if (l.italic)
                o += "\\i";
            if (l.underline)
                o += "\\ul";
            // The space ends the last control word. Without it \cf2 before a text "5" would read
            // as \cf25. The closing brace then brings back the format from before the group.
            o += ' ';
            f.closes[size_t(c)] = "}";
        }
        f.foot = "}\n";
        return f;
    }

    // Makes the document piece by piece and hands each to sink in order; false when the sink
    // refused one (then the rest is not made).
    bool MakeDocument(const TExportSource &src, const TFormat &f, const std::vector<int> &canon,
        const std::function<bool(const QByteArray &)> &sink)
    {
        if (!sink(f.head))
            return false;
        std::vector<TPiece> pieces = Pieces(src.utf8);
        const char *text = src.utf8.data();
        // Styles and writes one piece, noting the state it was begun from. Without a script both
        // states stay 0, so no piece is ever redone.
        const auto work = [&](TPiece &p, int state) {
            if (src.script) {
                std::vector<uint8_t> classes;
                p.startState = state;
                p.endState = StylePiece(*src.script, text, p, state, classes);
                EmitPiece(src, f, canon, &classes, p, p.out);
            } else {
                EmitPiece(src, f, canon, nullptr, p, p.out);
            }
        };
        std::mutex lock;
        std::condition_variable ready;
        std::atomic<size_t> next { 0 };
        std::atomic<bool> stop { false };
        // A single piece is made on the calling thread. Otherwise there are one to eight workers
        // and no more than pieces; the lower bound also covers hardware_concurrency returning 0
        // for unknown.
        const size_t workers = pieces.size() < 2
            ? 0
            : std::min<size_t>(
                pieces.size(), std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
        std::vector<std::thread> threads;
        for (size_t w = 0; w < workers; ++w)
            threads.emplace_back([&] {
                // next++ hands each index to just one worker. The vector is not resized while they
                // run, so references to its pieces hold.
                for (size_t k; !stop && (k = next++) < pieces.size();) {
                    QByteArray out;
                    TPiece &p = pieces[k];
                    work(p, 0);
                    {
                        std::lock_guard<std::mutex> g(lock);
                        // Set under the lock, so that the waiting thread, once it sees done, also
                        // sees the finished output and states and does not miss the notification.
                        p.done = true;
                    }
                    ready.notify_all();
                }
            });
        bool ok = true;
        int state = 0;
        for (size_t k = 0; k < pieces.size() && ok; ++k) {
            TPiece &p = pieces[k];
            if (workers == 0) {
                work(p, state);
            } else {
                std::unique_lock<std::mutex> g(lock);
                ready.wait(g, [&] { return p.done; });
            }
            // Workers assume state 0. If the piece before ended in state 1, this one is made again
            // from 1 on the calling thread, which may touch it because its worker is done with it.
            // Its new end state then decides about the next piece.
            if (p.startState != state) {
                // EmitPiece appends, so the first attempt must be emptied.
                p.out.clear();
                work(p, state);
            }
            state = p.endState;
            ok = sink(p.out);
            // Frees the piece's output once it is handed on, instead of holding the whole document
            // until the end.
            p.out = QByteArray();
        }
        // The threads use this function's locals, so they must be joined before any return. When
        // the sink has refused, stop lets each worker finish its piece and take no other.
        stop = true;
        for (std::thread &t : threads)
            t.join();
        return ok && sink(f.foot);
    }

    // Collects the whole document in memory. The sink never refuses, so MakeDocument's result
    // needs no check.
    QByteArray Document(const TExportSource &src, bool rtf)
    {
        const std::vector<int> canon = LookClasses(src);
        const TFormat f = rtf ? RtfFormat(src, canon) : HtmlFormat(src, canon);
        QByteArray out;
        MakeDocument(src, f, canon, [&](const QByteArray &piece) {
            out += piece;
            return true;
        });
        return out;
    }

} // namespace

QByteArray ExportHtml(const TExportSource &src)
{
    return Document(src, false);
}

QByteArray ExportRtf(const TExportSource &src)
{
    return Document(src, true);
}

// QSaveFile writes to a temporary file and puts it in place only at commit. On any failure before
// that it is dropped, and a file already under that name stays as it was.
TResult ExportToFile(const QString &fileName, const TExportSource &src, TExportFormat format)
{
    const std::vector<int> canon = LookClasses(src);
    const bool rtf = format == TExportFormat::Rtf;
    const TFormat f = rtf ? RtfFormat(src, canon) : HtmlFormat(src, canon);
    QSaveFile file(fileName);
    qint64 written = 0, synced = 0;
    constexpr qint64 kWriteBack = 8 << 20;
    bool ok = file.open(QIODevice::WriteOnly)
        && MakeDocument(src, f, canon, [&](const QByteArray &piece) {
               // A short write refuses the piece, which ends MakeDocument early and leads to the
               // error below.
               if (file.write(piece) != piece.size())
                   return false;
               written += piece.size();
               // The disk works while the next pieces are made, not all at the commit.
               if (written - synced >= kWriteBack && file.flush()) {
                   // The flush in the condition comes first, as bytes still in Qt's buffer are not
                   // yet in the file. The range runs from synced to written, so successive ranges
                   // join without overlap; if the flush fails, synced stays and the next piece
                   // tries again with a longer range.
                   StartWriteBack(file.handle(), synced, written - synced);
                   synced = written;
               }
               return true;
           });
    if (!ok || !file.commit())
        return TResult::Error(QStringLiteral("Cannot create file %1").arg(fileName));
    return TResult::Ok();
}

} // namespace keldo
