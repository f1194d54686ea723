// The text editor dialog: one plain memo for a text file, F2 to keep the edit, Esc to drop
// it. The caller loads the lines, runs it through ExecDialog and saves on OK.
#pragma once

#include <QDialog>
#include <QStringList>

class QAction;
class QMenu;
class QPlainTextEdit;

namespace keldo
{

class TCFile : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MinFontSize = 6; // points
    static constexpr int MaxFontSize = 16;

    explicit TCFile(QWidget *parent = nullptr);
    ~TCFile() override;

    QPlainTextEdit *MM() const { return m_mm; }
    QMenu *PMen() const { return m_pmen; }

    // The memo's lines (no line end after the last one).
    void SetLines(const QStringList &lines);
    QStringList Lines() const;
    void SetText(const QString &text);
    QString Text() const;

    // Read-only viewing (quick views): no edits, no pop-up on a right click though its keys
    // still work, and the caption tells the keys ("ESC - exit, F5 - zoom").
    void SetViewOnly(bool on);
    bool ViewOnly() const { return m_viewOnly; }

    int FontSize() const; // the memo's font size in points
    void SetFontSize(int points); // kept within MinFontSize ... MaxFontSize

    // The pop-up menu's items.
    void SaveExir1Click(); // F2: close with OK
    void CancelEdit1Click(); // Esc: close with Cancel
    void Zoom1Click(); // F5: maximise, or back to normal size
    void N2Click(); // ">>": one point larger, up to 16
    void N3Click(); // "<<": one point smaller, down to 6
    QAction *SaveExir1() const { return m_save; }
    QAction *CancelEdit1() const { return m_cancel; }
    QAction *Zoom1() const { return m_zoom; }
    QAction *N2() const { return m_larger; }
    QAction *N3() const { return m_smaller; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowMenu(const QPoint &globalPos);

    QPlainTextEdit *m_mm = nullptr;
    QMenu *m_pmen = nullptr;
    QAction *m_save = nullptr;
    QAction *m_cancel = nullptr;
    QAction *m_zoom = nullptr;
    QAction *m_larger = nullptr;
    QAction *m_smaller = nullptr;
    QString m_caption;
    bool m_viewOnly = false;
};

} // namespace keldo
