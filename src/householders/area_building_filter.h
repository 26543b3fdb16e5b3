#pragma once
// The register's filter panel (条件设定): an area list with "全部区域" and
// the buildings of the chosen area with "全部楼座", confirmed or dropped.
#include "householders/register_query.h"

#include <QFrame>

class QComboBox;
class QPushButton;

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::householders {

class AreaBuildingFilter : public QFrame {
    Q_OBJECT
public:
    explicit AreaBuildingFilter(QWidget* parent);

    // Fills the area list; a failure's description, or empty.
    QString fill(db::Connection& connection);
    RegisterFilter chosenFilter() const;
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

} // namespace wy::householders
