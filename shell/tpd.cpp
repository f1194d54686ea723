// The print dialog: a group of four sources, OK and Cancel.
#include "shell/tpd.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace keldo
{

// Offers four radio buttons for what to print and keeps the choice; nothing is printed here. The
// buttons are created in the order of the TSource values, so a button's index in m_items and its
// TSource are the same number, and Source and SetSource convert between them with no table. OK and
// Cancel only end the dialog with accept or reject.
TPD::TPD(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PD"));
    setWindowTitle(QStringLiteral("Print"));
    setProperty("helpContext", 650);
    auto *rg = new QGroupBox(QStringLiteral("Print Source"), this);
    rg->setObjectName(QStringLiteral("RG1"));
    rg->setAccessibleName(QStringLiteral("Print Source"));
    auto *box = new QVBoxLayout(rg);
    const char *captions[4]
        = { "&Current File", "&Selected Block", "All &Open Files", "All &Project Files" };
    for (int i = 0; i < 4; ++i) {
        m_items[i] = new QRadioButton(QString::fromLatin1(captions[i]), rg);
        m_items[i]->setObjectName(QStringLiteral("RG1Item%1").arg(i));
        // The ampersand marks the mnemonic in the caption and has no place in a spoken name: "All
        // &Open Files" becomes "All Open Files".
        m_items[i]->setAccessibleName(QString::fromLatin1(captions[i]).remove(QLatin1Char('&')));
        box->addWidget(m_items[i]);
    }
    // One button is checked from the start, so Source has a real choice to report even if the user
    // touches nothing.
    m_items[0]->setChecked(true);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setAccessibleName(QStringLiteral("OK"));
    ok->setDefault(true);
    QPushButton *cancel
        = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(rg);
    lay->addWidget(buttons);
    m_items[0]->setFocus();
}

TPD::TSource TPD::Source() const
{
    for (int i = 0; i < 4; ++i)
        if (m_items[i]->isChecked())
            return TSource(i);
    return CurrentFile;
}

void TPD::SetSource(TSource s)
{
    // Radio buttons with the same parent exclude each other, so checking this one clears the
    // previous choice. The value is used directly as an index and must be one of the four.
    m_items[s]->setChecked(true);
}

} // namespace keldo
