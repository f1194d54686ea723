// A tool that prints 1,000,000 lines, 1,000 of them sdcc errors, run through the main
// window from the tool command to all its messages shown (live output, $KELDO.LOG, the
// shipped sdcc filter script, the tray and the marks), beside the same output piped
// through grep -c. Time and peak memory of each. Usage: toolrun_bench [lines] [runs]
#include "platform/ui/dialogs.h"
#include "shell/core/globals.h"
#include "shell/tmainwindow.h"
#include "tools/ui/tmessagelist.h"
#include "tools/ui/toutputview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

using namespace keldo;

namespace
{

// "VmRSS:    1234 kB" gives 1234: the name is cut off, the blanks are trimmed and the first word
// is kept. Returns 0 if there is no such line.
qint64 ResidentKb()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// In kB on Linux, the highest value since the process began. It is not set back between runs, so
// one figure covers both tools.
qint64 PeakKb(int who)
{
    rusage u {};
    getrusage(who, &u);
    return u.ru_maxrss;
}

// Creates the parent folder too, so proj and CONFIGS need no separate step.
void Write(const QString &name, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(name).path());
    QFile f(name);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? atoi(argv[1]) : 1000000;
    const int runs = argc > 2 ? atoi(argv[2]) : 3;
    // Answers dialog requests with a default TDialogAnswer, as there is no user to close one.
    SetDialogScript([](const TDialogRequest &) { return TDialogAnswer {}; });

    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("KEEP"));
    const QString home = dir.path() + "/";
    const QString proj = home + "proj/";
    InstallShippedFiles(KELDO_SOURCE_DIR "/data/", home);
    // Every 1000th line an sdcc error on one of 50 lines of main.c; the rest is chatter.
    Write(home + "gen.sh",
        "#!/bin/sh\nexec awk -v n=" + QByteArray::number(lines)
            + " -v f=\"$1main.c\" 'BEGIN { for (i = 1; i <= n; i++) if (i % 1000 == 0) "
              "printf \"%s:%d: error 1: bad operand\\n\", f, i / 1000 % 50 + 1; "
              "else printf \"line %d of what the tool says\\n\", i }'\n");
    // A newly written file has no execute permission, and the script is started by its own path.
    QFile::setPermissions(home + "gen.sh", QFile::permissions(home + "gen.sh") | QFile::ExeOwner);
    QByteArray source;
    for (int i = 1; i <= 60; ++i)
        source += "    x = " + QByteArray::number(i) + ";\n";
    Write(proj + "main.c", source);
    // Both tools run the same script with the same parameters; only the Filter lines differ, so
    // the gap between their times is the cost of the filter and its messages. MaxErrorNum lies
    // above the 1,000 errors of a default run.
    Write(home + "CONFIGS/t.cfg",
        "[General]\r\nName=Bench\r\nFileFilter11=C\r\nFileFilter12=*.C\r\nDefExt=C\r\n"
        "MaxErrorNum=2000\r\n[ToolsList]\r\n1=Million\r\n2=Plain\r\n[Million]\r\nProgram="
            + home.toUtf8()
            + "gen.sh\r\nParams=$PROJDIR #NOMBOX\r\nFilter=sdcc.msf\r\n"
              "FilterParam=$PROJDIR$KELDO.LOG\r\n[Plain]\r\nProgram="
            + home.toUtf8() + "gen.sh\r\nParams=$PROJDIR #NOMBOX\r\n");
    Write(home + "keldo.ini", "[Global]\r\nTips=0\r\nLast Config=t.cfg\r\n");

    TMainWindow win(home);
    win.show();
    win.RunStartWork();
    win.Project().projtpath = proj;

    std::vector<double> ours, plain, peer;
    qint64 shown = 0, kept = 0, dropped = 0, count = -1;
    const qint64 base = ResidentKb();
    // Tool 1 with the shipped sdcc filter script over the log; tool 2 the output alone.
    for (int tool : { 0, 1 }) {
        for (int r = 0; r < runs; ++r) {
            QSignalSpy ended(&win, &TMainWindow::ToolFinished);
            QElapsedTimer t;
            t.start();
            win.T11Click(tool);
            // Runs the event loop until the signal arrives, for at most ten minutes.
            if (!ended.wait(600000)) {
                std::fprintf(stderr, "the run did not end\n");
                return 1;
            }
            (tool == 0 ? ours : plain).push_back(t.elapsed() / 1000.0);
            if (tool == 0)
                shown = win.MessBox()->count();
            // Lines still pending are flushed before the counts are read; the time has already
            // been taken.
            win.OutputView()->FlushPending();
            kept = win.OutputView()->ShownLines();
            dropped = win.OutputView()->DroppedLines();
        }
    }
    const qint64 peakOurs = PeakKb(RUSAGE_SELF);

    for (int r = 0; r < runs; ++r) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        // sh -c takes the next two arguments as $0 and $1, so the paths need no quoting of their
        // own.
        p.start("/bin/sh", { "-c", "\"$0\" \"$1\" | grep -c error", home + "gen.sh", proj });
        p.waitForFinished(-1);
        peer.push_back(t.elapsed() / 1000.0);
        count = p.readAllStandardOutput().trimmed().toLongLong();
    }
    // The peer's peak, each side of the pipe on its own (GNU time's %M, in kB): a fork of
    // this process would count this process's memory.
    qint64 peakPeer = 0;
    // The first command measures the script with its output thrown away, the second adds grep
    // reading from a file. time gives the largest process below it, so the greater of the two is
    // the peer's peak.
    for (const QString &side : { QStringLiteral("\"$0\" \"$1\" > /dev/null"),
             QStringLiteral("\"$0\" \"$1\" > \"$1/gen.txt\"; grep -c error < \"$1/gen.txt\"") }) {
        QProcess p;
        p.start("/usr/bin/time", { "-f", "%M", "/bin/sh", "-c", side, home + "gen.sh", proj });
        p.waitForFinished(-1);
        // time writes its figure last on stderr, after anything the command itself wrote there.
        const QList<QByteArray> err = p.readAllStandardError().trimmed().split('\n');
        peakPeer = std::max(peakPeer, err.isEmpty() ? 0 : err.last().toLongLong());
    }

    std::printf("%d lines, %d runs, median wall time\n", lines, runs);
    if (!qEnvironmentVariableIsEmpty("KEEP"))
        std::printf("%s\n", qPrintable(home));
    std::printf("  keldo, tool command to all messages shown: %7.3f s  (%lld messages, "
                "%lld lines kept, %lld dropped)\n",
        Median(ours), shown, kept, dropped);
    std::printf("  keldo, the same tool without a filter:     %7.3f s  (output shown and logged)\n",
        Median(plain));
    std::printf("  sh -c 'tool | grep -c error':             %7.3f s  (%lld lines counted)\n",
        Median(peer), count);
    std::printf("  ratio keldo / grep -c: %.2f with the filter script, %.2f without\n",
        Median(ours) / Median(peer), Median(plain) / Median(peer));
    // base is the resident size with the window shown and no tool run yet, so the difference is
    // the growth during the runs.
    std::printf("  peak memory: keldo process %lld MB (%lld MB before the runs, so %lld MB "
                "for the runs); the peer's largest process (awk or grep) %lld MB\n",
        peakOurs / 1024, base / 1024, (peakOurs - base) / 1024, peakPeer / 1024);
    win.close();
    return 0;
}
