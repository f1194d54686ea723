// Archive benchmark: Store All and Restore All against `zip -q -r` and `unzip -q -o` of the same
// files in the same run (best of n each), and listing a 10,000-entry archive with its marks.
#include "project/archive.h"
#include "project/backup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace keldo;

namespace
{

// Source-like text: keywords, names and numbers, compressible as real sources are.
QByteArray SourceText(QRandomGenerator &rng, int bytes)
{
    // The tokens differ in length and repeat often, so a compressor finds matches as it would in
    // real sources. The two entries with line breaks give lines of uneven length.
    static const char *words[] = { "mov", "a,", "#0x", "r7", "djnz", "loop", "acall", "delay",
        "setb", "p1.0", "clr", "ret", "int", "uint8_t", "return", "if", "(", ")", "{", "}", ";",
        "counter", "timer0", "while", "for", "=", "+", "1;", "\n", "\n\t" };
    QByteArray out;
    // The 16 spare bytes cover the last step of the loop: at most 7 for a word, 5 for a number and
    // 1 for the space, 13 in total, so the buffer does not have to grow.
    out.reserve(bytes + 16);
    while (out.size() < bytes) {
        out += words[rng.bounded(int(std::size(words)))];
        // About one word in six gets a number joined to it, so "r7" and 4211 give "r74211". This
        // keeps the text from being a plain repetition of the word list.
        if (rng.bounded(6) == 0)
            out += QByteArray::number(rng.bounded(100000));
        out += ' ';
    }
    // The loop can overshoot, so the end is cut to the exact size, even in the middle of a word.
    out.truncate(bytes);
    return out;
}

// Returns the shortest time in milliseconds, which is the one least disturbed by other work on the
// machine. prepare may be null and runs outside the timed span. With runs at 0 the result would
// stay at 1e18.
double Best(int runs, const std::function<void()> &prepare, const std::function<void()> &work)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// Waits for the program and gives its exit code, or -1 if it does not start within 10 seconds or
// end within 10 minutes. On a timeout the destructor of p kills the process.
int Run(const QString &program, const QStringList &args, const QString &dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(600000))
        return -1;
    return p.exitCode();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // An unset variable or one that is not a number reads as 0, so those cases and negative values
    // fall back to 3 runs.
    const int runs = qEnvironmentVariableIntValue("KELDO_BENCH_RUNS") > 0
        ? qEnvironmentVariableIntValue("KELDO_BENCH_RUNS")
        : 3;
    QTemporaryDir tmp;
    // With a directory argument the files stay there afterwards. Without one they go into tmp,
    // which deletes itself at the end of main.
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    const QString proj = root + QStringLiteral("/proj");
    // The fixed seed gives the same files each time, so times and archive sizes can be compared
    // between builds.
    QRandomGenerator rng(42);
    qint64 total = 0;
    QStringList files;
    for (int d = 0; d < 20; ++d) {
        // Directory 7 becomes dir7/sub1. Twenty such directories of 100 files make 2,000 sources.
        const QString sub = QStringLiteral("dir%1/sub%2").arg(d).arg(d % 3);
        QDir().mkpath(proj + u'/' + sub);
        for (int f = 0; f < 100; ++f) {
            const QString rel = sub + QStringLiteral("/file%1.c").arg(f);
            QFile out(proj + u'/' + rel);
            out.open(QIODevice::WriteOnly);
            // Sizes run from 40,000 to 60,999 bytes, about 101 MB over the 2,000 files.
            const QByteArray text = SourceText(rng, 40000 + rng.bounded(21000));
            out.write(text);
            total += text.size();
            files << rel;
        }
    }
    const QString wc = proj + QStringLiteral("/BENCH.$$$");
    // Creates the working copy as an empty file. The temporary QFile closes it at the end of the
    // statement.
    QFile(wc).open(QIODevice::WriteOnly);
    files << QStringLiteral("BENCH.$$$");
    std::printf("files %lld, bytes %lld\n", (long long)files.size(), (long long)total);

    TStorePlan plan;
    plan.zip = true;
    plan.projectDir = proj;
    plan.workingCopy = wc;
    plan.projectFileEntry = QStringLiteral("BENCH.PRO");
    plan.items = ProjectListItems(proj, files, wc);
    const QString ours = root + QStringLiteral("/ours.zip");
    const QString theirs = root + QStringLiteral("/theirs.zip");

