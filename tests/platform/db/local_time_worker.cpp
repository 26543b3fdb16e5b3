// Prints how one process sees a table of local date-times, near the changes
// of summer time and far from them, so that a test can run it in several
// environments and compare.
//   local_time_worker pinned|as-started <folder>
// pinned names the local zone as the program's start-up does; as-started
// leaves the environment as it came. For each date-time, one line of tab-
// separated fields: the stored text it was made from; the value the layer
// reads back from a DATETIME column holding the plain conversion, on its first
// read and again (the layer keeps dates it met); the plain conversion
// (QDateTime of the day and time); the text the layer stored.
#include "platform/db/connection.h"
#include "platform/db/forward_reader.h"
#include "platform/db/prepared_statement.h"
#include "platform/text/local_time_zone.h"

#include <QDateTime>
#include <QDir>
#include <QString>

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

using namespace wy;

namespace {

// Europe's summer time of 2021 began on 28 March at 02:00 (the hour to 03:00
// does not exist) and ended on 31 October at 03:00 (the hour from 02:00 comes
// twice); 1980's began on 6 April.
const char* const Texts[] = {
    "2021-03-28",          "2021-03-28 01:59:59", "2021-03-28 02:00:00", "2021-03-28 02:30:00", "2021-03-28 03:00:00",
    "2021-10-31",          "2021-10-31 01:59:59", "2021-10-31 02:00:00", "2021-10-31 02:30:00", "2021-10-31 02:59:59",
    "2021-10-31 03:00:00", "1980-04-06 01:30:00", "1980-04-06 03:30:00", "2024-05-01 13:05:00", "2024-02-29",
    "2020-01-01",          "1970-01-01",          "1969-12-31 23:59:59", "1900-01-01",          "2038-01-19 03:14:08",
    "2100-06-30 12:00:00",
};

QString described(const QDateTime& at)
{
    return u"%1 %2 %3 offset %4 epoch-ms %5 spec %6 %7"_s
        .arg(at.isValid() ? u"valid"_s : u"invalid"_s, at.date().toString(Qt::ISODate),
             at.time().toString(Qt::ISODateWithMs))
        .arg(at.offsetFromUtc())
        .arg(at.toMSecsSinceEpoch())
        .arg(int(at.timeSpec()))
        .arg(at.timeZoneAbbreviation());
}

int fail(const db::DbError& error)
{
    std::fprintf(stderr, "%s\n", error.description.toUtf8().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    if (std::strcmp(argv[1], "pinned") == 0)
        text::pinLocalTimeZone();
    const QString path = QDir(QString::fromLocal8Bit(argv[2])).filePath(u"dates.ZQ"_s);
    // Made in SQLite's own SQL, as the layer's tests make their tables.
    db::Connection conn(db::nativeSqlite());
    if (db::DbError e = db::Connection::createFile(path); e.isError())
        return fail(e);
    if (db::DbError e = conn.openFile(path); e.isError())
        return fail(e);
    if (db::DbError e = conn.execute(u"CREATE TABLE 记录 (序号 LONG, 交费日期 DATETIME)"); e.isError())
        return fail(e);
    db::PreparedStatement insert;
    if (db::DbError e = conn.prepare(u"INSERT INTO 记录 VALUES (?, ?)", insert); e.isError())
        return fail(e);
    QStringList plain;
    for (const char* stored : Texts) {
        const QString textOfDate = QString::fromLatin1(stored);
        const QDate day = QDate::fromString(textOfDate.left(10), Qt::ISODate);
        const QTime time = textOfDate.size() > 10 ? QTime::fromString(textOfDate.mid(11), Qt::ISODate) : QTime(0, 0);
        const QDateTime at(day, time);
        db::DbError e = insert.bind(0, text::Value(qint64(plain.size())));
        if (!e.isError())
            e = insert.bind(1, text::Value(at));
        if (!e.isError())
            e = insert.execute();
        if (e.isError())
            return fail(e);
        plain << described(at);
    }
    // Two passes: the second meets every date again.
    QStringList read[2];
    QStringList kept;
    for (QStringList& pass : read) {
        db::ForwardReader rows;
        if (db::DbError e = rows.open(u"SELECT 交费日期 FROM 记录 ORDER BY 序号", conn); e.isError())
            return fail(e);
        while (rows.next()) {
            pass << described(rows.value(0).asDate());
            if (kept.size() < plain.size())
                kept << rows.storedValue(0).toText();
        }
        if (rows.error().isError())
            return fail(rows.error());
    }
    for (qsizetype i = 0; i < plain.size(); ++i) {
        std::printf("%s\t%s\t%s\t%s\t%s\n", Texts[i], qPrintable(read[0][i]), qPrintable(read[1][i]),
                    qPrintable(plain[i]), qPrintable(kept[i]));
    }
    return 0;
}
