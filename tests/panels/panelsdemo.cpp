// Shows the panel strip in a small window, in a chosen state, for looking at it and screenshots.
// panels_demo [stacked|folded|floating|hot] [--shot file.png] [--dock-after ms] [--quit-after ms]
#include "shell/panels/tfloatpanel.h"
#include "shell/panels/tmpanel.h"
#include "shell/panels/tpanelmanager.h"

#include <QApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtDebug>

// Shows a panel strip with three pages above an MDI area and leaves it running in the state the
// first argument names. main builds the strip, installs two handlers that print what it reports,
// folds pages before the window is shown, and leaves work that needs a laid-out strip to timers.
// Those timers fire inside app.exec(), the state change at 300 ms and the screenshot at 800 ms, so
// the picture shows the finished state. Bar makes the toolbars that fill the pages.
static QToolBar *Bar(const QStringList &texts, const QList<QStyle::StandardPixmap> &icons)
{
    auto *bar = new QToolBar;
    bar->setIconSize(QSize(20, 20));
    for (int i = 0; i < texts.size(); ++i) {
        // Icons pair with texts by position, and an empty icon list gives a bar of plain words.
        if (i < icons.size())
            bar->addAction(bar->style()->standardIcon(icons[i]), texts[i]);
        else
            bar->addAction(texts[i]);
    }
    return bar;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // An option in first place, such as --shot, is taken as the state too; it matches no state
    // name, so the strip stays stacked.
    const QString state = args.value(1, QStringLiteral("stacked"));
    const int shotAt = args.indexOf(QStringLiteral("--shot"));
    // indexOf gives -1 for an absent option, and value() gives an empty string when nothing
    // follows it, so both mean no picture.
    const QString shot = shotAt > 0 ? args.value(shotAt + 1) : QString();
    const int quitAt = args.indexOf(QStringLiteral("--quit-after"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("KELDO"));
    window.resize(640, 300);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *strip = new TPanelManager;
    strip->setFrameStyle(QFrame::Box | QFrame::Plain);
    strip->SetTabHeight(15);
    strip->SetTabHighLight(true);
    layout->addWidget(strip);
    auto *mdi = new QMdiArea;
    mdi->setBackground(Qt::gray);
    layout->addWidget(mdi, 1);

    using SP = QStyle::StandardPixmap;
    TMPanel *mainPage = strip->AddPage(QStringLiteral("Main"),
        Bar({ "FileNew", "Open File", "Save", "Print", "Quit", "Undo", "Redo", "Find" },
            { SP::SP_FileIcon, SP::SP_DialogOpenButton, SP::SP_DialogSaveButton,
                SP::SP_ComputerIcon, SP::SP_DialogCloseButton, SP::SP_ArrowBack,
                SP::SP_ArrowForward, SP::SP_FileDialogContentsView }));
    TMPanel *toolsPage = strip->AddPage(
        QStringLiteral("Tools"), Bar({ "Assemble", "Compile", "Link", "Make", "Map view" }, {}));
    TMPanel *plugPage
        = strip->AddPage(QStringLiteral("Plug-In"), Bar({ "Terminal", "Programmer" }, {}));
    toolsPage->SetFloatX(4);
    toolsPage->SetFloatY(4);
    plugPage->SetParentTabColor(false);
    plugPage->SetTabColor(QColor(0, 128, 0));
    plugPage->SetTabHighColor(QColor(192, 255, 192));
    QObject::connect(strip, &TPanelManager::PanelChange, [strip](QWidget *panel) {
        QStringList order;
        for (QWidget *w : strip->StackOrder())
            order << w->accessibleName() + (w->isHidden() ? "(tab)" : "");
        qInfo().noquote() << "change" << panel->accessibleName() << order.join(' ');
    });
    // The bool is left as it came, so this handler refuses nothing.
    strip->SetOnPanelAction([](QWidget *panel, pnlAction action, bool &) {
        qInfo().noquote() << "action" << panel->accessibleName() << int(action);
    });

    // The hot state needs a folded page, because a page in the stack has an empty tab polygon and
    // the timer below reads its first two points.
    if (state == QLatin1String("folded") || state == QLatin1String("hot")) {
        toolsPage->hide();
        plugPage->hide();
    }
    window.show();
    if (state == QLatin1String("hot")) {
        // Pretend the pointer rests on the "Tools" tab and on the "Main" handle in turn.
        QTimer::singleShot(300, strip, [strip, toolsPage] {
            const QPolygon tab = strip->TabPolygon(toolsPage);
            const QPoint at((tab[0].x() + tab[1].x()) / 2, tab[0].y() + 3);
            QMouseEvent move(QEvent::MouseMove, at, strip->mapToGlobal(at), Qt::NoButton,
                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(strip, &move);
        });
    }
    if (state == QLatin1String("floating")) {
        QTimer::singleShot(300, strip, [strip, toolsPage, &window] {
            strip->FloatPage(toolsPage, window.mapToGlobal(QPoint(200, 140)));
        });
        (void)mainPage;
    }
    if (!shot.isEmpty()) {
        // grab() paints this window and its child widgets; a floating panel is a window of its own
        // and is not in the picture.
        QTimer::singleShot(800, &window, [&window, shot] {
            window.grab().save(shot);
            QApplication::quit();
        });
    }
    // Closes the floating windows as their close button would (there may be no window manager).
    const int dockAt = args.indexOf(QStringLiteral("--dock-after"));
    if (dockAt > 0) {
        // A missing or unreadable number becomes 0, which fires as soon as the event loop runs.
        QTimer::singleShot(args.value(dockAt + 1).toInt(), &window, [&window] {
            for (TFloatPanel *w : window.findChildren<TFloatPanel *>())
                w->close();
        });
    }
    if (quitAt > 0)
        QTimer::singleShot(args.value(quitAt + 1).toInt(), &app, &QApplication::quit);
    return app.exec();
}
