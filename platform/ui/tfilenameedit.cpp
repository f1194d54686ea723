// The file-name and directory fields of the setup dialogs.
#include "platform/ui/tfilenameedit.h"

#include "platform/paths.h"
#include "platform/ui/dialogs.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace keldo
{

// Builds a line edit with a browse button beside it and fills the edit from a file or directory
// dialog. Typed text and SetText reach listeners through TextChanged; a pick in the dialog passes
// through afterDialog, goes into the edit and is then also announced by Chosen. The two free
// functions help the surrounding dialog with label texts and tab order.
QString CaptionText(const QString &caption)
{
    QString t = caption;
    // Doubled marks are parked as \x01 while single ones are removed: "Save && &Exit" becomes
    // "Save & Exit".
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(u'&');
    t.replace(u'\x01', u'&');
    return t.trimmed();
}

void SetTabChain(std::initializer_list<QWidget *> widgets)
{
    QWidget *previous = nullptr;
    for (QWidget *w : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

TFileNameEdit::TFileNameEdit(TKind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_edit = new QLineEdit(this);
    m_browse = new QToolButton(this);
    m_browse->setText(QStringLiteral("..."));
    m_browse->setAccessibleName(QStringLiteral("Browse"));
    row->addWidget(m_edit, 1);
    row->addWidget(m_browse);
    // Focus given to the whole widget lands in the edit.
    setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, &TFileNameEdit::TextChanged);
    connect(m_browse, &QToolButton::clicked, this, &TFileNameEdit::BrowseClick);
}

QString TFileNameEdit::Text() const
{
    return m_edit->text();
}

void TFileNameEdit::SetText(const QString &text)
{
    m_edit->setText(text);
}

void TFileNameEdit::SetTypingAllowed(bool on)
{
    m_edit->setReadOnly(!on);
}

void TFileNameEdit::SetCaption(const QString &caption)
{
    const QString name = CaptionText(caption);
    m_edit->setAccessibleName(name);
    m_browse->setAccessibleName(QStringLiteral("Browse ") + name);
    m_browse->setToolTip(QStringLiteral("Browse ") + name);
}

void TFileNameEdit::BrowseClick()
{
    QString dir = initialDir;
    const QString current = m_edit->text();
    QString chosen;
    if (m_kind == Directory) {
        chosen = DirectoryDialog(dialogTitle, current.isEmpty() ? dir : current, this);
    } else {
        // Only an absolute name tells where to start; otherwise the dialog opens in initialDir.
        if (!current.isEmpty() && IsAbsoluteName(current))
            dir = DirectoryPart(current);
        chosen = OpenFileDialog(dialogTitle, dir, filter, nullptr, this);
    }
    if (chosen.isEmpty())
        return;
    // The edit is set before Chosen is emitted, so a listener that calls Text() sees the new
    // value.
    const QString value = afterDialog ? afterDialog(chosen) : chosen;
    m_edit->setText(value);
    emit Chosen(value);
}

} // namespace keldo
