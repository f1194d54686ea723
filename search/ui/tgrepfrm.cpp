// The "Grep" dialog: every control with its caption, mnemonic and accessible name.
#include "search/ui/tgrepfrm.h"

#include <QButtonGroup>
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

namespace
{

    // Builds the find dialog in code and turns its controls into search options. Prepare loads the
    // text and masks for one use; Button1Click then checks the input, adds the text to the history
    // and accepts. Options, Where and History read straight from the controls, so the widgets hold
    // the only copy of that state. A change in the radio group runs RG1Click, which ties the mask
    // group to the directory choice.
    QString Plain(QString caption)
    {
        return caption.remove(u'&');
    }

} // namespace

TGrepFrm::TGrepFrm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("GrepFrm");
    setWindowTitle("Grep");
    // This call replaces the whole flag set, so Qt::Dialog has to be named again for the window to
    // stay a dialog.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint
        | Qt::MSWindowsFixedSizeDialogHint);
    setProperty("helpContext", kHelpContext);

    Label1 = new QLabel("&Text to find:", this);
    Label1->setObjectName("Label1");
    Label1->setAccessibleName(Plain(Label1->text()));
    FindT = new QComboBox(this);
    FindT->setObjectName("FindT");
    FindT->setEditable(true);
    // OK decides what enters the history; Enter presses OK.
    FindT->setInsertPolicy(QComboBox::NoInsert);
    FindT->setMinimumContentsLength(30);
    FindT->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FindT->setAccessibleName("Text to find:");
    Label1->setBuddy(FindT);

    GroupBox1 = new QGroupBox("Options", this);
    GroupBox1->setObjectName("GroupBox1");
    ChCase = new QCheckBox("&Case sensitive", GroupBox1);
    ChCase->setObjectName("ChCase");
    WholeCh = new QCheckBox("&Whole words only", GroupBox1);
    WholeCh->setObjectName("WholeCh");
    RegCh = new QCheckBox("&Regular expressions", GroupBox1);
    RegCh->setObjectName("RegCh");
    RegCh->setEnabled(false); // shown, never offered
    auto *options = new QVBoxLayout(GroupBox1);
    for (QCheckBox *b : { ChCase, WholeCh, RegCh }) {
        b->setAccessibleName(Plain(b->text()));
        options->addWidget(b);
    }

    RG1 = new QGroupBox("Where", this);
    RG1->setObjectName("RG1");
    WhereProject = new QRadioButton("Search all file(s) in  &project", RG1);
    WhereProject->setObjectName("RG1Project");
    WhereOpen = new QRadioButton("Search all &open file(s)", RG1);
    WhereOpen->setObjectName("RG1Open");
    WhereDirectory = new QRadioButton("Search in &Directory", RG1);
    WhereDirectory->setObjectName("RG1Directory");
    // The button ids are the TWhere values, which lets Where cast the checked id straight back.
    m_where = new QButtonGroup(this);
    m_where->addButton(WhereProject, InProject);
    m_where->addButton(WhereOpen, OpenFiles);
    m_where->addButton(WhereDirectory, InDirectory);
    WhereProject->setChecked(true);
    auto *where = new QVBoxLayout(RG1);
    for (QRadioButton *b : { WhereProject, WhereOpen, WhereDirectory }) {
        b->setAccessibleName(Plain(b->text()));
        where->addWidget(b);
    }

    GroupBox2 = new QGroupBox("Search Directory Options", this);
    GroupBox2->setObjectName("GroupBox2");
    Label2 = new QLabel("File &Masks (;)  :", GroupBox2);
    Label2->setObjectName("Label2");
    Label2->setAccessibleName(Plain(Label2->text()));
    FMasks = new QLineEdit(GroupBox2);
    FMasks->setObjectName("FMasks");
    FMasks->setAccessibleName(Plain(Label2->text()));
    FMasks->setAccessibleDescription("Masks separated by \";\"");
    Label2->setBuddy(FMasks);
    auto *dirRow = new QHBoxLayout(GroupBox2);
    dirRow->addWidget(Label2);
    dirRow->addWidget(FMasks, 1);

    Button1 = new QPushButton("OK", this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button2 = new QPushButton("Cancel", this);
    Button2->setObjectName("Button2");
    // Without auto-default, Enter still presses OK while this button has the focus; Space presses
    // the button itself.
    Button2->setAutoDefault(false);
    Button3 = new QPushButton("&Help", this);
    Button3->setObjectName("Button3");
    Button3->setAutoDefault(false);

    // Created without a parent, because root takes it over in addLayout below.
    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(FindT, 0, 1, 1, 2);
    grid->addWidget(GroupBox1, 1, 0, 1, 2);
    grid->addWidget(RG1, 1, 2);
    grid->addWidget(GroupBox2, 2, 0, 1, 3);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : { Button1, Button2, Button3 }) {
        b->setAccessibleName(Plain(b->text()));
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto *root = new QHBoxLayout(this);
    root->addLayout(grid, 1);
    root->addLayout(buttons);

    // Each call puts its second widget right after its first, so the calls must run from front to
    // back to form one chain.
    setTabOrder(FindT, ChCase);
    setTabOrder(ChCase, WholeCh);
    setTabOrder(WholeCh, WhereProject);
    setTabOrder(WhereProject, FMasks);
    setTabOrder(FMasks, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);

    // Changing the choice toggles two buttons, one off and one on. Reacting only to the one
    // switched on runs the handler once per change.
    connect(m_where, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            RG1Click();
    });
    connect(Button1, &QPushButton::clicked, this, &TGrepFrm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, &TGrepFrm::Button3Click);
    // The project button was checked before the signal was connected, so this call sets the first
    // state of the mask group.
    RG1Click();
}

