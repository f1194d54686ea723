// The configuration dialog: building its pages, ReadConfig / WriteConfig and the handlers.
#include "config/ui/tedcong.h"

#include "config/ui/teditorprops.h"
#include "editing/syntaxscript.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/tfilenameedit.h"
#include "project/projectfile.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

namespace keldo
{

namespace
{

    // Upper case as the user types ("Configuration Name", "Default Extention").
    class TUpperValidator : public QValidator
    {
    public:
        using QValidator::QValidator;
        State validate(QString &input, int &) const override
        {
            // QLineEdit takes the changed string back from its validator, which is what turns
            // typed letters into capitals. The result is Acceptable for whatever is typed, so no
            // key is refused.
            input = input.toUpper();
            return Acceptable;
        }
    };

    QLabel *Caption(const QString &text, QWidget *buddy, QWidget *parent)
    {
        auto *l = new QLabel(text, parent);
        // The buddy gets the focus on the label's Alt key and is named after the label for screen
        // readers. Pass nullptr when the field already has a name of its own that must stay, as
        // the cancel delimiters do.
        if (buddy) {
            l->setBuddy(buddy);
            buddy->setAccessibleName(CaptionText(text));
        }
        return l;
    }

    QLineEdit *Edit(const QString &name, int maxLength, QWidget *parent)
    {
        auto *e = new QLineEdit(parent);
        e->setObjectName(name);
        // A length of 0 leaves QLineEdit's own limit in place.
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        return e;
    }

    QPushButton *Button(const QString &name, const QString &caption, QWidget *parent)
    {
        auto *b = new QPushButton(caption, parent);
        b->setObjectName(name);
        b->setAccessibleName(CaptionText(caption));
        // Push buttons in a QDialog are auto-default from the start, so one holding the focus
        // would take Enter away from OK. The constructor turns this on again for OKBtn.
        b->setAutoDefault(false);
        return b;
    }

    QString NameOnly(const QString &chosen)
    {
        // The fields hold bare file names; configpath or pluginpath is joined to them when the
        // files are used.
        return FileNamePart(chosen);
    }

    const char *const kSyntaxCaptions[] = { "1st Synax   ", "2nd Synax   ", "3rd Synax   " };

} // namespace

// Builds the whole dialog but loads nothing; ReadConfig fills the fields afterwards. The hooks are
// stored before the body runs because the page builders already read their paths. On OK the fields
// are gathered by DialogConfig, checked, and written by WriteConfig.
TEdCong::TEdCong(TEdCongHooks hooks, QWidget *parent)
    : QDialog(parent)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("TEdCong"));
    setWindowTitle(QStringLiteral("Configuration"));
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->setAccessibleName(QStringLiteral("Configuration"));
    Pages->setUsesScrollButtons(false); // all six page tabs in sight
    // F1 finds the nearest "helpContext": the page's, or the dialog's on Quick View.
    setProperty("helpContext", kHelpConfigDialog);
    struct TPage {
        QWidget *page;
        const char *caption;
        int help;
    };
    // A braced list is evaluated from left to right, so the pages are built in tab order. The
    // builders also set the member pointers that the tab chain below uses, so they must run before
    // it.
    const TPage pages[] = {
        { BuildEditorSetup(), "&Editor Setup", kHelpEditorSetup },
        { BuildTextProcessing(), "Te&xt Processing", kHelpTextProcessing },
        { BuildExternalTools(), "External &Tools", kHelpExternalTools },
        { BuildFileNames(), "File &Names", kHelpFileNames },
        { BuildHelpAddOn(), "Help Add-&On", kHelpHelpAddOn },
        { BuildQuickView(), "&Quick View", 0 },
    };
    for (const TPage &p : pages) {
        if (p.help)
            p.page->setProperty("helpContext", p.help);
        Pages->addTab(p.page, QLatin1String(p.caption));
    }

    OKBtn = Button(QStringLiteral("OKBtn"), QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    OKBtn->setAutoDefault(true);
    CancelBtn = Button(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), this);
    HelpBtn = Button(QStringLiteral("HelpBtn"), QStringLiteral("&Help"), this);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    bottom->addWidget(HelpBtn);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(Pages);
    outer->addLayout(bottom);
    connect(OKBtn, &QPushButton::clicked, this, &TEdCong::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TEdCong::HelpBtnClick);
    // One tab order over all pages (the hidden pages' fields are skipped), from the page tabs
    // into the page shown and on to the buttons.
    QList<QWidget *> chain { Pages->tabBar(), CName, ASaveCh, AA, ASaveP };
    // Per file field the order is the text, its browse button, then the "Edit" button that belongs
    // to it: Button5, Button6 or Button7.
    for (TFileNameEdit *f : { H_Words, H_Operators, BraceFile }) {
        chain << f->Edit() << f->Browse();
        chain << (f == H_Words ? Button5 : f == H_Operators ? Button6 : Button7);
    }
    chain << S_SW1 << S_SW2 << S_SW3 << Button10 << Button4;
    for (QLineEdit *e : ExtTree)
        chain << e;
    for (QLineEdit *e : CancDelim)
        chain << e;
    chain << DelimStr << ETree << ExtMac->Edit() << ExtMac->Browse() << Button8 << PlInFiles->Edit()
          << PlInFiles->Browse() << Button9 << SearchD << SearchEdit << ErrNumSetup;
    chain << ToolsList << AddToolsBtn << EditToolsBtn << DelToolsBtn;
    chain << FN11 << FN12 << FN21 << FN22 << FN31 << FN32 << DE << FN40;
    for (TFileNameEdit *f : THelp)
        chain << f->Edit() << f->Browse();
    for (int n = 0; n < 5; ++n)
        chain << QVN[n] << QVP[n] << QVH[n] << sp[n];
    chain << SpeedButton1 << OKBtn << CancelBtn << HelpBtn;
    // setTabOrder needs both widgets in the same window, so this runs after addTab has taken the
    // pages, which are created without a parent.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);

    Pages->setCurrentIndex(0);
    CName->setFocus();
    // The size follows the layout but is at least 506 by 344, and the user cannot change it.
    setFixedSize(sizeHint().expandedTo(QSize(506, 344)));
    // The two centres are brought together: on an available area 1920 wide starting at 0, a dialog
    // 506 wide gets x = 959 - 252 = 707.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString TEdCong::ButtonsDir() const
{
    // No separator is added, so exepath must end with one. The same holds for configpath, to which
    // file names are appended directly.
    return m_hooks.exepath + QStringLiteral("buttons");
}

