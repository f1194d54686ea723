// A document window: the main editor, two read-only split views behind splitters, the
// fly-help strip, the pop-up menus, code templates, and the document fields (file name,
// stamp) that the main window's document commands work with.
#pragma once

#include <QDateTime>
#include <QMdiSubWindow>
#include <QVector>

#include "config/templatefile.h"
#include "platform/codepages.h"
#include "platform/result.h"
#include <functional>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QSplitter;

namespace keldo
{

class TSyntaxMemo;

class TEditWindow : public QMdiSubWindow
{
    Q_OBJECT
public:
    explicit TEditWindow(QWidget *parent = nullptr);
    ~TEditWindow() override;

    TSyntaxMemo *SM() const { return m_sm; } // main editor, tag 1000
    TSyntaxMemo *SM_() const { return m_smTop; } // top split view, tag 2000
    TSyntaxMemo *SM_1() const { return m_smLeft; } // left split view, tag 2000
    // The split view that has (or last had) the focus, else the main editor.
    TSyntaxMemo *FocusedEditor() const;
    bool SplitViewFocused() const { return m_splitFocused; }
    bool LeftViewFocused() const { return m_leftFocused; } // which split view: true = SM_1
    // Marks the main editor as the focused editor (a new window, activation).
    void SMEnter();
    void SM_Enter();
    void SM_1Enter();

    QString FileName() const { return m_fileName; } // full name; empty when untitled
    QString DocName() const { return m_docName; } // file name without directory
    void SetDocName(const QString &n) { m_docName = n; }

    // The window's document operations.
    void LoadIntoWindow(const QString &name, const QString &projtpath);
    TResult SaveWindow(); // fails with the message when the file could not be written
    TResult RenameWindow(const QString &name, const QString &projtpath);
    void StampFile();
    bool ChangedOnDisk() const;
    QString CaptionFor(const QString &name, const QString &projtpath) const;
    void SaveWindowState(const QString &winStateFile);
    void RestoreWindowState(const QString &winStateFile);
    qint64 StampSize() const { return m_stampSize; }
    QDateTime StampTime() const { return m_stampTime; }
    QString LastLoadError() const { return m_loadError; }
    // Counts the main editor's text changes, so that a refusal is told once per change.
    quint64 ChangeCount() const { return m_changeCount; }
    // Auto-save: the change count at which this window's last auto-save was refused
    // (shown to the user once); a new change lets the next refusal be told again.
    bool AutoSaveRefusedNow() const { return m_refusedAt == m_changeCount; }
    void NoteAutoSaveRefused() { m_refusedAt = m_changeCount; }
    // Reads the file again in that encoding, whatever its bytes are; a window whose file
    // is not on disk yet keeps its text and saves in that encoding. False and the message
    // when the file cannot be read so.
    TResult ReloadWithEncoding(TTextEncoding encoding);
    QMenu *ReopenEncodingMenu() const { return m_encodingMenu; }
    // The code page of files that are not valid UTF-8 (a setting).
    void SetFallbackEncoding(TTextEncoding e) { m_fallbackEncoding = e; }

    // ---- Split views ----
    QSplitter *RxSplitter1() const { return m_vsplit; } // SM_ above SM
    QSplitter *RxSplitter2() const { return m_hsplit; } // SM_1 left of the rest
    // Run after every move of the splitter: a view more than 20 pixels open gets a copy
    // of the main text and a red splitter; a smaller one the button-face colour.
    void RxSplitter1PosChanged();
    void RxSplitter2PosChanged();
    QColor Splitter1Color() const;
    QColor Splitter2Color() const;
    static constexpr int SplitShownAbove = 20; // pixels

    // ---- Edit commands of the menu and the pop-up menus, by tag ----
    // Tags 1 to 5: cut, copy, paste, delete, select all. Copy and select all work on the
    // view that has the focus; the others change the text, so they go to the main view.
    void Cut1Click(int tag);

    // ---- Marks and highlights ----
    // Toggles the gutter mark of a line (from 1): mark 11 with a red background and white
    // text, or neither.
    void SMGutterClick(int line);
    // Removes every block highlight, then the gutter mark of every line; line colours stay.
    void ClearMarks();
    // Highlights columns column ... column + length - 1 of a line (both from 1).
    void HighlightFoundText(int line, int column, int length);
    struct TFoundText {
        bool on = false;
        qint32 line = 0;
        qint32 firstColumn = 0;
        qint32 endColumn = 0; // first column after the stretch
    };
    TFoundText FoundText() const { return m_found; }

