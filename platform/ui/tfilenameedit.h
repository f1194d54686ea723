// A file-name or directory field with a browse button, as the setup dialogs use them.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>

class QLineEdit;
class QToolButton;

namespace keldo
{

class TFileNameEdit : public QWidget
{
    Q_OBJECT
public:
    enum TKind { File, Directory };

    explicit TFileNameEdit(TKind kind = File, QWidget *parent = nullptr);

    QLineEdit *Edit() const { return m_edit; }
    QToolButton *Browse() const { return m_browse; }
    QString Text() const;
    void SetText(const QString &text);

    // What the browse button's dialog shows.
    QString dialogTitle;
    QString filter; // "Desc|*.x|Desc|*.y"
    QString initialDir;
    // The chosen name becomes the field's text through this (default: the full name).
    std::function<QString(const QString &chosen)> afterDialog;
    // Directory fields may forbid typing: the text then comes from the dialog only.
    void SetTypingAllowed(bool on);
    // The accessible names of the field and its button, from the caption of its label.
    void SetCaption(const QString &caption);

    void BrowseClick();

signals:
    void TextChanged(const QString &text);
    void Chosen(const QString &text); // after a choice in the dialog

private:
    TKind m_kind;
    QLineEdit *m_edit = nullptr;
    QToolButton *m_browse = nullptr;
};

// Tab order along the widgets given, in that order.
void SetTabChain(std::initializer_list<QWidget *> widgets);

// Strips the mnemonic marks of a caption ("&Title:" -> "Title:").
QString CaptionText(const QString &caption);

} // namespace keldo
