// TSyntaxMemo: byte-exact file load and save, caret and selection in characters, marks.
#include "editing/ui/tsyntaxmemo.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <functional>
#include <utility>
#include <vector>

namespace keldo
{

namespace
{

    // Scintilla marker numbers: line marks 1..16 use 0..15, line backgrounds 16..23 and the
    // focus line 24; 25..31 stay free for folding.
    constexpr int kFirstColorMarker = 16;
    constexpr int kColorMarkers = 8;
    constexpr int kFocusMarker = 24;
    constexpr int kHighlightIndicator = QsciScintillaBase::INDIC_CONTAINER;
    constexpr int kTextColorIndicator = QsciScintillaBase::INDIC_CONTAINER + 1;
    constexpr int kNumberMargin = 0;
    constexpr int kMarkMargin = 1;

    long ToBgr(const QColor &c)
    {
        return long(c.red()) | (long(c.green()) << 8) | (long(c.blue()) << 16);
    }

    QColor FromBgr(long v)
    {
        return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
    }

    // The insert and delete notices and the flags that would let them through the mask.
    // QScintilla turns each such notice into a character offset counted from the start of
    // the text (its accessibility), whether or not anyone listens: 300 ms at the end of a
    // 50 MB file. The "before" notices stay: they carry no offset and tell us of the change.
    constexpr long kTextNotices = QsciScintillaBase::SC_MOD_INSERTTEXT
        | QsciScintillaBase::SC_MOD_DELETETEXT | QsciScintillaBase::SC_PERFORMED_USER
        | QsciScintillaBase::SC_PERFORMED_UNDO | QsciScintillaBase::SC_PERFORMED_REDO
        | QsciScintillaBase::SC_MULTISTEPUNDOREDO | QsciScintillaBase::SC_LASTSTEPINUNDOREDO
        | QsciScintillaBase::SC_MULTILINEUNDOREDO | QsciScintillaBase::SC_STARTACTION;
    constexpr long kBeforeNotices
        = QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE;

    QAccessibleInterface *MemoAccessible(const QString &className, QObject *object);

    // Whether an assistive technology is active, as QAccessible tells its observers (the
    // platform may also be switched on and off while the program runs). One for the process.
    class TAccessWatch final : public QAccessible::ActivationObserver
    {
    public:
        static TAccessWatch &Instance()
        {
            // Never deleted: QAccessible keeps the pointer until the process ends.
            static TAccessWatch *watch = new TAccessWatch;
            return *watch;
        }
        bool Active() const { return m_active; }
        void Add(const QObject *owner, std::function<void(bool)> changed)
        {
            m_listeners.emplace_back(owner, std::move(changed));
        }
        void Remove(const QObject *owner)
        {
            std::erase_if(m_listeners, [owner](const auto &l) { return l.first == owner; });
        }
        void accessibilityActiveChanged(bool active) override
        {
            if (active == m_active)
                return;
            m_active = active;
            for (std::size_t i = 0; i < m_listeners.size(); ++i)
                m_listeners[i].second(active);
        }

    private:
        TAccessWatch()
            : m_active(QAccessible::isActive())
        {
            QAccessible::installFactory(&MemoAccessible);
            QAccessible::installActivationObserver(this);
        }
        bool m_active;
        std::vector<std::pair<const QObject *, std::function<void(bool)>>> m_listeners;
    };

