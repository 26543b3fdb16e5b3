// The area and building items on an account set, a file or a database on the
// server: the item for all first, an empty name keeps its bar, apostrophes in
// codes, the codes in the order of their texts, the buildings by code.
#include "lists/area_building_items.h"

#include "platform/db/connection.h"
#include "support/engine_account_set.h"
#include "support/template_account_set.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace wy;
using namespace wy::lists;
using namespace Qt::StringLiterals;

namespace {

QStringList texts(const std::vector<lists::CodeItem>& items)
{
    QStringList result;
    for (const lists::CodeItem& item : items)
        result << item.text();
    return result;
}

using AreaBuildingItems = ::testing::TestWithParam<db::test::TestEngine>;

TEST_P(AreaBuildingItems, KeepEmptyNamesAndApostrophes)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(u"items.ZQ"_s);
    test::EngineAccountSet set(GetParam());
    db::Connection connection;
    ASSERT_NO_FATAL_FAILURE(
        test::makeTemplateSet(path, connection,
                              {
                                  u"Insert into MM区域 (区号,名称) Values ('02','二区')"_s,
                                  u"Insert into MM区域 (区号,名称) Values ('01','')"_s,
                                  u"Insert into MM区域 (区号,名称) Values ('0''A','撇号区')"_s,
                                  u"Insert into MM楼座 (楼号,名称,区号) Values ('02','','01')"_s,
                                  u"Insert into MM楼座 (楼号,名称,区号) Values ('01','1号楼','01')"_s,
                                  u"Insert into MM楼座 (楼号,名称,区号) Values ('9''9','撇号楼','0''A')"_s,
                              }));
    ASSERT_FALSE(connection.close().isError());
    ASSERT_NO_FATAL_FAILURE(set.place(path));
    ASSERT_FALSE(set.open(connection).isError());

    std::vector<lists::CodeItem> items;
    ASSERT_FALSE(lists::readAreaItems(connection, items).isError());
    EXPECT_EQ(texts(items), (QStringList{u"    |全部区域"_s, u"0'A |撇号区"_s, u"01  |"_s, u"02  |二区"_s}));
    EXPECT_EQ(lists::CodeItem::codeOf(items[1].text()), u"0'A"_s);
    EXPECT_EQ(lists::CodeItem::codeOf(items[0].text()), QString());

    ASSERT_FALSE(lists::readBuildingItems(connection, u"01"_s, items).isError());
    EXPECT_EQ(texts(items), (QStringList{u"    |全部楼座"_s, u"01  |1号楼"_s, u"02  |"_s}))
        << "by code, as entered or not";
    ASSERT_FALSE(lists::readBuildingItems(connection, u"0'A"_s, items).isError());
    EXPECT_EQ(texts(items), (QStringList{u"    |全部楼座"_s, u"9'9 |撇号楼"_s}));
    ASSERT_FALSE(lists::readBuildingItems(connection, QString(), items).isError());
    EXPECT_EQ(texts(items), (QStringList{u"    |全部楼座"_s}));
}

// A list of names: the name alone, the code beside it only where the name
// does not tell the item apart.
TEST(AreaBuildingNames, ShowTheCodeOnlyWhereTheNameDoesNotTell)
{
    const struct {
        std::vector<CodeItem> items;
        QStringList shown;
    } cases[] = {
        {{{QString(), u"全部区域"_s}, {u"01"_s, u"阳光花园"_s}, {u"02"_s, u"二区"_s}},
         {u"全部区域"_s, u"阳光花园"_s, u"二区"_s}},
        {{{QString(), u"全部楼座"_s}, {u"01"_s, u"1号楼"_s}, {u"02"_s, u""_s}, {u"03"_s, u"1号楼"_s}},
         {u"全部楼座"_s, u"1号楼（01）"_s, u"（02）"_s, u"1号楼（03）"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namedTexts(c.items), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Engines, AreaBuildingItems, ::testing::ValuesIn(test::BothEngines), test::engineCaseName);

} // namespace
