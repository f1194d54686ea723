// Speed-button pictures: theme icons with a glyph of the caption's letters as fallback.
#include "shell/layout/tbuttonicon.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QStringList>
#include <QStyle>
#include <QWidget>

namespace keldo
{

namespace
{

    // Draws the letters in a rounded frame at whatever size and pixel ratio is asked for, so the
    // fallback is as sharp as a theme icon.
    class TGlyphEngine final : public QIconEngine
    {
    public:
        explicit TGlyphEngine(QString letters)
            : m_letters(std::move(letters))
        {
        }

        void paint(QPainter *p, const QRect &rect, QIcon::Mode mode, QIcon::State) override
        {
            const QPalette pal = QApplication::palette();
            const bool off = mode == QIcon::Disabled;
            const QColor ink = off ? pal.color(QPalette::Disabled, QPalette::ButtonText)
                                   : QColor(0x1d, 0x5e, 0x9e);
            p->save();
            p->setRenderHint(QPainter::Antialiasing);
            const qreal pen = std::max<qreal>(1.0, rect.height() / 16.0);
            const QRectF box = QRectF(rect).adjusted(
                pen / 2 + 0.5, pen / 2 + 0.5, -pen / 2 - 0.5, -pen / 2 - 0.5);
            QColor fill = ink;
            fill.setAlpha(off ? 20 : 36);
            p->setPen(QPen(ink, pen));
            p->setBrush(fill);
            p->drawRoundedRect(box, rect.height() / 6.0, rect.height() / 6.0);
            QFont f = QApplication::font();
            f.setBold(true);
            f.setPixelSize(std::max(6, int(rect.height() * (m_letters.size() > 1 ? 0.5 : 0.66))));
            p->setFont(f);
            p->setPen(ink);
            p->drawText(box, Qt::AlignCenter, m_letters);
            p->restore();
        }

        QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
        {
            QPixmap pm(size);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            paint(&p, QRect(QPoint(0, 0), size), mode, state);
            return pm;
        }

        QIconEngine *clone() const override { return new TGlyphEngine(m_letters); }
        QString key() const override { return QStringLiteral("keldo-glyph"); }

    private:
        QString m_letters;
    };

    QString Letters(const QString &text)
    {
        QString letters;
        for (const QChar c : text) {
            if (c.isLetterOrNumber())
                letters += c;
            if (letters.size() == 2)
                break;
        }
        if (letters.isEmpty())
            letters = QStringLiteral("?");
        const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
        if (words.size() > 1 && words[0][0].isLetterOrNumber() && words[1][0].isLetterOrNumber())
            return QString(words[0][0]) + words[1][0];
        // "FileNew" reads better as "FN" than "Fi".
        for (int i = 1; i < text.size() && letters.size() == 2; ++i) {
            if (text[i].isUpper() && text[i - 1].isLower()) {
                letters = QString(text[0]) + text[i];
                break;
            }
        }
        return letters;
    }

} // namespace

QIcon GlyphIcon(const QString &text)
{
    return QIcon(new TGlyphEngine(Letters(text)));
}

namespace
{

    // The theme's drawing of an icon at a button's own size (22 or 16 pixels), as a scalable
    // file. Asked for a larger size, a theme may answer with another drawing altogether
    // (breeze's folders are monochrome at 22 pixels and coloured at 32), so at a 2x scale a
    // bar would mix styles; one drawing scaled keeps them alike.
    QString SmallThemeIconFile(const QString &name)
    {
        static const char *const contexts[] = { "actions", "places", "status", "apps", "devices",
            "mimetypes", "categories", "emblems" };
        QStringList themes { QIcon::themeName() };
        if (!QIcon::fallbackThemeName().isEmpty() && QIcon::fallbackThemeName() != themes[0])
            themes << QIcon::fallbackThemeName();
        for (const QString &base : QIcon::themeSearchPaths())
            for (const QString &theme : themes)
                for (const char *size : { "22", "16" })
                    for (const char *context : contexts) {
                        const QString file = QStringLiteral("%1/%2/%3/%4/%5.svg")
                                                 .arg(base, theme, QLatin1String(context),
                                                     QLatin1String(size), name);
                        if (QFileInfo::exists(file))
                            return file;
                    }
        return {};
    }

} // namespace

QIcon ButtonIcon(const QString &themeName, const QString &text)
{
    if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName)) {
        const QString small = SmallThemeIconFile(themeName);
        return small.isEmpty() ? QIcon::fromTheme(themeName) : QIcon(small);
    }
    return GlyphIcon(text);
}

int ButtonIconExtent(const QWidget *widget)
{
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const int small = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, widget);
    const QFontMetrics fm(widget ? widget->font() : QApplication::font());
    // Icons grow with a larger desktop font; the style's metric already follows the scale.
    return std::max(small, fm.height() + 2);
}

void EnsureIconTheme()
{
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("breeze"));
    if (QIcon::fallbackThemeName().isEmpty())
        QIcon::setFallbackThemeName(QStringLiteral("breeze"));
}

} // namespace keldo
