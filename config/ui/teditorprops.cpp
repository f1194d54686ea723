// The editor properties dialog: options, token-class looks with a sample, templates.
#include "config/ui/teditorprops.h"

#include "platform/ui/tfilenameedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace keldo
{

namespace
{

    const char *const kStandardColours[] = { "#000000", "#800000", "#008000", "#808000", "#000080",
        "#800080", "#008080", "#C0C0C0", "#808080", "#FF0000", "#00FF00", "#FFFF00", "#0000FF",
        "#FF00FF", "#00FFFF", "#FFFFFF" };

    QComboBox *ColourCombo(QWidget *parent)
    {
        auto *c = new QComboBox(parent);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->addItem(QStringLiteral("Default"));
        for (const char *name : kStandardColours) {
            QPixmap pm(14, 14);
            pm.fill(QColor(QLatin1String(name)));
            c->addItem(QIcon(pm), QLatin1String(name));
        }
        return c;
    }

} // namespace

qint32 ColourChoiceValue(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0)
        return -1;
    const QColor c = QColor::fromString(t);
    if (!c.isValid() || !t.startsWith(u'#'))
        return -2;
    return qint32(c.rgb() & 0xFFFFFF);
}

QString ColourChoiceText(qint32 value)
{
    if (value < 0)
        return QStringLiteral("Default");
    return QColor::fromRgb(QRgb(value)).name().toUpper();
}