QWidget *TEdCong::BuildEditorSetup()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);

    auto *nameBox = new QGroupBox(QStringLiteral("Confi&guration Name"), page);
    auto *nl = new QHBoxLayout(nameBox);
    CName = Edit(QStringLiteral("CName"), kConfigDisplayNameWidth, nameBox);
    CName->setValidator(new TUpperValidator(CName));
    CName->setAccessibleName(QStringLiteral("Configuration Name"));
    nl->addWidget(CName);
    // textEdited reports typing but not setText, so ReadConfig has to call H_WordsChange itself.
    // The name matters there because RecompileSyntax builds it into the script as the language
    // name.
    connect(CName, &QLineEdit::textEdited, this, [this] { H_WordsChange(CName); });

    auto *saveBox = new QGroupBox(QStringLiteral("Auto Save"), page);
    auto *sl = new QHBoxLayout(saveBox);
    ASaveCh = new QCheckBox(QStringLiteral("Ena&ble"), saveBox);
    ASaveCh->setObjectName(QStringLiteral("ASaveCh"));
    AA = new QCheckBox(QStringLiteral("&All Files"), saveBox);
    AA->setObjectName(QStringLiteral("AA"));
    ASaveP = new QSpinBox(saveBox);
    ASaveP->setObjectName(QStringLiteral("ASaveP"));
    // QSpinBox moves a value outside its range to the nearest end: a stored period of 5 is shown
    // as 10, and 10 is what DialogConfig then returns. ErrNumSetup on the next page behaves the
    // same way.
    ASaveP->setRange(10, 1800);
    ASaveP->setSingleStep(10);
    ASaveP->setToolTip(QStringLiteral("AutoSave Interval"));
    ASaveP->setAccessibleDescription(QStringLiteral("AutoSave Interval"));
    sl->addWidget(ASaveCh);
    sl->addWidget(AA);
    sl->addStretch(1);
    sl->addWidget(Caption(QStringLiteral("Period, &sec"), ASaveP, saveBox));
    sl->addWidget(ASaveP);
    connect(ASaveCh, &QCheckBox::toggled, this, &TEdCong::ASaveChClick);

    auto *top = new QHBoxLayout;
    top->addWidget(nameBox, 1);
    top->addWidget(saveBox, 2);
    v->addLayout(top);

    auto *files = new QGroupBox(QStringLiteral("Syntax Defining Files"), page);
    auto *g = new QGridLayout(files);
    struct TFieldDef {
        const char *name, *label, *title, *filter;
    };
    const TFieldDef defs[3] = {
        { "H_Words", "P&rolog : ", "Browse Prolog Files", "Prolog File (*.PRL)|*.PRL" },
        { "H_Operators", "&Dictionary : ", "Browse Dictionary Files",
            "Dictionary Files (*.WRD)|*.WRD" },
        { "BraceFile", "E&pilog : ", "Browse Epilog Files", "Epilog Files (*.EPL)|*.EPL" },
    };
    // The addresses of the members let one loop create all three rows. Their order must match the
    // tags 1, 2 and 3 for prolog, dictionary and epilog, which H_WordsChange and FieldOfTag rely
    // on.
    TFileNameEdit **fields[3] = { &H_Words, &H_Operators, &BraceFile };
    QPushButton **edits[3] = { &Button5, &Button6, &Button7 };
    for (int i = 0; i < 3; ++i) {
        auto *f = new TFileNameEdit(TFileNameEdit::File, files);
        f->setObjectName(QLatin1String(defs[i].name));
        // H_WordsChange reads this tag to decide which of the current syntax's three names the
        // text goes into.
        f->setProperty("tag", i + 1);
        f->dialogTitle = QLatin1String(defs[i].title);
        f->filter = QLatin1String(defs[i].filter);
        f->initialDir = m_hooks.configpath;
        f->afterDialog = NameOnly;
        g->addWidget(Caption(QLatin1String(defs[i].label), f->Edit(), files), i, 0);
        f->SetCaption(QLatin1String(defs[i].label).trimmed());
        g->addWidget(f, i, 1);
        auto *b = Button(QStringLiteral("Button%1").arg(5 + i), QStringLiteral("Edit"), files);
        b->setAccessibleName(QStringLiteral("Edit ") + CaptionText(QLatin1String(defs[i].label)));
        b->setAccessibleDescription(QStringLiteral("Edit"));
        b->setProperty("tag", i + 1);
        g->addWidget(b, i, 2);
        connect(f->Edit(), &QLineEdit::textEdited, this, [this, f] { H_WordsChange(f); });
        connect(f, &TFileNameEdit::Chosen, this, [this, f] { H_WordsChange(f); });
        // The handler takes the field's tag, not the number in the button's name: Button5 passes 1
        // and Button7 passes 3.
        connect(b, &QPushButton::clicked, this, [this, i] { Button5Click(i + 1); });
        *fields[i] = f;
        *edits[i] = b;
    }
    auto *sw = new QHBoxLayout;
    S_SW1 = new QRadioButton(QStringLiteral("&1st Syntax"), files);
    S_SW2 = new QRadioButton(QStringLiteral("&2nd Syntax"), files);
    S_SW3 = new QRadioButton(QStringLiteral("&3rd Syntax"), files);
    auto *group = new QButtonGroup(this);
    int tag = 1;
    for (QRadioButton *r : { S_SW1, S_SW2, S_SW3 }) {
        r->setObjectName(QStringLiteral("S_SW%1").arg(tag));
        r->setAccessibleName(CaptionText(r->text()));
        // The group ids are 1 to 3, the same values m_syntax takes, so idClicked can hand them to
        // S_SW1Click unchanged.
        group->addButton(r, tag++);
        sw->addWidget(r);
    }
    S_SW1->setChecked(true);
    // idClicked comes from a user's click and not from setChecked. Code that checks a button
    // itself must therefore set m_syntax and call ShowSyntaxNames too, as ReadConfig and
    // FN22Change do.
    connect(group, &QButtonGroup::idClicked, this, &TEdCong::S_SW1Click);
    sw->addStretch(1);
    Button10 = Button(QStringLiteral("Button10"), QStringLiteral("Set Default &Colors"), files);
    Button4 = Button(QStringLiteral("Button4"), QStringLiteral("Editor Propert&ies"), files);
    sw->addWidget(Button10);
    sw->addWidget(Button4);
    g->addLayout(sw, 3, 0, 1, 3);
    g->setColumnStretch(1, 1);
    connect(Button10, &QPushButton::clicked, this, &TEdCong::Button10Click);
    connect(Button4, &QPushButton::clicked, this, &TEdCong::Button4Click);
    v->addWidget(files);
    v->addStretch(1);
    return page;
}

