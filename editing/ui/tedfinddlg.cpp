// The find dialog: history, options, OK searches again and again, every close stores the list.
#include "editing/ui/tedfinddlg.h"

#include "editing/ui/tsyntaxmemo.h"
#include "platform/ui/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace keldo
{

// Runs a modal find dialog that stays open while OK searches the editor again and again. ShowFind
// puts the text, options and editor into members, FormShow fills the controls from them, and
// FormClose copies the controls back before ShowFind returns them. While the dialog is up the
// history lives in the combo box: it is loaded from the file on showing and written back on
// closing. m_closed ties the two ends together, so the list is stored once per showing whether
// done() or ShowFind gets there first.
QStringList ComboItems(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

void SetComboItems(QComboBox *box, const QStringList &items, const QString &text)
{
    box->clear();
    box->addItems(items);
    const int at = int(items.indexOf(text));
    // indexOf gives -1 for a text that is not in the list, and setting index -1 empties the edit
    // field. The text is therefore set last; the other way round an unlisted text would be lost.
    box->setCurrentIndex(at);
    box->setEditText(text);
}

QComboBox *NewHistoryBox(QWidget *parent, const char *name, const QString &accessibleName)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    // The dialogs decide what enters the list; Enter presses the default button.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setDuplicatesEnabled(false);
    box->setMaxVisibleItems(kHistoryMax);
    box->setAccessibleName(accessibleName);
    box->setMinimumContentsLength(30);
    // The width follows the 30 characters set above and not the longest entry, so a long text in
    // the history cannot widen the dialog.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

TEdFindDlg::TEdFindDlg(const QString &historyFile, QWidget *parent)
    : QDialog(parent)
    , m_persistent(historyFile)
{
    setObjectName("EdFindDlg");
    setWindowTitle("Find text...");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    setProperty("helpContext", kHelpContext);

    auto *label = new QLabel("&Text to find", this);
    FindHistoryBox = NewHistoryBox(this, "FindHistoryBox", "Text to find");
    label->setBuddy(FindHistoryBox);

    auto *options = new QGroupBox(this);
    options->setObjectName("OptionsBox");
    options->setAccessibleName("Options");
    UseCaseBox = new QCheckBox("&Case sensitive", options);
    UseCaseBox->setObjectName("UseCaseBox");
    WholeWordBox = new QCheckBox("&Whole words only", options);
    WholeWordBox->setObjectName("WholeWordBox");
    RegExBox = new QCheckBox("&Regular expressions", options);
    RegExBox->setObjectName("RegExBox");
    auto *optionsLayout = new QVBoxLayout(options);
    for (QCheckBox *b : { UseCaseBox, WholeWordBox, RegExBox })
        optionsLayout->addWidget(b);

    auto *direction = new QGroupBox(this);
    direction->setObjectName("DirectionBox");
    direction->setAccessibleName("Direction");
    FwdDirection = new QRadioButton("Forwar&d", direction);
    FwdDirection->setObjectName("FwdDirection");
    BackDirection = new QRadioButton("&Back", direction);
    BackDirection->setObjectName("BackDirection");
    FwdDirection->setChecked(true);
    auto *directionLayout = new QVBoxLayout(direction);
    directionLayout->addWidget(FwdDirection);
    directionLayout->addWidget(BackDirection);
    directionLayout->addStretch(1);

    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    // Without autoDefault, Enter still presses OK while this button has the focus; the same holds
    // for Button3 below.
    CancelButton->setAutoDefault(false);
    Button3 = new QPushButton("&Help", this);
    Button3->setObjectName("Button3");
    Button3->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(label, 0, 0);
    grid->addWidget(FindHistoryBox, 0, 1, 1, 2);
    grid->addWidget(options, 1, 0, 1, 2);
    grid->addWidget(direction, 1, 2);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : { OKButton, CancelButton, Button3 })
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *root = new QHBoxLayout(this);
    root->addLayout(grid, 1);
    root->addLayout(buttons);

    connect(OKButton, &QPushButton::clicked, this, &TEdFindDlg::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TEdFindDlg::CancelButtonClick);
    connect(Button3, &QPushButton::clicked, this, &TEdFindDlg::Button3Click);
}

TSearchOptions TEdFindDlg::Options() const
{
    // The values go by position: case, whole words, regex, backward. A change in the order of the
    // fields of TSearchOptions has to be followed here.
    return { UseCaseBox->isChecked(), WholeWordBox->isChecked(), RegExBox->isChecked(),
        BackDirection->isChecked() };
}

void TEdFindDlg::SetOptions(const TSearchOptions &o)
{
    UseCaseBox->setChecked(o.caseSensitive);
    WholeWordBox->setChecked(o.wholeWords);
    RegExBox->setChecked(o.regex);
    (o.backward ? BackDirection : FwdDirection)->setChecked(true);
}

QStringList TEdFindDlg::HistoryItems() const
{
    return ComboItems(FindHistoryBox);
}

TEdFindDlg::TFindChoice TEdFindDlg::ShowFind(
    const QString &text, const TSearchOptions &options, TSyntaxMemo *editor)
{
    m_text = text;
    m_options = options;
    m_editor = editor;
    // Opens a new showing. If this stayed true, neither done() nor the check below would call
    // FormClose, and the list and the user's choice would be dropped.
    m_closed = false;
    FormShow();
    ExecDialog(this);
    // A script may answer without closing the dialog; the close still stores the list.
    if (!m_closed)
        FormClose();
    return { m_text, m_options };
}

void TEdFindDlg::FindAgain(
    const QString &text, const TSearchOptions &options, TSyntaxMemo *editor, QWidget *owner)
{
    // Works from its arguments alone: the history and the text and options of the last showing are
    // left untouched.
    FindAndSelect(editor, text, options, owner ? owner : parentWidget());
}

void TEdFindDlg::FormShow()
{
    // The file is read again at every showing, so the list holds what is stored now and not what
    // the constructor found.
    m_persistent.Reload();
    QStringList items = m_persistent.GetHistory(kFindHistoryHeader);
    // The given text goes to the end of the list when it is missing there. FormClose stores
    // whatever the box lists, so it reaches the file even if OK is never pressed.
    if (IsHistoryEntry(m_text) && !items.contains(m_text))
        items << m_text;
    SetComboItems(FindHistoryBox, items, m_text);
    SetOptions(m_options);
    FindHistoryBox->lineEdit()->selectAll();
    FindHistoryBox->setFocus();
}

void TEdFindDlg::OKButtonClick()
{
    const TSearchOptions o = Options();
    const QString text = FindHistoryBox->currentText();
    if (text.isEmpty())
        return;
    // The text is remembered before the search, so one that is not found enters the history too.
    // It was copied out first, because SetComboItems clears the edit field.
    SetComboItems(FindHistoryBox, RememberText(HistoryItems(), text), text);
    // m_editor is a QPointer and reads null once the editor is destroyed.
    if (!m_editor)
        return;
    FindAndSelect(m_editor, text, o, this);
}

void TEdFindDlg::CancelButtonClick()
{
    reject();
}

void TEdFindDlg::Button3Click()
{
    emit helpRequested(kHelpContext);
}

void TEdFindDlg::FormClose()
{
    // Set first, so that a done() reached during the rest of this method does not store the list a
    // second time.
    m_closed = true;
    // Every way out hands back what the box holds, not only Cancel.
    m_text = FindHistoryBox->currentText();
    m_options = Options();
    const TTextFileResult r = m_persistent.PutHistory(kFindHistoryHeader, HistoryItems());
    if (!r)
        ShowError(r.error, parentWidget());
}

void TEdFindDlg::done(int r)
{
    // Qt brings accept, reject, Esc and the title bar's close button through done(). The controls
    // are read before QDialog::done hides the dialog and ends the modal loop.
    if (!m_closed)
        FormClose();
    QDialog::done(r);
}

void TEdFindDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Subtracting the dialog's own centre gives its top left corner: a 400 x 200 dialog on a 1920
    // x 1040 area at 0,0 goes to 959-199, 519-99, that is 760,420.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

} // namespace keldo
