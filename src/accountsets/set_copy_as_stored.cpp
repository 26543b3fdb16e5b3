/*
 * Copies a table engine-side while a second thread judges whether its stored cells may go over
 * unchanged. The insert does not wait for the verdict, but its rows stay only if the verdict is
 * yes; on a no, the caller is told through asStored that the table still has to go value by value.
 * The tally comes from the judging pass, not from the insert.
 */
#include "accountsets/set_copy_run.h"

#include "platform/db/database_catalogue.h"
#include "platform/db/kept_cells.h"
#include "schema/written_schema.h"

#include <future>

using namespace Qt::StringLiterals;

namespace wy::accountsets {

// An empty result has two meanings, told apart by kinds: filled, the rows may stay and tally is
// set; empty, the table must go value by value. Clearing kinds first makes each early return a no.
Said SetCopyRun::rowsToJudge(const QString& table, const Declared& declared, const CopiedRowRules& rules,
                             QString& kinds, TableTally& tally)
{
    kinds.clear();
    QString asked;
    // A required column adds a second character after its kind, so a position in the string is not
    // a column number: three columns, two of them required, give five characters.
    for (std::size_t i = 0; i < declared.target.types.size(); ++i) {
        asked += QChar(char(keptInFile(declared.target.types[i])));
        if (declared.target.required[i])
            asked += QChar(db::KeptCellRequired);
    }
    // What a cell's kind proves of the rows is not judged again.
    std::vector<db::Sql> judged;
    for (const QString& condition : declared.target.conditions) {
        bool implied = false;
        for (std::size_t i = 0; i < declared.target.types.size() && !implied; ++i)
            implied = db::keptCellImplies(keptInFile(declared.target.types[i]), declared.targetNames[qsizetype(i)],
                                          condition);
        if (!implied)
            judged.push_back(db::Sql::asWritten(condition, db::Sql::Written::Schema{}));
    }
    db::KeptRows kept;
    if (const db::DbError error =
            db::readKeptRowsApart(*content_, contentApart_, table, declared.columns, asked, kept, judged);
        error.isError())
        return saidOf(error);
    if (!kept.digest || kept.breaking > 0)
        return {};
    // Each rule selects the rows that break it, so one row found is enough for a no. No row may
    // also mean a failed read, hence the error check after it.
    for (const QString& rule : rules.mayBeBroken(table)) {
        db::ForwardReader found;
        if (const db::DbError error = found.open(db::Sql::asWritten(rule, db::Sql::Written::Schema{}), *content_);
            error.isError())
            return saidOf(error);
        if (found.next())
            return {};
        if (found.error().isError())
            return saidOf(found.error());
    }
    kinds = asked;
    tally.rows = kept.rows;
    tally.checksum = *kept.digest;
    return {};
}

Said SetCopyRun::copyAsStored(int index, const Declared& declared, const CopiedRowRules& rules, TableTally& tally,
                              bool& asStored)
{
    const QStringList& targetNames = declared.targetNames;
    const QString& table = tables_[index];
    if (!tell(SetCopyProgress::Stage::Copying, index, 0))
        return cancelled();
    // The backup's every column, in the order of the target's: the engine may take its records whole.
    QStringList made;
    if (const db::DbError error = db::readTableColumns(*target_, table, made); error.isError())
        return saidOf(error);
    QString kinds;
    Said judged;
    // The thread writes judged, kinds and tally by reference: read none of them before get() has
    // returned.
    std::future<void> judging =
        std::async(std::launch::async, [&] { judged = rowsToJudge(table, declared, rules, kinds, tally); });
    const auto rowsStay = [&] {
        judging.get();
        return judged.isEmpty() && !kinds.isEmpty();
    };
    long long rows = 0;
    const db::DbError error =
        attached_->copyRows(table, declared.columns, targetNames, made == targetNames, rows, rowsStay);
    // Still valid when copyRows ended without asking rowsStay; a future already taken must not be
    // taken twice.
    if (judging.valid())
        judging.get();
    if (!judged.isEmpty())
        return judged;
    asStored = !kinds.isEmpty();
    // A no outranks the insert's own error, which is dropped here because the value copy starts
    // the table afresh.
    if (!asStored)
        return {};
    if (error.isError()) {
        if (error.category == db::ErrorCategory::KeyViolation)
            if (Said twice = repeatedKey(table, declared.target.key, declared.target.uniques); !twice.isEmpty())
                return twice;
        return saidOf(error);
    }
    // The caller must already have added this table's entry to both lists; back() overwrites it.
    readBack_.columns.back() = targetNames;
    readBack_.keptKinds.back() = kinds;
    return tell(SetCopyProgress::Stage::Copying, index, tally.rows) ? Said{} : cancelled();
}

Said SetCopyRun::readIndexesOfContent(QSet<QString>& statements)
{
    for (const QString& table : tables_) {
        db::TableShape shape;
        if (const db::DbError error = db::readTableShape(*content_, table, shape); error.isError())
            return saidOf(error);
        for (const QString& declaration : shape.indexDeclarations)
            statements.insert(declaration);
    }
    return {};
}

} // namespace wy::accountsets
