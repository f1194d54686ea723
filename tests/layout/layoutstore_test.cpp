// Layout storage: the speed-bar sections and [Panels] keys written to and read from a file.
#include "shell/layout/layoutstore.h"
#include "shell/layout/tspeedbar.h"

#include "platform/profilefile.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace keldo;

namespace
{

// Every test gets its own temporary directory with a small configuration in it, so what one test
// writes cannot reach another.
class LayoutStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("a51.cfg"));
        // A configuration with other sections that must survive.
        QFile f(file);
        // The text reaches the disk when f goes out of scope at the end of SetUp, before a test
        // body opens the same file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The old section has three entries and starts with Version and Count. Both facts matter
        // later: leftovers or an unchanged key order would show that a section had been patched
        // instead of replaced.
        f.write("[General]\r\nName=A51\r\n[TMainWindowSB1]\r\nVersion=1\r\nCount=3\r\n"
                "Button1=Stale,1,1\r\nButton2=Stale,2,2\r\nButton3=Stale,3,3\r\n");
    }

    // A bar with two sections: File (FileNew, FileLoad, FileSaveAs hidden), Edit (Undo, Cut).
    std::unique_ptr<TSpeedBar> MakeBar()
    {
        // Each call builds the same default bar. One can be customized and saved, and a second one
        // then shows what restoring alone brings back.
        auto bar = std::make_unique<TSpeedBar>(QStringLiteral("SB1"), QStringLiteral("Main"), 4);
        const int f = bar->AddSection(QStringLiteral("File"));
        bar->AddButton(f, QStringLiteral("FileNew"), QStringLiteral("FileNew"), {});
        bar->AddButton(f, QStringLiteral("FileLoad"), QStringLiteral("Open File"), {});
        bar->AddButton(f, QStringLiteral("FileSaveAs"), QStringLiteral("SaveAs"), {}, true);
        const int e = bar->AddSection(QStringLiteral("Edit"));
        bar->AddButton(e, QStringLiteral("UndoBtn"), QStringLiteral("Undo"), {});
        bar->AddButton(e, QStringLiteral("CutBtn"), QStringLiteral("Cut"), {});
        return bar;
    }

    // Lists the names of the shown buttons in the order of Buttons(), so one comparison checks
    // both visibility and order.
    static QStringList Shown(const TSpeedBar &bar)
    {
        QStringList names;
        for (QAction *a : bar.Buttons())
            if (bar.IsShown(a))
                names << a->objectName();
        return names;
    }

    QTemporaryDir dir;
    QString file;
};

TEST_F(LayoutStore, SectionNameIsFormClassAndBarName)
{
    EXPECT_EQ(SpeedBarSection(QStringLiteral("SB2")), QStringLiteral("TMainWindowSB2"));
    EXPECT_EQ(SpeedBarSection(QStringLiteral("SB1"), QStringLiteral("TOther")),
        QStringLiteral("TOtherSB1"));
}

TEST_F(LayoutStore, LayoutRoundTripThroughTheFile)
{
    // The last name contains a comma on purpose. An entry is name,left,top, so reading has to take
    // the two numbers from the end: "Tree,Odd,4,52" must give the name "Tree,Odd".
    TSpeedBarLayout l;
    l.position = TBarEdge::Left;
    l.width = 31;
    l.btnWidth = 25;
    l.btnHeight = 24;
    l.buttons = { { QStringLiteral("FileNew"), 4, 4 }, { QStringLiteral("Find_Btn"), 4, 28 },
        { QStringLiteral("Tree,Odd"), 4, 52 } };
    {
        // The writer lives in its own block and is saved there. The checks below use a second
        // object that reads the file, so they test what is on disk and not what is in memory.
        TProfileFile ini(file);
        WriteSpeedBarLayout(ini, QStringLiteral("TMainWindowSB1"), l);
        ASSERT_TRUE(ini.Save());
    }
    const TProfileFile back(file);
    // The section is asked for in lower case although it was written in mixed case: section names
    // are matched without regard to case.
    const auto read = ReadSpeedBarLayout(back, QStringLiteral("tmainwindowsb1"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, l);
    // The section was written anew: the stale entries are gone, the format is name,left,top.
    EXPECT_EQ(back.ReadString(QStringLiteral("TMainWindowSB1"), QStringLiteral("Count")), "3");
    EXPECT_EQ(back.ReadString(QStringLiteral("TMainWindowSB1"), QStringLiteral("Button2")),
        "Find_Btn,4,28");
    // The edge is stored as its number, and Left is 2. Renumbering TBarEdge would change the
    // meaning of files already written.
    EXPECT_EQ(back.ReadString(QStringLiteral("TMainWindowSB1"), QStringLiteral("Position")), "2");
    // Pins the key order as well. In the old section Version stood first; here Position leads.
    EXPECT_EQ(back.ReadSection(QStringLiteral("TMainWindowSB1")),
        (QStringList { "Position", "Width", "Version", "BtnWidth", "BtnHeight", "Count", "Button1",
            "Button2", "Button3" }));
    EXPECT_EQ(back.ReadString(QStringLiteral("General"), QStringLiteral("Name")), "A51");
}

TEST_F(LayoutStore, UnusableSectionsAreNotRestored)
{
    TProfileFile ini(file);
    // A section that is not in the file gives no layout at all, which a caller can tell from a
    // layout with no buttons.
    EXPECT_FALSE(ReadSpeedBarLayout(ini, QStringLiteral("TMainWindowSB3")).has_value());
    ini.WriteString(
        QStringLiteral("TMainWindowSB2"), QStringLiteral("Version"), QStringLiteral("7"));
    ini.WriteString(QStringLiteral("TMainWindowSB2"), QStringLiteral("Count"), QStringLiteral("0"));
    EXPECT_FALSE(ReadSpeedBarLayout(ini, QStringLiteral("TMainWindowSB2")).has_value())
        << "another version";
    // Broken button entries are skipped; a bottom position reads as the top.
    ini.EraseSection(QStringLiteral("TMainWindowSB2"));
    ini.WriteString(
        QStringLiteral("TMainWindowSB2"), QStringLiteral("Version"), QStringLiteral("1"));
    ini.WriteString(
        QStringLiteral("TMainWindowSB2"), QStringLiteral("Position"), QStringLiteral("1"));
    // Count promises four entries, but one is usable: Button2 has a letter for its left position,
    // Button3 has no numbers, and Button4 is never written. The reader must get past all three
    // without giving up the section.
    ini.WriteString(QStringLiteral("TMainWindowSB2"), QStringLiteral("Count"), QStringLiteral("4"));
    ini.WriteString(
        QStringLiteral("TMainWindowSB2"), QStringLiteral("Button1"), QStringLiteral("SBR00,3,3"));
    ini.WriteString(
        QStringLiteral("TMainWindowSB2"), QStringLiteral("Button2"), QStringLiteral("SBR01,x,3"));
    ini.WriteString(
        QStringLiteral("TMainWindowSB2"), QStringLiteral("Button3"), QStringLiteral("nocomma"));
    const auto l = ReadSpeedBarLayout(ini, QStringLiteral("TMainWindowSB2"));
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->position, TBarEdge::Top);
    // The size is asserted and not just expected, because the next line reads element 0.
    ASSERT_EQ(l->buttons.size(), 1);
    EXPECT_EQ(l->buttons[0], (TButtonPlace { QStringLiteral("SBR00"), 3, 3 }));
}

