// The payment list's marks: the rows the clerk marks one by one, inverts,
// or has marked by condition (read apart, a marking the clerk may wait for or
// cancel), with the count the status line shows.
#include "payments/windows/frm_jf_man.h"

#include "payments/row_stamps.h"
#include "payments/shown_row.h"
#include "platform/ui/modal_wait.h"
#include "services/windows/status_text.h"
#include "widgets/recordset_table_model.h"
#include "widgets/row_selection.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QScopedValueRollback>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace wy::payments {

const db::BookmarkSet& FrmJFMan::marks() const
{
    return selection_->marks();
}

long long FrmJFMan::markedRows() const
{
    return list_.rowsIn(marks_.all());
}

void FrmJFMan::showMarks()
{
    {
        const QScopedValueRollback choosing(choosing_, true);
        selection_->select(marks_.all());
    }
    // The rows the grid shows marked, counted by their runs.
    markedCount_->setText(u"已选择 "_s + QString::number(list_.isOpen() ? list_.rowsIn(selection_->marks()) : 0)
                          + u" 条记录"_s + (list_.requeryingApart() ? u"（正在按条件选择记录……）"_s : QString()));
}

void FrmJFMan::choose(db::Bookmark row, bool marked)
{
    db::BookmarkSet rows;
    rows.insert(row);
    if (marked) {
        marks_.mark(rows, list_.keysetFence());
        seeCurrentRow();
    } else {
        marks_.unmark(rows);
    }
    showMarks();
}

void FrmJFMan::cancelMarking()
{
    if (!list_.requeryingApart())
        return;
    list_.cancelRequeryApart();
    showMarks();
    // The clerk learns that the rows it was to mark are not marked.
    if (!marking_.isEmpty())
        readyNote_ = u"“%1”未完成，已取消"_s.arg(std::exchange(marking_, {}));
    showReady();
}

QStringList FrmJFMan::shownFields() const
{
    QStringList shown;
    for (const lists::GridColumn& column : model_->columns())
        if (!column.hidden)
            shown << column.field;
    return shownRowFields(shown);
}

// The row a mark by the operator names is the current one: what the grid shows of it.
void FrmJFMan::seeCurrentRow()
{
    const ShownRowReader reader(list_, shownFields());
    const auto valueOf = [this](int index) { return list_.value(index); };
    marks_.see(reader.keyOf(valueOf), reader.digestOf(valueOf));
}

