// The keldo command line.
#include "shell/core/commandline.h"

#include "platform/paths.h"

namespace keldo
{

// Sorts the arguments into one option letter, one project and a list of files in a single pass.
// The extension test looks at the file name part alone, so a dot in a directory name does not
// count.
static QString WithProExtension(const QString &arg)
{
    const QString name = FileNamePart(arg);
    return name.contains(u'.') ? arg : arg + QStringLiteral(".PRO");
}

static QChar OptionOf(const QString &arg)
{
    if (arg.startsWith(u'-') && arg.size() >= 2)
        return arg.at(1).toUpper();
    return {};
}

TCommandLine ParseCommandLine(const QStringList &args)
{
    TCommandLine cl;
    bool first = true;
    for (const QString &arg : args) {
        if (arg.startsWith(u'-')) {
            if (cl.option.isNull())
                cl.option = OptionOf(arg);
            continue;
        }
        const QString name = FileNamePart(arg);
        const bool projectLike
            = !name.contains(u'.') || name.endsWith(u".pro", Qt::CaseInsensitive);
        if (first && projectLike)
            cl.projectFile = WithProExtension(arg);
        else
            cl.files << arg;
        // Any first non-option argument uses up the project place: "a.txt b.pro" gives two files
        // and no project.
        first = false;
    }
    return cl;
}

} // namespace keldo
