// A document window: editors, split views, document fields and window state.
#include "shell/teditwindow.h"

#include "platform/paths.h"
#include "platform/profilefile.h"
#include "shell/tsyntaxmemo.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QVBoxLayout>

namespace keldo {

namespace {

// Split views show snapshots; more than this many pixels open counts as shown.
constexpr int kSplitShown = 20;

// Runs one document window: a main editor that is loaded and saved, and two read-only views that
// receive copies of its text when a splitter moves. The file name, document name and disk stamp
// change together: loading, saving and renaming all end in StampFile(), and ChangedOnDisk() later
// compares the file with that stamp. An event filter remembers which editor had the focus last,
// and the edit commands choose their target from it. Closing asks the owner through OnCanClose
// first and reports through OnClosed after.
void PaintSplitter(QSplitter *s, bool red)
{
    s->setStyleSheet(red ? QStringLiteral("QSplitter::handle { background: red; }") : QString());
}

} // namespace

TEditWindow::TEditWindow(QWidget *parent) : QMdiSubWindow(parent)
{
    // A close that goes through also deletes the window, so whoever keeps a pointer to it has to
    // drop it when OnClosed is called.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("<<untitled>>"));
    setAccessibleName(QStringLiteral("Document window"));

    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_hsplit = new QSplitter(Qt::Horizontal, body);
    m_hsplit->setObjectName(QStringLiteral("RxSplitter2"));
    m_hsplit->setHandleWidth(6);
    // A splitter takes its children in the order they are created. The split view has to come
    // first in each splitter, because setCollapsible(0), setSizes() and SplitterMoved() all
    // address it as index 0.
    m_smLeft = new TSyntaxMemo(m_hsplit);
    m_smLeft->setObjectName(QStringLiteral("SM_1"));
    m_smLeft->setAccessibleName(QStringLiteral("Left split view"));

    m_vsplit = new QSplitter(Qt::Vertical, m_hsplit);
    m_vsplit->setObjectName(QStringLiteral("RxSplitter1"));
    m_vsplit->setHandleWidth(5);
    m_smTop = new TSyntaxMemo(m_vsplit);
    m_smTop->setObjectName(QStringLiteral("SM_"));
    m_smTop->setAccessibleName(QStringLiteral("Top split view"));
    m_sm = new TSyntaxMemo(m_vsplit);
    m_sm->setObjectName(QStringLiteral("SM"));
    m_sm->setAccessibleName(QStringLiteral("Editor"));

    for (TSyntaxMemo *view : {m_smTop, m_smLeft}) {
        view->SetReadOnly(true);
        view->setPaper(QColor(192, 192, 192));
        view->setProperty("tag", 2000);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
    }
    m_sm->setProperty("tag", 1000);
    m_sm->setContextMenuPolicy(Qt::CustomContextMenu);

    m_vsplit->setCollapsible(0, true);
    m_hsplit->setCollapsible(0, true);
    // Size 0 for the first pane starts both split views collapsed, leaving the whole area to the
    // main editor. setSizes() does not emit splitterMoved, so no text is copied here.
    m_vsplit->setSizes({0, 1});
    m_hsplit->setSizes({0, 1});
    connect(m_vsplit, &QSplitter::splitterMoved, this, &TEditWindow::SplitterMoved);
    connect(m_hsplit, &QSplitter::splitterMoved, this, &TEditWindow::SplitterMoved);

    m_flyPanel = new QLabel(body);
    m_flyPanel->setObjectName(QStringLiteral("Panel1"));
    m_flyPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_flyPanel->hide();

    layout->addWidget(m_hsplit, 1);
    layout->addWidget(m_flyPanel);
    setWidget(body);

    // The filter reports focus changes and the Change signal reports edits and caret moves; both
    // reach the owner as EditorChanged with the editor concerned.
    for (TSyntaxMemo *e : {m_sm, m_smTop, m_smLeft}) {
        e->installEventFilter(this);
        connect(e, &TSyntaxMemo::Change, this,
                [this, e](bool caretMoved) { Q_EMIT EditorChanged(e, caretMoved); });
    }
    BuildPopups();
}

TEditWindow::~TEditWindow() = default;

// Answers from the flags set in eventFilter(), not from the current focus, so the answer holds
// while a menu or another window has the focus. m_leftFocused counts only while m_splitFocused is
// true.
TSyntaxMemo *TEditWindow::FocusedEditor() const
{
    if (m_splitFocused)
        return m_leftFocused ? m_smLeft : m_smTop;
    return m_sm;
}

bool TEditWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_sm) {
            m_splitFocused = false;
        } else if (watched == m_smTop) {
            m_splitFocused = true;
            m_leftFocused = false;
        } else if (watched == m_smLeft) {
            m_splitFocused = true;
            m_leftFocused = true;
        }
        // Sent with caretMoved true although the caret stayed put: the active editor is now
        // another one, so a listener showing the caret position has to read it again.
        if (watched == m_sm || watched == m_smTop || watched == m_smLeft)
            Q_EMIT EditorChanged(watched, true);
    }
    // Focus events are only observed here; the base class still decides whether an event is
    // filtered out.
    return QMdiSubWindow::eventFilter(watched, event);
}

