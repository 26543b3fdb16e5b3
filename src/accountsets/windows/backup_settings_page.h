#pragma once
// The page "备份" of the options, which ADMIN alone sees: where the set's own
// backups go (its backup folder, empty for the default, and a second folder on
// another disk), how many are retained, after how many days without a checked
// backup ADMIN is told, and the record of the set's backups, newest first.
#include "accountsets/backup_history.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::widgets {
class FlexGridModel;
class GridView;
} // namespace wy::widgets

namespace wy::accountsets {

class BackupSettingsPage : public QWidget {
public:
    // The height it is laid out for, which its window gives it.
    static constexpr int HeightTwips = 5280;

    explicit BackupSettingsPage(QWidget* parent = nullptr);

    // Shows the settings and the records of the set on the connection
    // (connectionString names it, for the default folder): empty on success,
    // else why not.
    QString load(db::Connection& set, const QString& connectionString, const QString& programFolder);
    // The settings as typed, saved in the set: empty on success, else why not
    // (a count out of range names it).
    QString save(db::Connection& set);

    QLineEdit* folderBox() const { return folder_; }
    QLineEdit* secondFolderBox() const { return secondFolder_; }
    // 0 days, 1 weeks, 2 months, 3 the days before ADMIN is told.
    QLineEdit* countBox(int index) const { return counts_[std::size_t(index)]; }
    QLabel* defaultFolder() const { return defaultFolder_; }
    widgets::GridView* records() const { return records_; }
    widgets::FlexGridModel* recordsModel() const { return recordsModel_; }

private:
    void browse(QLineEdit* box, const QString& title);

    QLineEdit* folder_ = nullptr;
    QLineEdit* secondFolder_ = nullptr;
    std::array<QLineEdit*, 4> counts_{};
    QLabel* defaultFolder_ = nullptr;
    widgets::FlexGridModel* recordsModel_ = nullptr;
    widgets::GridView* records_ = nullptr;
    BackupSettings shown_; // as loaded: what the page does not show (the day ADMIN was told) stays
};

} // namespace wy::accountsets
