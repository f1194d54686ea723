// Code templates of a configuration (stem.tpl): read, write and look up by name.
#pragma once

#include "platform/profilefile.h"

#include <QString>
#include <QVector>

namespace keldo
{

// One template of a .tpl file: its "[name | description]" header line and the body up to
// the next header, without trailing blank lines.
struct TCodeTemplate {
    QString name;
    QString description;
    QString body; // lines joined by "\n"
    bool operator==(const TCodeTemplate &) const = default;
};

// Parses the text of a template file; lines before the first header are ignored.
QVector<TCodeTemplate> ParseTemplates(const QString &text);
// The text of a template file: each header, its body, and one blank line between templates.
QString FormatTemplates(const QVector<TCodeTemplate> &templates);

// Reads a template file (UTF-8, CRLF or LF); a missing file gives no templates.
QVector<TCodeTemplate> ReadTemplateFile(const QString &fileName);
// Replaces the file atomically; a failure gives "Unable to write to <file>".
TResult WriteTemplateFile(const QString &fileName, const QVector<TCodeTemplate> &templates);

// The first template of that name (compared without regard to case), or nullptr.
const TCodeTemplate *FindTemplate(const QVector<TCodeTemplate> &templates, const QString &name);

} // namespace keldo
