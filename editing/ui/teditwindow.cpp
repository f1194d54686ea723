// A document window: editors, split views, pop-up menus, marks, fly-help strip, code
// templates, document fields and window state.
#include "editing/ui/teditwindow.h"

#include "editing/ui/tsyntaxmemo.h"
#include "platform/paths.h"
#include "platform/profilefile.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QVBoxLayout>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

namespace keldo
{

namespace
{

    // Runs a document window: one main editor and two read-only views that receive a copy of its
    // text when their splitter is moved. Focus events caught in eventFilter set two flags, from
    // which FocusedEditor picks the target of Copy and Select All; other edits go to the main
    // editor. Loading, saving and renaming keep file name, document name and caption in step, and
    // StampFile records the size and time that ChangedOnDisk compares. The owner is reached
    // through callbacks, which closeEvent clears once OnCanClose has agreed.
    const QColor kSilver(192, 192, 192);

    QColor ButtonFace()
    {
        return QApplication::palette().color(QPalette::Button);
    }

    // The splitter's colour is its handle's background; a style sheet on the splitter would
    // restyle the editors inside it too.
    void PaintHandle(QSplitter *s, const QColor &c)
    {
        // Handle 1 lies between the first and the second widget; Qt keeps handle 0 hidden. It
        // exists only after both widgets are in the splitter, so painting earlier does nothing.
        QSplitterHandle *h = s->handle(1);
        if (!h)
            return;
        QPalette pal = h->palette();
        pal.setColor(QPalette::Window, c);
        h->setPalette(pal);
        // Without this the handle would not fill itself with the Window colour set above.
        h->setAutoFillBackground(true);
        h->update();
    }

    QColor HandleColor(const QSplitter *s)
    {
        const QSplitterHandle *h = s->handle(1);
        return h ? h->palette().color(QPalette::Window) : QColor();
    }

    bool IsWordChar(char32_t c)
    {
        return QChar::isLetterOrNumber(c) || c == U'_';
    }

