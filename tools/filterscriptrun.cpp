// A filter run: resolving the script and the tool's output file, reading it line by line
// through a compiled script, and writing the error file.
#include "tools/filterscript.h"

#include "platform/paths.h"
#include "tools/messages.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace keldo
{

namespace
{

    // Reads a file in large blocks and hands out its lines (LF or CRLF) as byte views.
    class TLineReader
    {
    public:
        // The device is held by reference and must be open already and outlive the reader.
        explicit TLineReader(QIODevice &f)
            : m_file(f)
        {
        }
        // The view points into m_buf, so it holds only until the following call, which may shift
        // or reallocate the buffer; callers decode it at once. "a\nb" gives "a" and "b", while
        // "a\n" gives just "a". A CR before the LF stays in the view for DecodeToolLine to drop.
        bool Next(QByteArrayView *line)
        {
            for (;;) {
                const qsizetype nl = m_buf.indexOf('\n', m_pos);
                if (nl >= 0) {
                    *line = QByteArrayView(m_buf).sliced(m_pos, nl - m_pos);
                    m_pos = nl + 1;
                    return true;
                }
                if (m_eof) {
                    if (m_pos < m_buf.size()) {
                        *line = QByteArrayView(m_buf).sliced(m_pos);
                        m_pos = m_buf.size();
                        return true;
                    }
                    return false;
                }
                // Dropping the consumed bytes leaves just the unfinished line at the front. A line
                // longer than one block therefore keeps growing the buffer until its LF turns up.
                m_buf.remove(0, m_pos);
                m_pos = 0;
                const qsizetype old = m_buf.size();
                m_buf.resize(old + kBlock);
                const qint64 got = m_file.read(m_buf.data() + old, kBlock);
                // A read error is handled like the end of the file, so the unfinished tail still
                // goes out as a line before Next returns false. Callers must ask Failed()
                // afterwards to tell the two endings apart.
                if (got < 0) {
                    m_failed = true;
                    m_buf.resize(old);
                    m_eof = true;
                    continue;
                }
                m_buf.resize(old + got);
                if (got == 0)
                    m_eof = true;
            }
        }
        bool Failed() const { return m_failed; }

    private:
        static constexpr qsizetype kBlock = 1 << 16;
        QIODevice &m_file;
        QByteArray m_buf;
        qsizetype m_pos = 0;
        bool m_eof = false;
        bool m_failed = false;
    };

    QString UnableToWrite(const QString &name)
    {
        return QStringLiteral("Unable to write to %1").arg(name);
    }

} // namespace

// The script is loaded whole or not at all: lines read before a read error are discarded in favour
// of the error text.
TResultOf<QStringList> LoadFilterScript(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return TResultOf<QStringList>::Error(f.errorString());
    QStringList lines;
    TLineReader reader(f);
    QByteArrayView raw;
    while (reader.Next(&raw))
        lines.append(DecodeToolLine(raw));
    if (reader.Failed())
        return TResultOf<QStringList>::Error(f.errorString());
    return lines;
}

// The order protects the error file: a script that did not compile, or an input that cannot be
// opened, returns before the file is truncated.
TFilterRunResult RunCompiledFilter(const TFilterScript &script, const QString &inputFile,
    const QString &errorFile, int messageLimit)
{
    TFilterRunResult r;
    r.inputFile = inputFile;
    if (!script.CompileError().isEmpty()) {
        r.status = TFilterRunStatus::Failed;
        r.message = script.CompileError();
        return r;
    }
    QFile inFile(inputFile);
    if (!inFile.open(QIODevice::ReadOnly)) {
        r.status = TFilterRunStatus::Failed;
        r.message = inFile.errorString();
        return r;
    }
    // A tool that writes its output straight into the error file: creating the error file
    // would empty the input before it is read, so read it first.
    QBuffer inCopy;
    QIODevice *inDevice = &inFile;
    const QString canonicalIn = QFileInfo(inputFile).canonicalFilePath();
    // Canonical paths resolve links and relative parts, so two spellings of one file compare
    // equal. The path is empty for a file that does not exist, hence the first test.
    if (!canonicalIn.isEmpty() && canonicalIn == QFileInfo(errorFile).canonicalFilePath()) {
        inCopy.setData(inFile.readAll());
        // readAll has no failure result of its own, so the device is asked. Returning here leaves
        // the shared file's contents in place.
        if (inFile.error() != QFileDevice::NoError) {
            r.status = TFilterRunStatus::Failed;
            r.message = inFile.errorString();
            return r;
        }
        inFile.close();
        inCopy.open(QIODevice::ReadOnly);
        inDevice = &inCopy;
    }
    QFile out(errorFile);
    // The file is created even when the script yields no message, so such a run leaves an empty
    // error file.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        r.status = TFilterRunStatus::Failed;
        r.message = UnableToWrite(errorFile);
        return r;
    }
    QByteArray pending;
    // Returns false on a short write and clears the batch either way. Success means only that
    // QFile took the bytes; they may still sit in its buffer.
    auto flush = [&]() {
        if (pending.isEmpty())
            return true;
        const bool ok = out.write(pending) == pending.size();
        pending.clear();
        return ok;
    };
    TLineReader reader(*inDevice);
    QByteArrayView raw;
    while (reader.Next(&raw)) {
        const TFilterLineResult line = script.Run(DecodeToolLine(raw));
        // A script error ends the run, but the messages collected before it are still written
        // below.
        if (!line.ok()) {
            r.status = TFilterRunStatus::Failed;
            r.message = line.error;
            break;
        }
        // A line without output is dropped and does not count towards the limit.
        if (line.output.isEmpty())
            continue;
        pending += line.output.toUtf8();
        pending += '\n';
        ++r.messageCount;
        if (pending.size() >= (1 << 16) && !flush()) {
            r.status = TFilterRunStatus::Failed;
            r.message = UnableToWrite(errorFile);
            return r;
        }
        // The test comes after the append, so with a limit of 100 the run stops once message 101
        // is in the file. A loader using the same limit can then still see that it was exceeded.
        if (r.messageCount > messageLimit)
            break;
    }
    // A script error on the tail line handed out after a read error keeps its own message.
    if (reader.Failed() && r.status == TFilterRunStatus::Done) {
        r.status = TFilterRunStatus::Failed;
        r.message = inDevice->errorString();
    }
    // The second flush empties QFile's buffer, where a full disk may first show. A write failure
    // replaces any earlier status and message.
    if (!flush() || !out.flush()) {
        r.status = TFilterRunStatus::Failed;
        r.message = UnableToWrite(errorFile);
    }
    return r;
}

