// The project manager dialog: its three pages, their rules and the backup jobs.
#include "project/ui/tprojmanfrm.h"

#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "project/job.h"
#include "project/ui/tprlistfrm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace keldo
{

namespace
{

    // Runs the project manager dialog with its Files, Parts and Backup pages. The constructor
    // opens a working copy, part edits are written to it, going to the Backup page commits it to
    // the project file, and the destructor deletes it. FillFilesTree has to run before
    // FillPartsPage, which walks the tree widget to find the unused files and the project list.
    // Rows of the two backup lists hold indexes into m_lvItems and m_rvItems, so Remark must
    // refill them whenever those vectors change. Store, restore and delete go through RunJob, and
    // m_busy blocks closing meanwhile.
    constexpr int kKindRole = Qt::UserRole + 1; // tree nodes: directory or file
    constexpr int kPathRole = Qt::UserRole + 2; // tree nodes: the real path
    constexpr int kIndexRole = Qt::UserRole + 3; // list items: index into the item vector

    QString TimeText(const QDateTime &t)
    {
        const QLocale loc;
        QString fmt = loc.timeFormat(QLocale::LongFormat);
        // Takes the time zone letter out of the locale's long format, so "HH:mm:ss t" leaves
        // "HH:mm:ss" for the column.
        fmt.remove(QStringLiteral(" t")).remove(u't');
        return loc.toString(t.time(), fmt.trimmed());
    }

    QString DateText(const QDateTime &t)
    {
        return QLocale().toString(t.date(), QLocale::ShortFormat);
    }

    QIcon MarkIcon(int mark)
    {
        if (mark == kMarkNone)
            return {};
        // Each icon is drawn once, on first use, when the application object that pixmaps need
        // already exists. The mark is the array index, so mark values must stay below 4.
        static QIcon icons[4];
        QIcon &icon = icons[mark];
        if (icon.isNull()) {
            QPixmap pm(14, 14);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            const QColor c = mark == kMarkNew ? QColor(0, 150, 0)
                : mark == kMarkOld            ? QColor(200, 120, 0)
                                              : QColor(190, 0, 0);
            p.setBrush(c);
            p.setPen(Qt::NoPen);
            p.drawEllipse(1, 1, 12, 12);
            icon = QIcon(pm);
        }
        return icon;
    }

    QString MarkName(int mark)
    {
        // The texts are also parts of control names: BuildBottom makes "PrNewBtn" from "New", and
        // ApplyPageVisibility looks that name up. Changing a text here breaks the lookup. An
        // unmarked item gives an empty string, which FillList takes as no mark.
        switch (mark) {
        case kMarkNew:
            return QStringLiteral("New");
        case kMarkOld:
            return QStringLiteral("Old");
        case kMarkNo:
            return QStringLiteral("No");
        default:
            return {};
        }
    }

    QPixmap Light(bool busy)
    {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(busy ? QColor(Qt::red) : QColor(0, 255, 0));
        p.setPen(Qt::black);
        p.drawEllipse(1, 1, 14, 14);
        return pm;
    }

    QString ReadText(const QByteArray &bytes)
    {
        const QString utf8 = QString::fromUtf8(bytes);
        // Bytes that are not valid UTF-8 decode to the replacement character; the text is then
        // read as Latin-1, where each byte is a character. A lone E9 byte thus shows as "é".
        return utf8.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(bytes) : utf8;
    }

    QString NoTrailingSep(QString dir)
    {
        dir = NativeSeparators(dir);
        // A lone "/" is kept, because an empty string would no longer name the root.
        while (dir.size() > 1 && dir.endsWith(u'/'))
            dir.chop(1);
        return dir;
    }

    bool SameDirectory(const QString &a, const QString &b)
    {
        // Canonical paths see through links and "..", but are empty for a path that does not
        // exist. The test for empty keeps two missing directories from counting as the same.
        const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
        if (!ca.isEmpty() && ca == cb)
            return true;
        // The fallback ignores case, so spellings that differ only in case count as one directory.
        // RemBtnClick and DEBrowse use this to keep the project directory out of reach.
        return NoTrailingSep(a).compare(NoTrailingSep(b), Qt::CaseInsensitive) == 0;
    }

    void Accessible(QWidget *w, const QString &name, const QString &description = {})
    {
        QString n = name;
        n.remove(u'&');
        w->setAccessibleName(n);
        // An empty description leaves the earlier one in place; SetBusy relies on this when it
        // renames the light and keeps "Busy light".
        if (!description.isEmpty())
            w->setAccessibleDescription(description);
    }

} // namespace

TProjManFrm::TProjManFrm(
    const TProjectState &st, const TTreeSettings &tree, TViewer viewer, QWidget *parent)
    : QDialog(parent)
    , m_st(st)
    , m_treeSettings(tree)
    , m_viewer(std::move(viewer))
{
    setObjectName(QStringLiteral("ProjManFrm"));
    setWindowTitle(QStringLiteral("Project Manager"));
    Accessible(this, QStringLiteral("Project Manager"));
    // The designed 612 x 393 clips the captions and columns of today's fonts.
    resize(860, 520);

    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("P_Ctrl"));
    Accessible(m_pages, QStringLiteral("Pages"));
    Accessible(m_pages->tabBar(), QStringLiteral("Pages"));
    auto *files = new QWidget;
    auto *parts = new QWidget;
    auto *backup = new QWidget;
    files->setObjectName(QStringLiteral("FilesPage"));
    parts->setObjectName(QStringLiteral("PartsPage"));
    backup->setObjectName(QStringLiteral("B_Man"));
    m_pages->addTab(files, QStringLiteral("&Files"));
    m_pages->addTab(parts, QStringLiteral("&Parts"));
    m_pages->addTab(backup, QStringLiteral("&Backup"));
    layout->addWidget(m_pages, 1);
    // The pages are built before anything is loaded, since loading writes into their labels, lists
    // and tabs.
    BuildFilesPage(files);
    BuildPartsPage(parts);
    BuildBackupPage(backup);
    auto *bottom = new QWidget;
    bottom->setObjectName(QStringLiteral("BottomPanel"));
    layout->addWidget(bottom);
    BuildBottom(bottom);

    // Loading.
    m_workingCopy = WorkingCopyName(m_st);
    // A failed copy is reported, but the dialog still opens; ReadParts then works with whatever
    // the working copy yields.
    if (const TResult r = OpenWorkingCopy(m_st); !r)
        ShowError(r.Error(), this);
    m_projectDir = NoTrailingSep(m_st.projtpath);
    m_label4->setText(m_projectDir);
    Accessible(m_label4, m_projectDir);
    // The include scan gets its own copy of the state, so m_st keeps the values the dialog was
    // opened with.
    TProjectState scan = m_st;
    m_mainList
        = CollectMainFiles(BuildIncludeTree(scan, m_treeSettings), m_st, m_treeSettings.fileDelims);
    m_prPart->setCurrentIndex(0);
    // This order is needed: FillPartsPage collects the project's files from the tree items made
    // here.
    FillFilesTree();
    FillPartsPage();

    // Connected after loading, because adding the first tab already emits currentChanged, and the
    // handler would have written the still empty parts over the working copy.
    connect(m_pages, &QTabWidget::currentChanged, this, &TProjManFrm::P_CtrlChange);
    for (QWidget *w : { static_cast<QWidget *>(m_tvp), static_cast<QWidget *>(m_srcList),
             static_cast<QWidget *>(m_dstList), static_cast<QWidget *>(m_lv),
             static_cast<QWidget *>(m_rv) }) {
        w->installEventFilter(this);
        if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            // Mouse events of an item view arrive at its viewport and focus events at the view
            // itself, so eventFilter has to watch both.
            view->viewport()->installEventFilter(this);
            // The list the user last chose in is the one View File shows from, also when
            // the click on the button took the focus.
            connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, w] { m_lastList = w; });
        }
    }
    ApplyPageVisibility();
}

TProjManFrm::~TProjManFrm()
{
    // Asks a running job to stop. The worker holds its own reference to the flag, so the flag
    // outlives the dialog.
    if (m_cancel)
        m_cancel->store(true);
    DropWorkingCopy(m_st);
}

QWidget *TProjManFrm::Control(const QString &name) const
{
    // Gives null for a name that no build method has registered.
    return m_controls.value(name);
}

QPushButton *TProjManFrm::Button(const QString &name, const QString &caption, const QString &hint,
    void (TProjManFrm::*handler)())
{
    // Makes a button and enters it in m_controls under its object name, which is how the
    // visibility and enable code finds it. With a null handler the caller makes the connection.
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    b->setToolTip(hint);
    // Keeps Enter from pressing whichever button has the focus; BuildBottom turns this on again
    // for OK alone.
    b->setAutoDefault(false);
    // A hint that merely repeats the caption is not announced twice: "&View File" with "View File"
    // gets no description.
    Accessible(b, caption, hint == QString(caption).remove(u'&') ? QString() : hint);
    if (handler)
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    m_controls.insert(name, b);
    return b;
}