QWidget *TEdCong::BuildTextProcessing()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *tree = new QGroupBox(QStringLiteral("Tree Strings"), page);
    auto *g = new QGridLayout(tree);
    for (int i = 0; i < 6; ++i) {
        ExtTree[i] = Edit(QStringLiteral("ExtTree%1").arg(i), kDialogTreeStrWidth, tree);
        ExtTree[i]->setAccessibleName(QStringLiteral("Tree String %1").arg(i + 1));
        ExtTree[i]->setAccessibleDescription(QStringLiteral("Tree Strings"));
        // Six strings fill two rows of three: index 4 goes to row 1, column 1. The CancDelim
        // fields made in the same pass are laid out later, in a single row of their own.
        g->addWidget(ExtTree[i], i / 3, i % 3);
        CancDelim[i] = Edit(QStringLiteral("CancDelim%1").arg(i), kBrDelimWidth, tree);
        CancDelim[i]->setAccessibleName(QStringLiteral("Cancel Tree Delimetr %1").arg(i + 1));
        CancDelim[i]->setAccessibleDescription(QStringLiteral("Cancel Tree Delimetrs :"));
        CancDelim[i]->setMaximumWidth(60);
    }
    auto *cl = new QHBoxLayout;
    // No buddy is passed to Caption, since that would replace the accessible name "Cancel Tree
    // Delimetr 1" set above. The buddy is set separately for the Alt key alone.
    auto *cancelLabel = Caption(QStringLiteral("Cance&l Tree Delimetrs :"), nullptr, tree);
    cancelLabel->setBuddy(CancDelim[0]);
    cl->addWidget(cancelLabel);
    for (QLineEdit *e : CancDelim)
        cl->addWidget(e);
    cl->addStretch(1);
    g->addLayout(cl, 2, 0, 1, 3);
    auto *dl = new QHBoxLayout;
    DelimStr = Edit(QStringLiteral("DelimStr"), kDelimetrWidth, tree);
    DelimStr->setMaximumWidth(100);
    dl->addWidget(Caption(QStringLiteral("&File Delimetrs :"), DelimStr, tree));
    dl->addWidget(DelimStr);
    dl->addStretch(1);
    ETree = new QCheckBox(QStringLiteral("Ex&pand Tree"), tree);
    ETree->setObjectName(QStringLiteral("ETree"));
    dl->addWidget(ETree);
    g->addLayout(dl, 3, 0, 1, 3);
    v->addWidget(tree);

    // Builds a group box with a file field and its "Edit" button for the files that do not depend
    // on the chosen syntax. The button's number is the tag plus 4, so tag 4 makes Button8 and tag
    // 5 makes Button9. The box and the field are returned, the button comes back through the
    // pointer.
    auto sideFile = [&](const QString &title, const char *name, const char *dlgTitle,
                        const char *filter, const QString &dir, int editTag, QPushButton **edit) {
        auto *box = new QGroupBox(title, page);
        auto *h = new QHBoxLayout(box);
        auto *f = new TFileNameEdit(TFileNameEdit::File, box);
        f->setObjectName(QLatin1String(name));
        f->dialogTitle = QLatin1String(dlgTitle);
        f->filter = QLatin1String(filter);
        f->initialDir = dir;
        f->afterDialog = NameOnly;
        f->SetCaption(title);
        h->addWidget(f, 1);
        *edit = Button(QStringLiteral("Button%1").arg(editTag + 4), QStringLiteral("Edit"), box);
        (*edit)->setAccessibleName(QStringLiteral("Edit ") + title);
        (*edit)->setAccessibleDescription(QStringLiteral("Edit"));
        h->addWidget(*edit);
        // The tag is captured by value because the connection outlives this call.
        connect(*edit, &QPushButton::clicked, this, [this, editTag] { Button5Click(editTag); });
        return std::pair { box, f };
    };
    auto [macBox, mac] = sideFile(QStringLiteral("Extract Macroses"), "ExtMac", "Extract Macroses",
        "Extract Config (*.emc)|*.emc", m_hooks.configpath, 4, &Button8);
    ExtMac = mac;
    auto [plBox, pl] = sideFile(QStringLiteral("Plug-In Files List"), "PlInFiles", "Plug-In List",
        "Plug_in List (*.PLD)|*.pld", m_hooks.pluginpath, 5, &Button9);
    PlInFiles = pl;
    auto *sideRow = new QHBoxLayout;
    sideRow->addWidget(macBox);
    sideRow->addWidget(plBox);
    v->addLayout(sideRow);

    auto *searchBox = new QGroupBox(QStringLiteral("Search Directories"), page);
    auto *sh = new QHBoxLayout(searchBox);
    SearchD = Edit(QStringLiteral("SearchD"), 0, searchBox);
    SearchD->setAccessibleName(QStringLiteral("Search Directories"));
    SearchEdit = new QToolButton(searchBox);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setText(QStringLiteral("..."));
    SearchEdit->setAccessibleName(QStringLiteral("Search Directory"));
    SearchEdit->setToolTip(QStringLiteral("Search Directory"));
    sh->addWidget(SearchD, 1);
    sh->addWidget(SearchEdit);
    connect(SearchEdit, &QToolButton::clicked, this, &TEdCong::SearchEditClick);
    auto *stopBox = new QGroupBox(QStringLiteral("STOP after N messages"), page);
    auto *st = new QHBoxLayout(stopBox);
    ErrNumSetup = new QSpinBox(stopBox);
    ErrNumSetup->setObjectName(QStringLiteral("ErrNumSetup"));
    ErrNumSetup->setRange(10, 1000);
    ErrNumSetup->setSingleStep(10);
    ErrNumSetup->setAccessibleName(QStringLiteral("STOP after N messages"));
    st->addWidget(ErrNumSetup);
    auto *last = new QHBoxLayout;
    last->addWidget(searchBox, 3);
    last->addWidget(stopBox, 1);
    v->addLayout(last);
    v->addStretch(1);
    return page;
}

