// File-dialog filters: the "desc|masks|desc|masks" form of configuration files in Qt's form.
#pragma once

#include <QString>

namespace keldo
{

// "desc|*.a;*.b|desc2|*.c" as Qt's "desc (*.a *.b);;desc2 (*.c)". A description's own
// trailing group of masks such as "(*.PRO)" is dropped (Qt shows the masks it is given), and
// "*.*" becomes "*", so names without a dot match on Linux. A text without "|" is taken
// to be in Qt's form already.
QString QtFilterFromPipes(const QString &filter);

// Adds the small and capital spellings of each mask ("*.ASM *.asm"): masks written for a
// file system that ignores case still match on one that does not.
QString QtFilterWithCaseVariants(const QString &qtFilter);

} // namespace keldo
