// Command files (*.CME): one tool command a line, seven comma-separated fields.
#pragma once

#include <QString>
#include <QVector>

namespace keldo
{

// The fields of one command line, with the tool record's meaning.
struct TCmeLine {
    QString prefix;
    QString program;
    QString workDir;
    QString params;
    QString filterPrefix;
    QString filter;
    QString filterParam;

    bool operator==(const TCmeLine &o) const = default;
};

// False for blank and comment lines. Fields keep their blanks; missing fields are empty,
// and a ";" after the last field starts a comment.
bool ParseCmeLine(const QString &line, TCmeLine *out);

// The lines to run, in order. Lines end in LF, CRLF or CR.
QVector<TCmeLine> ParseCmeText(const QString &text);

struct TCmeFile {
    QVector<TCmeLine> lines;
    QString error; // non-empty when the file could not be read
    bool ok() const { return error.isEmpty(); }
};
// Reads a command file named as written (separators of either kind, case looked up).
// Text is UTF-8, or Windows-1252 when it is not valid UTF-8.
TCmeFile ReadCmeFile(const QString &fileName);

// True when name's extension is ext (with its dot), compared without regard to case.
bool HasExtension(const QString &name, const QString &ext);
inline bool IsCommandFile(const QString &program)
{
    return HasExtension(program, QStringLiteral(".CME"));
}

} // namespace keldo
