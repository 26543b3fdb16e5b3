/*
 * Lets the user choose a year, a period within it and a comparison word, and hands all three back
 * through the PeriodPara slots. load() must run first, since it fills selection_, which the arrow
 * handlers and confirm() read without testing it. An arrow click goes from the scroll bar to
 * yearChanged or periodChanged, which turn the bar's value back into the number shown, pass it to
 * selection_ and refresh the read-only boxes from there.
 */
#include "mainwindow/dlg_period_select.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"
#include "platform/ui/screen_centre.h"
#include "platform/ui/twips.h"
#include "session/fee_periods.h"
#include "session/session.h"
#include "widgets/entry_text.h"
#include "widgets/period_popup_menu.h"
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace wy::mainwindow {

using wy::ui::placeTwips;

namespace {

// The box shows Max + Min − Value, so that the upper arrow raises the number.
void setSpin(QScrollBar* spin, int min, int max, int shown)
{
    // Setting range and value would otherwise emit valueChanged and run yearChanged or
    // periodChanged from inside showSelection. With a range of 1 to 12 and 3 shown, the bar stands
    // at 12 - 3 + 1 = 10; the upper arrow takes it to 9, which reads back as 12 + 1 - 9 = 4.
    const QSignalBlocker quiet(spin);
    spin->setRange(min, max);
    spin->setValue(max - shown + min);
}

} // namespace

dlgPeriodSelect::dlgPeriodSelect()
{
    setWindowTitle(u"汇总表"_s);
    setFixedInnerSizeTwips(5145, 2655);

    QLabel* heading = ui::labelTwips(this, u"定义报表范围："_s, 240, 180, 2400);
    QFont headingFont = wy::ui::songTi(9);
    headingFont.setUnderline(true);
    heading->setFont(headingFont);

    ui::labelTwips(this, u"指定会计期间："_s, 240, 660, 1500);
    cbo1_ = new QComboBox(this);
    cbo1_->setEditable(true);
    cbo1_->addItems({u"等于"_s, u"大于"_s, u"大于等于"_s, u"小于"_s, u"小于等于"_s});
    cbo1_->setEditText(u"等于"_s);
    placeTwips(cbo1_, 1740, 615, 1200, 315);

    txtYear_ = widgets::newTextBox(this);
    txtPeriod_ = widgets::newTextBox(this);
    vScroll2_ = new QScrollBar(Qt::Vertical, this);
    vScroll1_ = new QScrollBar(Qt::Vertical, this);
    for (QLineEdit* box : {txtYear_, txtPeriod_}) {
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
    }
    placeTwips(txtYear_, 1740, 1125, 780, 315);
    placeTwips(vScroll2_, 2520, 1125, 240, 315);
    ui::labelTwips(this, u"年度"_s, 2820, 1155, 480);
    placeTwips(txtPeriod_, 3360, 1125, 480, 315);
    placeTwips(vScroll1_, 3840, 1125, 240, 315);
    ui::labelTwips(this, u"期"_s, 4140, 1155, 300);

    auto* grey = new QFrame(this);
    grey->setFrameShape(QFrame::HLine);
    grey->setStyleSheet(u"color: #808080"_s);
    placeTwips(grey, 120, 1680, 4905, 15);
    auto* white = new QFrame(this);
    white->setFrameShape(QFrame::HLine);
    white->setStyleSheet(u"color: #FFFFFF"_s);
    placeTwips(white, 120, 1695, 4905, 15);

    cmdOK_ = new QPushButton(u"确定"_s, this);
    cmdCancel_ = new QPushButton(u"取消"_s, this);
    placeTwips(cmdOK_, 2400, 1920, 1095, 375);
    placeTwips(cmdCancel_, 3720, 1920, 1095, 375);
    // No default button: Enter does not confirm.
    for (QPushButton* button : {cmdOK_, cmdCancel_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(cmdOK_, &QPushButton::clicked, this, &dlgPeriodSelect::confirm);
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(vScroll2_, &QScrollBar::valueChanged, this, &dlgPeriodSelect::yearChanged);
    connect(vScroll1_, &QScrollBar::valueChanged, this, &dlgPeriodSelect::periodChanged);
}

QString dlgPeriodSelect::resultSlot() const
{
    return wy::session::argArray(u"PeriodPara").value(1);
}

void dlgPeriodSelect::load()
{
    // A dialog dismissed without confirm() leaves this as its result; a failed load replaces it
    // with ERROR.
    wy::session::argArray(u"PeriodPara")[1] = u"CANCEL"_s;
    const std::optional<wy::session::PeriodRange> range = wy::session::loadedPeriodRange();
    QString failure = range ? QString() : u"帐套的会计期间设置不完整。"_s;
    if (range) {
        selection_.emplace(*range, &wy::session::highestFeePeriod);
        // start() takes the period code from slot 2 and returns an empty text on success; any
        // other text is shown to the user and ends the load before showSelection runs.
        failure = selection_->start(wy::session::argArray(u"PeriodPara").value(2));
    }
    if (!failure.isEmpty()) {
        wy::ui::msgBox(failure, wy::ui::MsgButtons::OK, wy::ui::MsgIcon::Critical, u"期间选择"_s);
        wy::session::argArray(u"PeriodPara")[1] = u"ERROR"_s;
        return;
    }
    showSelection();
    cbo1_->setEditText(wy::session::argArray(u"PeriodPara").value(3));
    wy::ui::centreOnScreen(this);
}

void dlgPeriodSelect::showSelection()
{
    setSpin(vScroll2_, selection_->firstYear(), selection_->lastYear(), selection_->year());
    setSpin(vScroll1_, selection_->firstPeriod(), selection_->lastPeriod(), selection_->period());
    txtYear_->setText(QString::number(selection_->year()));
    txtPeriod_->setText(QString::number(selection_->period()));
}

void dlgPeriodSelect::yearChanged(int value)
{
    // After a change of year the period and its limits are read again from selection_ as well, so
    // both bars and both boxes are set; periodChanged needs only its own box.
    selection_->setYear(vScroll2_->maximum() + vScroll2_->minimum() - value);
    showSelection();
}

void dlgPeriodSelect::periodChanged(int value)
{
    selection_->setPeriod(vScroll1_->maximum() + vScroll1_->minimum() - value);
    txtPeriod_->setText(QString::number(selection_->period()));
}

void dlgPeriodSelect::confirm()
{
    // Slots 2 and 3 carried the starting values in and now carry the choice out. The comparison
    // box is editable, so slot 3 can hold a text that is not in its list.
    wy::session::argArray(u"PeriodPara")[2] = selection_->periodCode();
    wy::session::argArray(u"PeriodPara")[3] = cbo1_->currentText();
    wy::session::argArray(u"PeriodPara")[1] = u"OK"_s;
    accept();
}

} // namespace wy::mainwindow
