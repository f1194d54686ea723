// The window list: the document windows, the tree, the tray and the notes to choose from.
#pragma once

#include <QDialog>

class QListWidget;

namespace keldo
{

class TWListFrm : public QDialog
{
    Q_OBJECT
public:
    TWListFrm(const QStringList &entries, int selected, QWidget *parent = nullptr);
    QListWidget *WList() const { return m_list; }
    int Chosen() const; // -1 when nothing is chosen

private:
    QListWidget *m_list = nullptr;
};

} // namespace keldo
