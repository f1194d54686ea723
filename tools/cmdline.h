// Command lines as pieces: the text a user wrote and the values macros inserted, split
// into a program and its arguments without ever re-reading an inserted value.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace keldo
{

// One piece of an expanded command text. Text is what the configuration or the user
// wrote and follows the splitting rules; Value is a macro's value (a file name) and is
// never split, unquoted or interpreted; Question marks where "$?" stood.
struct TCmdPiece {
    enum Kind { Text, Value, Question };
    Kind kind = Text;
    QString text;

    bool operator==(const TCmdPiece &o) const { return kind == o.kind && text == o.text; }
};
using TCmdText = QVector<TCmdPiece>;

// The plain text of the pieces, values inserted as they are (for display and for
// texts that are names rather than command lines).
QString PlainText(const TCmdText &text);
// Joins neighbouring Text pieces and drops empty ones (Value pieces stay, even empty).
TCmdText Normalized(const TCmdText &text);
// Removes blanks at both ends of the written text; a value keeps its own blanks.
TCmdText Trimmed(const TCmdText &text);

// A program with its arguments, ready for the process funnel.
struct TCommandLine {
    QString program;
    QStringList arguments;
    bool viaShell = false; // the program is a shell given a script with -c
    int scriptIndex = -1; // then the script's index in arguments (its parameters follow)
    bool IsEmpty() const { return program.isEmpty(); }
    QStringList All() const { return QStringList { program } + arguments; }
};

// Splitting rules (the written text only; values are always part of the word they
// stand in):
//  - blanks (space, tab, CR, LF) separate words; runs of blanks count as one;
//  - a double quote starts or ends a quoted stretch in which blanks are kept; the quote
//    itself is dropped, and a quoted stretch may sit inside a word (-D"A B" gives -DA B);
//    inside a quoted stretch "" gives one double quote; a quote left open runs to the end;
//  - "" as a whole word is an empty argument; a value that is empty adds nothing;
//  - backslash and every other character are plain (C:\WORK\ survives as written).
// The first word is the program. When it names a POSIX shell (sh, bash, dash, ksh, mksh,
// zsh, ash) and one of its options before any operand is a cluster with "c" (-c, -ec),
// everything written after that option is the shell's script, passed on as written; each
// value in it becomes a positional parameter of the script ("${1}", "${2}", ...) that
// follows the script as its own argument, so no file name is ever read as shell code;
// an empty value adds nothing to the script.
TCommandLine SplitCommandLine(const TCmdText &text);
// The same for a text with no values.
TCommandLine SplitCommandLine(const QString &text);

// True for the shells whose -c script is treated as above.
bool IsPosixShell(const QString &program);

// A word for a POSIX shell: 'value', with each ' written as '\''.
QString ShellQuote(const QString &value);
// The command line as one text a user can read and paste into a shell.
QString DisplayCommandLine(const TCommandLine &line);

} // namespace keldo
