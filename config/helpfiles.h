// The help add-ons without widgets: fly-help files, keyword look-up in HTML help, the
// places of the manual's help contexts.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace keldo
{

// One fly-help file: keys (compared without regard to case, the first line of a key
// counts) and their one-line descriptions.
class TFlyHelp
{
public:
    // Replaces the table with the file's entries; false (table untouched) when the file
    // cannot be read.
    bool Load(const QString &fileName);
    void Parse(const QByteArray &text);
    int Count() const { return int(m_keys.size()); }
    QString Describe(const QString &key) const; // empty when the key is not there
    const QStringList &Keys() const { return m_keys; }

private:
    QStringList m_keys;
    QHash<QString, QString> m_byKey; // upper-case key -> description
};

// The first word of a token for fly help: the token trimmed, split at the fly-help word
// separators, the first non-empty part, cut at its first space.
QString FlyHelpWord(const QString &token);

// A help file name of the configuration: a name without a directory is in the program
// directory.
QString HelpFilePath(const QString &name, const QString &exepath);

// Whether the built-in viewer shows it: an .htm/.html file, or a directory with an
// index.html.
bool IsHtmlHelp(const QString &path);

// Where a keyword is in an HTML help file or directory: "file#anchor" of the first anchor
// (id="..." or name="...") equal to the keyword without regard to case, or of the line
// "KEYWORD file#anchor" of an index file keywords.idx beside the pages. Empty when none.
QString FindHelpKeyword(const QString &path, const QString &keyword);

// The page of the manual that holds the anchor "hc<context>", as "file#hc<context>";
// empty when no page has it.
QString FindHelpContext(const QString &manualDir, int context);

} // namespace keldo
