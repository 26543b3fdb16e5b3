#include "jet_sample_tables.h"

namespace wy::test {

using jet::Type;
using jet::Value;

jet::Table numberedTable(const std::string& name, int count)
{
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
        wide.columns.push_back({"C" + std::to_string(i), i % 2 ? Type::Long : Type::Text, 10});
        wide.rows[0].push_back(i % 2 ? Value::whole(i) : Value::text("t" + std::to_string(i)));
    }
    return wide;
}

} // namespace wy::test
