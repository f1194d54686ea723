// Find in files over a generated project (2,400 files, about 58 MB: assembler, C and
// headers, CR LF and LF, a few binary files) against grep -rniF over the same files, in the
// same run; then the tray filled with 1001 hits. Not a test: prints figures and ratios.
#include "search/grepsearch.h"
#include "tools/messages.h"
#include "tools/ui/tmessagelist.h"
#include "tools/ui/tmessagemodel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace keldo;

namespace
{

// 58,000,000 bytes over 2,400 files is 24,166 bytes on average for a file.
constexpr int kFiles = 2400;
constexpr qint64 kTargetBytes = 58LL * 1000 * 1000;
const char kNeedle[] = "Timer0_Reload"; // searched as timer0_reload, without regard to case

// Names such as TIMER_RELOAD_ come close to the text searched without matching it, so a search has
// to look beyond the first letters. The number of entries, 10 here, 8 and 4 below, is repeated in
// Generate and must be changed there too.
const char *const kAsm[] = { "        mov     a,#0x%02X\n", "        movx    @dptr,a\n",
    "        djnz    r7,loop_%d\n", "        lcall   delay_%d         ; wait a while\n",
    "loop_%d:\n", "        setb    P1.%d\n", "        clr     TR0\n",
    "        mov     TH0,#HIGH(TIMER_RELOAD_%d)\n", "; %d: the ISR saves psw and acc first\n",
    "\tanl\ta,#0x%02X\t; mask\n" };
const char *const kC[] = { "    for (i = 0; i < %d; i++) {\n", "        P1 ^= 0x%02X;\n", "    }\n",
    "    TH0 = timer1_reload >> 8; /* %d */\n", "static unsigned char buf_%d[16];\n",
    "\tif (flags & 0x%02X)\n\t\treturn;\n", "/* %d: keep the watchdog fed */\n",
    "    delay_ms(%d);\n" };
// Some of these take two numbers and other formats one or none. The call passes two, and printf
// ignores what a format does not use.
const char *const kH[] = { "#define PORT_%d 0x%02X\n", "extern void delay_%d(void);\n",
    "#define TIMER1_RELOAD_%d (65536 - %d)\n", "typedef unsigned char u8_%d;\n" };

struct TProject {
    qint64 bytes = 0;
    int files = 0;
};

TProject Generate(const QString &dir)
{
    // A fixed seed, so the project is the same in every run of the program.
    QRandomGenerator rng(58);
    TProject p;
    const qint64 perFile = kTargetBytes / kFiles;
    for (int i = 0; i < kFiles; ++i) {
        // Kind and line ends follow from the number alone: file 4 is mod04/src4.c with CR LF. As 3
        // and 2 have no common factor, each kind occurs with both line ends.
        const int kind = i % 3; // 0 asm, 1 c, 2 header
        const bool crlf = i % 2 == 0;
        const QString sub = QStringLiteral("mod%1/").arg(i % 40, 2, 10, QChar(u'0'));
        const QString name = sub
            + (kind == 0        ? QStringLiteral("src%1.asm")
                    : kind == 1 ? QStringLiteral("src%1.c")
                                : QStringLiteral("inc%1.h"))
                  .arg(i);
        QByteArray text;
        // Sizes go from half the average to one and a half times it, 12,083 to 36,248 bytes, so
        // the total stays near the target.
        const qint64 size = perFile / 2 + qint64(rng.bounded(int(perFile)));
        char line[160];
        while (text.size() < size) {
            const char *fmt = kind == 0 ? kAsm[rng.bounded(10)]
                : kind == 1             ? kC[rng.bounded(8)]
                                        : kH[rng.bounded(4)];
            std::snprintf(line, sizeof line, fmt, int(rng.bounded(256)), int(rng.bounded(256)));
            // About one line in a thousand names the text searched, in varying case.
            if (rng.bounded(1000) == 0)
                std::snprintf(line, sizeof line,
                    kind == 0 ? "\tmov\tTH0,#HIGH(TIMER0_RELOAD)\t; %d\n"
                              : "    TH0 = Timer0_Reload >> 8; /* %d */\n",
                    int(rng.bounded(256)));
            QByteArray l(line);
            // Converted after formatting, so an entry that holds two lines gets both of its ends
            // changed.
            if (crlf)
                l.replace("\n", "\r\n");
            text += l;
        }
        // Picks files 7, 407, 807 and so on, six in total. The length 4 is given because the bytes
        // begin with zeros, which would otherwise end the string at once. No file is shorter than
        // 12,083 bytes, so position 100 exists.
        if (i % 400 == 7) // a few object files among the sources
            text.insert(100, QByteArray("\0\0\x01\x02", 4));
        QDir().mkpath(dir + sub);
        QFile f(dir + name);
        // Stops the program, since figures over an incomplete project would mean nothing.
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(dir + name));
        f.write(text);
        p.bytes += text.size();
        ++p.files;
    }
    return p;
}

// Holds the time of each run in milliseconds. Min, Max and Median need at least one entry.
struct TStats {
    std::vector<double> ms;
    double Min() const { return *std::min_element(ms.begin(), ms.end()); }
    double Max() const { return *std::max_element(ms.begin(), ms.end()); }
    double Median() const
    {
        // Sorts a copy, so ms keeps the order of the runs. With 7 runs the fourth value is taken.
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    }
};