    // Characters as the editor counts them (code points), for selections in character offsets.
    qint64 CharCount(QStringView s)
    {
        // A character outside the basic plane takes two QChars but counts once here: "a" followed
        // by an emoji has size 3 and gives 2.
        return s.toUcs4().size();
    }

} // namespace

TEditWindow::TEditWindow(QWidget *parent)
    : QMdiSubWindow(parent)
{
    // The window deletes itself after an accepted close, so a plain pointer to it must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("<<untitled>>"));
    // Set, not inherited: a sub-window without an icon of its own draws the toolkit's logo.
    setWindowIcon(QApplication::windowIcon());
    setAccessibleName(QStringLiteral("Document window"));
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPixelSize(11);
    setFont(formFont);

    auto *body = new QWidget(this);
    body->setAccessibleName(QStringLiteral("Document"));
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_hsplit = new QSplitter(Qt::Horizontal, body);
    m_hsplit->setObjectName(QStringLiteral("RxSplitter2"));
    m_hsplit->setAccessibleName(QStringLiteral("Left view splitter"));
    m_hsplit->setHandleWidth(6);
    m_hsplit->setOpaqueResize(true);
    // Widgets enter a splitter in the order they are created: the left view is index 0 of m_hsplit
    // and the vertical splitter index 1, and in m_vsplit the top view comes before the editor. The
    // collapsible, stretch and sizes() calls all count on index 0 being the view.
    m_smLeft = new TSyntaxMemo(m_hsplit);
    m_smLeft->setObjectName(QStringLiteral("SM_1"));
    m_smLeft->setAccessibleName(QStringLiteral("Left split view"));

    m_vsplit = new QSplitter(Qt::Vertical, m_hsplit);
    m_vsplit->setObjectName(QStringLiteral("RxSplitter1"));
    m_vsplit->setAccessibleName(QStringLiteral("Top view splitter"));
    m_vsplit->setHandleWidth(5);
    m_vsplit->setOpaqueResize(true);
    m_smTop = new TSyntaxMemo(m_vsplit);
    m_smTop->setObjectName(QStringLiteral("SM_"));
    m_smTop->setAccessibleName(QStringLiteral("Top split view"));
    m_sm = new TSyntaxMemo(m_vsplit);
    m_sm->setObjectName(QStringLiteral("SM"));
    m_sm->setAccessibleName(QStringLiteral("Editor"));
    m_sm->setProperty("tag", 1000);

    for (TSyntaxMemo *e : { m_sm, m_smTop, m_smLeft })
        ApplyEditorSettings(e);
    m_sm->SetActiveParser(1);
    for (TSyntaxMemo *view : { m_smTop, m_smLeft }) {
        // Snapshots: read-only, silver, no parsers, the selection shown without the focus.
        view->SetReadOnly(true);
        view->setPaper(kSilver);
        view->SendScintilla(QsciScintillaBase::SCI_HIDESELECTION, 0UL);
        view->setProperty("tag", 2000);
        // Open to any size down to closed; below the editor's own minimum, too.
        view->setMinimumSize(1, 1);
    }

    // Only the view at index 0 can be dragged shut; the side with the editor cannot. The stretch
    // factors 0 and 1 give the space gained by a larger window to the editor.
    m_vsplit->setCollapsible(0, true);
    m_vsplit->setCollapsible(1, false);
    m_vsplit->setStretchFactor(0, 0);
    m_vsplit->setStretchFactor(1, 1);
    m_hsplit->setCollapsible(0, true);
    m_hsplit->setCollapsible(1, false);
    m_hsplit->setStretchFactor(0, 0);
    m_hsplit->setStretchFactor(1, 1);
    // Sizes are shares of the space there is, so 0 and 1 start with the view closed and the editor
    // filling everything.
    m_vsplit->setSizes({ 0, 1 });
    m_hsplit->setSizes({ 0, 1 });
    PaintHandle(m_vsplit, ButtonFace());
    PaintHandle(m_hsplit, ButtonFace());
    // splitterMoved comes from dragging a handle, not from setSizes. Code that sets the sizes
    // itself has to call the PosChanged method to fill the view and colour the handle.
    connect(m_vsplit, &QSplitter::splitterMoved, this, [this] { RxSplitter1PosChanged(); });
    connect(m_hsplit, &QSplitter::splitterMoved, this, [this] { RxSplitter2PosChanged(); });

    m_flyPanel = new QLabel(body);
    m_flyPanel->setObjectName(QStringLiteral("Panel1"));
    m_flyPanel->setAccessibleDescription(QStringLiteral("Fly help")); // its text is the name
    m_flyPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_flyPanel->setFixedHeight(21);
    m_flyPanel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_flyPanel->setTextFormat(Qt::PlainText);
    m_flyPanel->setAutoFillBackground(true);
    QPalette flyPal = m_flyPanel->palette();
    flyPal.setColor(QPalette::Window, kSilver);
    flyPal.setColor(QPalette::WindowText, Qt::black);
    m_flyPanel->setPalette(flyPal);
    QFont flyFont(QStringLiteral("MS Sans Serif"));
    flyFont.setPixelSize(15);
    m_flyPanel->setFont(flyFont);
    m_flyPanel->hide();

    layout->addWidget(m_hsplit, 1);
    layout->addWidget(m_flyPanel);
    setWidget(body);

    for (TSyntaxMemo *e : { m_sm, m_smTop, m_smLeft }) {
        // Keys and focus changes arrive at the editor itself, but mouse events at its viewport,
        // which is why the main editor's viewport gets the filter as well further down.
        e->installEventFilter(this);
        connect(e, &TSyntaxMemo::Change, this,
            [this, e](bool caretMoved) { Q_EMIT EditorChanged(e, caretMoved); });
    }
    m_sm->viewport()->installEventFilter(this);
    connect(m_sm, &QsciScintilla::textChanged, this, [this] { ++m_changeCount; });
    connect(m_sm, &TSyntaxMemo::GutterClick, this, &TEditWindow::SMGutterClick);
    BuildPopups();
}

TEditWindow::~TEditWindow()
{
    // The editors outlive this part of the window for a moment; nothing of theirs may
    // reach it any more.
    OnFlyHelp = nullptr;
    m_sm->viewport()->removeEventFilter(this);
    for (TSyntaxMemo *e : { m_sm, m_smTop, m_smLeft }) {
        e->removeEventFilter(this);
        disconnect(e, nullptr, this, nullptr);
    }
}

void TEditWindow::ApplyEditorSettings(TSyntaxMemo *e)
{
    e->SetOptions(TSyntaxMemo::DefaultOptions());
    e->SetRightMargin(80);
    e->SetTabWidth(4);
    e->SetWordWrap(false);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    e->setFrameStyle(QFrame::NoFrame);
    // With this policy a right click becomes customContextMenuRequested, the signal that
    // BuildPopups connects its menus to.
    e->setContextMenuPolicy(Qt::CustomContextMenu);
    // The font of text without highlighting: the editors' fixed-pitch font, so columns
    // stay in line when highlighting is off.
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setPointSize(11);
    // QFontInfo describes the font really found. Where "Courier New" is not installed the system
    // may put a proportional one in its place, and then the system's fixed font is taken in the
    // same size.
    if (!QFontInfo(fixed).fixedPitch()) {
        const int size = fixed.pointSize();
        fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setPointSize(size);
    }
    e->setFont(fixed);
    e->setProperty("plainFont", fixed);
    // Ctrl+[ and Ctrl+] are the program's font keys, not the editor's paragraph moves.
    QsciCommandSet *commands = e->standardCommands();
    for (int key :
        { int(Qt::Key_BracketLeft) | int(Qt::CTRL), int(Qt::Key_BracketRight) | int(Qt::CTRL) }) {
        // A command can hold the key as its main or its alternate one, and several commands may
        // share it. Each pass clears the slot that matched, so the loop ends when nothing is bound
        // to the key.
        while (QsciCommand *c = commands->boundTo(key)) {
            if (c->key() == key)
                c->setKey(0);
            else
                c->setAlternateKey(0);
        }
    }
}

// ---- focus ----

TSyntaxMemo *TEditWindow::FocusedEditor() const
{
    // The answer is the editor that had the focus last, so it holds while a menu or a dialog has
    // it. m_leftFocused counts only while m_splitFocused is set; SMEnter leaves it as it was.
    if (m_splitFocused)
        return m_leftFocused ? m_smLeft : m_smTop;
    return m_sm;
}

void TEditWindow::SMEnter()
{
    m_splitFocused = false;
}

void TEditWindow::SM_Enter()
{
    m_splitFocused = true;
    m_leftFocused = false;
}

void TEditWindow::SM_1Enter()
{
    m_splitFocused = true;
    m_leftFocused = true;
}

bool TEditWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn) {
        if (watched == m_sm)
            SMEnter();
        else if (watched == m_smTop)
            SM_Enter();
        else if (watched == m_smLeft)
            SM_1Enter();
        // Sent after the Enter methods, so a listener that asks FocusedEditor already gets the new
        // one. The caret counts as moved, since another editor's caret is now the current one.
        if (watched == m_sm || watched == m_smTop || watched == m_smLeft)
            Q_EMIT EditorChanged(watched, true);
    } else if (watched == m_sm
        && (type == QEvent::KeyPress || type == QEvent::KeyRelease
            || type == QEvent::ShortcutOverride)) {
        // Only key events are cast: any other event is no QKeyEvent.
        auto *ke = static_cast<QKeyEvent *>(event);
        // The modifiers must be Ctrl alone; Ctrl+Shift+J goes on to the editor.
        const bool templateKey = (type == QEvent::KeyPress || type == QEvent::ShortcutOverride)
            && ke->key() == Qt::Key_J && ke->modifiers() == Qt::ControlModifier;
        // Once this event is accepted, Qt delivers the same keys as a normal KeyPress, which comes
        // through this filter again and reaches ExpandTemplate below.
        if (type == QEvent::ShortcutOverride && templateKey) {
            // The editor takes Ctrl+J before any shortcut of the same keys.
            event->accept();
            return true;
        }
        if (type == QEvent::KeyPress) {
            if (templateKey) {
                ExpandTemplate();
                return true;
            }
            // SMKeyPress: a key that types something ends the focus line.
            if (!ke->text().isEmpty())
                m_sm->SetShowFocusLine(false);
        } else if (type == QEvent::KeyRelease) {
            // SMKeyUp
            if (!ke->isAutoRepeat())
                RunFlyHelp();
        }
    } else if (watched == m_sm->viewport() && type == QEvent::MouseButtonRelease) {
        // SMClick: the caret is placed by the press before this.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            RunFlyHelp();
            m_sm->SetShowFocusLine(false);
        }
    }
    // QMdiSubWindow has an event filter of its own, so whatever is not consumed above must go on
    // to it.
    return QMdiSubWindow::eventFilter(watched, event);
}

