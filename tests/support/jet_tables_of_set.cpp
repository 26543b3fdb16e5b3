/*
 * Turns the tables of an open database into the Jet writer's own descriptions. jetTablesOf reads
 * each table's columns and indexes at once, but leaves the rows to a callback that opens a reader
 * on its first call and converts one row a call. Column types are chosen once by columnOf, and
 * valueOf then shapes each value to the type chosen, so the two must agree. Errors of the data
 * layer leave as std::runtime_error.
 */
#include "support/jet_tables_of_set.h"

#include "platform/db/database_catalogue.h"
#include "platform/db/forward_reader.h"
#include "platform/text/dates.h"

#include <cmath>
#include <memory>
#include <stdexcept>

namespace wy::test {

namespace {

using namespace Qt::StringLiterals;

using jet::Type;
using jet::Value;

// Used twice, and both must match: as the column's declared scale and as the power of ten valueOf
// multiplies by.
constexpr int DecimalScale = 4;

// Types without a case of their own become Memo, which holds text of unlimited declared length.
// Text is cut to 255 characters of declared size, the most an Access Text column has; the writer
// throws on a value longer than that.
jet::Column columnOf(const db::ColumnDescription& description)
{
    jet::Column column;
    column.name = description.name.toStdString();
    column.required = !description.nullable;
    switch (description.type.type) {
    case db::AdoType::Boolean: column.type = Type::YesNo; break;
    case db::AdoType::UnsignedTinyInt: column.type = Type::Byte; break;
    case db::AdoType::SmallInt: column.type = Type::Integer; break;
    case db::AdoType::Integer: column.type = Type::Long; break;
    case db::AdoType::Single: column.type = Type::Single; break;
    case db::AdoType::Double: column.type = Type::Double; break;
    case db::AdoType::Currency: column.type = Type::Currency; break;
    case db::AdoType::Numeric:
        column.type = Type::Decimal;
        column.scale = DecimalScale;
        break;
    case db::AdoType::Date: column.type = Type::DateTime; break;
    case db::AdoType::VarWChar:
        column.type = Type::Text;
        column.size = std::min(description.type.definedSize, 255);
        break;
    case db::AdoType::LongVarBinary: column.type = Type::OleObject; break;
    default: column.type = Type::Memo; break;
    }
    return column;
}

Value valueOf(const text::Value& value, Type type)
{
    using Kind = text::Value::Kind;
    // These kinds fix the stored form by themselves, whatever the column's type. The other kinds
    // fall through to the second switch, where the column's type decides: the text "12" in a Long
    // column is written as the whole number 12.
    switch (value.kind()) {
    case Kind::Empty:
    case Kind::Null: return Value::null();
    case Kind::Bytes: return Value::binary(value.asBytes().toStdString());
    case Kind::Date: return Value::date(text::serialOfDate(value.asDate()));
    case Kind::Currency: return Value::currency(value.asCurrency().ticks());
    default: break;
    }
    switch (type) {
    case Type::YesNo:
    case Type::Byte:
    case Type::Integer:
    case Type::Long: return Value::whole(value.asInteger());
    case Type::Single:
    case Type::Double: return Value::real(value.asDouble());
    case Type::Currency: return Value::currency(value.asCurrency().ticks());
    // With a scale of 4, 12.5 is stored as 125000; rounding keeps a binary fraction just under the
    // whole number from losing one.
    case Type::Decimal: return Value::decimal(std::llround(value.asDouble() * std::pow(10.0, DecimalScale)));
    case Type::DateTime: return Value::date(text::serialOfDate(value.asDate()));
    case Type::OleObject:
    case Type::Binary: return Value::binary(value.asBytes().toStdString());
    default: return Value::text(value.toText().toStdString());
    }
}

// The table's key and its indexes over columns, as Jet declares them (an index over some rows or an expression has
// no Jet form, and no table of the program's has one).
std::vector<jet::Index> indexesOf(db::Connection& source, const QString& table)
{
    db::TableShape shape;
    if (const db::DbError error = db::readTableShape(source, table, shape); error.isError())
        throw std::runtime_error(error.description.toStdString());
    const auto names = [](const QStringList& columns) {
        std::vector<std::string> list;
        for (const QString& column : columns)
            list.push_back(column.toStdString());
        return list;
    };
    // The primary key comes first and under a fixed name, marked both unique and primary; the
    // others carry their own uniqueness and are never primary.
    std::vector<jet::Index> indexes;
    if (!shape.primaryKey.isEmpty())
        indexes.push_back({"PrimaryKey", names(shape.primaryKey), true, true});
    for (const db::TableIndex& index : shape.indexes)
        if (!index.partial && !index.columns.contains(QString()))
            indexes.push_back({index.name.toStdString(), names(index.columns), index.unique, false});
    return indexes;
}

} // namespace

std::vector<jet::Table> jetTablesOf(db::Connection& source)
{
    QStringList names;
    if (const db::DbError error = db::readTableNames(source, names); error.isError())
        throw std::runtime_error(error.description.toStdString());
    std::vector<jet::Table> tables;
    for (const QString& name : names) {
        QList<db::ColumnDescription> described;
        if (const db::DbError error = db::readColumnDescriptions(source, name, described); error.isError())
            throw std::runtime_error(error.description.toStdString());
        jet::Table table;
        table.name = name.toStdString();
        for (const db::ColumnDescription& column : described)
            table.columns.push_back(columnOf(column));
        table.indexes = indexesOf(source, name);
        // The rows are read as the writer asks for them.
        table.moreRows = [&source, name, types = table.columns,
                          rows = std::shared_ptr<db::ForwardReader>()](jet::Row& row) mutable {
            // Opened on the first call, not when the table is described, so that a table's query
            // starts only when the writer reaches it. The shared pointer keeps the reader between
            // calls and lets the callback be copied.
            if (!rows) {
                rows = std::make_shared<db::ForwardReader>();
                if (const db::DbError error = rows->open(u"SELECT * FROM " + wy::db::Sql::name(name), source);
                    error.isError())
                    throw std::runtime_error(error.description.toStdString());
            }
            if (!rows->next()) {
                if (rows->error().isError())
                    throw std::runtime_error(rows->error().description.toStdString());
                return false;
            }
            row.clear();
            // Types are matched by position, so SELECT * must give the columns in the order they
            // were described. The row is cleared first because the writer passes the same one each
            // time.
            for (int i = 0; i < rows->fieldCount(); ++i)
                row.push_back(valueOf(rows->value(i), types[static_cast<std::size_t>(i)].type));
            return true;
        };
        tables.push_back(std::move(table));
    }
    return tables;
}

} // namespace wy::test
