// The message tray's list model over the core TMessageTray.
#include "tools/ui/tmessagemodel.h"

#include <QApplication>
#include <QPalette>
#include <QSize>
#include <QStyle>

namespace keldo
{

namespace
{

    // A colour that reads on the theme's base: the kind's hue, mixed toward the theme's own
    // text colour so that it keeps the contrast the theme chose, light or dark.
    QColor KindColour(TMessageKind kind)
    {
        const QPalette pal = QApplication::palette();
        const QColor text = pal.color(QPalette::Text);
        const bool dark = pal.color(QPalette::Base).lightness() < 128;
        QColor hue;
        switch (kind) {
        case TMessageKind::Error:
            hue = dark ? QColor(255, 110, 110) : QColor(190, 0, 0);
            break;
        case TMessageKind::Warning:
            hue = dark ? QColor(240, 190, 80) : QColor(150, 90, 0);
            break;
        default:
            return text;
        }
        const auto mix = [](int a, int b) { return (a + 3 * b) / 4; };
        return QColor(mix(text.red(), hue.red()), mix(text.green(), hue.green()),
            mix(text.blue(), hue.blue()));
    }

} // namespace

TMessageModel::TMessageModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

template <class F> void TMessageModel::Reset(F &&change)
{
    beginResetModel();
    change();
    endResetModel();
}

TMessageLoad TMessageModel::Load(const QString &errorFile)
{
    TMessageLoad r;
    // Only a found file changes the list; a missing one must not reset the view's selection.
    TMessageTray probe = m_tray;
    r = probe.Load(errorFile);
    if (r.found)
        Reset([&] { m_tray = std::move(probe); });
    return r;
}

void TMessageModel::SetMessages(const QStringList &lines)
{
    Reset([&] { m_tray.SetMessages(lines); });
}

void TMessageModel::SetGrepHits(const QStringList &hits, int searchLength)
{
    Reset([&] { m_tray.SetGrepHits(hits, searchLength); });
}

void TMessageModel::Clear()
{
    Reset([&] { m_tray.Clear(); });
}

void TMessageModel::SetGrepMode(bool on, int searchLength)
{
    m_tray.grepHighlight = on;
    m_tray.searchTextLength = searchLength;
}

void TMessageModel::SetItemHeight(int h)
{
    m_itemHeight = h;
    if (!m_tray.messages.isEmpty())
        emit dataChanged(index(0), index(Count() - 1), { Qt::SizeHintRole });
}

int TMessageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Count();
}

QIcon TMessageModel::KindIcon(TMessageKind kind) const
{
    QIcon &icon = m_icons[int(kind)];
    if (icon.isNull() && kind != TMessageKind::None) {
        // The theme's inline status icons (coloured at list size), then its dialog icons,
        // then the style's own.
        static const struct {
            const char *inlineName, *dialogName;
            QStyle::StandardPixmap standard;
        } names[] = {
            { "", "", QStyle::SP_CustomBase },
            { "data-error", "dialog-error", QStyle::SP_MessageBoxCritical },
            { "data-warning", "dialog-warning", QStyle::SP_MessageBoxWarning },
            { "data-information", "dialog-information", QStyle::SP_MessageBoxInformation },
        };
        const auto &n = names[int(kind)];
        icon = QIcon::fromTheme(QLatin1String(n.inlineName));
        if (icon.isNull())
            icon = QIcon::fromTheme(
                QLatin1String(n.dialogName), QApplication::style()->standardIcon(n.standard));
    }
    return icon;
}

QVariant TMessageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    const TMessage &m = Message(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return m.text;
    case KindRole:
        return int(m.kind);
    case Qt::DecorationRole:
        // Messages without a kind keep the plain look they always had.
        if (m.kind == TMessageKind::None)
            return {};
        return KindIcon(m.kind);
    case Qt::ForegroundRole:
        if (m.kind == TMessageKind::Error || m.kind == TMessageKind::Warning)
            return KindColour(m.kind);
        return {};
    case Qt::AccessibleDescriptionRole:
        // The kind the icon and the colour show, for a screen reader.
        switch (m.kind) {
        case TMessageKind::Error:
            return QStringLiteral("Error");
        case TMessageKind::Warning:
            return QStringLiteral("Warning");
        case TMessageKind::Note:
            return QStringLiteral("Note");
        case TMessageKind::None:
            return {};
        }
        return {};
    case Qt::SizeHintRole:
        if (m_itemHeight > 0)
            return QSize(-1, m_itemHeight);
        return {};
    default:
        return {};
    }
}

} // namespace keldo
