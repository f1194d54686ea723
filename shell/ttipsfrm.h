// The tip of the day: tips.txt read as a profile file, Prev, Next, Close and
// "Don't show next time".
#pragma once

#include <QDialog>

#include "platform/profilefile.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace keldo
{

class TTipsFrm : public QDialog
{
    Q_OBJECT
public:
    TTipsFrm(const QString &tipsFile, QWidget *parent = nullptr);

    bool DontShowNextTime() const;
    int Current() const { return m_current; }
    QString TipText() const;

    void NextClick();
    void PrevClick();
    void CloseClick();
    void SetRus(bool rus);

private:
    void ShowTip(int n);

    QString m_fileName;
    TProfileFile m_ini;
    bool m_hasFile = false;
    int m_current = 1;
    int m_max = 0;
    QPlainTextEdit *m_memo = nullptr;
    QLabel *m_picture = nullptr; // the program's picture in a bevel
    QWidget *m_strip = nullptr; // the animated strip along the bottom
    QCheckBox *m_nextShow = nullptr;
    QCheckBox *m_rusEng = nullptr;
};

} // namespace keldo
