// Speed-bar layout sections and the [Panels] switches, read and written through a profile file.
#include "shell/core/barlayout.h"

#include "platform/profilefile.h"

namespace keldo
{

namespace
{
    // Converts speed-bar layouts and panel switches to and from profile file entries. The layout
    // writer and reader must agree on the key names and on button numbers that start at 1. The
    // reader refuses a whole section over its version or count, but drops a single malformed
    // button and goes on. The panel switches share one section, with a key for each bar.
    const QString kPanels = QStringLiteral("Panels");

    QString BarKey(int n)
    {
        return QStringLiteral("SB%1").arg(n);
    }
} // namespace

// Joined without a separator: "TMainWindow" and "Bar1" give "TMainWindowBar1".
QString SpeedBarSection(const QString &barName, const QString &formClass)
{
    return formClass + barName;
}

void WriteSpeedBarLayout(TProfileFile &ini, const QString &section, const TSpeedBarLayout &layout)
{
    // Erasing first removes leftover keys; going from five buttons to three would otherwise leave
    // Button4 and Button5 behind.
    ini.EraseSection(section);
    ini.WriteInteger(section, QStringLiteral("Position"), int(layout.position));
    ini.WriteInteger(section, QStringLiteral("Width"), layout.width);
    ini.WriteInteger(section, QStringLiteral("Version"), layout.version);
    ini.WriteInteger(section, QStringLiteral("BtnWidth"), layout.btnWidth);
    ini.WriteInteger(section, QStringLiteral("BtnHeight"), layout.btnHeight);
    ini.WriteInteger(section, QStringLiteral("Count"), int(layout.buttons.size()));
    for (int i = 0; i < layout.buttons.size(); ++i) {
        const TButtonPlace &b = layout.buttons[i];
        ini.WriteString(section, QStringLiteral("Button%1").arg(i + 1),
            QStringLiteral("%1,%2,%3").arg(b.name).arg(b.left).arg(b.top));
    }
}

std::optional<TSpeedBarLayout> ReadSpeedBarLayout(const TProfileFile &ini, const QString &section)
{
    if (!ini.SectionExists(section))
        return std::nullopt;
    TSpeedBarLayout l;
    l.version = ini.ReadInteger(section, QStringLiteral("Version"), -1);
    // The default of -1 makes a missing count fail the test below, while a stored 0 is valid and
    // means that no button is visible.
    const int count = ini.ReadInteger(section, QStringLiteral("Count"), -1);
    if (l.version != TSpeedBarLayout::CurrentVersion || count < 0)
        return std::nullopt;
    const int position = ini.ReadInteger(section, QStringLiteral("Position"), 0);
    // A bar never sits at the bottom; an unknown value is the top.
    l.position = position == int(TBarEdge::Left) ? TBarEdge::Left
        : position == int(TBarEdge::Right)       ? TBarEdge::Right
                                                 : TBarEdge::Top;
    l.width = ini.ReadInteger(section, QStringLiteral("Width"), 0);
    l.btnWidth = ini.ReadInteger(section, QStringLiteral("BtnWidth"), 0);
    l.btnHeight = ini.ReadInteger(section, QStringLiteral("BtnHeight"), 0);
    for (int i = 1; i <= count; ++i) {
        const QString v = ini.ReadString(section, QStringLiteral("Button%1").arg(i));
        // name,left,top: the name is everything before the last two commas.
        const int c2 = int(v.lastIndexOf(u','));
        // Searching from the right lets a name contain commas: "Save,As,24,0" has c2 = 10 and c1 =
        // 7, giving "Save,As", 24 and 0. The c2 > 0 test matters because a start of -1 would
        // search from the end again.
        const int c1 = c2 > 0 ? int(v.lastIndexOf(u',', c2 - 1)) : -1;
        if (c1 <= 0)
            continue;
        TButtonPlace b;
        b.name = v.left(c1).trimmed();
        // The button is added only after both numbers parse and the trimmed name is not empty, so
        // no half-read place reaches the list.
        if (!TProfileFile::ParseInteger(v.mid(c1 + 1, c2 - c1 - 1).trimmed(), &b.left)
            || !TProfileFile::ParseInteger(v.mid(c2 + 1).trimmed(), &b.top) || b.name.isEmpty())
            continue;
        l.buttons << b;
    }
    return l;
}

TPanelSwitches ReadPanelSwitches(const TProfileFile &ini)
{
    TPanelSwitches s;
    s.tree = ini.ReadBool(kPanels, QStringLiteral("Tree"), true);
    for (int n = 1; n <= 3; ++n)
        s.inPage[n - 1] = ini.ReadBool(kPanels, BarKey(n), true);
    return s;
}

// Updates the tree switch and one bar's switch; the keys of the other two bars keep their values.
// The range of n is checked only where asserts are enabled.
void WritePanelSwitches(TProfileFile &ini, int n, bool treeInTray, bool barInPage)
{
    Q_ASSERT(n >= 1 && n <= 3);
    ini.WriteBool(kPanels, QStringLiteral("Tree"), treeInTray);
    ini.WriteBool(kPanels, BarKey(n), barInPage);
}

} // namespace keldo