bool FrmJFMan::waitForReread(const QString& text, bool cancellable)
{
    QProgressDialog wait(text, cancellable ? u"取消"_s : QString(), 0, 0, this);
    ui::makeModalWait(wait, Title);
    if (!cancellable)
        wait.setCancelButton(nullptr);
    QEventLoop loop;
    const QScopedValueRollback waiting(rereadWait_, &loop);
    connect(&wait, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    wait.show();
    if (list_.requeryingApart() && !wait.wasCanceled())
        loop.exec();
    if (!wait.wasCanceled() && !list_.requeryingApart())
        return true;
    cancelMarking();
    return false;
}

bool FrmJFMan::toggleCurrentMark()
{
    cancelMarking();
    if (!list_.isOpen() || list_.eof() || list_.bof())
        return false;
    choose(list_.bookmark(), !marks_.contains(list_.bookmark()));
    return true;
}

bool FrmJFMan::markCurrent(bool marked)
{
    cancelMarking();
    if (!list_.isOpen() || list_.eof() || list_.bof())
        return false;
    choose(list_.bookmark(), marked);
    return true;
}

// Marks every unpaid row ("SLT-ALL-NOJF"), every paid row ("SLT-ALL-JF")
// besides those marked, or inverts the marks ("SLT-FX", before the count
// once the count being read apart is in). Marking by condition
// reads on a thread of its own the listed rows that meet it, marked at the
// fence the list was shown from (a row changed since is refused by a command
// over the marks); where the list's keys are still being read, it reads the
// list again and in the same read the rows that meet it, marked as that read
// saw them. The marks come once read; the operator works on meanwhile, and a
// later mark command drops them.
bool FrmJFMan::markAll(const QString& key)
{
    cancelMarking();
    // A list whose keys are still being read is read again by the marking,
    // rather than first read whole here.
    if (showsNoRow()) {
        showMarks();
        return false;
    }
    if (key == u"SLT-FX"_s) {
        services::ShowStatus(u"正在进行反向选择全部记录，请等候....."_s, this, 11);
        // Every row is known only once counted: before the count the
        // inversion waits for the count being read apart, among the keys held
        // at the list's own fence, as it would invert them after it.
        if (list_.recordCountPending()
            && list_.requeryApart(
                {}, {}, [this](db::Recordset::Reread reread) { takeMarking(std::move(reread), true); },
                db::Recordset::ApartKeys::Held)) {
            marking_ = u"反向选择全部记录"_s;
            showMarks();
            return false;
        }
        invertMarks();
        showMarks();
        return true;
    }
    const bool paid = key == u"SLT-ALL-JF"_s;
    services::ShowStatus(
        paid ? u"正在进行选择全部缴费记录，请等候....."_s : u"正在进行选择全部未缴费记录，请等候....."_s, this, 11);
    // Unpaid rows: each condition a range of the index of the rows' payment
    // state, read in that index's order (state, 缴纳期间, then the keys 期间
    // and 用户编号) a chunk at a time, so that only those rows are read, not
    // every row of every period, and no read holds the file long. Paid rows:
    // in the list's order, which its index gives a chunk at a time.
    // Found among the keys the list holds, a row is marked at the fence the
    // list was shown from, which a row written since is past: the grid may
    // still show it as it was, and a command would refuse it, so it is left
    // unmarked. Its stamp is read only once the set was written since: a
    // fee row read for each row found would cost the marking most of its time.
    // Before the count the list's fence is not yet the one its keys end at:
    // the keys are read again with the findings, at the fence of that read.
    const bool counted = !list_.recordCountPending();
    const db::SqlFragment unchanged = counted ? unchangedSince(list_.keysetFence()) : db::SqlFragment();
    const auto finding = [&](const db::Sql& order, const db::Sql& condition) {
        const QStringList key{u"用户编号"_s};
        db::Recordset::Finding found{listQuery(scope_, order, condition, key), {}};
        if (!unchanged.isEmpty()) {
            found.onceWritten = listQuery(scope_, u"", condition, key);
            found.onceWritten += u" AND ";
            found.onceWritten += unchanged;
            found.onceWritten += u"  ORDER BY " + order;
        }
        return found;
    };
    std::vector<db::Recordset::Finding> findings;
    if (paid)
        findings.push_back(finding(order_, u"缴纳否='Y'"));
    else
        for (const auto& [unpaid, byIndex] : {std::pair{db::Sql(u"缴纳否<'Y'"), db::Sql(u"缴纳否, 缴纳期间")},
                                              std::pair{db::Sql(u"缴纳否>'Y'"), db::Sql(u"缴纳否, 缴纳期间")},
                                              std::pair{db::Sql(u"缴纳否 Is Null"), db::Sql(u"缴纳期间")}})
            findings.push_back(finding(byIndex, unpaid));
    // Among the rows listed where every key is in, else with the list read
    // again: the marks given meanwhile stay on their rows.
    if (list_.requeryApart(
            findings, {}, [this](db::Recordset::Reread reread) { takeMarking(std::move(reread), false); },
            counted ? db::Recordset::ApartKeys::Held : db::Recordset::ApartKeys::Again)) {
        marking_ = paid ? u"选择全部已缴纳记录"_s : u"选择全部未缴纳记录"_s;
        showMarks();
        return false; // the end steps follow the marks
    }
    // Read at once where it cannot be read apart.
    std::vector<db::Bookmark> found;
    if (const db::DbError error = list_.bookmarksWhere(u"缴纳否"_s, db::FindOp::Equal, text::Value(u"Y"_s), found);
        error.isError()) {
        // Nothing is marked from a read that failed: the unpaid rows would be every row.
        tellReadFailure(error);
        showMarks();
        return true;
    }
    const db::BookmarkSet paidRows = db::BookmarkSet::of(std::move(found));
    const db::BookmarkSet marked =
        paid ? paidRows : paidRows.complementWithin(list_.bookmarksBetween(0, list_.recordCount() - 1));
    marks_.mark(marked, list_.keysetFence());
    showMarks();
    return true;
}

void FrmJFMan::invertMarks()
{
    marks_.invert(list_.bookmarksBetween(0, list_.recordCount() - 1), list_.keysetFence());
}

void FrmJFMan::takeMarking(db::Recordset::Reread reread, bool inverts)
{
    marking_.clear();
    if (reread.error.isError()) {
        tellReadFailure(reread.error);
    } else if (inverts) {
        invertMarks(); // counted by now
    } else {
        // The rows found come as a set made on the reading thread: taking
        // them costs their runs, not their rows.
        marks_.mark(std::move(reread.found), reread.fence);
    }
    showMarks();
    refreshStatus();
    showReady();
    if (rereadWait_)
        rereadWait_->quit();
}

void FrmJFMan::unmarkAll()
{
    cancelMarking();
    services::ShowStatus(u"正在进行取消选择选择全部记录，请等候....."_s, this, 11);
    marks_.clear();
    showMarks();
}

} // namespace wy::payments