void Print(const char *what, const TStats &s)
{
    std::printf(
        "  %-40s min %8.1f  median %8.1f  max %8.1f ms\n", what, s.Min(), s.Median(), s.Max());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    QTemporaryDir tmp;
    // The slash at the end is needed, as Generate joins names directly. grep's output lies beside
    // the project, so grep does not search what it is writing.
    const QString proj = tmp.path() + "/proj/";
    const QString out = tmp.path() + "/grep.out";
    const TProject p = Generate(proj);
    std::printf("project: %d files, %.1f MB; text \"%s\" without regard to case; %d runs\n",
        p.files, p.bytes / 1e6, kNeedle, runs);

    TGrepRequest rq;
    // The text is lowered here and for grep below, so both get the same one.
    rq.options = { QString::fromLatin1(kNeedle).toLower(), false, false };
    rq.projtpath = proj;
    rq.walkDirectory = true;
    rq.masks = { "*" };
    rq.hitFile = GrepHitFileName(proj);

    // Two locales, because ignoring case costs grep more when it must think in UTF-8 characters
    // than in single bytes.
    const QByteArray grepC = "LC_ALL=C grep -rniF " + QByteArray(kNeedle).toLower() + " "
        + proj.toUtf8() + " > " + out.toUtf8() + " 2>/dev/null";
    const QByteArray grepUtf8 = "LC_ALL=C.UTF-8 grep -rniF " + QByteArray(kNeedle).toLower() + " "
        + proj.toUtf8() + " > " + out.toUtf8() + " 2>/dev/null";

    // Warm the page cache for both.
    if (std::system(grepC.constData()) < 0)
        return 1;
    // The result is dropped: this run just brings the files into memory, so the first timed round
    // is not slower than the rest.
    RunGrep(rq);
    QFile::remove(rq.hitFile); // grep must not find the hits in it

    // May be 0 when the system cannot tell, which the max with 1 below allows for.
    const unsigned cores = std::thread::hardware_concurrency();
    TStats engine1, engineN, gC, gU;
    int hits = 0;
    // The four searches take turns within a round, so a slow spell of the machine falls on all of
    // them and not on one.
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        // A negative value means no shell could be started. grep's own exit code for "nothing
        // found" comes back positive and does not stop the benchmark.
        if (std::system(grepC.constData()) < 0)
            return 1;
        gC.ms.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        if (std::system(grepUtf8.constData()) < 0)
            return 1;
        gU.ms.push_back(t.nsecsElapsed() / 1e6);

        rq.threads = 1;
        // Removed outside the timed span, so the engine starts with no hit file to replace.
        QFile::remove(rq.hitFile);
        t.restart();
        TGrepResult res = RunGrep(rq);
        engine1.ms.push_back(t.nsecsElapsed() / 1e6);
        QFile::remove(rq.hitFile);
        // 0 leaves the number of threads to the engine.
        rq.threads = 0;
        QFile::remove(rq.hitFile);
        t.restart();
        res = RunGrep(rq);
        engineN.ms.push_back(t.nsecsElapsed() / 1e6);
        hits = res.hits;
        if (r + 1 < runs)
            QFile::remove(rq.hitFile); // the last one feeds the tray below
        if (r == 0)
            std::printf("engine: %d hits, %d files searched, %d binary skipped\n", res.hits,
                res.files, res.binary);
    }
    QFile grepOut(out);
    int grepLines = 0;
    if (grepOut.open(QIODevice::ReadOnly))
        grepLines = int(grepOut.readAll().count('\n'));
    std::printf("grep: %d output lines\n", grepLines);
    Print("grep -rniF (LC_ALL=C)", gC);
    Print("grep -rniF (LC_ALL=C.UTF-8)", gU);
    Print("engine, 1 thread", engine1);
    Print("engine, default threads", engineN);
    // The figure is worked out here and not asked of the engine, so it has to follow any change
    // there: 16 cores print 8, an unknown number prints 1.
    std::printf("  default threads: %u (of %u cores)\n", std::min(8u, std::max(1u, cores)), cores);
    // Below 1 the engine is faster than grep. Medians are used so that one disturbed run does not
    // shift the result.
    std::printf("ratio engine/grep (median): 1 thread %.2f vs C, %.2f vs C.UTF-8; "
                "default %.2f vs C, %.2f vs C.UTF-8\n",
        engine1.Median() / gC.Median(), engine1.Median() / gU.Median(),
        engineN.Median() / gC.Median(), engineN.Median() / gU.Median());

    // The tray: the hit file of the last run read (1001 lines at most) into the shown list.
    TMessageList list;
    // The list gets a real size and is shown, as a hidden widget would not be painted and repaint
    // would cost nothing.
    list.resize(800, 200);
    list.show();
    TStats tray;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        // The time covers reading the hit file, filling the model and painting, which is what a
        // user waits for.
        const TMessageLoad load = LoadMessages(rq.hitFile, kGrepListLimit);
        list.Model()->SetGrepHits(load.messages, int(qstrlen(kNeedle)));
        list.setCurrentRow(0);
        // Paints at once. update() would just ask for painting later from an event loop that does
        // not run here.
        list.repaint();
        tray.ms.push_back(t.nsecsElapsed() / 1e6);
        if (r == 0)
            std::printf("tray: %d of %d hits listed\n", list.count(), hits);
        // Emptied after the time is taken, so the next round fills an empty list again.
        list.clear();
    }
    Print("tray filled and painted", tray);
    QFile::remove(rq.hitFile);
    return 0;
}
