// The find dialog ("Find text..."): text with its history, the search options, OK finds the
// next occurrence and the dialog stays open.
#pragma once

#include "editing/findhistory.h"
#include "editing/ui/textsearch.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace keldo
{

class TSyntaxMemo;

class TEdFindDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 600;

    // historyFile is frepl.dat; it is read now (or created empty) and written at every close.
    explicit TEdFindDlg(const QString &historyFile, QWidget *parent = nullptr);

    struct TFindChoice {
        QString text;
        TSearchOptions options;
    };
    // Modal (through ExecDialog): searches in editor, and hands back the text and the
    // options the dialog had when it closed.
    TFindChoice ShowFind(const QString &text, const TSearchOptions &options, TSyntaxMemo *editor);
    // Find Next: one search without the dialog.
    void FindAgain(const QString &text, const TSearchOptions &options, TSyntaxMemo *editor,
        QWidget *owner = nullptr);

    // Handlers; public so that tests and scripts can drive the dialog.
    void FormShow();
    void OKButtonClick();
    void CancelButtonClick();
    void Button3Click();
    void FormClose();

    TSearchOptions Options() const; // from the controls
    void SetOptions(const TSearchOptions &o);
    QStringList HistoryItems() const;
    TEdPersistent &Persistent() { return m_persistent; }

    QComboBox *FindHistoryBox = nullptr;
    QCheckBox *UseCaseBox = nullptr;
    QCheckBox *WholeWordBox = nullptr;
    QCheckBox *RegExBox = nullptr;
    QRadioButton *FwdDirection = nullptr;
    QRadioButton *BackDirection = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *Button3 = nullptr;

signals:
    void helpRequested(int context);

protected:
    void done(int r) override;
    void showEvent(QShowEvent *event) override;

private:
    TEdPersistent m_persistent;
    QString m_text;
    TSearchOptions m_options;
    QPointer<TSyntaxMemo> m_editor;
    bool m_closed = true;
};

// Shared by both dialogs: the search options group and the history combo boxes.
QStringList ComboItems(const QComboBox *box);
// Puts items into box and text into its edit field (selected when it is in the list).
void SetComboItems(QComboBox *box, const QStringList &items, const QString &text);
QComboBox *NewHistoryBox(QWidget *parent, const char *name, const QString &accessibleName);

} // namespace keldo
