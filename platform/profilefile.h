// Windows-style profile ("INI") files: case-insensitive names, 1023-character values,
// decimal or 0x integers, section erase and key lists, atomic CRLF writes.
#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace keldo
{

// One profile file held in memory. Reads see what the file held when it was opened
// plus this object's own changes; writes stay in memory until Save(), which replaces
// the file atomically (temporary file in the same directory, fsync, rename).
// Both CRLF and LF files are read; Save() writes CRLF. Text is read as UTF-8, with
// Latin-1 for lines that are not valid UTF-8, and written as UTF-8. A file that exists
// but cannot be read is never replaced: Save() then fails.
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
        QString text; // the raw line without its end
        QString key; // key of a key line, empty otherwise
        QString value; // raw value of a key line
    };
    struct Section {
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
};

} // namespace keldo
