// A running tool's output as lines of text: split as the bytes arrive, colour codes
// removed, read as UTF-8 or in the configuration's code page.
#pragma once

#include "platform/codepages.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace keldo
{

// The terminal's escape sequences taken out of one line: CSI (ESC [ ... final byte, the
// colour codes), OSC (ESC ] ... BEL or ESC \) and the two-byte ESC forms. A carriage return
// inside a line starts it again, as on a terminal (progress counters keep their last state).
QByteArray StripTerminalCodes(QByteArrayView line);

// A line that is valid UTF-8 is UTF-8; any other is read in the code page.
QString DecodeOutputLine(QByteArrayView line, TTextEncoding codePage);

// One stream's bytes into lines. A line longer than kMaxLine is cut there, so a tool that
// never writes a line end cannot make the buffer grow without bound.
class TOutputLines
{
public:
    static constexpr qsizetype kMaxLine = 64 * 1024;

    explicit TOutputLines(TTextEncoding codePage = TTextEncoding::Windows1252)
        : m_codePage(codePage)
    {
    }
    // The complete lines in data (and those before it that were waiting for their end).
    QStringList Feed(QByteArrayView data);
    // What is left after the last line end, as a line of its own; empty when nothing is.
    QStringList Flush();

private:
    QString Line(QByteArrayView bytes) const;

    TTextEncoding m_codePage;
    QByteArray m_partial;
};

} // namespace keldo