    // While nothing is active an editor gets a plain widget interface: QScintilla's own
    // counts the characters up to the caret at every caret move once it exists, and Qt
    // makes one for every widget it shows. When a technology is active, QScintilla's
    // interface (the text, the caret, the changes) serves it as before.
    QAccessibleInterface *MemoAccessible(const QString &className, QObject *object)
    {
        if (TAccessWatch::Instance().Active()
            || className != QLatin1String(TSyntaxMemo::staticMetaObject.className()))
            return nullptr;
        auto *widget = qobject_cast<QWidget *>(object);
        return widget ? new QAccessibleWidget(widget, QAccessible::EditableText) : nullptr;
    }

} // namespace

TSyntaxMemoOptions TSyntaxMemo::DefaultOptions()
{
    return smoSyntaxHighlight | smoPrintWrap | smoPrintLineNos | smoPrintFilename | smoPrintDate
        | smoPrintPageNos | smoAutoIndent | smoTabToColumn | smoWordSelect | smoShowRMargin
        | smoShowGutter | smoShowWrapColumn | smoBlockOverwriteCursor | smoShowWrapGlyph;
}

TSyntaxMemo::TSyntaxMemo(QWidget *parent)
    : QsciScintilla(parent)
{
    m_modEventMask = Send(SCI_GETMODEVENTMASK);
    TAccessWatch::Instance().Add(this, [this](bool active) { AccessibilityChanged(active); });
    ApplyModEventMask();
    setAccessibleName(tr("Editor"));
    setUtf8(true);
    Send(SCI_SETEOLMODE, SC_EOL_LF);

    // 15 pixels, given in points: QScintilla reads only the point size of a font.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(15.0 * 72.0 / qMax(1, logicalDpiY()));
    setFont(font);
    setSelectionBackgroundColor(QColor(0, 0, 128));
    setSelectionForegroundColor(Qt::white);
    setIndentationsUseTabs(true);

    setMarginType(kNumberMargin, NumberMargin);
    setMarginType(kMarkMargin, SymbolMargin);
    setMarginWidth(2, 0);
    setMarginMarkerMask(kNumberMargin, 0);
    setMarginMarkerMask(kMarkMargin, 1 << (GutterMark - 1));
    setMarginSensitivity(kNumberMargin, true);
    setMarginSensitivity(kMarkMargin, true);
    Send(SCI_MARKERDEFINE, GutterMark - 1, SC_MARK_CIRCLE);
    Send(SCI_MARKERSETFORE, GutterMark - 1, ToBgr(Qt::darkRed));
    Send(SCI_MARKERSETBACK, GutterMark - 1, ToBgr(Qt::red));
    for (int m = 0; m < MaxLineMark; ++m) {
        if (m != GutterMark - 1)
            Send(SCI_MARKERDEFINE, m, SC_MARK_EMPTY);
    }
    for (int m = kFirstColorMarker; m < kFirstColorMarker + kColorMarkers; ++m)
        Send(SCI_MARKERDEFINE, m, SC_MARK_BACKGROUND);
    Send(SCI_MARKERDEFINE, kFocusMarker, SC_MARK_BACKGROUND);
    Send(SCI_MARKERSETBACK, kFocusMarker, ToBgr(QColor(0xC0, 0xE0, 0xFF)));

    Send(SCI_INDICSETSTYLE, kHighlightIndicator, INDIC_STRAIGHTBOX);
    Send(SCI_INDICSETFORE, kHighlightIndicator, ToBgr(QColor(0xFF, 0xB0, 0x00)));
    Send(SCI_INDICSETALPHA, kHighlightIndicator, 160);
    Send(SCI_INDICSETUNDER, kHighlightIndicator, 1);
    Send(SCI_INDICSETSTYLE, kTextColorIndicator, INDIC_TEXTFORE);
    Send(SCI_INDICSETFLAGS, kTextColorIndicator, SC_INDICFLAG_VALUEBEFORE);

    setTabWidth(4);
    SetOptions(DefaultOptions());

    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
        [this](int pos, int type, const char *, int length, int, int, int, int, int, int) {
            NoteTextChange(type, pos, length);
        });
    connect(this, &QsciScintilla::textChanged, this, [this] {
        m_textChanged = true;
        ScheduleChange();
    });
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { ScheduleChange(); });
    connect(this, &QsciScintillaBase::SCN_SAVEPOINTREACHED, this, [this] { ScheduleChange(); });
    connect(this, &QsciScintillaBase::SCN_SAVEPOINTLEFT, this, [this] { ScheduleChange(); });
    connect(this, &QsciScintilla::marginClicked, this,
        [this](int, int line, Qt::KeyboardModifiers) { emit GutterClick(line + 1); });
    m_reported = CurrentState();
}

TSyntaxMemo::~TSyntaxMemo()
{
    TAccessWatch::Instance().Remove(this);
    // The lexers belong to the caller and may go first.
    QsciScintilla::setLexer(nullptr);
}

// --- text ---

QByteArrayView TSyntaxMemo::TextUtf8() const
{
    const auto *p = static_cast<const char *>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return QByteArrayView(p, Send(SCI_GETLENGTH));
}

QString TSyntaxMemo::Text() const
{
    const QByteArrayView t = TextUtf8();
    return QString::fromUtf8(t.data(), t.size());
}

