// The document window's inside driven by real keys and mouse: split views, the focused
// editor, the gutter mark, highlights, pop-up menus, syntax switching, fly-help hooks and
// code templates.
#include "editing/ui/teditwindow.h"
#include "editing/ui/tsyntaxmemo.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QSplitter>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace keldo
{
namespace
{

    using Base = QsciScintillaBase;

    // One window maximised in an MDI area, shown and active.
    class EditWindowTest : public ::testing::Test
    {
    protected:
        // The tests send real key and mouse events, so the window must be exposed and active
        // before a test body starts. A failed assertion here makes googletest skip the body.
        // Clearing the clipboard gives the paste and menu tests a known start.
        void SetUp() override
        {
            area.resize(900, 700);
            // The MDI area takes ownership in addSubWindow, so nothing here deletes the window; it
            // goes when the area member is destroyed.
            w = new TEditWindow;
            area.addSubWindow(w);
            area.show();
            w->showMaximized();
            area.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
            ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
            QApplication::clipboard()->clear();
        }
        // The clipboard belongs to the application and outlives the fixture, so text copied by one
        // test would otherwise enable Paste in the next.
        void TearDown() override { QApplication::clipboard()->clear(); }

        // Pending events are processed after the change, so that a test which measures line
        // positions or drags a splitter next does not work on a stale layout.
        void SetText(const QString &text)
        {
            w->SM()->SetText(text);
            QApplication::processEvents();
        }
        // Drags the handle of a splitter by delta pixels along its orientation, as a user would.
        static void DragSplitter(QSplitter *s, int delta)
        {
            // QSplitter keeps handle 0 hidden; handle 1 sits between the first and the second
            // pane, so moving it changes sizes()[0].
            QSplitterHandle *h = s->handle(1);
            ASSERT_NE(h, nullptr);
            const QPoint grip(h->width() / 2, h->height() / 2);
            // A vertical splitter stacks its panes and its handle travels along y; a horizontal
            // one travels along x. A positive delta therefore enlarges the first pane in both
            // cases, and a negative one shrinks it.
            const QPoint step
                = s->orientation() == Qt::Vertical ? QPoint(0, delta) : QPoint(delta, 0);
            QTest::mousePress(h, Qt::LeftButton, {}, grip);
            QTest::mouseMove(h, grip + step);
            // The release uses the grip point again because mouse positions are relative to the
            // handle, which has moved along with the pointer by then.
            QTest::mouseRelease(h, Qt::LeftButton, {}, grip);
            QApplication::processEvents();
        }
        // The middle of a line (from 1) in the mark gutter of the main editor.
        QPoint GutterPoint(int line) const
        {
            TSyntaxMemo *sm = w->SM();
            const long pos = sm->SendScintilla(
                Base::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line - 1));
            const int y = int(sm->SendScintilla(Base::SCI_POINTYFROMPOSITION, 0UL, pos));
            const int h = int(
                sm->SendScintilla(Base::SCI_TEXTHEIGHT, static_cast<unsigned long>(line - 1)));
            // Margin 1 is the one clicked. It starts where margin 0 ends, so half its width is
            // added to the full width of margin 0.
            const int x = sm->marginWidth(0) + sm->marginWidth(1) / 2;
            return { x, y + h / 2 };
        }
        void ClickGutter(int line)
        {
            QTest::mouseClick(w->SM()->viewport(), Qt::LeftButton, {}, GutterPoint(line));
            QApplication::processEvents();
        }
        // Opens a pop-up menu by a right click through the window system; the caller checks
        // and closes it.
        static QMenu *OpenContextMenu(TSyntaxMemo *editor, QMenu *expected)
        {
            QWidget *vp = editor->viewport();
            const QPoint p(40, 10);
            // The click goes to the native window, not to the widget: QTest events sent straight
            // to a widget do not produce the context menu event that a right click normally
            // brings. The point is mapped to window coordinates for the same reason.
            QWindow *win = vp->window()->windowHandle();
            QTest::mouseClick(win, Qt::RightButton, {}, vp->mapTo(vp->window(), p));
            QApplication::processEvents();
            // Null tells the caller that the menu did not open. This works for a menu shown
            // without a blocking loop, because the check runs after the click has returned.
            return expected->isVisible() ? expected : nullptr;
        }
        // Compares the whole caption, so a mnemonic "&" or a changed word makes it miss. Returns
        // null when no item matches.
        static QAction *ActionByText(QMenu *menu, const QString &text)
        {
            for (QAction *a : menu->actions())
                if (a->text() == text)
                    return a;
            return nullptr;
        }
        // Gives the caption of the first checked item, or an empty string when nothing is checked.
        QString CheckedSyntax() const
        {
            for (QAction *a : w->ChangeSyntax1()->actions())
                if (a->isChecked())
                    return a->text();
            return {};
        }
        // Opens and closes the Change Syntax submenu; returns the item marked while open.
        QString OpenSyntaxMenu()
        {
            // popup() returns at once, unlike exec(), so the check mark can be read while the menu
            // is open. Reading it earlier would miss an update that is made on opening.
            QMenu *m = w->ChangeSyntax1();
            m->popup(QPoint(0, 0));
            QApplication::processEvents();
            const QString checked = CheckedSyntax();
            m->close();
            return checked;
        }

        QMdiArea area;
        TEditWindow *w = nullptr;
    };

    // ---- split views ----

    struct SplitCase {
        const char *name;
        // The cases hold pointers to getters, not widgets, because they are built before any
        // window exists and each test has a window of its own. A test calls them as
        // (w->*c.splitter)().
        QSplitter *(TEditWindow::*splitter)() const;
        TSyntaxMemo *(TEditWindow::*view)() const;
        QColor (TEditWindow::*color)() const;
    };
    // googletest finds this overload by argument-dependent lookup, so it must stay in the
    // namespace of its type. Without it a failing case would be reported as raw bytes.
    void PrintTo(const SplitCase &c, std::ostream *os)
    {
        *os << c.name;
    }

    // The parameter comes in through WithParamInterface because the base fixture is a plain one
    // that the TEST_F tests share.
    class SplitViewTest : public EditWindowTest, public ::testing::WithParamInterface<SplitCase>
    {
    };

    // Walks the first pane through 0, 20, 21, 36, 20 and 0 pixels. The snapshot is taken when a
    // move ends above 20, so 20 itself is still on the closed side, and moving back down to it
    // keeps the old text.
    TEST_P(SplitViewTest, SnapshotAboveTwentyPixelsRedSplitterAndNoFollowing)
    {
        const SplitCase &c = GetParam();
        QSplitter *s = (w->*c.splitter)();
        TSyntaxMemo *view = (w->*c.view)();
        SetText(QStringLiteral("first line\nsecond line\n"));
        // The expected colour of a splitter whose view does not count as shown, taken from the
        // palette so that the test holds under a different style.
        const QColor face = QApplication::palette().color(QPalette::Button);
        EXPECT_EQ(s->sizes().value(0), 0);
        EXPECT_EQ((w->*c.color)(), face);

        // 20 pixels: not counted as shown, nothing copied.
        DragSplitter(s, 20);
        ASSERT_EQ(s->sizes().value(0), 20);
        EXPECT_EQ((w->*c.color)(), face);
        EXPECT_TRUE(view->Text().isEmpty());

        // One pixel more, from 20 to 21, crosses the threshold: the splitter turns red, and the
        // view gets its copy of the main text in the same move.
        DragSplitter(s, 1);
        ASSERT_EQ(s->sizes().value(0), 21);
        EXPECT_EQ((w->*c.color)(), QColor(Qt::red));
        EXPECT_EQ(view->Text(), w->SM()->Text());
        EXPECT_TRUE(view->ReadOnly());

        // Later edits do not reach the snapshot ...
        w->SM()->setFocus();
        w->SM()->SetCaret(1, 3);
        QTest::keyClicks(w->SM(), QStringLiteral("added"));
        QApplication::processEvents();
        EXPECT_EQ(w->SM()->Text(), QStringLiteral("first line\nsecond line\nadded"));
        EXPECT_EQ(view->Text(), QStringLiteral("first line\nsecond line\n"));
        // ... typing into the view changes nothing ...
        view->setFocus();
        QTest::keyClicks(view, QStringLiteral("zz"));
        EXPECT_EQ(view->Text(), QStringLiteral("first line\nsecond line\n"));
        // ... until the splitter moves again.
        DragSplitter(s, 15);
        EXPECT_EQ(view->Text(), w->SM()->Text());
        EXPECT_EQ((w->*c.color)(), QColor(Qt::red));

        // Back to 20 or less: the colour returns, the old snapshot is not refreshed.
        w->SM()->SetCaret(1, 1);
        // The ">" goes to the very start of the main text, so a view refreshed by the next move
        // would begin with it.
        QTest::keyClicks(w->SM(), QStringLiteral(">"));
        // The distance is worked out from the current size, here 20 - 36 = -16, so that the pane
        // stops exactly on the threshold.
        DragSplitter(s, 20 - s->sizes().value(0));
        EXPECT_EQ(s->sizes().value(0), 20);
        EXPECT_EQ((w->*c.color)(), face);
        EXPECT_FALSE(view->Text().startsWith(QLatin1Char('>')));

        // The view closes completely.
        DragSplitter(s, -40);
        EXPECT_EQ(s->sizes().value(0), 0);
        EXPECT_EQ((w->*c.color)(), face);
    }

    // The lambda supplies the suffix of each test name, which googletest requires to be unique and
    // made of letters, digits and underscores.
    INSTANTIATE_TEST_SUITE_P(Views, SplitViewTest,
        ::testing::Values(SplitCase { "Top", &TEditWindow::RxSplitter1, &TEditWindow::SM_,
                              &TEditWindow::Splitter1Color },
            SplitCase { "Left", &TEditWindow::RxSplitter2, &TEditWindow::SM_1,
                &TEditWindow::Splitter2Color }),
        [](const auto &p) { return std::string(p.param.name); });

    TEST_F(EditWindowTest, SplitViewsHaveNoParsersAndTheEditorSettings)
    {
        // The three editors share margin, tab width, options and wrapping; the loops below check
        // what sets the main editor apart from the two views.
        for (TSyntaxMemo *e : { w->SM(), w->SM_(), w->SM_1() }) {
            SCOPED_TRACE(e->objectName().toStdString());
            EXPECT_EQ(e->RightMargin(), 80);
            EXPECT_EQ(e->TabWidth(), 4);
            EXPECT_EQ(e->Options(), TSyntaxMemo::DefaultOptions());
            EXPECT_FALSE(e->WordWrap());
        }
        EXPECT_EQ(w->SM()->ActiveParser(), 1);
        EXPECT_EQ(w->SM()->property("tag").toInt(), 1000);
        for (TSyntaxMemo *view : { w->SM_(), w->SM_1() }) {
            SCOPED_TRACE(view->objectName().toStdString());
            EXPECT_EQ(view->property("tag").toInt(), 2000);
            // Parser slots count from 1, and there are as many as items in the Change Syntax menu.
            // A view has none of them filled and no lexer either, so its text stays uncoloured.
            for (int slot = 1; slot <= 5; ++slot)
                EXPECT_EQ(view->Parser(slot), nullptr);
            EXPECT_EQ(view->lexer(), nullptr);
            EXPECT_EQ(view->paper(), QColor(192, 192, 192));
        }
    }

    // ---- the focused editor ----

    TEST_F(EditWindowTest, CopyAndSelectAllFollowTheFocusedViewCutAndPasteStayOnTheMainEditor)
    {
        // Cut1Click takes the number of the command: 1 Cut, 2 Copy, 3 Paste, 4 Delete, 5 Select
        // All. Copy and Select All go to the editor with the focus, while the commands that change
        // text go to the main editor even when a view has the focus.
        SetText(QStringLiteral("alpha beta\ngamma\n"));
        // 200 pixels is well above the 20 at which a view counts as shown, so the move also fills
        // the left view with the text.
        DragSplitter(w->RxSplitter2(), 200);
        ASSERT_EQ(w->SM_1()->Text(), w->SM()->Text());

        // A click puts the focus into the left view.
        QTest::mouseClick(w->SM_1()->viewport(), Qt::LeftButton, {}, QPoint(60, 8));
        QApplication::processEvents();
        ASSERT_TRUE(w->SM_1()->hasFocus());
        EXPECT_TRUE(w->SplitViewFocused());
        EXPECT_EQ(w->FocusedEditor(), w->SM_1());

        // Select takes an offset from 0 and a length, unlike SetCaret, whose columns start at 1.
        // This selection must survive the work in the left view, because the Cut below uses it.
        w->SM()->Select(0, 5); // "alpha" in the main editor
        w->Cut1Click(5); // Select All: the left view
        EXPECT_EQ(w->SM_1()->SelText(), w->SM_1()->Text());
        EXPECT_EQ(w->SM()->SelText(), QStringLiteral("alpha"));

        w->SM_1()->Select(6, 4); // "beta"
        w->Cut1Click(2); // Copy: from the left view
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("beta"));

        // The focus is still in the left view, where "beta" is selected, yet "alpha" is what gets
        // cut. The view keeps its old text, as a snapshot does not follow edits.
        w->Cut1Click(1); // Cut: the main editor's "alpha"
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alpha"));
        EXPECT_EQ(w->SM()->Text(), QStringLiteral(" beta\ngamma\n"));
        EXPECT_EQ(w->SM_1()->Text(), QStringLiteral("alpha beta\ngamma\n"));

        // " beta" has five characters, so the caret after it stands in column 6.
        w->SM()->SetCaret(6, 1); // after " beta"
        w->Cut1Click(3); // Paste: into the main editor
        EXPECT_EQ(w->SM()->Text(), QStringLiteral(" betaalpha\ngamma\n"));
        EXPECT_EQ(w->SM_1()->Text(), QStringLiteral("alpha beta\ngamma\n"));

        // Selects the single leading space that the Cut left behind.
        w->SM()->Select(0, 1);
        w->Cut1Click(4); // Delete: the main editor
        EXPECT_EQ(w->SM()->Text(), QStringLiteral("betaalpha\ngamma\n"));

        // Back in the main editor, Copy and Select All act there.
        QTest::mouseClick(w->SM()->viewport(), Qt::LeftButton, {}, QPoint(80, 8));
        QApplication::processEvents();
        EXPECT_FALSE(w->SplitViewFocused());
        EXPECT_EQ(w->FocusedEditor(), w->SM());
        w->Cut1Click(5);
        EXPECT_EQ(w->SM()->SelText(), w->SM()->Text());
    }

    TEST_F(EditWindowTest, TheTopViewIsTheFocusedEditorWhileItHasTheFocus)
    {
        SetText(QStringLiteral("one two\n"));
        DragSplitter(w->RxSplitter1(), 60);
        w->SM_()->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(w->SplitViewFocused());
        // SplitViewFocused covers both views, LeftViewFocused just the left one, so with the top
        // view in focus the two answers differ.
        EXPECT_FALSE(w->LeftViewFocused());
        EXPECT_EQ(w->FocusedEditor(), w->SM_());
        w->SM_()->Select(4, 3);
        w->Cut1Click(2);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("two"));
    }

    // ---- gutter mark, Clear Marks, found text ----

    TEST_F(EditWindowTest, GutterClickTwiceLeavesDefaultColoursAndNoMark)
    {
        SetText(QStringLiteral("l1\nl2\nl3\nl4\nl5 line five\nl6"));
        ClickGutter(5);
        EXPECT_TRUE(w->SM()->HasLineMark(5, 11));
        EXPECT_EQ(w->SM()->LineBackColor(5), QColor(Qt::red));
        EXPECT_EQ(w->SM()->LineTextColor(5), QColor(Qt::white));
        EXPECT_FALSE(w->SM()->HasLineMark(4, 11));
        EXPECT_FALSE(w->SM()->HasLineMark(6, 11));

        ClickGutter(5);
        EXPECT_FALSE(w->SM()->HasLineMark(5, 11));
        // An invalid colour means that the line has no colour of its own. The second click must
        // drop both line colours together with the mark, not paint the line in the default ones.
        EXPECT_FALSE(w->SM()->LineBackColor(5).isValid());
        EXPECT_FALSE(w->SM()->LineTextColor(5).isValid());
    }

    TEST_F(EditWindowTest, ClearMarksRemovesMarksOnEveryLineAndHighlightsButKeepsColours)
    {
        SetText(QStringLiteral("first\nsecond line\nthird\nfourth\nlast line"));
        ClickGutter(1);
        ClickGutter(3);
        ClickGutter(5); // the last line
        // The arguments are line, column and length, so this highlights "second" and the next call
        // "our". Highlights are counted apart from gutter marks, and Clear Marks has to remove
        // both kinds.
        w->HighlightFoundText(2, 1, 6);
        w->HighlightFoundText(4, 2, 3);
        ASSERT_EQ(w->SM()->HighlightCount(), 2);

        QMenu *pop = OpenContextMenu(w->SM(), w->SMPop());
        ASSERT_NE(pop, nullptr);
        QAction *clear = ActionByText(pop, QStringLiteral("Clear Marks"));
        ASSERT_NE(clear, nullptr);
        EXPECT_TRUE(clear->isEnabled());
        clear->trigger();
        pop->close();

        EXPECT_EQ(w->SM()->HighlightCount(), 0);
        for (int line = 1; line <= 5; ++line)
            EXPECT_FALSE(w->SM()->HasLineMark(line, 11)) << line;
        // Clear Marks takes away the marks but leaves the line colours, so the three clicked lines
        // stay white on red.
        for (int line : { 1, 3, 5 }) {
            EXPECT_EQ(w->SM()->LineBackColor(line), QColor(Qt::red)) << line;
            EXPECT_EQ(w->SM()->LineTextColor(line), QColor(Qt::white)) << line;
        }
        // A marked line that lost its mark is marked anew by the next click.
        ClickGutter(3);
        EXPECT_TRUE(w->SM()->HasLineMark(3, 11));
    }

    struct FoundCase {
        const char *name;
        // Line and column count from 1 and a tab is one column. In "\tacall delay" the tab is
        // column 1, "acall" starts at 2 and "delay" at 8.
        int line, column, length;
        QString expected; // the highlighted text
    };
    void PrintTo(const FoundCase &c, std::ostream *os)
    {
        *os << c.name;
    }

    class FoundTextTest : public EditWindowTest, public ::testing::WithParamInterface<FoundCase>
    {
    };

    TEST_P(FoundTextTest, HighlightsTheStretchAndRecordsIt)
    {
        const FoundCase &c = GetParam();
        SetText(QStringLiteral("mov a, #1\n\tacall delay ; wait\nend"));
        w->HighlightFoundText(c.line, c.column, c.length);
        const TEditWindow::TFoundText f = w->FoundText();
        EXPECT_TRUE(f.on);
        EXPECT_EQ(f.line, c.line);
        EXPECT_EQ(f.firstColumn, c.column);
        // The end column is one past the stretch and is recorded as asked for, not cut to the
        // line. For "end" with column 2 and length 40 it is 42, although just "nd" is highlighted.
        EXPECT_EQ(f.endColumn, c.column + c.length);
        ASSERT_EQ(w->SM()->HighlightCount(), 1);
        // The highlight is the editor's block-highlight indicator.
        TSyntaxMemo *sm = w->SM();
        const long length = sm->SendScintilla(Base::SCI_GETLENGTH);
        long from = -1, to = -1;
        // Finds the first highlighted position and the one after the last. A gap inside the
        // highlight would be taken in and make the text comparison fail, so the stretch also has
        // to be in one piece.
        for (long pos = 0; pos < length; ++pos) {
            if (sm->SendScintilla(Base::SCI_INDICATORVALUEAT, Base::INDIC_CONTAINER, pos) != 0) {
                if (from < 0)
                    from = pos;
                to = pos + 1;
            }
        }
        // Without this check a missing highlight would reach mid() with a start of -1.
        ASSERT_GE(from, 0);
        // Scintilla positions count bytes, so the stretch is cut from the UTF-8 bytes and not from
        // the QString, whose indexes differ once a character needs more than one byte.
        const QByteArray bytes = sm->Text().toUtf8();
        EXPECT_EQ(QString::fromUtf8(bytes.mid(from, to - from)), c.expected);
    }

    INSTANTIATE_TEST_SUITE_P(Stretches, FoundTextTest,
        ::testing::Values(FoundCase { "Word", 2, 2, 5, QStringLiteral("acall") },
            FoundCase { "LineStart", 1, 1, 3, QStringLiteral("mov") },
            FoundCase { "AfterTab", 2, 8, 5, QStringLiteral("delay") },
            // past the line's end: up to the end only
            FoundCase { "PastLineEnd", 3, 2, 40, QStringLiteral("nd") }),
        [](const auto &p) { return std::string(p.param.name); });

    // ---- pop-up menus ----

    struct PopCase {
        const char *name;
        // The first three flags describe the state before the menu opens; the four on the next
        // line say which items must be enabled in it.
        bool selection, readOnly, clipboardText;
        bool cut, copy, paste, del;
    };
    void PrintTo(const PopCase &c, std::ostream *os)
    {
        *os << c.name;
    }

    class PopupEnablingTest : public EditWindowTest, public ::testing::WithParamInterface<PopCase>
    {
    };

    // Cut and Delete need a selection and a writable editor, Copy needs just the selection, and
    // Paste needs clipboard text and a writable editor. With all three state flags set, Copy is
    // therefore the one enabled item of the four.
    TEST_P(PopupEnablingTest, ItemsFollowSelectionReadOnlyAndClipboard)
    {
        const PopCase &c = GetParam();
        SetText(QStringLiteral("some text\n"));
        if (c.clipboardText)
            QApplication::clipboard()->setText(QStringLiteral("clip"));
        if (c.selection)
            w->SM()->Select(0, 4);
        w->SM()->SetReadOnly(c.readOnly);

        QMenu *pop = OpenContextMenu(w->SM(), w->SMPop());
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(ActionByText(pop, QStringLiteral("Cut"))->isEnabled(), c.cut);
        EXPECT_EQ(ActionByText(pop, QStringLiteral("Copy"))->isEnabled(), c.copy);
        EXPECT_EQ(ActionByText(pop, QStringLiteral("Paste"))->isEnabled(), c.paste);
        EXPECT_EQ(ActionByText(pop, QStringLiteral("Delete"))->isEnabled(), c.del);
        // These two do not depend on the state: they are expected to be enabled in every case, a
        // read-only editor without a selection included.
        EXPECT_TRUE(ActionByText(pop, QStringLiteral("Select All"))->isEnabled());
        EXPECT_TRUE(ActionByText(pop, QStringLiteral("Clear Marks"))->isEnabled());
        pop->close();
    }

    INSTANTIATE_TEST_SUITE_P(States, PopupEnablingTest,
        ::testing::Values(PopCase { "Nothing", false, false, false, false, false, false, false },
            PopCase { "Selection", true, false, false, true, true, false, true },
            PopCase { "Clipboard", false, false, true, false, false, true, false },
            PopCase { "All", true, false, true, true, true, true, true },
            PopCase { "ReadOnlySelection", true, true, true, false, true, false, false },
            PopCase { "ReadOnly", false, true, true, false, false, false, false }),
        [](const auto &p) { return std::string(p.param.name); });

    TEST_F(EditWindowTest, PopupItemsDispatchByTag)
    {
        SetText(QStringLiteral("abc def"));
        QStringList tags;
        for (QAction *a : w->SMPop()->actions())
            if (a->property("tag").isValid())
                tags << a->text() + QLatin1Char('=') + a->property("tag").toString();
        // The tags are the numbers that Cut1Click takes, so renumbering one side breaks the other.
        // Clear Marks carries no tag and so does not appear in the list.
        EXPECT_EQ(tags, (QStringList { "Cut=1", "Copy=2", "Paste=3", "Delete=4", "Select All=5" }));

        QMenu *pop = OpenContextMenu(w->SM(), w->SMPop());
        ASSERT_NE(pop, nullptr);
        ActionByText(pop, QStringLiteral("Select All"))->trigger();
        pop->close();
        EXPECT_EQ(w->SM()->SelText(), QStringLiteral("abc def"));
        // The menu is opened a second time so that its items are enabled anew: Cut becomes
        // available through the selection that Select All has just made.
        pop = OpenContextMenu(w->SM(), w->SMPop());
        ASSERT_NE(pop, nullptr);
        ActionByText(pop, QStringLiteral("Cut"))->trigger();
        pop->close();
        EXPECT_EQ(w->SM()->Text(), QString());
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("abc def"));
    }

    struct ViewPopCase {
        const char *name;
        QSplitter *(TEditWindow::*splitter)() const;
        TSyntaxMemo *(TEditWindow::*view)() const;
        // The menu belongs to one view, so the case names it together with the view and its
        // splitter; a mismatched trio would open one menu and check another.
        QMenu *(TEditWindow::*menu)() const;
    };
    void PrintTo(const ViewPopCase &c, std::ostream *os)
    {
        *os << c.name;
    }

    class ViewPopupTest : public EditWindowTest, public ::testing::WithParamInterface<ViewPopCase>
    {
    };

    TEST_P(ViewPopupTest, CopyNeedsASelectionOfThatViewAndActsOnIt)
    {
        const ViewPopCase &c = GetParam();
        SetText(QStringLiteral("view text\n"));
        // Above the 20-pixel threshold, so the view is filled with the text; a view left closed
        // would be empty and leave nothing to select.
        DragSplitter((w->*c.splitter)(), 80);
        TSyntaxMemo *view = (w->*c.view)();
        QMenu *menu = (w->*c.menu)();
        QStringList captions;
        for (QAction *a : menu->actions())
            captions << a->text();
        EXPECT_EQ(captions, (QStringList { "Copy", "Select All" }));

        w->SM()->Select(0, 4); // a selection elsewhere does not count
        w->SM()->setFocus();
        QMenu *pop = OpenContextMenu(view, menu);
        ASSERT_NE(pop, nullptr);
        // The main editor has a selection and the focus, but the view under the mouse has no
        // selection, so Copy must be off.
        EXPECT_FALSE(ActionByText(pop, QStringLiteral("Copy"))->isEnabled());
        EXPECT_TRUE(ActionByText(pop, QStringLiteral("Select All"))->isEnabled());
        // Select All of the view's menu selects in the view.
        ActionByText(pop, QStringLiteral("Select All"))->trigger();
        pop->close();
        EXPECT_EQ(view->SelText(), QStringLiteral("view text\n"));
        EXPECT_EQ(w->SM()->SelText(), QStringLiteral("view"));

        // Offset 5 and length 4 pick "text". The main editor still has "view" selected, so the
        // clipboard shows which editor the Copy item acted on.
        view->Select(5, 4);
        w->SM()->setFocus(); // opened while the main editor has the focus
        pop = OpenContextMenu(view, menu);
        ASSERT_NE(pop, nullptr);
        EXPECT_TRUE(ActionByText(pop, QStringLiteral("Copy"))->isEnabled());
        ActionByText(pop, QStringLiteral("Copy"))->trigger();
        pop->close();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("text"));
    }

    INSTANTIATE_TEST_SUITE_P(Views, ViewPopupTest,
        ::testing::Values(ViewPopCase { "Top", &TEditWindow::RxSplitter1, &TEditWindow::SM_,
                              &TEditWindow::SM_Pop },
            ViewPopCase {
                "Left", &TEditWindow::RxSplitter2, &TEditWindow::SM_1, &TEditWindow::SM_1POP }),
        [](const auto &p) { return std::string(p.param.name); });

    // ---- Change Syntax ----

    TEST_F(EditWindowTest, ChangeSyntaxMarksTheActiveParser)
    {
        QStringList captions;
        for (QAction *a : w->ChangeSyntax1()->actions()) {
            captions << a->text();
            EXPECT_TRUE(a->isCheckable());
        }
        EXPECT_EQ(captions,
            (QStringList { "Syntax I", "Syntax II", "Syntax III", "Plain Text", "HTML" }));
        EXPECT_EQ(CheckedSyntax(), QStringLiteral("Syntax I"));

        // Chosen from the menu.
        QAction *html = ActionByText(w->ChangeSyntax1(), QStringLiteral("HTML"));
        html->trigger();
        // The parser number is the item's place in the menu counted from 1, so HTML, the fifth
        // caption, is parser 5.
        EXPECT_EQ(w->SM()->ActiveParser(), 5);
        EXPECT_EQ(OpenSyntaxMenu(), QStringLiteral("HTML"));

        // Set from outside (ApplySyntax, Open File): the menu shows it when it opens.
        const struct {
            // The first four cases each expect a different caption from the one before, so a check
            // mark left over from the last opening would fail. Parser 0 has no item of its own and
            // is shown as "Syntax I".
            int parser;
            const char *caption;
        } cases[] = { { 3, "Syntax III" }, { 4, "Plain Text" }, { 2, "Syntax II" },
            { 1, "Syntax I" }, { 0, "Syntax I" } };
        for (const auto &c : cases) {
            w->SM()->SetActiveParser(c.parser);
            EXPECT_EQ(OpenSyntaxMenu(), QString::fromLatin1(c.caption)) << c.parser;
        }
    }

    TEST_F(EditWindowTest, ChangeSyntaxKeepsTheHighlightingSwitch)
    {
        // The switch is tried in both positions, since a menu handler that set it to a fixed value
        // would pass one half of the test and fail the other.
        w->SM()->SetOption(smoSyntaxHighlight, false);
        ActionByText(w->ChangeSyntax1(), QStringLiteral("Plain Text"))->trigger();
        EXPECT_EQ(w->SM()->ActiveParser(), 4);
        EXPECT_FALSE(w->SM()->HasOption(smoSyntaxHighlight));
        w->SM()->SetOption(smoSyntaxHighlight, true);
        ActionByText(w->ChangeSyntax1(), QStringLiteral("Syntax II"))->trigger();
        EXPECT_EQ(w->SM()->ActiveParser(), 2);
        EXPECT_TRUE(w->SM()->HasOption(smoSyntaxHighlight));
    }

    // ---- keys, mouse and fly help ----

    TEST_F(EditWindowTest, TypingEndsTheFocusLineAndKeyReleaseRunsFlyHelp)
    {
        SetText(QStringLiteral("abc\n"));
        int runs = 0;
        w->OnFlyHelp = [&](TEditWindow *win) {
            EXPECT_EQ(win, w);
            ++runs;
        };
        w->SM()->setFocus();
        w->SM()->SetShowFocusLine(true);
        // A key that types nothing leaves the focus line, its release still refreshes.
        QTest::keyClick(w->SM(), Qt::Key_Right);
        EXPECT_TRUE(w->SM()->ShowFocusLine());
        EXPECT_EQ(runs, 1);
        QTest::keyClick(w->SM(), Qt::Key_X);
        EXPECT_FALSE(w->SM()->ShowFocusLine());
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(w->SM()->Text(), QStringLiteral("axbc\n"));
    }

    TEST_F(EditWindowTest, ClickRunsFlyHelpThenEndsTheFocusLine)
    {
        SetText(QStringLiteral("mov a, b\n"));
        w->SM()->SetShowFocusLine(true);
        // Records the state from inside the hook, which is the one way to see the order: the focus
        // line must still be on while fly help runs and off once the click is done.
        bool focusLineDuringHook = false;
        int runs = 0;
        w->OnFlyHelp = [&](TEditWindow *) {
            ++runs;
            focusLineDuringHook = w->SM()->ShowFocusLine();
        };
        QTest::mouseClick(w->SM()->viewport(), Qt::LeftButton, {}, QPoint(60, 8));
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(focusLineDuringHook);
        EXPECT_FALSE(w->SM()->ShowFocusLine());
    }

    TEST_F(EditWindowTest, FlyHelpStrip)
    {
        QLabel *p = w->Panel1();
        EXPECT_FALSE(w->FlyHelpVisible());
        // The strip has the same height before it is first shown as afterwards, so showing it must
        // not resize it to fit its text.
        EXPECT_EQ(p->height(), 21);
        w->ShowFlyHelp(QStringLiteral("             MOV dest, src"));
        QApplication::processEvents();
        EXPECT_TRUE(w->FlyHelpVisible());
        EXPECT_TRUE(p->isVisible());
        EXPECT_EQ(w->FlyHelpText(), QStringLiteral("             MOV dest, src"));
        EXPECT_EQ(p->height(), 21);
        // The strip sits below the editors.
        EXPECT_GE(
            p->mapTo(w, QPoint(0, 0)).y(), w->SM()->mapTo(w, QPoint(0, w->SM()->height())).y());
        w->HideFlyHelp();
        EXPECT_FALSE(w->FlyHelpVisible());
    }

    TEST_F(EditWindowTest, EveryControlHasAnAccessibleName)
    {
        // The element type is spelled out because the list mixes editors, splitters and menus,
        // from which the compiler could not deduce a common type.
        for (QWidget *c : std::initializer_list<QWidget *> { w->SM(), w->SM_(), w->SM_1(),
                 w->RxSplitter1(), w->RxSplitter2(), w->SMPop(), w->SM_Pop(), w->SM_1POP(),
                 w->ChangeSyntax1(), w->ReopenEncodingMenu() })
            EXPECT_FALSE(c->accessibleName().isEmpty()) << c->objectName().toStdString();
        // The fly-help line is read as it is seen: its text is its name, its role the
        // description.
        w->ShowFlyHelp(QStringLiteral("DJNZ Rn,rel"));
        QAccessibleInterface *fly = QAccessible::queryAccessibleInterface(w->Panel1());
        ASSERT_NE(fly, nullptr);
        EXPECT_EQ(fly->text(QAccessible::Name), QStringLiteral("DJNZ Rn,rel"));
        EXPECT_EQ(fly->text(QAccessible::Description), QStringLiteral("Fly help"));
    }

    // ---- code templates ----

    QVector<TCodeTemplate> SampleTemplates()
    {
        // Each entry is a name, a description and a body; a "|" in the body says where the caret
        // goes. Two names begin with "l" to give the list a choice, and "isr" has an empty body
        // line and no description.
        return {
            { QStringLiteral("loop"), QStringLiteral("Counted loop"),
                QStringLiteral("mov r7, #|\nagain:\n\tdjnz r7, again") },
            { QStringLiteral("lcall"), QStringLiteral("Call"), QStringLiteral("lcall sub") },
            { QStringLiteral("isr"), QString(), QStringLiteral("isr:\tpush psw\n\n\treti") },
        };
    }

    struct TemplateCase {
        const char *name;
        QString typed; // typed into an empty line of "x\n" + line + "\ny"
        QString expected; // the whole text afterwards
        // Line comes before column here, the reverse of SetCaret's arguments.
        int caretLine, caretColumn;
    };
    void PrintTo(const TemplateCase &c, std::ostream *os)
    {
        *os << c.name;
    }

    class TemplateTest : public EditWindowTest, public ::testing::WithParamInterface<TemplateCase>
    {
    };

    // Types a word on the empty second line and presses Ctrl+J. The word is a full template name,
    // so the body must replace it at once, and no list may be left open.
    TEST_P(TemplateTest, CtrlJReplacesTheWordByTheBody)
    {
        const TemplateCase &c = GetParam();
        w->SetTemplates(SampleTemplates());
        SetText(QStringLiteral("x\n\ny"));
        w->SM()->setFocus();
        w->SM()->SetCaret(1, 2);
        QTest::keyClicks(w->SM(), c.typed);
        QTest::keyClick(w->SM(), Qt::Key_J, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(w->SM()->Text(), c.expected);
        EXPECT_EQ(w->SM()->CaretLine(), c.caretLine);
        EXPECT_EQ(w->SM()->CaretColumn(), c.caretColumn);
        EXPECT_TRUE(w->TemplateList() == nullptr || !w->TemplateList()->isVisible());
        // One undo step takes the whole insertion back.
        w->SM()->Undo();
        // After the undo the typed word is back in place, so removing the word and inserting the
        // body count as one step, and the typing itself is not undone with them.
        EXPECT_EQ(w->SM()->Text(), QStringLiteral("x\n") + c.typed + QStringLiteral("\ny"));
    }

    INSTANTIATE_TEST_SUITE_P(Names, TemplateTest,
        ::testing::Values(
            // caret at the "|", which is gone
            TemplateCase { "CaretMark", QStringLiteral("loop"),
                QStringLiteral("x\nmov r7, #\nagain:\n\tdjnz r7, again\ny"), 2, 10 },
            // the line's indentation goes before every following line
            TemplateCase { "Indented", QStringLiteral("\t  loop"),
                QStringLiteral("x\n\t  mov r7, #\n\t  again:\n\t  \tdjnz r7, again\ny"), 2, 13 },
            // names match without regard to case
            TemplateCase {
                "AnyCase", QStringLiteral("LCALL"), QStringLiteral("x\nlcall sub\ny"), 2, 10 },
            // only the word before the caret is replaced; empty body lines stay empty
            TemplateCase { "AfterText", QStringLiteral("  a,isr"),
                QStringLiteral("x\n  a,isr:\tpush psw\n\n  \treti\ny"), 4, 8 }),
        [](const auto &p) { return std::string(p.param.name); });

    TEST_F(EditWindowTest, CtrlJWinsOverAShortcutOfTheSameKeys)
    {
        w->SetTemplates(SampleTemplates());
        QAction other(QStringLiteral("Other"), &area);
        other.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
        // An application-wide shortcut would normally take the key before the focused editor sees
        // it, so this is the strongest rival the editor has to beat.
        other.setShortcutContext(Qt::ApplicationShortcut);
        area.addAction(&other);
        int fired = 0;
        QObject::connect(&other, &QAction::triggered, [&] { ++fired; });
        SetText(QString());
        w->SM()->setFocus();
        QTest::keyClicks(w->SM(), QStringLiteral("lcall"));
        QTest::keyClick(w->SM(), Qt::Key_J, Qt::ControlModifier);
        EXPECT_EQ(fired, 0);
        EXPECT_EQ(w->SM()->Text(), QStringLiteral("lcall sub"));
    }

    TEST_F(EditWindowTest, NoMatchingNameOpensTheListAtTheCaret)
    {
        w->SetTemplates(SampleTemplates());
        SetText(QStringLiteral("start\n"));
        w->SM()->setFocus();
        w->SM()->SetCaret(1, 2);
        QTest::keyClicks(w->SM(), QStringLiteral("  l"));
        QTest::keyClick(w->SM(), Qt::Key_J, Qt::ControlModifier);
        QMenu *list = w->TemplateList();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isVisible());
        // The templates whose names begin with the word.
        QStringList names;
        // The template's name is kept in the action's data, because the caption also holds the
        // description, as in "lcall | Call".
        for (QAction *a : list->actions())
            names << a->data().toString();
        EXPECT_EQ(names, (QStringList { "loop", "lcall" }));
        EXPECT_EQ(list->actions().value(1)->text(), QStringLiteral("lcall | Call"));
        EXPECT_EQ(w->SM()->Text(), QStringLiteral("start\n  l")); // nothing inserted yet
        // Near the caret: below its line.
        const QPoint caretTop = w->SM()->viewport()->mapToGlobal(QPoint(0,
            int(w->SM()->SendScintilla(Base::SCI_POINTYFROMPOSITION, 0UL,
                w->SM()->SendScintilla(Base::SCI_GETCURRENTPOS)))));
        // The caret's y is the top of its line, so the list must begin lower than that, but within
        // 60 pixels to count as near.
        EXPECT_GT(list->geometry().top(), caretTop.y());
        EXPECT_LT(list->geometry().top(), caretTop.y() + 60);

        // Picked with the keyboard: Down, Enter takes "lcall" and replaces the "l".
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(w->SM()->Text(), QStringLiteral("start\n  lcall sub"));
    }

    TEST_F(EditWindowTest, AWordThatBeginsNoNameListsAllAndKeepsTheWord)
    {
        w->SetTemplates(SampleTemplates());
        SetText(QString());
        w->SM()->setFocus();
        // The trailing space leaves no word before the caret, so the list has all three templates
        // and the insertion replaces nothing.
        QTest::keyClicks(w->SM(), QStringLiteral("zz "));
        QTest::keyClick(w->SM(), Qt::Key_J, Qt::ControlModifier);
        QMenu *list = w->TemplateList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->actions().size(), 3);
        list->actions().value(1)->trigger(); // lcall
        // trigger() runs the item without closing the menu, so the list is closed by hand before
        // the typing goes on.
        list->close();
        EXPECT_EQ(w->SM()->Text(), QStringLiteral("zz lcall sub"));

        QTest::keyClicks(w->SM(), QStringLiteral(" qq"));
        QTest::keyClick(w->SM(), Qt::Key_J, Qt::ControlModifier);
        ASSERT_TRUE(w->TemplateList()->isVisible());
        w->TemplateList()->actions().value(0)->trigger(); // loop; "qq" begins no name, it stays
        w->TemplateList()->close();
        EXPECT_EQ(
            w->SM()->Text(), QStringLiteral("zz lcall sub qqmov r7, #\nagain:\n\tdjnz r7, again"));
    }

    TEST_F(EditWindowTest, TemplateLinesTakeTheDocumentsLineEnds)
    {
        w->SetTemplates(SampleTemplates());
        // The text has CRLF line ends while the sample bodies use "\n", so each line break of the
        // inserted body has to be converted.
        SetText(QStringLiteral("a\r\n"));
        TTextFormat crlf;
        crlf.lineEnd = TLineEnd::CRLF;
        w->SM()->SetTextFormat(crlf);
        w->SM()->setFocus();
        w->SM()->SetCaret(1, 2);
        QTest::keyClicks(w->SM(), QStringLiteral(" isr"));
        QTest::keyClick(w->SM(), Qt::Key_J, Qt::ControlModifier);
        // The one-space indentation is repeated before "\treti" but not on the empty body line,
        // which gives two CRLF pairs in a row.
        EXPECT_EQ(w->SM()->Text(), QStringLiteral("a\r\n isr:\tpush psw\r\n\r\n \treti"));
    }

    TEST_F(EditWindowTest, EscClosesTheTemplateListWithoutInserting)
    {
        w->SetTemplates(SampleTemplates());
        SetText(QString());
        w->SM()->setFocus();
        QTest::keyClicks(w->SM(), QStringLiteral("l"));
        QTest::keyClick(w->SM(), Qt::Key_J, Qt::ControlModifier);
        QMenu *list = w->TemplateList();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isVisible());
        QTest::keyClick(list, Qt::Key_Escape);
        // The wait ends as soon as the list is hidden; two seconds is just the upper limit.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 2000));
        EXPECT_EQ(w->SM()->Text(), QStringLiteral("l"));
    }

    TEST_F(EditWindowTest, CtrlJDoesNothingWithoutTemplatesOrOnAReadOnlyEditor)
    {
        SetText(QStringLiteral("loop"));
        w->SM()->setFocus();
        // The caret stands right after "loop", a word that would be expanded if templates were
        // set, so the missing templates are the reason that nothing happens.
        w->SM()->SetCaret(5, 1);
        QTest::keyClick(w->SM(), Qt::Key_J, Qt::ControlModifier);
        EXPECT_EQ(w->TemplateList(), nullptr);
        EXPECT_EQ(w->SM()->Text(), QStringLiteral("loop"));

        // Now the name would match, which leaves the read-only state as the one thing that can
        // stop the insertion. InsertTemplate must refuse as well, since it does not go through the
        // key.
        w->SetTemplates(SampleTemplates());
        w->SM()->SetReadOnly(true);
        QTest::keyClick(w->SM(), Qt::Key_J, Qt::ControlModifier);
        EXPECT_EQ(w->SM()->Text(), QStringLiteral("loop"));
        EXPECT_EQ(w->TemplateList(), nullptr);
        EXPECT_FALSE(w->InsertTemplate(QStringLiteral("loop")));
    }

    TEST_F(EditWindowTest, InsertTemplateByName)
    {
        w->SetTemplates(SampleTemplates());
        SetText(QStringLiteral("    lc"));
        // Four spaces and "lc" make six characters, so column 7 is the end of the line.
        w->SM()->SetCaret(7, 1);
        // An unknown name returns false and leaves the text alone, including the word before the
        // caret.
        EXPECT_FALSE(w->InsertTemplate(QStringLiteral("nosuch")));
        EXPECT_EQ(w->SM()->Text(), QStringLiteral("    lc"));
        // The name is matched without regard to case, and the "lc" before the caret is replaced
        // because it begins that name; otherwise the result would be "lclcall sub".
        EXPECT_TRUE(w->InsertTemplate(QStringLiteral("LCALL")));
        EXPECT_EQ(w->SM()->Text(), QStringLiteral("    lcall sub"));
    }

} // namespace
} // namespace keldo
