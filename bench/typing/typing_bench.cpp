// Typing in a large 8051 assembler file: TSyntaxMemo with our lexer, TSyntaxMemo with
// Scintilla's own asm lexer, and a plain QsciScintilla with that lexer, in one run.
// Each keystroke is a key event, the event loop (the change notification) and a repaint
// (the restyling of what is on screen). Usage: typing_bench [MB] [keys] [active]
// "active" times it as with a screen reader: the platform's activation notice is given
// (offscreen, QAccessible::isActive() itself stays false; QScintilla's work is the same).
#include "editing/syntaxscript.h"
#include "editing/ui/tsyntaxlexer.h"
#include "editing/ui/tsyntaxmemo.h"
#include "editing/ui/tsyntaxmemoparser.h"

#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace keldo;
using B = QsciScintillaBase;

namespace
{

// Scintilla's "asm" lexer, with the 8051 words so that it does comparable work.
class TNativeAsm : public QsciLexer
{
public:
    const char *language() const override { return "asm"; }
    const char *lexer() const override { return "asm"; }
    QString description(int style) const override
    {
        return style <= 15 ? QStringLiteral("s%1").arg(style) : QString();
    }
    const char *keywords(int set) const override
    {
        switch (set) {
        case 1:
            return "acall add addc ajmp anl cjne clr cpl da dec div djnz inc jb jbc jc jmp jnb "
                   "jnc jnz jz lcall ljmp mov movc movx mul nop orl pop push ret reti rl rlc "
                   "rr rrc setb sjmp subb swap xch xchd xrl";
        case 3:
            return "r0 r1 r2 r3 r4 r5 r6 r7 a ab c dptr pc acc b psw sp dpl dph p0 p1 p2 p3";
        case 4:
            return ".org .equ .db .dw .byte .word .end .flag .skip";
        default:
            return nullptr;
        }
    }
};

QByteArray AsmText(qint64 bytes)
{
    QByteArray t;
    t.reserve(bytes + 200);
    for (int i = 0; t.size() < bytes; ++i) {
        const QByteArray n = QByteArray::number(i);
        t += "loop" + n + ":  MOV A,#0FFh        ; load the mask " + n + "\n";
        t += "        mov r0,#0x1F\n        anl a,@r0\n        setb p1.0\n";
        t += "        mov dptr,#1234h\n        movc a,@a+dptr\n        .db 'A', \"text\", 1010b\n";
        t += "        djnz r7,loop" + n + "\n";
    }
    return t;
}

TSyntaxMemoParser *Shipped(const QString &config, const QString &stem, QObject *parent)
{
    const QString src = QStringLiteral(KELDO_SOURCE_DIR "/data/configs/");
    for (const char *ext : { ".prl", ".wrd", ".epl" })
        QFile::copy(src + stem + ext, config + stem + ext);
    const auto r = BuildSyntaxScript(
        config, { stem + ".prl", stem + ".wrd", stem + ".epl" }, stem.toUpper(), false, {});
    auto *p = new TSyntaxMemoParser(parent);
    p->SetScriptFile(r.scriptFile);
    const auto c = p->Compile();
    if (!c.compiled)
        std::fprintf(
            stderr, "%s does not compile: %d %s\n", qPrintable(stem), c.line, qPrintable(c.reason));
    return p;
}

struct TStats {
    double meanMs = 0;
    double medianMs = 0;
    double maxMs = 0;
};

TStats Stats(std::vector<double> ms)
{
    TStats s;
    if (ms.empty())
        return s;
    for (double v : ms)
        s.meanMs += v;
    s.meanMs /= double(ms.size());
    std::sort(ms.begin(), ms.end());
    s.medianMs = ms[ms.size() / 2];
    s.maxMs = ms.back();
    return s;
}

// One keystroke as a user makes it: the key, the event loop, the repaint.
double Keystroke(QsciScintilla &ed, Qt::Key key, char ch)
{
    QElapsedTimer t;
    t.start();
    if (ch)
        QTest::keyClick(&ed, ch);
    else
        QTest::keyClick(&ed, key);
    QCoreApplication::processEvents();
    ed.viewport()->repaint();
    return double(t.nsecsElapsed()) / 1e6;
}

struct TEditor {
    const char *name;
    QsciScintilla *ed;
    std::function<void(const QByteArray &)> load;
};

struct TResult {
    TStats type[2]; // middle, end
    TStats back[2];
};

TResult Measure(const TEditor &e, const QByteArray &text, int keys)
{
    QsciScintilla &ed = *e.ed;
    e.load(text);
    ed.show();
    ed.setFocus();
    QCoreApplication::processEvents();
    TResult r;
    for (int where = 0; where < 2; ++where) {
        const long line = where == 0 ? ed.SendScintilla(B::SCI_GETLINECOUNT) / 2
                                     : ed.SendScintilla(B::SCI_GETLINECOUNT) - 1;
        const long pos = where == 0 ? ed.SendScintilla(B::SCI_POSITIONFROMLINE, line)
                                    : ed.SendScintilla(B::SCI_GETLENGTH);
        ed.SendScintilla(B::SCI_GOTOPOS, pos);
        ed.SendScintilla(B::SCI_SCROLLCARET);
        ed.viewport()->repaint();
        // The first edit moves Scintilla's gap to the caret, once per place: not timed.
        Keystroke(ed, Qt::Key_unknown, 'x');
        Keystroke(ed, Qt::Key_Backspace, 0);
        std::vector<double> typed, erased;
        for (int i = 0; i < keys; ++i)
            typed.push_back(Keystroke(ed, Qt::Key_unknown, 'x'));
        for (int i = 0; i < keys; ++i)
            erased.push_back(Keystroke(ed, Qt::Key_Backspace, 0));
        r.type[where] = Stats(typed);
        r.back[where] = Stats(erased);
    }
    ed.hide();
    return r;
}

void Print(const char *name, const TResult &r)
{
    static const char *where[] = { "middle", "end" };
    for (int w = 0; w < 2; ++w) {
        std::printf("%-24s %-6s type: mean %8.3f median %8.3f max %8.3f ms | backspace: mean "
                    "%8.3f median %8.3f max %8.3f ms\n",
            name, where[w], r.type[w].meanMs, r.type[w].medianMs, r.type[w].maxMs, r.back[w].meanMs,
            r.back[w].medianMs, r.back[w].maxMs);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 mb = argc > 1 ? QByteArray(argv[1]).toLongLong() : 50;
    const int keys = argc > 2 ? QByteArray(argv[2]).toInt() : 100;
    const bool active = argc > 3 && QByteArray(argv[3]) == "active";
    QTemporaryDir dir;
    const QString config = dir.path() + "/";

    const QByteArray text = AsmText(mb << 20);
    std::printf("8051 assembler: %.1f MB, %ld lines, %d keystrokes of each kind per place, "
                "accessibility %s\n",
        text.size() / 1048576.0, long(text.count('\n')), keys,
        QAccessible::isActive() ? "active"
            : active            ? "switched on"
                                : "inactive");

    TSyntaxMemoParser *asm51 = Shipped(config, "asm51", &app);
    TSyntaxLexer ours(asm51);
    TNativeAsm nativeForMemo;
    TNativeAsm nativeForPlain;

    TSyntaxMemo memoOurs;
    memoOurs.resize(800, 600);
    memoOurs.SetParser(1, &ours);
    TSyntaxMemo memoNative;
    memoNative.resize(800, 600);
    memoNative.SetParser(1, &nativeForMemo);
    QsciScintilla plain;
    plain.resize(800, 600);
    plain.setUtf8(true);
    plain.setLexer(&nativeForPlain);
    if (active) // after the editors exist: offscreen no one else remembers it
        QAccessible::setActive(true);

    const auto memoLoad = [](TSyntaxMemo &m) {
        return [&m](const QByteArray &t) { m.SetText(QString::fromUtf8(t)); };
    };
    const TEditor editors[] = {
        { "TSyntaxMemo, our lexer", &memoOurs, memoLoad(memoOurs) },
        { "TSyntaxMemo, LexAsm", &memoNative, memoLoad(memoNative) },
        { "QsciScintilla, LexAsm", &plain,
            [&plain](const QByteArray &t) { plain.SendScintilla(B::SCI_SETTEXT, t.constData()); } },
    };
    std::vector<TResult> results;
    for (const TEditor &e : editors) {
        results.push_back(Measure(e, text, keys));
        Print(e.name, results.back());
        // Free the text before the next editor takes its copy.
        if (e.ed != &plain)
            static_cast<TSyntaxMemo *>(e.ed)->SetText(QString());
    }
    // Our lexer against the native one in the same control, and the control against
    // QScintilla as it comes.
    const struct {
        const char *name;
        const TResult &over;
    } peers[] = { { "TSyntaxMemo LexAsm", results[1] }, { "QsciScintilla LexAsm", results[2] } };
    for (const auto &p : peers)
        for (int w = 0; w < 2; ++w)
            std::printf("ratio ours / %-20s %-6s: type %.3f, backspace %.3f (mean)\n", p.name,
                w == 0 ? "middle" : "end", results[0].type[w].meanMs / p.over.type[w].meanMs,
                results[0].back[w].meanMs / p.over.back[w].meanMs);
    return 0;
}
