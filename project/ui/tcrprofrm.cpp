// The Create Project dialog.
#include "project/ui/tcrprofrm.h"

#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "project/creation.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace keldo
{

namespace
{

    // Builds the Create Project dialog and checks its input before it can close with OK. The
    // configuration field is filled from the list below it, and the directory field by typing or
    // through fdirBrowse. Button1Click passes both to CheckCreateProject and either shows the
    // error and stays open or writes the checked directory back and accepts. Callers read
    // Directory, Configuration and the check boxes after that.
    void Name(QWidget *w, const QString &name, const QString &description = {})
    {
        QString n = name;
        w->setAccessibleName(n.remove(u'&').trimmed());
        if (!description.isEmpty())
            w->setAccessibleDescription(description);
    }

} // namespace

TCrProFrm::TCrProFrm(
    const QString &exepath, const QString &configpath, const QString &configfile, QWidget *parent)
    : QDialog(parent)
    , m_exepath(WithTrailingSep(exepath))
    , m_configpath(configpath)
{
    setObjectName(QStringLiteral("CrProFrm"));
    setWindowTitle(QStringLiteral("Create Project"));
    Name(this, QStringLiteral("Create Project"));
    resize(412, 354);
    auto *lay = new QVBoxLayout(this);

    auto *dirBox = new QGroupBox(QStringLiteral("Project &Directory Name"));
    Name(dirBox, dirBox->title());
    auto *dirRow = new QHBoxLayout(dirBox);
    m_fdir = new QLineEdit;
    m_fdir->setObjectName(QStringLiteral("fdir"));
    Name(m_fdir, QStringLiteral("Project Directory Name"));
    auto *browse = new QPushButton(QStringLiteral("Br&owse..."));
    browse->setObjectName(QStringLiteral("fdirBtn"));
    // Without this, Browse would become the default button while it has the focus, and Enter would
    // press it instead of OK.
    browse->setAutoDefault(false);
    Name(browse, browse->text(), QStringLiteral("Select Project Directory"));
    connect(browse, &QPushButton::clicked, this, &TCrProFrm::fdirBrowse);
    dirRow->addWidget(m_fdir, 1);
    dirRow->addWidget(browse);
    lay->addWidget(dirBox);

    auto *cfgBox = new QGroupBox(QStringLiteral("&Configuration"));
    Name(cfgBox, cfgBox->title());
    auto *cfgLay = new QVBoxLayout(cfgBox);
    // "*.CFG" stands for no configuration chosen; Button1Click tests for this exact text, so the
    // two must stay the same.
    m_cname = new QLineEdit(configfile.isEmpty() ? QStringLiteral("*.CFG") : configfile.toUpper());
    m_cname->setObjectName(QStringLiteral("cname1"));
    // Neither typing nor focus reaches the field; its text changes through the list below.
    m_cname->setReadOnly(true);
    m_cname->setFocusPolicy(Qt::NoFocus);
    Name(m_cname, QStringLiteral("Configuration file"), QStringLiteral("Configuration"));
    m_cfgDir = new QListWidget;
    m_cfgDir->setObjectName(QStringLiteral("CfgDir"));
    Name(m_cfgDir, QStringLiteral("Configuration"), QStringLiteral("Configuration files"));
    const QStringList cfgs = QDir(configpath)
                                 .entryList({ QStringLiteral("*.cfg"), QStringLiteral("*.CFG"),
                                                QStringLiteral("*.Cfg") },
                                     QDir::Files, QDir::Name | QDir::IgnoreCase);
    m_cfgDir->addItems(cfgs);
    connect(m_cfgDir, &QListWidget::currentTextChanged, this, [this](const QString &t) {
        // The signal carries an empty text when the list has no current item; the field then keeps
        // its last value.
        if (!t.isEmpty())
            m_cname->setText(t.toUpper());
    });
    cfgLay->addWidget(m_cname);
    cfgLay->addWidget(m_cfgDir, 1);
    lay->addWidget(cfgBox, 1);

    auto *optBox = new QGroupBox(QStringLiteral("Options"));
    Name(optBox, optBox->title());
    auto *optLay = new QVBoxLayout(optBox);
    m_cb2 = new QCheckBox(QStringLiteral("  Create &Notes"));
    m_cb2->setObjectName(QStringLiteral("cb2"));
    m_cb1 = new QCheckBox(QStringLiteral("  Start Project &Manager"));
    m_cb1->setObjectName(QStringLiteral("cb1"));
    m_cb3 = new QCheckBox(QStringLiteral("  Start Demon"));
    m_cb3->setObjectName(QStringLiteral("cb3"));
    // Shown but permanently disabled, and therefore also left out of the tab order below.
    m_cb3->setEnabled(false);
    for (QCheckBox *c : { m_cb2, m_cb1, m_cb3 }) {
        Name(c, c->text());
        optLay->addWidget(c);
    }
    lay->addWidget(optBox);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("OK"));
    m_ok->setObjectName(QStringLiteral("Button1"));
    m_ok->setDefault(true);
    Name(m_ok, QStringLiteral("OK"));
    connect(m_ok, &QPushButton::clicked, this, &TCrProFrm::Button1Click);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("Button2"));
    cancel->setAutoDefault(false);
    Name(cancel, QStringLiteral("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *help = new QPushButton(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Button3"));
    help->setAutoDefault(false);
    Name(help, QStringLiteral("Help"));
    connect(help, &QPushButton::clicked, this, [this] {
        // m_help is looked up at the click, so the caller can set it after construction; while it
        // is empty the button does nothing.
        if (m_help)
            m_help();
    });
    for (QPushButton *b : { m_ok, cancel, help })
        buttons->addWidget(b);
    lay->addLayout(buttons);
    // Tab order can only link widgets of the same window, so this chain stands after the layouts
    // have given them their parent.
    setTabOrder(m_fdir, browse);
    setTabOrder(browse, m_cfgDir);
    setTabOrder(m_cfgDir, m_cb2);
    setTabOrder(m_cb2, m_cb1);
    setTabOrder(m_cb1, m_ok);
    setTabOrder(m_ok, cancel);
    setTabOrder(cancel, help);
    m_fdir->setFocus();
}

void TCrProFrm::fdirBrowse()
{
    // The dialog starts in the program's directory, whatever the field holds.
    const QString chosen
        = DirectoryDialog(QStringLiteral("Select Project Directory"), m_exepath, this);
    if (chosen.isEmpty())
        return;
    // A separator is ensured first so that the chop removes that and not a letter: "/work" and
    // "/work/" both give "/work".
    QString d = WithTrailingSep(NativeSeparators(chosen));
    d.chop(1);
    m_fdir->setText(d);
}

void TCrProFrm::Button1Click()
{
    // The placeholder is handed on as an empty configuration, so the check does not take it for a
    // file name.
    const QString cfg = m_cname->text() == QStringLiteral("*.CFG") ? QString() : m_cname->text();
    auto checked = CheckCreateProject(cfg, m_configpath, m_fdir->text().trimmed());
    // On an error the dialog stays open with the input unchanged, so the user can correct it.
    if (!checked) {
        MessageDlg(checked.Error(), TMsgType::Error, mbOK, this);
        return;
    }
    // Must come before accept(): Directory() returns the field, and callers should get the checked
    // form, not the typed one.
    m_fdir->setText(checked.Value());
    accept();
}

QString TCrProFrm::Directory() const
{
    return m_fdir->text();
}

QString TCrProFrm::Configuration() const
{
    // Returns the field as shown; until a configuration is picked that is the "*.CFG" placeholder,
    // not an empty string.
    return m_cname->text();
}

} // namespace keldo
