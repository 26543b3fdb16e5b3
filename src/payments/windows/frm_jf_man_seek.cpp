// Finding a householder's row in the payment list (by 用户编号 before the
// count, among the rows around it; by name or phone as a finding read apart),
// and the filter by name: both as the clerk types them in the input box.
#include "payments/windows/frm_jf_man.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/modal_wait.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

namespace wy::payments {

namespace {

// The operator's answer to a question in the input box, its blanks trimmed.
QString askLine(const char16_t* line, const char16_t* note, const char16_t* title)
{
    return ui::inputBox(u"\r\n"_s + QString::fromUtf16(line) + u"\r\n\n"_s + QString::fromUtf16(note),
                        QString::fromUtf16(title), QString(), QPointF(1.0 / 3, 1.0 / 3))
        .trimmed();
}

} // namespace

bool FrmJFMan::seekRecord(const QString& value, const QString& field)
{
    return seek(value, field) == Sought::Found;
}

FrmJFMan::Sought FrmJFMan::seek(const QString& value, const QString& field)
{
    const auto found = [](bool moved) { return moved ? Sought::Found : Sought::Missing; };
    if (showsNoRow())
        return Sought::Missing;
    if (value == u"TOP"_s)
        return found(!list_.moveFirst().isError());
    if (value == u"END"_s)
        return found(!list_.moveLast().isError());
    if (value == u"NEXT"_s)
        return found(list_.eof() || !list_.moveNext().isError());
    if (value == u"PREV"_s)
        return found(list_.bof() || !list_.movePrevious().isError());
    if (const std::optional<Sought> apart = seekApart(value, field))
        return *apart;
    const db::Bookmark here = list_.bookmark();
    db::DbError error = list_.moveFirst();
    if (!error.isError())
        error = field == u"联系电话"_s ? list_.find(field, db::FindOp::Like, u'%' + value + u'%')
                                       : list_.find(field, db::FindOp::Equal, value);
    if (!error.isError() && !list_.eof())
        return Sought::Found;
    // Back where it was; a move that fails stays on its row.
    if (here.isValid())
        (void)list_.setBookmark(here);
    else
        (void)list_.moveLast();
    return Sought::Missing;
}

std::optional<FrmJFMan::Sought> FrmJFMan::seekApart(const QString& value, const QString& field)
{
    // A marking still being read was the clerk's command before this one: it
    // ends first (its 取消 stops both), so that the marks it gives are not lost.
    if (list_.requeryingApart() && !waitForReread(u"正在读取选择的记录，请稍等......"_s, true))
        return Sought::Stopped;
    db::SqlFragment condition;
    if (field == u"联系电话"_s)
        condition.bind(u"联系电话 LIKE ", text::Value(u'%' + value + u'%'));
    else
        condition.bind(db::Sql::name(field) + u"=", text::Value(value));
    // The list's order, which its index gives a chunk at a time; the rows
    // found are the list's, in its order: the first of them is the row sought.
    const db::Recordset::Finding finding{listQuery(scope_, order_, condition, {u"用户编号"_s}), {}};
    // Before the count, a householder's row is read with the rows around it,
    // a few short reads by the list's order: no wait for the count.
    if (field == u"用户编号"_s) {
        const int rows = std::max(1, grid_->visibleRowCount()) * 2;
        std::optional<db::Bookmark> row;
        if (model_->showRowsAroundWhenRead(finding.rows, rows)) {
            const std::optional<std::optional<db::Bookmark>> read = waitForRowAround();
            if (!read)
                return Sought::Stopped;
            row = *read;
        } else if (const std::optional<int> at = model_->showRowsAround(finding.rows, rows)) {
            row = *at >= 0 ? list_.bookmarkAt(*at) : db::Bookmark();
        }
        if (row)
            return row->isValid() && !list_.setBookmark(*row).isError() ? Sought::Found : Sought::Missing;
    }
    auto first = std::make_shared<std::optional<db::Bookmark>>();
    auto failed = std::make_shared<bool>(false);
    if (!list_.requeryApart(
            {finding}, {},
            [this, first, failed](db::Recordset::Reread reread) {
                *failed = reread.error.isError();
                if (*failed)
                    tellReadFailure(reread.error);
                if (const std::vector<db::BookmarkSet::Run> runs = reread.found.runs(); !runs.empty())
                    *first = runs.front().first;
                showMarks();
                // Its screen read apart first, so that showing it waits for no round trip.
                if (*first && rereadWait_ && readAroundApart(**first, *rereadWait_))
                    return;
                if (rereadWait_)
                    rereadWait_->quit();
            },
            db::Recordset::ApartKeys::Held))
        return std::nullopt;
    if (!waitForReread(u"正在查找指定的用户，请稍等......"_s, true) || *failed)
        return Sought::Stopped;
    if (!*first)
        return Sought::Missing;
    return !list_.setBookmark(**first).isError() ? Sought::Found : Sought::Missing;
}

std::optional<std::optional<db::Bookmark>> FrmJFMan::waitForRowAround()
{
    // Read apart, the rows come between events; a wait past a second shows itself, with 取消.
    std::optional<std::optional<db::Bookmark>> found;
    QEventLoop loop;
    connect(model_, &widgets::RecordsetTableModel::rowFoundAround, &loop, [this, &found, &loop](int row, bool placed) {
        // Held by its bookmark: the count, coming in while its screen is
        // read, places the rows before it and moves its place.
        const db::Bookmark bookmark = placed && row >= 0 ? list_.bookmarkAt(row) : db::Bookmark();
        found = placed ? std::optional(bookmark) : std::nullopt;
        // Its screen read apart too, so that showing it reads nothing here.
        if (!bookmark.isValid() || !readAroundApart(bookmark, loop))
            loop.quit();
    });
    // Made only then: most seeks end well before, and a window made costs the key its time.
    std::unique_ptr<QProgressDialog> wait;
    QTimer::singleShot(std::chrono::seconds(1), &loop, [this, &wait, &loop] {
        wait = std::make_unique<QProgressDialog>(u"正在查找指定的用户，请稍等......"_s, u"取消"_s, 0, 0, this);
        ui::makeModalWait(*wait, Title);
        connect(wait.get(), &QProgressDialog::canceled, &loop, &QEventLoop::quit);
        wait->show();
    });
    // The screen moves to the row found: not painted as the rows around it come in, only once it shows it.
    grid_->setUpdatesEnabled(false);
    loop.exec();
    grid_->setUpdatesEnabled(true);
    return found;
}

bool FrmJFMan::readAroundApart(db::Bookmark row, QEventLoop& wait)
{
    if (!list_.readsApart())
        return false;
    // The row's own page first, then the screens around it, before the reads ahead asked in turn.
    const long long at = list_.positionOf(row);
    const int screen = std::max(1, grid_->visibleRowCount());
    list_.readAhead(at, at, db::Recordset::AheadTurn::First);
    list_.readAhead(at - screen, at + screen, db::Recordset::AheadTurn::First);
    if (list_.holdsRow(row))
        return false;
    connect(&list_, &db::Recordset::rowsReadAhead, &wait, [this, row, &wait] {
        if (list_.holdsRow(row) || !list_.readingAhead())
            wait.quit();
    });
    return true;
}

void FrmJFMan::askSeek(const QString& key)
{
    QString answer;
    QString field;
    if (key == u"SEEK_NO"_s) {
        answer = askLine(u" 请在下面的输入框中输入用户编号。", u"（注意：用户编号为8位长度的字符）", u"查找指定用户");
        field = u"用户编号"_s;
    } else if (key == u"SEEK_NAME"_s) {
        answer =
            askLine(u" 请在下面的输入框中输入用户名称。", u"（注意：用户名称不得超过16个汉字）", u"查找指定用户信息");
        field = u"用户名称"_s;
    } else {
        answer = askLine(u" 请在下面的输入框中输入用户联系电话。", u"（注意：用户联系电话不得超过20个数字）",
                         u"查找指定用户");
        field = u"联系电话"_s;
    }
    if (!answer.isEmpty() && seek(answer, field) == Sought::Missing)
        ui::msgBox(u"指定的用户不存在。"_s, ui::MsgButtons::OK, ui::MsgIcon::Information);
}

bool FrmJFMan::askNameFilter()
{
    QString answer =
        askLine(u" 请在下面的输入框中输入用户名称。", u"（注意：可以使用通配符'*','?'）", u"指定筛选用户名称");
    if (answer.isEmpty())
        return false;
    scope_.filter = {ListFilter::Name, {}, {}, answer.replace(u'*', u'%').replace(u'?', u'_'), u"用户名称"_s};
    openList();
    return true;
}

} // namespace wy::payments
