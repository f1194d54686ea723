// The highlighting parser: one compiled script, its styles and styles text, and its lexers.
#pragma once

#include "editing/hlscript.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace keldo
{

class TSyntaxLexer;

// The parser's style settings: what the styles text ("DBSoft6:" ...) carries.
// Colours are #RRGGBB in the text; integers decimal.
struct TParserStyles {
    int options = 0; // OPT: bit 0 extends a class's background to the line end
    int gutterWidth = 30; // GWD: pixels
    QColor gutterColor { 0xC0, 0xC0, 0xC0 }; // GCL
    QColor wrapColumnColor { 0xC0, 0xC0, 0xC0 }; // WRC
    int indentStep = 1; // IDS
    int wrapColumn = 0; // WRO: 0 = none
    QString fontName = QStringLiteral("Courier New"); // FON
    int fontSize = 11; // FOS: points
    QColor selectedText { 0xFF, 0xFF, 0xFF }; // STC
    QColor selectedBack { 0x00, 0x00, 0x80 }; // STB
    int tabWidth = 4; // TBC
    int tabsVisible = 0; // TBD: 1 draws tab characters
    // EFF: the per-class looks, in the order of the script's classes.
    std::vector<THlClass> classes;
    QString gutterFont = QStringLiteral("Sans Serif,8"); // GDF: family,points
    QColor markBack { 0xFF, 0x00, 0x00 }; // MDF: marked line background
    QColor markText { 0xFF, 0xFF, 0xFF }; // SDF: marked line text
    QColor blockBack { 0xFF, 0xFF, 0x00 }; // BDF: block highlight (found text)
    QColor focusLine { 0xFF, 0xFF, 0x80 }; // FOC: the focus line
    int rightMargin = 80; // RMG: column
    int lineNumbers = 1; // LNN: 1 shows line numbers in the gutter
    int lineNumberStart = 1; // LNS
    QColor lineNumberColor { 0x00, 0x00, 0x00 }; // LNC
    QColor lineNumberBack { 0xC0, 0xC0, 0xC0 }; // LNT
    int lineNumberDigits = 4; // LNE: minimum width in digits

    // The class's look with the default class standing in for unset colours.
    QColor Fore(int cls) const;
    QColor Back(int cls) const;
    QFont Font() const;
};

// Outcome of Compile. ok and !compiled when there was nothing to compile (no name, no file).
struct TParserCompileResult {
    bool ok = true;
    bool compiled = false;
    int line = 0; // from 1; 0 when the file could not be read
    QString reason;
};

// One highlighting parser of the main window. It is shared by every editor: each editor
// gets its own TSyntaxLexer from CreateLexer, which follows the parser's recompiles.
class TSyntaxMemoParser : public QObject
{
    Q_OBJECT

public:
    enum TBuiltIn { PlainText, Html };

    explicit TSyntaxMemoParser(QObject *parent = nullptr); // no script: plain text
    TSyntaxMemoParser(TBuiltIn builtIn, QObject *parent = nullptr);
    ~TSyntaxMemoParser() override;

    // The script file; Compile reads it.
    void SetScriptFile(const QString &fileName) { m_scriptFile = fileName; }
    QString ScriptFile() const { return m_scriptFile; }

    // Compiles the script file and re-highlights every editor of the parser's lexers.
    // Does nothing when the name is empty or the file is missing. On an error the parser
    // keeps its previous script.
    TParserCompileResult Compile();
    // Compiles script text directly (the built-in parsers, tests).
    TParserCompileResult CompileText(const QByteArray &script);
    // Re-highlights every editor that uses the parser.
    void Refresh();

    // The styles text, "DBSoft6:" and the 24 fields.
    QString StylesToText() const;
    // Takes a styles text; false (and nothing changed) when it is not of that form.
    bool StylesFromText(const QString &text);
    // Takes style settings as they are (the editor properties dialog edits a copy).
    void SetStyles(const TParserStyles &styles);

    std::shared_ptr<const THlScript> Script() const { return m_script; }
    const TParserStyles &Styles() const { return m_styles; }
    QString LanguageName() const { return m_script ? m_script->Name() : QString(); }

    // A new lexer for one editor (a QsciLexer serves one editor only). parent owns it.
    TSyntaxLexer *CreateLexer(QObject *parent = nullptr);

signals:
    // The script changed (or Refresh): the lexers take it and re-highlight their editors.
    void Changed();
    // Only the styles changed: the lexers apply the new looks, the text keeps its styling.
    void StylesChanged();

private:
    void TakeScript(std::shared_ptr<const THlScript> script);

    QString m_scriptFile;
    std::shared_ptr<const THlScript> m_script;
    TParserStyles m_styles;
};

} // namespace keldo