void TProjManFrm::BuildFilesPage(QWidget *page)
{
    auto *lay = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    row->addWidget(Button(QStringLiteral("View1Btn"), QStringLiteral("&View File"),
        QStringLiteral("View File"), &TProjManFrm::View3BtnClick));
    row->addWidget(Button(QStringLiteral("AddNew"), QStringLiteral("Crerate &New File"),
        QStringLiteral("Crerate New File"), &TProjManFrm::AddNewClick));
    row->addWidget(Button(QStringLiteral("AddBtn"), QStringLiteral("&Add File"),
        QStringLiteral("Add File"), &TProjManFrm::AddBtnClick));
    row->addWidget(Button(QStringLiteral("RemBtn"), QStringLiteral("&Delete File"),
        QStringLiteral("Delete File"), &TProjManFrm::RemBtnClick));
    row->addWidget(Button(QStringLiteral("MakeDirBtn"), QStringLiteral("Create Di&rectory"),
        QStringLiteral("Create Directory"), &TProjManFrm::MakeDirBtnClick));
    row->addWidget(Button(QStringLiteral("FillFilesBtn"), QStringLiteral("Refre&sh List"),
        QStringLiteral("Refresh List"), nullptr));
    // Connected by hand because a refresh takes two steps: the tree is read from disk first, then
    // the parts page is rebuilt from the tree.
    connect(static_cast<QPushButton *>(m_controls.value(QStringLiteral("FillFilesBtn"))),
        &QPushButton::clicked, this, [this] {
            FillFilesTree();
            FillPartsPage();
        });
    row->addStretch(1);
    m_extCh = new QCheckBox(QStringLiteral("Sort: E&XT"));
    m_extCh->setObjectName(QStringLiteral("Ext_ch"));
    Accessible(m_extCh, QStringLiteral("Sort: EXT"));
    m_controls.insert(QStringLiteral("Ext_ch"), m_extCh);
    // Changing the order rearranges the existing items; the disk is not read again.
    connect(m_extCh, &QCheckBox::toggled, this, [this] { ResortTree(); });
    row->addWidget(m_extCh);
    lay->addLayout(row);
    m_tvp = new QTreeWidget;
    m_tvp->setObjectName(QStringLiteral("TVP"));
    m_tvp->setHeaderHidden(true);
    // The tag tells View3BtnClick what kind of list it has: 1 project list, 2 backup list, 3
    // unused files, 4 files of the part, 5 this tree.
    m_tvp->setProperty("tag", 5);
    Accessible(m_tvp, QStringLiteral("Project files"), QStringLiteral("Files tree"));
    m_controls.insert(QStringLiteral("TVP"), m_tvp);
    connect(m_tvp, &QTreeWidget::itemSelectionChanged, this, &TProjManFrm::TVPChange);
    lay->addWidget(m_tvp, 1);
    m_panel3 = new QLabel;
    m_panel3->setObjectName(QStringLiteral("Panel3"));
    m_panel3->setFrameShape(QFrame::StyledPanel);
    // Lets the user select and copy the path from the info line.
    m_panel3->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    m_controls.insert(QStringLiteral("Panel3"), m_panel3);
    lay->addWidget(m_panel3);
    setTabOrder(m_tvp, m_extCh);
}

void TProjManFrm::BuildPartsPage(QWidget *page)
{
    auto *lay = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    auto *srcLabel = new QLabel(QStringLiteral("&Unused files"));
    left->addWidget(srcLabel);
    m_srcList = new QListWidget;
    m_srcList->setObjectName(QStringLiteral("SrcList"));
    m_srcList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_srcList->setProperty("tag", 3);
    srcLabel->setBuddy(m_srcList);
    Accessible(srcLabel, QStringLiteral("Unused files"));
    Accessible(m_srcList, QStringLiteral("Unused files"));
    m_controls.insert(QStringLiteral("SrcList"), m_srcList);
    // The state of Clear Selected depends on the selection, so each change runs SetButtons.
    connect(m_srcList, &QListWidget::itemSelectionChanged, this, &TProjManFrm::SetButtons);
    left->addWidget(m_srcList, 1);
    lay->addLayout(left, 1);

    auto *mid = new QVBoxLayout;
    mid->addStretch(1);
    mid->addWidget(Button(QStringLiteral("View2Btn"), QStringLiteral("&View File"),
        QStringLiteral("View File"), &TProjManFrm::View3BtnClick));
    mid->addWidget(Button(QStringLiteral("IncludeBtn"), QStringLiteral("&Include to List"),
        QStringLiteral("Include to List"), &TProjManFrm::IncludeBtnClick));
    mid->addWidget(Button(QStringLiteral("IncAllBtn"), QStringLiteral("Include A&ll"),
        QStringLiteral("Include All"), &TProjManFrm::IncAllBtnClick));
    mid->addWidget(Button(QStringLiteral("ExcludeBtn"), QStringLiteral("Re&move from List"),
        QStringLiteral("Remove from List"), &TProjManFrm::ExcludeBtnClick));
    mid->addWidget(Button(QStringLiteral("ExAllBtn"), QStringLiteral("Remove &All"),
        QStringLiteral("Remove All"), &TProjManFrm::ExcAllBtnClick));
    mid->addWidget(Button(QStringLiteral("EdPartsBtn"), QStringLiteral("&Edit Project Parts"),
        QStringLiteral("Edit Project Parts"), &TProjManFrm::EdPartsBtnClick));
    mid->addStretch(1);
    // The stretches at both ends are layout items without a widget and are passed over; each
    // button gets 24 pixels more than its caption needs.
    for (int i = 0; i < mid->count(); ++i)
        if (QWidget *b = mid->itemAt(i)->widget())
            b->setMinimumWidth(b->sizeHint().width() + 24);
    lay->addLayout(mid);

    auto *right = new QVBoxLayout;
    auto *dstLabel = new QLabel(QStringLiteral("Files of the &part"));
    right->addWidget(dstLabel);
    m_dstList = new QListWidget;
    m_dstList->setObjectName(QStringLiteral("DstList"));
    m_dstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_dstList->setProperty("tag", 4);
    dstLabel->setBuddy(m_dstList);
    Accessible(dstLabel, QStringLiteral("Files of the part"));
    Accessible(m_dstList, QStringLiteral("Files of the part"));
    m_controls.insert(QStringLiteral("DstList"), m_dstList);
    connect(m_dstList, &QListWidget::itemSelectionChanged, this, &TProjManFrm::SetButtons);
    right->addWidget(m_dstList, 1);
    m_prPart = new QTabBar;
    m_prPart->setObjectName(QStringLiteral("PrPart"));
    m_prPart->setShape(QTabBar::RoundedSouth);
    Accessible(m_prPart, QStringLiteral("Project parts"));
    m_controls.insert(QStringLiteral("PrPart"), m_prPart);
    // FillPartsPage blocks this signal while it rebuilds the tabs; see there.
    connect(m_prPart, &QTabBar::currentChanged, this, &TProjManFrm::PrPartChange);
    right->addWidget(m_prPart);
    lay->addLayout(right, 1);
}

