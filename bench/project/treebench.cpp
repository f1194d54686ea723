// Builds the include tree of a generated project (5,000 files, about 50 MB, include depth
// up to 32, headers included from many places) and compares it with cat of every file.
#include "editing/macroextract.h"
#include "project/includescan.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace keldo;

namespace
{

struct TGenerated {
    QStringList files; // every distinct file, main first
    qint64 bytes = 0;
};

void Write(TGenerated &g, const QString &dir, const QString &name, const QByteArray &text)
{
    QFile f(dir + name);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(dir + name));
    f.write(text);
    g.files << dir + name;
    g.bytes += text.size();
}

// main.c includes the heads of chains of sources (1 to 32 long); every source includes
// three of 199 headers, and every header includes base.h.
TGenerated Generate(const QString &dir, int sources, int headers, int sourceBytes, bool capitals)
{
    // A project written on Windows names its files in capitals; the files here are small.
    auto spell = [capitals](QByteArray name) { return capitals ? name.toUpper() : name; };
    // The fixed seed gives the same project for the same arguments, so figures from different runs
    // can be compared.
    QRandomGenerator rng(5000);
    TGenerated g;
    std::vector<int> chainHeads;
    // next[i] is the source that source i includes at its end; -1 marks the end of a chain.
    std::vector<int> next(sources, -1);
    // Cuts the numbers 0 to sources - 1 into consecutive chains. A length of 3 at i = 0 gives
    // next[0] = 1 and next[1] = 2, leaves next[2] at -1 and starts the next chain at 3. The
    // minimum keeps the last chain within the sources.
    for (int i = 0; i < sources;) {
        const int len = std::min(sources - i, 1 + int(rng.bounded(32)));
        chainHeads.push_back(i);
        for (int k = 0; k + 1 < len; ++k)
            next[i + k] = i + k + 1;
        i += len;
    }
    QByteArray main = "// MODULE MAIN\n// %ADD% BOOT second stage\n#include <8051.h>\n";
    for (int h : chainHeads)
        main += "#include \"" + spell("s" + QByteArray::number(h) + ".c") + "\"\n";
    main += "void main(void) { for (;;) ; }\n";
    Write(g, dir, "main.c", main);

    QByteArray base = "/* base definitions */\n";
    for (int i = 0; i < 20; ++i)
        base += "#define BASE_" + QByteArray::number(i) + " " + QByteArray::number(i * 7) + "\n";
    Write(g, dir, "base.h", base);
    for (int h = 0; h < headers; ++h) {
        QByteArray t
            = "#ifndef H" + QByteArray::number(h) + "_H\n#include \"" + spell("base.h") + "\"\n";
        // The modulo keeps each reference within the 20 names of base.h: H5_25 becomes (BASE_5 +
        // 25).
        for (int i = 0; i < 60; ++i)
            t += "#define H" + QByteArray::number(h) + "_" + QByteArray::number(i) + " (BASE_"
                + QByteArray::number(i % 20) + " + " + QByteArray::number(i) + ")\n";
        t += "#endif\n";
        Write(g, dir, "h" + QString::number(h) + ".h", t);
    }
    for (int s = 0; s < sources; ++s) {
        QByteArray t = "// MODULE S" + QByteArray::number(s) + "\n";
        // A sourceBytes of 10400 gives a target of 10200 to 10599 bytes; 4799 such sources make up
        // the 50 MB. A file can run slightly over, since its last line is added whole.
        const int target = sourceBytes - 200 + int(rng.bounded(400));
        int line = 0;
        while (t.size() < target) {
            // 37 of the 40 values give a function, so a line is a header include about once in 40.
            // The number of includes per source therefore varies, and the same header can come up
            // twice.
            switch (rng.bounded(40)) {
            case 0:
                t += "#include \"" + spell("h" + QByteArray::number(rng.bounded(headers)) + ".h")
                    + "\"\n";
                break;
            // The word include stands here in a trailing comment, and in the next case a whole
            // directive stands inside a comment. Neither leads to a file of the project: old.h is
            // never written.
            case 1:
                t += "    printf(\"%d %s\\n\", v" + QByteArray::number(line)
                    + ", name); // include no file\n";
                break;
            case 2:
                t += "/* #include \"old.h\" was here */\n";
                break;
            default:
                t += "static int f" + QByteArray::number(line) + "(int a) { return a * "
                    + QByteArray::number(line % 13) + " + 1; }\n";
            }
            ++line;
        }
        // A chain of 32 puts its last source 32 levels below main.c, with the headers and base.h
        // below that.
        if (next[s] >= 0)
            t += "#include \"" + spell("s" + QByteArray::number(next[s]) + ".c") + "\"\n";
        Write(g, dir, "s" + QString::number(s) + ".c", t);
    }
    return g;
}