void TSyntaxMemo::BeginReplace(qsizetype sizeHint)
{
    m_replacing = true;
    m_readOnlyBeforeReplace = isReadOnly();
    Send(SCI_SETREADONLY, 0);
    // Loading is not an edit: no undo copy of the whole text. Nor a modification
    // notice: QScintilla would copy the text twice for it (a QString for accessibility
    // and a spare char copy), and count characters from the start for every piece.
    Send(SCI_SETUNDOCOLLECTION, 0);
    Send(SCI_SETMODEVENTMASK, 0);
    // The textChanged of the new text stands for an edit still waiting for its own.
    m_textPending = false;
    m_linesPending = false;
    Send(SCI_CLEARALL);
    Send(SCI_MARKERDELETEALL, static_cast<unsigned long>(-1));
    // One byte more than the text: Scintilla regrows a gap that is merely just enough,
    // which would hold the document three times over for a moment.
    if (sizeHint > 0)
        Send(SCI_ALLOCATE, static_cast<unsigned long>(sizeHint + 1));
}

void TSyntaxMemo::EndReplace()
{
    ApplyModEventMask();
    Send(SCI_SETUNDOCOLLECTION, 1);
    Send(SCI_EMPTYUNDOBUFFER);
    Send(SCI_SETSAVEPOINT);
    Send(SCI_GOTOPOS, 0);
    Send(SCI_SETREADONLY, m_readOnlyBeforeReplace ? 1 : 0);
    m_forcedModified = false;
    m_showFocusLine = false;
    m_replacing = false;
    m_textChanged = true;
    emit textChanged();
    if (QAccessible::isActive()) {
        // The notice held back above, for whoever listens.
        QAccessibleTextUpdateEvent ev(this, 0, QString(), Text());
        QAccessible::updateAccessibility(&ev);
    }
    ScheduleChange();
}

void TSyntaxMemo::AppendUtf8(const char *bytes, qsizetype size)
{
    if (size > 0)
        Send(SCI_APPENDTEXT, static_cast<unsigned long>(size), reinterpret_cast<long>(bytes));
}

void TSyntaxMemo::SetText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    BeginReplace(utf8.size());
    AppendUtf8(utf8.constData(), utf8.size());
    EndReplace();
}

int TSyntaxMemo::LineCount() const
{
    return int(Send(SCI_GETLINECOUNT));
}

QString TSyntaxMemo::LineText(int line) const
{
    if (!ValidLine(line))
        return {};
    return Range(Send(SCI_POSITIONFROMLINE, line - 1), Send(SCI_GETLINEENDPOSITION, line - 1));
}

QString TSyntaxMemo::Range(long from, long to) const
{
    // A copy of the range: asking for the whole text's pointer would move Scintilla's
    // gap to the end, a memmove of the document at every call after an edit.
    if (to <= from)
        return {};
    QByteArray buf(to - from + 1, Qt::Uninitialized);
    const long n = SendScintilla(SCI_GETTEXTRANGE, from, to, buf.data());
    return QString::fromUtf8(buf.constData(), qBound(0L, n, to - from));
}

// --- files ---

TTextFileResult TSyntaxMemo::LoadFromFile(
    const QString &fileName, TTextEncoding fallback, bool force)
{
    bool started = false;
    TTextFormat format;
    const TTextFileResult r = LoadTextFile(
        fileName, fallback, &format, [&](const char *bytes, qsizetype n) { AppendUtf8(bytes, n); },
        [&](qsizetype utf8Size) {
            BeginReplace(utf8Size);
            started = true;
        },
        force);
    if (!r.ok())
        return r;
    if (!started)
        BeginReplace(0);
    SetTextFormat(format);
    EndReplace();
    return r;
}

TTextFileResult TSyntaxMemo::SaveToFile(const QString &fileName)
{
    const TTextFileResult r = SaveTextFile(fileName, TextUtf8(), m_format);
    if (r.ok()) {
        Send(SCI_SETSAVEPOINT);
        m_forcedModified = false;
        ScheduleChange();
    }
    return r;
}

