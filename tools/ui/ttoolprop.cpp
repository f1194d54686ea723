// The tool dialog: fields, key and picture choice, Edit CME / Edit MSF and the test runs.
#include "tools/ui/ttoolprop.h"

#include "config/configdialogmodel.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/tfilenameedit.h"
#include "project/projectfile.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace keldo
{

namespace
{

    // The strings hold label and pattern pairs split by '|', with ';' between the patterns of one
    // pair. The text in parentheses belongs to the label and is only shown.
    const char kProgramFilter[] = "Program Files(*.bat,*,com,*.exe)|*.bat;*.com;*.exe|Command "
                                  "Files(*.cme)|*.cme|All Files (*.*)|*.*";
    const char kHelpFilter[] = "Help Files (*.hlp)|*.hlp|All Files(*.*)|*.*";
    const char kFilterFilter[] = "Program Files(*.bat,*,com,*.exe)|*.bat;*.com;*.exe|Fiter "
                                 "Scripts (*.msf)|*.msf|All Files (*.*)|*.*";
    const char kCmeFilter[] = "KELDO COMMANDS (*.cme)|*.CME";
    const char kMsfFilter[] = "Filter Script (*.msf)|*.MSF";

    // Ends in the drawn default icon both when no picture file is found for the name and when the
    // file gives a null icon, so a list entry is not left with a null icon.
    QIcon PictureIcon(const QString &buttonsDir, const QString &name)
    {
        const QString file = ButtonPictureFile(buttonsDir, name);
        if (file.isEmpty())
            return DefaultToolIcon();
        QIcon icon(file);
        return icon.isNull() ? DefaultToolIcon() : icon;
    }

} // namespace

// Paints the icon in code, so it needs no picture file. The 20 by 20 size equals the icon size set
// on BtnTool and BtnCombo; change them together.
QIcon DefaultToolIcon()
{
    QPixmap pm(20, 20);
    // A new QPixmap has undefined contents, so it must be cleared before anything is painted.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
    p.setBrush(QColor(0x70, 0x90, 0xb0));
    p.drawRoundedRect(QRectF(2.5, 5.5, 15, 10), 2, 2);
    p.setBrush(QColor(0xe0, 0xe0, 0xe0));
    p.drawRect(QRectF(7.5, 2.5, 5, 3));
    p.drawLine(QPointF(5, 10.5), QPointF(15, 10.5));
    return QIcon(pm);
}

// Builds the controls row by row, connects them, sets tab order and help topics, then fills the
// picture list and fixes the window size. The dialog starts out as a blank tool; SetTool loads an
// existing one.
TToolProp::TToolProp(TToolPropHooks hooks, QWidget *parent)
    : QDialog(parent)
    , m_hooks(std::move(hooks))
{
    // The hooks parameter has been moved from by now, so the body reads m_hooks only. The path
    // must be set before FormCreate, which lists the pictures in it.
    m_buttonsDir = WithTrailingSep(m_hooks.exepath) + QStringLiteral("buttons");
    setObjectName(QStringLiteral("TToolProp"));
    setWindowTitle(QStringLiteral("Tool Propeties"));
    setAccessibleDescription(QStringLiteral("Tool Propeties"));

    auto *grid = new QGridLayout;
    // Current grid row, shared with the label lambda by reference. A row's caption must be added
    // before the row++ that ends the row: Title takes row 0, Program row 1, and in row 2
    // PrefixTool uses plain row so that Button1 can join it in column 3 and advance.
    int row = 0;
    // The buddy link makes Alt plus the marked letter focus the field. For the file fields the
    // inner Edit() is passed, so that focus lands in the text itself.
    auto label = [&](const QString &caption, QWidget *w, int col = 0) {
        auto *l = new QLabel(caption, this);
        l->setBuddy(w);
        w->setAccessibleName(CaptionText(caption));
        grid->addWidget(l, row, col);
        return l;
    };
    auto edit = [&](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    auto fileEdit = [&](const char *name, TFileNameEdit::TKind kind) {
        auto *e = new TFileNameEdit(kind, this);
        e->setObjectName(QLatin1String(name));
        return e;
    };

    TitleTool = edit("TitleTool");
    label(QStringLiteral("&Title:"), TitleTool);
    grid->addWidget(TitleTool, row++, 1, 1, 3);

    ExeTool = fileEdit("ExeTool", TFileNameEdit::File);
    ExeTool->dialogTitle = QStringLiteral("Program");
    ExeTool->filter = QLatin1String(kProgramFilter);
    ExeTool->initialDir = m_hooks.exepath;
    label(QStringLiteral("P&rogram:"), ExeTool->Edit());
    ExeTool->SetCaption(QStringLiteral("Program:"));
    grid->addWidget(ExeTool, row++, 1, 1, 3);

    PrefixTool = edit("PrefixTool");
    label(QStringLiteral("Pre&fix:"), PrefixTool);
    // Spans two columns instead of three, leaving column 3 for the button on the same row.
    grid->addWidget(PrefixTool, row, 1, 1, 2);
    Button1 = new QPushButton(QStringLiteral("Edit  &CME "), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAccessibleName(QStringLiteral("Edit  CME"));
    grid->addWidget(Button1, row++, 3);

    DirTool = fileEdit("DirTool", TFileNameEdit::Directory);
    DirTool->dialogTitle = QStringLiteral("Working Directory");
    DirTool->initialDir = m_hooks.exepath;
    label(QStringLiteral("&Working Dir:"), DirTool->Edit());
    DirTool->SetCaption(QStringLiteral("Working Dir:"));
    grid->addWidget(DirTool, row++, 1, 1, 3);

    ParamTool = edit("ParamTool");
    label(QStringLiteral("P&arameters:"), ParamTool);
    grid->addWidget(ParamTool, row++, 1, 1, 3);

    // Picture, modifier and key on one line.
    auto *keys = new QHBoxLayout;
    auto *btnLabel = new QLabel(QStringLiteral("Tool &Button"), this);
    BtnTool = new QToolButton(this);
    BtnTool->setObjectName(QStringLiteral("BtnTool"));
    BtnTool->setAccessibleName(QStringLiteral("Tool Button"));
    BtnTool->setIconSize(QSize(20, 20));
    BtnTool->setFixedSize(QSize(32, 28));
    btnLabel->setBuddy(BtnTool);
    BtnCombo = new QComboBox(this);
    BtnCombo->setObjectName(QStringLiteral("BtnCombo"));
    BtnCombo->setAccessibleName(QStringLiteral("Tool Button"));
    BtnCombo->setAccessibleDescription(QStringLiteral("Button picture"));
    BtnCombo->setIconSize(QSize(20, 20));
    // BtnCombo and BtnTool share one place: the button shows the picture, the list appears only
    // while choosing. The list holds the selection even when hidden. The explicit hide() keeps it
    // from appearing together with the dialog.
    BtnCombo->hide();
    ShiftTool = new QComboBox(this);
    ShiftTool->setObjectName(QStringLiteral("ShiftTool"));
    // The position is what SetTool and Tool() convert to and from the record, not the text.
    // Reordering the items would change the meaning of stored modifiers; index 2, "none", is also
    // the start value in FormCreate.
    ShiftTool->addItems(
        { QStringLiteral("Shift+"), QStringLiteral("Alt+"), QStringLiteral("none") });
    ShiftTool->setAccessibleName(QStringLiteral("Hot Key modifier"));
    KeyTool = new QComboBox(this);
    KeyTool->setObjectName(QStringLiteral("KeyTool"));
    // F1 to F12 sit at indexes 0 to 11, so F5 is index 4. Keep this order, because the index is
    // what becomes the record's HotKey.
    for (int k = 1; k <= 12; ++k)
        KeyTool->addItem(QStringLiteral("F%1").arg(k));
    // Qt shows ten entries by default; twelve lets the whole list appear without scrolling.
    KeyTool->setMaxVisibleItems(12);
    auto *keyLabel = new QLabel(QStringLiteral("Hot &Key :"), this);
    keyLabel->setBuddy(ShiftTool);
    KeyTool->setAccessibleName(QStringLiteral("Hot Key :"));
    // Both palette roles are set because a combo box may draw its closed text with one and its
    // list with the other, depending on the style.
    for (QComboBox *c : { ShiftTool, KeyTool }) {
        QFont f = c->font();
        f.setBold(true);
        c->setFont(f);
        QPalette pal = c->palette();
        pal.setColor(QPalette::ButtonText, Qt::red);
        pal.setColor(QPalette::Text, Qt::red);
        c->setPalette(pal);
    }
    Button3 = new QPushButton(QStringLiteral("T&est"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setAccessibleName(QStringLiteral("Test"));
    keys->addWidget(btnLabel);
    keys->addWidget(BtnTool);
    keys->addWidget(BtnCombo);
    keys->addSpacing(12);
    keys->addWidget(keyLabel);
    keys->addWidget(ShiftTool);
    keys->addWidget(KeyTool);
    // Takes up the spare width, which pushes the Test button to the right edge.
    keys->addStretch(1);
    keys->addWidget(Button3);
    grid->addLayout(keys, row++, 0, 1, 4);

    HelpTool = fileEdit("HelpTool", TFileNameEdit::File);
    HelpTool->dialogTitle = QStringLiteral("Help File");
    HelpTool->filter = QLatin1String(kHelpFilter);
    HelpTool->initialDir = m_hooks.exepath;
    label(QStringLiteral("&Help File"), HelpTool->Edit());
    HelpTool->SetCaption(QStringLiteral("Help File"));
    grid->addWidget(HelpTool, row++, 1, 1, 3);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, row++, 0, 1, 4);

    FilterTool = fileEdit("FilterTool", TFileNameEdit::File);
    FilterTool->dialogTitle = QStringLiteral("Message Filter");
    FilterTool->filter = QLatin1String(kFilterFilter);
    FilterTool->initialDir = m_hooks.exepath;
    label(QStringLiteral("F&ilter"), FilterTool->Edit());
    FilterTool->SetCaption(QStringLiteral("Filter"));
    grid->addWidget(FilterTool, row++, 1, 1, 3);

    FltPrefTool = edit("FltPrefTool");
    label(QStringLiteral("Prefi&x:"), FltPrefTool);
    grid->addWidget(FltPrefTool, row, 1, 1, 2);
    Button2 = new QPushButton(QStringLiteral("Edit  &MSF"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAccessibleName(QStringLiteral("Edit  MSF"));
    grid->addWidget(Button2, row++, 3);

    FltParTool = edit("FltParTool");
    label(QStringLiteral("Parameter&s:"), FltParTool);
    grid->addWidget(FltParTool, row, 1, 1, 2);
    TestBtn = new QPushButton(QStringLiteral("Test Fi&lter"), this);
    TestBtn->setObjectName(QStringLiteral("TestBtn"));
    TestBtn->setAccessibleName(QStringLiteral("Test Filter"));
    grid->addWidget(TestBtn, row++, 3);
    grid->setColumnStretch(1, 1);
    // The window size is fixed later, so this minimum, not resizing, is what gives the text fields
    // their room.
    grid->setColumnMinimumWidth(1, 300);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    // Enter presses OK unless another push button has the focus, since push buttons in a QDialog
    // are auto-default.
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HlpBtn = new QPushButton(QStringLiteral("Help"), this);
    HlpBtn->setObjectName(QStringLiteral("HlpBtn"));
    for (QPushButton *b : { OKBtn, CancelBtn, HlpBtn })
        b->setAccessibleName(b->text());
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    bottom->addWidget(HlpBtn);

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(bottom);

    connect(BtnTool, &QToolButton::clicked, this, &TToolProp::BtnToolClick);
    // activated comes only from a choice by the user, not from setCurrentIndex, so SelectPicture
    // can be called from code without triggering BtnComboChange. It also comes when the current
    // entry is picked again, which still brings the button back.
    connect(BtnCombo, &QComboBox::activated, this, &TToolProp::BtnComboChange);
    connect(OKBtn, &QPushButton::clicked, this, &TToolProp::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HlpBtn, &QPushButton::clicked, this, &TToolProp::HlpBtnClick);
    connect(Button1, &QPushButton::clicked, this, &TToolProp::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TToolProp::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TToolProp::Button3Click);
    connect(TestBtn, &QPushButton::clicked, this, &TToolProp::TestBtnClick);

    // BtnTool and BtnCombo are neighbours in the chain; the hidden one is skipped, so Tab meets
    // the picture choice at the same place either way. File fields contribute two stops, the text
    // and the browse button.
    SetTabChain({ TitleTool, ExeTool->Edit(), ExeTool->Browse(), PrefixTool, Button1,
        DirTool->Edit(), DirTool->Browse(), ParamTool, BtnTool, BtnCombo, ShiftTool, KeyTool,
        Button3, HelpTool->Edit(), HelpTool->Browse(), FilterTool->Edit(), FilterTool->Browse(),
        FltPrefTool, Button2, FltParTool, TestBtn, OKBtn, CancelBtn, HlpBtn });

    // F1 finds the nearest "helpContext".
    setProperty("helpContext", kHelpToolDialog);
    // Widgets with a topic of their own. Those not listed, such as ExeTool, fall back to the topic
    // set on the dialog.
    const std::pair<QWidget *, int> contexts[]
        = { { TitleTool, 12080 }, { PrefixTool, 12060 }, { DirTool, 12070 }, { ParamTool, 12090 },
              { BtnCombo, 12050 }, { Button3, 12040 }, { Button2, 12021 }, { TestBtn, 12100 } };
    for (const auto &[w, context] : contexts)
        w->setProperty("helpContext", context);

    // Has to follow the creation of the controls, since it uses their pointers.
    FormCreate();
    // Measured while BtnCombo is hidden, so its width is not counted. The size must be final
    // before the centring below, which uses rect().
    setFixedSize(sizeHint());
    // Without a screen the position is left to the window system. Example: a free area of 1920 by
    // 1040 at the origin has its centre at (959, 519); a 500 by 400 dialog has (249, 199), which
    // puts its corner at (710, 320).
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    TitleTool->setFocus();
}

// Sets the blank state: default picture, no modifier, no key. The list is cleared first, so a
// second call would not double the pictures.
void TToolProp::FormCreate()
{
    BtnCombo->clear();
    // The item text is the picture's name and also its identity: SelectPicture searches by it and
    // PictureName returns it.
    for (const QString &name : ButtonPictureNames(m_buttonsDir))
        BtnCombo->addItem(PictureIcon(m_buttonsDir, name), name);
    SelectPicture(QString::fromLatin1(kDefaultToolBtn));
    ShiftTool->setCurrentIndex(2);
    // Index -1 leaves the box empty, meaning no key is chosen.
    KeyTool->setCurrentIndex(-1);
}

// The one place that changes the picture. It keeps BtnTool's icon, tooltip and description equal
// to the list entry; setting the combo index directly would leave the button showing the old
// picture.
void TToolProp::SelectPicture(const QString &name)
{
    // Case counts, so a name that differs only in case is treated as not found and ends at item 0.
    int i = BtnCombo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0)
        i = 0;
    // With an empty list the index stays at -1, and PictureName then answers with the default
    // name.
    BtnCombo->setCurrentIndex(i);
    BtnTool->setIcon(BtnCombo->itemIcon(i));
    BtnTool->setToolTip(BtnCombo->itemText(i));
    BtnTool->setAccessibleDescription(BtnCombo->itemText(i));
}

// Reads the list, not the button, so it works while BtnCombo is hidden.
QString TToolProp::PictureName() const
{
    return BtnCombo->currentIndex() >= 0 ? BtnCombo->currentText()
                                         : QString::fromLatin1(kDefaultToolBtn);
}

QStringList TToolProp::PictureNames() const
{
    QStringList out;
    for (int i = 0; i < BtnCombo->count(); ++i)
        out << BtnCombo->itemText(i);
    return out;
}

// Swaps the button for the list; BtnComboChange swaps them back.
void TToolProp::BtnToolClick()
{
    BtnTool->hide();
    BtnCombo->show();
    BtnCombo->setFocus();
    // The method is public and may run before the dialog is on screen; the popup is opened only
    // when there is a visible window to attach it to.
    if (isVisible())
        BtnCombo->showPopup();
}

void TToolProp::BtnComboChange(int index)
{
    SelectPicture(BtnCombo->itemText(index));
    BtnCombo->hide();
    BtnTool->show();
    // Hiding the focused list moves the focus on to another control, so it is put back on the
    // button, which must be visible by then.
    BtnTool->setFocus();
}

// Overwrites the controls without keeping the record itself. A picture name missing from the list
// becomes item 0, and Tool() then returns that item's name instead of the original one.
void TToolProp::SetTool(const TToolRecord &t)
{
    TitleTool->setText(t.Title);
    ExeTool->SetText(t.Program);
    PrefixTool->setText(t.Prefix);
    DirTool->SetText(t.WorkDir);
    ParamTool->setText(t.Params);
    HelpTool->SetText(t.Hlp);
    FilterTool->SetText(t.Filter);
    FltPrefTool->setText(t.FilterPrefix);
    FltParTool->setText(t.FilterParam);
    KeyTool->setCurrentIndex(KeyIndexOf(t.HotKey));
    ShiftTool->setCurrentIndex(ShiftIndexOf(t.HotShift));
    SelectPicture(t.Btn.isEmpty() ? QString::fromLatin1(kDefaultToolBtn) : t.Btn);
}

// Starts from a fresh record, so anything in TToolRecord without a control here comes back at its
// default, not as it was given to SetTool. Only the title is trimmed here; parameters and prefixes
// keep their spaces.
TToolRecord TToolProp::Tool() const
{
    TToolRecord t;
    t.Title = TitleTool->text().trimmed();
    t.Program = ExeTool->Text();
    t.WorkDir = DirTool->Text();
    t.Params = ParamTool->text();
    t.Prefix = PrefixTool->text();
    t.Filter = FilterTool->Text();
    t.FilterParam = FltParTool->text();
    t.FilterPrefix = FltPrefTool->text();
    t.Hlp = HelpTool->Text();
    t.HotKey = HotKeyFromIndex(KeyTool->currentIndex());
    t.HotShift = HotShiftFromIndex(ShiftTool->currentIndex());
    t.Btn = PictureName();
    return t;
}

// Closes the dialog only with a usable title. Nothing is stored here; the result is there to be
// read through Tool().
void TToolProp::OKBtnClick()
{
    const QString title = TitleTool->text();
    QString problem;
    // A given hook replaces the built-in check, so it must refuse blank titles too. It receives
    // the text as typed, while Tool() trims it.
    if (m_hooks.titleProblem)
        problem = m_hooks.titleProblem(title);
    else if (title.trimmed().isEmpty())
        problem = QStringLiteral("A tool needs a title");
    if (!problem.isEmpty()) {
        MessageDlg(problem, TMsgType::Error, mbOK, this);
        TitleTool->setFocus();
        return;
    }
    accept();
}

// Edits a command file picked by the user. The dialog's own fields are neither read nor changed by
// this.
void TToolProp::Button1Click()
{
    const QString chosen = OpenFileDialog(QStringLiteral("Command File Edit"), m_hooks.exepath,
        QLatin1String(kCmeFilter), nullptr, this);
    if (chosen.isEmpty())
        return;
    // From here on the name is the one returned here, which may differ from the one picked.
    const QString name = WithExtensionAtFirstDot(chosen, QStringLiteral(".CME"));
    // A name that ValidateFileName objects to, or a missing editor hook, ends the click without a
    // message.
    if (!ValidateFileName(name).isEmpty() || !m_hooks.editText)
        return;
    const QString file = ResolvePathOrSelf(name);
    // The hook edits this list in place, and the same list is written back below.
    QStringList lines = ReadSideFileLines(file);
    m_hooks.editText(
        QStringLiteral("[ ") + file + QStringLiteral(" ]  (F2 - Save&Exit, Ecs - Cancel Edit)"),
        lines);
    // Only an explicit Yes writes the file; any other answer drops the edited lines and leaves the
    // file as it was.
    if (MessageDlg(QStringLiteral("Save to ") + FileNamePart(file) + u'?', TMsgType::Confirmation,
            mbYesNo, this)
        != mbYes)
        return;
    if (const TResult r = WriteSideFileLines(file, lines); !r)
        ShowError(r.Error(), this);
}

// Chooses and checks the name as Button1Click does, but hands over just the path: reading and
// saving the script is left to the hook.
void TToolProp::Button2Click()
{
    const QString chosen = OpenFileDialog(QStringLiteral("Message Filter Script Edit"),
        m_hooks.exepath, QLatin1String(kMsfFilter), nullptr, this);
    if (chosen.isEmpty())
        return;
    const QString name = WithExtensionAtFirstDot(chosen, QStringLiteral(".MSF"));
    if (!ValidateFileName(name).isEmpty() || !m_hooks.editFilterScript)
        return;
    m_hooks.editFilterScript(ResolvePathOrSelf(name));
}

// Builds the record from the controls as they stand, so unsaved changes are tested too. The suffix
// goes on the copy only: "-v main.c" becomes "-v main.c $?" while ParamTool keeps its text.
TToolRecord TToolProp::TestRecord() const
{
    TToolRecord t = Tool();
    t.Params += QStringLiteral(" $?");
    return t;
}

// Runs the program alone. The filter fields are emptied in the copy, so the controls keep their
// filter, and false tells the hook the same. The title is not checked, so a tool can be tried
// before it has one.
void TToolProp::Button3Click()
{
    if (!m_hooks.runTest)
        return;
    TToolRecord t = TestRecord();
    t.FilterPrefix.clear();
    t.Filter.clear();
    t.FilterParam.clear();
    m_hooks.runTest(t, false);
}

// Keeps the filter fields in the record and passes true, in contrast to Button3Click.
void TToolProp::TestBtnClick()
{
    if (m_hooks.runTest)
        m_hooks.runTest(TestRecord(), true);
}

// Opens the dialog's general topic whichever field was last in use; the field topics are reached
// with F1.
void TToolProp::HlpBtnClick()
{
    if (m_hooks.help)
        m_hooks.help(kHelpToolDialog);
}

} // namespace keldo
