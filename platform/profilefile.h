// Windows-style profile ("INI") files: case-insensitive names, 1023-character values,
// decimal or 0x integers, section erase and key lists, atomic CRLF writes.
#pragma once

#include "platform/codepages.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace keldo
{

// One profile file held in memory. Reads see what the file held when it was opened
// plus this object's own changes; writes stay in memory until Save(), which replaces
// the file atomically (temporary file in the same directory, fsync, rename).
// Both CRLF and LF files are read; Save() writes CRLF. A line is read as UTF-8 when it
// is valid UTF-8, else in the profile code page (a file written by Windows). A line
// that was not changed is written back byte for byte; a changed or new line is written
// in the code page when the file held such lines (and the page holds its characters),
// else in UTF-8. A file that exists but cannot be read is never replaced: Save() fails.
// The 8-bit code page of profile lines that are not UTF-8 (the program's setting;
// Windows-1252 until it is read).
void SetProfileCodePage(TTextEncoding encoding);
TTextEncoding ProfileCodePage();
// One line of a profile or list file: UTF-8 when valid, else the profile code page.
QString DecodeProfileLine(QByteArrayView raw);
// The bytes of a line: in the code page for a file of 8-bit lines when it can hold the
// text, else UTF-8.
QByteArray EncodeProfileLine(const QString &text, bool eightBitFile);
// Writes a file of lines (recent lists) with CRLF, atomically; a line whose text the old
// file held keeps that line's bytes. Fails with "Unable to write to <file>".
TResult WriteProfileLines(const QString &fileName, const QStringList &lines);
// Reads such a file's lines (LF or CRLF); a missing file gives none.
QStringList ReadProfileLines(const QString &fileName);

class TProfileFile
{
public:
    TProfileFile();
    explicit TProfileFile(const QString &fileName); // reads the file if it exists

    const QString &FileName() const { return m_fileName; }
    bool Exists() const { return m_existed; } // the file existed when opened
    void Reload(); // forget changes, read the file again

    // A value is at most the first 1023 characters of the text after "=", with
    // surrounding blanks and one pair of enclosing quotes removed. Missing key: the default.
    QString ReadString(const QString &section, const QString &key, const QString &def = {}) const;
    // Decimal, or hexadecimal after "0x"/"0X", optionally signed; anything else: the default.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // Read as an integer; non-zero is true.
    bool ReadBool(const QString &section, const QString &key, bool def) const;

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList ReadSections() const; // section names as written
    QStringList ReadSection(const QString &section) const; // key names, file order
    // key=value lines of a section in file order (each value as ReadString sees it).
    QVector<QPair<QString, QString>> ReadSectionValues(const QString &section) const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value); // decimal
    void WriteBool(const QString &section, const QString &key, bool value); // "1"/"0"
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);

    bool Modified() const { return m_modified; }
    // Writes the file when modified (creating its directory is the caller's business).
    TResult Save(); // fails with "Unable to write to <file>"

    // The Windows calls, each a read or a read-modify-write of the whole file.
    static QString GetString(
        const QString &file, const QString &section, const QString &key, const QString &def = {});
    static TResult PutString(
        const QString &file, const QString &section, const QString &key, const QString &value);

    // Parses an integer the way ReadInteger does; false when it is not a number.
    static bool ParseInteger(const QString &text, int *value);

private:
    struct Line {
        QByteArray raw; // the bytes read (when read)
        bool read = false; // as read: written back as raw
        QString text; // the line without its end
        QString key; // key of a key line, empty otherwise
        QString value; // raw value of a key line
    };
    struct Section {
        QByteArray rawHeader; // the header's bytes as read (empty for a new section)
        QString name; // as written; empty for lines before the first header
        QVector<Line> lines; // lines after the header
    };
    const Section *FindSection(const QString &name) const;
    Section *FindSection(const QString &name);
    static const Line *FindKey(const Section &s, const QString &key);
    void Parse(const QByteArray &data);
    QByteArray Serialise() const;

    QString m_fileName;
    QVector<Section> m_sections;
    bool m_existed = false;
    bool m_modified = false;
    bool m_readFailed = false; // the file exists but could not be read
    bool m_eightBit = false; // some line was not UTF-8: new lines go in the code page
};

} // namespace keldo
