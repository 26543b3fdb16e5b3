/*
 * Closes the current accounting period from a small dialog. load() checks whether a closing is
 * allowed, takes the current period and the periods per year from the set's settings and fills in
 * the next period. The continue button leads to closePeriod(), which relies on those two values
 * and goes through date check, owner's login where needed, backup, connection, closing and
 * reopening in that order; a step that fails ends the run with the dialog still open. The outcome
 * reaches the opener through slot 1 of the EndPeriodPara array, which resultSlot() reads back.
 */
#include "accountsets/windows/dlg_end_period.h"

#include "accountsets/period_end_closing.h"
#include "accountsets/set_store.h"
#include "accountsets/windows/backup_step.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"
#include "platform/ui/mouse_pointer.h"
#include "platform/ui/screen_centre.h"
#include "platform/ui/twips.h"
#include "services/windows/status_text.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/database_connections.h"
#include "session/session.h"
#include "session/session_events.h"
#include "session/windows/ais_settings_shown.h"
#include "session/windows/connection_failures.h"
#include "startup/has_right.h"
#include "startup/windows/cancellable_wait.h"
#include "startup/windows/frm_wait.h"
#include "startup/windows/owner_login_asked.h"
#include "startup/windows/period_reopen.h"
#include "widgets/control_properties.h"
#include "widgets/entry_text.h"
#include "widgets/key_filter.h"
#include "widgets/theme_picture.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace wy::accountsets {

using namespace Qt::StringLiterals;
using ui::placeTwips;

namespace {

const QString EndPeriodCaption = u"本期结帐"_s;
const QString Working = u"正在对本期数据进行结帐，请稍等..."_s;

// Returned by reference, so assigning to an element changes the session's own array and not a copy
// of it.
session::ArgArray& endPeriodPara()
{
    return session::argArray(u"EndPeriodPara");
}

QLabel* periodLabel(QWidget* parent, const QString& text, int left, int top, int width, int height = 255)
{
    auto* l = new QLabel(text, parent);
    // Wraps when taller than the default 255 twips: the warning of 1080 runs over several lines, a
    // caption of 255 stays on one.
    l->setWordWrap(height > 255);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(l, left, top, width, height);
    return l;
}

// The single M and d take one or two digits, so the yyyy-MM-dd text that load() writes is read as
// well as 2024-1-5. Text that does not fit gives an invalid QDate.
QDate dateOf(const QLineEdit* box)
{
    return QDate::fromString(box->text().trimmed(), u"yyyy-M-d"_s);
}

// The wait window with its Esc: the closing is one transaction, so a stopped
// closing leaves nothing behind.
void showClosingWait()
{
    // A wait window that is still up goes first; then the slots are filled, and the window is
    // shown with them last.
    startup::UnloadFrmWait();
    session::ArgArray& wait = session::argArray(u"WaitPara");
    wait[1] = Working + u"（按Esc键取消）"_s;
    wait[2] = u"宋体"_s;
    wait[3] = u"12"_s;
    startup::ShowFrmWait();
}

} // namespace

