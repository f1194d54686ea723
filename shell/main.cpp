// keldo entry point: paths, the program's home, the main window, the message loop.
#include "platform/library.h"
#include "shell/core/globals.h"
#include "shell/core/usage.h"
#include "shell/tmainwindow.h"
#include "tools/pluginquery.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QScreen>

#include <cstdio>

int main(int argc, char **argv)
{
    // --help and --version answer on a terminal without a display.
    QStringList plain;
    for (int i = 1; i < argc; ++i)
        plain << QString::fromLocal8Bit(argv[i]);
    if (const auto text = keldo::InfoOptionText(plain)) {
        std::fputs(text->toLocal8Bit().constData(), stdout);
        return 0;
    }
    // The helper that asks one plug-in library, started by the plug-in loader: a library
    // that crashes or hangs takes only this process with it.
    if (plain.size() == 2 && plain[0] == QLatin1String("--query-plugin")) {
        const keldo::TLibraryAnswer a = keldo::QueryLibrary(plain[1]);
        std::fputs(keldo::PluginAnswerText(a.name, a.picture).constData(), stdout);
        std::fflush(stdout);
        return a.name.isEmpty() ? 1 : 0;
    }

    QApplication app(argc, argv);
    Q_INIT_RESOURCE(keldo);
    QIcon icon(QStringLiteral(":/icons/keldo.svg"));
    for (int size : { 16, 22, 24, 32, 48, 64, 128, 256 })
        icon.addFile(QStringLiteral(":/icons/keldo-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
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
