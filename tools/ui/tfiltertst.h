// The filter test dialog ("Text Convertor"): edits a filter script and runs it on one line.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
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

    // A tool's saved output (Save Output of the Output view, or $KELDO.OUT): its lines go
    // into a list, and choosing one tests it as Source. False when it cannot be read.
    bool LoadOutputFile(const QString &fileName);
    void SetOutputDirectory(const QString &dir) { m_outputDir = dir; }
    QListWidget *OutputLines() const { return m_outputLines; }
    void LoadOutputClick(); // asks for the file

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
    QPushButton *m_loadOutput = nullptr;
    QLabel *m_outputLabel = nullptr;
    QListWidget *m_outputLines = nullptr;
    QString m_outputDir;
};

} // namespace keldo
