// Open and save of 1, 50 and 200 MB source files: TSyntaxMemo's LoadFromFile/SaveToFile
// against QScintilla's bare setText/text and against cp. Each measurement runs in a child
// process so that its peak memory (ru_maxrss) is its own.
//
//   fileio_bench [--dir DIR] [--runs N] [--sizes 1,50,200]
#include "editing/ui/teditwindow.h"
#include "editing/ui/tsyntaxmemo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

// --- child: one measurement ---

int RunChild(const char *mode, const char *in, const char *out)
{
    // Ends with 0 on success, 2 if the load failed, 3 if the save failed and 4 for an unknown
    // mode. Set before the QApplication is built, as the platform is chosen there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so both must live as long as app. It gets a
    // list of its own, which keeps the mode and the file names away from Qt's option parsing.
    int argc = 1;
    char arg0[] = "fileio_bench";
    char *argv[] = { arg0, nullptr };
    QApplication app(argc, argv);
    QElapsedTimer t;
    double loadMs = 0, saveMs = 0;
    if (std::strcmp(mode, "memo") == 0) {
        // Built before the clock starts, so the cost of the editor shows up in the process time
        // but not in the open time.
        keldo::TSyntaxMemo memo;
        t.start();
        const keldo::TTextFileResult r = memo.LoadFromFile(QString::fromLocal8Bit(in));
        loadMs = t.nsecsElapsed() / 1e6;
        if (!r.ok())
            return 2;
        // Starting the timer again sets it back to zero, so the save time does not include the
        // load.
        t.start();
        if (!memo.SaveToFile(QString::fromLocal8Bit(out)).ok())
            return 3;
        saveMs = t.nsecsElapsed() / 1e6;
    } else if (std::strcmp(mode, "window") == 0) {
        // Through a document window: the window's load (stamp, caption, names) and save.
        keldo::TEditWindow w;
        t.start();
        w.LoadIntoWindow(QString::fromLocal8Bit(in), QString());
        loadMs = t.nsecsElapsed() / 1e6;
        if (!w.LastLoadError().isEmpty())
            return 2;
        t.start();
        // Saving goes through RenameWindow with the output name, so the source file stays as it
        // was for the comparison of bytes.
        if (!w.RenameWindow(QString::fromLocal8Bit(out), QString()))
            return 3;
        saveMs = t.nsecsElapsed() / 1e6;
    } else if (std::strcmp(mode, "bare") == 0) {
        // What a plain QScintilla editor does: the file as a QString in and out.
        QsciScintilla sci;
        // Makes the editor hold its text as UTF-8, matching the conversions from and to UTF-8
        // around it.
        sci.setUtf8(true);
        t.start();
        QFile f(QString::fromLocal8Bit(in));
        if (!f.open(QIODevice::ReadOnly))
            return 2;
        // The bytes read live until the end of this statement, next to the QString with two bytes
        // per character. A 50 MB ASCII file thus needs 50 + 100 MB besides the editor's own copy,
        // which raises the peak.
        sci.setText(QString::fromUtf8(f.readAll()));
        loadMs = t.nsecsElapsed() / 1e6;
        t.start();
        QFile o(QString::fromLocal8Bit(out));
        if (!o.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 3;
        o.write(sci.text().toUtf8());
        // fsync knows nothing of QFile's own buffer, so that has to be handed to the system first.
        o.flush();
        ::fsync(o.handle()); // the memo syncs; so does this, to compare like with like
        o.close();
        saveMs = t.nsecsElapsed() / 1e6;
    } else if (std::strcmp(mode, "idle") == 0) {
        // The timer is not used here, so two zeros are printed. The parent takes just the peak
        // memory from this run.
        keldo::TSyntaxMemo memo; // the cost of an empty editor and the application
    } else {
        return 4;
    }
    // Spawn reads these two numbers back from the pipe, so their order and format must match its
    // sscanf.
    std::printf("%.3f %.3f\n", loadMs, saveMs);
    return 0;
}

// --- parent ---

struct TRun {
    // loadMs and saveMs come from the child's own output. wallMs is taken by the parent and covers
    // the whole process with its start and exit.
    double loadMs = 0, saveMs = 0, wallMs = 0;
    long peakKb = 0;
    bool ok = false;
};

// Runs a program with its output going into a pipe, and gathers its times, peak memory and
// success. args[0] must be a full path, because execv does not search PATH. If the pipe or the
// program cannot be set up, ok stays false.
TRun Spawn(const std::vector<std::string> &args)
{
    TRun r;
    int pipefd[2];
    if (::pipe(pipefd) != 0)
        return r;
    QElapsedTimer t;
    t.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipefd[1], 1);
        ::close(pipefd[0]);
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipefd[1]);
    std::string out;
    char buf[256];
    ssize_t n;
    // Reads until the last write end is closed, which is why the parent closed its own copy above;
    // otherwise this loop would not end. Reading before waiting also keeps a child from blocking
    // on a full pipe.
    while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0)
        out.append(buf, size_t(n));
    ::close(pipefd[0]);
    int status = 0;
    // Filled by wait4 for this one child. The totals of getrusage for children would give the
    // largest peak of those waited for so far, and a small run after a big one would look big.
    struct rusage ru {
    };
    ::wait4(pid, &status, 0, &ru);
    r.wallMs = t.nsecsElapsed() / 1e6;
    // On Linux ru_maxrss is in kilobytes, hence the division by 1024 where it is printed as MB.
    r.peakKb = ru.ru_maxrss;
    // A child ended by a signal has no exit status, so it counts as failed too.
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // cp prints nothing, so nothing is scanned and both times stay 0.
    std::sscanf(out.c_str(), "%lf %lf", &r.loadMs, &r.saveMs);
    return r;
}