QWidget *TEdCong::BuildExternalTools()
{
    auto *page = new QWidget;
    auto *h = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    ToolsList = new QListWidget(page);
    ToolsList->setObjectName(QStringLiteral("ToolsList"));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ToolsList->setFont(fixed);
    ToolsList->setIconSize(QSize(16, 16));
    ToolsList->setUniformItemSizes(true);
    ToolsList->setSpacing(0);
    left->addWidget(Caption(QStringLiteral("Tool&s :"), ToolsList, page));
    left->addWidget(ToolsList, 1);
    h->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    AddToolsBtn = Button(QStringLiteral("AddTools"), QStringLiteral("&Add"), page);
    EditToolsBtn = Button(QStringLiteral("EditTools"), QStringLiteral("E&dit"), page);
    DelToolsBtn = Button(QStringLiteral("DelTools"), QStringLiteral("De&lete"), page);
    right->addWidget(AddToolsBtn);
    right->addWidget(EditToolsBtn);
    right->addWidget(DelToolsBtn);
    right->addStretch(1);
    h->addLayout(right);
    connect(AddToolsBtn, &QPushButton::clicked, this, &TEdCong::AddTools);
    connect(EditToolsBtn, &QPushButton::clicked, this, &TEdCong::EditTools);
    connect(DelToolsBtn, &QPushButton::clicked, this, &TEdCong::DelTools);
    // A double click on a row edits it, and so does Enter.
    connect(ToolsList, &QListWidget::itemActivated, this, &TEdCong::EditTools);
    return page;
}

QWidget *TEdCong::BuildFileNames()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *g = new QGridLayout;
    v->addWidget(new QLabel(QStringLiteral("File Load/Save filter masks :"), page));
    // These rows are for show: they cannot be edited or focused, and DialogConfig does not read
    // them. They take grid rows 0, 4 and 5 around the three syntax rows.
    auto fixedRow = [&](int row, const QString &desc, const QString &masks) {
        for (int col = 0; col < 2; ++col) {
            auto *e = new QLineEdit(col == 0 ? desc : masks, page);
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
            QPalette pal = e->palette();
            pal.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
            e->setPalette(pal);
            e->setAccessibleName(e->text().trimmed());
            g->addWidget(e, row, col + 1);
        }
    };
    fixedRow(0, QStringLiteral("  Project (*.PRO)"), QStringLiteral(" *.PRO"));
    // First index is the syntax, second the column: 0 for the description, 1 for the masks.
    QLineEdit **cells[3][2] = { { &FN11, &FN12 }, { &FN21, &FN22 }, { &FN31, &FN32 } };
    for (int k = 0; k < 3; ++k) {
        const QString caption = QString::fromLatin1(kSyntaxCaptions[k]);
        for (int col = 0; col < 2; ++col) {
            auto *e = Edit(QStringLiteral("FN%1%2").arg(k + 1).arg(col + 1), 0, page);
            e->setAccessibleName(caption.trimmed());
            e->setAccessibleDescription(
                col == 0 ? QStringLiteral("Description") : QStringLiteral("Masks"));
            g->addWidget(e, k + 1, col + 1);
            *cells[k][col] = e;
        }
        auto *l = new QLabel(caption.trimmed(), page);
        l->setBuddy(*cells[k][0]);
        g->addWidget(l, k + 1, 0);
    }
    fixedRow(4, QStringLiteral(" Text Files (TXT,ME,LST,INI,JRN,DIZ)"),
        QStringLiteral(" *.TXT; *.ME;*.LST;*.INI;*.JRN;*.DIZ"));
    fixedRow(5, QStringLiteral("  All Files (*.*)"), QStringLiteral(" *.*"));
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    v->addLayout(g);
    // textChanged is sent for setText as well, so FN22Change also runs in the middle of
    // ReadConfig, before the new syntax names are in m_names. ReadConfig shows the names again
    // once they are there.
    connect(FN22, &QLineEdit::textChanged, this, &TEdCong::FN22Change);
    connect(FN32, &QLineEdit::textChanged, this, &TEdCong::FN22Change);

    auto *f = new QGridLayout;
    DE = Edit(QStringLiteral("DE"), kDefExtFieldWidth, page);
    // The mask turns letters into capitals and allows up to four letters or digits, none of them
    // required, so the field may stay empty.
    DE->setInputMask(QStringLiteral(">nnnn;"));
    DE->setMaximumWidth(80);
    f->addWidget(Caption(QStringLiteral("De&fault Extention :"), DE, page), 0, 0);
    f->addWidget(DE, 0, 1, Qt::AlignLeft);
    FN40 = Edit(QStringLiteral("FN40"), 0, page);
    f->addWidget(
        Caption(QStringLiteral("File EXT, opened by &WIN Assosiations."), FN40, page), 1, 0);
    f->addWidget(FN40, 1, 1);
    f->setColumnStretch(1, 1);
    v->addLayout(f);
    v->addStretch(1);
    return page;
}

QWidget *TEdCong::BuildHelpAddOn()
{
    auto *page = new QWidget;
    auto *g = new QGridLayout(page);
    const char *const labels[5]
        = { "Ctrl + F&1", "&Shift+ F1", " A&lt + F1", "On &Fly", "reserved" };
    for (int i = 0; i < 5; ++i) {
        auto *f = new TFileNameEdit(TFileNameEdit::File, page);
        f->setObjectName(QStringLiteral("THelp%1").arg(i + 1));
        f->dialogTitle = QStringLiteral("Help File");
        f->filter = i == 3 ? QStringLiteral("Flying Help Files **.FLY)|*.fly")
                           : QStringLiteral("Help Files **.hlp)|*.hlp");
        f->initialDir = m_hooks.exepath;
        const QString exe = m_hooks.exepath;
        // The path is captured as a copy because the callback is kept by the field and runs long
        // after this loop.
        f->afterDialog = [exe](const QString &chosen) { return HelpFileAfterDialog(chosen, exe); };
        g->addWidget(Caption(QLatin1String(labels[i]), f->Edit(), page), i, 0);
        f->SetCaption(QLatin1String(labels[i]));
        g->addWidget(f, i, 1);
        THelp[i] = f;
    }
    // The fifth field cannot be edited, but ReadConfig still fills it and DialogConfig still reads
    // it, so a stored value goes through the dialog unchanged.
    THelp[4]->setEnabled(false);
    g->setColumnStretch(1, 1);
    g->setRowStretch(5, 1);
    return page;
}

