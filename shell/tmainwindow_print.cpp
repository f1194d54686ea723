// Printing, Save as HTML / RTF, the about box, the clipboard viewer, the window list, the
// value viewer and Extract Macros on the main window.
#include "shell/tmainwindow.h"

#include "config/configfile.h"
#include "editing/export.h"
#include "editing/macroextract.h"
#include "editing/ui/teditwindow.h"
#include "editing/ui/tprinter.h"
#include "editing/ui/tsyntaxmemo.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "project/includescan.h"
#include "project/projectfile.h"
#include "shell/core/globals.h"
#include "shell/taboutbox.h"
#include "shell/tclipb.h"
#include "shell/tdf.h"
#include "shell/tpd.h"
#include "shell/twlistfrm.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QPrintDialog>
#include <QPrinterInfo>

namespace keldo
{

void TMainWindow::WirePrint()
{
    // The clipboard viewer logs from the start, shown or not.
    m_clipb = new TClipb(this);
    m_clipb->hide();
}

// Creates the printer on first use and keeps it, so the choices made in Print Setup hold for the
// print jobs that follow.
TPrinter *TMainWindow::Printer()
{
    if (!m_printer)
        m_printer = std::make_unique<TPrinter>();
    return m_printer.get();
}

// Makes sure the printer has somewhere to print. A PDF target with a file name, or the native
// format with at least one installed printer, is accepted without a question; otherwise the user
// picks a PDF file. False means the user cancelled, and the callers then print nothing.
bool TMainWindow::EnsurePrintTarget(const QString &docName)
{
    TPrinter *p = Printer();
    if (p->outputFormat() == QPrinter::PdfFormat && !p->outputFileName().isEmpty())
        return true;
    if (p->outputFormat() == QPrinter::NativeFormat
        && !QPrinterInfo::availablePrinterNames().isEmpty())
        return true;
    // No printer here: print into a PDF file instead.
    QString base = FileNamePart(docName);
    // Cuts the extension only when something stands before the dot: "main.asm" becomes "main",
    // while ".cfg" keeps its name.
    if (const qsizetype dot = base.lastIndexOf(QLatin1Char('.')); dot > 0)
        base.truncate(dot);
    const QString name = SaveFileDialog(QStringLiteral("Print to PDF file"),
        ProjState().projtpath + (base.isEmpty() ? QStringLiteral("print") : base)
            + QStringLiteral(".pdf"),
        QStringLiteral("PDF files (*.pdf)|*.pdf;*.PDF"), nullptr, this);
    if (name.isEmpty())
        return false;
    p->setOutputFormat(QPrinter::PdfFormat);
    // The extension is added only if the name has none: "out" becomes "out.pdf", but "out.txt"
    // stays as typed.
    p->setOutputFileName(QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".pdf") : name);
    return true;
}

// Prints the windows as one job. Each text is put into a print buffer of its own with the window's
// active parser, so the editors on screen are not handed to the printer.
TResult TMainWindow::PrintDocuments(const QList<TEditWindow *> &windows)
{
    // Owns the buffers, while docs holds bare pointers to them, so it must live until the job
    // returns. A growing vector moves only the owning pointers and the buffers keep their
    // addresses.
    std::vector<std::unique_ptr<TSyntaxMemo>> buffers;
    QList<TPrintDocument> docs;
    for (TEditWindow *w : windows) {
        TSyntaxMemo *sm = w->SM();
        buffers.push_back(MakePrintBuffer(*sm, sm->Text(), sm->ActiveParser(), m_parserSetup));
        docs.append({ buffers.back().get(), w->DocName() });
    }
    return Printer()->PrintDocuments(docs);
}

TResult TMainWindow::PrintWindow(TEditWindow *w)
{
    if (!w)
        return TResult::Ok();
    return PrintDocuments({ w });
}

// Asks what to print and runs the matching job. Each branch checks that there is something to
// print before it calls EnsurePrintTarget, so no file dialog comes up for nothing. A branch that
// is left early prints nothing, and a failed job is reported in one place at the end.
void TMainWindow::Print1Click()
{
    TPD dlg(this);
    if (ExecDialog(&dlg) != mbOK)
        return;
    TEditWindow *active = ActiveEditWindow();
    TResult r;
    switch (dlg.Source()) {
    case TPD::CurrentFile:
        if (active && EnsurePrintTarget(active->DocName()))
            r = PrintWindow(active);
        break;
    case TPD::SelectedBlock: {
        if (!active)
            break;
        if (!active->SM()->HasSelection()) {
            MessageDlg(QStringLiteral("No Selection"), TMsgType::Information, mbOK, this,
                QStringLiteral("Print Selected Block"));
            break;
        }
        // The block travels through the clipboard and is read back from there for the buffer, so
        // it replaces what the clipboard held before, even if the user then cancels the PDF
        // dialog.
        active->FocusedEditor()->CopyToClipboard();
        const QString title = active->DocName() + QStringLiteral(" (Block)");
        if (!EnsurePrintTarget(active->DocName()))
            break;
        // The block prints with syntax 1, whatever the window shows.
        auto buf = MakePrintBuffer(
            *active->SM(), QGuiApplication::clipboard()->text(), 1, m_parserSetup);
        // The list holds a bare pointer to buf, which stays alive in this scope until the job has
        // returned.
        r = Printer()->PrintDocuments({ { buf.get(), title } });
        break;
    }
    case TPD::AllOpenFiles:
        if (MessageDlg(QStringLiteral("You want to print all open files ?"), TMsgType::Confirmation,
                mbYesNo, this)
                == mbYes
            && !EditWindows().isEmpty() && EnsurePrintTarget(QStringLiteral("all")))
            r = PrintDocuments(EditWindows());
        break;
    case TPD::AllProjectFiles:
        if (MessageDlg(QStringLiteral("You want to print all project files ?"),
                TMsgType::Confirmation, mbYesNo, this)
            == mbYes) {
            // The project's files are opened first, so the window list must be fetched after this
            // step. The job then covers all open editor windows, including those that were open
            // before.
            if (!ProjState().projname.isEmpty())
                OpenTreeFilesUnasked();
            if (!EditWindows().isEmpty() && EnsurePrintTarget(ProjState().projname))
                r = PrintDocuments(EditWindows());
        }
        break;
    }
    if (r.Failed())
        ShowError(r.Error(), this);
}

