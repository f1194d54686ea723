// Speed bars: sections, hidden buttons, hints, icons, and the customize window driven by the
// mouse and keyboard.
#include "layoutscene.h"
#include "shell/layout/tspeedbarcustomize.h"

#include <QAccessible>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace keldo;

namespace
{

// Each test gets its own scene, because googletest makes a new fixture object for every TEST_F.
// The window has to be really on screen before a test body runs, since the tests ask widgets
// whether they are visible and send them mouse clicks at laid-out positions.
class SpeedBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s.Build();
        s.window->resize(1000, 600);
        s.window->show();
        // A fatal failure here makes googletest skip the test body, so no test clicks into a
        // window that never appeared; TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(s.window.get()));
    }
    void TearDown() override
    {
        // The window goes first and the deferred deletions are flushed after it. No event loop
        // runs between two tests, so objects handed to deleteLater would otherwise live on into
        // the next one.
        s.window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Names of the buttons the bar shows, in the bar's order.
    QStringList ShownInBar(TSpeedBar *bar, int section) const
    {
        QCoreApplication::processEvents(); // the bar lays its buttons out when it is next idle
        QStringList names;
        // Walks the bar's own action list instead of asking for a section's buttons, so the names
        // come out in the order of the bar and hidden buttons drop out.
        for (QAction *a : bar->actions())
            if (bar->SectionOf(a) == section && a->isVisible()) {
                QWidget *w = bar->widgetForAction(a);
                // An EXPECT, as the ASSERT macros need a function that returns void. A missing
                // widget is reported without being dereferenced, and the name still joins the
                // list.
                EXPECT_TRUE(w && w->isVisible()) << a->objectName().toStdString();
                names << a->objectName();
            }
        return names;
    }

    test::TLayoutScene s;
};

TEST_F(SpeedBar, SectionsButtonsHintsAndHiddenOnes)
{
    TSpeedBar *sb1 = s.SB[0];
    ASSERT_EQ(sb1->SectionCount(), 5);
    EXPECT_EQ(sb1->SectionCaption(4), QStringLiteral("Help"));
    EXPECT_EQ(ShownInBar(sb1, 2), QStringList()) << "every Project button is hidden";
    EXPECT_EQ(ShownInBar(sb1, 4), QStringList { "Help" });
    // Eight of the nine buttons of this section: DeleteBtn starts hidden, and the customize test
    // below shows it.
    EXPECT_EQ(ShownInBar(sb1, 1),
        (QStringList { "UndoBtn", "RedoBtn", "CutBtn", "CopyBtn", "PasteBtn", "Find_Btn",
            "FindNxtBtn", "ReplBtn" }));
    QAction *load = sb1->Button(QStringLiteral("FileLoad"));
    ASSERT_TRUE(load);
    EXPECT_EQ(load->toolTip(), QStringLiteral("Open File"));
    auto *b = qobject_cast<QToolButton *>(sb1->widgetForAction(load));
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->autoRaise()) << "flat buttons";
    EXPECT_EQ(b->accessibleName(), QStringLiteral("Open File"));
    // Every button has a picture, theme or painted, at the bar's size.
    for (QAction *a : sb1->Buttons())
        EXPECT_FALSE(a->icon().pixmap(sb1->iconSize()).isNull()) << a->objectName().toStdString();
    EXPECT_EQ(sb1->Button(QStringLiteral("TI"))->toolTip(), QStringLiteral("TI"));
    EXPECT_GE(sb1->iconSize().height(), 16);
    // The bar is passed as the widget so that the style can answer for this bar; the two bars
    // expect different margins, 4 and 3.
    EXPECT_EQ(sb1->style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, sb1), 4);
    EXPECT_EQ(s.SB[1]->style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, s.SB[1]), 3);
    // The separator between two sections shows only when both show buttons.
    EXPECT_EQ(s.SB[1]->SectionButtons(0).size(), 3);
    // Clearing takes the buttons off the bar instead of hiding them: the lookup by name gives null
    // afterwards too.
    s.SB[1]->ClearSection(0);
    EXPECT_TRUE(s.SB[1]->SectionButtons(0).isEmpty());
    EXPECT_EQ(s.SB[1]->Button(QStringLiteral("SBR00")), nullptr);
}

TEST_F(SpeedBar, DeletedActionsLeaveTheBar)
{
    // The action has no parent, so the test owns it and may delete it while the bar still lists
    // it. The bar has to forget it by itself: the section goes from 2 buttons back to 1 and the
    // name gives null, not a dangling pointer.
    auto *a = new QAction(QStringLiteral("Listing 2"));
    a->setObjectName(QStringLiteral("SBQV22"));
    s.SB[1]->AddButton(2, a);
    EXPECT_EQ(s.SB[1]->SectionButtons(2).size(), 2);
    delete a;
    EXPECT_EQ(s.SB[1]->SectionButtons(2).size(), 1);
    EXPECT_EQ(s.SB[1]->Button(QStringLiteral("SBQV22")), nullptr);
}

TEST_F(SpeedBar, DoubleClickOnTheBarOpensItsCustomizeWindow)
{
    TSpeedBar *sb1 = s.SB[0];
    // Right of the last button the bar is empty.
    const QPoint empty(sb1->width() - 5, sb1->height() / 2);
    // Makes sure that the point, 5 pixels from the right edge at half height, hits no child
    // widget, so the double click is one on the bare bar.
    ASSERT_EQ(sb1->childAt(empty), nullptr);
    QTest::mouseDClick(sb1, Qt::LeftButton, {}, empty);
    TSpeedBarCustomize *w = sb1->CustomizeWindow();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_TRUE(s.window->isEnabled()) << "the main window stays usable";
    EXPECT_EQ(w->Sections()->count(), 5);
    // A second open raises the same window.
    EXPECT_EQ(sb1->Customize(), w);
    w->close();
}