TEST_F(LayoutStore, SavePanelsWritesSwitchesAndLayoutAndRestoreAppliesIt)
{
    auto bar = MakeBar();
    EXPECT_EQ(Shown(*bar), (QStringList { "FileNew", "FileLoad", "UndoBtn", "CutBtn" }));
    // Customized: Save As shown, Cut before Undo, Open File hidden.
    bar->SetShown(bar->Button(QStringLiteral("FileSaveAs")), true);
    bar->SetShown(bar->Button(QStringLiteral("FileLoad")), false);
    // Only Cut is named. Buttons of the section that are left out follow the named ones, so Undo
    // comes second.
    bar->SetSectionOrder(1, { bar->Button(QStringLiteral("CutBtn")) });
    {
        TProfileFile ini(file);
        // The two flags are the tree in the tray and the bar in its page. They come back below as
        // Tree=0 and SB1=1.
        SavePanels(ini, 1, *bar, false, true);
        ASSERT_TRUE(ini.Save());
    }
    const TProfileFile back(file);
    const TPanelSwitches sw = ReadPanelSwitches(back);
    EXPECT_FALSE(sw.tree);
    EXPECT_TRUE(sw.inPage[0]);
    EXPECT_EQ(back.ReadString(QStringLiteral("Panels"), QStringLiteral("SB1")), "1");
    EXPECT_EQ(back.ReadString(QStringLiteral("Panels"), QStringLiteral("Tree")), "0");
    // Just the shown buttons are stored: FileNew, FileSaveAs, CutBtn and UndoBtn. A hidden button
    // is recorded by its absence.
    EXPECT_EQ(back.ReadInteger(QStringLiteral("TMainWindowSB1"), QStringLiteral("Count"), -1), 4);
    // Compares the name alone; the position after the comma is not pinned here.
    EXPECT_EQ(back.ReadString(QStringLiteral("TMainWindowSB1"), QStringLiteral("Button1"))
                  .section(u',', 0, 0),
        "FileNew");

    // A new bar with the default order and visibility, so the customized state can come only from
    // the file.
    auto fresh = MakeBar();
    const auto restored = RestoreSpeedBar(back, *fresh);
    ASSERT_TRUE(restored.has_value());
    // Both directions are covered: FileSaveAs is hidden by default and becomes shown, while
    // FileLoad is shown by default and becomes hidden because the file does not list it.
    EXPECT_EQ(Shown(*fresh), (QStringList { "FileNew", "FileSaveAs", "CutBtn", "UndoBtn" }));
    // The bar shows them in that order too.
    QStringList inBar;
    // The bar's action list may hold more than its buttons, so actions that belong to no section
    // are skipped.
    for (QAction *a : fresh->actions())
        if (fresh->SectionOf(a) >= 0 && a->isVisible())
            inBar << a->objectName();
    EXPECT_EQ(inBar, Shown(*fresh));
}

TEST_F(LayoutStore, PanelSwitchesDefaultToOne)
{
    // No file is named, so the object is empty and every switch falls back to on.
    TProfileFile ini;
    const TPanelSwitches sw = ReadPanelSwitches(ini);
    EXPECT_TRUE(sw.tree);
    EXPECT_TRUE(sw.inPage[0] && sw.inPage[1] && sw.inPage[2]);
    // Lower-case section and key names are found too. Bar number 3 is element 2 of inPage.
    ini.WriteString(QStringLiteral("panels"), QStringLiteral("sb3"), QStringLiteral("0"));
    EXPECT_FALSE(ReadPanelSwitches(ini).inPage[2]);
}

} // namespace
