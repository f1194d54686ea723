// keldo entry point: paths, the program's home, the main window, the message loop.
#include "shell/core/globals.h"
#include "shell/tmainwindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QScreen>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KELDO"));
    QApplication::setApplicationDisplayName(QStringLiteral("KELDO"));
    QApplication::setApplicationVersion(QStringLiteral(KELDO_VERSION));

    // Without a desktop theme (a bare X server, a minimal session) take a full icon theme.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("breeze"));
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));

    const QString programDir = QApplication::applicationDirPath();
    const QString home = keldo::ProgramHome(programDir);
    keldo::InstallShippedFiles(keldo::ShippedDataDir(programDir), home);

    QStringList args = QApplication::arguments();
    args.removeFirst();
    keldo::TMainWindow w(home, args);
    // A first start has no stored placement: take most of the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        w.resize(avail.width() * 9 / 10, avail.height() * 9 / 10);
        w.move(avail.center() - w.rect().center());
    }
    w.show();
    return QApplication::exec();
}