size_t CountNodes(const TProjectTree &t)
{
    return t.DisplayOrder().size();
}

// The minimum is the run least disturbed by other work on the machine. Needs runs of at least 1,
// or the start value 1e300 comes back.
double BestOf(int runs, const std::function<void()> &fn)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        fn();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    // Write joins folder and name directly, so the slash is needed. A folder given as argument
    // stays after the run; the temporary one is removed.
    const QString dir = (argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path()) + u'/';
    QDir().mkpath(dir);
    // With main.c and base.h this makes 5,000 files.
    const int sources = 4799, headers = 199;
    // An unset or non-numeric variable reads as 0 and falls back to 5, so BestOf gets at least one
    // run.
    const int runs = qEnvironmentVariableIntValue("KELDO_BENCH_RUNS") > 0
        ? qEnvironmentVariableIntValue("KELDO_BENCH_RUNS")
        : 5;
    const bool capitals = qEnvironmentVariableIntValue("KELDO_BENCH_CAPITALS") > 0;
    const TGenerated g = Generate(dir, sources, headers, 10400, capitals);

    TProjectState st { dir, "main", ".c", {}, {} };
    TTreeSettings s;
    s.treeStrings = { "include", "", "", "", "", "" };
    s.cancelDelims = { "//", "/*", "", "", "", "" };

    // Warm the page cache and check the tree once.
    const TProjectTree tree = BuildProjectTree(st, s);
    // A build with errors would give times for a faulty tree, so it ends the program here.
    if (!tree.errors.isEmpty())
        qFatal("build reported: %s", qPrintable(tree.errors.first()));

    const double treeMs = BestOf(runs, [&] { BuildProjectTree(st, s); });
    // The time includes starting the process and passing it all 5,000 paths; the output goes to
    // the null device, so no disk or terminal write is counted.
    const double catMs = BestOf(runs, [&] {
        QProcess cat;
        cat.setStandardOutputFile(QProcess::nullDevice());
        cat.start("cat", g.files);
        if (!cat.waitForFinished(120000) || cat.exitCode() != 0)
            qFatal("cat failed");
    });
    const double readMs = BestOf(runs, [&] {
        qint64 total = 0;
        for (const QString &f : g.files) {
            QFile file(f);
            if (file.open(QIODevice::ReadOnly))
                total += file.readAll().size();
        }
        if (total != g.bytes)
            qFatal("read %lld of %lld bytes", total, g.bytes);
    });
    const double openAllMs = BestOf(runs, [&] { TreeOpenAll(tree, st, s); });
    // Extract Macros: the include tree, then every node's file scanned for definitions.
    // "RETURN" stands in every function line: the worst case, every line decoded and cut.
    TMacroRules rules;
    rules.begin = qEnvironmentVariable("KELDO_BENCH_MACRO", QStringLiteral("RETURN"));
    rules.comments = { QStringLiteral("//"), QStringLiteral("/*") };
    size_t macros = 0;
    const double extractMs = BestOf(runs, [&] {
        TProjectState est = st;
        const TProjectTree includes = BuildIncludeTree(est, s);
        TMacroList list;
        QSet<QString> scanned;
        for (const TTreeNode *node : includes.DisplayOrder())
            if (!node->text.startsWith(u'*'))
                CollectFileMacros(node->text.left(255), dir, s.fileDelims, rules, list, &scanned);
        macros = size_t(MacroFileText(list.Names(), false).size());
    });
    // The same include tree without the macro scan. extractMs contains this work too, so a ratio
    // of 1 would mean a scan that costs nothing.
    const double includeMs = BestOf(runs, [&] {
        TProjectState est = st;
        BuildIncludeTree(est, s);
    });
    std::printf("files %lld, bytes %lld, tree nodes %zu%s\n", qlonglong(g.files.size()),
        qlonglong(g.bytes), CountNodes(tree), capitals ? ", include names in capitals" : "");
    std::printf("build tree  %8.1f ms (best of %d)\n", treeMs, runs);
    std::printf("cat files   %8.1f ms (best of %d)\n", catMs, runs);
    std::printf(
        "QFile reads %8.1f ms (best of %d; the floor of an in-process build)\n", readMs, runs);
    std::printf("Open All    %8.1f ms (best of %d; look-up of every node, for reference)\n",
        openAllMs, runs);
    std::printf("ratio tree/cat %.2f (goal: at most 2)\n", treeMs / catMs);
    std::printf("include tree %7.1f ms (best of %d)\n", includeMs, runs);
    std::printf(
        "Extract Macros %5.1f ms (best of %d; macro file %zu bytes)\n", extractMs, runs, macros);
    std::printf("ratio extract/include tree %.2f (goal: at most 2)\n", extractMs / includeMs);
    return 0;
}
