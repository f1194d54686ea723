// TCFile: the modal text editor dialog and its key-driven pop-up menu.
#include "shell/tcfile.h"

#include <QAction>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace keldo
{

namespace
{

    const char kEditCaption[] = "(F2 - Save&Exit, Ecs - Cancel Edit)";
    const char kViewCaption[] = "ESC - exit, F5 - zoom";

} // namespace

TCFile::TCFile(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TCFile"));
    setAccessibleName(QStringLiteral("Text editor"));
    setWindowTitle(QString::fromLatin1(kEditCaption));
    setSizeGripEnabled(false);
    // Dialogs often come without this button; it does the same job as F5.
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    m_mm = new QPlainTextEdit(this);
    m_mm->setObjectName(QStringLiteral("MM"));
    m_mm->setAccessibleName(QStringLiteral("Text"));
    m_mm->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab goes into the text instead of moving the focus.
    m_mm->setTabChangesFocus(false);
    m_mm->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_mm->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The selection stays visible while the focus is elsewhere.
    QPalette pal = m_mm->palette();
    pal.setColor(
        QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
        pal.color(QPalette::Active, QPalette::HighlightedText));
    m_mm->setPalette(pal);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // 15 pixels high; sizes are counted in points from there on.
    font.setPointSize(
        qBound(MinFontSize, qRound(15.0 * 72.0 / qMax(1, logicalDpiY())), MaxFontSize));
    // Four narrow and four wide letters are equally wide only in a fixed-pitch font, so unequal
    // widths show that a proportional font was substituted.
    const QFontMetrics fm(font);
    if (fm.horizontalAdvance(QStringLiteral("iiii"))
        != fm.horizontalAdvance(QStringLiteral("MMMM"))) {
        // Where that family is missing, the desktop's fixed font keeps the columns.
        const int size = font.pointSize();
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The system font comes with its own size, so the computed one is put back. At 96 dpi that
        // is 15 * 72 / 96 = 11.25, rounded to 11 before the limits apply.
        font.setPointSize(size);
    }
    m_mm->setFont(font);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_mm);

    m_pmen = new QMenu(this);
    m_pmen->setObjectName(QStringLiteral("PMen"));
    m_pmen->setAccessibleName(QStringLiteral("Text editor menu"));
    // The actions belong to the dialog as well, so their keys work wherever the focus is
    // in it and whether or not the menu may open.
    auto add = [this](QMenu *menu, const QString &name, const QString &caption,
                   const QKeySequence &key, void (TCFile::*handler)()) {
        auto *a = new QAction(caption, this);
        a->setObjectName(name);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, handler);
        menu->addAction(a);
        // Adding the action to the dialog too is what keeps its shortcut alive in view-only mode,
        // where the menu never opens.
        addAction(a);
        return a;
    };
    m_save = add(m_pmen, QStringLiteral("SaveExir1"), QStringLiteral("Save && Exit"),
        QKeySequence(Qt::Key_F2), &TCFile::SaveExir1Click);
    m_pmen->setDefaultAction(m_save);
    m_cancel = add(m_pmen, QStringLiteral("CancelEdit1"), QStringLiteral("Cancel Edit"),
        QKeySequence(Qt::Key_Escape), &TCFile::CancelEdit1Click);
    m_pmen->addSeparator();
    m_zoom = add(m_pmen, QStringLiteral("Zoom1"), QStringLiteral("Zoom  "),
        QKeySequence(Qt::Key_F5), &TCFile::Zoom1Click);
    QMenu *fontMenu = m_pmen->addMenu(QStringLiteral("Font"));
    fontMenu->setObjectName(QStringLiteral("Font1"));
    fontMenu->setAccessibleName(QStringLiteral("Font"));
    // The bracket keys of a US keyboard.
    m_larger = add(fontMenu, QStringLiteral("N2"), QStringLiteral(">>"),
        QKeySequence(Qt::CTRL | Qt::Key_BracketRight), &TCFile::N2Click);
    m_smaller = add(fontMenu, QStringLiteral("N3"), QStringLiteral("<<"),
        QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), &TCFile::N3Click);

    // An open menu takes the keys; its items' keys still act (Esc only closes the menu).
    m_pmen->installEventFilter(this);
    // The submenu is a popup of its own and receives its own key presses, so it needs the filter
    // as well.
    fontMenu->installEventFilter(this);

    // This replaces the editor's standard menu and sends the request through ShowMenu, which can
    // refuse it.
    m_mm->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_mm, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &p) { ShowMenu(m_mm->mapToGlobal(p)); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &p) { ShowMenu(mapToGlobal(p)); });

    // The size must be set first, since the centring below uses size().
    resize(621, 448);
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(
            Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
    m_mm->setFocus();
}

