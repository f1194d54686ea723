// RunDocument: the decision is the core's, the desktop hand-over needs Qt GUI.
#include "platform/ui/shellrun.h"

#include "platform/paths.h"
#include "platform/process.h"

#include <QDesktopServices>
#include <QUrl>

namespace keldo
{

bool RunDocument(const QString &file, const QStringList &args, const QString &dir)
{
    TDocumentAction action;
    if (RunDocumentCore(file, args, dir, &action))
        return true;
    if (action != TDocumentAction::DesktopHandler || file.isEmpty())
        return false;
    const QString path = ResolvePathOrSelf(NativeSeparators(file));
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace keldo
