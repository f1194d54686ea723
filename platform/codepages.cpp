// Exact tables for Windows-1251 and Windows-1252 (Qt's converters have neither).
#include "platform/codepages.h"

#include <algorithm>
#include <array>

namespace keldo
{

namespace
{

    // Bytes 0x80..0xFF of Windows-1252. Undefined bytes (81, 8D, 8F, 90, 9D) keep their
    // value as a C1 control; A0..FF equal Latin-1.
    constexpr char16_t kCp1252High[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98
    };

    // Bytes 0x80..0xBF of Windows-1251 (98 is undefined); C0..FF are U+0410..U+044F.
    constexpr char16_t kCp1251High[64] = {
        0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
        0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
        0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
        0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
        0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
        0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
        0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
        0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
    };

    // Reverse lookup of the upper half: characters sorted, with their bytes.
    struct TReverse {
        // Sorted ascending for the binary search in CodePageByte; bytes[i] belongs to chars[i], so
        // the two arrays must be filled in step.
        std::array<char16_t, 128> chars {};
        std::array<unsigned char, 128> bytes {};
    };

    // Derived from CodePageChar instead of a second set of tables, so both directions agree after
    // a change to the tables above.
    TReverse BuildReverse(TTextEncoding encoding)
    {
        TReverse r;
        std::array<std::pair<char16_t, unsigned char>, 128> pairs {};
        for (int b = 0x80; b <= 0xFF; ++b)
            pairs[b - 0x80] = { char16_t(CodePageChar(encoding, static_cast<unsigned char>(b))),
                static_cast<unsigned char>(b) };
        // Pairs compare by character first, which gives the order the search needs and keeps each
        // byte with its character.
        std::sort(pairs.begin(), pairs.end());
        for (int i = 0; i < 128; ++i) {
            r.chars[i] = pairs[i].first;
            r.bytes[i] = pairs[i].second;
        }
        return r;
    }

    // Both tables are built on the first call and kept. Anything but Windows-1251 gets the
    // Windows-1252 table, so CodePageByte deals with Latin1 and Utf8 before it comes here.
    const TReverse &Reverse(TTextEncoding encoding)
    {
        static const TReverse r1251 = BuildReverse(TTextEncoding::Windows1251);
        static const TReverse r1252 = BuildReverse(TTextEncoding::Windows1252);
        return encoding == TTextEncoding::Windows1251 ? r1251 : r1252;
    }

} // namespace

QString EncodingName(TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TTextEncoding::Latin1:
        return QStringLiteral("ISO-8859-1");
    case TTextEncoding::Windows1251:
        return QStringLiteral("Windows-1251");
    case TTextEncoding::Windows1252:
        return QStringLiteral("Windows-1252");
    }
    // Reached only with a value outside the enumeration; the name is then a null string.
    return {};
}

char32_t CodePageChar(TTextEncoding encoding, unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    switch (encoding) {
    case TTextEncoding::Windows1252:
        return byte < 0xA0 ? kCp1252High[byte - 0x80] : byte;
    case TTextEncoding::Windows1251:
        // The last 64 bytes follow in one run: C0 gives U+0410, E0 gives U+0430 and FF gives
        // U+044F.
        return byte < 0xC0 ? kCp1251High[byte - 0x80] : char32_t(0x0410 + (byte - 0xC0));
    case TTextEncoding::Utf8:
    case TTextEncoding::Latin1:
        break;
    }
    // In Latin-1 the byte value is the character number.
    return byte;
}

// *byte is written only when the result is true. In Windows-1251 U+20AC gives 88, in Windows-1252
// it gives 80.
bool CodePageByte(TTextEncoding encoding, char32_t ch, unsigned char *byte)
{
    if (ch < 0x80) {
        *byte = static_cast<unsigned char>(ch);
        return true;
    }
    if (encoding == TTextEncoding::Latin1 || encoding == TTextEncoding::Utf8) {
        if (ch > 0xFF)
            return false;
        *byte = static_cast<unsigned char>(ch);
        return true;
    }
    // Must come before the narrowing to char16_t: U+10410 would otherwise be cut to U+0410 and
    // found as byte C0.
    if (ch > 0xFFFF)
        return false;
    const TReverse &r = Reverse(encoding);
    const auto it = std::lower_bound(r.chars.begin(), r.chars.end(), char16_t(ch));
    // lower_bound stops at the first character not below ch, which may be a different one, so
    // equality has to be checked.
    if (it == r.chars.end() || *it != char16_t(ch))
        return false;
    *byte = r.bytes[it - r.chars.begin()];
    return true;
}

} // namespace keldo
