// The clipboard viewer: the clipboard's content now, and a log of every text it held.
#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace keldo
{

class TClipb : public QWidget
{
    Q_OBJECT
public:
    explicit TClipb(QWidget *parent = nullptr);
    QPlainTextEdit *Memo1() const { return m_memo; }
    QLabel *ClipboardViewer1() const { return m_viewer; }

private:
    void ClipboardChanged();

    QPlainTextEdit *m_memo = nullptr;
    QLabel *m_viewer = nullptr;
};

} // namespace keldo