TEST_F(SpeedBar, CustomizeWindowChangesShownButtonsAndOrder)
{
    TSpeedBar *sb1 = s.SB[0];
    // Connected before the window opens, so that a signal sent too early would be counted as well.
    QSignalSpy customized(sb1, &TSpeedBar::customized);
    TSpeedBarCustomize *w = sb1->Customize();
    // The item rectangles used below are right only once the window is laid out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QListWidget *sections = w->Sections();
    QListWidget *buttons = w->ButtonList();

    // Pick "Edit" with the mouse.
    QTest::mouseClick(sections->viewport(), Qt::LeftButton, {},
        sections->visualItemRect(sections->item(1)).center());
    // The chosen section decides what the button list holds. From here on the rows are those of
    // section 1, hidden buttons included: row 0 is Undo, row 5 Delete and row 8 Replace.
    ASSERT_EQ(w->CurrentSection(), 1);
    ASSERT_EQ(buttons->count(), 9);
    EXPECT_EQ(buttons->item(5)->text(), QStringLiteral("Delete"));
    EXPECT_EQ(buttons->item(5)->checkState(), Qt::Unchecked);

    // Show Delete: select it and press Space.
    QTest::mouseClick(buttons->viewport(), Qt::LeftButton, {},
        buttons->visualItemRect(buttons->item(5)).center());
    // The click before this one only makes the row current; Space is what flips the check mark.
    // The key goes to the list itself, while the clicks go to its viewport, whose coordinates
    // visualItemRect uses.
    QTest::keyClick(buttons, Qt::Key_Space);
    EXPECT_EQ(buttons->item(5)->checkState(), Qt::Checked);
    // The bar follows at once, while the window is still open.
    EXPECT_TRUE(sb1->IsShown(sb1->Button(QStringLiteral("DeleteBtn"))));

    // Hide Undo.
    QTest::mouseClick(buttons->viewport(), Qt::LeftButton, {},
        buttons->visualItemRect(buttons->item(0)).center());
    QTest::keyClick(buttons, Qt::Key_Space);

    // Move Replace (the last) up twice.
    QTest::mouseClick(buttons->viewport(), Qt::LeftButton, {},
        buttons->visualItemRect(buttons->item(8)).center());
    auto *up = w->findChild<QPushButton *>(QStringLiteral("UpBtn"));
    ASSERT_TRUE(up);
    // The current row moves along with the button, so the second click moves Replace again: 8 to
    // 7, then 7 to 6. That puts it in front of Find and Find Next.
    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(buttons->currentRow(), 6);
    EXPECT_EQ(ShownInBar(sb1, 1),
        (QStringList { "RedoBtn", "CutBtn", "CopyBtn", "PasteBtn", "DeleteBtn", "ReplBtn",
            "Find_Btn", "FindNxtBtn" }));
    EXPECT_EQ(customized.count(), 0) << "told once, when the window closes";

    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("CloseBtn")), Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    // Two changed check marks and two moves add up to a single signal.
    EXPECT_EQ(customized.count(), 1);

    // Opening and closing without a change tells nothing.
    sb1->Customize();
    w->close();
    EXPECT_EQ(customized.count(), 1);
}

TEST_F(SpeedBar, GripIsShownOnlyOutsideTheMainWindowAreas)
{
    TSpeedBar *sb1 = s.SB[0];
    EXPECT_TRUE(sb1->Grip()->isVisible());
    QAccessibleInterface *ai = QAccessible::queryAccessibleInterface(sb1->Grip());
    ASSERT_TRUE(ai);
    EXPECT_EQ(ai->role(), QAccessible::Separator);
    EXPECT_EQ(ai->text(QAccessible::Name), QStringLiteral("Move Main bar"));
    // The first argument is 1 for the bar that the scene keeps at index 0.
    s.dock->DropBar(1, TBarEdge::Left);
    EXPECT_FALSE(sb1->Grip()->isVisible()) << "the tool bar handle drags it there";
    EXPECT_TRUE(sb1->isMovable());
}

TEST(ButtonIcon, SizeFollowsTheFontAndTheGlyphIsDrawn)
{
    QWidget small, large;
    QFont f = small.font();
    f.setPixelSize(30);
    large.setFont(f);
    EXPECT_GE(ButtonIconExtent(&small), 16);
    EXPECT_GE(ButtonIconExtent(&large), 32);
    // A name the theme does not have gets the painted letters, at any size.
    const QIcon icon = ButtonIcon(QStringLiteral("no-such-icon-name"), QStringLiteral("Open File"));
    for (int size : { 16, 48 }) {
        const QImage img = icon.pixmap(size, size).toImage();
        // An icon may hand out a smaller pixmap than asked for, which would make the ink limit
        // below meaningless.
        ASSERT_EQ(img.width(), size);
        int ink = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ink += qAlpha(img.pixel(x, y)) > 0;
        // More than an eighth of the pixels must not be fully transparent: over 32 of 256 at size
        // 16, and over 288 of 2304 at size 48. An empty picture has none.
        EXPECT_GT(ink, size * size / 8) << size;
    }
}

} // namespace
