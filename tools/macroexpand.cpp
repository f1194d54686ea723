// ExpandToolMacros: directives out, window mode and question noted, macros replaced.
#include "tools/macroexpand.h"

namespace keldo
{

namespace
{

    // These are cut out wherever they occur, and the blanks around them stay: "make #WAIT all"
    // keeps two spaces. The flags for them come from FindToolDirectives, which has none for
    // #MHIDE.
    const QLatin1String kDirectives[] = {
        QLatin1String("#WAIT"),
        QLatin1String("#LOCK"),
        QLatin1String("#MHIDE"),
        QLatin1String("#NOMBOX"),
        QLatin1String("#SAVEALL"),
        QLatin1String("#SAVECUR"),
    };
    const QLatin1String kWindowDirectives[] = {
        QLatin1String("#WINMIN"),
        QLatin1String("#WINMAX"),
        QLatin1String("#WINHIDDEN"),
    };
    // The replacement order matters only for texts that look like two macros at once;
    // it is kept fixed so that a command means the same everywhere.
    const QLatin1String kMacros[] = {
        QLatin1String("$PROJDIR"),
        QLatin1String("$PROJFILE"),
        QLatin1String("$PROJFILW"),
        QLatin1String("$PROJFEXT"),
        QLatin1String("$PROJ2FILE"),
        QLatin1String("$PROJ2FILW"),
        QLatin1String("$PROJECT"),
        QLatin1String("$EDFILE"),
        QLatin1String("$EDFILW"),
    };
    const QLatin1String kQuestion("$?");