void TSyntaxMemo::SetTextFormat(const TTextFormat &format)
{
    m_format = format;
    switch (format.lineEnd) {
    case TLineEnd::LF:
        Send(SCI_SETEOLMODE, SC_EOL_LF);
        break;
    case TLineEnd::CRLF:
        Send(SCI_SETEOLMODE, SC_EOL_CRLF);
        break;
    case TLineEnd::CR:
        Send(SCI_SETEOLMODE, SC_EOL_CR);
        break;
    }
}

bool TSyntaxMemo::Modified() const
{
    return m_forcedModified || Send(SCI_GETMODIFY) != 0;
}

void TSyntaxMemo::SetModified(bool modified)
{
    // Scintilla can only be told that the text is clean; "modified" is kept beside it.
    m_forcedModified = modified;
    if (!modified)
        Send(SCI_SETSAVEPOINT);
    ScheduleChange();
}

// --- positions ---

long TSyntaxMemo::PosFromLineCol(int line, int column) const
{
    const int lines = LineCount();
    line = qBound(1, line, lines);
    column = qMax(1, column);
    const long start = Send(SCI_POSITIONFROMLINE, line - 1);
    const long end = Send(SCI_GETLINEENDPOSITION, line - 1);
    const long chars = Send(SCI_COUNTCHARACTERS, start, end);
    if (column - 1 >= chars)
        return end;
    return Send(SCI_POSITIONRELATIVE, start, column - 1);
}

void TSyntaxMemo::EnsureCharIndex() const
{
    // Built on first use, not at load: it costs as much as loading a large file, and
    // only selections in character offsets need it. Scintilla keeps it current after.
    if (!m_charIndex) {
        Send(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF32);
        m_charIndex = true;
    }
}

qint64 TSyntaxMemo::CharFromPos(long pos) const
{
    EnsureCharIndex();
    const long line = Send(SCI_LINEFROMPOSITION, pos);
    const long lineStart = Send(SCI_POSITIONFROMLINE, line);
    return Send(SCI_INDEXPOSITIONFROMLINE, line, SC_LINECHARACTERINDEX_UTF32)
        + Send(SCI_COUNTCHARACTERS, lineStart, pos);
}

long TSyntaxMemo::PosFromChar(qint64 offset) const
{
    EnsureCharIndex();
    const long length = Send(SCI_GETLENGTH);
    if (offset <= 0)
        return 0;
    if (offset >= CharFromPos(length))
        return length;
    const long line = Send(SCI_LINEFROMINDEXPOSITION, offset, SC_LINECHARACTERINDEX_UTF32);
    const long lineStart = Send(SCI_POSITIONFROMLINE, line);
    const qint64 rel = offset - Send(SCI_INDEXPOSITIONFROMLINE, line, SC_LINECHARACTERINDEX_UTF32);
    if (rel <= 0)
        return lineStart;
    const long pos = Send(SCI_POSITIONRELATIVE, lineStart, long(rel));
    return pos > 0 ? pos : length;
}

int TSyntaxMemo::CaretLine() const
{
    return int(Send(SCI_LINEFROMPOSITION, Send(SCI_GETCURRENTPOS))) + 1;
}

int TSyntaxMemo::CaretColumn() const
{
    const long pos = Send(SCI_GETCURRENTPOS);
    const long lineStart = Send(SCI_POSITIONFROMLINE, Send(SCI_LINEFROMPOSITION, pos));
    return int(Send(SCI_COUNTCHARACTERS, lineStart, pos)) + 1;
}

void TSyntaxMemo::SetCaret(int column, int line)
{
    Send(SCI_GOTOPOS, PosFromLineCol(line, column));
    ScheduleChange();
}

// --- selection ---

qint64 TSyntaxMemo::SelStart() const
{
    return CharFromPos(Send(SCI_GETSELECTIONSTART));
}

qint64 TSyntaxMemo::SelLength() const
{
    return CharFromPos(Send(SCI_GETSELECTIONEND)) - SelStart();
}

void TSyntaxMemo::Select(qint64 start, qint64 length)
{
    const long from = PosFromChar(start);
    const long to = PosFromChar(start + qMax<qint64>(0, length));
    Send(SCI_SETSEL, from, to);
    ScheduleChange();
}

void TSyntaxMemo::SetSelStart(qint64 start)
{
    Select(start, 0);
}

void TSyntaxMemo::SetSelLength(qint64 length)
{
    Select(SelStart(), length);
}

QString TSyntaxMemo::SelText() const
{
    return Range(Send(SCI_GETSELECTIONSTART), Send(SCI_GETSELECTIONEND));
}

