// The find-in-files dialog ("Grep"): the text with its history, the options and where to
// search; it lives as long as the main window and keeps its history until the program ends.
#pragma once

#include "search/grepsearch.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace keldo
{

class TGrepFrm : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 640;
    enum TWhere { InProject = 0, OpenFiles = 1, InDirectory = 2 };

    explicit TGrepFrm(QWidget *parent = nullptr);

    // Fills the dialog for one use: the text offered and the masks.
    void Prepare(const QString &text, const QString &masks);

    // Handlers; public so that tests and scripts can drive the dialog.
    void RG1Click();
    void Button1Click(); // OK: an empty text, or no masks for a directory search, cancel
    void Button3Click();

    TGrepOptions Options() const;
    TWhere Where() const;
    QStringList History() const; // the searched texts, oldest first

    QLabel *Label1 = nullptr;
    QComboBox *FindT = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QCheckBox *ChCase = nullptr;
    QCheckBox *WholeCh = nullptr;
    QCheckBox *RegCh = nullptr;
    QGroupBox *RG1 = nullptr;
    QRadioButton *WhereProject = nullptr;
    QRadioButton *WhereOpen = nullptr;
    QRadioButton *WhereDirectory = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *FMasks = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;

signals:
    void helpRequested(int context);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QButtonGroup *m_where = nullptr;
};

} // namespace keldo
