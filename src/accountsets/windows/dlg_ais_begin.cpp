/*
 * Walks the operator through three pages and then enables the open account set. Each number on the
 * middle page lives as text in a read-only box moved by a scroll bar beside it; every change to
 * the numbers or to the scheme ends in followPeriod, which rewrites the start date. Leaving that
 * page checks the date, and finish gathers the boxes into one request and runs it over the set's
 * own connection or as the set's owner. The outcome goes into slot 1 of a shared argument array,
 * which resultSlot reads back.
 */
#include "accountsets/windows/dlg_ais_begin.h"

#include "accountsets/account_set_enabling.h"
#include "accountsets/period_calendar.h"
#include "platform/text/clock.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/screen_centre.h"
#include "platform/ui/twips.h"
#include "session/ais_connection.h"
#include "session/ais_settings_cache.h"
#include "session/database_connections.h"
#include "session/session.h"
#include "session/windows/connection_failures.h"
#include "startup/has_right.h"
#include "startup/windows/owner_login_asked.h"
#include "widgets/control_properties.h"
#include "widgets/entry_text.h"
#include "widgets/key_filter.h"
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

namespace wy::accountsets {

using namespace Qt::StringLiterals;
using ui::placeTwips;

namespace {

const QString BeginTitle = u"启用帐套"_s;
// These index txtCnt_, and the first three index vScroll1_ as well, so a box and its bar must keep
// the same number. The start date has no bar: 4 lies beyond the end of vScroll1_.
constexpr int PeriodsBox = 0;
constexpr int PeriodBox = 1;
constexpr int YearBox = 2;
constexpr int StartDateBox = 4;

session::ArgArray& beginPara()
{
    return session::argArray(u"AisBeginPara");
}

// The single M and d take a date typed as 2024-3-1 as well as the padded 2024-03-01 that
// followPeriod writes. Text that is no calendar date, such as 2023-2-30, gives an invalid QDate,
// which leavePage tests for.
QDate startDate(const QString& text)
{
    return QDate::fromString(text.trimmed(), u"yyyy-M-d"_s);
}

} // namespace

dlgAisBegin::dlgAisBegin() : WizardDialog(u"启用帐务"_s, 3)
{
    QWidget* welcome = pageFrame(0);
    pageText(welcome, u"如果你已经完成了对新建帐套的初始化工作，现在就可以启用此帐套进行管理工作了。"_s, 120, 240, 4335,
             900)
        ->setObjectName(u"Label2"_s);
    pageText(welcome, u"按继续按钮开始准备启用新帐套。"_s, 120, 1320, 4335, 600)->setObjectName(u"Label1"_s);

    QWidget* scheme = pageFrame(1);
    ui::labelTwips(scheme, u"请定义会计期间的界定方式"_s, 120, 60, 4335);
    const char16_t* options[] = {u"自然月份", u"任意期间数", u"固定期间数"};
    const int optionLefts[] = {120, 1560, 3060};
    for (int i = 0; i < 3; ++i) {
        opt2_[i] = new QRadioButton(QString::fromUtf16(options[i]), scheme);
        placeTwips(opt2_[i], optionLefts[i], 420, 1440, 285);
        connect(opt2_[i], &QRadioButton::clicked, this, [this] { chooseScheme(); });
    }
    opt2_[1]->setEnabled(false); // shown, never offered
    opt2_[0]->setChecked(true);

    auto* frame1 = new QGroupBox(scheme);
    placeTwips(frame1, 0, 840, 4575, 2040);
    const struct {
        int box, min, max, left, top, width;
    } numbers[] = {
        {PeriodsBox, 1, 99, 2040, 255, 600}, {PeriodBox, 1, 12, 3360, 795, 480}, {YearBox, 1980, 2100, 2040, 795, 720}};
    for (const auto& n : numbers) {
        auto* box = widgets::newTextBox(frame1);
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        widgets::setTag(box, QString::number(widgets::TagDigitsOnly));
        widgets::installKeyFilter(box);
        placeTwips(box, n.left, n.top, n.width, 300);
        auto* bar = new QScrollBar(Qt::Vertical, frame1);
        bar->setRange(n.min, n.max);
        placeTwips(bar, n.left + n.width, n.top, 240, 300);
        txtCnt_[n.box] = box;
        vScroll1_[n.box] = bar;
        // Connected only after setRange, which moves the bar's initial 0 up to the minimum and so
        // emits valueChanged. Had scrolled run then for the first bar, it would have reached the
        // period bar before that was created.
        connect(bar, &QScrollBar::valueChanged, this, [this, index = n.box] { scrolled(index); });
    }
    // Matches the natural months checked above, which fix the count at twelve; chooseScheme
    // releases the bar when another scheme is picked.
    vScroll1_[PeriodsBox]->setEnabled(false);
    ui::labelTwips(frame1, u"会计年度期间个数："_s, 120, 300, 1860);
    ui::labelTwips(frame1, u"帐套启用会计期间："_s, 120, 840, 1860);
    ui::labelTwips(frame1, u"年"_s, 3030, 840, 300);
    ui::labelTwips(frame1, u"期"_s, 4110, 840, 300);
    ui::labelTwips(frame1, u"帐套启用起始日期："_s, 120, 1440, 1860);
    txtCnt_[StartDateBox] = widgets::newTextBox(frame1);
    widgets::setTag(txtCnt_[StartDateBox], u"7"_s);
    widgets::setMaxLength(txtCnt_[StartDateBox], 10);
    widgets::installKeyFilter(txtCnt_[StartDateBox]);
    placeTwips(txtCnt_[StartDateBox], 2040, 1395, 1320, 300);

    pageText(pageFrame(2), u"您已经回答了启用帐套的有关问题，单击“完成”将启用新帐套。"_s, 120, 240, 4335, 900)
        ->setObjectName(u"Label7"_s);
}

QString dlgAisBegin::resultSlot() const
{
    return beginPara().value(1);
}

// The right is tested before the set's state, so an operator without it learns nothing about the
// set. A refusal leaves "ERROR" in the slot and returns before any page is shown. Otherwise the
// wizard starts at the current month as a period of a twelve-period year.
void dlgAisBegin::load()
{
    QString refusal;
    if (!startup::HasRight(u"QYZT"_s))
        refusal = startup::refusalMessage(u"启用帐套"_s);
    else if (session::GetAisSet(u"FInitFlag"_s).asBool())
        refusal = u"本帐套已经启用，不能再次启用。"_s; // enabling again would rewind its current period
    if (!refusal.isEmpty()) {
        ui::msgBox(refusal, ui::MsgButtons::OK, ui::MsgIcon::Critical, u"启用新帐套导向"_s);
        beginPara()[1] = u"ERROR"_s;
        return;
    }
    const QDate today = text::Clock::today();
    setNumber(PeriodsBox, 12);
    setNumber(YearBox, today.year());
    setNumber(PeriodBox, today.month());
    followPeriod();
    showPage(0);
    ui::centreOnScreen(this);
}

// The bars run upside down: the box shows maximum + minimum - value, so that
// the upper arrow raises the number.
void dlgAisBegin::setNumber(int index, int number)
{
    QScrollBar* bar = vScroll1_[index];
    // Moving the bar would otherwise call scrolled, which calls setNumber again for the period and
    // recomputes the date while the other boxes may still be empty, as they are during load.
    const QSignalBlocker quiet(bar);
    // Twelve periods on the 1 to 99 bar sit at 99 - 12 + 1 = 88, and scrolled turns that back with
    // 99 + 1 - 88 = 12. The number must lie in the bar's range, or the bar stops at its end while
    // the box shows something else.
    bar->setValue(bar->maximum() - number + bar->minimum());
    txtCnt_[index]->setText(QString::number(number));
}

int dlgAisBegin::number(int index) const
{
    return txtCnt_[index]->text().toInt();
}

// Natural months are twelve whatever the box held from a fixed scheme.
int dlgAisBegin::periodsPerYear() const
{
    return opt2_[0]->isChecked() ? 12 : number(PeriodsBox);
}

// Runs when a person moves a bar, since setNumber silences its own moves. A change of the period
// count also has to reshape the period bar, whose maximum is that count.
void dlgAisBegin::scrolled(int index)
{
    const QScrollBar* bar = vScroll1_[index];
    txtCnt_[index]->setText(QString::number(bar->maximum() + bar->minimum() - bar->value()));
    if (index == PeriodsBox) {
        const int periods = number(PeriodsBox);
        vScroll1_[PeriodBox]->setMaximum(periods);
        // The maximum is part of the reversal, so the bar must be set anew even when the period
        // stays the same: period 3 sits at 10 under a maximum of 12, but at 11 under 13.
        setNumber(PeriodBox, std::min(number(PeriodBox), periods));
    }
    followPeriod();
}

void dlgAisBegin::chooseScheme()
{
    const bool months = opt2_[0]->isChecked();
    vScroll1_[PeriodsBox]->setEnabled(!months);
    // The periods box is left as it was under natural months, so its count comes back when the
    // fixed scheme is chosen again.
    const int last = months ? 12 : number(PeriodsBox);
    vScroll1_[PeriodBox]->setMaximum(last);
    setNumber(PeriodBox, std::clamp(number(PeriodBox), 1, last));
    followPeriod();
}

// The start date is the first day of the period shown, by the scheme: the
// month's first day for natural months.
void dlgAisBegin::followPeriod()
{
    const QDate first = periodFirstDay({number(YearBox), number(PeriodBox)}, periodsPerYear());
    txtCnt_[StartDateBox]->setText(first.toString(u"yyyy-MM-dd"_s));
}

void dlgAisBegin::pageShown(int page)
{
    if (page == 1)
        txtCnt_[StartDateBox]->setFocus();
}

// Only the middle page has anything to refuse. The period numbers need no check because their
// boxes are read-only, whereas the date can be typed over.
bool dlgAisBegin::leavePage(int page)
{
    if (page != 1)
        return true;
    const QString start = txtCnt_[StartDateBox]->text().trimmed();
    QString refusal;
    if (start.isEmpty())
        refusal = u"帐套启用起始日期不能为空！"_s;
    else if (!startDate(start).isValid())
        refusal = u"帐套启用起始日期无效！"_s;
    if (refusal.isEmpty())
        return true;
    ui::msgBox(refusal, ui::MsgButtons::OK, ui::MsgIcon::Information, BeginTitle);
    return false;
}

// Only success closes the wizard. A failure is told and marked "ERROR" with the window still open,
// so a later attempt can replace that with "OK"; a cancelled owner login leaves the slot
// untouched.
void dlgAisBegin::finish()
{
    EnablingRequest request;
    request.year = number(YearBox);
    request.periodNumber = number(PeriodBox);
    request.periodsPerYear = periodsPerYear();
    request.startDate = startDate(txtCnt_[StartDateBox]->text());
    const QString login = session::current().op.serverLogin;
    // A recorded server login means the operator connects under their own name, and the owner's
    // path is taken; without one the session's connection serves.
    const std::optional<QString> failure =
        login.isEmpty() ? enableOnSetConnection(request) : enableAsOwner(request, login);
    if (!failure) // cancelled
        return;
    if (!failure->isEmpty()) {
        ui::msgBox(*failure, ui::MsgButtons::OK, ui::MsgIcon::Critical, BeginTitle);
        beginPara()[1] = u"ERROR"_s;
        return;
    }
    beginPara()[1] = u"OK"_s;
    accept();
}

std::optional<QString> dlgAisBegin::enableOnSetConnection(const EnablingRequest& request)
{
    if (const QString opened = session::OpenAisConn(); !opened.isEmpty())
        return u"打开帐套数据库失败！\r\n"_s + opened;
    // Kept in a variable so that the connection is closed whether or not the enabling worked. An
    // empty string here becomes a filled optional, which finish reads as success, unlike nullopt.
    const QString failure = enableAccountSet(session::AisConn(), request);
    session::closeAisConnShowing();
    return failure;
}

// On a server whose operators log in as themselves no operator may make the
// fee views again: the set's owner does the whole enabling for the operator,
// once the server holds the operator's right.
std::optional<QString> dlgAisBegin::enableAsOwner(const EnablingRequest& request, const QString& login)
{
    const std::optional<QString> owner = startup::ownerSource(session::current().aisSource(), BeginTitle);
    if (!owner) // cancelled, or told why the owner was not reached
        return std::nullopt;
    // A connection of its own, so the owner's access ends with this method and the session's
    // connection is not replaced. The operator's login travels along as the third argument of
    // enableAccountSet.
    db::Connection asOwner;
    if (const QString failed = session::OpenDB(u"ACCESS"_s, asOwner, *owner); !failed.isEmpty())
        return u"打开帐套数据库失败！\r\n"_s + failed;
    const QString failure = enableAccountSet(asOwner, request, login);
    session::CloseDB(asOwner);
    return failure;
}

// The slot is filled before reject ends the dialog, so whoever opened it finds "CANCEL" already
// there.
void dlgAisBegin::cancel()
{
    beginPara()[1] = u"CANCEL"_s;
    reject();
}

} // namespace wy::accountsets
