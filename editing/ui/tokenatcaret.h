// The token at the caret: the run of characters of one highlighting class around it, as
// keyword help and fly help take it.
#pragma once

#include <QString>

namespace keldo
{

class TSyntaxMemo;

// offset moves the place one or more characters left of the caret. Without highlighting
// the token is the word at the caret. A token never takes in blanks or a line end.
QString TokenAtCaret(TSyntaxMemo *sm, int offset = 0);

} // namespace keldo
