// The editor control of the document windows: QScintilla with the text, caret, selection,
// mark and file operations the windows and the status bar use.
#pragma once

#include "platform/textfile.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QFlags>
#include <QMap>
#include <QPointer>

class QsciLexer;
class QsciCommand;

namespace keldo
{

// Editor options. The print options are kept for printing and have no effect on screen.
enum TSyntaxMemoOption : quint32 {
    smoSyntaxHighlight = 1u << 0, // the active parser colours the text
    smoAutoIndent = 1u << 1, // a new line starts under the previous one
    smoLineNumbers = 1u << 2, // line numbers in the gutter
    smoShowAllChars = 1u << 3, // blanks, tabs and line ends are drawn
    smoShowRMargin = 1u << 4, // a line at the right margin column
    smoShowGutter = 1u << 5, // the mark gutter
    smoBlockOverwriteCursor = 1u << 6, // a block caret in overwrite mode
    smoShowWrapGlyph = 1u << 7, // a glyph at the end of wrapped lines
    smoWordSelect = 1u << 8,
    smoTabToColumn = 1u << 9,
    smoShowWrapColumn = 1u << 10,
    smoPrintWrap = 1u << 11,
    smoPrintLineNos = 1u << 12,
    smoPrintFilename = 1u << 13,
    smoPrintDate = 1u << 14,
    smoPrintPageNos = 1u << 15,
};
Q_DECLARE_FLAGS(TSyntaxMemoOptions, TSyntaxMemoOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSyntaxMemoOptions)

class TSyntaxMemo : public QsciScintilla
{
    Q_OBJECT
public:
    // The options a new editor has (those of the document windows' editors).
    static TSyntaxMemoOptions DefaultOptions();
    // Line mark numbers run from 1 to MaxLineMark; the gutter shows GutterMark.
    static constexpr int GutterMark = 11;
    static constexpr int MaxLineMark = 16;
    static constexpr int ParserCount = 5;

    explicit TSyntaxMemo(QWidget *parent = nullptr);
    ~TSyntaxMemo() override;

    // --- text ---
    // The whole text, NUL characters included.
    QString Text() const;
    // The text as the editor holds it (UTF-8), without a copy of the document when
    // only read during the call; valid until the next change.
    QByteArrayView TextUtf8() const;
    // Replaces the text as a new document: not undoable, not modified, caret at 1:1.
    void SetText(const QString &text);
    int LineCount() const;
    QString LineText(int line) const; // line from 1, without its line end

    // --- files ---
    // Loads the file byte for byte (see textfile.h for the rules); fallback names the
    // code page of a file that is not valid UTF-8. On success the editor holds the text,
    // is not modified and has no undo history. On failure nothing changes.
    // force: read in fallback even when the bytes are valid UTF-8 (LoadTextFile).
    TTextFileResult LoadFromFile(const QString &fileName,
        TTextEncoding fallback = TTextEncoding::Windows1252, bool force = false);
    // Writes the text in the format it was loaded in (atomically). Success clears
    // Modified; failure leaves text, Modified and the old file as they were.
    TTextFileResult SaveToFile(const QString &fileName);
    // Encoding, BOM and the line end new lines get. A new editor: UTF-8, no BOM, native.
    TTextFormat TextFormat() const { return m_format; }
    void SetTextFormat(const TTextFormat &format);
    // The document name property (the file name without directory); the window keeps it.
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &name) { m_fileName = name; }

    bool Modified() const;
    void SetModified(bool modified);

    // --- caret, counted from 1; columns count characters (a tab is one) ---
    int CaretColumn() const;
    int CaretLine() const;
    // Clamped to the text: a line past the end is the last line, a column past the
    // line's end is its end.
    void SetCaret(int column, int line);

    // --- selection, in character offsets from 0 (a CRLF counts two) ---
    qint64 SelStart() const; // the lower end
    qint64 SelLength() const;
    void SetSelStart(qint64 start); // caret there, nothing selected
    void SetSelLength(qint64 length); // selects from SelStart
    void Select(qint64 start, qint64 length);
    QString SelText() const;
    void SetSelText(const QString &text); // replaces the selection (undoable)
    bool HasSelection() const { return hasSelectedText(); }

    // --- editing commands ---
    bool CanUndo() const;
    bool CanRedo() const;
    void Undo();
    void Redo();
    bool CanPaste() const; // clipboard holds text and the editor is writable
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();
    void ClearSelection(); // deletes the selected text only
    void SelectAll();
    bool InsertMode() const; // false: overwrite
    void SetInsertMode(bool insert);

