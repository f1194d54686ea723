// Files that must come back byte for byte after a load and a save, shared by the
// text-file and the editor tests.
#pragma once

#include "platform/textfile.h"

#include <QByteArray>
#include <ostream>
#include <vector>

namespace keldo::test
{

// One file's bytes together with what the loader must report about them. The same row drives both
// directions: the reported format has to be enough for the save to rebuild the bytes.
struct TRoundTripCase {
    // Used as the test name suffix, so letters and digits only, and no duplicates.
    const char *name;
    QByteArray bytes;
    TTextEncoding fallback; // the code page setting at load
    TTextEncoding detected; // what the file must be read as
    bool bom;
    // Where a file mixes line ends, this is the one that comes first: CR LF in MixedLineEnds, and
    // byte 10 before byte 13 in AllBytes.
    TLineEnd lineEnd;
};

// Lets a failing test print the case name instead of a raw dump of the struct.
inline std::ostream &operator<<(std::ostream &os, const TRoundTripCase &c)
{
    return os << c.name;
}

// All 256 values in rising order. Byte 0x80 follows an ASCII byte and so cannot continue a UTF-8
// sequence, which forces the code page path.
inline QByteArray AllBytes()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b;
}

inline std::vector<TRoundTripCase> RoundTripCases()
{
    using E = TTextEncoding;
    using L = TLineEnd;
    // Expected for files in which no line end occurs.
    const TLineEnd native = NativeLineEnd();
    // Valid UTF-8 is detected whatever the fallback says; otherwise the fallback applies, with
    // Utf8 standing for Windows1252. In BomThenInvalid the first three bytes are therefore
    // ordinary text and bom is false. C0 AF is an overlong slash, ED A0 80 a surrogate, and E2 82
    // a euro sign without its last byte. Texts with NUL need the explicit length, as a plain
    // literal would end at the first one. The split literal in Utf8Multibyte keeps the letter e
    // from being read as part of the hex escape before it.
    return {
        { "Utf8Lf", "mov a,#1\nret\n", E::Windows1252, E::Utf8, false, L::LF },
        { "Utf8Crlf", "mov a,#1\r\nret\r\n", E::Windows1252, E::Utf8, false, L::CRLF },
        { "Utf8Cr", "one\rtwo\r", E::Windows1252, E::Utf8, false, L::CR },
        { "MixedLineEnds", "a\r\nb\nc\rd\n\r\n", E::Windows1252, E::Utf8, false, L::CRLF },
        { "NoFinalLineEnd", "a\nlast line", E::Windows1252, E::Utf8, false, L::LF },
        { "NoLineEndAtAll", "just text", E::Windows1252, E::Utf8, false, native },
        { "Empty", "", E::Windows1252, E::Utf8, false, native },
        { "Utf8Bom", "\xEF\xBB\xBF; comment\r\nnop\r\n", E::Windows1252, E::Utf8, true, L::CRLF },
        { "BomOnly", "\xEF\xBB\xBF", E::Windows1252, E::Utf8, true, native },
        { "Utf8Multibyte",
            "Gr\xC3\xBC\xC3\x9F"
            "e \xD0\x96 \xE2\x82\xAC \xF0\x9F\x98\x80\n",
            E::Windows1252, E::Utf8, false, L::LF },
        { "NulBytes", QByteArray("a\0b\0\0c\r\n\0", 9), E::Windows1252, E::Utf8, false, L::CRLF },
        { "Cp1252", "caf\xE9 \x80 \x93quoted\x94\r\nline2", E::Windows1252, E::Windows1252, false,
            L::CRLF },
        { "Cp1252UndefinedBytes", "\x81\x8D\x8F\x90\x9D\n", E::Windows1252, E::Windows1252, false,
            L::LF },
        { "Cp1251", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!\r\n", E::Windows1251, E::Windows1251,
            false, L::CRLF },
        { "Cp1251AllBytes", AllBytes(), E::Windows1251, E::Windows1251, false, L::LF },
        { "Cp1252AllBytes", AllBytes(), E::Windows1252, E::Windows1252, false, L::LF },
        { "Latin1AllBytes", AllBytes(), E::Latin1, E::Latin1, false, L::LF },
        { "Utf8FallbackMeansCp1252", "\xFF\n", E::Utf8, E::Windows1252, false, L::LF },
        { "BomThenInvalid", "\xEF\xBB\xBF\xFF\n", E::Windows1252, E::Windows1252, false, L::LF },
        { "OverlongIsNotUtf8", "\xC0\xAF\n", E::Windows1252, E::Windows1252, false, L::LF },
        { "SurrogateIsNotUtf8", "\xED\xA0\x80\n", E::Windows1252, E::Windows1252, false, L::LF },
        { "TruncatedSequence", "abc\xE2\x82", E::Windows1252, E::Windows1252, false, native },
        { "NulAndCp1252", QByteArray("\0\xE9\0\r\n", 5), E::Windows1252, E::Windows1252, false,
            L::CRLF },
    };
}

} // namespace keldo::test
