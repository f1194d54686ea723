// The QScintilla lexer of one editor, driven by a parser's compiled script.
#pragma once

#include "editing/hlscript.h"
#include "editing/ui/tsyntaxmemoparser.h"

#include <Qsci/qscilexercustom.h>

#include <QByteArray>
#include <QPointer>

#include <memory>
#include <vector>

namespace keldo
{

// Styles an editor's text with the tables of the parser's script, one pass per line.
// Each line's end state goes into Scintilla's line state, so styling can start at any
// changed line. Follows the parser: when it is recompiled or its styles change, the lexer
// takes the new tables and re-highlights its editor.
class TSyntaxLexer : public QsciLexerCustom
{
    Q_OBJECT

public:
    TSyntaxLexer(TSyntaxMemoParser *parser, QObject *parent = nullptr);

    TSyntaxMemoParser *Parser() const { return m_parser; }

    // Scintilla style of a script class and back; the styles 32 to 39 are Scintilla's own.
    static int StyleOfClass(int cls) { return cls < 32 ? cls : cls + 8; }
    static int ClassOfStyle(int style) { return style < 32 ? style : style < 40 ? -1 : style - 8; }

    const char *language() const override;
    QString description(int style) const override;
    QColor color(int style) const override;
    QColor paper(int style) const override;
    QFont font(int style) const override;
    bool eolFill(int style) const override;
    QColor defaultColor(int style) const override { return color(style); }
    QColor defaultPaper(int style) const override { return paper(style); }
    QFont defaultFont(int style) const override { return font(style); }
    bool caseSensitive() const override;
    int styleBitsNeeded() const override { return 8; }
    const char *wordCharacters() const override;

    // The editor's font: with style -1 it replaces the parser's font for every class
    // (bold, italic and underline still come from the classes).
    void setFont(const QFont &f, int style = -1) override;

    void styleText(int start, int end) override;

    // Re-applies the looks and restyles from the start of the text to the end of what is
    // on screen; what lies beyond is styled when it is shown.
    void Rehighlight();

private slots:
    void ParserChanged();
    void ParserStylesChanged();

private:
    int ClassOf(int style) const;
    void ApplyStyles();

    QPointer<TSyntaxMemoParser> m_parser;
    std::shared_ptr<const THlScript> m_script;
    TParserStyles m_styles;
    QByteArray m_language;
    QByteArray m_wordChars;
    QFont m_baseFont;
    bool m_haveBaseFont = false;
    std::vector<uint8_t> m_buffer;
    uint8_t m_styleOf[256] = {};
    bool m_mapStyles = false;
};

} // namespace keldo
