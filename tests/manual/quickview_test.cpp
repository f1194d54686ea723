// Quick view through the main window: the entry numbers, a missing file, a window that is
// already open.
#include "shellfixture.h"

#include <QMdiArea>

using namespace keldo;
using namespace keldo::test;

namespace
{

// The tests start from a loaded project whose configuration fills quick view entries 1 and 5 and
// leaves 2 to 4 out. The listing and map files are not created here, so a test decides itself
// which of them exist.
class QuickView : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        StartQuiet();
        // The configuration has to be on disk before LoadProject, because main.pro names it in
        // ConfigFile.
        WriteFile(G().configpath + "q.cfg",
            "[General]\r\n[QuickView]\r\n1_name=Listing\r\n1_par=$PROJFILW.lst\r\n"
            "5_name=Map\r\n5_par=$PROJFILW.map\r\n");
        proj = homePath + "p/";
        WriteFile(
            proj + "main.pro", "[PROJECT]\r\nName=MAIN\r\nProExt=.ASM\r\nConfigFile=Q.CFG\r\n");
        WriteFile(proj + "main.asm", "nop\r\n");
        ASSERT_TRUE(win->LoadProject(proj + "main.pro"));
    }
    QString proj;
};

TEST_F(QuickView, EntryNumbersAreKeptWithinOneToFive)
{
    WriteFile(proj + "main.lst", "listing\r\n");
    WriteFile(proj + "main.map", "map\r\n");
    // Numbers outside 1 to 5 go to the nearest end: 0 opens entry 1, the listing, and 9 opens
    // entry 5, the map.
    win->QuickViewClick(0);
    ASSERT_NE(win->ActiveEditWindow(), nullptr);
    EXPECT_EQ(win->ActiveEditWindow()->DocName(), "main.lst");
    win->QuickViewClick(9);
    EXPECT_EQ(win->ActiveEditWindow()->DocName(), "main.map");
    // The listing is open already: it comes to the front, no second window.
    const int windows = int(win->EditWindows().size());
    win->QuickViewClick(1);
    EXPECT_EQ(win->ActiveEditWindow()->DocName(), "main.lst");
    EXPECT_EQ(int(win->EditWindows().size()), windows);
}

TEST_F(QuickView, AMissingFileGivesOnlyTheMessage)
{
    const int windows = int(win->EditWindows().size());
    win->QuickViewClick(5);
    EXPECT_EQ(dialogs.Texts(), QStringList { "File: " + proj + "main.map not found" });
    EXPECT_EQ(int(win->EditWindows().size()), windows);
    // The status panel still names the file, although the load came to nothing.
    EXPECT_EQ(win->StatusPanelText(6), "Load: " + proj + "main.map");
}

} // namespace