QWidget *TEdCong::BuildQuickView()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("Quick View files"), page));
    auto *g = new QGridLayout;
    const char *const heads[4] = { "Name", "Parametrs", "Hot Key", "Button Picture" };
    for (int c = 0; c < 4; ++c)
        g->addWidget(new QLabel(QLatin1String(heads[c]), page), 0, c);
    for (int n = 0; n < 5; ++n) {
        QVN[n] = Edit(QStringLiteral("QVN%1").arg(n + 1), 255, page);
        QVP[n] = Edit(QStringLiteral("QVP%1").arg(n + 1), 255, page);
        QVH[n] = Edit(QStringLiteral("QVH%1").arg(n + 1), 255, page);
        sp[n] = new QToolButton(page);
        sp[n]->setObjectName(QStringLiteral("sp%1").arg(n + 1));
        sp[n]->setProperty("tag", n + 1);
        sp[n]->setFixedSize(28, 24);
        sp[n]->setIconSize(QSize(16, 16));
        const QString entry = QStringLiteral(" %1").arg(n + 1);
        QVN[n]->setAccessibleName(QStringLiteral("Name") + entry);
        QVP[n]->setAccessibleName(QStringLiteral("Parametrs") + entry);
        QVH[n]->setAccessibleName(QStringLiteral("Hot Key") + entry);
        sp[n]->setAccessibleName(QStringLiteral("Button Picture") + entry);
        for (QWidget *w : std::initializer_list<QWidget *> { QVN[n], QVP[n], QVH[n], sp[n] })
            w->setAccessibleDescription(QStringLiteral("Quick View files"));
        g->addWidget(QVN[n], n + 1, 0);
        g->addWidget(QVP[n], n + 1, 1);
        g->addWidget(QVH[n], n + 1, 2);
        g->addWidget(sp[n], n + 1, 3);
        // Both the name and the hot key refresh all five rows; the name decides whether the rest
        // of its row is enabled and which letter the picture button shows.
        connect(QVN[n], &QLineEdit::textChanged, this, &TEdCong::QVN1Change);
        connect(QVH[n], &QLineEdit::textChanged, this, &TEdCong::QVN1Change);
        // sp1Click counts from 1, while the arrays here count from 0.
        connect(sp[n], &QToolButton::clicked, this, [this, n] { sp1Click(n + 1); });
    }
    g->setColumnStretch(0, 2);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(2, 1);
    v->addLayout(g);
    auto *h = new QHBoxLayout;
    SpeedButton1 = Button(QStringLiteral("SpeedButton1"), QStringLiteral("Clear &Buttons"), page);
    h->addStretch(1);
    h->addWidget(SpeedButton1);
    v->addLayout(h);
    v->addStretch(1);
    connect(SpeedButton1, &QPushButton::clicked, this, &TEdCong::SpeedButton1Click);
    // Gives the empty rows their first state: without a name the parameters, hot key and picture
    // are disabled. All five rows must exist by now.
    QVN1Change();
    return page;
}

// ---- reading and writing ----

void TEdCong::ReadConfig(const QString &name)
{
    // m_loaded follows every call, while m_target is set only when still empty. Reading A.CFG and
    // then B.CFG therefore shows the contents of B.CFG, but OK writes them to A.CFG.
    m_loaded = name;
    if (m_target.isEmpty())
        m_target = name;
    const QString full = ResolvePathOrSelf(m_hooks.configpath + name);
    // The qualification is needed because the member function of the same name hides the free one.
    const TConfig c = keldo::ReadConfig(TProfileFile(full), TConfigReadMode::Dialog);
    // The configuration is kept whole so that DialogConfig can return the parts that have no
    // control in this dialog.
    m_read = c;

    CName->setText(c.Name);
    H_WordsChange(CName); // as typing would: the stored styles go, syntax 1 is recompiled
    FN11->setText(c.FileTypes[0].description);
    FN12->setText(c.FileTypes[0].masks);
    FN21->setText(c.FileTypes[1].description);
    FN22->setText(c.FileTypes[1].masks);
    FN31->setText(c.FileTypes[2].description);
    FN32->setText(c.FileTypes[2].masks);
    FN40->setText(c.ExcludeExt);
    DE->setText(c.DefExt);
    AA->setChecked(c.AutoAll);

    for (int i = 0; i < 6; ++i) {
        ExtTree[i]->setText(c.TreeStr[i]);
        CancDelim[i]->setText(c.BrDelim[i]);
    }
    DelimStr->setText(c.Delimetr);
    ETree->setChecked(c.Expanded);
    ExtMac->SetText(c.ExtractMacro);
    PlInFiles->SetText(c.PlagInList);
    SearchD->setText(c.SearchDirs);
    ErrNumSetup->setValue(c.MaxErrorNum);

    ASaveCh->setChecked(c.AutoSave);
    // toggled is sent only when the check mark changes. A configuration without auto save read
    // into a fresh dialog changes nothing, so the period and "All Files" would stay enabled
    // without this direct call.
    ASaveChClick();
    ASaveP->setValue(c.AutoPeriod);
    m_canHL = c.canHL;
    m_canId = c.canId;

    // DialogSyntaxFiles counts from 1, m_names from 0.
    for (int k = 1; k <= 3; ++k)
        m_names[k - 1] = c.DialogSyntaxFiles(k);
    m_syntax = 1;
    S_SW1->setChecked(true);
    ShowSyntaxNames();
    // RecompileSyntax does nothing unless this flag is set.
    m_recompile = true;
    RecompileSyntax();

    // This has to come after H_WordsChange(CName) above, which empties m_styles, and after the
    // compile, the same order Button4Click uses. Where the stored text is empty the parser is left
    // with its own styles.
    for (int k = 0; k < 3; ++k) {
        m_styles[k] = c.Styles[k];
        if (!m_styles[k].isEmpty() && m_hooks.parsers[k])
            m_hooks.parsers[k]->StylesFromText(m_styles[k]);
    }

    const QString tpl = TemplateFileName(m_hooks.configpath, name);
    // The flag tells a configuration without a template file from one whose file holds no
    // templates; WriteConfig passes it on with the list.
    m_templatesKnown = FileExistsCI(tpl);
    m_templates = m_templatesKnown ? ReadTemplateFile(tpl) : QVector<TCodeTemplate>();

    m_tools.clear();
    ToolsList->clear();
    // m_tools and ToolsList run in parallel: row i of the list shows m_tools[i]. Both are extended
    // before FillToolRow is called, because it looks the row up in both.
    for (const TToolRecord &t : c.Tools) {
        TToolRecord row = t;
        // A tool whose picture cannot be found gets the default one in the table itself, so saving
        // writes the default name as well.
        if (ButtonPictureFile(ButtonsDir(), row.Btn).isEmpty())
            row.Btn = QString::fromLatin1(kDefaultToolBtn);
        m_tools.push_back(row);
        ToolsList->addItem(QString());
        FillToolRow(int(m_tools.size()) - 1);
    }
    if (!m_tools.isEmpty())
        ToolsList->setCurrentRow(0);

    for (int i = 0; i < 5; ++i)
        THelp[i]->SetText(c.HelpFiles[i]);

    for (int n = 0; n < 5; ++n) {
        QVN[n]->setText(c.QuickView[n].name);
        QVP[n]->setText(c.QuickView[n].par);
        QVH[n]->setText(c.QuickView[n].hot);
        // The setText calls above may already have redrawn the button with the previous picture,
        // so the rows are refreshed once more after the loop.
        m_qvPictures[n] = c.QuickView[n].btn;
    }
    QVN1Change();
    // If the masks are the same as before, textChanged is not sent, and this call is what sets the
    // state of the syntax buttons.
    FN22Change();
}