// ---- split views ----

void TEditWindow::RxSplitter1PosChanged()
{
    // The text is copied again at each move of the handle that leaves the view open. The view is a
    // snapshot: what is typed afterwards does not appear in it until the handle moves again. A red
    // handle marks an open view.
    if (m_vsplit->sizes().value(0) <= SplitShownAbove) {
        PaintHandle(m_vsplit, ButtonFace());
    } else {
        m_smTop->SetText(m_sm->Text());
        PaintHandle(m_vsplit, Qt::red);
    }
}

void TEditWindow::RxSplitter2PosChanged()
{
    // The same for the left view, whose width is the first size of the horizontal splitter.
    if (m_hsplit->sizes().value(0) <= SplitShownAbove) {
        PaintHandle(m_hsplit, ButtonFace());
    } else {
        m_smLeft->SetText(m_sm->Text());
        PaintHandle(m_hsplit, Qt::red);
    }
}

QColor TEditWindow::Splitter1Color() const
{
    return HandleColor(m_vsplit);
}

QColor TEditWindow::Splitter2Color() const
{
    return HandleColor(m_hsplit);
}

// ---- pop-up menus ----

void TEditWindow::BuildPopups()
{
    m_smPop = new QMenu(this);
    m_smPop->setObjectName(QStringLiteral("SMPop"));
    m_smPop->setAccessibleName(QStringLiteral("Editor menu"));
    QAction *clear = m_smPop->addAction(QStringLiteral("Clear Marks"));
    clear->setObjectName(QStringLiteral("ClearMarks1"));
    connect(clear, &QAction::triggered, this, [this] { ClearMarks(); });
    m_smPop->addSeparator();
    const char *captions[] = { "Cut", "Copy", "Paste", "Delete", "Select All" };
    // The tag is both the place in captions plus one and the command number in Cut1Click: tag 3 is
    // captions[2], "Paste". SMPopPopup switches on the same numbers, so a new order has to be
    // carried through all three.
    for (int tag = 1; tag <= 5; ++tag) {
        QAction *a = m_smPop->addAction(QString::fromLatin1(captions[tag - 1]));
        a->setProperty("tag", tag);
        a->setObjectName(QStringLiteral("SMPop_") + QString::fromLatin1(captions[tag - 1]));
        connect(a, &QAction::triggered, this, [this, tag] { Cut1Click(tag); });
    }
    m_smPop->addSeparator();
    // Both submenus are added to m_smPop, so it must exist by now; the order of the calls is the
    // order in the menu.
    BuildSyntaxMenu();
    BuildEncodingMenu();
    connect(m_smPop, &QMenu::aboutToShow, this, &TEditWindow::SMPopPopup);
    connect(m_sm, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // The menu acts on the editor it was opened on.
        m_sm->setFocus(Qt::PopupFocusReason);
        // Called directly too, because setFocus sends no FocusIn when the editor already has the
        // focus.
        SMEnter();
        m_smPop->popup(m_sm->mapToGlobal(p));
    });

    for (TSyntaxMemo *view : { m_smTop, m_smLeft }) {
        const bool top = view == m_smTop;
        auto *pop = new QMenu(this);
        pop->setObjectName(top ? QStringLiteral("SM_Pop") : QStringLiteral("SM_1POP"));
        pop->setAccessibleName(
            top ? QStringLiteral("Top view menu") : QStringLiteral("Left view menu"));
        QAction *copy = pop->addAction(QStringLiteral("Copy"));
        // The numbers are those of the main menu, so Cut1Click serves all three menus.
        copy->setProperty("tag", 2);
        QAction *all = pop->addAction(QStringLiteral("Select All"));
        all->setProperty("tag", 5);
        for (QAction *a : { copy, all }) {
            const int tag = a->property("tag").toInt();
            connect(a, &QAction::triggered, this, [this, tag] { Cut1Click(tag); });
        }
        (top ? m_smTopPop : m_smLeftPop) = pop;
        connect(pop, &QMenu::aboutToShow, this,
            top ? &TEditWindow::SM_PopPopup : &TEditWindow::SM_1POPPopup);
        connect(view, &QWidget::customContextMenuRequested, this,
            [this, view, pop, top](const QPoint &p) {
                // Copy and Select All go to the focused editor: the view the menu belongs to.
                view->setFocus(Qt::PopupFocusReason);
                top ? SM_Enter() : SM_1Enter();
                pop->popup(view->mapToGlobal(p));
            });
    }
}

