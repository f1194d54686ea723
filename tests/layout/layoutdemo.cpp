// Not a test: shows the main window's layout (strip, three bars, MDI area, tray) for screenshots.
// layout_demo [empty|tray-side|tray|floating|left|customize] [--shot file.png] [--quit-after ms]
#include "layoutscene.h"

#include "shell/layout/tspeedbarcustomize.h"
#include "shell/panels/tfloatpanel.h"
#include "tools/ui/tmessagelist.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

using namespace keldo;

namespace
{

// Builds a layout scene, shows it over the available screen and fills it with sample content
// chosen by a mode word. The work after showing runs from single-shot timers: content at 100 ms,
// the optional picture at 900 ms, then an optional quit. Their lambdas capture main's locals by
// reference, which holds because the event loop runs inside main. AddDocument and FillTray only
// add content; arranging it is left to the first timer.
void AddDocument(test::TLayoutScene &s, const QString &name, const QString &text)
{
    auto *edit = new QPlainTextEdit(text);
    edit->setFont(QFont(QStringLiteral("Monospace")));
    QMdiSubWindow *w = s.mdi->addSubWindow(edit);
    w->setWindowTitle(name);
    w->resize(s.mdi->width() * 3 / 5, s.mdi->height() * 3 / 5);
    w->show();
    s.tabs->addTab(name);
}

void FillTray(test::TLayoutScene &s)
{
    // Passing the tree or an item as parent both inserts the new item and hands over its
    // ownership.
    auto *root = new QTreeWidgetItem(s.tray->TV(), { QStringLiteral("BLINK.ASM") });
    for (const char *n : { "REG51.INC", "DELAY.INC", "PORTS.INC" })
        new QTreeWidgetItem(root, { QString::fromLatin1(n) });
    s.tray->TV()->expandAll();
    s.tray->MessBox()->addItems({
        QStringLiteral("Error[A12] * BLINK.ASM * Line: 14,9 : undefined symbol LED_PORT"),
        QStringLiteral("Warning[W3] * DELAY.INC * Line: 7,1 : register bank changed"),
        QStringLiteral("Error[A20] * BLINK.ASM * Line: 31,5 : operand expected"),
    });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments();
    args.removeFirst();
    QString mode = QStringLiteral("empty"), shot;
    int quitAfter = 0;
    // An option takes the word after it, hence the extra step of i. Any other word becomes the
    // mode, and the last one wins. Text that is no number gives quitAfter 0, which means stay
    // open.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--shot") && i + 1 < args.size())
            shot = args[++i];
        else if (args[i] == QLatin1String("--quit-after") && i + 1 < args.size())
            quitAfter = args[++i].toInt();
        else
            mode = args[i];
    }

    test::TLayoutScene s;
    s.Build();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    s.window->setGeometry(screen);
    s.window->show();

    // The delay lets the event loop process the show first, since the code below computes from the
    // widgets' sizes.
    QTimer::singleShot(100, [&] {
        // Every mode but empty gets the two documents, even a word that matches no branch below.
        if (mode != QLatin1String("empty")) {
            s.tray->SetTraysAvailable(true);
            AddDocument(s, QStringLiteral("BLINK.ASM"),
                QStringLiteral("; blink a LED on P1.0\n        ORG 0\nLOOP:   CPL P1.0\n"
                               "        ACALL DELAY\n        SJMP LOOP\n"));
            AddDocument(s, QStringLiteral("DELAY.INC"),
                QStringLiteral("DELAY:  MOV R7,#250\nD1:     DJNZ R7,D1\n        RET\n"));
            s.tabs->show();
            s.mdi->tileSubWindows();
        }
        if (mode == QLatin1String("tray-side") || mode == QLatin1String("tray")) {
            FillTray(s);
            // Both tray modes share their content and differ only in this flag.
            s.tray->SetTreeInTray(mode == QLatin1String("tray"));
            s.tray->WinTree();
            s.tray->SetTrayHeight(s.tray->FreeHeight() / 4);
        } else if (mode == QLatin1String("floating")) {
            s.MP[1]->show();
            // Multiplied out, a 1200 by 900 window puts the page at (400, 300) inside it,
            // converted to screen coordinates.
            s.PM->FloatPage(s.MP[1],
                s.window->mapToGlobal(QPoint(s.window->width() / 3, s.window->height() / 3)));
        } else if (mode == QLatin1String("left")) {
            s.dock->DropBar(1, TBarEdge::Left);
        } else if (mode == QLatin1String("customize")) {
            TSpeedBarCustomize *w = s.SB[0]->Customize();
            w->SelectSection(1);
            w->move(s.window->mapToGlobal(QPoint(s.window->width() / 3, s.window->height() / 4)));
        }
    });
    // Later than the 100 ms timer, so the picture shows the finished mode.
    if (!shot.isEmpty())
        QTimer::singleShot(900, [&] {
            QPixmap pm = s.window->grab();
            pm.save(shot);
        });
    // A value below 900 ends the loop before the picture is taken.
    if (quitAfter > 0)
        QTimer::singleShot(quitAfter, &app, &QApplication::quit);
    return QApplication::exec();
}
