// Styles generated 8051 assembler and C files with our lexer and with Scintilla's own.
#include "editing/syntaxscript.h"
#include "editing/ui/tsyntaxlexer.h"
#include "editing/ui/tsyntaxmemoparser.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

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
    // An empty description tells QScintilla that a style is not in use, so it sets up s0 to s15
    // and skips the rest.
    QString description(int style) const override
    {
        return style <= 15 ? QStringLiteral("s%1").arg(style) : QString();
    }
    // QScintilla counts keyword sets from 1. Sets 1, 3 and 4 fill the asm lexer's lists of
    // instructions, registers and directives; set 2, its list of maths instructions, stays empty.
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

// Takes the number after the key: "VmRSS:   1234 kB" gives 1234, as stol skips the blanks and
// stops before the unit. Returns -1 when no line starts with the key.
long StatusKb(const char *key)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::strlen(key)));
    return -1;
}

// On Linux, writing 5 here sets the process's VmHWM back to its present resident size. Without it,
// the peak of an earlier measurement would carry into the next one.
void ResetPeak()
{
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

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

// Each block holds a comment that runs over two lines, so a lexer must carry its state from one
// line to the next.
QByteArray CText(qint64 bytes)
{
    QByteArray t;
    t.reserve(bytes + 300);
    for (int i = 0; t.size() < bytes; ++i) {
        const QByteArray n = QByteArray::number(i);
        t += "#define LIMIT" + n + " 0x1F\n/* function " + n + "\n   does the work */\n";
        t += "__xdata unsigned char buf" + n + "[16];\n";
        t += "static int f" + n + "(int a) {\n    // add the limit\n";
        t += "    if (a == 'A') return a + LIMIT" + n + ";\n";
        t += "    return a * 2 + 1.5e3f; /* end */\n}\n";
    }
    return t;
}

void EnsureStyled(QsciScintilla &ed, long pos)
{
    ed.SendScintilla(B::SCI_COLOURISE, ed.SendScintilla(B::SCI_GETENDSTYLED), pos);
}

struct TRun {
    double fullMs;
    long peakKb; // growth of the peak resident set while styling
    double insertMs; // the keystroke's edit itself (Scintilla's work, same for both)
    double keyMs; // restyling a screen from the edited line
};

// Styles the whole text once, then times one keystroke in the middle with the restyle of
// a screen's worth of lines, as painting would ask for it.
TRun Measure(QsciScintilla &ed, const QByteArray &text, QsciLexer *lexer, const char *key)
{
    ed.setLexer(lexer);
    // Loaded before the memory is read, so that the text itself is not charged to the lexer.
    ed.SendScintilla(B::SCI_SETTEXT, text.constData());
    ResetPeak();
    const long before = StatusKb("VmRSS:");
    QElapsedTimer t;
    t.start();
    ed.SendScintilla(B::SCI_COLOURISE, 0L, -1L);
    TRun r;
    r.fullMs = t.nsecsElapsed() / 1e6;
    r.peakKb = StatusKb("VmHWM:") - before;
    const long line = ed.SendScintilla(B::SCI_GETLINECOUNT) / 2;
    const long pos = ed.SendScintilla(B::SCI_POSITIONFROMLINE, line);
    // The first edit after loading moves Scintilla's gap to the caret; time the next one.
    ed.SendScintilla(B::SCI_INSERTTEXT, pos, " ");
    EnsureStyled(ed, ed.SendScintilla(B::SCI_POSITIONFROMLINE, line + 60));
    t.restart();
    ed.SendScintilla(B::SCI_INSERTTEXT, pos, key);
    r.insertMs = t.nsecsElapsed() / 1e6;
    t.restart();
    const long screenEnd = ed.SendScintilla(B::SCI_POSITIONFROMLINE, line + 60);
    // The insertion moved the end of the styled text back to the edited line, so this covers about
    // 60 lines, however long the document is.
    ed.SendScintilla(B::SCI_COLOURISE, ed.SendScintilla(B::SCI_GETENDSTYLED), screenEnd);
    r.keyMs = t.nsecsElapsed() / 1e6;
    // The lexers are declared after the editor in main and so destroyed before it; it must not be
    // left holding one.
    ed.setLexer(nullptr);
    return r;
}

// Copies the three files of the syntax into the config folder, builds one script from them and
// compiles it. The parser belongs to parent. A script that fails to compile is reported on stderr
// and the parser is returned all the same, so look there before using the figures.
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

void Report(const char *what, const TRun &ours, const TRun &native, const char *nativeName)
{
    std::printf("%-4s ours   : full %8.1f ms, peak RSS +%6ld kB, keystroke: edit %6.3f ms"
                " + restyle %6.3f ms\n",
        what, ours.fullMs, ours.peakKb, ours.insertMs, ours.keyMs);
    std::printf("%-4s %-7s: full %8.1f ms, peak RSS +%6ld kB, keystroke: edit %6.3f ms"
                " + restyle %6.3f ms\n",
        what, nativeName, native.fullMs, native.peakKb, native.insertMs, native.keyMs);
    // Below 1 our lexer is the faster one; 2.00 means twice the time of Scintilla's.
    std::printf("%-4s ratio ours/native: full %.2f, restyle after a keystroke %.2f\n", what,
        ours.fullMs / native.fullMs, ours.keyMs / native.keyMs);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 mb = argc > 1 ? QByteArray(argv[1]).toLongLong() : 50;
    QTemporaryDir dir;
    const QString config = dir.path() + "/";

    QsciScintilla ed;
    ed.resize(800, 600);

    // The shift turns MiB into bytes: 50 << 20 is 52,428,800, and the division by 1048576 below
    // turns the size back. The whole last block takes the text slightly over.
    const QByteArray asmText = AsmText(mb << 20);
    std::printf("8051 assembler: %.1f MB, %ld lines\n", asmText.size() / 1048576.0,
        long(asmText.count('\n')));
    TSyntaxMemoParser *asm51 = Shipped(config, "asm51", &app);
    TSyntaxLexer ours(asm51);
    TNativeAsm nativeAsm;
    // The native lexer is measured first, but Report takes our run first; swapped arguments would
    // compile and turn the ratios over.
    const TRun na = Measure(ed, asmText, &nativeAsm, "x");
    const TRun oa = Measure(ed, asmText, &ours, "x");
    Report("asm", oa, na, "LexAsm");

    const QByteArray cText = CText(mb << 20);
    std::printf("C: %.1f MB, %ld lines\n", cText.size() / 1048576.0, long(cText.count('\n')));
    TSyntaxMemoParser *c51 = Shipped(config, "c51", &app);
    TSyntaxLexer oursC(c51);
    QsciLexerCPP nativeC;
    const TRun nc = Measure(ed, cText, &nativeC, "/*");
    const TRun oc = Measure(ed, cText, &oursC, "/*");
    Report("C", oc, nc, "LexCPP");
    return 0;
}
