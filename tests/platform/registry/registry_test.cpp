#include "platform/registry/registry.h"
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace wy::registry;

namespace {

const QString keyPath = QStringLiteral("Software\\Veltrasys\\WY3.01");

class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        setStorageFile(dir_.filePath(QStringLiteral("registry.ini")));
    }
    void TearDown() override { setStorageFile({}); }
    QTemporaryDir dir_;
};

TEST_F(Registry, AMissingValueGivesTheDefault)
{
    EXPECT_EQ(getString(keyPath, QStringLiteral("MainLeft"), QStringLiteral("1000")), QStringLiteral("1000"));
    EXPECT_EQ(getString(keyPath, QStringLiteral("MainLeft"), QString()), QString());
}

TEST_F(Registry, WrittenValuesReadBackUnderTheirKey)
{
    ASSERT_TRUE(setString(keyPath, QStringLiteral("MainLeft"), QStringLiteral("1500")));
    ASSERT_TRUE(setString(keyPath, QStringLiteral("MainWidth"), QStringLiteral("宽度 9000")));
    ASSERT_TRUE(setString(QStringLiteral("Software\\Other"), QStringLiteral("MainLeft"), QStringLiteral("7")));
    ASSERT_TRUE(setString(keyPath, QStringLiteral("MainTop"), QString()));

    EXPECT_EQ(getString(keyPath, QStringLiteral("MainLeft"), QStringLiteral("1000")), QStringLiteral("1500"));
    EXPECT_EQ(getString(keyPath, QStringLiteral("MainWidth"), QStringLiteral("6500")), QStringLiteral("宽度 9000"));
    EXPECT_EQ(getString(keyPath, QStringLiteral("MainTop"), QStringLiteral("1000")), QString()) << "empty is a value";
    EXPECT_EQ(getString(QStringLiteral("Software\\Other"), QStringLiteral("MainLeft"), {}), QStringLiteral("7"));
    EXPECT_EQ(getString(QStringLiteral("Software\\Veltrasys"), QStringLiteral("MainLeft"), QStringLiteral("d")),
              QStringLiteral("d"));

    ASSERT_TRUE(setString(keyPath, QStringLiteral("MainLeft"), QStringLiteral("0")));
    EXPECT_EQ(getString(keyPath, QStringLiteral("MainLeft"), QStringLiteral("1000")), QStringLiteral("0"));
    EXPECT_TRUE(QFile::exists(storageFile()));
}

TEST_F(Registry, AValueThatIsNotOneTextGivesTheDefault)
{
    {
        QSettings other(storageFile(), QSettings::IniFormat);
        other.setValue(keyPath + QStringLiteral("/MainLeft"), QStringList{QStringLiteral("1"), QStringLiteral("2")});
    }
    EXPECT_EQ(getString(keyPath, QStringLiteral("MainLeft"), QStringLiteral("1000")), QStringLiteral("1000"));
}

TEST_F(Registry, AFileThatCannotBeWrittenReportsFalse)
{
    QFile blocker(dir_.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    setStorageFile(dir_.filePath(QStringLiteral("not-a-folder/registry.ini")));
    EXPECT_FALSE(setString(keyPath, QStringLiteral("MainLeft"), QStringLiteral("1")));
    EXPECT_EQ(getString(keyPath, QStringLiteral("MainLeft"), QStringLiteral("1000")), QStringLiteral("1000"));
}

TEST(RegistryLocation, DefaultsToTheUsersConfigurationFolder)
{
    setStorageFile({});
    EXPECT_TRUE(storageFile().endsWith(QStringLiteral("/wuye/registry.ini"))) << qPrintable(storageFile());
}

} // namespace
