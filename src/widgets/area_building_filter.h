#pragma once
// The list windows' filter panel (条件设定): an area list with "全部区域"
// and the buildings of the chosen area with "全部楼座", confirmed or dropped.
// The window turns the chosen items into its own condition.
#include <QFrame>
#include <QString>

class QComboBox;
class QPushButton;

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::widgets {

class AreaBuildingFilter : public QFrame {
    Q_OBJECT
public:
    explicit AreaBuildingFilter(QWidget* parent);

    // Fills the area list; a failure's description, or empty.
    QString fill(db::Connection& connection);
    // The chosen items' texts ("code|name"; CodeItem::codeOf reads the code).
    QString chosenArea() const;
    QString chosenBuilding() const;
    QComboBox* areaList() const { return cbo_[0]; }
    QComboBox* buildingList() const { return cbo_[1]; }
    QPushButton* confirmButton() const { return confirm_; }

signals:
    void confirmed();

private:
    void fillBuildings();

    db::Connection* connection_ = nullptr;
    QComboBox* cbo_[2] = {};
    QPushButton* confirm_ = nullptr;
};

} // namespace wy::widgets
