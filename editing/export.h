// Save as HTML and RTF: the text with the highlighting of its window, in a format a browser
// or a word processor shows with the editor's colours.
#pragma once

#include "editing/hlscript.h"
#include "platform/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace keldo
{

// The look of one token class, colours resolved (0xRRGGBB).
struct TExportLook {
    quint32 fore = 0x000000;
    quint32 back = 0xFFFFFF;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct TExportSource {
    QByteArrayView utf8; // the text as the editor holds it
    const THlScript *script = nullptr; // null: plain text, every character the default class
    std::vector<TExportLook> looks; // by class; class 0 is the default look
    QString title; // the document name
    QString fontFamily = QStringLiteral("Courier New");
    int fontPoints = 10;
    int tabWidth = 8;
};

// A complete HTML document in UTF-8 with a meta charset, the text in one <pre>.
QByteArray ExportHtml(const TExportSource &src);
// An RTF document: a colour table of the looks, characters beyond ASCII as \u escapes.
QByteArray ExportRtf(const TExportSource &src);

enum class TExportFormat { Html, Rtf };
// Writes the document atomically (the file is whole or as it was). A large text is made in
// pieces on several threads, written in order while the next ones are made.
TResult ExportToFile(const QString &fileName, const TExportSource &src, TExportFormat format);

} // namespace keldo
