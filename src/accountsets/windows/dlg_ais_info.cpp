/*
 * Shows one row of account-set settings as captioned labels in a fixed-size window. A single
 * table, Rows, drives both halves: the constructor lays out a label for each entry and files it
 * under its name, and fill later looks the labels up by the same names and writes the column
 * values into them. load opens the connection, checks the right, calls fill and closes again,
 * keeping the first failure to show; the result slot ends as "ERROR" or empty.
 */
#include "accountsets/windows/dlg_ais_info.h"

#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"
#include "platform/ui/screen_centre.h"
#include "platform/ui/twips.h"
#include "services/nz_field.h"
#include "services/program_info.h"
#include "session/ais_connection.h"
#include "session/session.h"
#include "startup/has_right.h"
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace wy::accountsets {

using namespace Qt::StringLiterals;
using ui::placeTwips;

namespace {

const QString InfoCaption = u"帐套属性"_s;

session::ArgArray& infoPara()
{
    return session::argArray(u"AisInfoPara");
}

// One value of the settings row: its label, its column and how it reads.
struct Row {
    const char16_t* caption;
    const char16_t* name;
    const char16_t* column;
    const char16_t* before;
    const char16_t* after;
};

// The order is the layout: entries 0 and 1 go above the frame, 2 to 6 into its left column and 7
// to 10 into its right one. Inserting an entry shifts those after it, so the limits 2 and 7 in the
// constructor must move with it. The names are the keys of values_ and must stay distinct.
const Row Rows[] = {
    {u"帐套名称：", u"lblPrjName", u"FPrjName", u" ", u" "},
    {u"文件位置：", u"lblFileName", u"FFileName", u" ", u" "},
    {u"版本：", u"lblVer", u"FDBVersion", u"", u""},
    {u"类型：", u"lblType", u"FType", u"", u""},
    {u"编制人：", u"lblDesigner", u"FDesigner", u"", u""},
    {u"建立日期：", u"lblCtDate", u"FCtDate", u"", u""},
    {u"期间个数：", u"lblPeriodNum", u"FPeriodsPerYear", u"", u""},
    {u"启用年度：", u"lblStartYear", u"FStartYear", u"", u"年"},
    {u"当前年度：", u"lblCurrYear", u"FCurrYear", u"", u"年"},
    {u"启用会计期间：", u"lblStartPeriod", u"FStartPeriod", u"", u"期"},
    {u"当前会计期间：", u"lblCurrPeriod", u"FCurrPeriod", u"", u"期"},
};

} // namespace

// Builds the window with empty value labels; no data is read until load. The font is set first
// because the underlined font further down is derived from it.
dlgAisInfo::dlgAisInfo()
{
    setWindowTitle(InfoCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(ui::songTi(9));
    const ui::TwipsScale scale = ui::TwipsScale::of(this);
    setFixedSize(scale.toPixels(6720), scale.toPixels(4800));

    // The picture across the top carries the title.
    auto* banner = new QLabel(this);
    banner->setAutoFillBackground(true);
    QPalette bannerPalette = banner->palette();
    bannerPalette.setColor(QPalette::Window, QColor(0, 64, 128));
    banner->setPalette(bannerPalette);
    placeTwips(banner, 0, 0, 6720, 900);
    labTitle_ = new QLabel(banner);
    QFont titleFont(u"隶书"_s, 18);
    titleFont.setBold(true);
    labTitle_->setFont(titleFont);
    labTitle_->setAlignment(Qt::AlignCenter);
    QPalette titlePalette = labTitle_->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    labTitle_->setPalette(titlePalette);
    placeTwips(labTitle_, 0, 0, 6720, 900);

    // Name and file above the frame, underlined; the other nine in the frame's
    // two columns, five on the left and four on the right.
    auto* frame = new QGroupBox(u" 帐套设置 "_s, this);
    placeTwips(frame, 240, 1860, 6240, 2100);
    QFont underlined = font();
    underlined.setUnderline(true);
    for (int i = 0; i < int(std::size(Rows)); ++i) {
        const Row& row = Rows[i];
        QWidget* parent = i < 2 ? static_cast<QWidget*>(this) : frame;
        int left = 240, top = 1080 + i * 360, captionWidth = 1080, valueWidth = 5160;
        if (i >= 2) {
            const bool right = i >= 7;
            left = right ? 3120 : 120;
            // Each column counts its rows from its own first entry. Entry 8, the current year, is
            // the second on the right: 360 + (8 - 7) * 330 = 690, with its value starting at 3120
            // + 1380 = 4500. These places are relative to the frame, those of entries 0 and 1 to
            // the window.
            top = 360 + ((right ? i - 7 : i - 2) * 330);
            captionWidth = right ? 1380 : 1020;
            valueWidth = right ? 1620 : 1920;
        }
        ui::labelTwips(parent, QString::fromUtf16(row.caption), left, top, captionWidth);
        QLabel* value = ui::labelTwips(parent, {}, left + captionWidth, top, valueWidth);
        if (i < 2)
            value->setFont(underlined);
        values_[QString::fromUtf16(row.name)] = value;
    }

    closeButton_ = new QPushButton(u"关闭"_s, this);
    auto* cancelButton = new QPushButton(u"取消"_s, this);
    placeTwips(closeButton_, 3960, 4200, 1215, 375);
    placeTwips(cancelButton, 5280, 4200, 1215, 375);
    // Both buttons do the same, as the window changes nothing that could be accepted or undone.
    for (QPushButton* button : {closeButton_, cancelButton})
        connect(button, &QPushButton::clicked, this, &QDialog::reject);
}

QString dlgAisInfo::resultSlot() const
{
    return infoPara().value(1);
}

// Failures rank in the order they occur: opening, the right, reading, closing. The connection is
// closed on every path on which it was opened, and the message box waits until after that, so no
// connection is held while the person reads.
void dlgAisInfo::load()
{
    struct Failure {
        QString text, title;
    } failure;
    if (const QString opened = session::OpenAisConn(); !opened.isEmpty()) {
        failure = {opened, InfoCaption};
    } else {
        // The right is asked for only once the connection is open, and fill runs only when it is
        // granted.
        if (!startup::HasRight(u"ZTSX"_s))
            failure = {u"您无查看“帐套属性”权限！"_s, InfoCaption};
        else if (const QString error = fill(); !error.isEmpty())
            failure = {error, u"操作帐套信息设置表失败！"_s};
        // The initialiser closes the connection whatever happened before; the condition decides
        // merely whether a closing error is reported. An earlier failure wins, being the likelier
        // cause. The recordset is local to fill and so is already gone by now.
        if (const QString closed = session::CloseAisConn(); failure.text.isEmpty() && !closed.isEmpty())
            failure = {closed, InfoCaption};
    }
    if (!failure.text.isEmpty()) {
        ui::msgBox(failure.text, ui::MsgButtons::OK, ui::MsgIcon::Critical, failure.title);
        infoPara()[1] = u"ERROR"_s;
        return;
    }
    // A result left over from an earlier opening must not be taken for this one's.
    infoPara()[1].clear();
    ui::centreOnScreen(this);
}

// The first row of the settings, each value as NzField reads it: a Null
// number as 0, a Null text or date as empty.
QString dlgAisInfo::fill()
{
    labTitle_->setText(services::AppTitle());
    // Local on purpose: it is destroyed when fill returns, before load closes the connection it
    // reads from.
    db::Recordset settings;
    if (const db::DbError error = settings.open(u"SELECT * FROM MMAisSet", session::AisConn()); error.isError())
        return error.description;
    // An empty table is a failure with its own text, since reading fields needs a current row. An
    // empty return value means success to load.
    if (settings.eof())
        return u"帐套设置表中没有记录。"_s;
    for (const Row& row : Rows) {
        const db::Field field = settings.field(QString::fromUtf16(row.column));
        QString text = services::NzField(field).toText();
        // The stored count -1 stands for a free number of periods and is shown as the word for
        // "any"; a count of 12 is shown as 12. The test is on the text, after the conversion.
        if (QString::fromUtf16(row.column) == QLatin1String("FPeriodsPerYear") && text == QLatin1String("-1"))
            text = u"任意"_s;
        // The affixes come from the row's entry, so a start year of 2024 reads "2024年". The label
        // exists because the constructor walked the same table.
        values_[QString::fromUtf16(row.name)]->setText(QString::fromUtf16(row.before) + text
                                                       + QString::fromUtf16(row.after));
    }
    return {};
}

} // namespace wy::accountsets
