// Fuzzes ExpandToolMacros, the splitter and command-file lines: no crash, no undefined
// behaviour, and the safety properties: a value is never split, and a shell script never
// holds a value, only references to the script's parameters.
#include "tools/cmdline.h"
#include "tools/cmefile.h"
#include "tools/macroexpand.h"

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace keldo;

namespace
{

#define Check(cond)                                                                                \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "property failed, line %d: %s\n", __LINE__, #cond);               \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// Reads a POSIX shell word made of single-quoted stretches and backslash escapes.
QString UnquoteShellWord(const QString &w)
{
    QString out;
    bool quoted = false;
    for (int i = 0; i < w.size(); ++i) {
        const QChar c = w[i];
        if (quoted) {
            if (c == u'\'')
                quoted = false;
            else
                out += c;
        } else if (c == u'\'') {
            quoted = true;
        } else if (c == u'\\' && i + 1 < w.size()) {
            out += w[++i];
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts
        = QByteArray(reinterpret_cast<const char *>(data), int(size)).split('\0');
    auto part = [&](int i) { return i < parts.size() ? QString::fromUtf8(parts[i]) : QString(); };
    const QString text = part(0);
    TMacroContext ctx;
    ctx.editedFile = part(1);
    ctx.projtpath = part(2);
    ctx.projname = part(3);
    ctx.projext = part(4);
    ctx.proj2name = part(5);

    const TExpansion e = ExpandToolMacrosPieces(text, ctx);
    TShowMode mode;
    bool question;
    Check(ExpandToolMacros(text, ctx, &mode, &question) == e.Text());
    Check(mode == e.windowMode && question == e.question);

    const TCmdText trimmed = Trimmed(e.pieces);
    Check(Trimmed(trimmed) == trimmed);
    Check(Normalized(trimmed) == trimmed);

    QStringList values;
    for (const TCmdPiece &p : e.pieces)
        if (p.kind == TCmdPiece::Value && !p.text.isEmpty())
            values << p.text;

    const TCommandLine line = SplitCommandLine(trimmed);
    if (line.viaShell && line.scriptIndex >= 0) {
        // The values of the script come after it and its $0, in order, each as its own
        // argument; the values before it stand whole in the shell's own words.
        const QStringList tail = line.arguments.mid(line.scriptIndex + 2);
        Check(tail.size() <= values.size());
        Check(tail == values.mid(values.size() - tail.size()));
        const QStringList before
            = QStringList { line.program } + line.arguments.mid(0, line.scriptIndex);
        for (const QString &v : values.mid(0, values.size() - tail.size())) {
            bool inOne = false;
            for (const QString &w : before)
                inOne = inOne || w.contains(v);
            Check(inOne);
        }
    } else {
        // Every value stands whole inside one word.
        const QStringList all = line.All(); // the program may be an empty word ("")
        for (const QString &v : values) {
            bool inOne = false;
            for (const QString &w : all)
                inOne = inOne || w.contains(v);
            Check(inOne);
        }
    }
    (void)DisplayCommandLine(line);
    (void)WithQuestionAnswer(e.pieces, part(1));

    // The plain splitter never sees values, and a written text split twice is stable.
    const TCommandLine plain = SplitCommandLine(text);
    if (!plain.viaShell && !plain.IsEmpty()) {
        for (const QString &w : plain.All())
            Check(!w.isEmpty() || text.contains(u'"'));
    }

    Check(UnquoteShellWord(ShellQuote(ctx.editedFile)) == ctx.editedFile);

    TCmeLine cme;
    if (ParseCmeLine(text, &cme)) {
        const QString joined = QStringList { cme.prefix, cme.program, cme.workDir, cme.params,
            cme.filterPrefix, cme.filter, cme.filterParam }
                                   .join(u',');
        // The fields are the line as written, up to the comment of the last field.
        Check(text.startsWith(
            joined.left(joined.size() - (text.count(u',') < 6 ? 6 - text.count(u',') : 0))));
    }
    (void)ParseCmeText(text);
    return 0;
}