dlgEndPeriod::dlgEndPeriod()
{
    setWindowTitle(EndPeriodCaption);
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(ui::songTi(9));
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    setFixedSize(scale.toPixels(7020), scale.toPixels(3300));

    auto* image = new QLabel(this);
    image->setObjectName(u"Image1"_s);
    image->setAlignment(Qt::AlignCenter);
    placeTwips(image, 120, 240, 1200, 1200);
    image->setPixmap(widgets::themePicture(u"x-office-calendar"_s, scale.toPixels(960)));

    // Both frames take the same place and start hidden. load() shows one of them: 0 inside a year,
    // 1 when the next period falls in another year.
    for (int i = 0; i < 2; ++i) {
        frame1_[i] = new QWidget(this);
        placeTwips(frame1_[i], 1440, 120, 5460, 1320);
        frame1_[i]->hide();
    }
    periodLabel(frame1_[0],
                u"在结帐之前，请先认真检查以下本期数据是否已经准确输入及打印。结帐之后，数据就不能在修改。"_s, 0, 120,
                5460, 1080);
    periodLabel(frame1_[1], u"现在会计期间已经到年末了，系统将要进行年末结帐。"_s, 0, 120, 5460, 540);
    // Created empty, because the text depends on the set's store, which load() asks.
    yearEndCopyPlace_ = periodLabel(frame1_[1], QString(), 0, 660, 5460, 540);

    periodLabel(this, u"下一计费期间："_s, 1440, 1605, 1320);
    for (int i = 1; i <= 4; ++i) {
        txtCnt_[i] = widgets::newTextBox(this);
        // Boxes 1 and 2, number and year, get the digits-only tag; the date boxes 3 and 4 get the
        // tag "7".
        widgets::setTag(txtCnt_[i], i <= 2 ? QString::number(widgets::TagDigitsOnly) : u"7"_s);
        widgets::installKeyFilter(txtCnt_[i]);
    }
    txtCnt_[2]->setReadOnly(true);
    txtCnt_[1]->setReadOnly(true);
    // This 1 remains when load() proposes no next period; otherwise it is overwritten there.
    txtCnt_[1]->setText(u"1"_s);
    placeTwips(txtCnt_[2], 2760, 1560, 720, 300);
    periodLabel(this, u"年"_s, 3540, 1605, 300);
    placeTwips(txtCnt_[1], 3840, 1560, 480, 300);
    periodLabel(this, u"期"_s, 4380, 1605, 300);
    // The next period's dates: proposed from the period scheme, not shown.
    QLabel* firstCaption = periodLabel(this, u"下一期间开始日期："_s, 1440, 2025, 1680);
    QLabel* lastCaption = periodLabel(this, u"下一期间结束日期："_s, 1440, 2385, 1680);
    for (int i = 3; i <= 4; ++i)
        widgets::setMaxLength(txtCnt_[i], 10);
    txtCnt_[3]->setReadOnly(true);
    placeTwips(txtCnt_[3], 3120, 1980, 1320, 300);
    placeTwips(txtCnt_[4], 3120, 2340, 1320, 300);
    // Hidden but still in use: load() writes the proposed dates into boxes 3 and 4, and
    // closePeriod() reads them back for its check and for the closing.
    for (QWidget* hidden : {static_cast<QWidget*>(firstCaption), static_cast<QWidget*>(lastCaption),
                            static_cast<QWidget*>(txtCnt_[3]), static_cast<QWidget*>(txtCnt_[4])})
        hidden->hide();

    // Lies over the rows of the hidden date boxes, whose tops are 1980 and 2340, so showing those
    // rows again means moving this text.
    periodLabel(this, u"按继续按钮开始结帐，并生成下期数据。"_s, 1440, 2070, 5460);
    okButton_ = new QPushButton(u"继续 >"_s, this);
    cancelButton_ = new QPushButton(u"取消"_s, this);
    placeTwips(okButton_, 4365, 2640, 1215, 375);
    placeTwips(cancelButton_, 5685, 2640, 1215, 375);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, [this] { closePeriod(); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

// Gives what load() or closePeriod() wrote last. After a cancel with no closing tried, that is
// still the opener's empty text.
QString dlgEndPeriod::resultSlot() const
{
    return endPeriodPara().value(1);
}

// Returns the first reason against a closing, or an empty string when there is none, which load()
// takes as leave to go on. The order decides which message is seen when several apply: a missing
// right comes before anything about the set.
QString dlgEndPeriod::refusal() const
{
    if (!startup::HasRight(u"QMJZ"_s))
        return startup::refusalMessage(u"月末结帐"_s);
    if (session::GetAisSet(u"FClosingFlag"_s).asBool())
        return u"本帐套为往年数据，不能进行结帐。"_s;
    const session::Session& s = session::current();
    if (s.aisFile.isEmpty() || s.aisName.isEmpty())
        return u"没有打开的帐套，不能进行结帐。"_s;
    // Before enabling there is no current period to close.
    if (!session::GetAisSet(u"FInitFlag"_s).asBool() || session::GetAisSet(u"FCurrPeriod"_s).isNull())
        return u"帐套尚未启用，不能进行结帐。"_s;
    return {};
}

void dlgEndPeriod::load()
{
    if (const QString refused = refusal(); !refused.isEmpty()) {
        // The box's form leaves room for an error's description after the
        // line break; a refusal has none.
        ui::msgBox(refused + u"\r\n"_s, ui::MsgButtons::OK, ui::MsgIcon::Critical, u"本期结帐导向"_s);
        endPeriodPara()[1] = u"ERROR"_s;
        return;
    }
    current_ = PeriodCode::fromCode(int(session::GetAisSet(u"FCurrPeriod"_s).asInteger()));
    // A value below 1, so 0 as well as -1, skips the proposal below, leaves both frames hidden and
    // keeps closePeriod() from treating the closing as a year end.
    periodsPerYear_ = int(session::GetAisSet(u"FPeriodsPerYear"_s).asInteger());
    // An open-ended scheme (-1) names no next period: the dates stay empty
    // and the closing asks for them.
    if (periodsPerYear_ >= 1) {
        // With 12 periods a year, period 12 of 2024 is followed by period 1 of 2025: the years
        // differ, so frame 1 with the year-end text is shown. Period 5 is followed by 6 of the
        // same year, and frame 0 is shown.
        const PeriodCode next = nextPeriod(current_, periodsPerYear_);
        frame1_[next.year != current_.year ? 1 : 0]->show();
        yearEndCopyPlace_->setText(
            setStoreOf(session::connectionStringFor(u"ACCESS"_s, session::current().aisSource()))->yearEndCopyPlace());
        txtCnt_[2]->setText(QString::number(next.year));
        txtCnt_[1]->setText(QString::number(next.number));
        txtCnt_[3]->setText(periodFirstDay(next, periodsPerYear_).toString(u"yyyy-MM-dd"_s));
        txtCnt_[4]->setText(periodLastDay(next, periodsPerYear_).toString(u"yyyy-MM-dd"_s));
    }
    okButton_->setFocus();
    // Puts the two centres on each other: with the owner's centre at (800, 500) and this window
    // 468 by 220 pixels, its own centre is (233, 109) and it moves to (567, 391).
    if (QWidget* owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    else
        ui::centreOnScreen(this);
}

// A return before the closing has run leaves the result slot as it was and the dialog open, so the
// person can press continue again.
void dlgEndPeriod::closePeriod()
{
    if (const QString wrong = checkNextPeriodDates(txtCnt_[3]->text(), txtCnt_[4]->text()); !wrong.isEmpty()) {
        ui::msgBox(wrong, ui::MsgButtons::OK, ui::MsgIcon::Information, EndPeriodCaption);
        return;
    }
    // At the year's end the copy of the set is its owner's to make; on a server whose operators log in as
    // themselves the backup before is too, which reads all of the set.
    QString backupSource = session::current().aisSource();
    // Stays empty unless a year ends, and is handed to the closing either way.
    QString copyConnectionString;
    // The test for at least one period a year comes first, so nextPeriod() is not called with an
    // open-ended scheme.
    const bool yearEnd = periodsPerYear_ >= 1 && nextPeriod(current_, periodsPerYear_).year != current_.year;
    if (yearEnd || !session::current().op.serverLogin.isEmpty()) {
        // Without the owner's source the run ends here, before the backup and the closing.
        const std::optional<QString> owner = startup::ownerSource(backupSource, EndPeriodCaption);
        if (!owner)
            return;
        // From here the backup, and at year end the copy, use the owner's source, while the
        // closing itself still runs on AisConn().
        backupSource = *owner;
        if (yearEnd)
            copyConnectionString = session::connectionStringFor(u"ACCESS"_s, *owner);
    }
    // The set as it stands before the closing is saved as a generation of its own, retained forever.
    if (!backUpBefore(BackupReason::BeforeClosing, u"结帐"_s, session::connectionStringFor(u"ACCESS"_s, backupSource),
                      this))
        return;
    // A text in return means the connection did not open. The hourglass and the wait window come
    // after this, so there is nothing to take down.
    if (!session::openAisConnShowing().isEmpty())
        return;
    services::ShowStatus(Working, this, ui::PointerHourglass);
    showClosingWait();
    ClosingResult result;
    {
        // Lives just for this block, so it covers close() and is gone before the wait window is
        // unloaded.
        const startup::CancellableWait wait(session::AisConn());
        result = PeriodEndClosing(session::AisConn())
                     .close({current_, periodsPerYear_, dateOf(txtCnt_[3]), dateOf(txtCnt_[4]), copyConnectionString});
    }
    // Wait window, connection and status line are put back before the error is looked at, so both
    // outcomes reach their message with the screen at rest.
    startup::UnloadFrmWait();
    endPeriodPara()[1] = result.error.isEmpty() ? u"OK"_s : u"ERROR"_s;
    session::closeAisConnShowing();
    services::ShowStatus(u"就绪"_s, this, ui::PointerDefault);
    if (!result.error.isEmpty()) {
        // Another workstation closed the period first: this dialog shows the old one.
        startup::showWriteFailure(result.error, ui::MsgIcon::Critical, EndPeriodCaption, this);
        return;
    }
    hide();
    ui::msgBox(closingDoneMessage(result), ui::MsgButtons::OK, ui::MsgIcon::Information, EndPeriodCaption);
    // The settings are read again before the reopen signal, so that whoever answers it does not
    // work with the period just closed. accept() comes last and ends the dialog.
    session::LoadAisSet();
    emit session::events().reopenWanted();
    accept();
}

} // namespace wy::accountsets