// Assembler source of the given size; with cp1252 its comments hold "é" as byte E9, so
// the file is not UTF-8 and goes through the code page table.
void Generate(const QString &name, qint64 bytes, bool cp1252 = false)
{
    QFile f(name);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray chunk;
    qint64 written = 0;
    int n = 0;
    while (written < bytes) {
        chunk.clear();
        // Writes in blocks of 4096 lines, so a 200 MB file does not have to be held in memory. n
        // runs on from block to block, which keeps the labels distinct.
        for (int i = 0; i < 4096; ++i, ++n) {
            chunk += QByteArray("L") + QByteArray::number(n) + ":\tmov\ta, #0x"
                + QByteArray::number(n & 0xFF, 16) + (cp1252 ? "\t; \xE9tape " : "\t; step ")
                + QByteArray::number(n) + (n % 7 == 0 ? "\tcall\tdelay_ms\r\n" : "\r\n");
        }
        // Cuts the last block so the file has exactly the size asked for, even if a line is broken
        // off.
        if (written + chunk.size() > bytes)
            chunk.truncate(bytes - written);
        f.write(chunk);
        written += chunk.size();
    }
}

// Compares the sizes first, then 1 MB at a time to keep memory low. A file that cannot be opened
// counts as different.
bool SameBytes(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd()) {
        if (fa.read(1 << 20) != fb.read(1 << 20))
            return false;
    }
    return true;
}