// Replaces only the text and the masks. The check boxes, the radio choice and the history stay as
// the last use left them, and setEditText adds no history entry.
void TGrepFrm::Prepare(const QString &text, const QString &masks)
{
    // The dialog is reused, so an Accepted left from the previous use is cleared here.
    setResult(QDialog::Rejected);
    FindT->setEditText(text);
    FMasks->setText(masks);
    // With the text selected and focused, typing replaces the offered text at once.
    FindT->lineEdit()->selectAll();
    FindT->setFocus();
}

void TGrepFrm::RG1Click()
{
    // A disabled group greys its caption, label and edit in the style's own colours.
    GroupBox2->setEnabled(Where() == InDirectory);
}

void TGrepFrm::Button1Click()
{
    const QString text = FindT->currentText();
    // SplitMasks drops blank entries, so " ; " counts as no masks and cancels a directory search;
    // the other two choices ignore the field. The text is not trimmed, so a single space can be
    // searched for.
    if (text.isEmpty() || (Where() == InDirectory && SplitMasks(FMasks->text()).isEmpty())) {
        reject();
        return;
    }
    // A repeated text is appended again: the list is what was searched, in order.
    FindT->addItem(text);
    // Makes the new entry current before accept, so Options reads the same text afterwards; with
    // three entries the index becomes 2.
    FindT->setCurrentIndex(FindT->count() - 1);
    accept();
}

// Only emits the context number; the dialog stays open.
void TGrepFrm::Button3Click()
{
    emit helpRequested(kHelpContext);
}

TGrepOptions TGrepFrm::Options() const
{
    // The values follow the field order of TGrepOptions: text, caseSensitive, wholeWords. Swapping
    // the two flags would still compile.
    return { FindT->currentText(), ChCase->isChecked(), WholeCh->isChecked() };
}

TGrepFrm::TWhere TGrepFrm::Where() const
{
    const int id = m_where->checkedId();
    // checkedId gives -1 when no button is checked, which is read as the project search.
    return id < 0 ? InProject : TWhere(id);
}

QStringList TGrepFrm::History() const
{
    QStringList out;
    for (int i = 0; i < FindT->count(); ++i)
        out << FindT->itemText(i);
    return out;
}

// Centres the dialog on each show event, so a position the user dragged it to is not kept. In a
// 1920 by 1040 area at 0,0, a 400 by 300 dialog moves to 760,370.
void TGrepFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

} // namespace keldo
