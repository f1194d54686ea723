// Profile-file names and signatures: what the writer lets through reads back as written.
#include "platform/profilefile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace keldo
{
namespace
{

    struct NameCase {
        const char *what;
        QString section;
        QString key;
    };

    class ProfileNames : public ::testing::TestWithParam<NameCase>
    {
    };

    // A line break in a section name or a key must not split the line on save, no more than
    // one in a value: the file would hold a section nobody wrote, and the key would be lost.
    TEST_P(ProfileNames, LineBreakInNameCannotInjectASection)
    {
        const NameCase &c = GetParam();
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath("state.ini");
        {
            TProfileFile p(file);
            p.WriteString(c.section, c.key, "v");
            ASSERT_TRUE(p.Save());
        }
        const TProfileFile back(file);
        EXPECT_FALSE(back.SectionExists("Injected")) << c.what;
        EXPECT_EQ(back.ReadSections().size(), 1)
            << c.what << ": " << back.ReadSections().join('|').toStdString();
    }

    INSTANTIATE_TEST_SUITE_P(Names, ProfileNames,
        ::testing::Values(NameCase { "key", "Global", "Tips\r\n[Injected]\r\nx" },
            NameCase { "section", "doc\n[Injected]\nx.asm", "State" }));

    // A file that another editor saved as UTF-8 with its signature (EF BB BF) starts with the
    // signature glued to the first header; the first section must still be found.
    TEST(ProfileSignature, FirstSectionAfterAUtf8Signature)
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath("default.cfg");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF[General]\r\nName=Test\r\n[Editor]\r\nAutoPeriod=5\r\n");
        f.close();
        const TProfileFile p(file);
        EXPECT_EQ(p.ReadString("General", "Name"), "Test");
        EXPECT_EQ(p.ReadSections(), QStringList({ "General", "Editor" }));
    }

} // namespace
} // namespace keldo
