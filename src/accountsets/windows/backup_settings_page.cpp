/*
 * Lays the page out in twips, fills it from the set's database in load() and writes the typed
 * values back in save(). The two share shown_: load() fills it, save() starts from a copy of it
 * and replaces it once the set has taken the new values, so load() comes first. The four count
 * boxes are told apart by place alone: the constructor's captions, load() and save() list them in
 * the same order, and a change in one place must be made in the others.
 */
#include "accountsets/windows/backup_settings_page.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/twips.h"
#include "widgets/control_properties.h"
#include "widgets/entry_text.h"
#include "widgets/flex_grid_model.h"
#include "widgets/grid_view.h"
#include "widgets/key_filter.h"
#include "widgets/text_table.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace wy::accountsets {
namespace {

// The records the page shows: a year of days and then some.
constexpr int RecordsShown = 500;

// The tag and the key filter keep the box to digits and the length to three, so it can hold 0 to
// 999 or be empty. Which counts are allowed is decided in save(), not here.
QLineEdit* newCountBox(QWidget* parent, int left, int top)
{
    QLineEdit* box = widgets::newTextBox(parent);
    widgets::setTag(box, QString::number(widgets::TagDigitsOnly));
    widgets::setMaxLength(box, 3);
    widgets::installKeyFilter(box);
    box->setAlignment(Qt::AlignRight);
    ui::placeTwips(box, left, top, 480, 300);
    return box;
}

// Zero and below give an empty cell; 1572864 bytes give "1.5 MB".
QString sizeText(double bytes)
{
    return bytes <= 0 ? QString() : QString::number(bytes / (1024.0 * 1024.0), 'f', 1) + u" MB"_s;
}

} // namespace

BackupSettingsPage::BackupSettingsPage(QWidget* parent) : QWidget(parent)
{
    // Holds the addresses of the member pointers, so that the loop can store each new box in
    // folder_ or secondFolder_.
    const struct {
        QLineEdit** box;
        QString caption;
        QString title;
        int top;
    } folders[] = {{&folder_, u"备份文件夹："_s, u"选择备份文件夹"_s, 120},
                   {&secondFolder_, u"第二备份文件夹："_s, u"选择第二备份文件夹"_s, 510}};
    for (const auto& f : folders) {
        ui::labelTwips(this, f.caption, 120, f.top + 30, 1500);
        *f.box = widgets::newTextBox(this);
        widgets::setMaxLength(*f.box, 255);
        widgets::installKeyFilter(*f.box);
        ui::placeTwips(*f.box, 1620, f.top, 4260, 300);
        auto* browse = new QPushButton(u"浏览..."_s, this);
        // Inside a dialog a push button is auto-default and could take Enter for itself; this
        // prevents it.
        browse->setAutoDefault(false);
        ui::placeTwips(browse, 5940, f.top - 15, 1020, 330);
        // Copied for the lambda, because the table and f are gone by the time of a click.
        QLineEdit* box = *f.box;
        const QString title = f.title;
        connect(browse, &QPushButton::clicked, this, [this, box, title] { this->browse(box, title); });
    }
    defaultFolder_ = new QLabel(this);
    defaultFolder_->setWordWrap(true);
    defaultFolder_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::placeTwips(defaultFolder_, 120, 870, 6840, 630);

    const struct {
        QString caption;
        int left, top;
    } counts[] = {{u"每天的备份保留天数："_s, 120, 1590},
                  {u"每周最后一个保留周数："_s, 3540, 1590},
                  {u"每月最后一个保留月数："_s, 120, 1980},
                  {u"几天没有检查通过的备份时提醒："_s, 3540, 1980}};
    for (std::size_t i = 0; i < counts_.size(); ++i) {
        ui::labelTwips(this, counts[i].caption, counts[i].left, counts[i].top + 30, 2880);
        counts_[i] = newCountBox(this, counts[i].left + 2880, counts[i].top);
    }
    ui::labelTwips(this, u"每次结帐前的最后一个备份永远保留。备份记录（最新的在前）："_s, 120, 2400, 6840);

    recordsModel_ = new widgets::FlexGridModel(this);
    records_ = widgets::newTextTable(recordsModel_, this);
    // Fills the rest of the page: 5280 - 2820 = 2460 twips high from 2700, which leaves 120 below
    // it.
    ui::placeTwips(records_, 120, 2700, 6840, HeightTwips - 2820);
}

// Both reads come before the first box is changed, so a failed read returns its text with the
// boxes as they were.
QString BackupSettingsPage::load(db::Connection& set, const QString& connectionString, const QString& programFolder)
{
    if (const db::DbError error = readBackupSettings(set, shown_); error.isError())
        return error.description;
    QList<BackupRecord> records;
    if (const db::DbError error = readBackupRecords(set, records, RecordsShown); error.isError())
        return error.description;
    folder_->setText(QDir::toNativeSeparators(shown_.folder));
    secondFolder_->setText(QDir::toNativeSeparators(shown_.secondFolder));
    const int counts[] = {shown_.retained.days, shown_.retained.weeks, shown_.retained.months, shown_.ageLimitDays};
    for (std::size_t i = 0; i < counts_.size(); ++i)
        counts_[i]->setText(QString::number(counts[i]));
    defaultFolder_->setText(u"备份文件夹空白时，备份写在“%1”。第二备份文件夹请设在另一个磁盘上（如U盘或网络共享），"
                            "可以不设：每个备份写入备份文件夹后复制到那里。"_s.arg(
                                QDir::toNativeSeparators(defaultBackupFolder(connectionString, programFolder))));
    QList<QStringList> rows;
    for (const BackupRecord& record : records)
        rows << QStringList{record.moment.toString(u"yyyy-MM-dd hh:mm:ss"_s),
                            record.reason,
                            record.workstation,
                            record.operatorName,
                            stateText(record.state),
                            sizeText(record.bytes),
                            QDir::toNativeSeparators(QDir(record.folder).filePath(record.file)),
                            record.note};
    widgets::showTextTable(*records_, *recordsModel_,
                           {u"时间"_s, u"原因"_s, u"工作站"_s, u"操作员"_s, u"状态"_s, u"大小"_s, u"文件"_s, u"说明"_s},
                           rows, {5});
    return {};
}

// Checks before it writes, and ends at the first refusal or failure with shown_ unchanged, so
// another try starts from the values last loaded or saved.
QString BackupSettingsPage::save(db::Connection& set)
{
    BackupSettings typed = shown_;
    typed.folder = folder_->text().trimmed();
    typed.secondFolder = secondFolder_->text().trimmed();
    int* counts[] = {&typed.retained.days, &typed.retained.weeks, &typed.retained.months, &typed.ageLimitDays};
    // An empty box becomes 0 here, which then has to pass the check below like a typed 0.
    for (std::size_t i = 0; i < counts_.size(); ++i)
        *counts[i] = counts_[i]->text().trimmed().toInt();
    if (QString refusal = refusalOfBackupSettings(typed); !refusal.isEmpty())
        return refusal;
    if (QString failure = saveBackupSettings(set, typed); !failure.isEmpty())
        return failure;
    shown_ = typed;
    return {};
}

void BackupSettingsPage::browse(QLineEdit* box, const QString& title)
{
    // A dialog left without a folder keeps the text already in the box.
    if (const std::optional<QString> chosen = ui::folderDialog(title, box->text()); chosen && !chosen->isEmpty()) {
        box->setText(QDir::toNativeSeparators(*chosen));
        box->setFocus();
    }
}

} // namespace wy::accountsets
