// The demo account set written as a Jet file reads back through the Jet
// engine equal to itself, table by table and value by value: the writer
// takes the template's tables and the demo set's rows, and the engine reads
// them as written.
#include "platform/db/connection.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/forward_reader.h"
#include "support/jet_tables_of_set.h"
#include "support/template_account_set.h"
#include "support/written_test_plant.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace wy::test {
namespace {

using namespace Qt::StringLiterals;

TEST(JetDemoSet, TheDemoSetWrittenAsJetReadsBackEqualTableByTable)
{
    QTemporaryDir dir;
    const QString demo = dir.filePath(u"DEMO.ZQ"_s);
    // A fatal failure inside the helper only leaves the helper; this check stops the test before
    // it reads a half-made set.
    ASSERT_NO_FATAL_FAILURE(makeDemoSet(demo));
    db::Connection source;
    ASSERT_FALSE(source.openFile(demo).isError());
    const QString old = dir.filePath(u"OLD.ZQ"_s);
    jet::writeFile(old.toStdString(), jetTablesOf(source));

    db::Connection jet;
    ASSERT_FALSE(jet.openFile(old).isError());
    QStringList sourceTables;
    QStringList jetTables;
    ASSERT_FALSE(db::readTableNames(source, sourceTables).isError());
    ASSERT_FALSE(db::readTableNames(jet, jetTables).isError());
    // The order has to agree as well as the names.
    EXPECT_EQ(jetTables, sourceTables);
    int rowsCompared = 0;
    for (const QString& table : sourceTables) {
        QList<db::ColumnDescription> sourceColumns;
        QList<db::ColumnDescription> jetColumns;
        ASSERT_FALSE(db::readColumnDescriptions(source, table, sourceColumns).isError());
        ASSERT_FALSE(db::readColumnDescriptions(jet, table, jetColumns).isError());
        EXPECT_EQ(jetColumns, sourceColumns) << table.toStdString();
        db::ForwardReader expected;
        db::ForwardReader read;
        // There is no ORDER BY, so rows are paired by position: the Jet file must give them back
        // in the order the source gave them to the writer.
        const QString sql = u"SELECT * FROM ["_s + table + u"]"_s;
        ASSERT_FALSE(expected.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), source).isError());
        ASSERT_FALSE(read.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), jet).isError())
            << table.toStdString();
        while (expected.next()) {
            // Stops at a missing row with the reader's own error, as the comparison below needs a
            // current row on both sides.
            ASSERT_TRUE(read.next()) << table.toStdString() << ": " << read.error().jetText.toStdString();
            for (int i = 0; i < expected.fieldCount(); ++i)
                EXPECT_EQ(read.value(i), expected.value(i))
                    << table.toStdString() << "." << expected.fieldName(i).toStdString();
            // Counted over all tables, for the check at the end.
            ++rowsCompared;
        }
        // Both sides must end together; an extra row on the Jet side would otherwise go unseen.
        EXPECT_FALSE(read.next()) << table.toStdString();
    }
    // With an empty demo set the loops above would pass without comparing anything.
    EXPECT_GT(rowsCompared, 100);
}

} // namespace
} // namespace wy::test