// Starts from the configuration as read and overwrites what the dialog can change. OKBtnClick
// checks this result and WriteConfig saves it, so both work from the same values.
TConfig TEdCong::DialogConfig() const
{
    TConfig c = m_read;
    c.Name = CName->text();
    c.FileTypes[0] = { FN11->text(), FN12->text() };
    c.FileTypes[1] = { FN21->text(), FN22->text() };
    c.FileTypes[2] = { FN31->text(), FN32->text() };
    c.ExcludeExt = FN40->text();
    c.DefExt = DE->text();
    c.AutoAll = AA->isChecked();
    for (int i = 0; i < 6; ++i) {
        c.TreeStr[i] = ExtTree[i]->text();
        c.BrDelim[i] = CancDelim[i]->text();
    }
    c.Delimetr = DelimStr->text();
    c.Expanded = ETree->isChecked();
    c.ExtractMacro = ExtMac->Text();
    c.PlagInList = PlInFiles->Text();
    c.SearchDirs = SearchD->text();
    c.MaxErrorNum = ErrNumSetup->value();
    c.AutoSave = ASaveCh->isChecked();
    c.AutoPeriod = ASaveP->value();
    c.canHL = m_canHL;
    c.canId = m_canId;
    // Names and styles come from the members, not from the three file fields, because those show
    // one syntax at a time. H_WordsChange keeps m_names up to date while the user types.
    for (int k = 0; k < 3; ++k) {
        c.Styles[k] = m_styles[k];
        c.Syntax[k] = m_names[k];
    }
    c.Tools = m_tools;
    // An empty picture name is replaced in the returned copy; m_tools stays as it is.
    for (TToolRecord &t : c.Tools)
        if (t.Btn.isEmpty())
            t.Btn = QString::fromLatin1(kDefaultToolBtn);
    for (int i = 0; i < 5; ++i)
        c.HelpFiles[i] = THelp[i]->Text();
    for (int n = 0; n < 5; ++n)
        c.QuickView[n] = { QVN[n]->text(), QVP[n]->text(), QVH[n]->text(), m_qvPictures[n] };
    return c;
}

TResult TEdCong::WriteConfig(const QString &name)
{
    TConfigDialogSave save;
    save.config = DialogConfig();
    save.templates = m_templates;
    save.templatesKnown = m_templatesKnown;
    // Saved under another name than the one read (New, Based on): a copy of the read one.
    const QString base = SameFileName(name, m_loaded) ? QString() : m_hooks.configpath + m_loaded;
    // With A.CFG loaded, writing B.CFG passes the path of A.CFG as the base; writing A.CFG itself
    // passes an empty one. A failure is returned for OKBtnClick to show.
    return WriteDialogConfig(save, m_hooks.configpath + name, base);
}

// Builds and compiles the script of the syntax selected in m_syntax, if something has changed
// since the last time. ReadConfig and Button4Click call it; the other handlers just set the flag,
// so typing in a field does not start a compile.
void TEdCong::RecompileSyntax()
{
    if (!m_recompile)
        return;
    // The flag is dropped before the work starts, so a script with an error is reported once and
    // not built again until another change sets the flag.
    m_recompile = false;
    TSyntaxMemoParser *parser = m_hooks.parsers[m_syntax - 1];
    if (!parser)
        return;
    QString language = CName->text();
    // The additional syntaxes get names of their own: with "PASCAL" in CName, syntax 2 is built as
    // "PASCAL 2nd Add.".
    if (m_syntax == 2)
        language += QStringLiteral(" 2nd Add.");
    else if (m_syntax == 3)
        language += QStringLiteral(" 3rd Add.");
    const TSyntaxFiles &n = m_names[m_syntax - 1];
    const TSyntaxBuildResult built
        = BuildSyntaxScript(m_hooks.configpath, { n.prolog, n.lang, n.epilog }, language,
            m_syntax == 1, MacroFileName(m_hooks.configpath, m_loaded));
    // A failed build returns before the parser is touched, which leaves it with the script file it
    // had.
    if (!built.ok) {
        ShowError(built.error, this);
        return;
    }
    parser->SetScriptFile(built.scriptFile);
    const TParserCompileResult r = parser->Compile();
    if (!r.ok)
        ShowError(QStringLiteral("Error in script file. Syntax: %1\n(line %2: %3)")
                      .arg(m_syntax)
                      .arg(r.line)
                      .arg(r.reason),
            this);
}

// ---- handlers ----

void TEdCong::ASaveChClick()
{
    // Disabling does not clear the controls: their values are still read by DialogConfig and come
    // back when auto save is switched on again.
    ASaveP->setEnabled(ASaveCh->isChecked());
    AA->setEnabled(ASaveCh->isChecked());
}

void TEdCong::H_WordsChange(QObject *sender)
{
    // The sender may also be CName. The cast then gives nullptr, no file name is stored, and just
    // the reset at the end takes place.
    auto *field = qobject_cast<TFileNameEdit *>(sender);
    if (field) {
        TSyntaxFiles &n = m_names[m_syntax - 1];
        const int tag = field->property("tag").toInt();
        if (tag == 1)
            n.prolog = field->Text();
        else if (tag == 2)
            n.lang = field->Text();
        else if (tag == 3)
            n.epilog = field->Text();
    }
    // Any change to the name or the files makes the stored styles obsolete, so it has the same
    // effect as "Set Default Colors".
    Button10Click();
}

