// A document window: the main editor, two read-only split views behind splitters, and the
// document fields (file name, stamp) that the main window's document commands work with.
#pragma once

#include <QDateTime>
#include <QMdiSubWindow>

#include "platform/codepages.h"
#include <functional>

class QSplitter;
class QLabel;
class QMenu;

namespace keldo {

class TSyntaxMemo;

class TEditWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit TEditWindow(QWidget *parent = nullptr);
    ~TEditWindow() override;

    TSyntaxMemo *SM() const { return m_sm; }     // main editor, tag 1000
    TSyntaxMemo *SM_() const { return m_smTop; }  // top split view, tag 2000
    TSyntaxMemo *SM_1() const { return m_smLeft; } // left split view, tag 2000
    TSyntaxMemo *FocusedEditor() const;
    bool SplitViewFocused() const { return m_splitFocused; }

    QString FileName() const { return m_fileName; }  // full name; empty when untitled
    QString DocName() const { return m_docName; }    // file name without directory
    void SetDocName(const QString &n) { m_docName = n; }

    // The window's document operations.
    void LoadIntoWindow(const QString &name, const QString &projtpath);
    bool SaveWindow(QString *error);  // false and the message when the file could not be written
    bool RenameWindow(const QString &name, const QString &projtpath, QString *error);
    void StampFile();
    bool ChangedOnDisk() const;
    QString CaptionFor(const QString &name, const QString &projtpath) const;
    void SaveWindowState(const QString &winStateFile);
    void RestoreWindowState(const QString &winStateFile);
    qint64 StampSize() const { return m_stampSize; }
    QDateTime StampTime() const { return m_stampTime; }
    QString LastLoadError() const { return m_loadError; }
    // The code page of files that are not valid UTF-8 (a setting).
    void SetFallbackEncoding(TTextEncoding e) { m_fallbackEncoding = e; }

    // Edit commands of the menu and the pop-up menus, by tag.
    void Cut1Click(int tag);
    void ClearMarks();

    // Installed by the main window: close question, close notice, activation.
    std::function<bool(TEditWindow *)> OnCanClose;
    std::function<void(TEditWindow *)> OnClosed;
    std::function<void(TEditWindow *)> OnActivated;
    // Asked before closing whether the close question may be skipped (Close All asks itself).
    bool Closing() const { return m_closing; }

Q_SIGNALS:
    void EditorChanged(QObject *editor, bool caretMoved);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SplitterMoved();
    void BuildPopups();

    TSyntaxMemo *m_sm = nullptr;
    TSyntaxMemo *m_smTop = nullptr;
    TSyntaxMemo *m_smLeft = nullptr;
    QSplitter *m_vsplit = nullptr;  // SM_ above SM (RxSplitter1)
    QSplitter *m_hsplit = nullptr;  // SM_1 left of the rest (RxSplitter2)
    QLabel *m_flyPanel = nullptr;   // Panel1, the fly-help line
    QMenu *m_smPop = nullptr;
    bool m_splitFocused = false;
    bool m_closing = false;
    bool m_leftFocused = false;
    QString m_fileName;
    QString m_docName;
    QString m_loadError;
    TTextEncoding m_fallbackEncoding = TTextEncoding::Windows1252;
    qint64 m_stampSize = 0;
    QDateTime m_stampTime;
};

} // namespace keldo
