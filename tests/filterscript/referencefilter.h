// A slow, literal reading of the filter language (search the text of every statement on
// every line), kept to check the compiled interpreter against it.
#pragma once

#include "tools/filterscript.h"

namespace keldo::test
{

TFilterLineResult ReferenceFilterLine(const QString &line, const QStringList &script);

} // namespace keldo::test
