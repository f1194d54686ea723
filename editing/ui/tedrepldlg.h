// The replace dialog ("Find and replace text..."): modeless; replaces the next occurrence
// or all of them, with or without a question for each.
#pragma once

#include "editing/findhistory.h"
#include "editing/ui/textsearch.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace keldo
{

class TSyntaxMemo;

class TEdReplDlg : public QDialog
{
    Q_OBJECT
public:
    // historyFile is frepl.dat; it is read now (or created empty) and written at every close.
    explicit TEdReplDlg(const QString &historyFile, QWidget *parent = nullptr);
    // Still open when the main window goes: the lists are stored as at a close.
    ~TEdReplDlg() override;

    // Modeless: keeps the values and shows the dialog. The editor is watched: once it is
    // gone the buttons do nothing.
    void ShowReplace(const QString &text, const TSearchOptions &options, TSyntaxMemo *editor);
    TSyntaxMemo *Editor() const { return m_editor; }
    // Where each button press works: the main view of the window active at that moment
    // (the user may have switched windows since the dialog opened). Without it the editor
    // given to ShowReplace is kept.
    void SetEditorSource(std::function<TSyntaxMemo *()> source) { m_source = std::move(source); }

    // Handlers; public so that tests can drive the dialog.
    void FormShow();
    void OKButtonClick();
    void ReplaceAllButtonClick();
    void CancelButtonClick();
    void FormClose();

    TSearchOptions Options() const;
    void SetOptions(const TSearchOptions &o);
    QStringList FindItems() const;
    QStringList ReplaceItems() const;
    TEdPersistent &Persistent() { return m_persistent; }

    QComboBox *FindHistoryBox = nullptr;
    QComboBox *ReplHistoryBox = nullptr;
    QCheckBox *UseCaseBox = nullptr;
    QCheckBox *WholeWordBox = nullptr;
    QCheckBox *RegExBox = nullptr;
    QCheckBox *PromptOnReplBox = nullptr;
    QRadioButton *FwdDirection = nullptr;
    QRadioButton *BackDirection = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *ReplaceAllButton = nullptr;
    QPushButton *CancelButton = nullptr;

protected:
    void done(int r) override;

private:
    // Options, the start of the search and the list inserts shared by OK and Replace All;
    // false when there is nothing to search or no editor to change.
    bool Prepare(TSearchOptions *o, QString *text, QString *replacement);
    TTextFileResult StoreLists();
    // Yes, No or Cancel for the occurrence now selected.
    int Ask(const QString &text, const QString &replacement);
    void ReplaceAllAsking(
        TSyntaxMemo *e, const QString &text, const QString &replacement, const TSearchOptions &o);
    void ReplaceAllAtOnce(
        TSyntaxMemo *e, const QString &text, const QString &replacement, const TSearchOptions &o);

    TEdPersistent m_persistent;
    QString m_text;
    TSearchOptions m_options;
    QPointer<TSyntaxMemo> m_editor;
    std::function<TSyntaxMemo *()> m_source;
    bool m_open = false;
};

} // namespace keldo
