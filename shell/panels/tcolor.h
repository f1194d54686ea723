// Colours as configuration files store them: a TColor value 0x00BBGGRR.
#pragma once

#include <QColor>

inline QColor FromTColor(int value)
{
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}
