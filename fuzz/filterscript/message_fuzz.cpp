// Fuzzes the message-line parser, the kinds, F4's step and the mark, highlight and caret
// computations: no crash, and every range stays inside its line.
#include "tools/messages.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace keldo;

static void Check(bool ok)
{
    if (!ok)
        abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 8)
        return 0;
    int32_t a, b;
    memcpy(&a, data, 4);
    memcpy(&b, data + 4, 4);
    const QString text = DecodeToolLine(QByteArrayView(data + 8, qsizetype(size - 8)));
    const QStringList doc = text.split(u'\n');
    const auto lineText = [&](int i) { return doc[i]; };
    const auto lineLength = [&](int i) { return int(doc[i].size()); };
    const int n = int(doc.size());

    for (const QString &line : doc) {
        const TMessage m = ParseMessage(line);
        if (m.hasMarker)
            Check(m.text.contains(u'*'));
        (void)m.Line();
        (void)m.Column();
        (void)MessageFileName(m, QStringLiteral("/p/"));
        (void)MessageKindOfHead(m.head);
        (void)SameNamePart(line, m.file);
        if (const auto mark = MessageMark(m, n, lineText)) {
            Check(mark->line >= 0 && mark->line < n);
            Check(0 <= mark->start && mark->start <= mark->end
                && mark->end <= doc[mark->line].size());
        }
        const TLineRange r = MarkRangeInLine(line, a);
        Check(0 <= r.start && r.start <= r.end && r.end <= line.size());
        const TLineRange g = GrepHighlightRange(1, a, b, int(line.size()));
        Check(0 <= g.start && g.start <= g.end && g.end <= line.size());
        TMessageTray tray;
        tray.SetGrepHits({ line }, b);
        if (const auto h = JumpHighlight(tray, m, int(line.size())))
            Check(0 <= h->start && h->start <= h->end && h->end <= line.size());
    }
    // The tray as F4 walks it: a step lands on a message that names a file, beyond the row
    // it started from, and never on a passed kind.
    TMessageTray tray;
    tray.SetMessages(doc);
    const TKindCounts counts = tray.Counts();
    Check(counts.errors + counts.warnings + counts.notes <= n);
    (void)KindCountText(counts);
    const bool forward = b & 1, skip = b & 2;
    if (const auto next = tray.NextFileMessage(a, forward, skip)) {
        Check(*next >= 0 && *next < n);
        const TMessage &m = tray.messages[*next];
        Check(m.hasMarker);
        Check(!skip || (m.kind != TMessageKind::Warning && m.kind != TMessageKind::Note));
        if (a >= 0 && a < n)
            Check(forward ? *next > a : *next < a);
    }
    if (const auto c = JumpCaretPosition(a, b, n, lineLength)) {
        Check(c->line >= 0 && c->line < n);
        Check(c->index >= 0 && c->index <= doc[c->line].size());
    }
    return 0;
}
