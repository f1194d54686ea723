// What `keldo --help` and `keldo --version` print, answered before any window exists.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace keldo
{

QString UsageText();
QString VersionText();

// The text to print for an information option among the arguments (program name
// excluded), or nothing when the program should start as usual. Only the first
// argument counts, as for the other options.
std::optional<QString> InfoOptionText(const QStringList &args);

} // namespace keldo
