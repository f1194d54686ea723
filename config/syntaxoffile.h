// Which of a configuration's three syntaxes a file belongs to, from its extension.
#pragma once

#include <QString>
#include <array>

namespace keldo
{

// 1 ... 3: the last syntax whose mask (such as *.ASM;*.INC, at most 40 characters used)
// names the file's extension; 1 for a name without extension; 0 when no mask names it.
// Masks are compared word by word (split at "." and ";", ten words at most, three
// characters each, "*" ignored) against the whole extension, case ignored: a longer
// extension therefore never matches.
int SyntaxOfFile(const QString &fileName, const std::array<QString, 3> &masks);

} // namespace keldo
