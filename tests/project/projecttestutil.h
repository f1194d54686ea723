// Helpers of the project tests: files in a temporary directory, trees as text.
#pragma once

#include "project/includescan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <string>

namespace keldo::test
{

// Writes bytes exactly as given (no line-end conversion), creating directories.
inline void WriteBytes(const QString &file, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + file.toStdString());
    f.write(bytes);
}

inline QByteArray ReadBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lines joined with CR LF, as a Windows program writes them.
inline QByteArray Crlf(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines)
        out += l.toUtf8() + "\r\n";
    return out;
}

inline void DumpNode(const TTreeNode &n, const QString &projtpath, QString &out)
{
    QString text = n.text;
    if (!projtpath.isEmpty() && text.startsWith(projtpath))
        text = QStringLiteral("<proj>/") + text.mid(projtpath.size());
    out += QString(n.depth * 2, u' ') + text;
    if (n.repeated)
        out += QStringLiteral("  [repeated]");
    out += u'\n';
    for (const TTreeNode &c : n.children)
        DumpNode(c, projtpath, out);
}

// One line per node, indented two spaces a level; the project directory shows as <proj>/.
inline QString DumpTree(const TProjectTree &tree, const QString &projtpath = {})
{
    QString out;
    for (const TTreeNode &n : tree.nodes)
        DumpNode(n, projtpath, out);
    return out;
}

inline TTreeSettings Settings(
    QStringList treeStrings, QStringList cancel, QString fileDelims = QStringLiteral("\"<>"))
{
    TTreeSettings s;
    s.treeStrings = std::move(treeStrings);
    s.cancelDelims = std::move(cancel);
    s.fileDelims = std::move(fileDelims);
    return s;
}

} // namespace keldo::test

// Readable QString output in gtest messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