void TSyntaxMemo::SetSelText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SCI_REPLACESEL stops at NUL; target replacement takes a length.
    Send(SCI_TARGETFROMSELECTION);
    const long start = Send(SCI_GETTARGETSTART);
    Send(SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()),
        reinterpret_cast<long>(utf8.constData()));
    Send(SCI_GOTOPOS, start + utf8.size());
    FlushTextChange();
    ScheduleChange();
}

// --- editing ---

bool TSyntaxMemo::CanUndo() const
{
    return Send(SCI_CANUNDO) != 0;
}

bool TSyntaxMemo::CanRedo() const
{
    return Send(SCI_CANREDO) != 0;
}

void TSyntaxMemo::Undo()
{
    if (CanUndo())
        undo();
    ScheduleChange();
}

void TSyntaxMemo::Redo()
{
    if (CanRedo())
        redo();
    ScheduleChange();
}

bool TSyntaxMemo::CanPaste() const
{
    if (isReadOnly())
        return false;
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    return mime && mime->hasText();
}

void TSyntaxMemo::CutToClipboard()
{
    if (!isReadOnly() && hasSelectedText())
        cut();
    ScheduleChange();
}

void TSyntaxMemo::CopyToClipboard()
{
    if (hasSelectedText())
        copy();
}

void TSyntaxMemo::PasteFromClipboard()
{
    if (CanPaste())
        paste();
    ScheduleChange();
}

void TSyntaxMemo::ClearSelection()
{
    if (!isReadOnly() && hasSelectedText())
        removeSelectedText();
    ScheduleChange();
}

void TSyntaxMemo::SelectAll()
{
    Send(SCI_SELECTALL);
    ScheduleChange();
}

bool TSyntaxMemo::InsertMode() const
{
    return Send(SCI_GETOVERTYPE) == 0;
}

void TSyntaxMemo::SetInsertMode(bool insert)
{
    Send(SCI_SETOVERTYPE, insert ? 0 : 1);
    ApplyCaretStyle();
    ScheduleChange();
}

void TSyntaxMemo::ApplyCaretStyle()
{
    const bool block = !InsertMode() && HasOption(smoBlockOverwriteCursor);
    Send(SCI_SETCARETSTYLE, block ? CARETSTYLE_BLOCK : CARETSTYLE_LINE);
}

// --- options ---

void TSyntaxMemo::SetOptions(TSyntaxMemoOptions options)
{
    m_options = options;
    setAutoIndent(HasOption(smoAutoIndent));
    setWhitespaceVisibility(HasOption(smoShowAllChars) ? WsVisible : WsInvisible);
    setEolVisibility(HasOption(smoShowAllChars));
    setEdgeMode(HasOption(smoShowRMargin) ? EdgeLine : EdgeNone);
    setEdgeColumn(m_rightMargin);
    setWrapVisualFlags(HasOption(smoShowWrapGlyph) ? WrapFlagByText : WrapFlagNone);
    ApplyGutter();
    ApplyCaretStyle();
    ApplyLexer();
}

void TSyntaxMemo::SetOption(TSyntaxMemoOption option, bool on)
{
    SetOptions(on ? (m_options | option) : (m_options & ~TSyntaxMemoOptions(option)));
}

void TSyntaxMemo::ApplyGutter()
{
    setMarginWidth(kNumberMargin, HasOption(smoLineNumbers) ? QStringLiteral("000000") : QString());
    if (!HasOption(smoLineNumbers))
        setMarginWidth(kNumberMargin, 0);
    setMarginWidth(kMarkMargin, HasOption(smoShowGutter) ? 16 : 0);
}

void TSyntaxMemo::SetWordWrap(bool on)
{
    m_wordWrap = on;
    setWrapMode(on ? WrapWord : WrapNone);
}

void TSyntaxMemo::SetRightMargin(int column)
{
    m_rightMargin = qMax(1, column);
    setEdgeColumn(m_rightMargin);
}

int TSyntaxMemo::TabWidth() const
{
    return tabWidth();
}

void TSyntaxMemo::SetTabWidth(int width)
{
    setTabWidth(qMax(1, width));
}

void TSyntaxMemo::SetReadOnly(bool on)
{
    setReadOnly(on);
}

// --- parsers ---

