/*
 * Builds small Jet databases, damages copies of their bytes and checks how the database layer
 * copes with them. One table set goes through the writer under different options, which gives the
 * sound file and most of the seeds. Damage is done in memory, so a caller must write the bytes to
 * a file before having it read. The reading check passes a file that is refused with a description
 * as well as one read to its end.
 */
#include "jet_mutations.h"

#include "jet_sample_tables.h"
#include "platform/db/connection.h"
#include "platform/db/database_catalogue.h"
#include "platform/db/forward_reader.h"

#include <QFile>

namespace wy::test {

using jet::Type;
using jet::Value;

namespace {

void writeSoundFile(const QString& path, const jet::Options& options)
{
    // The second row of Fees holds the empty text, the nulls and a date before day zero, beside a
    // first row with every column filled. Currency counts ten-thousandths, so 12345 is 1.2345.
    jet::writeFile(
        path.toStdString(),
        {{"Fees",
          {{"Id", Type::Long, 0, true},
           {"Name", Type::Text, 30},
           {"Money", Type::Currency},
           {"Day", Type::DateTime},
           {"Paid", Type::YesNo},
           {"Note", Type::Memo},
           {"Blob", Type::OleObject},
           {"Amount", Type::Decimal, 0, false, 18, 2}},
          {{Value::whole(1), Value::text("物业 A-101"), Value::currency(12345), Value::date(45000.25), Value::whole(1),
            Value::text(std::string(300, 'n')), Value::binary(std::string(5000, 'b')), Value::decimal(-12345)},
           {Value::whole(2), Value::text(""), Value::null(), Value::date(-700.5), Value::whole(0), Value::text("短"),
            Value::null(), Value::null()}},
          {}},
         numberedTable("Rows", 300),
         requiredTable(40),
         editedTable()},
        options, {{"欠费清单"}, {"~sq_cForm", true}});
}

} // namespace

// Leaves sound.mdb in the folder as well as returning its bytes; callers rely on that file by
// name.
QByteArray soundJetFile(const QString& folder)
{
    const QString path = folder + QStringLiteral("/sound.mdb");
    writeSoundFile(path, {});
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QStringList jetSeedFiles(const QString& folder)
{
    jet::Options jet3;
    jet3.version = jet::Version::Jet3;
    jet3.codePage = 936;
    jet::Options encoded;
    encoded.pageKey = 0x5A17C0DE;
    jet::Options mapPages;
    mapPages.usageMapPages = true;
    QStringList paths;
    // Called for the file it leaves behind; the returned bytes are not needed here.
    soundJetFile(folder);
    paths << folder + QStringLiteral("/sound.mdb");
    const std::pair<const char*, jet::Options> forms[] = {
        {"jet3.mdb", jet3}, {"encoded.mdb", encoded}, {"map_pages.mdb", mapPages}};
    for (const auto& [name, options] : forms) {
        paths << folder + QLatin1Char('/') + QLatin1String(name);
        writeSoundFile(paths.back(), options);
    }
    paths << folder + QStringLiteral("/edited.mdb");
    jet::writeFile(paths.back().toStdString(), {editedTable(), movedOnTable()});
    return paths;
}

// The bytes must not be empty, as their size is the divisor below. Plain remainders of the
// generator make a given seed repeat the same damage.
QByteArray mutated(const QByteArray& sound, std::mt19937_64& random)
{
    QByteArray bytes = sound;
    if (random() % 8 == 0) {
        // The remainder is below the size, so 10 bytes become 0 to 9: always shorter, possibly
        // empty.
        bytes.truncate(static_cast<qsizetype>(random() % static_cast<std::uint64_t>(bytes.size())));
        return bytes;
    }
    const int changes = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < changes; ++i) {
        // Places may repeat, and a byte may be given the value it had, so fewer bytes than drawn
        // can differ.
        const auto at = static_cast<qsizetype>(random() % static_cast<std::uint64_t>(bytes.size()));
        // Mostly small numbers and extremes, which counts and offsets meet.
        static const char values[] = {0, 1, 2, 0x7F, char(0x80), char(0xFF), 0x40, 0x10};
        bytes[at] = random() % 2 ? values[random() % sizeof values] : static_cast<char>(random());
    }
    return bytes;
}

bool readsCleanly(const QString& path)
{
    db::Connection connection;
    // A refusal ends the check, and passes if it is described.
    if (const db::DbError error = connection.openFile(path); error.isError())
        return !error.description.isEmpty();
    QStringList tables;
    if (const db::DbError error = db::readTableNames(connection, tables); error.isError())
        return !error.description.isEmpty();
    QStringList queries;
    if (const db::DbError error = db::readViewNames(connection, queries); error.isError())
        return !error.description.isEmpty();
    for (const QString& table : tables) {
        QStringList columns;
        if (const db::DbError error = db::readTableColumns(connection, table, columns);
            error.isError() && error.description.isEmpty())
            return false;
        db::ForwardReader rows;
        db::DbError error = rows.open(u"SELECT * FROM " + wy::db::Sql::name(table), connection);
        if (!error.isError()) {
            while (rows.next()) {
                for (int i = 0; i < rows.fieldCount(); ++i)
                    rows.value(i);
            }
            // next() gives false at the end and on failure alike; only the reader's error tells
            // them apart.
            error = rows.error();
        }
        // A described error moves on to the next table, so one damaged table does not hide the
        // others.
        if (error.isError() && error.description.isEmpty())
            return false;
    }
    return true;
}

} // namespace wy::test
