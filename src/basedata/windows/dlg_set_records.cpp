// The list window's record commands: add (in a series), edit and delete,
// each through the record editor and the record writer, the list read again
// after every change.
#include "basedata/windows/dlg_set.h"

#include "basedata/record_codes.h"
#include "basedata/windows/save_progress.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_registry.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/database_connections.h"
#include "session/session.h"
#include "startup/has_right.h"
#include "startup/windows/owner_login_asked.h"
#include "startup/windows/period_reopen.h"
#include "widgets/grid_view.h"
#include "widgets/recordset_table_model.h"
#include "widgets/refresh_timer.h"

#include <QPushButton>

namespace wy::basedata {

using namespace Qt::StringLiterals;

namespace {

constexpr int kFlagSlot = 5; // column i of the list travels in slot 5 + i
// Column 1, the key, sits at 5 + 1; the building's area in column 3 likewise sits at 5 + 3 = 8.
constexpr int kKeySlot = 6;
constexpr int kAreaSlot = 8; // a building's area, column 3
constexpr int kAreaColumn = 3;
// The highest slot an add clears before the editor opens for the first time.
constexpr int kLastSlot = 30;

session::ArgArray& editorPara()
{
    return session::argArray(u"SetDlgPara");
}

// The one table whose saves show progress and whose writes may go through the owner's own
// connection.
const QString kFeeItems = u"MM收费项目"_s;

bool buildings(const QString& table)
{
    return table == u"MM楼座"_s;
}

} // namespace

// Each call makes a new writer and reads the current period again, so no writer outlives the
// command step it was made for.
RecordWriter dlgSet::recordWriter(db::Connection& connection) const
{
    return RecordWriter(connection, list_.table, listTitle_, recordColumnsOf(list_),
                        session::GetAisSet(u"FCurrPeriod"_s).asInteger());
}

// Runs write on the shared connection, except for fee items when the session has a server login:
// then a second connection is opened as the owner for this one write. The callback gets the
// connection actually used, so that saved() can tie its progress to it.
RecordOutcome dlgSet::written(const std::function<RecordOutcome(RecordWriter&, db::Connection&)>& write)
{
    db::Connection& shared = session::AisConn();
    const QString login = session::current().op.serverLogin;
    if (list_.table != kFeeItems || login.isEmpty()) {
        RecordWriter writer = recordWriter(shared);
        return write(writer, shared);
    }
    const QString source = session::current().aisSource();
    const std::optional<QString> owner = startup::ownerSource(source, listTitle_ + u"设置"_s);
    if (!owner) // cancelled, or told why the owner was not reached
        return {RecordOutcome::Kind::Stopped, {}};
    db::Connection asOwner;
    // OpenDB answers with an error text, and an empty one means the connection is open. The text
    // becomes the outcome's message, which the callers show.
    if (const QString failed = session::OpenDB(u"ACCESS"_s, asOwner, *owner); !failed.isEmpty())
        return {RecordOutcome::Kind::Failed, failed};
    RecordWriter writer = recordWriter(asOwner);
    // The connection now belongs to the owner, so the writer is told which login it writes for,
    // with the right key and refusal text of this list.
    writer.writeForLogin(login, list_.rightKey, startup::refusalMessage(list_.refusalName));
    const RecordOutcome outcome = write(writer, asOwner);
    session::CloseDB(asOwner);
    return outcome;
}

// Fills slots 3 and 4 from the list window's place, pixels turned into twips before the offsets
// are added. At 96 dpi a y of 100 pixels gives 1500 twips plus editTopOffset_.
void dlgSet::setEditorPosition()
{
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    editorPara()[3] = QString::number(int(scale.toTwips(y())) + editTopOffset_);
    editorPara()[4] = QString::number(int(scale.toTwips(x())) + editLeftOffset_);
}

// Slot 2 carries the table word in and the result out, so it must be set again before every
// opening, also when a loop reopens the editor. The window is modal: the result is read only after
// it has closed.
QString dlgSet::runEditor(const QString& action, const QString& flag)
{
    session::ArgArray& para = editorPara();
    para[1] = action;
    para[2] = list_.table;
    para[kFlagSlot] = flag;
    ui::openWindowByName(u"dlgSet_Dlg"_s, ui::ShowAs::Modal);
    return para.value(2);
}

// One text per list column, which can be fewer than the record has; editRecord fills up the
// difference.
QStringList dlgSet::gridRow(int row) const
{
    QStringList cells;
    for (int c = 0; c < int(list_.columns.size()); ++c)
        cells << model_->text(row, c);
    return cells;
}

// Reads one slot per record column, starting with the flag: four columns come from slots 5 to 8.
// storeEditorValues is the way back, with the same order.
QStringList dlgSet::editorValues() const
{
    QStringList values;
    const int columns = int(recordColumnsOf(list_).size());
    for (int i = 0; i < columns; ++i)
        values << editorPara().value(kFlagSlot + i);
    return values;
}

void dlgSet::storeEditorValues(const QStringList& values)
{
    for (int i = 0; i < values.size(); ++i)
        editorPara()[kFlagSlot + i] = values[i];
}

// FindGridRow on the key the editor returned (and a building's area); the
// trimmed texts go back into their slots.
int dlgSet::duplicateRow()
{
    session::ArgArray& para = editorPara();
    QString code = para.value(kKeySlot);
    // Other tables search with an empty area, so their key alone decides.
    QString area = buildings(list_.table) ? para.value(kAreaSlot) : QString();
    const int row = findGridRow(code, area, kAreaColumn);
    para[kKeySlot] = code;
    // In the other tables slot 8 is an ordinary column, and writing the empty area back would
    // erase what was typed there.
    if (buildings(list_.table))
        para[kAreaSlot] = area;
    return row;
}

// The list is read again first, because the search runs over the rows it shows. If the key in slot
// 6 is not found, the current row is left alone.
void dlgSet::showRecord()
{
    refreshListTelling();
    const int row = duplicateRow();
    if (row >= 0)
        grid_->setCurrentRow(row);
}

// Shows why a row was not saved. True when the editor opens again; an add
// that failed otherwise than by its key, a date or a check ends, and so does
// any command once the operator chose to reopen the set on another period.
bool dlgSet::reportOutcome(const RecordOutcome& outcome, bool adding)
{
    using Kind = RecordOutcome::Kind;
    session::ArgArray& para = editorPara();
    switch (outcome.kind) {
    case Kind::Saved: return true;
    case Kind::Stopped: break; // the operator's own 取消: the editor opens again on what was typed
    // Returns at once, so the key slot is not stepped back as it is for the outcomes that break
    // out of the switch.
    case Kind::KeyExists: ui::msgBox(outcome.message, ui::MsgButtons::OK, ui::MsgIcon::Information); return true;
    case Kind::InvalidDate:
    case Kind::Refused:
        ui::msgBox(outcome.message, ui::MsgButtons::OK, ui::MsgIcon::Information,
                   outcome.kind == Kind::Refused ? windowTitle() : QString());
        break;
    case Kind::CheckFailed:
        ui::msgBox(outcome.message, ui::MsgButtons::OK, ui::MsgIcon::Critical, windowTitle());
        break;
    case Kind::Failed:
        // A period moved by another workstation closes the window when the operator reopens the set.
        if (startup::showWriteFailure(outcome.message, ui::MsgIcon::Critical, listTitle_ + u"设置-修改"_s, this))
            return false;
        // After a plain failure an edit opens again on the typed values, while an add ends its
        // series.
        return !adding;
    }
    // The editor shows the key the operator typed, not the one after it.
    if (adding)
        para[kKeySlot] = previousCode(para.value(kKeySlot));
    return true;
}

// Wraps written() with a progress display for fee items; other tables save directly.
RecordOutcome dlgSet::saved(const std::function<RecordOutcome(RecordWriter&)>& save)
{
    return written([&](RecordWriter& writer, db::Connection& connection) {
        if (list_.table != kFeeItems)
            return save(writer);
        SaveProgress progress(this, connection);
        writer.setProgress(progress.calculationProgress());
        const RecordOutcome outcome = save(writer);
        // The writer belongs to written() and outlives progress, so the callback must be gone
        // before progress is destroyed.
        writer.setProgress({});
        // Whichever statement 取消 stopped, the save was rolled back.
        if (!outcome.saved() && progress.cancelled())
            return RecordOutcome{RecordOutcome::Kind::Stopped, {}};
        // A save that completed stays Saved even if the operator pressed cancel during it.
        return outcome;
    });
}

void dlgSet::addRecord()
{
    if (!cmdAdd_->isEnabled() || list_.table == u"MM单价项目"_s)
        return;
    widgets::TimerPause pause(timer1_);
    session::ArgArray& para = editorPara();
    // Values left from an earlier command would otherwise appear in the new record. Slot 5 is not
    // cleared here because runEditor sets it to N.
    for (int slot = kKeySlot; slot <= kLastSlot; ++slot)
        para[slot].clear();
    setEditorPosition();
    // Each saved record leads to the next opening; the series ends on cancel, on an editor error
    // or when reportOutcome returns false.
    for (;;) {
        const QString result = runEditor(u"增加"_s, u"N"_s);
        if (result == u"ERROR"_s || result == u"CANCEL"_s)
            return;
        // Checked against the list before anything is written. The slots still hold the typed
        // values, so the editor opens again on them.
        if (duplicateRow() >= 0) {
            ui::msgBox(listTitle_ + u"已经存在!"_s, ui::MsgButtons::OK, ui::MsgIcon::Information);
            continue;
        }
        QStringList values = editorValues();
        const RecordOutcome outcome = saved([&](RecordWriter& writer) { return writer.add(values); });
        // Stored before the outcome is handled, since showRecord and reportOutcome both work on
        // the key slot.
        storeEditorValues(values);
        if (outcome.saved())
            showRecord();
        else if (!reportOutcome(outcome, true))
            return;
    }
}

void dlgSet::editRecord()
{
    const int row = grid_->currentRow();
    if (!cmdEdit_->isEnabled() || !model_->isRecordRow(row))
        return;
    // Held until the command returns: row is compared with a search result later, and a refresh in
    // between could shift the rows.
    widgets::TimerPause pause(timer1_);
    const QStringList oldRow = gridRow(row);
    QStringList values = oldRow;
    while (values.size() < int(recordColumnsOf(list_).size()))
        values << QString(); // an operator's password: empty keeps it
    storeEditorValues(values);
    setEditorPosition();
    // The button's caption decides the mode: the view caption opens the editor for reading, and
    // the loop then returns without writing.
    const QString action = cmdEdit_->text() == u"查看..."_s ? u"浏览"_s : u"修改"_s;
    for (;;) {
        const QString result = runEditor(action, oldRow.value(0));
        if (result == u"ERROR"_s || result == u"CANCEL"_s || action == u"浏览"_s)
            return;
        // Finding the edited row itself only means the key was kept. With row 4 being edited, a
        // hit on row 4 passes and a hit on row 7 is refused.
        if (const int found = duplicateRow(); found >= 0 && found != row) {
            ui::msgBox(listTitle_ + u"已经存在!"_s, ui::MsgButtons::OK, ui::MsgIcon::Information);
            continue;
        }
        values = editorValues();
        // The row as it was before editing goes along, so the writer has both the old and the new
        // values.
        const RecordOutcome outcome = saved([&](RecordWriter& writer) { return writer.edit(values, oldRow); });
        storeEditorValues(values);
        if (outcome.saved())
            return showRecord();
        if (!reportOutcome(outcome, false))
            return;
    }
}

void dlgSet::deleteRecord()
{
    const int row = grid_->currentRow();
    if (!cmdDel_->isEnabled() || !model_->isRecordRow(row) || list_.table == u"MM单价项目"_s)
        return;
    widgets::TimerPause pause(timer1_);
    const QStringList cells = gridRow(row);
    // Asked before the confirmation, so the operator does not confirm a delete that is refused
    // anyway. Saved here means there is no refusal.
    if (const RecordOutcome refused = recordWriter(session::AisConn()).deleteRefusal(cells); !refused.saved()) {
        const bool failed = refused.kind == RecordOutcome::Kind::Failed;
        ui::msgBox(refused.message, ui::MsgButtons::OK, failed ? ui::MsgIcon::Critical : ui::MsgIcon::Information,
                   windowTitle());
        return;
    }
    QString prompt = u"\r\n"_s;
    if (list_.table == kFeeItems)
        prompt += u"此操作将删除本取值项的全部数据！\r\n"_s;
    prompt += u"请在下面的输入框中输入“Yes”以确定您要删除此"_s + listTitle_ + u"设置。"_s;
    const QString answer = ui::inputBox(prompt, {}, {}, QPointF(1.0 / 3.0, 0.5));
    // Case and outer blanks do not matter, so " yes " confirms; every other answer, an empty one
    // included, leaves the row.
    if (answer.trimmed().toUpper() != u"YES"_s)
        return;
    const RecordOutcome outcome = written([&](RecordWriter& writer, db::Connection&) { return writer.remove(cells); });
    if (!outcome.saved() && outcome.kind != RecordOutcome::Kind::Stopped)
        ui::msgBox(outcome.message, ui::MsgButtons::OK, ui::MsgIcon::Critical, listTitle_ + u"设置-删除"_s);
    // Read again after a failed or stopped delete too, so the list shows what the table holds now.
    refreshListTelling();
}

} // namespace wy::basedata
