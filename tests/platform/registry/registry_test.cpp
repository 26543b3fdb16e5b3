/*
 * Checks text values kept under a key and a name in an INI file. The fixture points the registry
 * at a file in a temporary folder before each test and back to the default place afterwards,
 * because that choice outlives a test. The tests cover the default given for missing or unusable
 * values, writing and reading back, a failed write and the default path.
 */
#include "platform/registry/registry.h"
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::registry;

namespace {

const QString keyPath = u"Software\\Veltrasys\\WY3.01"_s;

class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        setStorageFile(dir_.filePath(u"registry.ini"_s));
    }
    void TearDown() override { setStorageFile({}); }
    QTemporaryDir dir_;
};

TEST_F(Registry, AMissingValueGivesTheDefault)
{
    EXPECT_EQ(getString(keyPath, u"MainLeft"_s, u"1000"_s), u"1000"_s);
    EXPECT_EQ(getString(keyPath, u"MainLeft"_s, QString()), QString());
}

TEST_F(Registry, WrittenValuesReadBackUnderTheirKey)
{
    ASSERT_TRUE(setString(keyPath, u"MainLeft"_s, u"1500"_s));
    ASSERT_TRUE(setString(keyPath, u"MainWidth"_s, u"宽度 9000"_s));
    ASSERT_TRUE(setString(u"Software\\Other"_s, u"MainLeft"_s, u"7"_s));
    ASSERT_TRUE(setString(keyPath, u"MainTop"_s, QString()));

    EXPECT_EQ(getString(keyPath, u"MainLeft"_s, u"1000"_s), u"1500"_s);
    EXPECT_EQ(getString(keyPath, u"MainWidth"_s, u"6500"_s), u"宽度 9000"_s);
    EXPECT_EQ(getString(keyPath, u"MainTop"_s, u"1000"_s), QString()) << "empty is a value";
    EXPECT_EQ(getString(u"Software\\Other"_s, u"MainLeft"_s, {}), u"7"_s);
    // A key does not see the values of its subkeys: the parent of keyPath has no MainLeft, so the
    // default comes back.
    EXPECT_EQ(getString(u"Software\\Veltrasys"_s, u"MainLeft"_s, u"d"_s), u"d"_s);

    ASSERT_TRUE(setString(keyPath, u"MainLeft"_s, u"0"_s));
    EXPECT_EQ(getString(keyPath, u"MainLeft"_s, u"1000"_s), u"0"_s);
    EXPECT_TRUE(QFile::exists(storageFile()));
}

TEST_F(Registry, AValueThatIsNotOneTextGivesTheDefault)
{
    {
        // The inner scope ends before the read, since QSettings writes its changes out when
        // destroyed.
        QSettings other(storageFile(), QSettings::IniFormat);
        other.setValue(keyPath + u"/MainLeft"_s, QStringList{u"1"_s, u"2"_s});
    }
    EXPECT_EQ(getString(keyPath, u"MainLeft"_s, u"1000"_s), u"1000"_s);
}

TEST_F(Registry, AFileThatCannotBeWrittenReportsFalse)
{
    // A plain file stands where the path needs a folder, so the INI file cannot be created there.
    QFile blocker(dir_.filePath(u"not-a-folder"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    setStorageFile(dir_.filePath(u"not-a-folder/registry.ini"_s));
    EXPECT_FALSE(setString(keyPath, u"MainLeft"_s, u"1"_s));
    EXPECT_EQ(getString(keyPath, u"MainLeft"_s, u"1000"_s), u"1000"_s);
}

TEST(RegistryLocation, DefaultsToTheUsersConfigurationFolder)
{
    setStorageFile({});
    EXPECT_TRUE(storageFile().endsWith(u"/wuye/registry.ini"_s)) << qPrintable(storageFile());
}

} // namespace
