// The about box: the program's picture, name, version and the maker's addresses.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace keldo
{

class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    // runDocument hands the web page and the mail address to the desktop.
    TAboutBox(const QString &version, std::function<void(const QString &)> runDocument,
        QWidget *parent = nullptr);
    QString VersionText() const;
    QPushButton *WebButton() const { return m_web; }
    QPushButton *MailButton() const { return m_mail; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(const QString &)> m_runDocument;
    QLabel *m_picture = nullptr;
    QLabel *m_version = nullptr;
    QPushButton *m_web = nullptr;
    QPushButton *m_mail = nullptr;
};

} // namespace keldo
