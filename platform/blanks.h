// Trimming that takes only the space character as blank: the rules of the configuration
// and script languages keep tabs and other white space as text.
#pragma once

#include <QStringView>

namespace keldo
{

inline QStringView TrimSpaces(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.mid(b, e - b);
}

} // namespace keldo
