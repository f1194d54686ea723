// The customize window of a speed bar: sections at the left, their buttons with check boxes.
#include "shell/layout/tspeedbarcustomize.h"

#include "shell/layout/tspeedbar.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace keldo
{

// The dialog's parent is the bar's window, so bar and dialog may be destroyed in either order. The
// bar deletes the dialog in its destructor, and m_bar is a QPointer that the methods using it test
// first.
TSpeedBarCustomize::TSpeedBarCustomize(TSpeedBar *bar)
    : QDialog(bar->window())
    , m_bar(bar)
{
    setObjectName(QStringLiteral("SpeedBarCustomize"));
    setWindowTitle(QStringLiteral("Customize ") + bar->windowTitle() + QStringLiteral(" Panel"));
    setModal(false);
    setWindowModality(Qt::NonModal);

    m_sections = new QListWidget(this);
    m_sections->setObjectName(QStringLiteral("Sections"));
    m_sections->setAccessibleName(QStringLiteral("Sections"));
    m_buttons = new QListWidget(this);
    m_buttons->setObjectName(QStringLiteral("Buttons"));
    m_buttons->setAccessibleName(QStringLiteral("Buttons"));
    m_buttons->setIconSize(bar->iconSize());
    auto *sectionsLabel = new QLabel(QStringLiteral("&Sections:"), this);
    sectionsLabel->setBuddy(m_sections);
    auto *buttonsLabel = new QLabel(QStringLiteral("&Buttons (checked ones are shown):"), this);
    buttonsLabel->setBuddy(m_buttons);

    m_up = new QPushButton(QStringLiteral("&Up"), this);
    m_up->setObjectName(QStringLiteral("UpBtn"));
    m_down = new QPushButton(QStringLiteral("&Down"), this);
    m_down->setObjectName(QStringLiteral("DownBtn"));
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("CloseBtn"));
    m_close->setDefault(true);

    auto *grid = new QGridLayout(this);
    grid->addWidget(sectionsLabel, 0, 0);
    grid->addWidget(buttonsLabel, 0, 1);
    grid->addWidget(m_sections, 1, 0);
    grid->addWidget(m_buttons, 1, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(m_up);
    side->addWidget(m_down);
    side->addStretch();
    side->addWidget(m_close);
    grid->addLayout(side, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);

    connect(m_sections, &QListWidget::currentRowChanged, this, [this] { FillButtons(); });
    connect(m_buttons, &QListWidget::itemChanged, this, &TSpeedBarCustomize::ItemChanged);
    connect(m_buttons, &QListWidget::currentRowChanged, this, [this] { UpdateMoveButtons(); });
    connect(m_up, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { Move(1); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    // The Close button, Escape and the window frame all end in finished, so Finish is the one
    // place that reports changes.
    connect(this, &QDialog::finished, this, &TSpeedBarCustomize::Finish);
    Refill();
    // Room for at least 60 average characters and 18 text lines: with 7 by 15 pixel characters
    // that is 420 by 270, unless the layout asks for more.
    resize(sizeHint().expandedTo(
        QSize(fontMetrics().averageCharWidth() * 60, fontMetrics().height() * 18)));
}

TSpeedBarCustomize::~TSpeedBarCustomize() = default;

int TSpeedBarCustomize::CurrentSection() const
{
    // This is -1 while no section is selected, which the bar answers with an empty button list.
    return m_sections->currentRow();
}

void TSpeedBarCustomize::SelectSection(int section)
{
    m_sections->setCurrentRow(section);
}

void TSpeedBarCustomize::Refill()
{
    if (!m_bar)
        return;
    // On the first fill no row is current, so -1 becomes 0 and the first section gets selected.
    const int keep = std::max(0, m_sections->currentRow());
    m_filling = true;
    m_sections->clear();
    for (int i = 0; i < m_bar->SectionCount(); ++i)
        m_sections->addItem(m_bar->SectionCaption(i));
    m_filling = false;
    // If the bar now has fewer sections, the last one is taken: row 2 of a list cut to two entries
    // becomes 1. An empty list gives -1.
    m_sections->setCurrentRow(std::min(keep, m_sections->count() - 1));
    // setCurrentRow signals only a real change, so the buttons are filled here in any case;
    // without sections this empties the list.
    FillButtons();
}

void TSpeedBarCustomize::FillButtons()
{
    if (!m_bar)
        return;
    const int keep = m_buttons->currentRow();
    // The items join the list as they are made, so each setter below fires itemChanged. The flag
    // makes ItemChanged ignore these, which are not the user's clicks.
    m_filling = true;
    m_buttons->clear();
    for (QAction *a : m_bar->SectionButtons(CurrentSection())) {
        auto *item = new QListWidgetItem(a->icon(), a->toolTip(), m_buttons);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(m_bar->IsShown(a) ? Qt::Checked : Qt::Unchecked);
        // The action travels with its item as a QObject pointer, and ItemChanged casts it back.
        item->setData(Qt::UserRole, QVariant::fromValue<QObject *>(a));
        item->setToolTip(a->objectName());
    }
    m_filling = false;
    // The row number is kept, not the button: after a change of section the same row of the other
    // list is selected if it exists.
    if (keep >= 0 && keep < m_buttons->count())
        m_buttons->setCurrentRow(keep);
    UpdateMoveButtons();
}

void TSpeedBarCustomize::ItemChanged(QListWidgetItem *item)
{
    if (m_filling || !m_bar)
        return;
    auto *a = qobject_cast<QAction *>(item->data(Qt::UserRole).value<QObject *>());
    const bool shown = item->checkState() == Qt::Checked;
    // itemChanged also fires for changes other than the check mark, so only a real difference
    // reaches the bar and counts as a change.
    if (a && m_bar->IsShown(a) != shown) {
        m_bar->SetShown(a, shown);
        m_changed = true;
    }
}

void TSpeedBarCustomize::Move(int delta)
{
    if (!m_bar)
        return;
    const int row = m_buttons->currentRow();
    const int to = row + delta;
    // The list shows the section's buttons in bar order, hidden ones included, so a row number is
    // also an index into this list.
    QList<QAction *> order = m_bar->SectionButtons(CurrentSection());
    if (row < 0 || to < 0 || to >= order.size())
        return;
    // With A B C, row 2 and delta -1 the result is A C B.
    order.move(row, to);
    m_bar->SetSectionOrder(CurrentSection(), order);
    m_changed = true;
    FillButtons();
    // FillButtons kept the old row number, where the neighbour now stands. Selecting the new row
    // lets further clicks carry the same button on.
    m_buttons->setCurrentRow(to);
}

void TSpeedBarCustomize::UpdateMoveButtons()
{
    const int row = m_buttons->currentRow();
    // With no row selected both buttons are off; in a list of three, row 0 turns off Up and row 2
    // turns off Down.
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row + 1 < m_buttons->count());
}

void TSpeedBarCustomize::showEvent(QShowEvent *event)
{
    // The window is reused after closing, and the bar may have changed in the meantime.
    Refill();
    QDialog::showEvent(event);
}

void TSpeedBarCustomize::Finish()
{
    if (m_changed && m_bar) {
        // Cleared before the signal, so each closing reports its changes once and the next one is
        // silent unless something changed again.
        m_changed = false;
        emit m_bar->customized();
    }
}

} // namespace keldo
