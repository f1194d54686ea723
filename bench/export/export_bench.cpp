// Save as HTML and Save as RTF of a highlighted 8051 source through the main window, timed
// against saving the same window (F2 after a change), in one run. Usage:
//   export_bench [MB] [runs]
#include "editing/ui/teditwindow.h"
#include "editing/ui/tsyntaxmemo.h"
#include "platform/ui/dialogs.h"
#include "shell/core/globals.h"
#include "shell/tmainwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace keldo;

namespace
{

// Adds whole blocks of eight lines until the size is reached, so the text ends at a line end and
// may be longer than asked by less than one block.
QByteArray AsmText(qint64 bytes)
{
    QByteArray t;
    t.reserve(bytes + 200);
    for (int i = 0; t.size() < bytes; ++i) {
        const QByteArray n = QByteArray::number(i);
        // The characters <, > and & must be escaped in HTML, so every block makes the export do
        // that work. The rest mixes upper and lower case, number notations, strings and comments
        // for the highlighter.
        t += "loop" + n + ":  MOV A,#0FFh        ; load the mask <" + n + "> & more\r\n";
        t += "        mov r0,#0x1F\r\n        anl a,@r0\r\n        setb p1.0\r\n";
        t += "        mov dptr,#1234h\r\n        movc a,@a+dptr\r\n"
             "        .db 'A', \"text\", 1010b\r\n";
        t += "        djnz r7,loop" + n + "\r\n";
    }
    return t;
}

struct TStats {
    double min = 0, median = 0, max = 0;
};

// Sorts the times and takes the element at size / 2: the third of 5, and also the third of 4. runs
// must be at least 1, because front() needs an element; main sees to that.
TStats Measure(int runs, const std::function<void()> &fn)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return { ms.front(), ms[ms.size() / 2], ms.back() };
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed. No display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and max raises that to 1.
    const int mb = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir tmp;
    const QString home = tmp.path() + "/";
    QFile ini(home + "keldo.ini");
    ini.open(QIODevice::WriteOnly);
    ini.write("[Global]\r\nTips=0\r\n");
    ini.close();
    // KELDO_SOURCE_DIR must be defined as a string literal, since it is joined with "/data/" at
    // compile time.
    InstallShippedFiles(QStringLiteral(KELDO_SOURCE_DIR "/data/"), home);
    const QString proj = home + "p/";
    QDir().mkpath(proj);
    QFile pro(proj + "big.pro");
    pro.open(QIODevice::WriteOnly);
    pro.write("[PROJECT]\r\nName=BIG\r\nProExt=.ASM\r\nConfigFile=AS31.CFG\r\n");
    pro.close();
    QFile src(proj + "big.asm");
    src.open(QIODevice::WriteOnly);
    // Shifting by 20 turns megabytes into bytes: 50 becomes 52,428,800. The cast comes first so
    // that 2048 and more do not overflow an int.
    src.write(AsmText(qint64(mb) << 20));
    src.close();

    QString answer;
    // The script holds answer by reference, so whatever the variable contains when a dialog opens
    // is the text given. Setting it before a measurement chooses the output file.
    SetDialogScript([&](const TDialogRequest &) {
        TDialogAnswer a;
        a.text = answer;
        a.button = mbOK;
        return a;
    });
    TMainWindow win(home, { proj + "big.pro" });
    win.show();
    win.RunStartWork();
    TEditWindow *w = win.ActiveEditWindow();
    if (!w || w->DocName().toLower() != "big.asm") {
        std::fprintf(stderr, "the project did not open its file\n");
        return 1;
    }
    const TStats save = Measure(runs, [&] {
        // A space put in at the top makes the document changed before each save. The edit is part
        // of the time.
        w->SM()->setCursorPosition(0, 0);
        w->SM()->SetSelText(QStringLiteral(" "));
        win.Save1Click();
    });
    answer = proj + "big.htm";
    // The argument chooses the format: 1 for HTML here, 2 for RTF below.
    const TStats html = Measure(runs, [&] { win.SaveasHTML1Click(1); });
    answer = proj + "big.rtf";
    const TStats rtf = Measure(runs, [&] { win.SaveasHTML1Click(2); });
    // Takes the script away once no more dialogs have to be answered.
    SetDialogScript({});
    // A file that does not exist has size 0, so "0.0 MB written" shows that an export produced
    // nothing.
    const auto size = [](const QString &f) { return double(QFileInfo(f).size()) / (1 << 20); };
    std::printf("%d MB source, %d runs each (min / median / max ms)\n", mb, runs);
    std::printf("save (F2)      %8.1f %8.1f %8.1f\n", save.min, save.median, save.max);
    std::printf("save as HTML   %8.1f %8.1f %8.1f   %.1f MB written\n", html.min, html.median,
        html.max, size(proj + "big.htm"));
    std::printf("save as RTF    %8.1f %8.1f %8.1f   %.1f MB written\n", rtf.min, rtf.median,
        rtf.max, size(proj + "big.rtf"));
    std::printf("ratio HTML/save %.2f, RTF/save %.2f (medians; goal: at most 3)\n",
        html.median / save.median, rtf.median / save.median);
    // With the script gone nothing answers a question about unsaved text, so the marks are cleared
    // before the window is destroyed.
    for (TEditWindow *e : win.EditWindows())
        e->SM()->SetModified(false);
    return 0;
}
