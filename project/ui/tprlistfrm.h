// The "Project Parts" dialog: Main and Documents shown fixed, the user's parts one a line.
#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;

namespace keldo
{

class TPrListFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TPrListFrm(QWidget *parent = nullptr);
    void SetParts(const QStringList &userParts);
    QStringList Parts() const; // the memo's non-empty lines, trimmed
    QPlainTextEdit *PrListMemo() const { return m_memo; }

private:
    QPlainTextEdit *m_memo = nullptr;
};

} // namespace keldo
