// The floating tool window of a page: takes the page out of its strip and gives it back.
#include "shell/panels/tfloatpanel.h"

#include "shell/panels/tmpanel.h"

#include <QCloseEvent>
#include <QVBoxLayout>

TFloatPanel::TFloatPanel(TMPanel *page)
    // A tool window of the main window stays above it by being its transient; staying on
    // top of everything would cover the program's own modal boxes.
    : QWidget(page->window(), Qt::Tool)
    , m_page(page)
    , m_strip(page->parentWidget())
{
    setObjectName(QStringLiteral("FloatPanel"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(page->TabCaption().isEmpty() ? QStringLiteral("Tools") : page->TabCaption());
    setAccessibleName(windowTitle());
    connect(page, &TMPanel::CaptionChanged, this, [this](const QString &caption) {
        setWindowTitle(caption.isEmpty() ? QStringLiteral("Tools") : caption);
    });
    connect(page, &QObject::destroyed, this, &QObject::deleteLater);

    page->show();
    const QSize client = page->FloatSize();
    m_homeTop = page->y();
    m_homeHeight = page->height();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    page->m_floatWindow = this;
    // Leaving the strip makes it lay out again without the page.
    layout->addWidget(page);
    page->show();
    resize(client);
}

TFloatPanel::~TFloatPanel()
{
    if (m_page)
        m_page->m_floatWindow = nullptr;
}

void TFloatPanel::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        FormClose();
}

void TFloatPanel::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    TMPanel *page = m_page;
    if (!page)
        return;
    page->m_floatWindow = nullptr;
    if (!m_strip) {
        // The strip is gone: the page goes with its window.
        return;
    }
    layout()->removeWidget(page);
    page->setParent(m_strip);
    // One pixel above its old top puts it back before the child that took its place.
    page->setGeometry(0, m_homeTop - 1, page->width(), m_homeHeight);
    page->show();
    emit PageReturned(page);
}
