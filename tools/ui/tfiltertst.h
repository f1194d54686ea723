// The filter test dialog ("Text Convertor"): edits a filter script and runs it on one line.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace keldo
{

class TFILTER_TST : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 10000;

    explicit TFILTER_TST(QWidget *parent = nullptr);

    // What the tool dialog's "Edit  MSF" button does before showing the dialog: the script's
    // lines into Memo1 and its file name into GB's caption. LoadScriptFile reads the file
    // (a missing file gives an empty script).
    void SetScript(const QString &fileName, const QStringList &lines);
    void LoadScriptFile(const QString &fileName);
    QString ScriptFileName() const;
    QStringList ScriptLines() const;

    // Handlers of the buttons; public so that the tool dialog and tests can drive them.
    void TstButton1Click();
    void ClButton4Click();
    void SButton3Click();
    void ExButton2Click();
    void Button1Click();

    // Esc and the window's close button ask like Exit does.
    void reject() override;

signals:
    void helpRequested(int context);

private:
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QGroupBox *GB = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QPushButton *TstButton1 = nullptr;
    QPushButton *ClButton4 = nullptr;
    QPushButton *SButton3 = nullptr;
    QPushButton *ExButton2 = nullptr;
    QPushButton *Button1 = nullptr;
};

} // namespace keldo
