// Tool macros and directives: $PROJFILE, $EDFILE, ... replaced by names, #WAIT, #LOCK, ...
// recognised and removed. Pure text work; the context comes in as an argument.
#pragma once

#include "platform/process.h"
#include "tools/cmdline.h"

#include <QString>

namespace keldo
{

// What the macros are expanded from: the project globals and the file of the active
// editor window when the run started (empty when there is none).
struct TMacroContext {
    QString projtpath; // project directory with its trailing separator
    QString projname; // main file name without extension
    QString projext; // main file extension with its dot
    QString proj2name; // second project file announced by the include scan
    QString editedFile; // full name of the edited file, or empty
};

// The result of one expansion: the pieces (written text and inserted values kept apart),
// the window mode that #WINMIN/#WINMAX set, and whether "$?" occurred.
struct TExpansion {
    TCmdText pieces;
    TShowMode windowMode = TShowMode::Normal;
    bool question = false;

    QString Text() const { return PlainText(pieces); }
};

// Directives and macros are matched without regard to case; everything else keeps its
// case. In this order: remove #WAIT, #LOCK, #MHIDE, #NOMBOX, #SAVEALL, #SAVECUR; window
// mode from #WINMIN (wins) or #WINMAX; remove #WINMIN, #WINMAX, #WINHIDDEN; replace
// $PROJDIR, $PROJFILE, $PROJFILW, $PROJFEXT, $PROJ2FILE, $PROJ2FILW, $PROJECT, $EDFILE,
// $EDFILW; note and remove "$?". Inserted values are never scanned again.
TExpansion ExpandToolMacrosPieces(const QString &text, const TMacroContext &ctx);

// The same as one text (for names such as a working directory or a filter's input, and
// for the quick view). mode and question may be null.
QString ExpandToolMacros(const QString &text, const TMacroContext &ctx, TShowMode *mode = nullptr,
    bool *question = nullptr);

// Puts the answer to "Tools parametr" where "$?" stood; it is written text, split like
// the rest of the line. Without an answer the marks simply vanish.
TCmdText WithQuestionAnswer(const TCmdText &text, const QString &answer);

// The value of one macro (name with its "$", any case); empty for an unknown name.
QString MacroValue(const QString &macro, const TMacroContext &ctx);
// A name up to its extension: cut at the first "." of the file-name part.
QString CutAtFirstDot(const QString &name);

// The directives that act from a tool's Params (plain substring tests, any case).
struct TToolDirectives {
    bool saveAll = false; // #SAVEALL
    bool saveCur = false; // #SAVECUR
    bool noMBox = false; // #NOMBOX
    bool wait = false; // #WAIT
    bool lock = false; // #LOCK
};
TToolDirectives FindToolDirectives(const QString &params);

} // namespace keldo