// Runs for a move of either splitter and handles both. At 20 pixels a view counts as hidden, at 21
// as shown. A shown view gets the whole text again on each move, so later edits in the main editor
// do not appear in it until a splitter moves once more.
void TEditWindow::SplitterMoved()
{
    const bool topShown = m_vsplit->sizes().value(0) > kSplitShown;
    PaintSplitter(m_vsplit, topShown);
    if (topShown)
        m_smTop->SetText(m_sm->Text());
    const bool leftShown = m_hsplit->sizes().value(0) > kSplitShown;
    PaintSplitter(m_hsplit, leftShown);
    if (leftShown)
        m_smLeft->SetText(m_sm->Text());
}

void TEditWindow::BuildPopups()
{
    m_smPop = new QMenu(this);
    m_smPop->setObjectName(QStringLiteral("SMPop"));
    QAction *clear = m_smPop->addAction(QStringLiteral("Clear Marks"));
    connect(clear, &QAction::triggered, this, [this] { ClearMarks(); });
    m_smPop->addSeparator();
    const char *captions[] = {"Cut", "Copy", "Paste", "Delete", "Select All"};
    // Tags run from 1 to 5 and are what Cut1Click() switches on; the caption is at tag - 1, so tag
    // 3 is "Paste". The order of the captions must therefore match the cases there.
    for (int tag = 1; tag <= 5; ++tag) {
        QAction *a = m_smPop->addAction(QString::fromLatin1(captions[tag - 1]));
        a->setProperty("tag", tag);
        a->setObjectName(QStringLiteral("SMPop_") + QString::fromLatin1(captions[tag - 1]));
        connect(a, &QAction::triggered, this, [this, tag] { Cut1Click(tag); });
    }
    connect(m_smPop, &QMenu::aboutToShow, this, [this] {
        const bool sel = m_sm->HasSelection();
        const bool ro = m_sm->ReadOnly();
        const bool clip = m_sm->CanPaste();
        // Enabled states are worked out anew each time the menu opens. Clear Marks and the
        // separator have no tag, which reads as 0, and so fall to the default case like Select
        // All.
        for (QAction *a : m_smPop->actions()) {
            switch (a->property("tag").toInt()) {
            case 1: case 4: a->setEnabled(sel && !ro); break;
            case 2: a->setEnabled(sel); break;
            case 3: a->setEnabled(clip); break;
            default: break;
            }
        }
    });
    connect(m_sm, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_smPop->popup(m_sm->mapToGlobal(p)); });

    for (TSyntaxMemo *view : {m_smTop, m_smLeft}) {
        auto *pop = new QMenu(this);
        pop->setObjectName(view == m_smTop ? QStringLiteral("SM_Pop") : QStringLiteral("SM_1POP"));
        QAction *copy = pop->addAction(QStringLiteral("Copy"));
        copy->setProperty("tag", 2);
        QAction *all = pop->addAction(QStringLiteral("Select All"));
        all->setProperty("tag", 5);
        // These actions work directly on their own view, without Cut1Click() and the focus flags,
        // so each menu acts on the view it was opened over.
        connect(copy, &QAction::triggered, view, [view] { view->CopyToClipboard(); });
        connect(all, &QAction::triggered, view, [view] { view->SelectAll(); });
        connect(pop, &QMenu::aboutToShow, view,
                [view, copy] { copy->setEnabled(view->hasSelectedText()); });
        connect(view, &QWidget::customContextMenuRequested, view,
                [view, pop](const QPoint &p) { pop->popup(view->mapToGlobal(p)); });
    }
}

