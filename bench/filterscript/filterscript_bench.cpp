// Converts a generated 1,000,000-line build log into messages with a filter script and with
// awk doing the same conversion, in the same run; prints both times and their ratio.
// Usage: filterscript_bench [lines] [rounds]
#include "tools/filterscript.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace keldo;

// Cuts one field at a time off the front of R. "src/mod7.c:12:3: warning: unused variable 'v3'"
// gives F = src/mod7.c, L = 12, C = 3, and the message "Warning[0] * src/mod7.c * Line: 12,3 :
// unused variable 'v3'". Change it together with kAwk below, as main stops when the two outputs
// differ by a byte.
static const char kScript[] = R"(REM gcc diagnostics: file:line:column: kind: text
F = $COPY2SYMB(INPUT,:)
R = $COPYASYMB(INPUT,:)
L = $COPY2SYMB(R,:)
R = $COPYASYMB(R,:)
C = $COPY2SYMB(R,:)
R = $COPYASYMB(R,:)
K = $COPY2SYMB(R,:)
T = $COPYASYMB(R,:)
IF K = ERROR
  OUTPUT = $CONCAT("Error[0] * ",F," * Line: ",L,",",C," :",T)
ELSE
ENDIF
IF K = WARNING
  OUTPUT = $CONCAT("Warning[0] * ",F," * Line: ",L,",",C," :",T)
ELSE
ENDIF
)";

// The same conversion: the text up to a colon, the text after it, trimmed upper-case kind.
static const char kAwk[] = R"({
  s = $0
  p = index(s, ":"); if (p) { F = substr(s, 1, p - 1); R = substr(s, p + 1) } else { F = s; R = s }
  p = index(R, ":"); if (p) { L = substr(R, 1, p - 1); R = substr(R, p + 1) } else { L = R }
  p = index(R, ":"); if (p) { C = substr(R, 1, p - 1); R = substr(R, p + 1) } else { C = R }
  p = index(R, ":"); if (p) { K = substr(R, 1, p - 1); T = substr(R, p + 1) } else { K = R; T = R }
  k = toupper(K); gsub(/^[ \t]+|[ \t]+$/, "", k)
  if (k == "ERROR") print "Error[0] * " F " * Line: " L "," C " :" T
  else if (k == "WARNING") print "Warning[0] * " F " * Line: " L "," C " :" T
}
)";

// Half of the lines are compiler calls, two in ten warnings, one in ten errors, and the rest
// include notes and quoted source. So about 300,000 of 1,000,000 lines become messages, and the
// others test how fast a line is passed over.
static QByteArray GenerateLog(int lines)
{
    QByteArray log;
    // 60 bytes a line is an estimate, 60 MB for a million lines. The cast keeps the product from
    // overflowing an int at large counts.
    log.reserve(qsizetype(lines) * 60);
    quint32 x = 12345;
    auto next = [&x]() {
        // Wraps around at 32 bits, which is well defined for unsigned numbers. With the fixed
        // start value the same line count gives the same log.
        x = x * 1103515245u + 12345u;
        // Drops the low 8 bits, which repeat after short periods in this kind of generator, and
        // leaves 0 to 65535.
        return (x >> 8) & 0xffff;
    };
    for (int i = 0; i < lines; ++i) {
        const int mod = int(next() % 400), line = int(next() % 2000) + 1,
                  col = int(next() % 80) + 1;
        const QByteArray m = QByteArray::number(mod), l = QByteArray::number(line),
                         c = QByteArray::number(col);
        switch (next() % 10) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            // Has no colon, so in the awk program each field becomes the whole line and the kind
            // matches neither word.
            log += "gcc -c -O2 -Wall -Isrc -o build/mod" + m + ".o src/mod" + m + ".c\n";
            break;
        case 5:
        case 6:
            log += "src/mod" + m + ".c:" + l + ":" + c + ": warning: unused variable 'v" + c
                + "' [-Wunused-variable]\n";
            break;
        case 7:
            log += "src/mod" + m + ".c:" + l + ":" + c + ": error: 'x" + l
                + "' undeclared (first use in this function)\n";
            break;
        case 8:
            // Has a file and a line but nothing after the second colon, so the kind stays empty
            // and no message comes out.
            log += "In file included from src/mod" + m + ".c:" + l + ":\n";
            break;
        default:
            log += "  " + l + " |   int a = " + c + ", b = " + m + ";\n";
            break;
        }
    }
    return log;
}