TCFile::~TCFile() = default;

// Runs an item's shortcut while a menu is open. m_cancel is left out of the list, so Esc falls
// through to the menu and closes it without rejecting the dialog.
bool TCFile::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QMenu *>(watched)) {
        const auto *ke = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(ke->keyCombination());
        for (QAction *a : { m_save, m_zoom, m_larger, m_smaller }) {
            if (a->shortcut() == pressed) {
                // The menu goes first, so it is no longer open when the action closes or resizes
                // the dialog.
                m_pmen->close();
                a->trigger();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TCFile::ShowMenu(const QPoint &globalPos)
{
    if (!m_viewOnly)
        m_pmen->popup(globalPos);
}

// Replaces the whole text and clears the undo history. A string that itself contains a line break
// comes back from Lines as two entries.
void TCFile::SetLines(const QStringList &lines)
{
    m_mm->setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList TCFile::Lines() const
{
    const QString text = m_mm->toPlainText();
    // Splitting an empty text would give one empty line, so it is caught first. A final line break
    // does count: "a\n" gives "a" and "".
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TCFile::SetText(const QString &text)
{
    m_mm->setPlainText(text);
}

QString TCFile::Text() const
{
    return m_mm->toPlainText();
}

void TCFile::SetViewOnly(bool on)
{
    // Without this, a second call with true would store the view caption as the caller's own, and
    // the real title would be lost.
    if (on == m_viewOnly)
        return;
    // Saved on entering the view and put back on leaving it; a title set in between is dropped.
    if (on)
        m_caption = windowTitle(); // the caller may have given its own
    m_viewOnly = on;
    // A view whose result is ignored must not take edits that would be lost silently.
    m_mm->setReadOnly(on);
    // The keyboard flag lets the user still select text with the keys while reading.
    m_mm->setTextInteractionFlags(
        on ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard : Qt::TextEditorInteraction);
    setWindowTitle(on ? QString::fromLatin1(kViewCaption) : m_caption);
}

int TCFile::FontSize() const
{
    return m_mm->font().pointSize();
}

// Sizes outside the limits are pulled to the nearest one, so callers need not check.
void TCFile::SetFontSize(int points)
{
    QFont f = m_mm->font();
    f.setPointSize(qBound(MinFontSize, points, MaxFontSize));
    m_mm->setFont(f);
}

// Nothing is stored here. The caller sees the Accepted result and fetches the text through Text or
// Lines.
void TCFile::SaveExir1Click()
{
    accept();
}

void TCFile::CancelEdit1Click()
{
    reject();
}

// The window state itself is the switch, so F5 also works after the user has maximized with the
// title bar button.
void TCFile::Zoom1Click()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

// One point per step, stopping at MaxFontSize; N3Click mirrors it down to MinFontSize.
void TCFile::N2Click()
{
    if (FontSize() < MaxFontSize)
        SetFontSize(FontSize() + 1);
}

void TCFile::N3Click()
{
    if (FontSize() > MinFontSize)
        SetFontSize(FontSize() - 1);
}

} // namespace keldo
