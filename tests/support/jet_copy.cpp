#include "support/jet_copy.h"

#include "platform/db/connection.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/forward_reader.h"
#include "platform/db/sql_literal.h"
#include "support/jet_writer.h"

#include <QDateTime>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace wy::test {
namespace {

jet::Column columnOf(const QString& name, const db::ColumnType& type)
{
    jet::Column column;
    column.name = name.toStdString();
    switch (type.type) {
    case db::AdoType::SmallInt: column.type = jet::Type::Integer; break;
    case db::AdoType::Integer: column.type = jet::Type::Long; break;
    case db::AdoType::Single: column.type = jet::Type::Single; break;
    case db::AdoType::Currency: column.type = jet::Type::Currency; break;
    case db::AdoType::Date: column.type = jet::Type::DateTime; break;
    case db::AdoType::Boolean: column.type = jet::Type::YesNo; break;
    case db::AdoType::UnsignedTinyInt: column.type = jet::Type::Byte; break;
    case db::AdoType::VarWChar:
        column.type = jet::Type::Text;
        column.size = std::clamp(type.definedSize, 1, 255);
        break;
    case db::AdoType::LongVarWChar: column.type = jet::Type::Memo; break;
    case db::AdoType::LongVarBinary: column.type = jet::Type::OleObject; break;
    default: column.type = jet::Type::Double; break;
    }
    return column;
}

jet::Value valueOf(const text::Value& value, jet::Type type)
{
    if (value.isNull() || value.isEmpty())
        return jet::Value::null();
    switch (type) {
    case jet::Type::YesNo: return jet::Value::whole(value.asBool() ? -1 : 0);
    case jet::Type::Byte:
    case jet::Type::Integer:
    case jet::Type::Long: return jet::Value::whole(value.asInteger());
    case jet::Type::Currency: return jet::Value::currency(value.asCurrency().ticks());
    case jet::Type::DateTime: {
        const QDateTime at = value.asDate();
        return jet::Value::date(jet::serialOf(at.date().year(), at.date().month(), at.date().day(), at.time().hour(),
                                              at.time().minute(), at.time().second()));
    }
    case jet::Type::Text:
    case jet::Type::Memo: return jet::Value::text(value.toText().toStdString());
    case jet::Type::OleObject: return jet::Value::binary(value.asBytes().toStdString());
    default: return jet::Value::real(value.asDouble());
    }
}

} // namespace

QString writeJetCopy(const QString& source, const QString& jetPath)
{
    db::Connection connection;
    if (const db::DbError error = connection.openFile(source); error.isError())
        return error.description;
    QStringList names;
    if (const db::DbError error = db::readTableNames(connection, names); error.isError())
        return error.description;
    std::vector<std::unique_ptr<db::ForwardReader>> readers;
    std::vector<jet::Table> tables;
    for (const QString& name : names) {
        auto rows = std::make_unique<db::ForwardReader>();
        if (const db::DbError error = rows->open(u"SELECT * FROM "_s + db::bracketedName(name), connection);
            error.isError())
            return error.description;
        jet::Table table;
        table.name = name.toStdString();
        for (int i = 0; i < rows->fieldCount(); ++i)
            table.columns.push_back(columnOf(rows->fieldName(i), rows->fieldType(i)));
        db::ForwardReader* reader = rows.get();
        std::vector<jet::Column> columns = table.columns;
        table.moreRows = [reader, columns](jet::Row& row) {
            if (!reader->next())
                return false;
            row.clear();
            for (std::size_t i = 0; i < columns.size(); ++i)
                row.push_back(valueOf(reader->value(int(i)), columns[i].type));
            return true;
        };
        readers.push_back(std::move(rows));
        tables.push_back(std::move(table));
    }
    try {
        jet::writeFile(jetPath.toStdString(), tables);
    } catch (const std::runtime_error& error) {
        return QString::fromUtf8(error.what());
    }
    for (const auto& reader : readers)
        if (reader->error().isError())
            return reader->error().description;
    return {};
}

} // namespace wy::test