// True if the file opened and took the full length; a short write counts as a failure.
static bool Write(const QString &name, const QByteArray &data)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? atoi(argv[1]) : 1000000;
    const int rounds = argc > 2 ? atoi(argv[2]) : 3;
    const QString awk = QStandardPaths::findExecutable("awk");
    // Tested before the log is generated, so a machine without awk is told at once.
    if (awk.isEmpty()) {
        fprintf(stderr, "awk not found\n");
        return 1;
    }
    QTemporaryDir tmp;
    const QString log = tmp.filePath("build.log"), script = tmp.filePath("gcc.msf"),
                  prog = tmp.filePath("gcc.awk"), err = tmp.filePath("$KELDO.ERR"),
                  awkOut = tmp.filePath("awk.out");
    if (!Write(log, GenerateLog(lines)) || !Write(script, kScript) || !Write(prog, kAwk)) {
        fprintf(stderr, "cannot write test files in %s\n", qPrintable(tmp.path()));
        return 1;
    }

    // -1 means not measured yet. 0 would not do, because a short log can really take 0 ms.
    qint64 bestScript = -1, bestAwk = -1;
    int messages = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        TFilterRunParams p;
        p.script = script;
        p.input = log;
        p.workDir = tmp.path();
        p.errorFile = err;
        // Raises the limit far beyond the number of messages here. awk has no limit, so a cut list
        // would make the outputs differ.
        p.messageLimit = INT_MAX - 1;
        const TFilterRunResult res = RunFilterScript(p);
        const qint64 ms = t.elapsed();
        if (res.status != TFilterRunStatus::Done) {
            fprintf(stderr, "filter run failed: %s\n", qPrintable(res.message));
            return 1;
        }
        // The input is the same in each round, so the count of the last one stands for the rest.
        messages = res.messageCount;
        bestScript = bestScript < 0 ? ms : std::min(bestScript, ms);

        QProcess proc;
        // awk writes straight into the file, so none of its output passes through this process.
        // The file is emptied at each start.
        proc.setStandardOutputFile(awkOut);
        t.restart();
        proc.start(awk, { "-f", prog, log });
        // -1 waits without a time limit. The call also returns false if awk could not be started.
        if (!proc.waitForFinished(-1) || proc.exitCode() != 0) {
            fprintf(stderr, "awk failed\n");
            return 1;
        }
        const qint64 ams = t.elapsed();
        bestAwk = bestAwk < 0 ? ams : std::min(bestAwk, ams);
    }

    // Compares what the last round left behind, byte for byte. The times mean something only if
    // both did the same work.
    QFile a(err), b(awkOut);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly)
        || a.readAll() != b.readAll()) {
        fprintf(stderr, "outputs differ: %s vs %s\n", qPrintable(err), qPrintable(awkOut));
        // Keeps the directory, so the two files named in the message can be looked at afterwards.
        tmp.setAutoRemove(false);
        return 1;
    }
    printf("input: %d lines, %d messages (outputs identical)\n", lines, messages);
    printf("filter script: %lld ms (best of %d)\n", bestScript, rounds);
    printf("awk (%s):    %lld ms (best of %d)\n", qPrintable(awk), bestAwk, rounds);
    // Whole milliseconds can be 0 for a small log, so the divisor is at least 1.
    printf("ratio script/awk: %.2f\n", double(bestScript) / double(std::max<qint64>(bestAwk, 1)));
    return 0;
}