void TProjManFrm::BuildBackupPage(QWidget *page)
{
    auto *lay = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    auto *projCaption = new QLabel(QStringLiteral("Project:"));
    Accessible(projCaption, QStringLiteral("Project:"));
    top->addWidget(projCaption);
    m_label4 = new QLabel;
    m_label4->setObjectName(QStringLiteral("Label4"));
    m_controls.insert(QStringLiteral("Label4"), m_label4);
    top->addWidget(m_label4, 1);
    m_label1 = new QLabel(QStringLiteral("Select or Create Directory"));
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_controls.insert(QStringLiteral("Label1"), m_label1);
    top->addWidget(m_label1);
    m_de = new QLineEdit;
    m_de->setObjectName(QStringLiteral("DE"));
    // Read-only so that a directory can only come in through DEBrowse, which refuses the project
    // directory.
    m_de->setReadOnly(true);
    m_controls.insert(QStringLiteral("DE"), m_de);
    // The directory field and the ZIP field, each with its Browse button, share this row;
    // ShowControls shows one pair at a time.
    m_deBrowse = Button(QStringLiteral("DEBtn"), QStringLiteral("Br&owse..."),
        QStringLiteral("Select or Create Directory"), &TProjManFrm::DEBrowse);
    m_fn = new QLineEdit;
    m_fn->setObjectName(QStringLiteral("FN"));
    m_controls.insert(QStringLiteral("FN"), m_fn);
    // A typed ZIP name takes effect with Enter; FNConfirm then lists the archive or creates it.
    connect(m_fn, &QLineEdit::returnPressed, this, &TProjManFrm::FNConfirm);
    m_fnBrowse = Button(QStringLiteral("FNBtn"), QStringLiteral("Br&owse..."),
        QStringLiteral("Select ZIP file"), &TProjManFrm::FNBrowse);
    m_label1->setBuddy(m_de);
    top->addWidget(m_de, 2);
    top->addWidget(m_deBrowse);
    top->addWidget(m_fn, 2);
    top->addWidget(m_fnBrowse);
    top->addWidget(Button(QStringLiteral("ClrR"), QStringLiteral("&Clear"), QStringLiteral("Clear"),
        &TProjManFrm::ClrRClick));
    lay->addLayout(top);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button(QStringLiteral("View3Btn"), QStringLiteral("&View File"),
        QStringLiteral("View File"), &TProjManFrm::View3BtnClick));
    buttons->addWidget(Button(QStringLiteral("ArcToBtn"), QStringLiteral("&Store"),
        QStringLiteral("Store"), &TProjManFrm::ArcToBtnClick));
    buttons->addWidget(Button(QStringLiteral("ArcAllBtn"), QStringLiteral("Store &All"),
        QStringLiteral("Store All"), &TProjManFrm::ArcAllBtnClick));
    buttons->addWidget(Button(QStringLiteral("UnArcToBtn"), QStringLiteral("&Restore"),
        QStringLiteral("Restore"), &TProjManFrm::UnArcToBtnClick));
    buttons->addWidget(Button(QStringLiteral("UnArcAllBtn"), QStringLiteral("Restore A&ll"),
        QStringLiteral("Restore All"), &TProjManFrm::UnArcAllBtnClick));
    buttons->addWidget(Button(QStringLiteral("ArcDelBtn"), QStringLiteral("&Delete File"),
        QStringLiteral("Delete File"), &TProjManFrm::ArcDelBtnClick));
    buttons->addWidget(Button(QStringLiteral("ReCmp"), QStringLiteral("Re-Co&mpare"),
        QStringLiteral("Re-Compare"), &TProjManFrm::ReCmpClick));
    buttons->addWidget(Button(QStringLiteral("CrNewArc"), QStringLiteral("Create &New ZIP"),
        QStringLiteral("Create New ZIP"), &TProjManFrm::CrNewArcClick));
    buttons->addStretch(1);
    lay->addLayout(buttons);

    auto *lists = new QHBoxLayout;
    // Builds one list with its Mark button and caption and registers them. The caption is entered
    // as the list's name plus "Label", so "RV" gives the "RVLabel" that ShowControls hides and
    // shows.
    auto makeList = [&](const QString &name, const QStringList &columns, int tag,
                        const QString &panelName, const QString &caption) {
        auto *col = new QVBoxLayout;
        auto *head = new QHBoxLayout;
        auto *panel = new QPushButton(QStringLiteral("Mark"));
        panel->setObjectName(panelName);
        panel->setAutoDefault(false);
        panel->setToolTip(QStringLiteral("Sort by compare mark"));
        Accessible(panel, QStringLiteral("Mark"), QStringLiteral("Sort by compare mark"));
        m_controls.insert(panelName, panel);
        auto *label = new QLabel(caption);
        Accessible(label, caption);
        m_controls.insert(name + QStringLiteral("Label"), label);
        head->addWidget(panel);
        head->addWidget(label, 1);
        col->addLayout(head);
        auto *view = new QTreeWidget;
        view->setObjectName(name);
        view->setRootIsDecorated(false);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setHeaderLabels(columns);
        view->setProperty("tag", tag);
        // One width for each of the backup list's eight columns; the project list uses the first
        // five. A ninth column would need a ninth width, or the loop reads past the array.
        const int widths[] = { 120, 40, 70, 70, 70, 80, 50, 40 };
        for (int i = 0; i < columns.size(); ++i)
            view->setColumnWidth(i, widths[i]);
        view->header()->setSectionsClickable(true);
        label->setBuddy(view);
        Accessible(view, caption);
        m_controls.insert(name, view);
        col->addWidget(view, 1);
        lists->addLayout(col, 1);
        return std::make_pair(view, panel);
    };
    const QStringList cols = { QStringLiteral("Name"), QStringLiteral("Ext"),
        QStringLiteral("Size"), QStringLiteral("Data"), QStringLiteral("Time") };
    auto [lv, p4] = makeList(
        QStringLiteral("LV"), cols, 1, QStringLiteral("Panel4"), QStringLiteral("Pro&ject list"));
    auto [rv, p5] = makeList(QStringLiteral("RV"),
        cols
            + QStringList { QStringLiteral("Packed Size"), QStringLiteral("Ratio"),
                QStringLiteral("Vol ID") },
        2, QStringLiteral("Panel5"), QStringLiteral("Bac&kup list"));
    m_lv = lv;
    m_rv = rv;
    // Column -1 stands for the compare mark, which has no header of its own; Remark's sort key
    // knows this value.
    connect(p4, &QPushButton::clicked, this, [this] { SortBy(false, -1); });
    connect(p5, &QPushButton::clicked, this, [this] { SortBy(true, -1); });
    connect(
        m_lv->header(), &QHeaderView::sectionClicked, this, [this](int c) { SortBy(false, c); });
    connect(m_rv->header(), &QHeaderView::sectionClicked, this, [this](int c) { SortBy(true, c); });
    connect(m_lv, &QTreeWidget::itemSelectionChanged, this, &TProjManFrm::ShowControls);
    connect(m_rv, &QTreeWidget::itemSelectionChanged, this, &TProjManFrm::ShowControls);
    lay->addLayout(lists, 1);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    // Hidden until SetBusy shows it.
    m_progress->setVisible(false);
    Accessible(m_progress, QStringLiteral("Progress"));
    m_controls.insert(QStringLiteral("ProgressBar1"), m_progress);
    auto *prow = new QHBoxLayout;
    prow->addWidget(m_progress, 1);
    auto *stop = Button(QStringLiteral("StopBtn"), QStringLiteral("S&top"),
        QStringLiteral("Stop the running store or restore"), nullptr);
    stop->setVisible(false);
    connect(stop, &QPushButton::clicked, this, [this] {
        // Only raises the flag; the job ends when its own code looks at it. Without a job there is
        // no flag to raise.
        if (m_cancel)
            m_cancel->store(true);
    });
    prow->addWidget(stop);
    lay->addLayout(prow);
}

void TProjManFrm::BuildBottom(QWidget *bottom)
{
    auto *lay = new QHBoxLayout(bottom);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(Button(QStringLiteral("ClearBtn"), QStringLiteral("Clear &Unused"),
        QStringLiteral("Clear Unused"), &TProjManFrm::ClearBtnClick));
    lay->addWidget(Button(QStringLiteral("ClearSBtn"), QStringLiteral("Clear Selec&ted"),
        QStringLiteral("Clear Selected"), &TProjManFrm::ClearSBtnClick));
    struct Group {
        // The prefix begins the object names of the group's label and buttons, so "Pr" yields
        // PrMarksLabel and PrNewBtn; ApplyPageVisibility lists the same names.
        const char *prefix;
        bool backup;
        const char *what;
    } groups[] = { { "Pr", false, "project list" }, { "Bk", true, "backup list" } };
    for (const Group &g : groups) {
        auto *caption
            = new QLabel(g.backup ? QStringLiteral("Backup:") : QStringLiteral("Project:"));
        Accessible(caption, caption->text());
        caption->setObjectName(QString::fromLatin1(g.prefix) + QStringLiteral("MarksLabel"));
        m_controls.insert(caption->objectName(), caption);
        lay->addWidget(caption);
        for (int mark : { kMarkNew, kMarkOld, kMarkNo }) {
            const QString name = QString::fromLatin1(g.prefix) + MarkName(mark) + u"Btn"_qs;
            auto *b = Button(name, MarkName(mark),
                QStringLiteral("Select the items of the %1 marked %2")
                    .arg(QString::fromLatin1(g.what), MarkName(mark)),
                nullptr);
            b->setIcon(MarkIcon(mark));
            b->setProperty("tag", (g.backup ? 10 : 20) + mark);
            // Copied so that the connection holds a value; `g` refers to a local array that is
            // gone when the button is clicked.
            const bool backup = g.backup;
            connect(b, &QPushButton::clicked, this,
                [this, backup, mark] { SelectByMark(backup, mark); });
            lay->addWidget(b);
        }
    }
    m_src = new QCheckBox(QStringLiteral("&ZIP"));
    m_src->setObjectName(QStringLiteral("SRC"));
    Accessible(m_src, QStringLiteral("ZIP"), QStringLiteral("Backup in a ZIP archive"));
    m_controls.insert(QStringLiteral("SRC"), m_src);
    // Connected to clicked, which setChecked does not emit. CrNewArcClick and ClrRClick therefore
    // call SRCClick themselves after setting the box.
    connect(m_src, &QCheckBox::clicked, this, &TProjManFrm::SRCClick);
    lay->addWidget(m_src);
    m_sh = new QLabel;
    m_sh->setObjectName(QStringLiteral("SH"));
    m_sh->setPixmap(Light(false));
    m_sh->setToolTip(QStringLiteral("Idle"));
    Accessible(m_sh, QStringLiteral("Idle"), QStringLiteral("Busy light"));
    m_controls.insert(QStringLiteral("SH"), m_sh);
    lay->addWidget(m_sh);
    lay->addStretch(1);
    auto *ok = Button(
        QStringLiteral("OKBtn"), QStringLiteral("OK"), QStringLiteral("OK"), &TProjManFrm::accept);
    // Button() switched autoDefault off, so the default role is restored here for OK.
    ok->setDefault(true);
    ok->setAutoDefault(true);
    lay->addWidget(ok);
    lay->addWidget(Button(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"),
        QStringLiteral("Cancel"), &TProjManFrm::reject));
    lay->addWidget(Button(
        QStringLiteral("HelpBtn"), QStringLiteral("&Help"), QStringLiteral("Help"), nullptr));
}

