// Which of a configuration's three syntaxes a file belongs to, from its extension.
#pragma once

#include <QString>
#include <array>

namespace keldo
{

// 1 ... 3: the last syntax whose mask (such as *.ASM;*.INC, at most 40 characters used)
// names the file's extension; 1 for a name without extension; 0 when no mask names it.
// A mask is split at "." and ";"; of its first ten words each is trimmed and cut to three
// characters, "*" is skipped, and the word must equal the whole extension without regard
// to case, so an extension of four or more characters never matches.
int SyntaxOfFile(const QString &fileName, const std::array<QString, 3> &masks);

} // namespace keldo
