// The filter test dialog: script editor, one test line through FilterLine, save and exit.
#include "tools/ui/tfiltertst.h"

#include "platform/ui/dialogs.h"
#include "project/projectfile.h"
#include "tools/filterscript.h"

#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QVBoxLayout>

namespace keldo
{

namespace
{

    // Each entry becomes one line of Memo2, in this order, so the array is display text only.
    // Nothing in this dialog parses it, and changing an entry does not change what FilterLine
    // accepts.
    const char *const kReference[] = { "      Functions :", " +,  -", "$Copy(src,#n,#m)",
        "$Copy2Symb(src,sym)", "$CopyASymb(scr,sym)", "$Pos(substr,str)", "$Length(str)",
        "$Delete(str,#n,#m)", "$DelRSpace(str)", "$ConCat(s1,s2..s10)", "$AddSpace(str,#n)",
        "$Insert(substr, str, #n)", "  Condition :", "IF ...", "- - -", "ELSE", "- - -", "ENDIF" };

    // The cap is applied in two places: when a chosen output line is copied into Edit1, and when a
    // test reads Edit1. Edit1 itself has no length limit, so 300 typed characters stay visible
    // while only the first 255 are tested.
    constexpr int kMaxTestLine = 255;

} // namespace

TFILTER_TST::TFILTER_TST(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FILTER_TST");
    setWindowTitle("Text Convertor");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setProperty("helpContext", kHelpContext);

    // Returns the same pointer typed as QWidget, which is why each use casts it back. The cast
    // holds because it names the class just created.
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(name);
        return w;
    };
    Label1 = static_cast<QLabel *>(named(new QLabel("Source :", this), "Label1"));
    Edit1 = static_cast<QLineEdit *>(named(new QLineEdit(this), "Edit1"));
    Label1->setBuddy(Edit1);
    Edit1->setAccessibleName("Source");
    Label3 = static_cast<QLabel *>(named(
        new QLabel("Example:     Error[122]  *  D:\\MY_PIC\\TMP03\\PH_MAT.ASM  * Line: 114,0  "
                   ": Illegal opcode (ACCbLO)\n(space arround * - required ! )",
            this),
        "Label3"));
    // Keeps Qt from guessing whether the text is rich text, so the spacing and the line break of
    // the example appear as written.
    Label3->setTextFormat(Qt::PlainText);
    Label2 = static_cast<QLabel *>(named(new QLabel("Dest. :", this), "Label2"));
    Edit2 = static_cast<QLineEdit *>(named(new QLineEdit(this), "Edit2"));
    // Tab skips the result field, yet a click still reaches it so that its text can be selected
    // and copied.
    Edit2->setFocusPolicy(Qt::ClickFocus);
    Label2->setBuddy(Edit2);
    Edit2->setAccessibleName("Dest.");

