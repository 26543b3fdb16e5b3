#include "generated_set.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "schema/account_set_template.h"
#include "schema/account_set_upgrade.h"
#include "usage.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace wy::bench {

using namespace Qt::StringLiterals;

namespace {

// The shape of a set made by wy_make_large_set, read back from the file; the
// seed is not kept in the file and stays the default.
QString readSpec(const QString& path, LargeSetSpec& spec)
{
    db::Connection connection(db::nativeSqlite());
    if (const db::DbError opened = connection.openFile(path); opened.isError())
        return opened.description;
    const auto number = [&](const db::Sql& sql, qint64& value) {
        db::Recordset row;
        if (const db::DbError error = row.open(sql, connection); error.isError())
            return error.description;
        value = row.eof() ? 0 : row.value(0).asInteger();
        return QString();
    };
    qint64 householders = 0, items = 0, periods = 0, current = 0;
    for (const auto& [sql, value] : {std::pair{db::Sql(u"SELECT COUNT(*) FROM MM用户"), &householders},
                                     {db::Sql(u"SELECT COUNT(*) FROM MM收费项目"), &items},
                                     {db::Sql(u"SELECT COUNT(*) FROM (SELECT DISTINCT FPeriod FROM IC交费)"), &periods},
                                     {db::Sql(u"SELECT FCurrPeriod FROM MMAisSet"), &current}})
        if (QString failure = number(sql, *value); !failure.isEmpty())
            return failure;
    if (householders < 1 || periods < 1 || current < 1)
        return u"不是生成的帐套："_s + path;
    spec.householders = int(householders);
    spec.feeItems = int(items);
    spec.periods = int(periods);
    spec.currentPeriod = int(current);
    return {};
}

// The file's schema version; -1 when it cannot be read.
int schemaVersionOf(const QString& path)
{
    db::Connection connection(db::nativeSqlite());
    db::Recordset version;
    if (connection.openFile(path).isError() || version.open(u"PRAGMA user_version", connection).isError()
        || version.eof())
        return -1;
    return int(version.value(0).asInteger());
}

// A set made by an earlier template, brought up to the current one in the
// working folder as the program brings it when it opens the set, so that the
// runs work on the columns and indexes the program has; the set named stays
// as it was. Gives the file the runs copy, or a failure.
QString upToDate(const QTemporaryDir& dir, const QString& existing, QString& failure)
{
    if (schemaVersionOf(existing) >= schema::kTemplateSchemaVersion)
        return existing;
    const QString upgraded = dir.filePath(u"upgraded-"_s + QFileInfo(existing).fileName());
    if (!QFile::copy(existing, upgraded)) {
        failure = u"无法复制帐套："_s + existing;
        return existing;
    }
    failure = schema::upgradeAccountSet(upgraded).failure;
    return upgraded;
}

} // namespace

GeneratedSet::GeneratedSet(const LargeSetModel& model)
    : model_(std::make_unique<LargeSetModel>(model)), original_(dir_.filePath(u"generated.ZQ"_s)),
      copy_(dir_.filePath(u"run.ZQ"_s)),
      failure_(dir_.isValid() ? writeLargeSet(model, original_) : u"无法建立临时文件夹"_s)
{
}

GeneratedSet::GeneratedSet(const QString& existing)
    : original_(QFileInfo(existing).absoluteFilePath()), copy_(dir_.filePath(QFileInfo(existing).fileName()))
{
    LargeSetSpec spec;
    failure_ = !dir_.isValid() ? u"无法建立临时文件夹"_s : readSpec(original_, spec);
    if (failure_.isEmpty())
        original_ = upToDate(dir_, original_, failure_);
    model_ = std::make_unique<LargeSetModel>(spec);
}

bool GeneratedSet::fresh() const
{
    QFile::remove(copy_);
    const bool copied = failure_.isEmpty() && QFile::copy(original_, copy_);
    // Written to disk now, so that no run pays for the writing of its copy.
    ::sync();
    return copied;
}

std::unique_ptr<GeneratedSet> setFromArguments(int argc, char** argv, int* next, LargeSetSpec defaults,
                                               const char* usage)
{
    answerHelp(argc, argv, usage);
    std::unique_ptr<GeneratedSet> set;
    if (*next + 1 < argc && std::string(argv[*next]) == "--householders") {
        defaults.householders = std::atoi(argv[*next + 1]);
        *next += 2;
        for (const auto& [option, value] : {std::pair{"--periods", &defaults.periods}, {"--items", &defaults.feeItems}})
            if (*next + 1 < argc && std::string(argv[*next]) == option) {
                *value = std::atoi(argv[*next + 1]);
                *next += 2;
            }
        set = std::make_unique<GeneratedSet>(LargeSetModel(defaults));
    } else if (*next < argc) {
        set = std::make_unique<GeneratedSet>(QString::fromLocal8Bit(argv[(*next)++]));
    } else {
        std::fprintf(stderr, "usage: %s\n", usage);
        return nullptr;
    }
    if (!set->failure().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(set->failure()));
        return nullptr;
    }
    return set;
}

} // namespace wy::bench
