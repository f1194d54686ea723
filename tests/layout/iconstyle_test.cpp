// The main bar's pictures keep one style at every scale: a button whose theme picture is
// monochrome at 1x is monochrome at 2x too (a theme's larger drawings may be in colour).
#include "shellfixture.h"

#include "shell/layout/tspeedbar.h"

#include <QAction>
#include <QImage>

using namespace keldo;
using namespace keldo::test;

namespace
{

// The most saturated colour of a picture, 0 ... 255 (transparent pixels left out).
int Saturation(const QIcon &icon, qreal ratio)
{
    const QImage img
        = icon.pixmap(QSize(22, 22), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
    int most = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = QColor::fromRgba(img.pixel(x, y));
            if (c.alpha() > 128)
                most = std::max(most, c.hsvSaturation());
        }
    return most;
}

class IconStyle : public ShellFixture
{
};

TEST_F(IconStyle, MainBarPicturesLookAlikeAt1xAnd2x)
{
    // As on a desktop with the breeze theme (the program takes it on a bare X server).
    // (The offscreen platform knows no icon directories of its own.)
    const QString theme = QIcon::themeName();
    const QStringList paths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths(paths + QStringList { "/usr/share/icons" });
    QIcon::setThemeName("breeze");
    StartQuiet();
    if (!QIcon::hasThemeIcon("document-open"))
        GTEST_SKIP() << "no icon theme";
    int compared = 0;
    for (QAction *a : win->Bar(1)->Buttons()) {
        if (a->icon().isNull())
            continue;
        const bool colour1 = Saturation(a->icon(), 1.0) > 100;
        const bool colour2 = Saturation(a->icon(), 2.0) > 100;
        EXPECT_EQ(colour1, colour2) << a->objectName().toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 10);
    QIcon::setThemeName(theme);
    QIcon::setThemeSearchPaths(paths);
}

} // namespace
