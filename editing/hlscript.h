// The highlighting script language: parsing and compiling a script into a one-pass tokenizer.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace keldo
{

// The look of one token class. Colours are 0xRRGGBB; -1 takes the default class's colour
// (for the default class: black text on white).
struct THlEffect {
    qint32 fore = -1;
    qint32 back = -1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const THlEffect &) const = default;
};

struct THlClass {
    QString name; // "ct_KEYWORD"
    THlEffect effect;
    bool used = false; // named by the script (ct_DEFAULT always is)
};

// Where and why a script does not compile. line counts from 1.
struct THlCompileError {
    int line = 0;
    QString reason;
};

// One line of the case scan over a dictionary: lower-cased, block comments begin at a line
// that contains "/*" and end at a later line that contains "*/"; the first line with
// "case" before any "//" decides. Shared by the builder's scan and the compiler's check.
class TCaseScan
{
public:
    // Feeds one line; true when this line decides (then Result() holds the answer).
    bool Feed(const QByteArray &line);
    bool Result() const { return m_result; }

private:
    bool m_inComment = false;
    bool m_result = false;
};

// A compiled script. Immutable once compiled, so editors may share it.
class THlScript
{
public:
    // Class ids that every script has, in this order; a script adds its own after them.
    enum : uint8_t {
        Default,
        Keyword,
        Comment,
        String,
        Char,
        Number,
        Identifier,
        Label,
        Preprocessor,
        Macro,
        Register,
        Directive,
        Operator,
        Type,
        Tag,
        Attribute,
        Entity,
        PredefinedCount
    };
    static constexpr int kMaxClasses = 200;

    // Line state bits carried from one line to the next.
    static constexpr int kBlockMask = 0xFF; // block comment rule + 1
    static constexpr int kContainerShift = 8; // container rule + 1, 8 bits
    static constexpr int kContainerMask = 0xFF << kContainerShift;
    static constexpr int kPreprocessorLine = 1 << 16; // a preprocessor line continues

    // Compiles script text (the lines of the generated script). nullptr and *error on failure.
    static std::shared_ptr<const THlScript> Compile(const QByteArray &text, THlCompileError *error);
    // Reads and compiles a file; a file that cannot be read is an error at line 0.
    static std::shared_ptr<const THlScript> CompileFile(
        const QString &fileName, THlCompileError *error);
    // The script of the "Plain Text" parser: no rules.
    static std::shared_ptr<const THlScript> PlainText();

    QString Name() const { return m_name; }
    bool CaseSensitive() const { return m_caseSensitive; }
    const std::vector<THlClass> &Classes() const { return m_classes; }
    int ClassByName(const QString &name) const; // -1 when the script has no such class
    bool IsWordChar(unsigned char c) const { return m_flags[c] & (WordChar | WordStart); }

    // Styles one line (without its line end): classes[i] receives the class id of text[i].
    // state is the state at the end of the previous line (0 for the first) and becomes the
    // state at the end of this one. Returns the class for the line end characters.
    uint8_t StyleLine(const char *text, int length, int &state, uint8_t *classes) const;

    // Compiler internals, public for the compiler in hlscript.cpp.
    enum TNumberForm : uint32_t {
        NumDec = 1,
        NumDecD = 2,
        NumHex0x = 4,
        NumHexH = 8,
        NumHexDollar = 16,
        NumBin0b = 32,
        NumBinB = 64,
        NumOctO = 128,
        NumC = 256,
        NumQuoted = 512,
        NumDotDec = 1024
    };
    enum TLabelForm { LabelNone, LabelColon, LabelColumn1 };
    enum TCharFlag : uint8_t {
        WordStart = 1,
        WordChar = 2,
        Special = 4,
        LiteralStart = 8,
        Blank = 16
    };
    struct TPair {
        std::string open, close;
        uint8_t cls = 0;
        char escape = 0;
    };
    struct TContainer {
        std::string open, close;
        uint8_t delimCls = 0, innerCls = 0;
        std::string quotes;
        bool oneLine = false;
    };
    struct TLiteral {
        std::string text; // folded when the script is case-insensitive
        uint8_t cls = 0;
        bool anywhere = false; // _any_: no word boundary needed after it
    };

private:
    friend class THlCompiler;
    THlScript();

    int MatchAt(const std::vector<std::string> &texts, const char *p, int left) const;
    bool StartsWith(const char *p, int left, const std::string &s) const;
    int FindText(const char *text, int from, int length, const std::string &s) const;
    int LookupWord(const char *p, int n) const;
    bool IsNumber(const char *p, int n) const;
    int ScanNumber(const char *text, int pos, int length) const;
    int ScanString(const char *text, int pos, int length, const TPair &rule) const;
    int ScanContainer(const char *text, int pos, int length, int index, bool nameDone, int &state,
        uint8_t *classes) const;
    void Fill(uint8_t *classes, int from, int to, uint8_t cls) const;

    QString m_name;
    bool m_caseSensitive = false;
    std::vector<THlClass> m_classes;

    uint8_t m_flags[256] = {};
    uint8_t m_fold[256] = {};
    uint8_t m_symbolClass[256] = {}; // 0xFF: not a symbol

    std::vector<std::string> m_lineComments;
    uint8_t m_lineCommentCls = Comment;
    std::vector<TPair> m_blockComments;
    std::vector<TPair> m_strings;
    std::vector<TContainer> m_containers;
    std::string m_preprocessor;
    uint8_t m_preprocessorCls = Preprocessor;
    uint32_t m_numberForms = 0;
    uint8_t m_numberCls = Number;
    TLabelForm m_labelForm = LabelNone;
    bool m_labelIndented = false;
    uint8_t m_labelCls = Label;
    uint8_t m_identifierCls = Default;

    // Words of word characters: an open-addressing hash table over folded text.
    struct TWord {
        std::string text;
        uint8_t cls;
    };
    std::vector<TWord> m_words;
    std::vector<int32_t> m_slots; // index into m_words, -1 empty
    uint32_t m_slotMask = 0;
    int m_maxWordLength = 0;
    // Other entries, by their first (folded) byte, longest first.
    std::vector<TLiteral> m_literals[256];
};

} // namespace keldo
