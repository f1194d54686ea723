// Printing with a header per page, and the export view of an editor's highlighting.
#include "editing/ui/tprinter.h"

#include "editing/ui/tsyntaxlexer.h"
#include "editing/ui/tsyntaxmemoparser.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

namespace keldo
{

namespace
{

    // MakePrintBuffer alone uses this size. The page header has its own 9 points, and ExportOf
    // takes the size from the editor's font.
    constexpr int kPrintPoints = 10;

} // namespace

TPrinter::TPrinter()
    : QsciPrinter(QPrinter::HighResolution)
{
    // A starting value; PrintDocuments sets the wrap mode anew for each document from that
    // editor's smoPrintWrap.
    setWrapMode(QsciScintilla::WrapWord);
}

// One painter spans the whole job, so all documents land in the same output. Entries without an
// editor are skipped, and an empty list succeeds without opening the printer.
TResult TPrinter::PrintDocuments(const QList<TPrintDocument> &docs)
{
    m_pages = 0;
    if (docs.isEmpty())
        return TResult::Ok();
    QPainter painter;
    if (!painter.begin(this))
        return TResult::Error(
            QStringLiteral("Cannot print to %1")
                .arg(outputFileName().isEmpty() ? printerName() : outputFileName()));
    bool first = true;
    for (const TPrintDocument &doc : docs) {
        if (!doc.editor)
            continue;
        // The break goes before a document, not after it, so no blank page trails the job. For a
        // null entry, then A, then B, there is one break, between A and B.
        if (!first)
            newPage();
        first = false;
        // printRange calls back into formatPage, which is told nothing about the document. Title
        // and options must therefore be in place before it starts.
        m_title = doc.title;
        m_options = doc.editor->Options();
        setWrapMode(
            m_options.testFlag(smoPrintWrap) ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
        const int pages = printRange(doc.editor, painter);
        if (pages < 0) {
            painter.end();
            return TResult::Error(QStringLiteral("Printing failed"));
        }
        m_pages += qMax(pages, 1);
    }
    if (!painter.end())
        return TResult::Error(QStringLiteral("Printing failed"));
    return TResult::Ok();
}

// QScintilla calls this once to size a page and again to draw it, and nothing may be painted
// unless drawing is true. The area must shrink by the same amount both times, or the text would be
// laid out for a different page than the one drawn.
void TPrinter::formatPage(QPainter &painter, bool drawing, QRect &area, int pagenr)
{
    const bool any = m_options.testFlag(smoPrintFilename) || m_options.testFlag(smoPrintDate)
        || m_options.testFlag(smoPrintPageNos);
    // With no header wanted the area stays as it is and the text gets the full height.
    if (!any)
        return;
    QFont f(QStringLiteral("Sans Serif"));
    f.setPointSize(9);
    painter.setFont(f);
    // Measured on the printer, whose resolution is far above the screen's; screen metrics would
    // give a header much too low.
    const QFontMetrics fm(f, painter.device());
    const int h = fm.height();
    const QRect line(area.left(), area.top(), area.width(), h);
    if (drawing) {
        painter.setPen(Qt::black);
        if (m_options.testFlag(smoPrintFilename))
            painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, m_title);
        if (m_options.testFlag(smoPrintDate)) {
            // Without a fixed date the clock is read as each page is drawn.
            const QDateTime when = m_date.isValid() ? m_date : QDateTime::currentDateTime();
            painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
                QLocale::system().toString(when, QLocale::ShortFormat));
        }
        if (m_options.testFlag(smoPrintPageNos))
            painter.drawText(
                line, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page %1").arg(pagenr));
        // With h = 40 the rule is drawn 50 below the old top and the text begins at 60, which
        // leaves a small gap on both sides of the rule.
        const int y = area.top() + h + h / 4;
        painter.drawLine(area.left(), y, area.right(), y);
    }
    area.setTop(area.top() + h + h / 2);
}

// The order matters: setup puts the lexers in their slots, then come options and active slot, then
// the fonts, which need those lexers. The text goes in last and meets the final settings.
std::unique_ptr<TSyntaxMemo> MakePrintBuffer(const TSyntaxMemo &source, const QString &text,
    int slot, const std::function<void(TSyntaxMemo *)> &setup)
{
    auto buf = std::make_unique<TSyntaxMemo>();
    buf->setAttribute(Qt::WA_DontShowOnScreen);
    if (setup)
        setup(buf.get());
    TSyntaxMemoOptions o = source.Options();
    // The screen's line number setting is replaced, not combined: an editor that shows numbers
    // prints none when smoPrintLineNos is off.
    o.setFlag(smoLineNumbers, source.HasOption(smoPrintLineNos));
    o.setFlag(smoShowGutter, false);
    o.setFlag(smoShowRMargin, false); // the margin line is for the screen
    buf->SetOptions(o);
    buf->SetTabWidth(source.TabWidth());
    buf->SetActiveParser(slot);
    // Printing is at 10 points whatever the window shows; the window itself is untouched.
    QsciLexer *lexer = buf->Parser(slot);
    QFont f = lexer ? lexer->font(0) : source.font();
    f.setPointSize(kPrintPoints);
    buf->setFont(f);
    // Style -1 sets the font for all styles of a lexer. Slots other than the active one get it
    // too, so switching the slot later keeps the print size.
    for (int s = 1; s <= TSyntaxMemo::ParserCount; ++s)
        if (QsciLexer *l = buf->Parser(s))
            l->setFont(f, -1);
    buf->SetText(text);
    return buf;
}

TEditorExport ExportOf(const TSyntaxMemo &sm, const QString &title)
{
    TEditorExport e;
    e.source.utf8 = sm.TextUtf8();
    e.source.title = title;
    e.source.tabWidth = sm.TabWidth();
    QsciLexer *lexer = sm.Parser(sm.ActiveParser());
    const QFont font = lexer ? lexer->font(0) : sm.font();
    e.source.fontFamily = font.family();
    // QFont gives -1 points when its size was set in pixels; the export then takes 10.
    e.source.fontPoints = font.pointSize() > 0 ? font.pointSize() : 10;
    const auto *syntax = dynamic_cast<const TSyntaxLexer *>(lexer);
    const TSyntaxMemoParser *parser = syntax ? syntax->Parser() : nullptr;
    // A null lexer or one of another type also ends here, since the cast gives null. The result is
    // one default look and no script, which is plain text.
    if (!parser || !sm.HasOption(smoSyntaxHighlight) || !parser->Script()) {
        e.source.looks.push_back(TExportLook {});
        return e;
    }
    // source.script is a bare pointer. The shared pointer beside it keeps the script alive even if
    // the parser drops it for a new one.
    e.script = parser->Script();
    e.source.script = e.script.get();
    const TParserStyles &st = parser->Styles();
    // Looks are indexed by class id, so one is pushed for each class in order, and at least one
    // even if the script has none.
    const size_t n = std::max(e.script->Classes().size(), size_t(1));
    for (size_t c = 0; c < n; ++c) {
        TExportLook l;
        // The mask drops the alpha byte: 0xFF102030 becomes 0x102030.
        l.fore = st.Fore(int(c)).rgb() & 0xFFFFFF;
        l.back = st.Back(int(c)).rgb() & 0xFFFFFF;
        // The styles may list fewer classes than the script; the rest keep the default bold,
        // italic and underline of TExportLook.
        if (c < st.classes.size()) {
            l.bold = st.classes[c].effect.bold;
            l.italic = st.classes[c].effect.italic;
            l.underline = st.classes[c].effect.underline;
        }
        e.source.looks.push_back(l);
    }
    return e;
}

} // namespace keldo