// ---- Files page ----

void TProjManFrm::FillFilesTree()
{
    // Discards the tree and reads the directory again. Item pointers from before are dead after
    // this, so callers copy what they need first.
    m_tvp->clear();
    TFileNode root = FilesTree(m_projectDir);
    root.text = m_label4->text().toUpper();
    // A std::function because the lambda calls itself for the children. Items made with a parent
    // are attached to it and owned by it.
    std::function<void(QTreeWidgetItem *, const TFileNode &)> add
        = [&](QTreeWidgetItem *item, const TFileNode &node) {
              item->setText(0, node.text);
              item->setData(0, kKindRole, node.isDir);
              item->setData(0, kPathRole, node.path);
              item->setIcon(
                  0, style()->standardIcon(node.isDir ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
              for (const TFileNode &c : node.children)
                  add(new QTreeWidgetItem(item), c);
          };
    auto *top = new QTreeWidgetItem(m_tvp);
    add(top, root);
    {
        // The box goes back to sorting by name with its signal blocked; otherwise toggled would
        // sort the tree once more before the call below.
        const QSignalBlocker block(m_extCh);
        m_extCh->setChecked(false);
    }
    ResortTree();
    m_tvp->expandAll();
    // The new tree has no selection, so this empties the info line of the old one.
    TVPChange();
    SetButtons();
}

void TProjManFrm::ResortTree()
{
    const bool byExt = m_extCh->isChecked();
    std::function<void(QTreeWidgetItem *)> sortChildren = [&](QTreeWidgetItem *item) {
        // Children are detached, sorted and added again as the same items, so their stored paths
        // stay with them.
        QList<QTreeWidgetItem *> kids = item->takeChildren();
        std::stable_sort(kids.begin(), kids.end(), [byExt](QTreeWidgetItem *a, QTreeWidgetItem *b) {
            // FilesTreeLess reads only the text and the directory flag, so these short-lived nodes
            // leave path and children empty.
            TFileNode na { a->text(0), a->data(0, kKindRole).toBool(), {}, {} };
            TFileNode nb { b->text(0), b->data(0, kKindRole).toBool(), {}, {} };
            return FilesTreeLess(na, nb, byExt);
        });
        item->addChildren(kids);
        for (QTreeWidgetItem *k : kids)
            sortChildren(k);
    };
    for (int i = 0; i < m_tvp->topLevelItemCount(); ++i)
        sortChildren(m_tvp->topLevelItem(i));
    // Detaching the items loses their expanded state, so the tree is opened again.
    m_tvp->expandAll();
}

QTreeWidgetItem *TProjManFrm::SelectedNode() const
{
    const auto sel = m_tvp->selectedItems();
    // Null when nothing is selected; callers have to test for it.
    return sel.isEmpty() ? nullptr : sel.first();
}

void TProjManFrm::TVPChange()
{
    m_panel3->clear();
    QTreeWidgetItem *n = SelectedNode();
    if (!n)
        return;
    const QString path = n->data(0, kPathRole).toString();
    // Size and time are read from disk at each selection, not taken from the tree; for a directory
    // InfoLine shows the path alone.
    const QFileInfo fi(path);
    m_panel3->setText(InfoLine(path, n->data(0, kKindRole).toBool(), fi.size(), fi.lastModified()));
    Accessible(m_panel3, m_panel3->text());
}

QString TProjManFrm::BaseDirectory() const
{
    QTreeWidgetItem *n = SelectedNode();
    if (!n)
        return {};
    // Gives the place where a new entry goes: a selected directory itself, or the directory that
    // holds a selected file. Callers append a name directly, so the result must end with a
    // separator: "/p/SRC" gives "/p/SRC/".
    const QString path = n->data(0, kPathRole).toString();
    return n->data(0, kKindRole).toBool() ? WithTrailingSep(path) : DirectoryPart(path);
}

void TProjManFrm::MakeDirBtnClick()
{
    if (!SelectedNode()) {
        MessageDlg(QStringLiteral("Not Parent Directory selected"), TMsgType::Warning, mbOK, this);
        return;
    }
    QString name;
    // Cancel and an empty name both end the action without a message.
    if (!InputQuery(QStringLiteral("Make New Directory"), QString(), name, this) || name.isEmpty())
        return;
    const QString dir = BaseDirectory() + name.toUpper();
    if (MessageDlg(
            QStringLiteral("Create directory:") + dir, TMsgType::Confirmation, mbOKCancel, this)
        == mbCancel)
        return;
    // One level, inside the directory chosen: no separators, no "." or "..".
    const QString n = name.trimmed();
    // A name such as "A/B" or ".." would lead out of the chosen directory or need more than one
    // level, so it is refused.
    const bool plain = !n.contains(u'/') && !n.contains(u'\\') && n != u"."_qs && n != u".."_qs;
    // mkdir makes one level and also fails when the directory exists; both cases end in the same
    // warning and no refresh.
    if (!plain || !QDir().mkdir(dir)) {
        MessageDlg(QStringLiteral("Cannot create directory"), TMsgType::Warning, mbOK, this);
        return;
    }
    FillFilesTree();
    FillPartsPage();
}

void TProjManFrm::AddBtnClick()
{
    if (!SelectedNode()) {
        MessageDlg(QStringLiteral("Not Parent Directory selected"), TMsgType::Warning, mbOK, this);
        return;
    }
    const QString source = OpenFileDialog(QStringLiteral("Select File to copy"), m_projectDir,
        QStringLiteral("All Files (*.*)|*.*"), nullptr, this);
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return;
    // The copy keeps the source's file name and lands in the selected directory, or beside the
    // selected file.
    const QString target = BaseDirectory() + FileNamePart(source);
    if (MessageDlg(QStringLiteral("Copy file :") + source + QStringLiteral(" to:") + target,
            TMsgType::Confirmation, mbOKCancel, this)
        == mbCancel)
        return;
    if (const TResult r = CopyFileKeepTime(source, target); !r)
        ShowError(r.Error(), this);
    // The lists are read again even after a failed copy, so they show what is on disk.
    FillFilesTree();
    FillPartsPage();
}

void TProjManFrm::AddNewClick()
{
    if (!SelectedNode()) {
        MessageDlg(QStringLiteral("Not Parent Directory selected"), TMsgType::Warning, mbOK, this);
        return;
    }
    QString answer;
    if (!InputQuery(QStringLiteral("New File Name"), QStringLiteral("Enter filename"), answer, this)
        || answer.isEmpty())
        return;
    // Drops any path the user typed, so the file is made in the chosen directory: "X/NEW.C"
    // becomes "NEW.C".
    const QString name = FileNamePart(answer);
    if (name.isEmpty() || name == u"."_qs || name == u".."_qs)
        return;
    const QString file = BaseDirectory() + name;
    if (MessageDlg(
            QStringLiteral("Create file : ") + file, TMsgType::Confirmation, mbOKCancel, this)
        == mbCancel)
        return;
    QSaveFile f(file);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves no half-written file under the name. The short text makes two bytes, hence the
    // comparison with 2.
    if (!f.open(QIODevice::WriteOnly) || f.write(" \n") != 2 || !f.commit()) {
        ShowError(QStringLiteral("Cannot create file %1").arg(file), this);
        return;
    }
    MessageDlg(QStringLiteral("File : ") + file + QStringLiteral("\rcreated"),
        TMsgType::Information, mbOK, this);
    FillFilesTree();
    FillPartsPage();
}

void TProjManFrm::DeleteAndReport(const QStringList &failures)
{
    // Deletes nothing itself: the callers have done that and pass the error texts, which appear in
    // one message. An empty list shows nothing.
    if (!failures.isEmpty())
        ShowError(failures.join(u'\n'), this);
}

void TProjManFrm::RemBtnClick()
{
    QTreeWidgetItem *n = SelectedNode();
    if (m_tvp->topLevelItemCount() == 0 || !n)
        return;
    // Read before FillFilesTree below, which destroys the node.
    const QString path = n->data(0, kPathRole).toString();
    if (n->data(0, kKindRole).toBool()) {
        if (SameDirectory(path, m_projectDir))
            return; // the project directory is protected
        if (MessageDlg(QStringLiteral("Delete Files in Directory ") + WithTrailingSep(path)
                    + QStringLiteral("*.*"),
                TMsgType::Confirmation, mbYesNo, this)
            == mbYes)
            DeleteAndReport(DeleteFilesBelow(path, m_projectDir));
    } else if (MessageDlg(
                   QStringLiteral("Delete file ") + path, TMsgType::Confirmation, mbYesNo, this)
        == mbYes) {
        if (const TResult r = SafeDeleteFile(path, m_projectDir); !r)
            ShowError(r.Error(), this);
    }
    FillFilesTree();
    FillPartsPage();
}

// ---- Parts page ----

void TProjManFrm::FillPartsPage()
{
    const QStringList previousTabs = [this] {
        QStringList t;
        for (int i = 0; i < m_prPart->count(); ++i)
            t << m_prPart->tabText(i);
        return t;
    }();
    // Takes the parts afresh from the working copy, so edits not yet written there are replaced.
    // Callers that want to keep them run SavePartsToWorkingCopy first, as P_CtrlChange and
    // EdPartsBtnClick do.
    m_parts = ReadParts(m_workingCopy, m_mainList);
    {
        // Removing and adding tabs would emit currentChanged, and PrPartChange would then store
        // the old list's entries in the parts just read.
        const QSignalBlocker block(m_prPart);
        while (m_prPart->count() > 0)
            m_prPart->removeTab(0);
        for (const TPart &p : m_parts)
            m_prPart->addTab(p.name);
    }
    m_srcList->clear();
    m_projectFiles.clear();
    QStringList unusedShown;
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *item) {
        if (!item->data(0, kKindRole).toBool()) {
            const QString path = item->data(0, kPathRole).toString();
            // The +1 skips the separator: with "/proj" (5 characters), "/proj/SRC/a.c" from
            // position 6 on is "SRC/a.c".
            const QString rel = path.mid(m_projectDir.size() + 1);
            const QString name = rel.toUpper();
            if (!IsUsedFile(name, m_st.projname, m_parts))
                unusedShown << name;
            // Keeps the spelling found on disk for the project list, while the unused list shows
            // the name in capitals.
            m_projectFiles << rel;
        }
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < m_tvp->topLevelItemCount(); ++i)
        walk(m_tvp->topLevelItem(i));
    m_srcList->addItems(unusedShown);
    m_lvItems = ProjectListItems(m_projectDir, m_projectFiles, m_workingCopy);
    {
        // Blocked again, since the Main list is filled directly below.
        const QSignalBlocker block(m_prPart);
        m_prPart->setCurrentIndex(0);
    }
    m_dstList->clear();
    // Index 0 exists even with an empty working copy, because ReadParts puts Main and Documents in
    // front.
    m_dstList->addItems(m_parts[0].files);
    // m_lvItems is new, so marks, order and rows have to be made again before a row's index is
    // used.
    Remark();
    SetButtons();
}

void TProjManFrm::StoreCurrentPart()
{
    const int i = m_prPart->currentIndex();
    // Main is skipped: its files come from the include tree and cannot be edited. The upper test
    // covers a tab without a part.
    if (i <= 0 || i >= m_parts.size())
        return;
    QStringList files;
    for (int r = 0; r < m_dstList->count(); ++r)
        files << m_dstList->item(r)->text();
    m_parts[i].files = files;
}

void TProjManFrm::PrPartChange(int index)
{
    // The tab bar has changed already; the list still shows the previous part.
    const int previous
        = m_prPart->property("shown").isValid() ? m_prPart->property("shown").toInt() : 0;
    // Saves the files of the tab being left before the list is overwritten; for Main, index 0,
    // there is nothing to save.
    if (previous > 0 && previous < m_parts.size()) {
        QStringList files;
        for (int r = 0; r < m_dstList->count(); ++r)
            files << m_dstList->item(r)->text();
        m_parts[previous].files = files;
    }
    m_prPart->setProperty("shown", index);
    m_dstList->clear();
    // The index is -1 when the bar has no tabs; the list then stays empty.
    if (index >= 0 && index < m_parts.size())
        m_dstList->addItems(m_parts[index].files);
    SetButtons();
}

void TProjManFrm::SetButtons()
{
    // Tab 0 is Main, whose list is fixed, so moving files in or out is off there.
    const bool notMain = m_prPart->currentIndex() > 0;
    const bool unused = m_srcList->count() > 0;
    // The names must match those given to Button(), because the entry found is used without a test
    // for null.
    m_controls[QStringLiteral("IncludeBtn")]->setEnabled(unused && notMain);
    m_controls[QStringLiteral("IncAllBtn")]->setEnabled(unused && notMain);
    m_controls[QStringLiteral("ExcludeBtn")]->setEnabled(m_dstList->count() > 0 && notMain);
    m_controls[QStringLiteral("ExAllBtn")]->setEnabled(m_dstList->count() > 0 && notMain);
    m_controls[QStringLiteral("ClearBtn")]->setEnabled(unused);
    m_controls[QStringLiteral("ClearSBtn")]->setEnabled(
        unused && !m_srcList->selectedItems().isEmpty());
    // Remembers which tab the list now belongs to; PrPartChange reads this to know where to save
    // the entries.
    m_prPart->setProperty("shown", m_prPart->currentIndex());
}

void TProjManFrm::SetItem(QListWidget *list)
{
    list->setFocus();
    SetButtons();
}

static QList<int> SelectedRows(QListWidget *list)
{
    // Rows come in ascending order, however the user clicked them; ClearSBtnClick relies on that
    // when it goes backwards.
    QList<int> rows;
    for (int r = 0; r < list->count(); ++r)
        if (list->item(r)->isSelected())
            rows << r;
    return rows;
}

static QStringList Entries(QListWidget *list)
{
    QStringList out;
    for (int r = 0; r < list->count(); ++r)
        out << list->item(r)->text();
    return out;
}

static void SetEntries(QListWidget *list, const QStringList &entries)
{
    list->clear();
    list->addItems(entries);
}

void TProjManFrm::IncludeBtnClick()
{
    QStringList from = Entries(m_srcList), to = Entries(m_dstList);
    // The rows are read while the widgets still match the copied lists. With B and C of A, B, C
    // selected, the part receives C, B and A stays unused.
    MoveSelected(from, SelectedRows(m_srcList), to);
    SetEntries(m_srcList, from);
    SetEntries(m_dstList, to);
    // Must follow SetEntries, since it takes the part's files from the list widget.
    StoreCurrentPart();
    SetItem(m_srcList);
}

void TProjManFrm::ExcludeBtnClick()
{
    // The mirror of IncludeBtnClick: selected files of the part go to the end of the unused list,
    // again from last to first.
    QStringList from = Entries(m_dstList), to = Entries(m_srcList);
    MoveSelected(from, SelectedRows(m_dstList), to);
    SetEntries(m_dstList, from);
    SetEntries(m_srcList, to);
    StoreCurrentPart();
    SetItem(m_dstList);
}

void TProjManFrm::IncAllBtnClick()
{
    // Unlike IncludeBtnClick this keeps the order of the entries, because the whole list is
    // appended at once.
    m_dstList->addItems(Entries(m_srcList));
    StoreCurrentPart();
    m_srcList->clear();
    SetItem(m_srcList);
}

void TProjManFrm::ExcAllBtnClick()
{
    // The entries are copied to the unused list before the part's list is cleared; the other way
    // round they would be lost.
    m_srcList->addItems(Entries(m_dstList));
    m_dstList->clear();
    StoreCurrentPart();
    SetItem(m_dstList);
}

void TProjManFrm::SavePartsToWorkingCopy()
{
    // Brings the entries on screen into m_parts first, so the write includes the tab being edited.
    StoreCurrentPart();
    // The namespace is needed: without it the name would mean this method.
    if (const TResult r = keldo::SavePartsToWorkingCopy(m_workingCopy, m_parts); !r)
        ShowError(r.Error(), this);
    // The working copy stands for the project file in the project list: keep its row true.
    const QFileInfo wc(m_workingCopy);
    for (TBackupItem &it : m_lvItems)
        if (it.ext == u"PRO"_qs && !it.path.contains(u'/')) {
            it.size = wc.size();
            it.time = wc.lastModified();
        }
}

void TProjManFrm::EdPartsBtnClick()
{
    TPrListFrm dlg(this);
    QStringList user;
    // Main and Documents, at 0 and 1, are shown fixed by the dialog and are not offered for
    // editing.
    for (int i = 2; i < m_parts.size(); ++i)
        user << m_parts[i].name;
    dlg.SetParts(user);
    if (ExecDialog(&dlg) != mbOK)
        return;
    // Saves the file lists under the old names first, because FillPartsPage below reads the parts
    // back from the working copy.
    SavePartsToWorkingCopy();
    // Comes second because the save above rewrites [PARTS] with the old names. Files belong to a
    // name: a renamed part reads the section of its new name, not the old part's files.
    if (const TResult r = WritePartNames(m_workingCopy, dlg.Parts()); !r)
        ShowError(r.Error(), this);
    FillPartsPage();
}

void TProjManFrm::ClearBtnClick()
{
    if (m_srcList->count() == 0)
        return;
    if (MessageDlg(
            QStringLiteral("Delete All Unused files ?"), TMsgType::Confirmation, mbYesNo, this)
        == mbNo)
        return;
    QStringList failures;
    const QStringList entries = Entries(m_srcList);
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        // The list holds capitals, so the path is resolved to the entry on disk before it is
        // deleted.
        const QString file = ResolvePathOrSelf(m_projectDir + u'/' + entries[i]);
        if (const TResult r = SafeDeleteFile(file, m_projectDir); !r)
            failures << r.Error();
    }
    DeleteAndReport(failures);
    FillFilesTree();
    FillPartsPage();
}

