// The search history of the find and replace dialogs: sections of recent texts in frepl.dat.
#pragma once

#include "platform/textfile.h"

#include <QString>
#include <QStringList>

namespace keldo
{

inline constexpr int kHistoryMax = 20;
inline constexpr char kFindHistoryHeader[] = "[FindHistory]";
inline constexpr char kReplaceHistoryHeader[] = "[ReplaceHistory]";

// frepl.dat in the given program directory.
QString HistoryFileName(const QString &programDir);

// An entry must be one non-empty line: an empty line ends its section in the file, and a
// line break would split it into two entries.
bool IsHistoryEntry(const QString &text);

// The lines after the header line (matched without regard to case) up to the first empty
// line or the end, at most kHistoryMax of them; empty when the header is missing.
QStringList HistoryOf(const QStringList &lines, const QString &header);

// The lines with the header's section removed (the header, its entries and the empty line
// that ends it) and written anew at the end: the header, the first kHistoryMax entries
// that can be stored, and an empty line. Every other line stays as it is.
QStringList WithHistory(QStringList lines, const QString &header, const QStringList &texts);

// The list after a search for text: text first, and nowhere else. An empty text leaves
// the list as it is.
QStringList RememberText(QStringList list, const QString &text);

// The history file held in memory: loaded when created (or written empty when missing).
// Both dialogs keep one, so PutHistory reads the file again before it rewrites its
// section: what the other dialog stored in the meantime is kept.
class TEdPersistent
{
public:
    explicit TEdPersistent(const QString &fileName);

    const QString &FileName() const { return m_fileName; }
    const QStringList &Lines() const { return m_lines; }
    // How loading, or creating the missing file, went.
    const TTextFileResult &OpenResult() const { return m_openResult; }

    QStringList GetHistory(const QString &header) const { return HistoryOf(m_lines, header); }
    // Reads the file again; a file that went missing leaves the copy as it is.
    void Reload();
    // A file that existed but could not be read is never replaced: that fails.
    TTextFileResult PutHistory(const QString &header, const QStringList &texts);

private:
    TTextFileResult Write();

    QString m_fileName;
    QStringList m_lines;
    TTextFormat m_format;
    TTextFileResult m_openResult;
    bool m_unreadable = false;
};

} // namespace keldo
