// Replace All in a 50 MB document with 100,000 occurrences, through the replace dialog's
// button, literal and regular expression; the undo step is checked. Not a test: figures.
#include "editing/ui/tedrepldlg.h"
#include "editing/ui/textsearch.h"
#include "editing/ui/tsyntaxmemo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace keldo;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    // 100,000 lines of about 500 bytes, one occurrence of the text in each.
    QByteArray text;
    // Every line is 25 bytes of code, 480 of filler and 2 of line end, 507 in all, so the document
    // comes to 50.7 MB.
    const QByteArray filler(480, 'x');
    for (int i = 0; i < 100000; ++i)
        text += "\tmov\ta,#counter_reload ; " + filler + "\r\n";
    const QString doc = QString::fromUtf8(text);
    std::printf("document: %.1f MB, 100000 occurrences; %d runs\n", text.size() / 1e6, runs);

    QTemporaryDir home;
    QWidget owner;
    TFindReplace fr(home.path(), &owner);
    TSyntaxMemo memo;
    // The second case finds counter_reload only because the search ignores case. The third turns
    // counter_reload into reload_counter: the group takes reload, and \1 puts it in front.
    struct Case {
        const char *name;
        const char *find;
        const char *repl;
        bool regex;
        bool caseSensitive;
    } cases[] = { { "literal, case sensitive", "counter_reload", "COUNTER_RELOAD", false, true },
        { "literal, any case", "Counter_Reload", "reload_value", false, false },
        { "regular expression", "counter_(\\w+)", "\\1_counter", true, true } };
    for (const Case &c : cases) {
        std::vector<double> ms;
        bool undoOk = true;
        for (int r = 0; r < runs; ++r) {
            memo.SetText(doc);
            memo.SetSelStart(0);
            fr.Replace1Click(&memo, &owner);
            TEdReplDlg *d = fr.ReplDlg();
            d->FindHistoryBox->setEditText(c.find);
            d->ReplHistoryBox->setEditText(c.repl);
            d->PromptOnReplBox->setChecked(false);
            d->SetOptions({ c.caseSensitive, false, c.regex, false });
            QElapsedTimer t;
            t.start();
            // click() runs the directly connected slots before it returns, so the time covers the
            // work they do.
            d->ReplaceAllButton->click();
            ms.push_back(t.nsecsElapsed() / 1e6);
            // Checked after the clock has been read, and on the first run only. The regular
            // expression is left out because its own replacement, reload_counter, contains the
            // seven letters searched for.
            if (r == 0 && memo.Text().count(QString::fromLatin1(c.find).left(7)) != 0 && !c.regex)
                std::printf("  (occurrences left after %s)\n", c.name);
            // A single Undo must bring back the entire text; if anything is still changed after
            // it, the flag turns false and stays so for the case. The sizes are compared first,
            // which spares the full comparison when they differ.
            memo.Undo();
            undoOk = undoOk && memo.Text().size() == doc.size() && memo.Text() == doc;
            d->reject();
        }
        std::sort(ms.begin(), ms.end());
        std::printf("  %-26s min %7.1f  median %7.1f  max %7.1f ms; one undo step restores: %s\n",
            c.name, ms.front(), ms[ms.size() / 2], ms.back(), undoOk ? "yes" : "NO");
    }
    return 0;
}
