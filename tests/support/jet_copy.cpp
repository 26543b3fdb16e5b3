#include "support/jet_copy.h"

#include "platform/db/connection.h"
#include "support/jet_tables_of_set.h"
#include "support/jet_writer.h"

#include <stdexcept>

namespace wy::test {

QString writeJetCopy(const QString& source, const QString& jetPath)
{
    db::Connection connection;
    if (const db::DbError error = connection.openFile(source); error.isError())
        return error.description;
    try {
        jet::writeFile(jetPath.toStdString(), jetTablesOf(connection));
    } catch (const std::runtime_error& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace wy::test
