// Speed-bar layout sections and the [Panels] switches of a configuration file: the
// widget-free half of the layout storage (the bars themselves are in shell/layout).
#pragma once

#include "shell/core/layoutrules.h"

#include <QList>
#include <QString>
#include <optional>

namespace keldo
{

class TProfileFile;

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

// [Panels] Tree and SBn (n is 1 ... 3), as SavePanels writes them.
void WritePanelSwitches(TProfileFile &ini, int n, bool treeInTray, bool barInPage);

} // namespace keldo
