// Settings and lists written by the Windows program in its code page come back from the
// main window byte for byte where nothing changed.
#include "shellfixture.h"

using namespace keldo;
using namespace keldo::test;

namespace
{

class Profiles : public ShellFixture
{
};

TEST_F(Profiles, EightBitLinesOfKeldoIniAndTheRecentListsSurviveASession)
{
    const QByteArray comment = "; Einstellungen f\xfcr KELDO";
    const QByteArray editor = "[Editor]\r\nCode Page=Windows-1252\r\nSchrift=Courier Neu \xe9\xe8";
    Ini("[Global]\r\nTips=0\r\n" + comment + "\r\n" + editor + "\r\n");
    const QByteArray oldEntry = "C:\\Projekte\\M\xfcller\\haupt.asm";
    WriteFile(homePath + "recent.fls", oldEntry + "\r\n");
    InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
    Start();
    ASSERT_EQ(win->Recent().files.value(0), QString::fromUtf8("C:\\Projekte\\Müller\\haupt.asm"));

    WriteFile(homePath + "a.asm", "nop\n");
    win->OpenEditWindow(homePath + "a.asm");
    win->Close1Click(); // the closed file leads the recent files, which are written
    QApplication::processEvents();
    EXPECT_EQ(
        ReadFile(homePath + "recent.fls"), (homePath + "a.asm\r\n").toUtf8() + oldEntry + "\r\n");

    win->close();
    win.reset();
    const QByteArray ini = ReadFile(homePath + "keldo.ini");
    EXPECT_TRUE(ini.contains("\r\n" + comment + "\r\n")) << ini.toStdString();
    EXPECT_TRUE(ini.contains(editor + "\r\n")) << ini.toStdString();
}

} // namespace
