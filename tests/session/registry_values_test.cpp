/*
 * Checks reading and writing the program's registry values, kept in an INI file inside a temporary
 * folder that each test gets for itself.
 */
#include "platform/registry/registry.h"
#include "services/program_info.h"
#include "session/registry_values.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace wy::session;

namespace {

class RegistryValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath("registry.ini");
        wy::registry::setStorageFile(file);
    }
    // The storage file is a setting of the whole process; resetting it keeps later tests from
    // using a folder that is about to be deleted.
    void TearDown() override { wy::registry::setStorageFile(QString()); }

    QTemporaryDir dir;
    QString file;
};

TEST_F(RegistryValues, MissingValueGivesTheDefaultWrittenValueComesBack)
{
    EXPECT_EQ(RegGetString("MainLeft", "1000"), "1000");
    ASSERT_TRUE(RegSetString("MainLeft", "1234"));
    EXPECT_EQ(RegGetString("MainLeft", "1000"), "1234");
    // Under the program's own key.
    QSettings ini(file, QSettings::IniFormat);
    // A second reader opens the file itself, so the value must have been written out by the time
    // RegSetString returns.
    EXPECT_EQ(ini.value(wy::services::RegKeyPath + "/MainLeft").toString(), "1234");
}

TEST_F(RegistryValues, UnwritableFileReportsFalse)
{
    wy::registry::setStorageFile(dir.filePath("missing-folder/registry.ini"));
    QFile blocker(dir.filePath("missing-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    EXPECT_FALSE(RegSetString("MainWidth", "6500"));
    EXPECT_EQ(RegGetString("MainWidth", "6500"), "6500");
}

} // namespace
