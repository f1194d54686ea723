// Message boxes, input boxes and file dialogs, answered by a test script when one is installed.
#include "platform/ui/dialogs.h"

#include "platform/filefilter.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>

namespace keldo
{

namespace
{

    // Asks the user through Qt's modal dialogs, or hands the question to an installed script and
    // shows no window. The functions that ask test Script() first, pack their arguments into a
    // TDialogRequest and turn the TDialogAnswer into the kind of result the real dialog gives. For
    // files, the pipe form of the filter becomes Qt's form, FilterAt picks the entry to preselect
    // and IndexOf turns the chosen entry back into a 1-based index. The script is the state they
    // share, so SetDialogScript has to run before the call it should answer.
    TDialogScript &Script()
    {
        static TDialogScript script;
        return script;
    }

    // Without a parent the box belongs to the active window; that can be null too, and the box
    // then has no owner.
    QWidget *Owner(QWidget *parent)
    {
        return parent ? parent : QApplication::activeWindow();
    }

} // namespace

// Replaces whatever script was there before. With an empty one the test of Script() fails and the
// real dialogs are back.
void SetDialogScript(TDialogScript script)
{
    Script() = std::move(script);
}

int MessageDlg(
    const QString &text, TMsgType type, int buttons, QWidget *parent, const QString &caption)
{
    // Done before the script is asked, so a script sees the OK button as well and its answer is
    // checked against it.
    if (buttons == mbNone)
        buttons = mbOK;
    if (Script()) {
        TDialogRequest r;
        r.kind = TDialogRequest::Message;
        r.caption = caption;
        r.text = text;
        r.type = type;
        r.buttons = buttons;
        int b = Script()(r).button;
        // A script that answers with a button the box does not have is a test error;
        // treat it as the box being closed.
        if (!(b & buttons))
            b = (buttons & mbCancel) ? mbCancel : (buttons & mbNo) ? mbNo : mbOK;
        return b;
    }

    QMessageBox box(Owner(parent));
    box.setWindowTitle(caption.isEmpty() ? QStringLiteral("KELDO") : caption);
    box.setText(text);
    switch (type) {
    case TMsgType::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case TMsgType::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case TMsgType::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case TMsgType::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    case TMsgType::Plain:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    struct Map {
        int ours;
        QMessageBox::StandardButton qt;
    };
    // Read in both directions: flags to Qt buttons before the box runs, and the answer back to a
    // flag after it. A button missing here could be neither shown nor reported.
    static const Map map[] = {
        { mbYes, QMessageBox::Yes },
        { mbNo, QMessageBox::No },
        { mbOK, QMessageBox::Ok },
        { mbCancel, QMessageBox::Cancel },
        { mbAbort, QMessageBox::Abort },
        { mbRetry, QMessageBox::Retry },
        { mbIgnore, QMessageBox::Ignore },
        { mbAll, QMessageBox::YesAll },
        { mbYesToAll, QMessageBox::YesToAll },
        { mbNoToAll, QMessageBox::NoToAll },
    };
    QMessageBox::StandardButtons qtButtons;
    for (const Map &m : map)
        if (buttons & m.ours)
            qtButtons |= m.qt;
    box.setStandardButtons(qtButtons);
    // Escape and the window's close button then answer as Cancel, which the table turns into
    // mbCancel.
    if (buttons & mbCancel)
        box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    for (const Map &m : map)
        if (answer == m.qt)
            return m.ours;
    // Reached when the answer is no button of the table. With mbYesNo the result is mbNo; with
    // neither Cancel nor No among the buttons it is mbOK.
    return (buttons & mbCancel) ? mbCancel : (buttons & mbNo) ? mbNo : mbOK;
}

// The return value tells Cancel from an accepted empty text. On Cancel value keeps what the caller
// put in.
bool InputQuery(const QString &caption, const QString &prompt, QString &value, QWidget *parent)
{
    if (Script()) {
        TDialogRequest r;
        r.kind = TDialogRequest::Input;
        r.caption = caption;
        r.text = prompt;
        r.value = value;
        const TDialogAnswer a = Script()(r);
        if (a.accepted)
            value = a.text;
        return a.accepted;
    }
    bool ok = false;
    const QString v
        = QInputDialog::getText(Owner(parent), caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = v;
    return ok;
}

// A script's button is returned as it is, without the check against the offered buttons that
// MessageDlg makes, as a window has no such set.
int ExecDialog(QDialog *dialog)
{
    if (Script()) {
        TDialogRequest r;
        r.kind = TDialogRequest::Window;
        r.caption = dialog->windowTitle();
        r.text = dialog->objectName();
        r.dialog = dialog;
        return Script()(r).button;
    }
    return dialog->exec() == QDialog::Accepted ? mbOK : mbCancel;
}

namespace
{

    // Covers the file dialogs whose request needs only these fields; those that also set
    // mayNotExist or the choices fill their own request. The caller must have checked that a
    // script is installed.
    TDialogAnswer AskScript(TDialogRequest::Kind kind, const QString &caption, const QString &dir,
        const QString &value, const QString &filter, int index)
    {
        TDialogRequest r;
        r.kind = kind;
        r.caption = caption;
        r.directory = dir;
        r.value = value;
        r.filter = filter;
        r.filterIndex = index;
        return Script()(r);
    }

    // With "Text (*.txt);;All (*)" index 2 gives "All (*)"; an index out of range, such as 0 or 3,
    // falls back to the first filter.
    QString FilterAt(const QString &qtFilter, int index)
    {
        const QStringList list = qtFilter.split(QStringLiteral(";;"));
        if (index >= 1 && index <= list.size())
            return list[index - 1];
        return list.isEmpty() ? QString() : list.front();
    }

    // A filter that is not in the list gives -1 + 1 = 0, which FilterAt later takes as the first
    // one.
    int IndexOf(const QString &qtFilter, const QString &chosen)
    {
        return qtFilter.split(QStringLiteral(";;")).indexOf(chosen) + 1;
    }

} // namespace

// An empty result means Cancel, and *filterIndex is then left alone. A null filterIndex preselects
// the first filter and reports nothing back.
QString OpenFileDialog(const QString &caption, const QString &directory, const QString &filter,
    int *filterIndex, QWidget *parent, bool mayNotExist)
{
    const int index = filterIndex ? *filterIndex : 1;
    if (Script()) {
        TDialogRequest r;
        r.kind = TDialogRequest::OpenFile;
        r.caption = caption;
        r.directory = directory;
        r.filter = filter;
        r.filterIndex = index;
        r.mayNotExist = mayNotExist;
        const TDialogAnswer a = Script()(r);
        if (filterIndex && a.accepted)
            *filterIndex = a.filterIndex;
        return a.accepted ? a.text : QString();
    }
    const QString qf = QtFilterWithCaseVariants(QtFilterFromPipes(filter));
    // Taken from the same converted string that the dialog gets, because IndexOf finds the choice
    // again by comparing whole filter texts.
    QString selected = FilterAt(qf, index);
    QString name;
    if (mayNotExist) {
        // getOpenFileName takes existing files only. AnyFile lets a new name through, while
        // AcceptOpen keeps this an open dialog.
        QFileDialog d(Owner(parent), caption, directory, qf);
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode(QFileDialog::AnyFile);
        d.selectNameFilter(selected);
        if (d.exec() == QDialog::Accepted) {
            // value(0) yields an empty string for an empty list, where indexing would not be
            // allowed.
            name = d.selectedFiles().value(0);
            selected = d.selectedNameFilter();
        }
    } else {
        name = QFileDialog::getOpenFileName(Owner(parent), caption, directory, qf, &selected);
    }
    if (filterIndex && !name.isEmpty())
        *filterIndex = IndexOf(qf, selected);
    return name;
}

QStringList OpenFilesDialog(const QString &caption, const QString &directory, const QString &filter,
    int *filterIndex, QWidget *parent)
{
    const int index = filterIndex ? *filterIndex : 1;
    if (Script()) {
        const TDialogAnswer a
            = AskScript(TDialogRequest::OpenFiles, caption, directory, {}, filter, index);
        // The names come in files, not in text as for a single file; Cancel gives an empty list.
        return a.accepted ? a.files : QStringList();
    }
    const QString qf = QtFilterWithCaseVariants(QtFilterFromPipes(filter));
    QString selected = FilterAt(qf, index);
    return QFileDialog::getOpenFileNames(Owner(parent), caption, directory, qf, &selected);
}

// Without choices Qt's ready-made function does the work; with them a dialog object is built so
// that a list can be added to it. Cancel returns an empty name.
QString SaveFileDialog(const QString &caption, const QString &fileName, const QString &filter,
    int *filterIndex, QWidget *parent, const QStringList &choices, int *choice,
    const QString &choiceLabel)
{
    const int index = filterIndex ? *filterIndex : 1;
    if (Script()) {
        TDialogRequest r;
        r.kind = TDialogRequest::SaveFile;
        r.caption = caption;
        r.value = fileName;
        r.filter = filter;
        r.filterIndex = index;
        r.choiceLabel = choiceLabel;
        r.choices = choices;
        r.choice = choice ? *choice : 0;
        const TDialogAnswer a = Script()(r);
        if (filterIndex && a.accepted)
            *filterIndex = a.filterIndex;
        // The row is checked against the list, so the default answer of -1 keeps the row that was
        // offered.
        if (choice && a.accepted && a.choice >= 0 && a.choice < choices.size())
            *choice = a.choice;
        return a.accepted ? a.text : QString();
    }
    const QString qf = QtFilterWithCaseVariants(QtFilterFromPipes(filter));
    QString selected = FilterAt(qf, index);
    // Qt's dialog gives the offered name the first extension of the selected filter. Select
    // a filter that holds the name's own extension (or takes every file) so the name offered
    // is the name meant; our own rules add the default extension afterwards.
    const QString suffix = QFileInfo(fileName).suffix();
    // A name without an extension keeps the filter the caller's index asked for.
    if (!suffix.isEmpty()) {
        const QStringList filters = qf.split(QStringLiteral(";;"));
        QString matching, everything;
        for (const QString &f : filters) {
            // The last bracket is sought because a description may hold brackets of its own. "C
            // files (*.c *.h)" gives the patterns "*.c" and "*.h", so for "list.H" the second one
            // matches.
            const qsizetype open = f.lastIndexOf(u'(');
            const QStringList pats
                = f.mid(open + 1).chopped(f.endsWith(u')') ? 1 : 0).split(u' ', Qt::SkipEmptyParts);
            for (const QString &p : pats) {
                if (matching.isEmpty()
                    && p.compare(QStringLiteral("*.") + suffix, Qt::CaseInsensitive) == 0)
                    matching = f;
                if (everything.isEmpty() && (p == QLatin1String("*") || p == QLatin1String("*.*")))
                    everything = f;
            }
        }
        // The first filter naming the extension wins over one that takes every file; with neither,
        // the filter from the index stays.
        if (!matching.isEmpty())
            selected = matching;
        else if (!everything.isEmpty())
            selected = everything;
    }
    if (choices.isEmpty() || !choice) {
        const QString name
            = QFileDialog::getSaveFileName(Owner(parent), caption, fileName, qf, &selected);
        if (filterIndex && !name.isEmpty())
            *filterIndex = IndexOf(qf, selected);
        return name;
    }
    // The list goes into Qt's own dialog, under the name and the filter.
    QFileDialog d(Owner(parent), caption, QString(), qf);
    // Only Qt's own dialog has a layout that the label and the list can be added to.
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.selectFile(fileName);
    d.selectNameFilter(selected);
    auto *label = new QLabel(choiceLabel, &d);
    auto *combo = new QComboBox(&d);
    combo->addItems(choices);
    // Keeps the row inside the list: with three choices, 7 becomes 2 and -1 becomes 0.
    combo->setCurrentIndex(qBound(0, *choice, int(choices.size()) - 1));
    label->setBuddy(combo);
    combo->setAccessibleName(QString(choiceLabel).remove(u'&').remove(u':'));
    if (auto *grid = qobject_cast<QGridLayout *>(d.layout())) {
        // The first free row under Qt's own widgets, with the label in column 0 and the list in
        // column 1.
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(combo, row, 1);
    }
    // Leaves before the writes below, so Cancel changes neither *filterIndex nor *choice.
    if (d.exec() != QDialog::Accepted)
        return QString();
    const QString name = d.selectedFiles().value(0);
    if (filterIndex && !name.isEmpty())
        *filterIndex = IndexOf(qf, d.selectedNameFilter());
    *choice = combo->currentIndex();
    return name;
}

QString DirectoryDialog(const QString &caption, const QString &directory, QWidget *parent)
{
    if (Script()) {
        const TDialogAnswer a = AskScript(TDialogRequest::Directory, caption, directory, {}, {}, 1);
        return a.accepted ? a.text : QString();
    }
    return QFileDialog::getExistingDirectory(Owner(parent), caption, directory);
}

} // namespace keldo
