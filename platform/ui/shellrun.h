// RunDocument for the window side: programs start directly, documents go to the desktop.
#pragma once

#include <QString>
#include <QStringList>

namespace keldo
{

// Starts a program or script without waiting, or opens a document with the desktop's
// handler (xdg-open and friends, through QDesktopServices). The result is true when
// something was started; the tool-help command ignores it.
bool RunDocument(const QString &file, const QStringList &args = {}, const QString &dir = {});

} // namespace keldo