TEditorProps::TEditorProps(TSyntaxMemoParser *parser, const TEditorOptions &options,
    const QVector<TCodeTemplate> &templates, QWidget *parent)
    : QDialog(parent)
    , m_parser(parser)
    , m_options(options)
    , m_templates(templates)
{
    setObjectName(QStringLiteral("TEditorProps"));
    setWindowTitle(QStringLiteral("Editor Properties"));
    m_original = parser->Styles();
    m_styles = m_original;

    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->setAccessibleName(QStringLiteral("Editor Properties"));

    // Options.
    auto *opt = new QWidget(Pages);
    auto *of = new QFormLayout(opt);
    HighlightCh = new QCheckBox(QStringLiteral("&Syntax highlighting"), opt);
    IndentCh = new QCheckBox(QStringLiteral("&Auto indent"), opt);
    LineNumbersCh = new QCheckBox(QStringLiteral("&Line numbers"), opt);
    EolFillCh = new QCheckBox(QStringLiteral("&Background to the line end"), opt);
    TabWidthSp = new QSpinBox(opt);
    TabWidthSp->setRange(1, 16);
    MarginSp = new QSpinBox(opt);
    MarginSp->setRange(1, 1000);
    FontCombo = new QFontComboBox(opt);
    FontCombo->setFontFilters(QFontComboBox::MonospacedFonts);
    FontSizeSp = new QSpinBox(opt);
    FontSizeSp->setRange(6, 32);
    of->addRow(HighlightCh);
    of->addRow(IndentCh);
    of->addRow(LineNumbersCh);
    of->addRow(EolFillCh);
    auto formRow = [](QFormLayout *f, const QString &caption, QWidget *w) {
        auto *l = new QLabel(caption, w->parentWidget());
        l->setBuddy(w);
        w->setAccessibleName(CaptionText(caption));
        f->addRow(l, w);
    };
    formRow(of, QStringLiteral("Tab &width:"), TabWidthSp);
    formRow(of, QStringLiteral("Right &margin:"), MarginSp);
    formRow(of, QStringLiteral("&Font:"), FontCombo);
    formRow(of, QStringLiteral("Font si&ze:"), FontSizeSp);
    Pages->addTab(opt, QStringLiteral("&Options"));

    // Highlighting.
    auto *hl = new QWidget(Pages);
    auto *hh = new QHBoxLayout(hl);
    auto *left = new QVBoxLayout;
    auto *classLabel = new QLabel(QStringLiteral("Token &classes:"), hl);
    ClassList = new QListWidget(hl);
    ClassList->setObjectName(QStringLiteral("ClassList"));
    ClassList->setAccessibleName(QStringLiteral("Token classes:"));
    classLabel->setBuddy(ClassList);
    left->addWidget(classLabel);
    left->addWidget(ClassList);
    hh->addLayout(left, 1);
    auto *right = new QFormLayout;
    ForeCombo = ColourCombo(hl);
    ForeCombo->setObjectName(QStringLiteral("ForeCombo"));
    BackCombo = ColourCombo(hl);
    BackCombo->setObjectName(QStringLiteral("BackCombo"));
    BoldCh = new QCheckBox(QStringLiteral("&Bold"), hl);
    ItalicCh = new QCheckBox(QStringLiteral("&Italic"), hl);
    UnderlineCh = new QCheckBox(QStringLiteral("&Underline"), hl);
    formRow(right, QStringLiteral("&Foreground:"), ForeCombo);
    formRow(right, QStringLiteral("Back&ground:"), BackCombo);
    right->addRow(BoldCh);
    right->addRow(ItalicCh);
    right->addRow(UnderlineCh);
    Sample = new QLabel(QStringLiteral("  AaBbXxYyZz 0123 ;:.  "), hl);
    Sample->setObjectName(QStringLiteral("Sample"));
    Sample->setAutoFillBackground(true);
    Sample->setMinimumHeight(48);
    Sample->setFrameShape(QFrame::Box);
    auto *sampleLabel = new QLabel(QStringLiteral("Sample:"), hl);
    sampleLabel->setBuddy(Sample);
    Sample->setAccessibleDescription(QStringLiteral("Sample"));
    right->addRow(sampleLabel, Sample);
    hh->addLayout(right, 1);
    Pages->addTab(hl, QStringLiteral("&Highlighting"));

    // Templates.
    auto *tp = new QWidget(Pages);
    auto *th = new QHBoxLayout(tp);
    auto *tl = new QVBoxLayout;
    auto *tlLabel = new QLabel(QStringLiteral("Te&mplates:"), tp);
    TemplateList = new QListWidget(tp);
    TemplateList->setObjectName(QStringLiteral("TemplateList"));
    TemplateList->setAccessibleName(QStringLiteral("Templates:"));
    tlLabel->setBuddy(TemplateList);
    AddTemplate = new QPushButton(QStringLiteral("A&dd"), tp);
    DeleteTemplate = new QPushButton(QStringLiteral("D&elete"), tp);
    AddTemplate->setAccessibleName(QStringLiteral("Add"));
    DeleteTemplate->setAccessibleName(QStringLiteral("Delete"));
    auto *tb = new QHBoxLayout;
    tb->addWidget(AddTemplate);
    tb->addWidget(DeleteTemplate);
    tl->addWidget(tlLabel);
    tl->addWidget(TemplateList);
    tl->addLayout(tb);
    th->addLayout(tl, 1);
    auto *tr = new QFormLayout;
    TemplateName = new QLineEdit(tp);
    TemplateName->setObjectName(QStringLiteral("TemplateName"));
    TemplateDesc = new QLineEdit(tp);
    TemplateDesc->setObjectName(QStringLiteral("TemplateDesc"));
    TemplateBody = new QPlainTextEdit(tp);
    TemplateBody->setObjectName(QStringLiteral("TemplateBody"));
    TemplateBody->setTabChangesFocus(false);
    TemplateBody->setLineWrapMode(QPlainTextEdit::NoWrap);
    formRow(tr, QStringLiteral("&Name:"), TemplateName);
    formRow(tr, QStringLiteral("Desc&ription:"), TemplateDesc);
    formRow(tr, QStringLiteral("Bod&y:"), TemplateBody);
    th->addLayout(tr, 2);
    Pages->addTab(tp, QStringLiteral("&Templates"));

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    OKBtn->setAccessibleName(QStringLiteral("OK"));
    CancelBtn->setAccessibleName(QStringLiteral("Cancel"));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(Pages);
    outer->addLayout(bottom);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &TEditorProps::reject);

    // Fill.
    m_filling = true;
    HighlightCh->setChecked(m_options.syntaxHighlight);
    IndentCh->setChecked(m_options.autoIndent);
    LineNumbersCh->setChecked(m_styles.lineNumbers != 0);
    EolFillCh->setChecked(m_styles.options & 1);
    TabWidthSp->setValue(m_styles.tabWidth);
    MarginSp->setValue(m_styles.rightMargin);
    FontCombo->setCurrentFont(QFont(m_styles.fontName));
    FontSizeSp->setValue(m_styles.fontSize);
    for (size_t i = 0; i < m_styles.classes.size(); ++i) {
        const THlClass &c = m_styles.classes[i];
        if (!c.used && i != 0)
            continue;
        auto *item = new QListWidgetItem(c.name, ClassList);
        item->setData(Qt::UserRole, int(i));
    }
    for (const TCodeTemplate &t : std::as_const(m_templates))
        TemplateList->addItem(t.name);
    m_filling = false;

    connect(ClassList, &QListWidget::currentRowChanged, this, &TEditorProps::ClassChosen);
    for (QComboBox *c : { ForeCombo, BackCombo })
        connect(c, &QComboBox::currentTextChanged, this, &TEditorProps::ClassEdited);
    for (QCheckBox *c : { BoldCh, ItalicCh, UnderlineCh })
        connect(c, &QCheckBox::toggled, this, &TEditorProps::ClassEdited);
    for (QCheckBox *c : { LineNumbersCh, EolFillCh })
        connect(c, &QCheckBox::toggled, this, &TEditorProps::OptionsEdited);
    for (QSpinBox *s : { TabWidthSp, MarginSp, FontSizeSp })
        connect(s, &QSpinBox::valueChanged, this, &TEditorProps::OptionsEdited);
    connect(FontCombo, &QFontComboBox::currentFontChanged, this, &TEditorProps::OptionsEdited);
    connect(TemplateList, &QListWidget::currentRowChanged, this, &TEditorProps::TemplateChosen);
    connect(TemplateName, &QLineEdit::textEdited, this, &TEditorProps::TemplateEdited);
    connect(TemplateDesc, &QLineEdit::textEdited, this, &TEditorProps::TemplateEdited);
    connect(TemplateBody, &QPlainTextEdit::textChanged, this, &TEditorProps::TemplateEdited);
    connect(AddTemplate, &QPushButton::clicked, this, &TEditorProps::AddTemplateClick);
    connect(DeleteTemplate, &QPushButton::clicked, this, &TEditorProps::DeleteTemplateClick);

    if (ClassList->count() > 0)
        ClassList->setCurrentRow(0);
    if (TemplateList->count() > 0)
        TemplateList->setCurrentRow(0);
    TemplateChosen();
    resize(640, 420);
}