    GB = static_cast<QGroupBox *>(named(new QGroupBox(this), "GB"));
    Memo1 = static_cast<QPlainTextEdit *>(named(new QPlainTextEdit(GB), "Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setAccessibleName("Script");
    auto *gbLayout = new QVBoxLayout(GB);
    gbLayout->addWidget(Memo1);

    Memo2 = static_cast<QPlainTextEdit *>(named(new QPlainTextEdit(this), "Memo2"));
    Memo2->setReadOnly(true);
    Memo2->setFocusPolicy(Qt::NoFocus);
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo2->setAccessibleName("Functions");
    QPalette pal = Memo2->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    Memo2->setPalette(pal);
    QStringList ref;
    for (const char *line : kReference)
        ref << QString::fromLatin1(line);
    Memo2->setPlainText(ref.join(u'\n'));
    // The measured entry has the most characters of the reference, 24. The 40 extra pixels leave
    // room around the text.
    Memo2->setFixedWidth(Memo2->fontMetrics().horizontalAdvance("$Insert(substr, str, #n)") + 40);

    TstButton1 = static_cast<QPushButton *>(named(new QPushButton("&Test", this), "TstButton1"));
    ClButton4 = static_cast<QPushButton *>(named(new QPushButton("&Clear", this), "ClButton4"));
    SButton3 = static_cast<QPushButton *>(named(new QPushButton("&Save", this), "SButton3"));
    ExButton2 = static_cast<QPushButton *>(named(new QPushButton("E&xit", this), "ExButton2"));
    Button1 = static_cast<QPushButton *>(named(new QPushButton("&Help", this), "Button1"));
    m_loadOutput
        = static_cast<QPushButton *>(named(new QPushButton("Load &Output...", this), "LoadOutput"));
    // Push buttons in a QDialog are auto-default, so without this Enter in Edit1 would click one
    // of them.
    for (QPushButton *b : { TstButton1, ClButton4, SButton3, ExButton2, Button1, m_loadOutput })
        b->setAutoDefault(false);
    m_outputLabel = static_cast<QLabel *>(named(new QLabel("Tool o&utput :", this), "OutputLabel"));
    m_outputLines = static_cast<QListWidget *>(named(new QListWidget(this), "OutputLines"));
    m_outputLabel->setBuddy(m_outputLines);
    m_outputLines->setAccessibleName("Tool output :");
    m_outputLines->setAccessibleDescription("Lines of a tool's output; the chosen one is tested");
    // The list and its label take no room until LoadOutputFile has lines to show.
    m_outputLabel->hide();
    m_outputLines->hide();

    auto *top = new QGridLayout;
    top->addWidget(Label1, 0, 0);
    top->addWidget(Edit1, 0, 1);
    top->addWidget(Label3, 1, 1);
    top->addWidget(Label2, 2, 0);
    top->addWidget(Edit2, 2, 1);

    auto *middle = new QHBoxLayout;
    middle->addWidget(GB, 1);
    middle->addWidget(Memo2);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : { TstButton1, ClButton4, SButton3, ExButton2, Button1, m_loadOutput })
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto *root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addWidget(m_outputLabel);
    root->addWidget(m_outputLines);
    root->addLayout(middle, 1);
    root->addLayout(buttons);

    connect(TstButton1, &QPushButton::clicked, this, &TFILTER_TST::TstButton1Click);
    connect(ClButton4, &QPushButton::clicked, this, &TFILTER_TST::ClButton4Click);
    connect(SButton3, &QPushButton::clicked, this, &TFILTER_TST::SButton3Click);
    connect(ExButton2, &QPushButton::clicked, this, &TFILTER_TST::ExButton2Click);
    connect(Button1, &QPushButton::clicked, this, &TFILTER_TST::Button1Click);
    connect(m_loadOutput, &QPushButton::clicked, this, &TFILTER_TST::LoadOutputClick);
    // Moving through the list runs the test at once, by keyboard or mouse. A blank line empties
    // Edit1 but is not tested, so Edit2 keeps the previous result.
    connect(m_outputLines, &QListWidget::currentTextChanged, this, [this](const QString &line) {
        Edit1->setText(line.left(kMaxTestLine));
        if (!line.isEmpty())
            TstButton1Click();
    });

    resize(640, 420);
    // Must follow the layouts, since the size hint comes from them. The larger value wins in each
    // direction: a hint of 700 x 400 gives 700 x 420.
    setFixedSize(sizeHint().expandedTo(QSize(640, 420)));
    // Needs the final size from the line above. With an available area of 1920 x 1040 at 0,0 and a
    // 640 x 420 dialog, the centres are (959,519) and (319,209), so the dialog moves to (640,310).
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Memo1->setFocus();
}

void TFILTER_TST::SetScript(const QString &fileName, const QStringList &lines)
{
    // The group box caption is the only place the file name is stored: ScriptFileName and
    // SButton3Click read it back, so decorating the caption would change where the script is
    // saved.
    GB->setTitle(fileName);
    Memo1->setPlainText(lines.join(u'\n'));
    Memo1->setFocus();
}

void TFILTER_TST::LoadScriptFile(const QString &fileName)
{
    const TResultOf<QStringList> lines = LoadFilterScript(fileName);
    // A failed load still sets the name, so the editor starts empty and Save writes to that file.
    SetScript(fileName, lines ? lines.Value() : QStringList());
}

QString TFILTER_TST::ScriptFileName() const
{
    return GB->title();
}

QStringList TFILTER_TST::ScriptLines() const
{
    const QString text = Memo1->toPlainText();
    // Splitting an empty string would give one empty line, so an empty editor is turned into no
    // lines at all. A final line break does count: "a\n" gives "a" and "".
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void TFILTER_TST::TstButton1Click()
{
    const TFilterLineResult r = FilterLine(Edit1->text().left(kMaxTestLine), ScriptLines());
    // On an error Edit2 is left alone and goes on showing the last successful result.
    if (!r.ok()) {
        ShowError(r.error, this);
        return;
    }
    Edit2->setText(r.output);
}

bool TFILTER_TST::LoadOutputFile(const QString &fileName)
{
    QFile f(fileName);
    // Opening comes before any change to the list, so a failure leaves the lines loaded earlier in
    // place.
    if (!f.open(QIODevice::ReadOnly)) {
        ShowError(QStringLiteral("Cannot open file %1").arg(fileName), this);
        return false;
    }
    // Enough lines to write a filter against; a long output is read from its start.
    constexpr int kMaxLines = 10000;
    QStringList lines;
    while (!f.atEnd() && lines.size() < kMaxLines) {
        QByteArray line = f.readLine();
        // The file is read as raw bytes, so both kinds of line ending arrive here: "abc\r\n" and
        // "abc\n" both become "abc".
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        lines << QString::fromUtf8(line);
    }
    m_outputLines->clear();
    m_outputLines->addItems(lines);
    m_outputLabel->show();
    m_outputLines->show();
    // Room for six rows plus 4 pixels: a row hint of 17 gives 106.
    m_outputLines->setFixedHeight(m_outputLines->sizeHintForRow(0) * 6 + 4);
    // The dialog has a fixed size, so it must be enlarged by hand for the list. The widgets are
    // shown first because hidden ones do not count in the size hint, and expanding to the current
    // size means a second load never shrinks the dialog.
    setFixedSize(sizeHint().expandedTo(size()));
    // With the focus here, the arrow keys step through the output and test line after line.
    m_outputLines->setFocus();
    return true;
}

void TFILTER_TST::LoadOutputClick()
{
    const QString name = OpenFileDialog(QStringLiteral("Load Output"), m_outputDir,
        QStringLiteral("Tool output (*.out;*.txt;*.log)|*.out;*.txt;*.log|All files (*.*)|*.*"),
        nullptr, this);
    if (!name.isEmpty())
        LoadOutputFile(name);
}

void TFILTER_TST::ClButton4Click()
{
    // Clearing the editor also drops its undo history, so this question is the only guard. The
    // file name stays in the caption, and a later Save writes to the same file.
    if (MessageDlg("Clear Program ?", TMsgType::Confirmation, mbYesNo, this) != mbYes)
        return;
    Memo1->clear();
    Memo1->setFocus();
}

void TFILTER_TST::SButton3Click()
{
    const QString name = GB->title();
    if (!name.isEmpty() && ValidateFileName(name).isEmpty()) {
        // QSaveFile writes to a temporary file and replaces the target only in commit, so an early
        // return leaves the old script intact.
        QSaveFile f(name);
        QByteArray bytes;
        // Each line gets its own line feed, including the last: "a" and "b" are written as
        // "a\nb\n", and an empty script as zero bytes.
        for (const QString &line : ScriptLines())
            bytes += line.toUtf8() + '\n';
        // The order matters: each step runs only if the one before succeeded, and a short write
        // counts as a failure, so a partial script is never committed.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
            // Closing now would throw the edited script away.
            ShowError(QStringLiteral("Unable to write to %1").arg(name), this);
            return;
        }
    }
    accept();
}

void TFILTER_TST::ExButton2Click()
{
    if (MessageDlg("Quit without saving ?", TMsgType::Confirmation, mbYesNo, this) != mbYes)
        return;
    // The base class is named on purpose. A plain reject() would call the override below, which
    // calls this method again and would ask without end.
    QDialog::reject();
}

void TFILTER_TST::Button1Click()
{
    // Only passes the context number on; whoever is connected to the signal shows the help.
    emit helpRequested(kHelpContext);
}

void TFILTER_TST::reject()
{
    // QDialog sends Esc and the close button through reject, so both reach the same question, and
    // answering No keeps the dialog open. The question comes even when the script is unchanged.
    ExButton2Click();
}

} // namespace keldo
