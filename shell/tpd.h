// The "Print" dialog: which text to print.
#pragma once

#include <QDialog>

class QRadioButton;

namespace keldo
{

class TPD : public QDialog
{
    Q_OBJECT
public:
    enum TSource { CurrentFile, SelectedBlock, AllOpenFiles, AllProjectFiles };

    explicit TPD(QWidget *parent = nullptr);
    TSource Source() const;
    void SetSource(TSource s);
    QRadioButton *Item(TSource s) const { return m_items[s]; }

private:
    QRadioButton *m_items[4] = {};
};

} // namespace keldo