// Cut, Paste and Delete go to the main editor whatever has the focus, since the split views are
// read-only. Copy and Select All change no text and follow the focus.
void TEditWindow::Cut1Click(int tag)
{
    switch (tag) {
    case 1: m_sm->CutToClipboard(); break;
    case 2: FocusedEditor()->CopyToClipboard(); break;
    case 3: m_sm->PasteFromClipboard(); break;
    case 4: m_sm->ClearSelection(); break;
    case 5: FocusedEditor()->SelectAll(); break;
    default: break;
    }
}

void TEditWindow::ClearMarks()
{
    m_sm->ClearMarks();
}

QString TEditWindow::CaptionFor(const QString &name, const QString &projtpath) const
{
    if (name.isEmpty())
        return QStringLiteral("<<untitled>>");
    // The directories are compared without regard to case, but otherwise as plain strings:
    // projtpath must end as DirectoryPart() ends its result, separator included or not, or the
    // full name is shown.
    const QString dir = DirectoryPart(NativeSeparators(name));
    if (dir.toUpper() != NativeSeparators(projtpath).toUpper())
        return name;
    return FileNamePart(name);
}

void TEditWindow::LoadIntoWindow(const QString &nameIn, const QString &projtpath)
{
    // An empty name means a reload of the window's current file; an untitled window has none, and
    // nothing happens.
    const QString name = nameIn.isEmpty() ? m_fileName : nameIn;
    if (name.isEmpty())
        return;
    m_loadError.clear();
    const QString onDisk = ResolveExistingPath(name);
    // For a file that does not exist yet the editor's text is left alone and no error is set, but
    // the window still takes the name.
    if (!onDisk.isEmpty() && QFileInfo(onDisk).isFile()) {
        const TTextFileResult r = m_sm->LoadFromFile(onDisk, m_fallbackEncoding);
        if (!r)
            m_loadError = r.error;
    }
    // The window shows the file's real name; a new file keeps the name it was given.
    const QString real = onDisk.isEmpty() ? NativeSeparators(name) : onDisk;
    m_docName = FileNamePart(real);
    setWindowTitle(CaptionFor(real, projtpath));
    m_fileName = real;
    // Has to follow the assignment of m_fileName, because StampFile() looks at the file of that
    // name.
    StampFile();
}

bool TEditWindow::SaveWindow(QString *error)
{
    // An untitled window returns true with nothing written, so a caller who wants a file must give
    // it a name first, as RenameWindow() does.
    if (m_fileName.isEmpty())
        return true;
    const TTextFileResult r = m_sm->SaveToFile(m_fileName);
    if (!r) {
        if (error)
            *error = r.error.isEmpty() ? QStringLiteral("Cannot create file %1").arg(m_fileName)
                                       : r.error;
        return false;
    }
    m_docName = FileNamePart(m_fileName);
    // Stamped again after writing, or ChangedOnDisk() would take the window's own save for a
    // change from outside.
    StampFile();
    return true;
}

bool TEditWindow::RenameWindow(const QString &name, const QString &projtpath, QString *error)
{
    // SaveWindow() writes to m_fileName, so the new name has to be in place before the save; the
    // old values are kept to undo that if it fails.
    const QString oldName = m_fileName, oldDoc = m_docName, oldCaption = windowTitle();
    m_docName = FileNamePart(name);
    setWindowTitle(CaptionFor(name, projtpath));
    m_fileName = NativeSeparators(name);
    if (SaveWindow(error))
        return true;
    // A failed save keeps the window as it was.
    m_fileName = oldName;
    m_docName = oldDoc;
    setWindowTitle(oldCaption);
    return false;
}

