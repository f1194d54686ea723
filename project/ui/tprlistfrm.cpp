// The "Project Parts" dialog.
#include "project/ui/tprlistfrm.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace keldo
{

// Shows Main and Documents as read-only fields and lets the user edit the other part names as
// lines of text. The caller fills the memo with SetParts, runs the dialog and reads Parts after
// OK. Nothing is stored here.
TPrListFrm::TPrListFrm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PrListFrm"));
    setWindowTitle(QStringLiteral("Project Parts"));
    setAccessibleName(QStringLiteral("Project Parts"));
    auto *lay = new QVBoxLayout(this);
    for (const char *fixed : { "Main", "Documents" }) {
        auto *e = new QLineEdit(QString::fromLatin1(fixed));
        e->setObjectName(QString::fromLatin1(fixed) + QStringLiteral("Edit"));
        e->setReadOnly(true);
        e->setAccessibleName(QString::fromLatin1(fixed));
        e->setAccessibleDescription(QStringLiteral("Fixed part"));
        lay->addWidget(e);
    }
    auto *label = new QLabel(QStringLiteral("&Other parts, one a line:"));
    label->setAccessibleName(QStringLiteral("Other parts, one a line:"));
    lay->addWidget(label);
    m_memo = new QPlainTextEdit;
    m_memo->setObjectName(QStringLiteral("PrListMemo"));
    // Tab moves on to the buttons instead of entering a tab character, which would otherwise
    // become part of a name.
    m_memo->setTabChangesFocus(true);
    m_memo->setAccessibleName(QStringLiteral("Other parts, one a line:"));
    // A label's mnemonic works through its buddy: Alt+O puts the focus in the memo.
    label->setBuddy(m_memo);
    lay->addWidget(m_memo, 1);
    auto *box = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    box->button(QDialogButtonBox::Help)->setText(QStringLiteral("&Help"));
    for (QAbstractButton *b : box->buttons()) {
        QString t = b->text();
        b->setAccessibleName(t.remove(u'&'));
    }
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(box);
    resize(300, 320);
    m_memo->setFocus();
}

void TPrListFrm::SetParts(const QStringList &userParts)
{
    // Replaces the whole text, so it is meant to be called before the dialog is shown.
    m_memo->setPlainText(userParts.join(u'\n'));
}

QStringList TPrListFrm::Parts() const
{
    QStringList out;
    for (const QString &l : m_memo->toPlainText().split(u'\n'))
        if (!l.trimmed().isEmpty())
            out << l.trimmed();
    return out;
}

} // namespace keldo
