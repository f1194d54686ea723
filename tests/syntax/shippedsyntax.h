// Shipped syntaxes built and compiled as the configuration loader does, and the classes they
// give a text, for the tests of this folder.
#pragma once

#include "editing/hlscript.h"
#include "editing/syntaxscript.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace keldo::test
{

inline QString ConfigDir()
{
    return QStringLiteral(KELDO_SOURCE_DIR "/data/configs/");
}
inline QString FixtureDir()
{
    return QStringLiteral(KELDO_SOURCE_DIR "/tests/syntax/");
}

// Builds and compiles a shipped syntax as the configuration loader does.
inline std::shared_ptr<const THlScript> Shipped(const QString &stem, const QString &macroFile = {})
{
    QTemporaryDir dir;
    const QString config = dir.path() + "/";
    for (const char *ext : { ".prl", ".wrd", ".epl" })
        QFile::copy(ConfigDir() + stem + ext, config + stem + ext);
    const auto r = BuildSyntaxScript(config, { stem + ".prl", stem + ".wrd", stem + ".epl" },
        stem.toUpper(), !macroFile.isEmpty(), macroFile);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    THlCompileError e;
    auto s = THlScript::CompileFile(r.scriptFile, &e);
    EXPECT_TRUE(s) << stem.toStdString() << ": line " << e.line << ": " << e.reason.toStdString();
    return s;
}

// The class names of a text's tokens, line by line, carrying the state.
struct TStyled {
    QByteArray text;
    std::vector<uint8_t> classes;
};

inline TStyled Style(const THlScript &s, const QByteArray &text)
{
    TStyled out { text, std::vector<uint8_t>(size_t(text.size()), 0) };
    int state = 0;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const uint8_t eol = s.StyleLine(
            text.constData() + start, int(end - start), state, out.classes.data() + start);
        if (end < text.size())
            out.classes[size_t(end)] = eol;
        start = end + 1;
    }
    return out;
}

// The class of the n-th occurrence (from 0) of token in the text; every byte of it must agree.
inline std::string ClassOf(
    const THlScript &s, const TStyled &st, const QByteArray &token, int n = 0)
{
    qsizetype at = -1;
    for (int i = 0; i <= n; ++i) {
        at = st.text.indexOf(token, at + 1);
        if (at < 0)
            return "<not found>";
    }
    const uint8_t c = st.classes[size_t(at)];
    for (qsizetype i = at; i < at + token.size(); ++i)
        if (st.classes[size_t(i)] != c)
            return "<mixed>";
    return s.Classes()[c].name.toStdString();
}

} // namespace keldo::test
