// Speed-button pictures: the desktop theme's icon by its standard name, or a painted glyph.
#pragma once

#include <QIcon>
#include <QString>

class QWidget;

namespace keldo
{

// The theme icon themeName; when the theme has none, a glyph of the first letters of text
// drawn at any size the button asks for.
QIcon ButtonIcon(const QString &themeName, const QString &text);
// Only the painted glyph (tool buttons whose picture file is missing use it too).
QIcon GlyphIcon(const QString &text);
// The icon edge of a speed button: the style's small icon size, grown with the font.
int ButtonIconExtent(const QWidget *widget);
// Without a desktop theme (a bare X server) use breeze, as the program does.
void EnsureIconTheme();

} // namespace keldo
