// The speed bars and the tree stored into and restored from a configuration file.
#include "shell/layout/layoutstore.h"

#include "platform/profilefile.h"
#include "shell/layout/tbardocking.h"
#include "shell/layout/tspeedbar.h"
#include "shell/layout/ttray.h"

namespace keldo
{

// Moves the state of the speed bars and the tree switch between the widgets and a configuration
// file. Each bar's section name is derived from its object name and formClass, so saving and
// restoring must use the same pair to find the same section.
void SavePanels(TProfileFile &ini, int n, const TSpeedBar &bar, bool treeInTray, bool barInPage,
    const QString &formClass)
{
    WritePanelSwitches(ini, n, treeInTray, barInPage);
    WriteSpeedBarLayout(ini, SpeedBarSection(bar.objectName(), formClass), bar.Layout());
}

std::optional<TSpeedBarLayout> RestoreSpeedBar(
    const TProfileFile &ini, TSpeedBar &bar, const QString &formClass)
{
    auto l = ReadSpeedBarLayout(ini, SpeedBarSection(bar.objectName(), formClass));
    if (l)
        bar.ApplyLayout(*l);
    return l;
}

void LoadPanels(const TProfileFile &ini, TBarDocking &dock, TTray *tray, const QString &formClass)
{
    const TPanelSwitches sw = ReadPanelSwitches(ini);
    for (int n = 1; n <= TBarDocking::BarCount; ++n) {
        TSpeedBar *bar = dock.Bar(n);
        if (!bar)
            continue;
        const auto l = RestoreSpeedBar(ini, *bar, formClass);
        // Bars count from 1 but the inPage switches from 0. The restored position matters only for
        // a bar that is out of its page.
        dock.Place(n, sw.inPage[n - 1], l ? l->position : TBarEdge::Left);
    }
    if (tray)
        tray->SetTreeInTray(sw.tree);
}

} // namespace keldo