void TEditWindow::StampFile()
{
    QFileInfo fi(m_fileName);
    if (!m_fileName.isEmpty() && fi.isFile()) {
        m_stampSize = fi.size();
        m_stampTime = fi.lastModified();
    } else {
        // An invalid time marks that there was no file to stamp. ChangedOnDisk() relies on it.
        m_stampSize = 0;
        m_stampTime = QDateTime();
    }
}

bool TEditWindow::ChangedOnDisk() const
{
    if (m_fileName.isEmpty())
        return false;
    QFileInfo fi(m_fileName);
    // A deleted file does not count as changed.
    if (!fi.isFile())
        return false;
    // The invalid time covers a file created since the stamp: a new, empty file has size 0 like
    // the stamp, yet is reported. With equal sizes, a time equal to or older than the stamp is not
    // a change.
    return fi.size() != m_stampSize || !m_stampTime.isValid() || fi.lastModified() > m_stampTime;
}

void TEditWindow::SaveWindowState(const QString &winStateFile)
{
    if (m_docName.isEmpty() || winStateFile.isEmpty())
        return;
    TProfileFile ini(winStateFile);
    const int state = isMaximized() ? 1 : isMinimized() ? 2 : 0;
    const QRect r = geometry();
    // The section is named after the document without its directory, so files of the same name in
    // different directories share one entry.
    ini.WriteInteger(m_docName, QStringLiteral("State"), state);
    ini.WriteInteger(m_docName, QStringLiteral("Left"), r.left());
    ini.WriteInteger(m_docName, QStringLiteral("Top"), r.top());
    ini.WriteInteger(m_docName, QStringLiteral("Width"), r.width());
    ini.WriteInteger(m_docName, QStringLiteral("Height"), r.height());
    ini.WriteInteger(m_docName, QStringLiteral("CurX"), m_sm->CaretColumn());
    ini.WriteInteger(m_docName, QStringLiteral("CurY"), m_sm->CaretLine());
    ini.WriteInteger(m_docName, QStringLiteral("SelSt"), int(m_sm->SelStart()));
    ini.WriteInteger(m_docName, QStringLiteral("SelL"), int(m_sm->SelLength()));
    ini.Save();  // a window state that cannot be written is not worth a question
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
    // The caret is set before the selection, so that a stored selection has the last word on where
    // the caret ends up.
    m_sm->SetCaret(curX, curY);
    const int selSt = ini.ReadInteger(m_docName, QStringLiteral("SelSt"), 1);
    const int selL = ini.ReadInteger(m_docName, QStringLiteral("SelL"), 0);
    // The stored selection is applied only when there is one: a bare SelSt would move
    // the caret away from CurX, CurY.
    if (selL > 0)
        m_sm->Select(selSt, selL);
    QRect r = geometry();
    const int left = ini.ReadInteger(m_docName, QStringLiteral("Left"), 0);
    const int top = ini.ReadInteger(m_docName, QStringLiteral("Top"), 0);
    const int width = ini.ReadInteger(m_docName, QStringLiteral("Width"), 0);
    const int height = ini.ReadInteger(m_docName, QStringLiteral("Height"), 0);
    // 0 also stands for a missing entry and leaves that value as it is: with Left 40 and Top 0 the
    // window moves to x = 40 and keeps its y. moveLeft() and moveTop() keep the size, so the order
    // of the four does not matter.
    if (left != 0)
        r.moveLeft(left);
    if (top != 0)
        r.moveTop(top);
    if (width != 0)
        r.setWidth(width);
    if (height != 0)
        r.setHeight(height);
    if (!isMaximized())
        setGeometry(r);
}

void TEditWindow::closeEvent(QCloseEvent *event)
{
    // Set before the question, so that code run by OnCanClose can already see Closing(); a refusal
    // sets it back.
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
    if (closed)
        closed(this);
    QMdiSubWindow::closeEvent(event);
}

} // namespace keldo
