// The help viewer window.
#include "config/ui/thelpviewer.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace keldo
{

// The browser keeps the page history itself, so its slots are wired straight to the buttons; only
// link clicks and the find field run code of this class. openExternal may be empty, and links
// meant for it then do nothing.
THelpViewer::THelpViewer(std::function<void(const QUrl &)> openExternal, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_openExternal(std::move(openExternal))
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("KELDO Help"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpPage"));
    m_browser->setAccessibleName(QStringLiteral("Help page"));
    // With this off the browser only emits anchorClicked, and the handler below decides where a
    // link goes. Left on, the browser would try to load web addresses as pages itself.
    m_browser->setOpenLinks(false);
    const auto tool = [this](const QString &text, const QString &icon, const QString &key) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setIcon(QIcon::fromTheme(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
        // This must come after setText, which sets the button's shortcut from the & mnemonic and
        // would replace the key given here.
        b->setShortcut(QKeySequence(key));
        b->setToolTip(QStringLiteral("%1 (%2)").arg(b->accessibleName(), key));
        return b;
    };
    m_back
        = tool(QStringLiteral("&Back"), QStringLiteral("go-previous"), QStringLiteral("Alt+Left"));
    m_forward
        = tool(QStringLiteral("&Forward"), QStringLiteral("go-next"), QStringLiteral("Alt+Right"));
    QToolButton *home
        = tool(QStringLiteral("&Home"), QStringLiteral("go-home"), QStringLiteral("Alt+Home"));
    auto *findLabel = new QLabel(QStringLiteral("F&ind:"), this);
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("HelpFind"));
    m_find->setAccessibleName(QStringLiteral("Find"));
    m_find->setAccessibleDescription(QStringLiteral("Find in the page"));
    findLabel->setBuddy(m_find);
    m_status = new QLabel(this);
    m_status->setAccessibleDescription(QStringLiteral("Find result"));
    // No page has been visited yet, so both start disabled; the browser's availability signals
    // take over from here.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, m_browser, &QTextBrowser::home);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        // Pages of the help go to the viewer; the web and mail go to the desktop.
        if (url.isRelative() || url.isLocalFile() || url.scheme() == QLatin1String("qrc"))
            m_browser->setSource(url);
        else if (m_openExternal)
            m_openExternal(url);
    });
    connect(m_find, &QLineEdit::returnPressed, this, [this] { FindNext(); });
    auto *again = new QShortcut(QKeySequence(QKeySequence::FindNext), this);
    connect(again, &QShortcut::activated, this, [this] { FindNext(); });
    auto *findKey = new QShortcut(QKeySequence(QKeySequence::Find), this);
    connect(findKey, &QShortcut::activated, this, [this] {
        m_find->setFocus();
        m_find->selectAll();
    });
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addWidget(home);
    bar->addSpacing(12);
    bar->addWidget(findLabel);
    bar->addWidget(m_find, 1);
    bar->addWidget(m_status);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(bar);
    lay->addWidget(m_browser, 1);
    resize(820, 640);
}

// The first # divides the target: "manual.html#tabs" has it at index 11, which gives the file
// "manual.html" and the anchor "tabs". Without a # the whole target is the file.
void THelpViewer::Open(const QString &target)
{
    const qsizetype hash = target.indexOf(QLatin1Char('#'));
    // The anchor is cut off first and set as the fragment, because fromLocalFile takes a # as part
    // of the file name.
    QUrl url = QUrl::fromLocalFile(hash < 0 ? target : target.left(hash));
    if (hash >= 0)
        url.setFragment(target.mid(hash + 1));
    m_browser->setSource(url);
    if (hash >= 0)
        m_browser->scrollToAnchor(target.mid(hash + 1));
    show();
    raise();
    activateWindow();
}

// Both names are escaped since they go into HTML and may hold < or &. The two-argument arg fills
// both places in one pass, so a %2 inside the keyword stays as typed.
void THelpViewer::ShowNotFound(const QString &keyword, const QString &helpFile)
{
    m_browser->setHtml(QStringLiteral("<h2>Not found</h2><p>The keyword <b>%1</b> is not in the "
                                      "help file <tt>%2</tt>.</p>")
                           .arg(keyword.toHtmlEscaped(), helpFile.toHtmlEscaped()));
    show();
    raise();
}

QUrl THelpViewer::Source() const
{
    return m_browser->source();
}

QString THelpViewer::Text() const
{
    return m_browser->toPlainText();
}

// Searches from the browser's text cursor. A hit becomes the selection, so the next call goes on
// from there. An empty field returns false and leaves the status label as it was.
bool THelpViewer::FindNext(bool backward)
{
    const QString what = m_find->text();
    if (what.isEmpty())
        return false;
    QTextDocument::FindFlags flags;
    if (backward)
        flags |= QTextDocument::FindBackward;
    bool found = m_browser->find(what, flags);
    if (!found) {
        // Once more from the top (or the end) before saying it is not there.
        QTextCursor c = m_browser->textCursor();
        // The second search starts at the opposite end: the start of the page when going forward,
        // its end when going backward. If that fails too, the cursor stays there.
        c.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        m_browser->setTextCursor(c);
        found = m_browser->find(what, flags);
    }
    m_status->setText(found ? QString() : QStringLiteral("Not found"));
    m_status->setAccessibleName(m_status->text());
    return found;
}

} // namespace keldo