void TSyntaxMemo::SetParser(int slot, QsciLexer *lexer)
{
    if (slot < 1 || slot > ParserCount)
        return;
    m_parsers[slot - 1] = lexer;
    if (slot == m_activeParser)
        ApplyLexer();
}

QsciLexer *TSyntaxMemo::Parser(int slot) const
{
    return (slot >= 1 && slot <= ParserCount) ? m_parsers[slot - 1] : nullptr;
}

void TSyntaxMemo::SetActiveParser(int slot)
{
    m_activeParser = (slot >= 1 && slot <= ParserCount) ? slot : 1;
    ApplyLexer();
}

void TSyntaxMemo::ApplyLexer()
{
    QsciLexer *want = HasOption(smoSyntaxHighlight) ? m_parsers[m_activeParser - 1] : nullptr;
    if (lexer() == want)
        return;
    // A new lexer restyles the text and QScintilla scrolls while it does: the view stays
    // where the user had it.
    const long firstLine = Send(SCI_GETFIRSTVISIBLELINE);
    const long xOffset = Send(SCI_GETXOFFSET);
    setLexer(want);
    if (!want) {
        // Without a lexer QScintilla falls back to its own proportional font and leaves
        // the old lexer's styles on the text: every style takes the plain-text font and
        // the text goes back to the default style, so no character keeps another font.
        if (property("plainFont").isValid())
            setFont(property("plainFont").value<QFont>());
        Send(SCI_STYLECLEARALL);
        Send(SCI_CLEARDOCUMENTSTYLE);
    }
    Send(SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(firstLine));
    Send(SCI_SETXOFFSET, static_cast<unsigned long>(xOffset));
}

// --- marks ---

void TSyntaxMemo::SetLineMark(int line, int mark)
{
    if (ValidLine(line) && mark >= 1 && mark <= MaxLineMark && !HasLineMark(line, mark))
        Send(SCI_MARKERADD, line - 1, mark - 1);
}

void TSyntaxMemo::ClearLineMark(int line, int mark)
{
    if (ValidLine(line) && mark >= 1 && mark <= MaxLineMark)
        Send(SCI_MARKERDELETE, line - 1, mark - 1);
}

bool TSyntaxMemo::HasLineMark(int line, int mark) const
{
    if (!ValidLine(line) || mark < 1 || mark > MaxLineMark)
        return false;
    return (Send(SCI_MARKERGET, line - 1) & (1L << (mark - 1))) != 0;
}

int TSyntaxMemo::ColorMarker(const QColor &color)
{
    const auto it = m_backMarkers.constFind(color.rgb());
    if (it != m_backMarkers.constEnd())
        return *it;
    // A small palette: past eight colours the last marker takes the new colour.
    const int marker = m_backMarkers.size() < kColorMarkers
        ? kFirstColorMarker + int(m_backMarkers.size())
        : kFirstColorMarker + kColorMarkers - 1;
    for (auto i = m_backMarkers.begin(); i != m_backMarkers.end();) {
        if (*i == marker)
            i = m_backMarkers.erase(i);
        else
            ++i;
    }
    m_backMarkers.insert(color.rgb(), marker);
    Send(SCI_MARKERSETBACK, marker, ToBgr(color));
    return marker;
}

void TSyntaxMemo::SetLineColors(int line, const QColor &back, const QColor &text)
{
    if (!ValidLine(line))
        return;
    for (int m = kFirstColorMarker; m < kFirstColorMarker + kColorMarkers; ++m)
        Send(SCI_MARKERDELETE, line - 1, m);
    if (back.isValid())
        Send(SCI_MARKERADD, line - 1, ColorMarker(back));
    const long start = Send(SCI_POSITIONFROMLINE, line - 1);
    const long end = Send(SCI_GETLINEENDPOSITION, line - 1);
    Send(SCI_SETINDICATORCURRENT, kTextColorIndicator);
    Send(SCI_INDICATORCLEARRANGE, start, end - start);
    if (text.isValid() && end > start) {
        Send(SCI_SETINDICATORVALUE, static_cast<unsigned long>(ToBgr(text) | SC_INDICVALUEBIT));
        Send(SCI_INDICATORFILLRANGE, start, end - start);
    }
}

