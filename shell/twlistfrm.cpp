// The window list dialog: Enter or a double click chooses, Escape cancels.
#include "shell/twlistfrm.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace keldo
{

// Fills the dialog with a list of the given entries and accepts as soon as one is activated, so no
// buttons are needed. The rows keep the order of the entries, which lets Chosen answer with a
// plain index into them.
TWListFrm::TWListFrm(const QStringList &entries, int selected, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("WListFrm"));
    setWindowTitle(QStringLiteral("Window List"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setProperty("helpContext", 4000);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("WList"));
    m_list->setAccessibleName(QStringLiteral("Window List"));
    m_list->addItems(entries);
    // An index outside the list, such as -1 or any index when the list is empty, selects nothing
    // here.
    if (selected >= 0 && selected < m_list->count())
        m_list->setCurrentRow(selected);
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_list);
    resize(320, 240);
    m_list->setFocus();
}

int TWListFrm::Chosen() const
{
    // Cancelling does not clear the current row, so the dialog's result must be checked before
    // this index is used.
    return m_list->currentRow();
}

} // namespace keldo