    // --- options ---
    TSyntaxMemoOptions Options() const { return m_options; }
    void SetOptions(TSyntaxMemoOptions options);
    void SetOption(TSyntaxMemoOption option, bool on);
    bool HasOption(TSyntaxMemoOption option) const { return m_options.testFlag(option); }
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool on);
    int RightMargin() const { return m_rightMargin; }
    void SetRightMargin(int column);
    int TabWidth() const;
    void SetTabWidth(int width);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool on);

    // --- parsers: five slots, lexers owned by the caller (a deleted one empties its slot) ---
    void SetParser(int slot, QsciLexer *lexer); // slot 1..5
    QsciLexer *Parser(int slot) const;
    int ActiveParser() const { return m_activeParser; }
    void SetActiveParser(int slot); // 0 or out of range: slot 1

    // --- line marks and colours, lines from 1 ---
    void SetLineMark(int line, int mark = GutterMark);
    void ClearLineMark(int line, int mark = GutterMark);
    bool HasLineMark(int line, int mark = GutterMark) const;
    // Background and text colour of a line; an invalid colour is the editor's default.
    void SetLineColors(int line, const QColor &back, const QColor &text);
    void ResetLineColors(int line) { SetLineColors(line, QColor(), QColor()); }
    QColor LineBackColor(int line) const;
    QColor LineTextColor(int line) const;
    // Removes every block highlight, then the gutter mark from every line; line colours
    // stay as they are.
    void ClearMarks();

    // --- block highlights ---
    // Highlights columns colFrom up to (not including) colTo of a line, counted from 1,
    // clamped to the line.
    void HighlightRange(int line, int colFrom, int colTo);
    int HighlightCount() const;
    void ClearHighlights();

    // The focus line: the caret's line shown with a background until switched off.
    bool ShowFocusLine() const { return m_showFocusLine; }
    void SetShowFocusLine(bool on);

    // QScintilla's editing slots, so that textChanged comes before they return also
    // while no assistive technology listens (see docs/textfiles.md, typing).
    void append(const QString &text) override;
    void clear() override;
    void cut() override;
    void insert(const QString &text) override;
    void insertAt(const QString &text, int line, int index) override;
    void paste() override;
    void redo() override;
    void removeSelectedText() override;
    void replaceSelectedText(const QString &text) override;
    void setText(const QString &text) override;
    void undo() override;

    // Keys the window's commands use: the editor gives up its own bindings of them, and a
    // later call gives back those it no longer needs to give up.
    void SetReservedKeys(const QList<int> &keys);

signals:
    // After a change of text, caret, selection, insert mode or modified state; once per
    // event, from the event loop. caretMoved tells whether the caret's line or column
    // differs from the last notification.
    void Change(bool caretMoved);
    // A click in the gutter, line from 1.
    void GutterClick(int line);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    struct TState {
        int line = -1;
        int column = -1;
        long anchor = -1;
        long caret = -1;
        bool overtype = false;
        bool modified = false;
        bool operator==(const TState &) const = default;
    };
    TState CurrentState() const;
    void ScheduleChange();
    void FlushChange();
    // Text notices: QScintilla's accessibility counts the characters from the start of
    // the text for every insert and delete it hears of, so while no assistive technology
    // is active it hears only the "before" notices, and textChanged comes from here.
    void AccessibilityChanged(bool active);
    void ApplyModEventMask();
    void NoteTextChange(int type, long pos, long length);
    void FlushTextChange();
    long Send(unsigned int msg, unsigned long wParam = 0, long lParam = 0) const
    {
        return SendScintilla(msg, wParam, lParam);
    }
    QString Range(long from, long to) const; // Scintilla positions
    void BeginReplace(qsizetype sizeHint);
    void AppendUtf8(const char *bytes, qsizetype size);
    void EndReplace();
    void ApplyCaretStyle();
    void ApplyLexer();
    void ApplyGutter();
    long PosFromLineCol(int line, int column) const; // line, column from 1
    long PosFromChar(qint64 offset) const;
    qint64 CharFromPos(long pos) const;
    void EnsureCharIndex() const;
    bool ValidLine(int line) const { return line >= 1 && line <= LineCount(); }
    int ColorMarker(const QColor &color);

    TTextFormat m_format;
    QString m_fileName;
    TSyntaxMemoOptions m_options;
    bool m_wordWrap = false;
    int m_rightMargin = 80;
    QPointer<QsciLexer> m_parsers[ParserCount];
    int m_activeParser = 1;
    bool m_forcedModified = false;
    bool m_textChanged = false;
    bool m_changePending = false;
    TState m_reported;
    bool m_showFocusLine = false;
    bool m_replacing = false;
    mutable bool m_charIndex = false;
    long m_modEventMask = 0; // QScintilla's own, every notice
    bool m_quietText = false; // the text notices are held back
    bool m_textPending = false; // a held back change waits for its textChanged
    bool m_linesPending = false;
    int m_linesBefore = 0;
    bool m_readOnlyBeforeReplace = false;
    QMap<QRgb, int> m_backMarkers; // background colour -> marker number
    struct TTakenKey {
        QsciCommand *command;
        int key;
        bool alternate;
    };
    QList<TTakenKey> m_takenKeys;
};

} // namespace keldo