    // The old archive goes before each run and outside the timing, so every run writes a new file.
    const double store = Best(
        runs, [&] { QFile::remove(ours); },
        [&] {
            plan.location = ours;
            const TJobReport r = RunStore(plan);
            if (r.failed)
                std::printf("store failed: %s\n", qPrintable(r.messages.join(u'\n')));
        });
    // zip adds to an archive that already exists, so without the removal later runs would time an
    // update. Running it inside proj with "." keeps the entry names relative.
    const double zip = Best(
        runs, [&] { QFile::remove(theirs); },
        [&] {
            Run(QStringLiteral("zip"),
                { QStringLiteral("-q"), QStringLiteral("-r"), theirs, QStringLiteral(".") }, proj);
        });

    auto items = ListArchiveItems(ours);
    // The result holds either a list or an error, so it is tested before Value() is used for the
    // restore plan.
    if (!items) {
        std::printf("%s\n", qPrintable(items.Error()));
        return 1;
    }
    TBackupRestorePlan restore { true, ours, proj, wc, items.Value() };
    // No prepare step: the generated files are still in proj, so even the first restore meets
    // existing files.
    const double unarc = Best(runs, nullptr, [&] {
        const TJobReport r = RunRestore(restore);
        if (r.failed || !r.messages.isEmpty())
            std::printf("restore: %s\n", qPrintable(r.messages.join(u'\n')));
    });
    const QString out = root + QStringLiteral("/unzipped");
    QDir().mkpath(out);
    // Unpacks ours and not theirs, so both sides of the comparison read the same archive.
    const double unzip = Best(runs, nullptr, [&] {
        // With -o unzip overwrites without asking. Otherwise the second run would stop at a
        // question, since the first has already filled the directory.
        Run(QStringLiteral("unzip"),
            { QStringLiteral("-q"), QStringLiteral("-o"), ours, QStringLiteral("-d"), out }, root);
    });
    // Our time is divided by that of the tool: 300 ms against 200 ms gives 1.50, just within the
    // goal.
    std::printf("Store All     %8.1f ms   zip -q -r    %8.1f ms   ratio %.2f (goal: at most 1.5)\n",
        store, zip, store / zip);
    std::printf("Restore All   %8.1f ms   unzip -q -o  %8.1f ms   ratio %.2f (goal: at most 1.5)\n",
        unarc, unzip, unarc / unzip);
    std::printf("archive sizes: ours %lld, zip %lld bytes\n", (long long)QFileInfo(ours).size(),
        (long long)QFileInfo(theirs).size());

    // 10,000 entries: list the archive and mark both lists.
    const QString small = root + QStringLiteral("/small");
    QVector<TStoreItem> adds;
    QStringList smallFiles;
    for (int i = 0; i < 10000; ++i) {
        // Spreads the files over 50 directories of 200: i = 123 gives d23/f123.c.
        const QString rel = QStringLiteral("d%1/f%2.c").arg(i % 50).arg(i);
        QDir().mkpath(small + QStringLiteral("/d%1").arg(i % 50));
        QFile f(small + u'/' + rel);
        f.open(QIODevice::WriteOnly);
        f.write("int x;\n");
        f.close();
        smallFiles << rel;
        // The entry name comes from the upper-case path, while the path on disk keeps its case so
        // that the file is found on a case-sensitive file system.
        adds.push_back({ FlatEntryName(rel.toUpper()), small + u'/' + rel });
    }
    const QString big = root + QStringLiteral("/10000.zip");
    WriteArchive(big, adds, {});
    QVector<TBackupItem> projectList = ProjectListItems(small, smallFiles, QString());
    int entries = 0;
    // Takes at least 5 runs because this span is short. The project list is built once beforehand
    // and reused, while the archive list is read anew in every run, so its reading is part of the
    // time.
    const double list = Best(std::max(runs, 5), nullptr, [&] {
        auto listed = ListArchiveItems(big);
        QVector<TBackupItem> backup = listed.Value();
        CompareMarks(projectList, backup);
        entries = int(backup.size());
    });
    std::printf("list %d entries + compare marks %8.1f ms (goal: under 200)\n", entries, list);
    return 0;
}
