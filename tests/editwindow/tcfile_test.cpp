// The text editor dialog: its keys wherever the focus is, the font-size range, zoom, the
// view-only use and the caller's round trip through ExecDialog.
#include "platform/ui/dialogs.h"
#include "shell/tcfile.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace keldo
{
namespace
{

    // Waits, with a bound, until the dialog has closed.
    bool WaitClosed(QDialog *d)
    {
        // Polls until the dialog is hidden and gives false after 2000 ms, so a key that fails to
        // close it makes the test fail instead of hang. Callers read result() after this has
        // succeeded.
        return QTest::qWaitFor([d] { return !d->isVisible(); }, 2000);
    }

    // Each test gets its own dialog, filled but not yet shown. Tests that send keys or clicks call
    // Show() first.
    class TCFileTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            dlg = std::make_unique<TCFile>();
            // The second line starts with a tab, so the later comparisons also notice a tab that
            // was lost or turned into blanks.
            dlg->SetLines({ QStringLiteral("line one"), QStringLiteral("\tline two") });
        }
        // Shown without a modal loop, so the test drives it.
        void Show()
        {
            dlg->show();
            dlg->activateWindow();
            // A failed ASSERT leaves just this helper: the failure is recorded, but the calling
            // test body goes on.
            ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        }
        // A right click through the window system.
        static bool OpenMenuByRightClick(TCFile *d)
        {
            QWidget *vp = d->MM()->viewport();
            // The click goes to the native window, because a click sent straight to a widget by
            // QTest brings no context menu event. windowHandle() is null until the window exists,
            // so the dialog must have been shown. The point is mapped from the viewport to dialog
            // coordinates, which the window expects.
            QTest::mouseClick(d->windowHandle(), Qt::RightButton, {}, vp->mapTo(d, QPoint(20, 20)));
            QApplication::processEvents();
            return d->PMen()->isVisible();
        }

        std::unique_ptr<TCFile> dlg;
    };

    TEST_F(TCFileTest, LooksAsDesigned)
    {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("(F2 - Save&Exit, Ecs - Cancel Edit)"));
        EXPECT_EQ(dlg->size(), QSize(621, 448));
        EXPECT_EQ(dlg->MM()->lineWrapMode(), QPlainTextEdit::NoWrap);
        EXPECT_FALSE(dlg->MM()->tabChangesFocus());
        const QFontMetrics fm(dlg->MM()->font());
        // Narrow and wide letters taking the same width shows that the font is fixed pitch,
        // whatever family the machine supplies.
        EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("iiii")),
            fm.horizontalAdvance(QStringLiteral("MMMM")));
        EXPECT_FALSE(dlg->MM()->accessibleName().isEmpty());
        EXPECT_FALSE(dlg->PMen()->accessibleName().isEmpty());
        QStringList items;
        for (QAction *a : dlg->PMen()->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // Order, separator and trailing blanks all count here. The doubled ampersand is Qt's
        // escape for a literal one; a single one would mark a shortcut letter.
        EXPECT_EQ(items, (QStringList { "Save && Exit", "Cancel Edit", "-", "Zoom  ", "Font" }));
        EXPECT_EQ(dlg->PMen()->defaultAction(), dlg->SaveExir1());
        EXPECT_EQ(dlg->N2()->text(), QStringLiteral(">>"));
        EXPECT_EQ(dlg->N3()->text(), QStringLiteral("<<"));
        EXPECT_EQ(dlg->Lines(), (QStringList { "line one", "\tline two" }));
    }

    // ---- F2 and Esc wherever the focus is ----

    enum class Focus { Memo, Dialog, Menu };

    struct KeyCase {
        // Becomes the last part of the test's name, so it must be unique within the suite and hold
        // just letters, digits or underscores.
        const char *name;
        int key;
        Focus focus;
        int result;
    };
    // GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
    // KeyCase. Without it a failure would print the raw bytes of the struct.
    void PrintTo(const KeyCase &c, std::ostream *os)
    {
        *os << c.name;
    }

    class TCFileKeyTest : public TCFileTest, public ::testing::WithParamInterface<KeyCase>
    {
    };

    TEST_P(TCFileKeyTest, ClosesWithItsResult)
    {
        const KeyCase &c = GetParam();
        Show();
        QWidget *target = nullptr;
        switch (c.focus) {
        case Focus::Memo:
            dlg->MM()->setFocus();
            target = dlg->MM();
            break;
        case Focus::Dialog:
            // The memo gives up the focus first, so the key is tried with the dialog itself as the
            // target.
            dlg->MM()->clearFocus();
            dlg->setFocus();
            target = dlg.get();
            break;
        case Focus::Menu:
            ASSERT_TRUE(OpenMenuByRightClick(dlg.get()));
            target = dlg->PMen();
            break;
        }
        // Lets pending focus and popup events arrive before the key is sent.
        QApplication::processEvents();
        QTest::keyClick(target, Qt::Key(c.key));
        ASSERT_TRUE(WaitClosed(dlg.get()));
        EXPECT_EQ(dlg->result(), c.result);
    }

    // There is no Esc case for the menu, because there the first Esc closes the menu and not the
    // dialog; the next test covers that.
    INSTANTIATE_TEST_SUITE_P(Keys, TCFileKeyTest,
        ::testing::Values(KeyCase { "F2Memo", Qt::Key_F2, Focus::Memo, QDialog::Accepted },
            KeyCase { "EscMemo", Qt::Key_Escape, Focus::Memo, QDialog::Rejected },
            KeyCase { "F2Dialog", Qt::Key_F2, Focus::Dialog, QDialog::Accepted },
            KeyCase { "EscDialog", Qt::Key_Escape, Focus::Dialog, QDialog::Rejected },
            KeyCase { "F2Menu", Qt::Key_F2, Focus::Menu, QDialog::Accepted }),
        [](const auto &p) { return std::string(p.param.name); });

    TEST_F(TCFileTest, EscWithTheMenuOpenClosesTheMenuFirst)
    {
        Show();
        ASSERT_TRUE(OpenMenuByRightClick(dlg.get()));
        QTest::keyClick(dlg->PMen(), Qt::Key_Escape);
        // The menu must be gone before the second Esc, which is the one expected to reject the
        // dialog.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg->PMen()->isVisible(); }, 2000));
        EXPECT_TRUE(dlg->isVisible());
        QTest::keyClick(dlg->MM(), Qt::Key_Escape);
        ASSERT_TRUE(WaitClosed(dlg.get()));
        EXPECT_EQ(dlg->result(), QDialog::Rejected);
    }

    TEST_F(TCFileTest, TabKeyTypesATab)
    {
        Show();
        dlg->SetText(QString());
        dlg->MM()->setFocus();
        QTest::keyClick(dlg->MM(), Qt::Key_Tab);
        QTest::keyClicks(dlg->MM(), QStringLiteral("x"));
        // The x is sent to the memo directly, so it would arrive even if Tab had moved the focus;
        // the hasFocus() check below is what detects that.
        EXPECT_EQ(dlg->Text(), QStringLiteral("\tx"));
        EXPECT_TRUE(dlg->MM()->hasFocus());
    }

    // ---- font size ----

    struct FontCase {
        const char *name;
        int start;
        int key; // Qt::Key_BracketRight (">>") or Qt::Key_BracketLeft ("<<")
        int expected;
    };
    void PrintTo(const FontCase &c, std::ostream *os)
    {
        *os << c.name;
    }

    class TCFileFontTest : public TCFileTest, public ::testing::WithParamInterface<FontCase>
    {
    };

    TEST_P(TCFileFontTest, CtrlBracketsStepWithinSixToSixteen)
    {
        const FontCase &c = GetParam();
        Show();
        dlg->SetFontSize(c.start);
        // Each start value lies within 6 to 16, so it must be taken unchanged; otherwise the step
        // below would be measured from the wrong size.
        ASSERT_EQ(dlg->FontSize(), c.start);
        dlg->MM()->setFocus();
        QTest::keyClick(dlg->MM(), Qt::Key(c.key), Qt::ControlModifier);
        EXPECT_EQ(dlg->FontSize(), c.expected);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->Lines(), (QStringList { "line one", "\tline two" })); // nothing typed
    }

    // Both ends are tried at the limit and one step inside it: 15 goes to 16 and 16 stays, 7 goes
    // to 6 and 6 stays.
    INSTANTIATE_TEST_SUITE_P(Sizes, TCFileFontTest,
        ::testing::Values(FontCase { "LargerAt16", 16, Qt::Key_BracketRight, 16 },
            FontCase { "LargerAt15", 15, Qt::Key_BracketRight, 16 },
            FontCase { "Larger", 11, Qt::Key_BracketRight, 12 },
            FontCase { "SmallerAt6", 6, Qt::Key_BracketLeft, 6 },
            FontCase { "SmallerAt7", 7, Qt::Key_BracketLeft, 6 },
            FontCase { "Smaller", 11, Qt::Key_BracketLeft, 10 }),
        [](const auto &p) { return std::string(p.param.name); });

    TEST_F(TCFileTest, FontSizeStartsAtFifteenPixelsAndStaysInRange)
    {
        // Converts 15 pixels to points at the screen's resolution: at 96 dpi 15 * 72 / 96 = 11.25,
        // rounded to 11.
        EXPECT_EQ(dlg->FontSize(), qRound(15.0 * 72.0 / dlg->logicalDpiY()));
        dlg->SetFontSize(40);
        EXPECT_EQ(dlg->FontSize(), TCFile::MaxFontSize);
        dlg->SetFontSize(1);
        EXPECT_EQ(dlg->FontSize(), TCFile::MinFontSize);
        // Starting from the minimum, ten steps reach 16 and the other ten must change nothing. The
        // loop below does the same downwards. The literal 16 and 6 also pin the values of the two
        // constants.
        for (int i = 0; i < 20; ++i)
            dlg->N2Click();
        EXPECT_EQ(dlg->FontSize(), 16);
        for (int i = 0; i < 20; ++i)
            dlg->N3Click();
        EXPECT_EQ(dlg->FontSize(), 6);
    }

    TEST_F(TCFileTest, F5ZoomsAndReturns)
    {
        Show();
        QTest::keyClick(dlg->MM(), Qt::Key_F5);
        // The window system may apply the new state later, so the test waits for it rather than
        // reading it at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dlg->isMaximized(); }, 2000));
        QTest::keyClick(dlg->MM(), Qt::Key_F5);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg->isMaximized(); }, 2000));
        EXPECT_TRUE(dlg->isVisible());
    }

    // ---- view only ----

    TEST_F(TCFileTest, ViewOnlyKeepsTheTextShowsNoMenuButKeysWork)
    {
        Show();
        // Proves that the click does open the menu in normal use, so the false result further down
        // can be put down to view-only mode.
        EXPECT_TRUE(OpenMenuByRightClick(dlg.get()));
        // A menu left open would still count as visible at the next check.
        dlg->PMen()->close();

        dlg->SetViewOnly(true);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("ESC - exit, F5 - zoom"));
        EXPECT_FALSE(OpenMenuByRightClick(dlg.get()));
        dlg->MM()->setFocus();
        QTest::keyClicks(dlg->MM(), QStringLiteral("typed"));
        EXPECT_EQ(dlg->Lines(), (QStringList { "line one", "\tline two" }));
        QTest::keyClick(dlg->MM(), Qt::Key_BracketRight, Qt::ControlModifier);
        // One step above the starting size, for example 11 to 12 at 96 dpi: view-only mode blocks
        // typing but not the font keys.
        EXPECT_EQ(dlg->FontSize(), qRound(15.0 * 72.0 / dlg->logicalDpiY()) + 1);
        QTest::keyClick(dlg->MM(), Qt::Key_F5);
        EXPECT_TRUE(QTest::qWaitFor([&] { return dlg->isMaximized(); }, 2000));
        QTest::keyClick(dlg->MM(), Qt::Key_Escape);
        ASSERT_TRUE(WaitClosed(dlg.get()));
        EXPECT_EQ(dlg->result(), QDialog::Rejected);
    }

    TEST_F(TCFileTest, LeavingViewOnlyRestoresTheCallersCaption)
    {
        // A caption other than the default one, so that restoring a fixed text would not pass.
        dlg->setWindowTitle(QStringLiteral("Edit: TOOLS.CME"));
        dlg->SetViewOnly(true);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("ESC - exit, F5 - zoom"));
        dlg->SetViewOnly(false);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Edit: TOOLS.CME"));
        EXPECT_FALSE(dlg->MM()->isReadOnly());
    }

    // ---- the caller's round trip ----

    TEST_F(TCFileTest, CallerSeesTheEditedLinesOnOkThroughExecDialog)
    {
        // The scripted answerer stands in for the modal loop: it types and presses F2.
        int asked = 0;
        // The script captures locals of this test by reference, so it must be removed before they
        // go out of scope.
        SetDialogScript([&](const TDialogRequest &r) {
            ++asked;
            EXPECT_EQ(r.kind, TDialogRequest::Window);
            EXPECT_EQ(r.caption, QStringLiteral("(F2 - Save&Exit, Ecs - Cancel Edit)"));
            auto *d = qobject_cast<TCFile *>(r.dialog);
            // EXPECT is needed here: ASSERT returns without a value, which does not compile in a
            // lambda that returns an answer. The check on d below then guards the edit.
            EXPECT_NE(d, nullptr);
            TDialogAnswer a;
            if (d) {
                // With the cursor at the end, the leading line break starts a third line and
                // leaves the first two as they were.
                d->MM()->moveCursor(QTextCursor::End);
                d->MM()->insertPlainText(QStringLiteral("\nline three"));
            }
            a.button = mbOK;
            return a;
        });
        const int result = ExecDialog(dlg.get());
        // An empty script uninstalls the answerer, so later tests do not run into it.
        SetDialogScript({});
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(result, mbOK);
        EXPECT_EQ(dlg->Lines(), (QStringList { "line one", "\tline two", "line three" }));
    }

} // namespace
} // namespace keldo
