// MessBox: the message tray's list view.
#include "tools/ui/tmessagelist.h"

#include <QApplication>
#include <QEvent>
#include <QStyledItemDelegate>

namespace keldo
{

namespace
{

    // A kind's icon is drawn into the row a plain message takes: rows never grow with it,
    // since the tray's height is counted in rows.
    class TMessageDelegate : public QStyledItemDelegate
    {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
        QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
        {
            if (index.data(Qt::SizeHintRole).isValid())
                return QStyledItemDelegate::sizeHint(option, index);
            QStyleOptionViewItem o = option;
            initStyleOption(&o, index);
            o.features &= ~QStyleOptionViewItem::HasDecoration;
            o.icon = QIcon();
            o.decorationSize = QSize();
            const QWidget *w = option.widget;
            QStyle *style = w ? w->style() : QApplication::style();
            return style->sizeFromContents(QStyle::CT_ItemViewItem, &o, QSize(), w);
        }
    };

} // namespace

TMessageList::TMessageList(QWidget *parent)
    : QListView(parent)
    , m_model(new TMessageModel(this))
{
    setObjectName(QStringLiteral("MessBox"));
    setAccessibleName(QStringLiteral("Messages"));
    setModel(m_model);
    setItemDelegate(new TMessageDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    FitIcons();
}

QString TMessageList::itemText(int row) const
{
    if (row < 0 || row >= count())
        return {};
    return m_model->Message(row).text;
}

int TMessageList::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

int TMessageList::selectedRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() && selectionModel()->isSelected(i) ? i.row() : -1;
}

void TMessageList::setCurrentRow(int row)
{
    const QModelIndex i = m_model->index(row);
    setCurrentIndex(i);
    if (i.isValid())
        scrollTo(i);
}

void TMessageList::addItems(const QStringList &lines)
{
    QStringList all;
    for (const TMessage &m : m_model->Tray().messages)
        all << m.text;
    m_model->SetMessages(all + lines);
}

void TMessageList::changeEvent(QEvent *event)
{
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        FitIcons();
}

void TMessageList::FitIcons()
{
    // The kind's icon fits the text's height, so that a message with a kind takes no more
    // room than one without: the tray's height is counted in rows.
    const int h = qMax(8, fontMetrics().height() - 2);
    setIconSize(QSize(h, h));
}

} // namespace keldo