void TProjManFrm::ClearSBtnClick()
{
    if (m_srcList->count() == 0)
        return;
    if (MessageDlg(
            QStringLiteral("Delete Selected Unused files ?"), TMsgType::Confirmation, mbYesNo, this)
        == mbNo)
        return;
    QStringList failures;
    const QList<int> rows = SelectedRows(m_srcList);
    // The list widget is not changed inside the loop, so the collected rows stay valid until
    // FillPartsPage refills it.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        const QString file
            = ResolvePathOrSelf(m_projectDir + u'/' + m_srcList->item(rows[i])->text());
        if (const TResult r = SafeDeleteFile(file, m_projectDir); !r)
            failures << r.Error();
    }
    DeleteAndReport(failures);
    FillFilesTree();
    FillPartsPage();
}

// ---- View File ----

void TProjManFrm::View3BtnClick()
{
    QWidget *w = focusWidget();
    const QList<QWidget *> lists = { m_lv, m_rv, m_srcList, m_dstList, m_tvp };
    // A click on the button moves the focus to it, so the list last used takes its place.
    if (!lists.contains(w))
        w = m_lastList;
    // The remembered list may be on another page; a hidden one is not viewed.
    if (!w || !w->isVisible())
        return;
    const int tag = w->property("tag").toInt();
    QString file, ext;
    QByteArray bytes;
    bool fromArchive = false;
    if (tag == 1 || tag == 2) {
        auto *view = static_cast<QTreeWidget *>(w);
        // With several rows selected, the first one in the order shown is viewed.
        const auto sel = SelectedItems(view, tag == 1 ? m_lvItems : m_rvItems);
        if (sel.isEmpty())
            return;
        const TBackupItem &it = sel.first();
        ext = it.ext;
        if (!IsViewableExtension(ext))
            return;
        if (tag == 1) {
            // The project file is shown from the working copy, which holds the part edits already
            // saved there.
            file = it.ext == u"PRO"_qs && !it.path.contains(u'/') ? m_workingCopy
                                                                  : m_projectDir + u'/' + it.path;
        } else if (ZipMode()) {
            // The entry is unpacked into memory, so viewing leaves no file behind; the error, if
            // there is one, is shown as a message.
            auto entryBytes = ExtractEntryToMemory(Location(), it.path);
            if (!entryBytes) {
                ShowMessage(entryBytes.Error(), this);
                return;
            }
            bytes = entryBytes.Value();
            file = it.path;
            fromArchive = true;
        } else {
            file = NoTrailingSep(Location()) + u'/' + it.path;
        }
    } else if (tag == 3 || tag == 4) {
        auto *list = static_cast<QListWidget *>(w);
        const QList<int> rows = SelectedRows(list);
        if (rows.isEmpty())
            return;
        QString base;
        // Used for the extension, which decides whether the file may be shown.
        SplitViewName(list->item(rows.first())->text(), base, ext);
        file = ResolvePathOrSelf(m_projectDir + u'/' + list->item(rows.first())->text());
    } else if (tag == 5) {
        QTreeWidgetItem *n = SelectedNode();
        if (!n || n->data(0, kKindRole).toBool())
            return;
        QString base;
        file = n->data(0, kPathRole).toString();
        SplitViewName(file, base, ext);
    }
    // The one extension test for the parts lists and the tree; for the backup lists it was made
    // before an entry was unpacked.
    if (file.isEmpty() || !IsViewableExtension(ext))
        return;
    // An archive entry has no file on disk to open, and its bytes are already here.
    if (!fromArchive) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            ShowError(QStringLiteral("Cannot open file %1").arg(file), this);
            return;
        }
        bytes = f.readAll();
    }
    // The viewer is supplied by the caller and may be empty; then nothing is shown.
    if (m_viewer)
        m_viewer(file, ReadText(bytes));
}