// The input is checked before the script, so when both are missing the result is InputMissing.
TFilterRunResult RunFilterScript(const TFilterRunParams &params)
{
    TFilterRunResult r;
    // An empty working directory is the root directory.
    const QString dir = params.workDir.isEmpty() ? PathSepStr() : WithTrailingSep(params.workDir);
    QString input = params.input;
    if (DirectoryPart(input).isEmpty())
        input = dir + input;
    // The name as tried is kept for the failure results; a completed lookup passes the resolved
    // name on to RunCompiledFilter, which records that instead.
    r.inputFile = input;
    const QString inputFile = ResolveExistingPath(input);
    if (inputFile.isEmpty() || !QFileInfo(inputFile).isFile()) {
        r.status = TFilterRunStatus::InputMissing;
        r.message = QStringLiteral("File <<%1>> not found or invalid parametr").arg(input);
        return r;
    }
    QString scriptName = params.script;
    if (DirectoryPart(scriptName).isEmpty())
        scriptName = WithTrailingSep(params.configPath) + scriptName;
    const QString scriptFile = ResolveExistingPath(scriptName);
    r.scriptFile = scriptFile.isEmpty() ? scriptName : scriptFile;
    if (scriptFile.isEmpty() || !QFileInfo(scriptFile).isFile()) {
        r.status = TFilterRunStatus::ScriptMissing;
        return r;
    }
    const TResultOf<QStringList> lines = LoadFilterScript(scriptFile);
    if (!lines) {
        r.status = TFilterRunStatus::Failed;
        r.message = lines.Error();
        return r;
    }
    const TFilterScript script = TFilterScript::Compile(lines.Value());
    TFilterRunResult run
        = RunCompiledFilter(script, inputFile, params.errorFile, params.messageLimit);
    // RunCompiledFilter gets a compiled script and does not know its file, so the name is filled
    // in here.
    run.scriptFile = r.scriptFile;
    return run;
}

} // namespace keldo
