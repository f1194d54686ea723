// Define makes the front window the project; the status bar follows the window in front.
#include "shellfixture.h"

#include <QApplication>
#include <QMdiArea>

using namespace keldo;
using namespace keldo::test;

namespace
{

QString CaretText(const TEditWindow *w)
{
    return QString::asprintf("%4d:%4d", w->SM()->CaretLine(), w->SM()->CaretColumn());
}

class ProjectDefine : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Ini("[Global]\r\nTips=0\r\nLast Config=as31.cfg\r\n");
        InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
        proj = homePath + "proj/";
        WriteFile(proj + "main.asm", "; main\n        .org 0\nstart:  sjmp start\n        .end\n");
        WriteFile(proj + "other.asm", "; other\n        nop\n        nop\n        nop long line\n");
        Start();
    }
    QString proj;
};

// Fault: Define (and a project opened with files to restore) leaves the caret panel of the
// status bar showing the caret of the last window that was restored, not of the window
// that ends up in front.
TEST_F(ProjectDefine, CaretPanelFollowsTheFrontWindowAfterDefine)
{
    TEditWindow *main = win->OpenEditWindow(proj + "main.asm");
    TEditWindow *other = win->OpenEditWindow(proj + "other.asm");
    ASSERT_NE(main, nullptr);
    ASSERT_NE(other, nullptr);
    other->SM()->SetCaret(9, 4);
    QApplication::processEvents();
    win->MdiArea()->setActiveSubWindow(main);
    QApplication::processEvents();
    dialogs.Button(mbYes); // main.asm becomes the main project file
    win->Define1Click();
    QApplication::processEvents();
    TEditWindow *front = win->ActiveEditWindow();
    ASSERT_NE(front, nullptr) << dialogs.Texts().join(" | ").toStdString();
    EXPECT_EQ(win->StatusPanelText(1), CaretText(front))
        << "front window " << front->windowTitle().toStdString();
}

} // namespace