void TEditWindow::BuildSyntaxMenu()
{
    m_syntaxMenu = m_smPop->addMenu(QStringLiteral("Change Syntax"));
    m_syntaxMenu->setObjectName(QStringLiteral("ChangeSyntax1"));
    m_syntaxMenu->setAccessibleName(QStringLiteral("Change Syntax"));
    m_syntaxGroup = new QActionGroup(m_syntaxMenu);
    // Checking one entry unchecks the others. The entry checked at first, tag 1, matches the
    // SetActiveParser(1) of the constructor.
    m_syntaxGroup->setExclusive(true);
    const char *captions[] = { "Syntax I", "Syntax II", "Syntax III", "Plain Text", "HTML" };
    for (int tag = 1; tag <= 5; ++tag) {
        QAction *a = m_syntaxMenu->addAction(QString::fromLatin1(captions[tag - 1]));
        a->setObjectName(QStringLiteral("s%1").arg(tag));
        a->setProperty("tag", tag);
        a->setCheckable(true);
        a->setChecked(tag == 1);
        m_syntaxGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, tag] { s5Click(tag); });
    }
    connect(m_syntaxMenu, &QMenu::aboutToShow, this, &TEditWindow::ChangeSyntax1Click);
}

void TEditWindow::BuildEncodingMenu()
{
    m_encodingMenu = m_smPop->addMenu(QStringLiteral("Reopen with &Encoding"));
    m_encodingMenu->setObjectName(QStringLiteral("ReopenEncoding1"));
    m_encodingMenu->setAccessibleName(QStringLiteral("Reopen with Encoding"));
    for (TTextEncoding e : { TTextEncoding::Utf8, TTextEncoding::Latin1, TTextEncoding::Windows1251,
             TTextEncoding::Windows1252 }) {
        // The name is the caption as it stands, and the check marks are found by comparing
        // captions with it. A caption changed in any way, by an accelerator for example, would no
        // longer match.
        QAction *a = m_encodingMenu->addAction(EncodingName(e));
        a->setObjectName(QStringLiteral("ReopenAs_") + EncodingName(e));
        // A click toggles the entry's own check mark, and there is no exclusive group here;
        // aboutToShow sets all marks anew before they are seen again.
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, e] {
            if (OnReopenWithEncoding)
                OnReopenWithEncoding(this, e);
        });
    }
    // The check mark shows the encoding the text is in now.
    connect(m_encodingMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction *a : m_encodingMenu->actions())
            a->setChecked(a->text() == EncodingName(m_sm->TextFormat().encoding));
    });
}

