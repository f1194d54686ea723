// Speed-bar layouts and the [Panels] switches in a profile file (a configuration file).
#pragma once

#include "shell/core/layoutrules.h"

#include <QList>
#include <QString>
#include <optional>

namespace keldo
{

class TBarDocking;
class TProfileFile;
class TSpeedBar;
class TTray;

// One visible button of a stored layout.
struct TButtonPlace {
    QString name;
    int left = 0;
    int top = 0;
    bool operator==(const TButtonPlace &) const = default;
};

// What a layout section holds. Buttons that are not listed are hidden.
struct TSpeedBarLayout {
    static constexpr int CurrentVersion = 1;
    TBarEdge position = TBarEdge::Top;
    int width = 0;
    int version = CurrentVersion;
    int btnWidth = 0;
    int btnHeight = 0;
    QList<TButtonPlace> buttons;
    bool operator==(const TSpeedBarLayout &) const = default;
};

// The section of a bar: the class name of the form that holds it and the bar's name.
QString SpeedBarSection(
    const QString &barName, const QString &formClass = QStringLiteral("TMainWindow"));

// Erases the section and writes it anew.
void WriteSpeedBarLayout(TProfileFile &ini, const QString &section, const TSpeedBarLayout &layout);
// None when the section is missing, of another version or holds no usable count.
std::optional<TSpeedBarLayout> ReadSpeedBarLayout(const TProfileFile &ini, const QString &section);

// [Panels]: Tree and SB1 ... SB3, all default 1.
struct TPanelSwitches {
    bool tree = true;
    bool inPage[3] = { true, true, true };
};
TPanelSwitches ReadPanelSwitches(const TProfileFile &ini);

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