// Gives back the run with the lowest sum of its three times, whole, so its figures belong
// together. For cp the first two are 0 and the process time decides. The first failed run is
// returned at once, and its row then says "failed".
TRun Best(const std::vector<std::string> &args, int runs)
{
    TRun best;
    for (int i = 0; i < runs; ++i) {
        const TRun r = Spawn(args);
        if (!r.ok)
            return r;
        if (!best.ok || r.loadMs + r.saveMs + r.wallMs < best.loadMs + best.saveMs + best.wallMs)
            best = r;
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    // The program starts itself for each measurement, and this must come before the options are
    // read. The count has to be exactly 5, which is why the idle run passes "-" for both file
    // names.
    if (argc == 5 && std::strcmp(argv[1], "child") == 0)
        return RunChild(argv[2], argv[3], argv[4]);

    QString dir;
    int runs = 3;
    std::vector<int> sizes = { 1, 50, 200 };
    // Options come in pairs of name and value. An option at the end without a value is left out,
    // and an unknown one is skipped along with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--dir") == 0)
            dir = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--sizes") == 0) {
            sizes.clear();
            for (const QByteArray &s : QByteArray(argv[i + 1]).split(','))
                sizes.push_back(s.toInt());
        }
    }
    // Qt replaces the XXXXXX with a unique name. --dir lets the files lie on the file system that
    // is to be measured.
    QTemporaryDir tmp(
        dir.isEmpty() ? QDir::tempPath() + "/fileio_bench-XXXXXX" : dir + "/fileio_bench-XXXXXX");
    if (!tmp.isValid()) {
        std::fprintf(stderr, "cannot create a directory for the files\n");
        return 1;
    }
    char self[4096];
    // readlink does not end the text with a zero byte, so one byte is kept free for it. The full
    // path lets the children start whatever the current directory is.
    const ssize_t len = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0)
        return 1;
    self[len] = 0;
    const std::string exe = self;

    const TRun idle = Spawn({ exe, "child", "idle", "-", "-" });
    std::printf("files in %s, best of %d runs, offscreen platform\n", qPrintable(tmp.path()), runs);
    std::printf("empty editor and application: peak %.1f MB\n\n", idle.peakKb / 1024.0);
    std::printf("%-6s %-8s %10s %10s %10s %10s %10s\n", "size", "what", "open ms", "save ms",
        "total ms", "process ms", "peak MB");

    // A size is finished, and its files deleted, before the next begins.
    for (int mb : sizes) {
        const QString in = tmp.filePath(QStringLiteral("src%1.asm").arg(mb));
        const QString out = tmp.filePath(QStringLiteral("out%1.asm").arg(mb));
        Generate(in, qint64(mb) * 1024 * 1024);
        const std::string sin = in.toStdString(), sout = out.toStdString();

        const TRun memo = Best({ exe, "child", "memo", sin, sout }, runs);
        // Must be checked before the output is removed. A failed run is not compared and counts as
        // not exact.
        const bool exact = memo.ok && SameBytes(in, out);
        // Removed so that the next contender starts without an output file. Repeated runs of the
        // same contender write over their own.
        QFile::remove(out);
        const TRun window = Best({ exe, "child", "window", sin, sout }, runs);
        const bool exactWindow = window.ok && SameBytes(in, out);
        QFile::remove(out);
        const TRun bare = Best({ exe, "child", "bare", sin, sout }, runs);
        QFile::remove(out);
        const TRun cp = Best({ "/bin/cp", sin, sout }, runs);
        QFile::remove(out);
        // The memo syncs what it saves; cp alone leaves it in the page cache.
        const TRun cpSync
            = Best({ "/bin/sh", "-c", "cp \"$0\" \"$1\" && sync \"$1\"", sin, sout }, runs);
        QFile::remove(out);

        // split is false for the copy commands, which have no separate open and save: they get
        // dashes there, and the process time stands for the total.
        auto row = [&](const char *what, const TRun &r, bool split) {
            if (!r.ok) {
                std::printf("%-6s %-8s failed\n", qPrintable(QString::number(mb) + "MB"), what);
                return;
            }
            if (split)
                std::printf("%-6s %-8s %10.1f %10.1f %10.1f %10.1f %10.1f\n",
                    qPrintable(QString::number(mb) + "MB"), what, r.loadMs, r.saveMs,
                    r.loadMs + r.saveMs, r.wallMs, r.peakKb / 1024.0);
            else
                std::printf("%-6s %-8s %10s %10s %10.1f %10.1f %10.1f\n",
                    qPrintable(QString::number(mb) + "MB"), what, "-", "-", r.wallMs, r.wallMs,
                    r.peakKb / 1024.0);
        };
        // The same source in Windows-1252: decoding and encoding through the tables.
        const QString in1252 = tmp.filePath(QStringLiteral("src%1-1252.asm").arg(mb));
        Generate(in1252, qint64(mb) * 1024 * 1024, true);
        const TRun memo1252 = Best({ exe, "child", "memo", in1252.toStdString(), sout }, runs);
        const bool exact1252 = memo1252.ok && SameBytes(in1252, out);
        QFile::remove(out);
        // Deleted at once to save space. At 200 MB the two sources and one output already take 600
        // MB.
        QFile::remove(in1252);

        row("window", window, true);
        row("memo", memo, true);
        row("memo1252", memo1252, true);
        row("bare", bare, true);
        row("cp", cp, false);
        row("cp+sync", cpSync, false);
        // The ratios divide by these times, so the runs behind them must have succeeded. The
        // Windows-1252 run is not among the conditions; if it fails, the output is reported as
        // DIFFERENT.
        if (memo.ok && bare.ok && cp.ok && cpSync.ok) {
            std::printf("       ratios: memo/bare open %.2f, save %.2f, total %.2f, peak %.2f; "
                        "memo total/cp %.1f, /cp+sync %.1f; output %s\n\n",
                memo.loadMs / bare.loadMs, memo.saveMs / bare.saveMs,
                (memo.loadMs + memo.saveMs) / (bare.loadMs + bare.saveMs),
                double(memo.peakKb) / double(bare.peakKb), (memo.loadMs + memo.saveMs) / cp.wallMs,
                (memo.loadMs + memo.saveMs) / cpSync.wallMs,
                exact && exact1252 ? "byte-identical" : "DIFFERENT");
        }
        // Printed on its own, so a failed memo run does not hide the window figures.
        if (window.ok && bare.ok && cp.ok)
            std::printf(
                "       window: total/bare %.2f, total/cp %.1f, peak/bare %.2f; output %s\n\n",
                (window.loadMs + window.saveMs) / (bare.loadMs + bare.saveMs),
                (window.loadMs + window.saveMs) / cp.wallMs,
                double(window.peakKb) / double(bare.peakKb),
                exactWindow ? "byte-identical" : "DIFFERENT");
        QFile::remove(in);
    }
    return 0;
}
