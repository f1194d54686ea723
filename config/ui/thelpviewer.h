// The help viewer: HTML help files and the program's manual, with back and forward, find
// in the page, and links to the web handed to the desktop.
#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QLineEdit;
class QTextBrowser;
class QToolButton;
class QLabel;

namespace keldo
{

class THelpViewer : public QWidget
{
    Q_OBJECT
public:
    // openExternal hands a web or mail address to the desktop.
    explicit THelpViewer(std::function<void(const QUrl &)> openExternal, QWidget *parent = nullptr);

    // Shows a file, at its anchor when target is "file#anchor".
    void Open(const QString &target);
    // Shows a page that says a keyword was not found in a help file.
    void ShowNotFound(const QString &keyword, const QString &helpFile);
    QUrl Source() const;
    QString Text() const; // what the page shows, as plain text
    QTextBrowser *Browser() const { return m_browser; }
    QLineEdit *FindField() const { return m_find; }
    bool FindNext(bool backward = false); // the find field's text in the page

private:
    QTextBrowser *m_browser = nullptr;
    QLineEdit *m_find = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_forward = nullptr;
    QLabel *m_status = nullptr;
    std::function<void(const QUrl &)> m_openExternal;
};

} // namespace keldo