void TEdCong::Button10Click()
{
    // The styles of all three syntaxes go, not just those of the selected one. Nothing is compiled
    // here; the flag leaves that to the next RecompileSyntax.
    for (QString &s : m_styles)
        s.clear();
    m_recompile = true;
}

void TEdCong::ShowSyntaxNames()
{
    const TSyntaxFiles &n = m_names[m_syntax - 1];
    H_Words->SetText(n.prolog);
    H_Operators->SetText(n.lang);
    BraceFile->SetText(n.epilog);
}

void TEdCong::S_SW1Click(int tag)
{
    // m_syntax - 1 is used as an array index throughout, so the value is held between 1 and 3. It
    // must be set before the names are shown.
    m_syntax = qBound(1, tag, 3);
    ShowSyntaxNames();
}

void TEdCong::Button4Click()
{
    // The order matters: first bring the parser up to date with the edited names, then put the
    // stored styles on it, then open the properties, which work on that parser.
    RecompileSyntax();
    for (int k = 0; k < 3; ++k)
        if (!m_styles[k].isEmpty() && m_hooks.parsers[k])
            m_hooks.parsers[k]->StylesFromText(m_styles[k]);
    TSyntaxMemoParser *parser = m_hooks.parsers[m_syntax - 1];
    // The parsers are optional; without one for this syntax there is nothing to edit.
    if (!parser)
        return;
    TEditorProps props(parser, { m_canHL, m_canId }, m_templates, this);
    if (ExecDialog(&props) != mbOK) {
        props.reject(); // a scripted answer did not run the dialog's own Cancel
        return;
    }
    // Options, templates and styles are taken over only after OK. The styles go to the selected
    // syntax, while the two options and the templates are shared by all three.
    m_canHL = props.Options().syntaxHighlight;
    m_canId = props.Options().autoIndent;
    m_templates = props.Templates();
    // From here on the list counts as known even if no template file was found, so WriteConfig
    // hands over the templates as edited.
    m_templatesKnown = true;
    m_styles[m_syntax - 1] = props.StylesText();
}

// Tags 1 to 3 belong to the fields of the selected syntax, 4 and 5 to the two files on the text
// page. Any other tag gives nullptr, which ends Button5Click.
TFileNameEdit *TEdCong::FieldOfTag(int tag) const
{
    switch (tag) {
    case 1:
        return H_Words;
    case 2:
        return H_Operators;
    case 3:
        return BraceFile;
    case 4:
        return ExtMac;
    case 5:
        return PlInFiles;
    }
    return nullptr;
}

void TEdCong::Button5Click(int tag)
{
    TFileNameEdit *field = FieldOfTag(tag);
    if (!field)
        return;
    QString name = field->Text();
    // With an empty field the user is asked for a name, so the same button also creates files.
    // Cancel and an empty answer both end here with nothing changed.
    if (name.isEmpty()) {
        if (!InputQuery(
                QStringLiteral("New File"), QStringLiteral(" Enter New File Name"), name, this)
            || name.isEmpty())
            return;
    }
    const QString file
        = ResolvePathOrSelf(SideFilePath(tag, name, m_hooks.configpath, m_hooks.pluginpath));
    // ValidateFileName returns the problem as text; empty means the name can be used. The check
    // comes before the file is read or the editor is opened.
    if (!ValidateFileName(file).isEmpty()) {
        MessageDlg(QStringLiteral("Error in Filename"), TMsgType::Error, mbCancel, this);
        return;
    }
    if (!m_hooks.editText)
        return;
    QStringList lines = ReadSideFileLines(file);
    if (!m_hooks.editText(
            QStringLiteral("[ ") + file + QStringLiteral(" ]  (F2 - Save&Exit, Ecs - Cancel Edit)"),
            lines))
        return;
    // When writing fails the field keeps its old text, so it does not name a file that was not
    // saved.
    if (const TResult r = WriteSideFileLines(file, lines); !r) {
        ShowError(r.Error(), this);
        return;
    }
    // The file's contents have changed even if its name has not. For tags 4 and 5 this is the only
    // place that sets the flag, since H_WordsChange is not called for them.
    m_recompile = true;
    field->SetText(FileNamePart(file));
    // Text set by code does not send textEdited, so the new name is passed on by hand. This stores
    // it in m_names and also clears the styles.
    if (tag <= 3)
        H_WordsChange(field);
}

void TEdCong::SearchEditClick()
{
    const QString dir = DirectoryDialog(
        QStringLiteral("Search Directory"), m_hooks.exepath + QStringLiteral("include"), this);
    // Cancel gives an empty string and leaves the list alone; a chosen directory is added to the
    // ones already there.
    if (!dir.isEmpty())
        SearchD->setText(AppendSearchDir(SearchD->text(), dir));
}

void TEdCong::FillToolRow(int row)
{
    QListWidgetItem *item = ToolsList->item(row);
    // A row has to exist in both the list and m_tools; a negative row has no item and ends here as
    // well.
    if (!item || row >= m_tools.size())
        return;
    const TToolRecord &t = m_tools[row];
    item->setText(ToolRowText(t));
    const QString file = ButtonPictureFile(ButtonsDir(), t.Btn);
    item->setIcon(file.isEmpty() ? DefaultToolIcon() : QIcon(file));
    // The height of 20 leaves room for the 16-pixel icon. The list is set to uniform item sizes,
    // so the rows have to share one hint.
    item->setSizeHint(QSize(0, 20));
}

TToolPropHooks TEdCong::ToolHooks(int editedRow) const
{
    TToolPropHooks h;
    h.exepath = m_hooks.exepath;
    h.runTest = m_hooks.runTest;
    h.editText = m_hooks.editText;
    h.editFilterScript = m_hooks.editFilterScript;
    h.help = m_hooks.help;
    // The check works on a copy of the table taken when the tool dialog is set up. m_tools is
    // changed only after that dialog has closed, so the copy stays current while it is open.
    const TToolTable tools = m_tools;
    // editedRow is -1 for a new tool; otherwise it tells the check which row is being edited.
    h.titleProblem = [tools, editedRow](const QString &title) {
        return ToolTitleProblem(tools, title, editedRow);
    };
    return h;
}

