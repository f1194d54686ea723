// Tests of listconv's line reader: line ends of both systems, long lines, reads in small pieces.
#include "listconv/linereader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace listconv;

namespace
{

// Checks that TLineReader cuts a byte stream into the same lines whatever the sizes of the reads
// and of its buffer. ReadAll feeds a string through a callback in small pieces and collects the
// lines. The table of cases goes through it with twelve pairs of sizes, and the last test sends
// one long input across many buffer refills.
std::vector<std::string> ReadAll(const std::string &data, std::size_t piece, std::size_t buffer)
{
    std::size_t offset = 0;
    TLineReader reader(
        [&](char *p, std::size_t n) {
            // At the end of the data the smallest value is 0, and that is how the reader learns
            // that the input has ended.
            const std::size_t k = std::min({ n, piece, data.size() - offset });
            std::memcpy(p, data.data() + offset, k);
            offset += k;
            return k;
        },
        buffer);
    std::vector<std::string> lines;
    std::string_view line;
    // Next gives only a view, so each line is copied into a string before the next call.
    while (reader.Next(line))
        lines.emplace_back(line);
    return lines;
}

struct TReaderCase {
    const char *name;
    std::string data;
    std::vector<std::string> lines;
};

void PrintTo(const TReaderCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<TReaderCase> ReaderCases()
{
    // 255 characters is the longest line handed out. The lengths around it show that the surplus
    // is dropped up to the line end and does not come back as a line of its own.
    const std::string x255(255, 'x');
    return {
        { "Empty", "", {} },
        { "OneEmptyLine", "\n", { "" } },
        { "CrLf", "a\r\nb\r\n\r\nc\r\n", { "a", "b", "", "c" } },
        { "Lf", "a\nb\n", { "a", "b" } },
        { "LastLineWithoutEnd", "a\r\nlast", { "a", "last" } },
        { "CrBeforeEndOfFile", "a\r\nlast\r", { "a", "last" } },
        // Only the CR right before the LF belongs to the line end.
        { "InnerCrKept", "a\rb\r\r\n", { "a\rb\r" } },
        { "Exactly255WithCrLf", x255 + "\r\nn", { x255, "n" } },
        { "Line254WithCrLf", std::string(254, 'x') + "\r\nn", { std::string(254, 'x'), "n" } },
        { "Line256IsCut", x255 + "y\r\nn", { x255, "n" } },
        { "Line257IsCut", x255 + "yy\r\nn", { x255, "n" } },
        { "LongLineIsCut", x255 + std::string(5000, 'z') + "\r\nnext\n", { x255, "next" } },
        { "LongLastLine", "a\n" + x255 + std::string(3000, 'z'), { "a", x255 } },
        { "NulBytes", std::string("a\0b\n", 4), { std::string("a\0b", 3) } },
    };
}

class LineReaderTest : public ::testing::TestWithParam<TReaderCase>
{
};

TEST_P(LineReaderTest, SplitsAlikeWhateverThePieces)
{
    const TReaderCase &c = GetParam();
    // Pieces of one byte put the CR and the LF into different reads.
    for (std::size_t piece :
        { std::size_t(1), std::size_t(7), std::size_t(300), std::size_t(1) << 20 })
        for (std::size_t buffer : { std::size_t(0), std::size_t(4096), std::size_t(1) << 20 })
            EXPECT_EQ(ReadAll(c.data, piece, buffer), c.lines)
                << "piece " << piece << " buffer " << buffer;
}

INSTANTIATE_TEST_SUITE_P(Lines, LineReaderTest, ::testing::ValuesIn(ReaderCases()),
    [](const auto &tp) { return std::string(tp.param.name); });

TEST(LineReader, LinesAcrossManyBuffersKeepTheirOrder)
{
    std::string data;
    std::vector<std::string> expected;
    for (int i = 0; i < 20000; ++i) {
        // For i = 299 the line has 8 + 299 = 307 characters, so it is expected cut to 255.
        std::string l = "line " + std::to_string(i) + std::string(i % 300, '.');
        data += l + (i % 2 ? "\r\n" : "\n");
        expected.push_back(l.substr(0, 255));
    }
    EXPECT_EQ(ReadAll(data, 4093, 1024), expected);
}

} // namespace
