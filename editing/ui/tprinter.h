// Printing and exporting an editor's text: the printer with the page header, the print
// buffer at 10 points, and the highlighting of an editor as the export writers take it.
#pragma once

#include "editing/export.h"
#include "editing/ui/tsyntaxmemo.h"
#include "platform/result.h"

#include <Qsci/qsciprinter.h>

#include <QDateTime>
#include <QList>

#include <functional>
#include <memory>

namespace keldo
{

// One document of a print job: the editor to print and the name in its page headers.
struct TPrintDocument {
    TSyntaxMemo *editor = nullptr;
    QString title;
};

class TPrinter : public QsciPrinter
{
public:
    TPrinter();

    // Prints the documents as one job, each from a new page with its own header and page
    // numbers. Fails when the printer cannot be opened.
    TResult PrintDocuments(const QList<TPrintDocument> &docs);

    // The date printed in the headers (tests fix it).
    void SetPrintDate(const QDateTime &when) { m_date = when; }
    int PagesPrinted() const { return m_pages; }

protected:
    void formatPage(QPainter &painter, bool drawing, QRect &area, int pagenr) override;

private:
    QString m_title;
    TSyntaxMemoOptions m_options;
    QDateTime m_date;
    int m_pages = 0;
};

// A hidden editor holding text to print at 10 points with the given parser slot, the
// print options of source and its own lexers (setup gives them, as for document windows).
std::unique_ptr<TSyntaxMemo> MakePrintBuffer(const TSyntaxMemo &source, const QString &text,
    int slot, const std::function<void(TSyntaxMemo *)> &setup);

// The text of an editor with the highlighting it shows, for the export writers. The
// source keeps the script alive; its text view is valid until the editor changes.
struct TEditorExport {
    TExportSource source;
    std::shared_ptr<const THlScript> script;
};
TEditorExport ExportOf(const TSyntaxMemo &sm, const QString &title);

} // namespace keldo
