// Builds the generated highlighting script from a syntax's defining files, and the case scan.
#include "editing/syntaxscript.h"

#include "editing/hlscript.h"
#include "platform/paths.h"

#include <QFile>
#include <QSaveFile>

namespace keldo
{

namespace
{

    // The lines of a file as bytes, whatever their line ends (CR LF, LF or CR).
    bool ReadLines(const QString &fileName, QList<QByteArray> &lines)
    {
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray all = f.readAll();
        lines.clear();
        qsizetype start = 0;
        const qsizetype n = all.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char c = all[i];
            if (c != '\n' && c != '\r')
                continue;
            lines.append(all.mid(start, i - start));
            // The LF of a CR LF pair is skipped here, so the pair ends one line: "a\r\n\r\nb"
            // gives "a", "" and "b", with no extra empty lines in between.
            if (c == '\r' && i + 1 < n && all[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        // A last line without a line end is kept. Text that ends with a line end adds no empty
        // line after it, and an empty file gives no lines at all.
        if (start < n)
            lines.append(all.mid(start));
        return true;
    }

    // configpath + name as it exists on disk, or empty.
    QString Existing(const QString &configpath, const QString &name)
    {
        if (name.isEmpty())
            return {};
        return ResolveExistingPath(configpath + NativeSeparators(name));
    }

} // namespace

TSyntaxBuildResult BuildSyntaxScript(const QString &configpath, const TSyntaxFileNames &names,
    const QString &languageName, bool withMacros, const QString &macroFile)
{
    TSyntaxBuildResult r;
    const QString prolog = Existing(configpath, names.prolog);
    const QString dictionary = Existing(configpath, names.dictionary);
    const QString epilog = Existing(configpath, names.epilog);
    // The three files are looked up before anything is read, so a missing one leaves the script of
    // an earlier build in place. writeFailed stays false on this path.
    if (prolog.isEmpty() || dictionary.isEmpty() || epilog.isEmpty()) {
        r.error = QStringLiteral("Syntax error, Prolog: ") + names.prolog
            + QStringLiteral(", Dictionary: ") + names.dictionary + QStringLiteral(", Epilog: ")
            + names.epilog;
        return r;
    }

    QList<QByteArray> part;
    QByteArray out;
    // Adds a file to out line by line with CR LF, so pieces with different line ends join evenly
    // and a last line without an end cannot run into the next piece.
    auto copy = [&](const QString &file) {
        if (!ReadLines(file, part))
            return false;
        for (const QByteArray &line : part) {
            out += line;
            out += "\r\n";
        }
        return true;
    };
    auto unreadable = [&](const QString &file) {
        r.error = QStringLiteral("Cannot open file %1").arg(file);
        r.writeFailed = true;
        return r;
    };

    r.caseSensitive = DictionaryIsCaseSensitive(dictionary);
    if (!copy(prolog))
        return unreadable(prolog);
    out += "%%language\r\n";
    out += "Name" + QByteArray(22, ' ') + "='" + languageName.toUtf8() + "'\r\n";
    if (!copy(dictionary))
        return unreadable(dictionary);
    if (withMacros) {
        const QString mac = macroFile.isEmpty() ? QString() : ResolveExistingPath(macroFile);
        // A macro file that does not exist is skipped, but one that exists and cannot be read
        // fails the build.
        if (!mac.isEmpty() && !copy(mac))
            return unreadable(mac);
    }
    if (!copy(epilog))
        return unreadable(epilog);

    const QString scriptFile = ResolvePathOrSelf(configpath + QLatin1String(kSyntaxScriptName));
    QSaveFile f(scriptFile);
    // QSaveFile replaces the target only in commit(), so a failed open or a short write leaves the
    // previous script as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit()) {
        r.error = QStringLiteral("Unable to write to %1").arg(scriptFile);
        r.writeFailed = true;
        return r;
    }
    r.ok = true;
    r.scriptFile = scriptFile;
    return r;
}

bool DictionaryIsCaseSensitive(const QString &fileName)
{
    QList<QByteArray> lines;
    const QString existing = ResolveExistingPath(fileName);
    if (existing.isEmpty() || !ReadLines(existing, lines))
        return false;
    TCaseScan scan;
    // Lines are fed until the scan reports that it has its answer; later lines cannot change it.
    for (const QByteArray &line : lines)
        if (scan.Feed(line))
            return scan.Result();
    return false;
}

} // namespace keldo
