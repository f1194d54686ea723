// The speed bars and the tree stored into and restored from a configuration file.
#pragma once

#include "shell/core/barlayout.h"

#include <QString>
#include <optional>

namespace keldo
{

class TBarDocking;
class TProfileFile;
class TSpeedBar;
class TTray;

// SavePanels(n) into ini (the caller saves the file and reports a failed write): [Panels]
// Tree, [Panels] SBn and bar n's layout in its section. n is 1 ... 3.
void SavePanels(TProfileFile &ini, int n, const TSpeedBar &bar, bool treeInTray, bool barInPage,
    const QString &formClass = QStringLiteral("TMainWindow"));
// The read side: the layout of the bar's section applied to its buttons (which are shown, in
// what order); none when there is none (the bar is left as it is). The caller places the bar
// by [Panels] SBn and the layout's position.
std::optional<TSpeedBarLayout> RestoreSpeedBar(const TProfileFile &ini, TSpeedBar &bar,
    const QString &formClass = QStringLiteral("TMainWindow"));

// The end of LoadConfig for the panels: each bar's buttons from its layout section, each bar
// placed by [Panels] SBn (out of its page: at the layout's edge, the left one by default),
// and "tree in tray" from [Panels] Tree (tray may be null; it then places its tree). The
// docking tells nobody (no barPlaced, so nothing is written back while loading).
void LoadPanels(const TProfileFile &ini, TBarDocking &dock, TTray *tray,
    const QString &formClass = QStringLiteral("TMainWindow"));

} // namespace keldo