void TMainWindow::PrintSetup1Click()
{
    // Works directly on the shared printer, so a changed output format or file name is what
    // EnsurePrintTarget finds at the next job.
    QPrintDialog dlg(Printer(), this);
    dlg.setObjectName(QStringLiteral("PrinterSetupDialog"));
    dlg.setWindowTitle(QStringLiteral("Print Setup"));
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    ExecDialog(&dlg);
}

// A tag of 2 chooses RTF, any other value HTML. The suggested name is the document's with its
// extension exchanged, so "main.asm" is offered as "main.htm" or "main.rtf"; a window without a
// file is offered as "Untitled1".
void TMainWindow::SaveasHTML1Click(int tag)
{
    TEditWindow *w = ActiveEditWindow();
    if (!w)
        return;
    const bool html = tag != 2;
    const QString ext = html ? QStringLiteral("htm") : QStringLiteral("rtf");
    QString name = w->FileName().isEmpty() ? QStringLiteral("Untitled1") : w->DocName();
    if (!w->FileName().isEmpty())
        if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot > 0)
            name.truncate(dot);
    name += QLatin1Char('.') + ext;
    QString chosen = SaveFileDialog(
        html ? QStringLiteral("Save as HTML file") : QStringLiteral("Save as RTF file"),
        ProjState().projtpath + name,
        html ? QStringLiteral("HTML files (*.htm,*,html)|*.HTM;*HTML")
             : QStringLiteral("RTF files (*.rtf)|*.RTF"),
        nullptr, this);
    if (chosen.isEmpty())
        return;
    // A name typed without an extension gets the one of the chosen format; an extension the user
    // typed is kept.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QLatin1Char('.') + ext;
    const TEditorExport e = ExportOf(*w->SM(), w->DocName());
    // The window keeps its name, stamp, syntax and modified state: an export is no save.
    const TResult r = ExportToFile(
        ResolvePathOrSelf(chosen), e.source, html ? TExportFormat::Html : TExportFormat::Rtf);
    if (r.Failed()) {
        // The message names the file as the user chose it and not the path resolved for writing.
        ShowError(QStringLiteral("Cannot create file %1").arg(chosen), this);
        return;
    }
    ShowStatus(QStringLiteral("Save ") + chosen);
}

void TMainWindow::About1Click()
{
    // The box does not open documents itself; it calls back with the name and the main window runs
    // the file.
    TAboutBox box(
        QStringLiteral(KELDO_VERSION), [this](const QString &doc) { RunDocumentFile(doc); }, this);
    ExecDialog(&box);
}

void TMainWindow::ShowClipboard1Click()
{
    // The viewer exists since WirePrint and is only hidden, so it needs no creating here; raising
    // and activating also bring it forward when it is already open behind other windows.
    m_clipb->show();
    m_clipb->raise();
    m_clipb->activateWindow();
}

// Shows the windows in reverse order, followed by three fixed entries. Row k stands for windows[c
// - 1 - k]: with three windows, rows 0, 1 and 2 are windows 2, 1 and 0, and rows 3, 4 and 5 are
// tree, tray and notes.
void TMainWindow::WinLst()
{
    const QList<TEditWindow *> windows = EditWindows();
    const int c = int(windows.size());
    QStringList entries;
    // Stays -1 when no editor window is active, so no row is named as the selected one.
    int selected = -1;
    for (int i = c - 1; i >= 0; --i) {
        entries << windows[i]->windowTitle();
        if (windows[i] == ActiveEditWindow())
            selected = c - 1 - i;
    }
    entries << QStringLiteral("Project Tree") << QStringLiteral("Message Tray")
            << QStringLiteral("Notes");
    TWListFrm dlg(entries, selected, this);
    if (ExecDialog(&dlg) != mbOK)
        return;
    const int b = dlg.Chosen();
    // Undoes the reversal, so row 0 of three windows activates windows[2]. A negative row matches
    // none of the branches, as c is never below zero.
    if (b >= 0 && b < c)
        m_mdi->setActiveSubWindow(windows[c - b - 1]);
    else if (b == c)
        WinTree();
    else if (b == c + 1)
        WinMess();
    else if (b == c + 2) {
        // Goes through the menu action, so choosing the row does the same as the menu command; a
        // missing entry is passed over.
        if (QAction *notes = m_items.value(QStringLiteral("Notes1")))
            notes->trigger();
    }
    if (TEditWindow *w = ActiveEditWindow())
        UpdateStatusBar(w->SM());
}