    // Replaces every occurrence of name in the written pieces by a piece of the given kind;
    // what a replacement inserts is never searched again.
    TCmdText ReplaceInText(const TCmdText &in, QLatin1String name, TCmdPiece::Kind kind,
        const QString &value, bool *found = nullptr)
    {
        // Only Text pieces are split; the others are copied through, which is what keeps inserted
        // values from being searched by later passes. For "a$EDFILE b" the match is at 1 and the
        // search resumes at 8, giving Text "a", the value, and Text " b".
        TCmdText out;
        for (const TCmdPiece &p : in) {
            if (p.kind != TCmdPiece::Text) {
                out.push_back(p);
                continue;
            }
            int from = 0;
            for (;;) {
                const int at = p.text.indexOf(name, from, Qt::CaseInsensitive);
                if (at < 0)
                    break;
                // The flag is only ever raised, so the caller must start it at false.
                if (found)
                    *found = true;
                // A match at the very start, or right after another, adds no empty Text piece.
                if (at > from)
                    out.push_back(TCmdPiece { TCmdPiece::Text, p.text.mid(from, at - from) });
                out.push_back(TCmdPiece { kind, value });
                from = at + name.size();
            }
            if (from < p.text.size())
                out.push_back(TCmdPiece { TCmdPiece::Text, p.text.mid(from) });
        }
        return out;
    }

} // namespace

QString CutAtFirstDot(const QString &name)
{
    // Without a separator this is -1, so the search for the dot starts at index 1.
    // "dir.d/main.v2.c" becomes "dir.d/main", because dots before the last separator are not
    // looked at, and ".profile" stays whole.
    const int sep = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    // A leading dot names a hidden file, not an extension.
    const int dot = name.indexOf(u'.', sep + 2);
    return dot < 0 ? name : name.left(dot);
}

// Names are joined by plain concatenation, so projtpath must bring its trailing separator and
// projext its dot. With "/w/", "main" and ".asm", $PROJFILE is "/w/main.asm", $PROJFILW "/w/main"
// and $PROJFEXT "asm".
QString MacroValue(const QString &macro, const TMacroContext &ctx)
{
    const QString m = macro.toUpper();
    const QString mainFile = ctx.projtpath + ctx.projname + ctx.projext;
    // The second file takes its directory and extension from the main project file; only the name
    // differs.
    const QString secondFile = ctx.projtpath + ctx.proj2name + ctx.projext;
    if (m == QLatin1String("$PROJDIR"))
        return ctx.projtpath;
    if (m == QLatin1String("$PROJFILE"))
        return mainFile;
    // The cut is made on the joined name, so a dot inside projname counts too: "io.v2" with ".asm"
    // ends as "io".
    if (m == QLatin1String("$PROJFILW"))
        return CutAtFirstDot(mainFile);
    if (m == QLatin1String("$PROJFEXT"))
        return ctx.projext.mid(1);
    if (m == QLatin1String("$PROJ2FILE"))
        return secondFile;
    if (m == QLatin1String("$PROJ2FILW"))
        return CutAtFirstDot(secondFile);
    if (m == QLatin1String("$PROJECT"))
        return ctx.projtpath + ctx.projname + QLatin1String(".pro");
    if (m == QLatin1String("$EDFILE"))
        return ctx.editedFile;
    if (m == QLatin1String("$EDFILW"))
        return CutAtFirstDot(ctx.editedFile);
    return {};
}

TExpansion ExpandToolMacrosPieces(const QString &text, const TMacroContext &ctx)
{
    TExpansion result;
    QString s = text;
    for (QLatin1String d : kDirectives)
        s.replace(d, QString(), Qt::CaseInsensitive);
    // The mode must be read before the loop below removes the window directives. With neither word
    // present it stays Normal.
    if (s.contains(QLatin1String("#WINMIN"), Qt::CaseInsensitive))
        result.windowMode = TShowMode::Minimized;
    else if (s.contains(QLatin1String("#WINMAX"), Qt::CaseInsensitive))
        result.windowMode = TShowMode::Maximized;
    for (QLatin1String d : kWindowDirectives)
        s.replace(d, QString(), Qt::CaseInsensitive);

    TCmdText pieces { TCmdPiece { TCmdPiece::Text, s } };
    // Each pass works on the pieces left by the one before. Text on the two sides of an inserted
    // value stays in separate pieces, so no macro name can form across it.
    for (QLatin1String m : kMacros)
        pieces = ReplaceInText(pieces, m, TCmdPiece::Value, MacroValue(m, ctx));
    // The question mark goes last, and a "$?" inside a file name is not taken for one, because
    // that name is already a Value piece. The empty Question piece holds the place for
    // WithQuestionAnswer.
    pieces = ReplaceInText(pieces, kQuestion, TCmdPiece::Question, QString(), &result.question);
    result.pieces = Normalized(pieces);
    return result;
}

QString ExpandToolMacros(
    const QString &text, const TMacroContext &ctx, TShowMode *mode, bool *question)
{
    const TExpansion e = ExpandToolMacrosPieces(text, ctx);
    if (mode)
        *mode = e.windowMode;
    if (question)
        *question = e.question;
    // Flattening gives up the border between written text and inserted values; callers that still
    // need it use ExpandToolMacrosPieces.
    return e.Text();
}

// Every Question piece gets the same answer. No macro pass follows, so a "$EDFILE" typed into the
// answer stays literal.
TCmdText WithQuestionAnswer(const TCmdText &text, const QString &answer)
{
    TCmdText out;
    for (const TCmdPiece &p : text) {
        if (p.kind == TCmdPiece::Question)
            out.push_back(TCmdPiece { TCmdPiece::Text, answer });
        else
            out.push_back(p);
    }
    return Normalized(out);
}

// Pass the text as written: expansion removes these words, so testing its result would find none
// of them. Being substring tests, they also accept a longer word such as "#WAITING".
TToolDirectives FindToolDirectives(const QString &params)
{
    TToolDirectives d;
    d.saveAll = params.contains(QLatin1String("#SAVEALL"), Qt::CaseInsensitive);
    d.saveCur = params.contains(QLatin1String("#SAVECUR"), Qt::CaseInsensitive);
    d.noMBox = params.contains(QLatin1String("#NOMBOX"), Qt::CaseInsensitive);
    d.wait = params.contains(QLatin1String("#WAIT"), Qt::CaseInsensitive);
    d.lock = params.contains(QLatin1String("#LOCK"), Qt::CaseInsensitive);
    return d;
}

} // namespace keldo