// ---- Pages ----

void TProjManFrm::P_CtrlChange(int index)
{
    // Set while the code itself turns back to the last page; without it that change would ask the
    // question again.
    if (m_changingPage)
        return;
    // Done on each page change, before FillPartsPage reads the parts back below.
    SavePartsToWorkingCopy();
    if (index == BackupPage) {
        if (MessageDlg(QStringLiteral("Save Changes when go to ARC Manager?"),
                TMsgType::Confirmation, mbYesNo, this)
            != mbYes) {
            m_changingPage = true;
            // Without a Yes the dialog returns to the page it came from. The new page is already
            // current when this signal arrives, so it has to be switched back.
            m_pages->setCurrentIndex(m_lastPage);
            m_changingPage = false;
            return;
        }
        // The Backup page works with the project as saved, so the working copy goes back to the
        // project file first. An error is shown and the page still opens.
        if (const TResult r = CommitWorkingCopy(m_st); !r)
            ShowError(r.Error(), this);
        FillPartsPage();
        CommitWorkingCopy(m_st);
    }
    // Set only once the change stands, so a refused change keeps the old page as the one to return
    // to.
    m_lastPage = index;
    ApplyPageVisibility();
    if (index == PartsPage) {
        FillPartsPage();
        SetButtons();
    } else if (index == BackupPage) {
        m_label1->setText(ZipMode() ? QStringLiteral("Select ZIP file")
                                    : QStringLiteral("Select or Create Directory"));
        // Brings size and time of the project file's row up to date before Remark compares and
        // shows it.
        SavePartsToWorkingCopy();
        ShowControls();
        Remark();
    }
}

void TProjManFrm::ApplyPageVisibility()
{
    // The bottom panel is shared by the three pages, so its controls are switched here: OK and
    // Cancel on Files, the Clear buttons on Parts, marks and ZIP on Backup.
    const int page = m_pages->currentIndex();
    for (const char *n : { "OKBtn", "CancelBtn" })
        m_controls[QString::fromLatin1(n)]->setVisible(page == FilesPage);
    for (const char *n : { "ClearBtn", "ClearSBtn" })
        m_controls[QString::fromLatin1(n)]->setVisible(page == PartsPage);
    for (const char *n : { "PrNewBtn", "PrOldBtn", "PrNoBtn", "BkNewBtn", "BkOldBtn", "BkNoBtn",
             "SRC", "SH", "PrMarksLabel", "BkMarksLabel" })
        m_controls[QString::fromLatin1(n)]->setVisible(page == BackupPage);
}

void TProjManFrm::reject()
{
    // A running job reports back to this dialog, so it cannot be closed until the job has ended.
    if (m_busy)
        return;
    // From another page Cancel or Esc leads back to Files first; a second one closes.
    if (m_pages->currentIndex() != FilesPage) {
        m_pages->setCurrentIndex(FilesPage);
        return;
    }
    // The part edits are written to the working copy on this way out as well, as in accept.
    SavePartsToWorkingCopy();
    QDialog::reject();
}

void TProjManFrm::accept()
{
    if (m_busy || m_pages->currentIndex() != FilesPage)
        return;
    SavePartsToWorkingCopy();
    QDialog::accept();
}

void TProjManFrm::closeEvent(QCloseEvent *event)
{
    // The window's close button follows reject's rules: ignored while busy, otherwise back to
    // Files first.
    if (m_busy || m_pages->currentIndex() != FilesPage) {
        event->ignore();
        if (!m_busy)
            m_pages->setCurrentIndex(FilesPage);
        return;
    }
    // QDialog's handler calls reject, so the parts are saved on this way too.
    QDialog::closeEvent(event);
}

