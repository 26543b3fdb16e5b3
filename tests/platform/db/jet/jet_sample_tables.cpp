/*
 * Builds Jet tables in memory for tests to write out: column definitions beside rows that are
 * either listed outright or made one at a time by a callback. Later edits are kept apart from the
 * rows, as a list of row numbers with their whole new values. An edit is copied from the row as
 * first filled, so the rows must be there before it, and a row edited twice does not build on its
 * first edit.
 */
#include "jet_sample_tables.h"

#include <limits>

namespace wy::test {

using jet::Type;
using jet::Value;

jet::Table numberedTable(const std::string& name, int count)
{
    // The callback carries its own counter, so it gives the rows once: for a count of 3, N is 0, 1
    // and 2, then it returns false and leaves the row as it was.
    return {name, {{"N", Type::Long}, {"Label", Type::Text, 30}}, {}, [count, made = 0](jet::Row& row) mutable {
                if (made == count)
                    return false;
                row = {Value::whole(made), Value::text("行" + std::to_string(made))};
                ++made;
                return true;
            }};
}

jet::Table requiredTable(int count)
{
    // The inner braces are one empty row, which the loop needs to fill through rows[0].
    jet::Table table{"Required", {}, {{}}, {}};
    for (int i = 0; i < count; ++i) {
        table.columns.push_back({"R" + std::to_string(i), Type::Long, 0, true});
        table.rows[0].push_back(Value::whole(i));
    }
    return table;
}

jet::Table wideTable(int count)
{
    jet::Table wide{"Wide", {}, {{}}, {}};
    for (int i = 0; i < count; ++i) {
        // Type and value must turn on the same parity: i = 4 gives a Text column holding "t4", i =
        // 5 a Long holding 5.
        wide.columns.push_back({"C" + std::to_string(i), i % 2 ? Type::Long : Type::Text, 10});
        wide.rows[0].push_back(i % 2 ? Value::whole(i) : Value::text("t" + std::to_string(i)));
    }
    return wide;
}

jet::Table editedTable()
{
    jet::Table table{"收费",
                     {{"N", Type::Long},
                      {"Name", Type::Text, 255},
                      {"Price", Type::Currency},
                      {"Qty", Type::Single},
                      {"Amount", Type::Decimal, 0, false, 18, 2},
                      {"Whole", Type::Decimal, 0, false, 18, 0},
                      {"Fine", Type::Decimal, 0, false, 28, 10},
                      {"Ratio", Type::Double},
                      {"Day", Type::DateTime},
                      {"Note", Type::Memo},
                      {"Blob", Type::OleObject}},
                     {},
                     {}};
    const float singles[] = {0.1f, 2.7f, 3.4028235e38f, 1.4e-45f, -0.0f, -2.5f};
    // Currency counts ten-thousandths: 123456789 is 12345.6789.
    const std::int64_t ticks[] = {
        std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(), 1, -1, 0, 123456789};
    const std::int64_t wholes[] = {1, 4, -1, 0, 999999999999999999LL, -123456789012345678LL};
    // Row 25 is dated 28 February 2025, 01:07:09; every month has a 28th. Its Amount, 10025 at
    // scale 2, is 100.25.
    for (int i = 0; i < 60; ++i)
        table.rows.push_back({Value::whole(i), Value::text("名称" + std::to_string(i) + std::string(90, 'n')),
                              Value::currency(ticks[i % 6]), Value::real(singles[i % 6]), Value::decimal(10050 - i),
                              Value::decimal(wholes[i % 6]), Value::decimal(123456789012345678LL * (i % 2 ? 1 : -1)),
                              Value::real(i % 2 ? -0.0 : 0.1 * i),
                              Value::date(jet::serialOf(2000 + i, 1 + i % 12, 28, i % 24, 7, 9)),
                              Value::text("后" + std::to_string(i)), i % 3 ? Value::null() : Value::binary("ole")});
    const auto longer = [&](std::size_t row, const std::string& memo) {
        jet::Row values = table.rows[row];
        values[1] = Value::text("名称" + std::to_string(row) + std::string(200, 'L'));
        values[9] = Value::text(memo);
        table.updates.push_back({row, std::move(values)});
    };
    longer(3, std::string(5000, 'm'));
    longer(0, "后2 " + std::string(300, 'x'));
    longer(21, std::string(70, 'y'));
    jet::Row price = table.rows[5];
    price[2] = Value::currency(25000);
    table.updates.push_back({5, price}); // the same size: in place
    // Must stay after the first edit of row 3, whose Note of 5000 characters it replaces with one
    // of over 9000.
    longer(3, "再改 " + std::string(9000, 'z'));
    return table;
}

jet::Table movedOnTable()
{
    // Texts stored two bytes a character, so that a row fills half a page.
    jet::Table table{"移动", {{"N", Type::Long}}, {}, {}};
    for (const char* name : {"A", "B", "C", "D", "E"})
        table.columns.push_back({name, Type::Text, 255, false, 18, 0, false});
    for (int i = 0; i < 30; ++i)
        table.rows.push_back({Value::whole(i), Value::text(std::string(50, char('a' + i % 26))), Value::null(),
                              Value::null(), Value::null(), Value::null()});
    const auto grown = [&](std::size_t row, int columns, bool pointOn) {
        jet::Row values = table.rows[row];
        for (int c = 1; c <= columns; ++c)
            values[std::size_t(c)] = Value::text(std::to_string(row) + std::string(250, char('K' + c)));
        table.updates.push_back({row, std::move(values), pointOn});
    };
    // At two bytes a character each new text takes 502 bytes. Three for row 0 and five for row 1
    // make 4016, within a 4096-byte page; four for row 0 make 4518, so it has to move again.
    grown(0, 3, false);
    grown(1, 5, false);
    grown(0, 4, true);
    return table;
}

} // namespace wy::test
