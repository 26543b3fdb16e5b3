#include "accountsets/import_target_name.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

TEST(ImportTargetName, TheFileNameOfferedIsTheNextFreeInTheFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto make = [&](const QString& name) {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    EXPECT_EQ(freeSetFileName(folder.path(), u"WY2019"_s), u"WY2019.ZQ"_s);
    make(u"WY2019.ZQ"_s);
    EXPECT_EQ(freeSetFileName(folder.path(), u"WY2019"_s), u"WY2019_2.ZQ"_s);
    make(u"WY2019_2.ZQ"_s);
    EXPECT_EQ(freeSetFileName(folder.path(), u"WY2019"_s), u"WY2019_3.ZQ"_s);
}

TEST(ImportTargetName, ATypedNameIsMadeWholeOrRefused)
{
    const struct {
        QString typed;
        bool toServer;
        QString name; // empty: refused
    } cases[] = {
        {u" 新帐套 "_s, false, u"新帐套.ZQ"_s},
        {u"OLD2.zq"_s, false, u"OLD2.ZQ"_s},
        {u"WY2019"_s, true, u"wy2019"_s},
        {u"WY2019.ZQ"_s, true, u"wy2019"_s},
        {u"  "_s, false, {}},
        {u".ZQ"_s, false, {}},
        {u"../别处"_s, false, {}},
        {u"a\\b"_s, true, {}},
        {u".."_s, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const TargetName target = typedTargetName(c.typed, c.toServer);
        EXPECT_EQ(target.name, c.name);
        EXPECT_EQ(target.refusal.isEmpty(), !c.name.isEmpty());
    }
}

} // namespace
} // namespace wy::accountsets
