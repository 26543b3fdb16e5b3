// The cashier's grid columns: amounts take the money format, as fee entry
// shows them ("358.00", not "358"); other numbers and texts keep their own.
#include "payments/bill_columns.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace wy::payments;

namespace {

// One table drives both sides: its field names go to billColumns in a single call, and the columns
// returned are checked against the same rows by position.
TEST(BillColumns, AmountsTakeTheMoneyFormat)
{
    // Fields match items by code: "03" is headed 水费 and, being 货币, takes the money format, while
    // "01", a 数量, expects an empty one.
    const std::vector<FeeItemColumn> items = {
        {u"03"_s, u"水费"_s, u"货币"_s},
        {u"01"_s, u"上月水表"_s, u"数量"_s},
        {u"09"_s, u"人数"_s, u"数值"_s},
    };
    const QString money = u"#,##0.00"_s;
    // Fields that match no item head themselves, except 滞纳金, which is headed 违约金.
    const struct {
        const char* field;
        const char* heading;
        QString format;
    } cases[] = {
        {"期初结余", "期初结余", money},
        {"本期金额", "本期金额", money},
        {"滞纳金", "违约金", money},
        {"应缴金额", "应缴金额", money},
        {"实缴金额", "实缴金额", money},
        {"期末结余", "期末结余", money},
        {"03", "水费", money},
        {"01", "上月水表", QString()},
        {"09", "人数", QString()},
        {"建筑面积", "建筑面积", QString()},
        {"单据编号", "单据编号", QString()},
    };
    QStringList fields;
    for (const auto& c : cases)
        fields << QString::fromUtf8(c.field);
    const std::vector<BillColumn> columns = billColumns(fields, items, money);
    // Fatal, since the loop indexes cases by column: a surplus column would read past the array.
    ASSERT_EQ(columns.size(), std::size(cases));
    for (size_t i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(cases[i].field);
        EXPECT_EQ(columns[i].heading, QString::fromUtf8(cases[i].heading));
        EXPECT_EQ(columns[i].format, cases[i].format);
    }
}

} // namespace