TResult TEditWindow::ReloadWithEncoding(TTextEncoding encoding)
{
    // An untitled window, or one whose file does not exist yet, keeps its text and only changes
    // the format for the coming save.
    if (m_fileName.isEmpty() || !QFileInfo(m_fileName).isFile()) {
        // Nothing on disk yet: the encoding is the one the first save writes.
        TTextFormat f = m_sm->TextFormat();
        f.encoding = encoding;
        f.bom = false;
        m_sm->SetTextFormat(f);
        return TResult::Ok();
    }
    // Taken before loading, which replaces the text. Note that SetCaret wants the column first.
    const int line = m_sm->CaretLine(), column = m_sm->CaretColumn();
    const TTextFileResult r = m_sm->LoadFromFile(m_fileName, encoding, /*force=*/true);
    if (!r)
        return TResult::Error(r.error);
    m_sm->SetCaret(column, line);
    // The file has just been read, so ChangedOnDisk must compare with this state from now on.
    StampFile();
    return TResult::Ok();
}

void TEditWindow::SMPopPopup()
{
    const bool sel = m_sm->HasSelection();
    const bool ro = m_sm->ReadOnly();
    for (QAction *a : m_smPop->actions()) {
        // Entries without a tag (Clear Marks, the separators and the submenus) give 0 and stay as
        // they are, as does Select All with 5. Cut and Delete need a selection and a writable
        // text, Copy just a selection.
        switch (a->property("tag").toInt()) {
        case 1:
        case 4:
            a->setEnabled(sel && !ro);
            break;
        case 2:
            a->setEnabled(sel);
            break;
        case 3:
            a->setEnabled(m_sm->CanPaste());
            break; // text on the clipboard, writable
        default:
            break;
        }
    }
}

void TEditWindow::SM_PopPopup()
{
    // Only Copy depends on the selection; Select All stays enabled.
    for (QAction *a : m_smTopPop->actions())
        if (a->property("tag").toInt() == 2)
            a->setEnabled(m_smTop->HasSelection());
}

void TEditWindow::SM_1POPPopup()
{
    for (QAction *a : m_smLeftPop->actions())
        if (a->property("tag").toInt() == 2)
            a->setEnabled(m_smLeft->HasSelection());
}

void TEditWindow::ChangeSyntax1Click()
{
    int current = m_sm->ActiveParser();
    // A parser number outside the menu is shown as Syntax I; the editor's parser itself is not
    // changed by this.
    if (current < 1 || current > 5)
        current = 1;
    for (QAction *a : m_syntaxMenu->actions())
        a->setChecked(a->property("tag").toInt() == current);
}

void TEditWindow::s5Click(int tag)
{
    if (tag >= 1 && tag <= 5)
        m_sm->SetActiveParser(tag);
}

void TEditWindow::Cut1Click(int tag)
{
    // Cut, Paste and Delete go to the main editor whatever has the focus, as the views are
    // read-only. Copy and Select All follow the focus.
    switch (tag) {
    case 1:
        m_sm->CutToClipboard();
        break;
    case 2:
        FocusedEditor()->CopyToClipboard();
        break;
    case 3:
        m_sm->PasteFromClipboard();
        break;
    case 4:
        m_sm->ClearSelection();
        break;
    case 5:
        FocusedEditor()->SelectAll();
        break;
    default:
        break;
    }
}

// ---- marks ----

void TEditWindow::SMGutterClick(int line)
{
    // Lines count from 1, and a click below the last line is ignored.
    if (line < 1 || line > m_sm->LineCount())
        return;
    // A click toggles. The mark and the red line colours are set and removed together, so the mark
    // alone tells which way to go.
    if (m_sm->HasLineMark(line, TSyntaxMemo::GutterMark)) {
        m_sm->ClearLineMark(line, TSyntaxMemo::GutterMark);
        m_sm->ResetLineColors(line);
    } else {
        m_sm->SetLineMark(line, TSyntaxMemo::GutterMark);
        m_sm->SetLineColors(line, Qt::red, Qt::white);
    }
    m_sm->viewport()->update();
}

void TEditWindow::ClearMarks()
{
    m_sm->ClearMarks();
}

void TEditWindow::HighlightFoundText(int line, int column, int length)
{
    // The length becomes an end column: column 5 with length 4 is kept and highlighted as 5 to 9.
    m_found = { true, line, column, column + length };
    m_sm->HighlightRange(line, column, column + length);
}

// ---- fly help ----

void TEditWindow::RunFlyHelp()
{
    if (OnFlyHelp)
        OnFlyHelp(this);
}

void TEditWindow::ShowFlyHelp(const QString &text)
{
    m_flyPanel->setText(text);
    m_flyPanel->show();
}

void TEditWindow::HideFlyHelp()
{
    m_flyPanel->hide();
}

