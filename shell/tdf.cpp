// The value viewer window.
#include "shell/tdf.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace keldo
{

// Shows label and value pairs in a read-only grid of two columns. Callers count rows from 1,
// because row 0 stands for the header; SetRow(), Label() and Value() all subtract 1 to reach the
// grid's own rows.
TDF::TDF(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("DF"));
    setWindowTitle(QStringLiteral("Debug Form"));
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);
    m_grid = new QTableWidget(kRows - 1, 2, this);
    m_grid->setObjectName(QStringLiteral("SG"));
    m_grid->setAccessibleName(QStringLiteral("Values"));
    m_grid->setHorizontalHeaderLabels({ QString(), QString() });
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(0, 150);
    m_grid->setColumnWidth(1, 476);
    m_grid->setShowGrid(true);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont bold = m_grid->font();
    bold.setPixelSize(13);
    bold.setBold(true);
    m_grid->setFont(bold);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_grid);
    resize(640, 420);
}

void TDF::SetRow(int row, const QString &label, const QString &value)
{
    // With kRows at 20 the grid has 19 rows: 1 goes to grid row 0, 19 to grid row 18, while 0 and
    // 20 are ignored.
    if (row < 1 || row >= kRows)
        return;
    m_grid->setItem(row - 1, 0, new QTableWidgetItem(label));
    m_grid->setItem(row - 1, 1, new QTableWidgetItem(value));
}

QString TDF::Label(int row) const
{
    // A row that was never set has no item, hence the null test and the empty string.
    const QTableWidgetItem *it = m_grid->item(row - 1, 0);
    return it ? it->text() : QString();
}

QString TDF::Value(int row) const
{
    const QTableWidgetItem *it = m_grid->item(row - 1, 1);
    return it ? it->text() : QString();
}

} // namespace keldo