void TEdCong::AddTools()
{
    // The limit is checked first, so the user does not fill in a tool that could not be added.
    if (m_tools.size() >= kMaxDialogTools) {
        MessageDlg(QStringLiteral("A configuration holds at most %1 tools").arg(kMaxDialogTools),
            TMsgType::Error, mbOK, this);
        return;
    }
    TToolProp dlg(ToolHooks(-1), this);
    dlg.SelectPicture(QString::fromLatin1(kDefaultToolBtn));
    if (ExecDialog(&dlg) != mbOK)
        return;
    TToolRecord t = dlg.Tool();
    if (!ToolTitleProblem(m_tools, t.Title, -1).isEmpty())
        return; // a scripted answer skipped the dialog's own check
    if (ButtonPictureFile(ButtonsDir(), t.Btn).isEmpty())
        t.Btn = QString::fromLatin1(kDefaultToolBtn);
    m_tools.push_back(t);
    // An empty item is added after the record, and FillToolRow then sets its text and icon from
    // the record at the same index.
    ToolsList->addItem(QString());
    FillToolRow(int(m_tools.size()) - 1);
    ToolsList->setCurrentRow(int(m_tools.size()) - 1);
}

void TEdCong::EditTools()
{
    // currentRow is -1 when nothing is selected, for example in an empty list.
    const int row = ToolsList->currentRow();
    if (row < 0 || row >= m_tools.size())
        return;
    TToolProp dlg(ToolHooks(row), this);
    dlg.SetTool(m_tools[row]);
    if (ExecDialog(&dlg) != mbOK)
        return;
    TToolRecord t = dlg.Tool();
    // The row's own number is passed here, where AddTools passes -1. A refused title leaves the
    // old record as it was.
    if (!ToolTitleProblem(m_tools, t.Title, row).isEmpty())
        return;
    if (ButtonPictureFile(ButtonsDir(), t.Btn).isEmpty())
        t.Btn = QString::fromLatin1(kDefaultToolBtn);
    m_tools[row] = t;
    FillToolRow(row);
}

void TEdCong::DelTools()
{
    const int row = ToolsList->currentRow();
    if (row < 0 || row >= m_tools.size())
        return;
    if (MessageDlg(QStringLiteral("Delete ") + m_tools[row].Title + QStringLiteral(" now?"),
            TMsgType::Confirmation, mbYesNo, this)
        != mbYes)
        return;
    // Record and item are removed at the same index to keep the two in step. takeItem hands the
    // item over to the caller, so it must be deleted here.
    m_tools.remove(row);
    delete ToolsList->takeItem(row);
}

void TEdCong::FN22Change()
{
    // The second and third syntax can be chosen only while their masks are filled in; the first
    // has no such condition.
    S_SW2->setEnabled(!FN22->text().isEmpty());
    S_SW3->setEnabled(!FN32->text().isEmpty());
    // The selected syntax may just have been disabled, so any change to either mask field goes
    // back to the first one.
    m_syntax = 1;
    S_SW1->setChecked(true);
    ShowSyntaxNames();
}

// Here n counts from 0. A picture that is not found in ButtonsDir is replaced by the first
// character of the entry's name, so "Lister" shows "L"; without a name the button stays blank.
void TEdCong::ShowPictureButton(int n)
{
    const QString file = ButtonPictureFile(ButtonsDir(), m_qvPictures[n]);
    if (!file.isEmpty()) {
        sp[n]->setIcon(QIcon(file));
        sp[n]->setText(QString());
        sp[n]->setToolTip(m_qvPictures[n]);
    } else {
        sp[n]->setIcon(QIcon());
        sp[n]->setText(QVN[n]->text().left(1));
        sp[n]->setToolTip(QString());
    }
}

void TEdCong::QVN1Change()
{
    for (int n = 0; n < 5; ++n) {
        // Stops at a row that has not been built yet.
        if (!QVN[n])
            return;
        const bool on = !QVN[n]->text().isEmpty();
        for (QLineEdit *e : { QVP[n], QVH[n] }) {
            e->setEnabled(on);
            QPalette pal = e->palette();
            // An enabled field takes the dialog's own base colour, a disabled one the same grey as
            // the fixed rows on the "File Names" page.
            pal.setColor(
                QPalette::Base, on ? palette().color(QPalette::Base) : QColor(0xC0, 0xC0, 0xC0));
            e->setPalette(pal);
        }
        sp[n]->setEnabled(on);
        ShowPictureButton(n);
    }
}

void TEdCong::sp1Click(int n)
{
    if (n < 1 || n > 5)
        return;
    const QString chosen = OpenFileDialog(QStringLiteral("Select Button Picture"), ButtonsDir(),
        QStringLiteral("Pictures (*.png;*.svg;*.bmp)|*.png;*.svg;*.bmp|Bitmap (*.bmp)|*.bmp"),
        nullptr, this);
    // Cancel keeps the present picture. Below, a name that does not exist clears it, which brings
    // the letter back.
    if (chosen.isEmpty())
        return;
    // The directory is dropped because ShowPictureButton looks the name up in ButtonsDir.
    m_qvPictures[n - 1] = FileExistsCI(chosen) ? FileNamePart(chosen) : QString();
    ShowPictureButton(n - 1);
}

void TEdCong::SpeedButton1Click()
{
    for (QString &p : m_qvPictures)
        p.clear();
    // Redraws all five buttons, which now fall back to letters; names, parameters and hot keys
    // stay.
    QVN1Change();
}

void TEdCong::OKBtnClick()
{
    // Nothing is written while ConfigDialogProblem still reports something, so a configuration it
    // refuses does not replace the file.
    const QString problem = ConfigDialogProblem(DialogConfig());
    if (!problem.isEmpty()) {
        MessageDlg(problem, TMsgType::Error, mbOK, this);
        if (CName->text().trimmed().isEmpty()) {
            // The name is on the first page, which must be shown before the field can take the
            // focus.
            Pages->setCurrentIndex(0);
            CName->setFocus();
        }
        return;
    }
    // The dialog stays open when the file cannot be written: nothing typed is lost.
    if (const TResult r = WriteConfig(m_target); !r) {
        ShowError(r.Error(), this);
        return;
    }
    accept();
}

void TEdCong::HelpBtnClick()
{
    // This opens the topic of the dialog as a whole, whichever page is shown. Without a help hook
    // the button does nothing.
    if (m_hooks.help)
        m_hooks.help(kHelpConfigDialog);
}

} // namespace keldo