bool TEditWindow::FlyHelpVisible() const
{
    // isHidden tells whether the strip itself was hidden. isVisible would also be false whenever
    // the window around it is not shown.
    return !m_flyPanel->isHidden();
}

QString TEditWindow::FlyHelpText() const
{
    return m_flyPanel->text();
}

// ---- code templates ----

QString TEditWindow::WordBeforeCaret() const
{
    // Columns count code points, so the line is walked as code points too.
    const QList<uint> ucs = QStringView(m_sm->LineText(m_sm->CaretLine())).toUcs4();
    // The caret column starts at 1, so one less is the number of characters before the caret, held
    // within the line's length. In "  for" with the caret at column 6, col is 5, start walks back
    // to 2 and the word is "for".
    const int col = qBound(0, m_sm->CaretColumn() - 1, int(ucs.size()));
    int start = col;
    while (start > 0 && IsWordChar(char32_t(ucs[start - 1])))
        --start;
    return QString::fromUcs4(
        reinterpret_cast<const char32_t *>(ucs.constData()) + start, col - start);
}

bool TEditWindow::ExpandTemplate()
{
    // Returns true only when a template was inserted. Opening the list gives false, as the text is
    // unchanged at that point.
    if (m_sm->ReadOnly())
        return false;
    const QString word = WordBeforeCaret();
    if (!word.isEmpty()) {
        // A matching name is expanded at once and replaces the typed word. Otherwise the list
        // opens with the word as its filter, provided there are templates at all.
        if (const TCodeTemplate *t = FindTemplate(m_templates, word)) {
            InsertTemplateBody(*t, int(CharCount(word)));
            return true;
        }
    }
    if (!m_templates.isEmpty())
        ShowTemplateList(word);
    return false;
}

bool TEditWindow::InsertTemplate(const QString &name)
{
    const TCodeTemplate *t = FindTemplate(m_templates, name);
    if (!t || m_sm->ReadOnly())
        return false;
    const QString word = WordBeforeCaret();
    // The typed word is replaced only if the template's name begins with it: "fo" gives way to
    // "for", while an unrelated word stays and the body follows it.
    const bool replace = !word.isEmpty() && t->name.startsWith(word, Qt::CaseInsensitive);
    InsertTemplateBody(*t, replace ? int(CharCount(word)) : 0);
    return true;
}

void TEditWindow::InsertTemplateBody(const TCodeTemplate &t, int replaceChars)
{
    const QString line = m_sm->LineText(m_sm->CaretLine());
    qsizetype n = 0;
    // The indent is the caret line's own leading blanks, tabs kept as tabs, so the template lines
    // up with its surroundings.
    while (n < line.size() && (line.at(n) == QLatin1Char(' ') || line.at(n) == QLatin1Char('\t')))
        ++n;
    const QString indent = line.left(n);
    QString eol;
    switch (m_sm->eolMode()) {
    case QsciScintilla::EolWindows:
        eol = QStringLiteral("\r\n");
        break;
    case QsciScintilla::EolMac:
        eol = QStringLiteral("\r");
        break;
    default:
        eol = QStringLiteral("\n");
        break;
    }

    QStringList lines = t.body.split(QLatin1Char('\n'));
    // Starts at the second line: the first one goes in at the caret, where the indent already
    // stands. Empty lines get none, which avoids trailing blanks.
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            lines[i].prepend(indent);
    QString text = lines.join(eol);
    // The first "|" marks where the caret goes and is taken out; later ones remain as text. It is
    // looked for after indenting and joining, so its offset includes the added blanks and line
    // ends.
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    if (bar >= 0)
        text.remove(bar, 1);

    // In editor positions (bytes): the word ends at the caret; a selection is dropped.
    using Base = QsciScintillaBase;
    const long caret = m_sm->SendScintilla(Base::SCI_GETCURRENTPOS);
    long start = caret;
    // Steps back by whole characters, since one may take several bytes: for a word with an "é" the
    // byte position moves further than the character count.
    for (int i = 0; i < replaceChars && start > 0; ++i)
        start = m_sm->SendScintilla(Base::SCI_POSITIONBEFORE, static_cast<unsigned long>(start));
    // Grouped, so that a single undo takes the template out and brings the typed word back.
    m_sm->beginUndoAction();
    m_sm->SendScintilla(Base::SCI_SETSEL, static_cast<unsigned long>(start), caret);
    m_sm->SetSelText(text);
    m_sm->endUndoAction();
    // bar counts QChars but the editor wants bytes, so the text before it is measured in UTF-8.
    // With the body "if (|)" the caret lands 4 bytes after start; without a "|" it stays where
    // SetSelText left it.
    if (bar >= 0)
        m_sm->SendScintilla(Base::SCI_GOTOPOS,
            static_cast<unsigned long>(start + long(text.left(bar).toUtf8().size())));
}