void TMainWindow::TIClick()
{
    // Created at the first call and then kept; later calls write the same numbered rows again with
    // current values.
    if (!m_df)
        m_df = new TDF(this);
    const TProjectState st = ProjState();
    const auto &g = G();
    m_df->SetRow(1, QStringLiteral("projtpath"), st.projtpath);
    m_df->SetRow(2, QStringLiteral("projname"), st.projname);
    m_df->SetRow(3, QStringLiteral("projext"), st.projext);
    m_df->SetRow(4, QStringLiteral("ExpandProjName"), ExpandProjName(st));
    m_df->SetRow(5, QStringLiteral("ExpandProjFileName"), ExpandProjFileName(st));
    m_df->SetRow(6, QStringLiteral("ExpandNotesNAme"), ExpandNotesNAme(st));
    m_df->SetRow(7, QStringLiteral("configpath"), g.configpath);
    m_df->SetRow(8, QStringLiteral("configfile"), st.configfile);
    m_df->SetRow(9, QStringLiteral("exepath"), g.exepath);
    m_df->SetRow(10, QStringLiteral("pluginpath"), g.pluginpath);
    // These three rows depend on an editor and are written only while an editor window is active.
    if (TEditWindow *w = ActiveEditWindow()) {
        const TSyntaxMemo *sm = w->SM();
        m_df->SetRow(11, QStringLiteral("SelStart"), QString::number(sm->SelStart()));
        m_df->SetRow(12, QStringLiteral("SelLength"), QString::number(sm->SelLength()));
        m_df->SetRow(13, QStringLiteral("SelText"), sm->SelText());
    }
    // The program's help is its HTML manual here.
    const QString manual = ManualDir();
    m_df->SetRow(14, QStringLiteral("HelpFile"),
        manual.isEmpty() ? g.exepath + QStringLiteral("keldo.hlp")
                         : manual + QStringLiteral("/index.html"));
    m_df->SetRow(15, QStringLiteral("HelpContext"), QStringLiteral("0"));
    m_df->show();
    m_df->raise();
}

// Collects the macro names from the files of the include tree and writes them to the macro file of
// the configuration. One bad file does not stop the run: the loop goes on and the outcome is
// summed up in the status line.
void TMainWindow::ExtractMacros1Click()
{
    if (ProjState().projname.isEmpty())
        return;
    // Saving comes before the scan, so that the files on disk hold what the editors show.
    SaveAllClick();
    TProjectState st = ProjState();
    const TTreeSettings settings = TreeSettings();
    // The include tree alone: part nodes name no sources of the assembler.
    const TProjectTree includes = BuildIncludeTree(st, settings);
    const auto rules = ReadMacroRules(G().configpath, Config().ExtractMacro);
    QString summary;
    // Without rules no file is scanned and no macro file written. The summary stays empty, so the
    // status line is left alone, while the tree and the configuration are still refreshed below.
    if (rules.Failed()) {
        ShowError(rules.Error(), this);
    } else {
        TMacroList list;
        QSet<QString> scanned;
        QStringList unreadable;
        for (const TTreeNode *node : includes.DisplayOrder()) {
            const QString text = node->text.left(255);
            if (text.startsWith(QLatin1Char('*')))
                continue;
            // Adds what it finds to the shared list, so the names of all files end up in one macro
            // file.
            const TMacroSource src
                = CollectFileMacros(text, st.projtpath, settings.fileDelims, rules.Value(), list);
            // An invalid name is shown at once, whereas unreadable files are gathered for the
            // summary, which spares the user a dialog for each of them.
            if (src.outcome == TMacroFileOutcome::InvalidName)
                ShowError(src.message, this);
            else if (src.outcome == TMacroFileOutcome::Unreadable)
                unreadable << src.file;
        }
        const TResult written = WriteMacroFile(
            MacroFileName(G().configpath, ProjState().configfile), list.Names(), m_caseSensitive);
        if (written.Failed())
            ShowError(written.Error(), this);
        summary = QStringLiteral("%1 macros extracted").arg(list.Names().size());
        // A single unreadable file is named, several are only counted: "12 macros extracted, 2
        // files could not be read".
        if (unreadable.size() == 1)
            summary += QStringLiteral(", 1 file could not be read: ") + unreadable.front();
        else if (unreadable.size() > 1)
            summary += QStringLiteral(", %1 files could not be read").arg(unreadable.size());
    }
    BuildProjectTreeUi();
    LoadConfig();
    if (!summary.isEmpty())
        ShowStatus(summary);
}

} // namespace keldo
