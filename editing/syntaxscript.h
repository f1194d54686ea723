// Joins a syntax's prolog, dictionary, macro file and epilog into the one generated script.
#pragma once

#include <QString>

namespace keldo
{

// The three syntax defining files of one syntax, relative to configpath.
struct TSyntaxFileNames {
    QString prolog;
    QString dictionary;
    QString epilog;
};

struct TSyntaxBuildResult {
    bool ok = false;
    // When !ok: "Syntax error, Prolog: ..., Dictionary: ..., Epilog: ..." for missing
    // or unnamed files, or "Unable to write to <file>" when the script cannot be written.
    QString error;
    bool writeFailed = false; // the error is the file system's, not a missing file
    bool caseSensitive = false; // the case flag, set once the three files exist
    QString scriptFile; // configpath + "$cmn.scr", valid when ok
};

// The name of the generated script in configpath.
inline constexpr const char *kSyntaxScriptName = "$cmn.scr";

// Writes configpath + "$cmn.scr": the prolog, "%%language", the Name line, the dictionary,
// the macro file (withMacros, when macroFile exists) and the epilog, every line ended with
// CR LF. Nothing is written when a name is empty or its file is missing.
// macroFile is a full name (configpath + stem + ".mac").
TSyntaxBuildResult BuildSyntaxScript(const QString &configpath, const TSyntaxFileNames &names,
    const QString &languageName, bool withMacros, const QString &macroFile);

// The case scan of a dictionary: true when its first line that mentions "case" outside
// a comment does not contain "_insensitive". False for a missing file.
bool DictionaryIsCaseSensitive(const QString &fileName);

} // namespace keldo