QColor TSyntaxMemo::LineBackColor(int line) const
{
    if (!ValidLine(line))
        return {};
    const long mask = Send(SCI_MARKERGET, line - 1);
    for (auto it = m_backMarkers.constBegin(); it != m_backMarkers.constEnd(); ++it) {
        if (mask & (1L << *it))
            return QColor::fromRgb(it.key());
    }
    return {};
}

QColor TSyntaxMemo::LineTextColor(int line) const
{
    if (!ValidLine(line))
        return {};
    const long start = Send(SCI_POSITIONFROMLINE, line - 1);
    if (start == Send(SCI_GETLINEENDPOSITION, line - 1))
        return {};
    const long v = Send(SCI_INDICATORVALUEAT, kTextColorIndicator, start);
    return (v & SC_INDICVALUEBIT) ? FromBgr(v & SC_INDICVALUEMASK) : QColor();
}

void TSyntaxMemo::ClearMarks()
{
    ClearHighlights();
    Send(SCI_MARKERDELETEALL, GutterMark - 1);
}

void TSyntaxMemo::HighlightRange(int line, int colFrom, int colTo)
{
    if (!ValidLine(line) || colTo <= colFrom)
        return;
    const long from = PosFromLineCol(line, colFrom);
    const long to = PosFromLineCol(line, colTo);
    if (to <= from)
        return;
    Send(SCI_SETINDICATORCURRENT, kHighlightIndicator);
    Send(SCI_SETINDICATORVALUE, 1);
    Send(SCI_INDICATORFILLRANGE, from, to - from);
}

int TSyntaxMemo::HighlightCount() const
{
    const long length = Send(SCI_GETLENGTH);
    int count = 0;
    long pos = 0;
    while (pos < length) {
        const long end = Send(SCI_INDICATOREND, kHighlightIndicator, pos);
        if (Send(SCI_INDICATORVALUEAT, kHighlightIndicator, pos) != 0)
            ++count;
        if (end <= pos)
            break;
        pos = end;
    }
    return count;
}

void TSyntaxMemo::ClearHighlights()
{
    Send(SCI_SETINDICATORCURRENT, kHighlightIndicator);
    Send(SCI_INDICATORCLEARRANGE, 0, Send(SCI_GETLENGTH));
}

void TSyntaxMemo::SetShowFocusLine(bool on)
{
    Send(SCI_MARKERDELETEALL, kFocusMarker);
    m_showFocusLine = on;
    if (on)
        Send(SCI_MARKERADD, CaretLine() - 1, kFocusMarker);
}

// --- change notification ---

TSyntaxMemo::TState TSyntaxMemo::CurrentState() const
{
    TState s;
    s.line = CaretLine();
    s.column = CaretColumn();
    s.caret = Send(SCI_GETCURRENTPOS);
    s.anchor = Send(SCI_GETANCHOR);
    s.overtype = !InsertMode();
    s.modified = Modified();
    return s;
}

void TSyntaxMemo::ScheduleChange()
{
    if (m_changePending || m_replacing)
        return;
    m_changePending = true;
    // From the event loop: one notification however many steps an edit took.
    QMetaObject::invokeMethod(this, &TSyntaxMemo::FlushChange, Qt::QueuedConnection);
}

void TSyntaxMemo::FlushChange()
{
    // Still pending: its textChanged goes first, and this notification covers it.
    FlushTextChange();
    m_changePending = false;
    const TState now = CurrentState();
    const bool caretMoved = now.line != m_reported.line || now.column != m_reported.column;
    const bool changed = m_textChanged || !(now == m_reported);
    if (now.overtype != m_reported.overtype)
        ApplyCaretStyle();
    m_textChanged = false;
    m_reported = now;
    if (changed)
        emit Change(caretMoved);
}

void TSyntaxMemo::keyPressEvent(QKeyEvent *e)
{
    QsciScintilla::keyPressEvent(e);
    FlushTextChange();
    ScheduleChange();
}

void TSyntaxMemo::inputMethodEvent(QInputMethodEvent *e)
{
    QsciScintilla::inputMethodEvent(e);
    FlushTextChange();
    ScheduleChange();
}

void TSyntaxMemo::dropEvent(QDropEvent *e)
{
    QsciScintilla::dropEvent(e);
    FlushTextChange();
    ScheduleChange();
}

void TSyntaxMemo::mousePressEvent(QMouseEvent *e)
{
    QsciScintilla::mousePressEvent(e);
    ScheduleChange();
}

