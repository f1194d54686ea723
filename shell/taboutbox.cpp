// The about box.
#include "shell/taboutbox.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace keldo
{

namespace
{

    // The maker's addresses; a packager puts the real ones here.
    const char *const kWebPage = "https://keldo.example.org/";
    const char *const kMail = "keldo@keldo.example.org";

} // namespace

// Either address button, and a double click on the picture, ends in runDocument. The function may
// be empty: each caller tests it first, and the click then does nothing. The widgets need no
// delete, since their parents own them.
TAboutBox::TAboutBox(
    const QString &version, std::function<void(const QString &)> runDocument, QWidget *parent)
    : QDialog(parent)
    , m_runDocument(std::move(runDocument))
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setProperty("helpContext", 2000);
    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    m_picture = new QLabel(panel);
    m_picture->setObjectName(QStringLiteral("ProgramIcon"));
    // The icon may give a pixmap smaller than 96 by 96, but not a larger one. With no application
    // icon set the label stays without a picture.
    m_picture->setPixmap(QApplication::windowIcon().pixmap(96, 96));
    m_picture->setAccessibleName(QStringLiteral("KELDO"));
    m_picture->setAccessibleDescription(QStringLiteral("Program picture"));
    // QLabel has no double-click signal, so the dialog watches the label's events in eventFilter,
    // which recognises it by m_picture.
    m_picture->installEventFilter(this);

    auto *name = new QLabel(QStringLiteral("KELDO"), panel);
    name->setObjectName(QStringLiteral("ProductName"));
    QFont big = name->font();
    big.setPointSize(28);
    big.setBold(true);
    big.setItalic(true);
    big.setUnderline(true);
    name->setFont(big);
    name->setStyleSheet(QStringLiteral("color: purple;"));
    auto *shadow = new QGraphicsDropShadowEffect(name);
    shadow->setOffset(3, 3);
    shadow->setBlurRadius(2);
    shadow->setColor(QColor(0, 0, 0, 110));
    // The label takes ownership of the effect.
    name->setGraphicsEffect(shadow);
    name->setAccessibleName(QStringLiteral("KELDO"));
    name->setAccessibleDescription(QStringLiteral("Program name"));

    auto *versionLabel = new QLabel(QStringLiteral("Version"), panel);
    versionLabel->setAccessibleName(QStringLiteral("Version"));
    // An empty version is shown as "?", and VersionText then returns "?" too, because it reads the
    // label.
    m_version = new QLabel(version.isEmpty() ? QStringLiteral("?") : version, panel);
    m_version->setObjectName(QStringLiteral("Version"));
    m_version->setAccessibleName(m_version->text());
    m_version->setAccessibleDescription(QStringLiteral("Version"));
    versionLabel->setBuddy(m_version);
    auto *author = new QLabel(QStringLiteral("The KELDO developers"), panel);
    author->setAccessibleName(author->text());
    author->setAccessibleDescription(QStringLiteral("Author"));

    m_web = new QPushButton(QString::fromLatin1(kWebPage), panel);
    m_web->setObjectName(QStringLiteral("WebButton"));
    m_mail = new QPushButton(QString::fromLatin1(kMail), panel);
    m_mail->setObjectName(QStringLiteral("MailButton"));
    for (QPushButton *b : { m_web, m_mail }) {
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("color: blue; text-align: left;"));
        b->setCursor(Qt::PointingHandCursor);
        b->setAccessibleName(b->text());
        // Push buttons in a dialog are auto-default unless told otherwise, so a focused link would
        // take over Enter. With this off, Enter stays with the OK button.
        b->setAutoDefault(false);
    }
    m_web->setAccessibleDescription(QStringLiteral("Web page"));
    m_mail->setAccessibleDescription(QStringLiteral("Mail address"));
    // The address is read from the button at the time of the click, so the caption is also the
    // target. Changing the caption changes what is opened.
    connect(m_web, &QPushButton::clicked, this, [this] {
        if (m_runDocument)
            m_runDocument(m_web->text());
    });
    connect(m_mail, &QPushButton::clicked, this, [this] {
        if (m_runDocument)
            m_runDocument(QStringLiteral("mailto: ") + m_mail->text());
    });

    // Created without a parent; row->addLayout below adopts it, and vrow is adopted by it in the
    // same way.
    auto *text = new QVBoxLayout;
    text->addWidget(name);
    auto *vrow = new QHBoxLayout;
    vrow->addWidget(versionLabel);
    vrow->addWidget(m_version);
    vrow->addStretch();
    text->addLayout(vrow);
    text->addWidget(author);
    text->addWidget(m_web);
    text->addWidget(m_mail);
    auto *row = new QHBoxLayout(panel);
    row->addWidget(m_picture, 0, Qt::AlignTop);
    row->addLayout(text);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setAccessibleName(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(panel);
    lay->addWidget(ok, 0, Qt::AlignHCenter);
    // Focus would otherwise start on an earlier widget in the tab order, such as the web button.
    ok->setFocus();
}

QString TAboutBox::VersionText() const
{
    return m_version->text();
}

// Only a double click on the picture is handled here, and it acts like a click on the web button.
// Everything else goes on to QDialog.
bool TAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picture && event->type() == QEvent::MouseButtonDblClick) {
        if (m_runDocument)
            m_runDocument(m_web->text());
        // True ends the handling even when no function was given, so the label does not see the
        // double click.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace keldo
