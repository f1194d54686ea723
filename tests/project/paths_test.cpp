// The path look-up the project relies on: names from Windows project files on a Linux tree.
#include "projecttestutil.h"

#include "platform/paths.h"

#include <gtest/gtest.h>

using namespace keldo;
using namespace keldo::test;

namespace
{

TEST(ResolveExistingPath, WindowsSpellingsOfProjectMembers)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + u'/';
    WriteBytes(dir + "Blinky/lcd/lcd.a51", "x");
    WriteBytes(dir + "Blinky/reg51.inc", "x");
    struct Case {
        QString name;
        QString found; // compared by canonical path; empty: not found
    } cases[] = {
        { dir + "BLINKY\\LCD\\LCD.A51", dir + "Blinky/lcd/lcd.a51" },
        { dir + "BLINKY/LCD/../REG51.INC", dir + "Blinky/reg51.inc" },
        { dir + "Blinky/LCD/", dir + "Blinky/lcd" },
        { (dir + "Blinky/lcd/lcd.a51").toUpper(), dir + "Blinky/lcd/lcd.a51" },
        { dir + "BLINKY/NONE.A51", "" },
        { "C:\\WORK\\BLINKY\\LCD\\LCD.A51", "" },
    };
    for (const Case &c : cases) {
        const QString r = ResolveExistingPath(c.name);
        if (c.found.isEmpty()) {
            EXPECT_EQ(r, "") << c.name.toStdString();
        } else {
            EXPECT_EQ(QFileInfo(r).canonicalFilePath(), QFileInfo(c.found).canonicalFilePath())
                << c.name.toStdString();
        }
    }
}

} // namespace
