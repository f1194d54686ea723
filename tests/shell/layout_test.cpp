// The main window's layout as wired: the strip's pages, the bars, Save Panels and Tree in
// Tray into the configuration file, the tray indicator as status panel 0.
#include "shellfixture.h"

#include "shell/layout/tbardocking.h"
#include "shell/layout/tspeedbar.h"
#include "shell/layout/ttray.h"
#include "shell/panels/tfloatpanel.h"
#include "shell/panels/tmpanel.h"
#include "shell/panels/tpanelmanager.h"

#include <QAccessible>
#include <QStatusBar>

using namespace keldo;
using namespace keldo::test;

namespace
{

class Layout : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
        Ini("[Global]\r\nTips=0\r\nLast Config=as31.cfg\r\n");
        Start();
    }
    TProfileFile Cfg() const { return TProfileFile(G().configpath + "as31.cfg"); }
};

TEST_F(Layout, PagesBarsAndButtons)
{
    TPanelManager *pm = win->PanelStrip();
    ASSERT_EQ(pm->Panels().size(), 3);
    EXPECT_EQ(win->Bar(1)->SectionCount(), 5);
    EXPECT_EQ(win->Bar(1)->SectionCaption(0), "File");
    EXPECT_EQ(win->Bar(1)->SectionCaption(4), "Help");
    EXPECT_FALSE(win->Bar(1)->IsShown(win->SpeedButton("FileSaveAs"))); // hidden at design
    EXPECT_TRUE(win->Bar(1)->IsShown(win->SpeedButton("FileSave")));
    EXPECT_EQ(win->SpeedButton("CutBtn")->toolTip(), "Cut");
    // The configuration's tools are on the tools bar, in its "Tools" section.
    TSpeedBar *sb2 = win->Bar(2);
    ASSERT_GE(sb2->SectionButtons(sb2->SectionIndex("Tools")).size(), 2);
    EXPECT_EQ(sb2->SectionButtons(sb2->SectionIndex("Tools"))[0]->text(), "Assemble");
    // Status panel 0 is the tray indicator.
    EXPECT_TRUE(
        win->statusBar()->findChildren<TTrayIndicator *>().contains(win->Tray()->Indicator()));
}

TEST_F(Layout, FloatingPageStaysAboveTheMainWindowButUnderItsModalBoxes)
{
    auto *page = win->findChild<TMPanel *>("MP1");
    ASSERT_NE(page, nullptr);
    page->SetFloatable(true);
    TFloatPanel *floating = win->PanelStrip()->FloatPage(page, win->mapToGlobal(QPoint(40, 40)));
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->isWindow());
    EXPECT_EQ(floating->windowType(), Qt::Tool);
    EXPECT_EQ(floating->parentWidget(), win.get()); // kept above the main window by the WM
    // Above everything it would hide the program's own message boxes.
    EXPECT_FALSE(floating->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(Layout, HandlesAndGripsHaveRolesTheAccessibilityBusKnows)
{
    // The bus maps a grip, and a widget without a role of its own, to "unknown".
    auto known = [](QAccessibleInterface *a) {
        return a && a->role() != QAccessible::Grip && a->role() != QAccessible::NoRole
            && a->role() != QAccessible::Client;
    };
    QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(win->PanelStrip());
    ASSERT_NE(strip, nullptr);
    int handles = 0;
    for (int i = 0; i < strip->childCount(); ++i) {
        QAccessibleInterface *c = strip->child(i);
        if (!c || c->object())
            continue; // the pages themselves are widgets; handles and tabs are not
        ++handles;
        EXPECT_TRUE(known(c)) << c->text(QAccessible::Name).toStdString() << " " << c->role();
    }
    EXPECT_EQ(handles, 3);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        QAccessibleInterface *grip = QAccessible::queryAccessibleInterface(win->Bar(n)->Grip());
        EXPECT_TRUE(known(grip)) << (grip ? int(grip->role()) : -1);
    }
}

TEST_F(Layout, CloseTreeIsDisabledWhileTheTreeIsInTheTray)
{
    QAction *closeTree = win->MenuAction("CloseTree2");
    if (!win->Tray()->TreeInTray())
        win->TreeinTray1Click();
    ASSERT_TRUE(win->Tray()->TreeInTray());
    EXPECT_FALSE(closeTree->isEnabled());
    WriteFile(homePath + "a.asm", "nop\n");
    win->OpenEditWindow(homePath + "a.asm"); // the command groups come on
    EXPECT_FALSE(closeTree->isEnabled());
    win->TreeinTray1Click(); // the tree at the side: Close Tree works
    EXPECT_TRUE(closeTree->isEnabled());
    win->OpenEditWindow(homePath + "a.asm");
    EXPECT_TRUE(closeTree->isEnabled());
}

TEST_F(Layout, AllUpKeepsThePageOrderOfTheStrip)
{
    TPanelManager *pm = win->PanelStrip();
    auto names = [&] {
        QStringList out;
        for (QWidget *p : pm->StackOrder())
            out << p->objectName();
        return out;
    };
    const QStringList before = names();
    ASSERT_EQ(before, (QStringList { "MP1", "MP2", "MP3" }));
    // Both other bars out to the edges and the main one too, then all up again.
    for (int n : { 2, 3, 1 }) {
        win->Docking()->DropBar(n, n == 2 ? TBarEdge::Right : TBarEdge::Left);
        QApplication::processEvents();
    }
    for (int n : { 3, 2 }) {
        win->Docking()->DropBar(n, TBarEdge::Top);
        QApplication::processEvents();
    }
    EXPECT_EQ(names(), before);
    win->Docking()->DropBar(2, TBarEdge::Left);
    win->AllUp1Click();
    QApplication::processEvents();
    EXPECT_EQ(names(), before);
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(win->Docking()->InPage(n)) << n;
}

TEST_F(Layout, SavePanelsAndTreeInTrayWriteTheConfiguration)
{
    win->MenuAction("SavePanels1")->trigger();
    TProfileFile cfg = Cfg();
    EXPECT_EQ(cfg.ReadString("Panels", "Tree"), "1");
    EXPECT_EQ(cfg.ReadString("Panels", "SB1"), "1");
    EXPECT_TRUE(cfg.SectionExists("TMainWindowSB1"));
    EXPECT_TRUE(cfg.SectionExists("TMainWindowSB2"));
    win->MenuAction("TreeinTray1")->trigger();
    EXPECT_FALSE(win->Tray()->TreeInTray());
    EXPECT_FALSE(win->MenuAction("TreeinTray1")->isChecked());
    EXPECT_EQ(Cfg().ReadString("Panels", "Tree"), "0");
    // The next start places the tree from the configuration.
    win->close();
    win.reset();
    Start();
    EXPECT_FALSE(win->Tray()->TreeInTray());
}

TEST_F(Layout, MainBarAtTheLeftEdgeLeavesItsPage)
{
    ASSERT_TRUE(win->Docking()->DropBar(1, TBarEdge::Left));
    EXPECT_FALSE(win->Docking()->InPage(1));
    EXPECT_EQ(Cfg().ReadString("Panels", "SB1"), "0");
    EXPECT_FALSE(win->Docking()->DropBar(1, TBarEdge::Bottom)); // refused
}

} // namespace