void TSyntaxMemo::mouseReleaseEvent(QMouseEvent *e)
{
    QsciScintilla::mouseReleaseEvent(e);
    FlushTextChange(); // a middle-click paste
    ScheduleChange();
}

void TSyntaxMemo::mouseMoveEvent(QMouseEvent *e)
{
    QsciScintilla::mouseMoveEvent(e);
    if (e->buttons() != Qt::NoButton)
        ScheduleChange();
}

// --- text notices ---

void TSyntaxMemo::ApplyModEventMask()
{
    m_quietText = !TAccessWatch::Instance().Active();
    const long mask
        = m_quietText ? ((m_modEventMask & ~kTextNotices) | kBeforeNotices) : m_modEventMask;
    Send(SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask));
}

void TSyntaxMemo::AccessibilityChanged(bool active)
{
    FlushTextChange();
    if (!m_replacing) // else EndReplace sets the mask
        ApplyModEventMask();
    // An interface of the other kind goes; the next query makes the right one.
    if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(this)) {
        if ((iface->textInterface() != nullptr) != active)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
}

void TSyntaxMemo::NoteTextChange(int type, long pos, long length)
{
    if (!m_quietText || !(type & kBeforeNotices))
        return;
    // A delete across a line end changes the lines even when an insert adds them back.
    if ((type & SC_MOD_BEFOREDELETE) && length > 0
        && Send(SCI_LINEFROMPOSITION, pos) != Send(SCI_LINEFROMPOSITION, pos + length))
        m_linesPending = true;
    if (m_textPending)
        return;
    m_textPending = true;
    m_linesBefore = LineCount();
    // The change itself comes after this notice; the event handlers and editing calls
    // flush before they return, the rest (a bare SendScintilla) from the event loop.
    QMetaObject::invokeMethod(this, &TSyntaxMemo::FlushTextChange, Qt::QueuedConnection);
}

void TSyntaxMemo::FlushTextChange()
{
    if (!m_textPending)
        return;
    m_textPending = false;
    const bool lines = m_linesPending || LineCount() != m_linesBefore;
    m_linesPending = false;
    emit textChanged();
    if (lines)
        emit linesChanged();
}

void TSyntaxMemo::append(const QString &text)
{
    QsciScintilla::append(text);
    FlushTextChange();
}

void TSyntaxMemo::clear()
{
    QsciScintilla::clear();
    FlushTextChange();
}

void TSyntaxMemo::cut()
{
    QsciScintilla::cut();
    FlushTextChange();
}

void TSyntaxMemo::insert(const QString &text)
{
    QsciScintilla::insert(text);
    FlushTextChange();
}

void TSyntaxMemo::insertAt(const QString &text, int line, int index)
{
    QsciScintilla::insertAt(text, line, index);
    FlushTextChange();
}

void TSyntaxMemo::paste()
{
    QsciScintilla::paste();
    FlushTextChange();
}

void TSyntaxMemo::redo()
{
    QsciScintilla::redo();
    FlushTextChange();
}

void TSyntaxMemo::removeSelectedText()
{
    QsciScintilla::removeSelectedText();
    FlushTextChange();
}

void TSyntaxMemo::replaceSelectedText(const QString &text)
{
    QsciScintilla::replaceSelectedText(text);
    FlushTextChange();
}

void TSyntaxMemo::setText(const QString &text)
{
    QsciScintilla::setText(text);
    FlushTextChange();
}

void TSyntaxMemo::undo()
{
    QsciScintilla::undo();
    FlushTextChange();
}

void TSyntaxMemo::SetReservedKeys(const QList<int> &keys)
{
    for (const TTakenKey &t : std::as_const(m_takenKeys)) {
        if (t.alternate)
            t.command->setAlternateKey(t.key);
        else
            t.command->setKey(t.key);
    }
    m_takenKeys.clear();
    QsciCommandSet *commands = standardCommands();
    for (int key : keys) {
        if (!QsciCommand::validKey(key))
            continue;
        while (QsciCommand *c = commands->boundTo(key)) {
            const bool alternate = c->key() != key;
            m_takenKeys.append({ c, key, alternate });
            if (alternate)
                c->setAlternateKey(0);
            else
                c->setKey(0);
        }
    }
}

} // namespace keldo
