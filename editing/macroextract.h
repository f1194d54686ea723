// Extract Macros: the rule file, the macro definitions of a project's sources, the macro
// file that the script builder copies into syntax 1.
#pragma once

#include "platform/result.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <unordered_set>

namespace keldo
{

// [MACRO] of a rule file, each value cut to 20 characters and upper-cased.
struct TMacroRules {
    QString begin; // the keyword that defines a macro
    QStringList comments; // comment starters, quotes removed; empty items dropped
    QString end; // read, not used
    // NameAfter=1: the name is the word after the keyword (".macro NAME" of avra and
    // sdas8051); by default it is everything before it ("NAME macro" of gpasm).
    bool nameAfter = false;
};

// The rule file configpath + extractMacro. Fails when the name is empty or invalid, the
// file does not exist, or Begin is empty.
TResultOf<TMacroRules> ReadMacroRules(const QString &configpath, const QString &extractMacro);

// The macro a line defines, or empty: everything before the keyword without spaces (or the
// word after it, with nameAfter), unless a comment starter comes before the keyword. The
// line is upper-cased, tabs count 8 spaces.
QString MacroNameOfLine(const TMacroRules &rules, QStringView line);

// The sorted macro list: names compared without regard to case, the first spelling kept.
class TMacroList
{
public:
    void Add(const QString &name);
    // A name of plain ASCII bytes, already upper-cased (the scan's fast path).
    void AddAscii(std::string_view upperName);
    const QStringList &Names() const; // sorted by their upper-case form

private:
    std::unordered_set<std::string> m_ascii; // names seen by AddAscii
    QSet<QString> m_keys; // upper-case forms
    mutable QStringList m_names;
    mutable bool m_sorted = true;
};

// What one source file gave.
enum class TMacroFileOutcome { Read, Missing, InvalidName, Unreadable };

struct TMacroSource {
    QString nodeText; // a tree node's text
    QString file; // as resolved; empty when the name was invalid
    TMacroFileOutcome outcome = TMacroFileOutcome::Missing;
    QString message; // the invalid-name or unreadable text
};

// Adds the macros of the file a tree node names: the module suffix "(...)" and a
// second-process mark "*" cut off, file delimiters removed, the project directory put in
// front of a relative name. Files already in scanned are not read again.
TMacroSource CollectFileMacros(const QString &nodeText, const QString &projtpath,
    const QString &fileDelims, const TMacroRules &rules, TMacroList &list,
    QSet<QString> *scanned = nullptr);

// The macro file's text: three header lines, then one word entry per name (lower case),
// and a second one in upper case when the dictionary is case-sensitive. CR LF line ends.
QByteArray MacroFileText(const QStringList &names, bool caseSensitive);

// Writes the macro file atomically.
TResult WriteMacroFile(const QString &fileName, const QStringList &names, bool caseSensitive);

} // namespace keldo
