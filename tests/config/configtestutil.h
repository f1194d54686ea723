// Helpers of the configuration tests: a temporary directory with files written into it.
#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

// A test name made of a case's description: letters and digits, the rest "_".
inline std::string CaseName(const char *what)
{
    std::string s = what;
    for (char &ch : s)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return s;
}

class TTempDir
{
public:
    TTempDir() { EXPECT_TRUE(m_dir.isValid()); }
    QString Path(const QString &name = {}) const
    {
        return name.isEmpty() ? m_dir.path() + u'/' : m_dir.path() + u'/' + name;
    }
    QString Write(const QString &name, const QByteArray &text) const
    {
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write(text);
        return Path(name);
    }
    QByteArray Read(const QString &name) const
    {
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};