bool TProjManFrm::eventFilter(QObject *watched, QEvent *event)
{
    const QList<QWidget *> lists = { m_lv, m_rv, m_srcList, m_dstList, m_tvp };
    QWidget *owner = nullptr;
    // Events may come from the view or its viewport; both lead to the view, which carries the tag.
    for (QWidget *l : lists)
        if (watched == l || watched == static_cast<QAbstractScrollArea *>(l)->viewport())
            owner = l;
    if (owner && event->type() == QEvent::FocusIn)
        m_lastList = owner;
    if (owner && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        // The focus is set first because View3BtnClick starts from the focused widget.
        owner->setFocus(Qt::MouseFocusReason);
        m_lastList = owner;
        View3BtnClick();
        // The press is consumed, so a right click shows the item already selected and does not
        // change the selection.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Backup page ----

bool TProjManFrm::ZipMode() const
{
    return m_src->isChecked();
}

QString TProjManFrm::Location() const
{
    // An empty result means that no backup is chosen; ShowControls and Remark test for just that.
    // Each mode has its own field, so switching modes brings back the other one's text.
    return (ZipMode() ? m_fn->text() : m_de->text()).trimmed();
}

void TProjManFrm::ShowControls()
{
    const bool zip = ZipMode();
    m_de->setVisible(!zip);
    m_deBrowse->setVisible(!zip);
    m_fn->setVisible(zip);
    m_fnBrowse->setVisible(zip);
    m_label1->setBuddy(zip ? static_cast<QWidget *>(m_fn) : m_de);
    Accessible(m_de, m_label1->text());
    Accessible(m_fn, m_label1->text());
    // Without a location there is no backup to list or work on; the list and its buttons are
    // hidden and Create New ZIP is offered instead.
    const bool shown = !Location().isEmpty();
    m_rv->setVisible(shown);
    m_controls[QStringLiteral("RVLabel")]->setVisible(shown);
    m_controls[QStringLiteral("Panel5")]->setVisible(shown);
    m_controls[QStringLiteral("CrNewArc")]->setVisible(!shown);
    for (const char *n :
        { "ArcToBtn", "ArcAllBtn", "UnArcToBtn", "UnArcAllBtn", "ArcDelBtn", "ReCmp" })
        m_controls[QString::fromLatin1(n)]->setVisible(shown);
    // Storing needs items in the project list, while restoring and deleting need items in the
    // backup list; a running job switches them off in either case.
    m_controls[QStringLiteral("ArcToBtn")]->setEnabled(!m_lvItems.isEmpty() && !m_busy);
    m_controls[QStringLiteral("ArcAllBtn")]->setEnabled(!m_lvItems.isEmpty() && !m_busy);
    for (const char *n : { "UnArcToBtn", "UnArcAllBtn", "ArcDelBtn" })
        m_controls[QString::fromLatin1(n)]->setEnabled(!m_rvItems.isEmpty() && !m_busy);
    m_label1->setText(
        zip ? QStringLiteral("Select ZIP file") : QStringLiteral("Select or Create Directory"));
    Accessible(m_label1, m_label1->text());
}

void TProjManFrm::FillList(QTreeWidget *view, const QVector<TBackupItem> &items, bool backup)
{
    // Clearing and filling would emit selection changes, each of which runs ShowControls.
    const QSignalBlocker block(view);
    view->clear();
    QList<QTreeWidgetItem *> rows;
    rows.reserve(items.size());
    for (int i = 0; i < items.size(); ++i) {
        const TBackupItem &it = items[i];
        QStringList cols = { it.caption, it.ext, QString::number(it.size), DateText(it.time),
            TimeText(it.time) };
        // The packed columns exist only for an archive; the last cell stays empty.
        if (backup && ZipMode())
            cols << QString::number(it.packedSize) << QString::number(it.ratio) + u'%' << QString();
        auto *row = new QTreeWidgetItem(cols);
        // Ties the row to its item. The indexes hold only until the vector is sorted or replaced,
        // so this method must follow each such change.
        row->setData(0, kIndexRole, i);
        row->setIcon(0, MarkIcon(it.mark));
        const QString mark = MarkName(it.mark);
        if (!mark.isEmpty()) {
            row->setToolTip(0, mark);
            // The mark is otherwise just a coloured dot; a screen reader hears it after the name,
            // as in "MAIN, New".
            row->setData(0, Qt::AccessibleTextRole, it.caption + QStringLiteral(", ") + mark);
        }
        if (!it.refusal.isEmpty())
            row->setToolTip(0, QStringLiteral("Never restored: ") + it.refusal);
        rows << row;
    }
    view->addTopLevelItems(rows);
    for (int c = 0; c < view->columnCount(); ++c)
        view->resizeColumnToContents(c);
}

void TProjManFrm::Remark()
{
    // Without a backup there is nothing to compare with, so old marks are taken away instead of
    // showing the files as new.
    if (Location().isEmpty())
        ClearMarks(m_lvItems);
    else
        CompareMarks(m_lvItems, m_rvItems);
    for (int b = 0; b < 2; ++b) {
        // Index 0 is the project list and 1 the backup list, as in SortBy; each has its own column
        // and direction.
        QVector<TBackupItem> &items = b ? m_rvItems : m_lvItems;
        const int col = m_sortColumn[b];
        const bool desc = m_sortDesc[b];
        auto key = [col](const TBackupItem &a, const TBackupItem &c) -> int {
            switch (col) {
            case -1:
                return a.mark - c.mark;
            case 0:
                return a.caption.compare(c.caption, Qt::CaseInsensitive);
            case 1:
                return a.ext.compare(c.ext, Qt::CaseInsensitive);
            case 2:
                // Compared, not subtracted: a difference of two large sizes need not fit the int
                // that is returned.
                return a.size < c.size ? -1 : a.size > c.size;
            case 3:
            case 4:
                // Date and time columns both sort by the full time stamp, so files of one day are
                // still in order of time.
                return a.time < c.time ? -1 : a.time > c.time;
            case 5:
                return a.packedSize < c.packedSize ? -1 : a.packedSize > c.packedSize;
            case 6:
                return a.ratio - c.ratio;
            default:
                // The remaining column has no value to sort by, so the order stays as it was.
                return 0;
            }
        };
        // The vector itself is sorted and the sort is stable, so earlier orders show through: by
        // name and then by mark gives names in order within each mark.
        std::stable_sort(
            items.begin(), items.end(), [&](const TBackupItem &a, const TBackupItem &c) {
                const int k = key(a, c);
                // Descending turns the comparison round and still returns false for equal items,
                // as the sort requires.
                return desc ? k > 0 : k < 0;
            });
    }
    // The sort has moved the items, so the rows and their indexes are rebuilt; the selection is
    // lost with the old rows.
    FillList(m_lv, m_lvItems, false);
    FillList(m_rv, m_rvItems, true);
    ShowControls();
}

void TProjManFrm::SortBy(bool backupList, int column)
{
    const int b = backupList ? 1 : 0;
    // Columns 5 and up hold the archive values and are empty for a backup directory.
    if (backupList && !ZipMode() && column > 4)
        return;
    // A second click on the same column turns the direction; another column takes over the
    // direction in force.
    if (m_sortColumn[b] == column)
        m_sortDesc[b] = !m_sortDesc[b];
    else
        m_sortColumn[b] = column;
    Remark();
}

void TProjManFrm::ListBackup()
{
    // Emptied first, so a failed listing leaves an empty list and not the items of the previous
    // place.
    m_rvItems.clear();
    const QString loc = Location();
    if (!loc.isEmpty()) {
        // Listing runs right here without a stop flag, so the light turns red but Stop stays
        // hidden.
        SetBusy(true);
        auto listed = ZipMode() ? ListArchiveItems(loc) : ListBackupDirectory(loc);
        SetBusy(false);
        if (listed)
            m_rvItems = listed.Value();
        else
            ShowMessage(listed.Error(), this);
    }
    ShowControls();
    Remark();
}

QVector<TBackupItem> TProjManFrm::SelectedItems(
    QTreeWidget *view, const QVector<TBackupItem> &items) const
{
    // Returns copies in the order shown, so the result can go to a job and stays valid when the
    // lists are refilled. The view must have been filled from these same items.
    QVector<TBackupItem> out;
    for (int r = 0; r < view->topLevelItemCount(); ++r) {
        QTreeWidgetItem *row = view->topLevelItem(r);
        if (row->isSelected())
            out << items[row->data(0, kIndexRole).toInt()];
    }
    return out;
}

void TProjManFrm::SelectAll(QTreeWidget *view)
{
    for (int r = 0; r < view->topLevelItemCount(); ++r)
        view->topLevelItem(r)->setSelected(true);
}

void TProjManFrm::SelectByMark(bool backupList, int mark)
{
    QTreeWidget *view = backupList ? m_rv : m_lv;
    const QVector<TBackupItem> &items = backupList ? m_rvItems : m_lvItems;
    for (int r = 0; r < view->topLevelItemCount(); ++r) {
        QTreeWidgetItem *row = view->topLevelItem(r);
        // Replaces the selection: rows with another mark are deselected, even if the user had
        // picked them.
        row->setSelected(items[row->data(0, kIndexRole).toInt()].mark == mark);
    }
}

void TProjManFrm::SRCClick()
{
    // The listed items belong to the mode just left, so they go before the other field's location
    // is read.
    m_rvItems.clear();
    m_rv->clear();
    ShowControls();
    if (!Location().isEmpty())
        ListBackup();
    ShowControls();
    Remark();
}

void TProjManFrm::DEBrowse()
{
    // Starts at the current backup directory, or at the project directory while none is chosen.
    const QString dir = DirectoryDialog(QStringLiteral("Select or Create Directory"),
        m_de->text().isEmpty() ? m_projectDir : m_de->text(), this);
    if (dir.isEmpty())
        return;
    // A backup in the project directory itself would store files onto themselves, so the choice is
    // refused and the old one stays.
    if (SameDirectory(dir, m_label4->text())) {
        MessageDlg(QStringLiteral("Directory must not be an project directory!"), TMsgType::Error,
            mbOK, this);
        return;
    }
    m_de->setText(NoTrailingSep(dir));
    ListBackup();
}

void TProjManFrm::FNBrowse()
{
    // A save dialog, because the archive may be a new one that does not exist yet.
    QString name = SaveFileDialog(QStringLiteral("Select ZIP file"),
        m_fn->text().isEmpty() ? m_projectDir + u'/' : m_fn->text(),
        QStringLiteral("ZIP (*.zip)|*.zip|All Filles (*.*)|*.*"), nullptr, this);
    if (name.isEmpty())
        return;
    // Only a name without an extension is completed: "backup" becomes "backup.zip", "backup.old"
    // stays.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".zip");
    m_fn->setText(name);
    FNConfirm();
}

void TProjManFrm::FNConfirm()
{
    const QString name = m_fn->text().trimmed();
    if (name.isEmpty()) {
        ShowControls();
        return;
    }
    // A name that does not exist creates the archive; an existing one is only listed, at the end.
    if (!QFileInfo::exists(name)) {
        // A new archive holds every file of the project list.
        TStorePlan plan;
        plan.zip = true;
        plan.location = name;
        plan.projectDir = m_projectDir;
        plan.workingCopy = m_workingCopy;
        // The project file goes under its own name in capitals, not that of the working copy:
        // "demo" gives "DEMO.PRO".
        plan.projectFileEntry = m_st.projname.toUpper() + QStringLiteral(".PRO");
        plan.items = m_lvItems;
        RunJob([plan](const TJobControl &c) { return RunStore(plan, c); },
            [this](const TJobReport &rep) {
                ShowReport(rep);
                // Runs when the job is done, since the archive cannot be listed before it is
                // written.
                ListBackup();
            });
        return;
    }
    ListBackup();
}

void TProjManFrm::CrNewArcClick()
{
    m_src->setChecked(true);
    // setChecked does not emit clicked, so the change of mode is carried out by hand before the
    // file dialog opens.
    SRCClick();
    FNBrowse();
}

void TProjManFrm::ClrRClick()
{
    // Both fields are cleared, so Location() is empty in either mode; SRCClick then hides the
    // backup list and removes the marks.
    m_de->clear();
    m_fn->clear();
    m_src->setChecked(false);
    SRCClick();
}

void TProjManFrm::SetBusy(bool on)
{
    m_busy = on;
    m_sh->setPixmap(Light(on));
    m_sh->setToolTip(on ? QStringLiteral("Busy") : QStringLiteral("Idle"));
    Accessible(m_sh, on ? QStringLiteral("Busy") : QStringLiteral("Idle"));
    m_progress->setValue(0);
    m_progress->setVisible(on);
    // Stop appears only for work that has a flag to raise. RunJob creates the flag before it calls
    // this; ListBackup has none.
    m_controls[QStringLiteral("StopBtn")]->setVisible(on && m_cancel);
    // The page cannot be changed by the user while a job uses the lists.
    m_pages->tabBar()->setEnabled(!on);
    for (const char *n : { "View3Btn", "ArcToBtn", "ArcAllBtn", "UnArcToBtn", "UnArcAllBtn",
             "ArcDelBtn", "ReCmp", "CrNewArc", "ClrR", "DEBtn", "FNBtn", "SRC" })
        m_controls[QString::fromLatin1(n)]->setEnabled(!on);
    m_fn->setReadOnly(on);
    if (on)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void TProjManFrm::RunJob(std::function<TJobReport(const TJobControl &)> work,
    std::function<void(const TJobReport &)> after)
{
    // A new flag for each job, so a stop meant for the last one does not end the next. It has to
    // exist before SetBusy, which shows Stop because of it.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    SetBusy(true);
    TJobControl control;
    control.progress = ProgressTo(this, [this](int p) { m_progress->setValue(p); });
    auto cancel = m_cancel;
    RunInBackground<TJobReport>(
        this,
        [work = std::move(work), control, cancel]() mutable {
            control.cancel = cancel.get();
            return work(control);
        },
        [this, after = std::move(after)](TJobReport rep) {
            // Order matters: the flag goes first so that SetBusy hides Stop, then `after` may open
            // messages or list the backup, and ShowControls sets the buttons for the final lists.
            m_cancel.reset();
            SetBusy(false);
            after(rep);
            ShowControls();
        });
}

void TProjManFrm::ShowReport(const TJobReport &rep)
{
    // New directories are announced one by one; the job's other messages follow in a single box,
    // shown as an error if the job failed.
    for (const QString &d : rep.createdDirs)
        MessageDlg(
            QStringLiteral("New directory created\r") + d, TMsgType::Information, mbOK, this);
    if (!rep.messages.isEmpty())
        MessageDlg(
            rep.messages.join(u'\n'), rep.failed ? TMsgType::Error : TMsgType::Warning, mbOK, this);
}

void TProjManFrm::ArcToBtnClick()
{
    const QVector<TBackupItem> items = SelectedItems(m_lv, m_lvItems);
    if (items.isEmpty() || Location().isEmpty())
        return;
    // The project file is stored from the working copy, so the part edits are written there first.
    SavePartsToWorkingCopy();
    TStorePlan plan;
    plan.zip = ZipMode();
    plan.location = Location();
    plan.projectDir = m_projectDir;
    plan.workingCopy = m_workingCopy;
    plan.projectFileEntry = m_st.projname.toUpper() + QStringLiteral(".PRO");
    plan.items = items;
    // The plan is captured by value: the worker has its own data and does not touch the dialog's
    // lists.
    RunJob([plan](const TJobControl &c) { return RunStore(plan, c); },
        [this](const TJobReport &rep) {
            ShowReport(rep);
            ListBackup();
        });
}

void TProjManFrm::ArcAllBtnClick()
{
    // The selection is really made in the list, so the user sees it and the single path of
    // ArcToBtnClick does the rest.
    SelectAll(m_lv);
    ArcToBtnClick();
}

void TProjManFrm::UnArcToBtnClick()
{
    QVector<TBackupItem> items = SelectedItems(m_rv, m_rvItems);
    if (items.isEmpty())
        return;
    QVector<TBackupItem> chosen;
    bool all = false;
    // Asks and collects from the last row to the first, so the plan holds the items in reverse
    // order.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const TBackupItem &it = items[i];
        // The question about overwriting is asked here for archives; items of a backup directory
        // go into the plan without one.
        if (ZipMode()) {
            auto target = SafeRestoreTarget(it, m_projectDir);
            // An item without a valid target is not asked about; it goes into the plan, and its
            // outcome comes back in the report.
            if (target && QFileInfo::exists(target.Value()) && !all) {
                const int a = MessageDlg(QStringLiteral("File :") + target.Value()
                        + QStringLiteral(" exists, overwrite?"),
                    TMsgType::Confirmation, mbYes | mbNo | mbAll, this);
                // All accepts this file and the rest without asking; any answer but Yes or All
                // leaves out this one file and goes on.
                if (a == mbAll)
                    all = true;
                else if (a != mbYes)
                    continue;
            }
        }
        chosen.push_back(it);
    }
    if (chosen.isEmpty())
        return;
    TBackupRestorePlan plan { ZipMode(), Location(), m_projectDir, m_workingCopy, chosen };
    RunJob([plan](const TJobControl &c) { return RunRestore(plan, c); },
        [this](const TJobReport &rep) {
            ShowReport(rep);
            // Restoring changes the project directory, so the tree is read first, the parts and
            // project list from it, and the backup last so that the marks compare current items.
            FillFilesTree();
            FillPartsPage();
            ListBackup();
        });
}

void TProjManFrm::UnArcAllBtnClick()
{
    // The overwrite questions in UnArcToBtnClick are still asked.
    SelectAll(m_rv);
    UnArcToBtnClick();
}

void TProjManFrm::ArcDelBtnClick()
{
    const QVector<TBackupItem> items = SelectedItems(m_rv, m_rvItems);
    QVector<TBackupItem> chosen;
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const TBackupItem &it = items[i];
        // Items with the extension PRO are left out without a question, so a backup keeps its
        // project file.
        if (it.ext == u"PRO"_qs)
            continue;
        // The name for the question only: an archive item is shown by name and extension, a file
        // in a backup directory by its full path.
        const QString name = ZipMode() ? it.caption + (it.ext.isEmpty() ? QString() : u'.' + it.ext)
                                       : NoTrailingSep(Location()) + u'/' + it.path;
        // Each file is confirmed by itself; a No leaves out just that file, and nothing is deleted
        // until the questions are over.
        if (MessageDlg(QStringLiteral("You are sure to delete file:\r") + name,
                TMsgType::Confirmation, mbYesNo, this)
            == mbYes)
            chosen.push_back(it);
    }
    if (chosen.isEmpty())
        return;
    // Mode and location are copied before the job starts, because the worker must not read the
    // widgets.
    const bool zip = ZipMode();
    const QString loc = Location();
    RunJob(
        [zip, loc, chosen](const TJobControl &c) { return RunBackupDelete(zip, loc, chosen, c); },
        [this](const TJobReport &rep) {
            ShowReport(rep);
            FillFilesTree();
            FillPartsPage();
            ListBackup();
        });
}

void TProjManFrm::ReCmpClick()
{
    // Reads both sides again from disk; ListBackup comes last because its Remark needs the new
    // project list to set the marks.
    FillFilesTree();
    FillPartsPage();
    ListBackup();
}

} // namespace keldo
