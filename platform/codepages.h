// The 8-bit code pages the editor reads and writes, with exact tables of our own.
#pragma once

#include <QString>

namespace keldo
{

// How the bytes of a file map to characters. A file that is valid UTF-8 is UTF-8; any
// other file is read with the 8-bit code page that the caller's setting names.
enum class TTextEncoding { Utf8, Latin1, Windows1251, Windows1252 };

// "UTF-8", "ISO-8859-1", "Windows-1251", "Windows-1252".
QString EncodingName(TTextEncoding encoding);

// The character of one byte in an 8-bit code page (for UTF-8, which is none: the byte).
// Bytes that Windows-1252 and Windows-1251 leave undefined map to the C1 control of the
// same value, so every byte has a character and every file survives a round trip.
char32_t CodePageChar(TTextEncoding encoding, unsigned char byte);
// The byte of a character in an 8-bit code page; false when the page has none.
bool CodePageByte(TTextEncoding encoding, char32_t ch, unsigned char *byte);

} // namespace keldo