    // ---- Pop-up menus ----
    QMenu *SMPop() const { return m_smPop; }
    QMenu *SM_Pop() const { return m_smTopPop; }
    QMenu *SM_1POP() const { return m_smLeftPop; }
    QMenu *ChangeSyntax1() const { return m_syntaxMenu; }
    void SMPopPopup(); // enables the items before the menu opens
    void SM_PopPopup();
    void SM_1POPPopup();
    void ChangeSyntax1Click(); // checks the item of the current syntax
    void s5Click(int tag); // syntax 1 ... 5 for the main editor

    // ---- Fly help ----
    // Run after a key release and a click in the main editor (the main window decides
    // what the strip shows). Empty: nothing runs.
    std::function<void(TEditWindow *)> OnFlyHelp;
    void ShowFlyHelp(const QString &text); // the text in Panel1, shown
    void HideFlyHelp();
    bool FlyHelpVisible() const;
    QString FlyHelpText() const;
    QLabel *Panel1() const { return m_flyPanel; }

    // ---- Code templates ----
    void SetTemplates(const QVector<TCodeTemplate> &templates) { m_templates = templates; }
    const QVector<TCodeTemplate> &Templates() const { return m_templates; }
    // Ctrl+J: the word before the caret names a template: it is replaced by the template's
    // body. Otherwise the list of templates opens at the caret (those whose names begin
    // with the word, or all when none does). False when nothing was inserted.
    bool ExpandTemplate();
    // Inserts a template by name at the caret; the word before the caret is replaced when
    // it equals the name or begins it. False when no template has that name.
    bool InsertTemplate(const QString &name);
    // The template list of the last Ctrl+J that found no name (null before).
    QMenu *TemplateList() const { return m_templateList; }
    // The identifier that ends at the caret (letters, digits and "_").
    QString WordBeforeCaret() const;

    // Installed by the main window: close question, close notice, activation.
    std::function<bool(TEditWindow *)> OnCanClose;
    std::function<void(TEditWindow *)> OnClosed;
    std::function<void(TEditWindow *)> OnActivated;
    // The pop-up menu's "Reopen with Encoding" (the main window asks about changes first).
    std::function<void(TEditWindow *, TTextEncoding)> OnReopenWithEncoding;
    // Asked before closing whether the close question may be skipped (Close All asks itself).
    bool Closing() const { return m_closing; }

Q_SIGNALS:
    void EditorChanged(QObject *editor, bool caretMoved);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildPopups();
    void BuildSyntaxMenu();
    void BuildEncodingMenu();
    void ApplyEditorSettings(TSyntaxMemo *e);
    void RunFlyHelp();
    void InsertTemplateBody(const TCodeTemplate &t, int replaceChars);
    void ShowTemplateList(const QString &word);

    TSyntaxMemo *m_sm = nullptr;
    TSyntaxMemo *m_smTop = nullptr;
    TSyntaxMemo *m_smLeft = nullptr;
    QSplitter *m_vsplit = nullptr; // RxSplitter1
    QSplitter *m_hsplit = nullptr; // RxSplitter2
    QLabel *m_flyPanel = nullptr; // Panel1, the fly-help line
    QMenu *m_smPop = nullptr;
    QMenu *m_smTopPop = nullptr;
    QMenu *m_smLeftPop = nullptr;
    QMenu *m_syntaxMenu = nullptr;
    QMenu *m_encodingMenu = nullptr;
    QActionGroup *m_syntaxGroup = nullptr;
    QMenu *m_templateList = nullptr;
    bool m_splitFocused = false;
    bool m_closing = false;
    bool m_leftFocused = false;
    TFoundText m_found;
    QVector<TCodeTemplate> m_templates;
    QString m_fileName;
    QString m_docName;
    QString m_loadError;
    TTextEncoding m_fallbackEncoding = TTextEncoding::Windows1252;
    qint64 m_stampSize = 0;
    QDateTime m_stampTime;
    quint64 m_changeCount = 0;
    quint64 m_refusedAt = ~quint64(0);
};

} // namespace keldo
