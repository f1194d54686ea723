// The command-line help and version texts.
#include "shell/core/usage.h"

namespace keldo
{

// Supplies the fixed help and version texts and picks one of them from the first argument. Nothing
// is printed here: InfoOptionText hands the text back, and an empty optional tells the caller to
// go on with a normal start.
QString UsageText()
{
    return QStringLiteral(
        "Usage: keldo [PROJECT.pro | FILE...] [-L | -Q]\n"
        "       keldo --help | --version\n"
        "\n"
        "KELDO: editor and project shell for microcontroller cross tools.\n"
        "\n"
        "  PROJECT.pro   open this project (\".pro\" is added to a name without extension)\n"
        "  FILE...       open these files, each in a window\n"
        "  -L            restore the last work without asking\n"
        "  -Q            start without offering the last work\n"
        "  -h, --help    print this text and exit\n"
        "  --version     print the version and exit\n"
        "  --query-plugin LIBRARY\n"
        "                print a plug-in library's name and picture (used by keldo itself)\n"
        "\n"
        "The program's home (keldo.ini, configs/, plugins/, buttons/) is the program's own\n"
        "directory when it is writable, else ~/.local/share/keldo; KELDO_HOME names another.\n");
}

QString VersionText()
{
    // KELDO_VERSION has to be a string literal, because it is joined to its neighbours at compile
    // time.
    return QStringLiteral("keldo " KELDO_VERSION "\n");
}

std::optional<QString> InfoOptionText(const QStringList &args)
{
    if (args.isEmpty())
        return std::nullopt;
    const QString &a = args.first();
    // The match is exact and case-sensitive, and "-L --help" yields no text because "-L" stands
    // first.
    if (a == QLatin1String("--help") || a == QLatin1String("-h") || a == QLatin1String("-?"))
        return UsageText();
    if (a == QLatin1String("--version"))
        return VersionText();
    return std::nullopt;
}

} // namespace keldo