void TEditWindow::ShowTemplateList(const QString &word)
{
    QVector<const TCodeTemplate *> shown;
    if (!word.isEmpty())
        for (const TCodeTemplate &t : m_templates)
            if (t.name.startsWith(word, Qt::CaseInsensitive))
                shown << &t;
    // When no name begins with the word, or there is no word, all templates are offered.
    if (shown.isEmpty())
        for (const TCodeTemplate &t : m_templates)
            shown << &t;

    // popup() returns at once, so the menu has to outlive this call and is removed only when the
    // next list is built.
    delete m_templateList;
    m_templateList = new QMenu(this);
    m_templateList->setObjectName(QStringLiteral("TemplateList"));
    m_templateList->setAccessibleName(QStringLiteral("Code templates"));
    for (const TCodeTemplate *t : std::as_const(shown)) {
        const QString caption
            = t->description.isEmpty() ? t->name : t->name + QStringLiteral(" | ") + t->description;
        // Captions are plain text: an "&" in a name is no accelerator.
        QAction *a = m_templateList->addAction(
            QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
        a->setData(t->name);
        // The name is captured by value: the menu stays open after shown is gone, and
        // InsertTemplate looks the template up again by name.
        const QString name = t->name;
        connect(a, &QAction::triggered, this, [this, name] { InsertTemplate(name); });
    }
    // The first entry is preselected, so Enter takes it without an arrow key.
    if (!m_templateList->actions().isEmpty())
        m_templateList->setActiveAction(m_templateList->actions().first());

    const long pos = m_sm->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const int x = int(m_sm->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = int(m_sm->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos));
    // Scintilla counts lines from 0 and CaretLine from 1. Adding the line's height puts the menu
    // below the caret's line instead of over it.
    const int h = int(m_sm->SendScintilla(
        QsciScintillaBase::SCI_TEXTHEIGHT, static_cast<unsigned long>(m_sm->CaretLine() - 1)));
    m_templateList->popup(m_sm->viewport()->mapToGlobal(QPoint(x, y + h)));
}

QString TEditWindow::CaptionFor(const QString &name, const QString &projtpath) const
{
    if (name.isEmpty())
        return QStringLiteral("<<untitled>>");
    const QString dir = DirectoryPart(NativeSeparators(name));
    // Only a file directly in the project directory is shown by its bare name; one in a
    // subdirectory or elsewhere keeps the full path. Case is ignored in the comparison.
    if (dir.toUpper() != NativeSeparators(projtpath).toUpper())
        return name;
    return FileNamePart(name);
}

void TEditWindow::LoadIntoWindow(const QString &nameIn, const QString &projtpath)
{
    // An empty name means the window's own file, so the same call serves as a reload.
    const QString name = nameIn.isEmpty() ? m_fileName : nameIn;
    if (name.isEmpty())
        return;
    m_loadError.clear();
    const QString onDisk = ResolveExistingPath(name);
    // A name with no file behind it is no error: nothing is loaded, and the window takes the name
    // for its first save.
    if (!onDisk.isEmpty() && QFileInfo(onDisk).isFile()) {
        const TTextFileResult r = m_sm->LoadFromFile(onDisk, m_fallbackEncoding);
        if (!r) {
            // The window must not take the name of a file it could not read: its next
            // save would replace that file with whatever the window holds.
            m_loadError = r.error;
            return;
        }
    }
    // The window shows the file's real name; a new file keeps the name it was given.
    const QString real = onDisk.isEmpty() ? NativeSeparators(name) : onDisk;
    // The document name is the file name without its directory; the window state is stored under
    // it as a section.
    m_docName = FileNamePart(real);
    setWindowTitle(CaptionFor(real, projtpath));
    m_fileName = real;
    StampFile();
}

TResult TEditWindow::SaveWindow()
{
    // A window without a file name reports success without writing anything. A caller that wants a
    // file must go through RenameWindow.
    if (m_fileName.isEmpty())
        return TResult::Ok();
    const TTextFileResult r = m_sm->SaveToFile(m_fileName);
    if (!r)
        return TResult::Error(
            r.error.isEmpty() ? QStringLiteral("Cannot create file %1").arg(m_fileName) : r.error);
    m_docName = FileNamePart(m_fileName);
    // Without a new stamp the window's own save would look like a change from outside.
    StampFile();
    return TResult::Ok();
}

TResult TEditWindow::RenameWindow(const QString &name, const QString &projtpath)
{
    const QString oldName = m_fileName, oldDoc = m_docName, oldCaption = windowTitle();
    m_docName = FileNamePart(name);
    setWindowTitle(CaptionFor(name, projtpath));
    // The new name has to be in place before the save, because SaveWindow writes to m_fileName.
    // The three old values are kept for the way back.
    m_fileName = NativeSeparators(name);
    const TResult saved = SaveWindow();
    if (saved)
        return saved;
    // A failed save keeps the window as it was.
    m_fileName = oldName;
    m_docName = oldDoc;
    setWindowTitle(oldCaption);
    return saved;
}

void TEditWindow::StampFile()
{
    QFileInfo fi(m_fileName);
    if (!m_fileName.isEmpty() && fi.isFile()) {
        m_stampSize = fi.size();
        m_stampTime = fi.lastModified();
    } else {
        // With no file the time becomes invalid, which makes ChangedOnDisk report a file that
        // turns up under this name later.
        m_stampSize = 0;
        m_stampTime = QDateTime();
    }
}

bool TEditWindow::ChangedOnDisk() const
{
    if (m_fileName.isEmpty())
        return false;
    QFileInfo fi(m_fileName);
    if (!fi.isFile())
        return false;
    // Another size or a later time counts as changed. A file that is gone was already answered
    // with false above.
    return fi.size() != m_stampSize || !m_stampTime.isValid() || fi.lastModified() > m_stampTime;
}

void TEditWindow::SaveWindowState(const QString &winStateFile)
{
    if (m_docName.isEmpty() || winStateFile.isEmpty())
        return;
    TProfileFile ini(winStateFile);
    // 1 is maximized, 2 minimized and 0 a normal window.
    const int state = isMaximized() ? 1 : isMinimized() ? 2 : 0;
    const QRect r = geometry();
    ini.WriteInteger(m_docName, QStringLiteral("State"), state);
    ini.WriteInteger(m_docName, QStringLiteral("Left"), r.left());
    ini.WriteInteger(m_docName, QStringLiteral("Top"), r.top());
    ini.WriteInteger(m_docName, QStringLiteral("Width"), r.width());
    ini.WriteInteger(m_docName, QStringLiteral("Height"), r.height());
    ini.WriteInteger(m_docName, QStringLiteral("CurX"), m_sm->CaretColumn());
    ini.WriteInteger(m_docName, QStringLiteral("CurY"), m_sm->CaretLine());
    ini.WriteInteger(m_docName, QStringLiteral("SelSt"), int(m_sm->SelStart()));
    ini.WriteInteger(m_docName, QStringLiteral("SelL"), int(m_sm->SelLength()));
    ini.Save(); // a window state that cannot be written is not worth a question
}

void TEditWindow::RestoreWindowState(const QString &winStateFile)
{
    if (m_docName.isEmpty() || winStateFile.isEmpty())
        return;
    const TProfileFile ini(ResolvePathOrSelf(winStateFile));
    if (!ini.SectionExists(m_docName))
        return;
    const int curX = ini.ReadInteger(m_docName, QStringLiteral("CurX"), 1);
    const int curY = ini.ReadInteger(m_docName, QStringLiteral("CurY"), 1);
    m_sm->SetCaret(curX, curY);
    const int selSt = ini.ReadInteger(m_docName, QStringLiteral("SelSt"), 1);
    const int selL = ini.ReadInteger(m_docName, QStringLiteral("SelL"), 0);
    // The stored selection is applied only when there is one: a bare SelSt would move
    // the caret away from CurX, CurY.
    if (selL > 0)
        m_sm->Select(selSt, selL);
    // A maximized window keeps the size it has; the caret and the selection are restored all the
    // same.
    if (isMaximized())
        return;
    QRect r = geometry();
    // Stored numbers come from a file anyone can edit: keep them to what a screen can be.
    constexpr int kMaxCoord = 32767;
    const int left
        = qBound(-kMaxCoord, ini.ReadInteger(m_docName, QStringLiteral("Left"), 0), kMaxCoord);
    const int top
        = qBound(-kMaxCoord, ini.ReadInteger(m_docName, QStringLiteral("Top"), 0), kMaxCoord);
    // Width and height cannot go below 0, while left and top may be negative. A stored 40000
    // becomes 32767.
    const int width = qBound(0, ini.ReadInteger(m_docName, QStringLiteral("Width"), 0), kMaxCoord);
    const int height
        = qBound(0, ini.ReadInteger(m_docName, QStringLiteral("Height"), 0), kMaxCoord);
    // 0 stands for "not stored" and leaves the current value. moveLeft and moveTop shift the
    // rectangle with its size unchanged; setWidth and setHeight then move only its right and
    // bottom edges.
    if (left != 0)
        r.moveLeft(left);
    if (top != 0)
        r.moveTop(top);
    if (width != 0)
        r.setWidth(width);
    if (height != 0)
        r.setHeight(height);
    setGeometry(r);
}

void TEditWindow::closeEvent(QCloseEvent *event)
{
    // Set while OnCanClose is asked and taken back when it refuses, so a refused close leaves the
    // window as usable as before.
    m_closing = true;
    if (OnCanClose && !OnCanClose(this)) {
        m_closing = false;
        event->ignore();
        return;
    }
    event->accept();
    // Nothing calls back into the main window once the window is on its way out.
    auto closed = std::move(OnClosed);
    OnCanClose = nullptr;
    OnActivated = nullptr;
    OnFlyHelp = nullptr;
    OnReopenWithEncoding = nullptr;
    // Called through the local copy when the other callbacks are already empty, so whatever it
    // sets off cannot reach the owner through them.
    if (closed)
        closed(this);
    QMdiSubWindow::closeEvent(event);
}

} // namespace keldo