TEditorOptions TEditorProps::Options() const
{
    TEditorOptions o;
    o.syntaxHighlight = HighlightCh->isChecked();
    o.autoIndent = IndentCh->isChecked();
    return o;
}

QString TEditorProps::StylesText() const
{
    return m_parser->StylesToText();
}

void TEditorProps::reject()
{
    m_parser->SetStyles(m_original);
    QDialog::reject();
}

int TEditorProps::CurrentClass() const
{
    const QListWidgetItem *item = ClassList->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void TEditorProps::ClassChosen()
{
    const int cls = CurrentClass();
    if (cls < 0)
        return;
    const THlEffect &e = m_styles.classes[size_t(cls)].effect;
    m_filling = true;
    ForeCombo->setCurrentText(ColourChoiceText(e.fore));
    BackCombo->setCurrentText(ColourChoiceText(e.back));
    BoldCh->setChecked(e.bold);
    ItalicCh->setChecked(e.italic);
    UnderlineCh->setChecked(e.underline);
    m_filling = false;
    UpdateSample();
}

void TEditorProps::ClassEdited()
{
    const int cls = CurrentClass();
    if (m_filling || cls < 0)
        return;
    THlEffect &e = m_styles.classes[size_t(cls)].effect;
    const qint32 fore = ColourChoiceValue(ForeCombo->currentText());
    const qint32 back = ColourChoiceValue(BackCombo->currentText());
    // A half-typed colour keeps the last good one.
    if (fore != -2)
        e.fore = fore;
    if (back != -2)
        e.back = back;
    e.bold = BoldCh->isChecked();
    e.italic = ItalicCh->isChecked();
    e.underline = UnderlineCh->isChecked();
    m_parser->SetStyles(m_styles);
    UpdateSample();
}

void TEditorProps::OptionsEdited()
{
    if (m_filling)
        return;
    m_styles.lineNumbers = LineNumbersCh->isChecked() ? 1 : 0;
    m_styles.options = (m_styles.options & ~1) | (EolFillCh->isChecked() ? 1 : 0);
    m_styles.tabWidth = TabWidthSp->value();
    m_styles.rightMargin = MarginSp->value();
    m_styles.fontName = FontCombo->currentFont().family();
    m_styles.fontSize = FontSizeSp->value();
    m_parser->SetStyles(m_styles);
    UpdateSample();
}

void TEditorProps::UpdateSample()
{
    const int cls = qMax(0, CurrentClass());
    QFont f = m_styles.Font();
    if (size_t(cls) < m_styles.classes.size()) {
        const THlEffect &e = m_styles.classes[size_t(cls)].effect;
        f.setBold(e.bold);
        f.setItalic(e.italic);
        f.setUnderline(e.underline);
    }
    Sample->setFont(f);
    QPalette pal = Sample->palette();
    pal.setColor(QPalette::WindowText, m_styles.Fore(cls));
    pal.setColor(QPalette::Window, m_styles.Back(cls));
    Sample->setPalette(pal);
    Sample->setAccessibleName(Sample->text().trimmed());
}

void TEditorProps::TemplateChosen()
{
    const int row = TemplateList->currentRow();
    const bool any = row >= 0 && row < m_templates.size();
    m_filling = true;
    TemplateName->setText(any ? m_templates[row].name : QString());
    TemplateDesc->setText(any ? m_templates[row].description : QString());
    TemplateName->setCursorPosition(0);
    TemplateDesc->setCursorPosition(0);
    TemplateBody->setPlainText(any ? m_templates[row].body : QString());
    m_filling = false;
    for (QWidget *w : std::initializer_list<QWidget *> {
             TemplateName, TemplateDesc, TemplateBody, DeleteTemplate })
        w->setEnabled(any);
}

void TEditorProps::TemplateEdited()
{
    const int row = TemplateList->currentRow();
    if (m_filling || row < 0 || row >= m_templates.size())
        return;
    TCodeTemplate &t = m_templates[row];
    // A template header is one line: "[" name " | " description "]".
    t.name = TemplateName->text().remove(u'[').remove(u']').remove(u'|').trimmed();
    t.description = TemplateDesc->text().remove(u']').trimmed();
    t.body = TemplateBody->toPlainText();
    TemplateList->item(row)->setText(t.name);
}

void TEditorProps::AddTemplateClick()
{
    TCodeTemplate t;
    t.name = QStringLiteral("new%1").arg(m_templates.size() + 1);
    m_templates.push_back(t);
    TemplateList->addItem(t.name);
    TemplateList->setCurrentRow(int(m_templates.size()) - 1);
    TemplateName->setFocus();
    TemplateName->selectAll();
}

void TEditorProps::DeleteTemplateClick()
{
    const int row = TemplateList->currentRow();
    if (row < 0 || row >= m_templates.size())
        return;
    m_templates.remove(row);
    delete TemplateList->takeItem(row);
    TemplateChosen();
}

} // namespace keldo
