// The Create Project dialog: the project directory, the configuration and the options.
#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace keldo
{

class TCrProFrm : public QDialog
{
    Q_OBJECT
public:
    // exepath: where the directory dialog starts; configpath: the configurations listed;
    // configfile: the current configuration, shown first.
    TCrProFrm(const QString &exepath, const QString &configpath, const QString &configfile,
        QWidget *parent = nullptr);

    QLineEdit *fdir() const { return m_fdir; }
    QLineEdit *cname1() const { return m_cname; }
    QListWidget *CfgDir() const { return m_cfgDir; }
    QCheckBox *cb1() const { return m_cb1; } // Start Project Manager
    QCheckBox *cb2() const { return m_cb2; } // Create Notes
    QCheckBox *cb3() const { return m_cb3; } // Start Demon (no function)
    QPushButton *Button1() const { return m_ok; }

    QString Directory() const; // as taken by OK (no trailing separator)
    QString Configuration() const;
    std::function<void()> m_help; // "&Help": the help file at context 70

    void fdirBrowse(); // the directory dialog and fdirAfterDialog
    void Button1Click(); // OK with its checks

private:
    QString m_exepath, m_configpath;
    QLineEdit *m_fdir = nullptr;
    QLineEdit *m_cname = nullptr;
    QListWidget *m_cfgDir = nullptr;
    QCheckBox *m_cb1 = nullptr, *m_cb2 = nullptr, *m_cb3 = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace keldo
