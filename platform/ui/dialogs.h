// The one place for message boxes, questions, input boxes and file dialogs. Tests install
// a TDialogScript that answers them and records their texts; nothing else touches
// QMessageBox, QInputDialog or QFileDialog.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace keldo
{

// Plain: a box without an icon.
enum class TMsgType { Information, Warning, Error, Confirmation, Plain };

// Buttons as a set of flags; the answer is one of them.
enum TMsgButton : int {
    mbNone = 0,
    mbOK = 1 << 0,
    mbCancel = 1 << 1,
    mbYes = 1 << 2,
    mbNo = 1 << 3,
    mbAbort = 1 << 4,
    mbRetry = 1 << 5,
    mbIgnore = 1 << 6,
    mbAll = 1 << 7,
    mbYesToAll = 1 << 8,
    mbNoToAll = 1 << 9,
};
constexpr int mbYesNo = mbYes | mbNo;
constexpr int mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr int mbOKCancel = mbOK | mbCancel;

// What a dialog was asked; tests read these back.
struct TDialogRequest {
    enum Kind { Message, Input, OpenFile, OpenFiles, SaveFile, Directory, Window } kind = Message;
    QString caption;
    QString text; // message text or input prompt
    TMsgType type = TMsgType::Information;
    int buttons = mbOK;
    QString value; // input box: the value offered; file dialogs: initial file name
    QString directory; // file dialogs: initial directory
    QString filter; // file dialogs: "Desc (*.a;*.b)|*.a;*.b|..." or Qt form
    int filterIndex = 1; // 1-based, as the filters are listed
    QDialog *dialog = nullptr; // Window: the dialog that would be run
    bool mayNotExist = false; // OpenFile: a typed name that does not exist is accepted
    // SaveFile: a list offered beside the name (the encoding), its label and the row chosen.
    QString choiceLabel;
    QStringList choices;
    int choice = 0;
};

// A scripted answer: the button pressed, or for input and file dialogs the text (and
// accepted = false for Cancel).
struct TDialogAnswer {
    int button = mbOK;
    bool accepted = true;
    QString text;
    QStringList files;
    int filterIndex = 1;
    int choice = -1; // SaveFile with choices: the row chosen; -1 keeps the one offered
};

// Installed by tests; while installed no real dialog is shown. Returns the answer.
using TDialogScript = std::function<TDialogAnswer(const TDialogRequest &)>;
void SetDialogScript(TDialogScript script); // empty function removes it

// Modal message box with an icon and the given buttons; returns the button pressed
// (mbCancel when the box is closed otherwise, or mbNo when there is no Cancel).
int MessageDlg(const QString &text, TMsgType type, int buttons, QWidget *parent = nullptr,
    const QString &caption = {});
inline void ShowMessage(const QString &text, QWidget *parent = nullptr)
{
    MessageDlg(text, TMsgType::Information, mbOK, parent);
}
inline void ShowError(const QString &text, QWidget *parent = nullptr)
{
    MessageDlg(text, TMsgType::Error, mbOK, parent);
}

// Input box: true and the new value when accepted.
bool InputQuery(
    const QString &caption, const QString &prompt, QString &value, QWidget *parent = nullptr);

// File dialogs. filter uses the "Description|patterns|Description|patterns" form of
// the configuration files; filterIndex is 1-based and is updated to the chosen one.
// With mayNotExist, a typed name of a file that does not exist is accepted too.
QString OpenFileDialog(const QString &caption, const QString &directory, const QString &filter,
    int *filterIndex = nullptr, QWidget *parent = nullptr, bool mayNotExist = false);
QStringList OpenFilesDialog(const QString &caption, const QString &directory, const QString &filter,
    int *filterIndex = nullptr, QWidget *parent = nullptr);
// With choices (and choice pointing at the row offered), a list under the file name,
// labelled choiceLabel ("&Encoding:"); *choice receives the row chosen.
QString SaveFileDialog(const QString &caption, const QString &fileName, const QString &filter,
    int *filterIndex = nullptr, QWidget *parent = nullptr, const QStringList &choices = {},
    int *choice = nullptr, const QString &choiceLabel = {});
QString DirectoryDialog(
    const QString &caption, const QString &directory, QWidget *parent = nullptr);

// Runs a modal window of the program (tip window, text editor ...). With a script
// installed the window is not run: the script is told its object name and window title
// (caption) and its answer's button is returned, mbOK meaning accepted. A script may act
// on the dialog before answering through the pointer it gets in TDialogRequest::dialog.
int ExecDialog(QDialog *dialog);

} // namespace keldo
