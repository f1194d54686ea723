// The keldo command line.
#include "shell/core/commandline.h"

#include "platform/paths.h"

namespace keldo
{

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
    if (args.isEmpty())
        return cl;
    if (args.size() == 1) {
        if (args[0].startsWith(u'-'))
            cl.option = OptionOf(args[0]);
        else
            cl.projectFile = WithProExtension(args[0]);
        return cl;
    }
    cl.projectFile = WithProExtension(args[0]);
    cl.option = OptionOf(args[1]);
    return cl;
}

} // namespace keldo
