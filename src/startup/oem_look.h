#pragma once
// The look settings of the splash, navigation and about screens: the first
// row of MMOemSet in POS_CONFIG. Texts are stored scrambled; pictures are
// stored as image files' bytes.
#include "platform/db/db_error.h"
#include "platform/text/value.h"
#include <QByteArray>
#include <QMap>
#include <QString>

namespace wy::db {
class Connection;
} // namespace wy::db

namespace wy::startup {

class OemLook {
public:
    bool hasRow() const { return hasRow_; }
    bool hasColumn(const QString& column) const { return row_.contains(column.toUpper()); }
    // The column as stored, empty for Null or a missing column.
    QString stored(const QString& column) const;
    // The column's text unscrambled.
    QString text(const QString& column) const;
    QByteArray picture(const QString& column) const;
    // Whether the column holds a picture: more than 8 bytes.
    bool hasPicture(const QString& column) const { return picture(column).size() > 8; }
    // Whether a picture setting ("方式" of the settings column) chooses the
    // custom picture and the picture column holds one.
    bool usesCustomPicture(const QString& settingsColumn, const QString& pictureColumn) const;

private:
    friend db::DbError readOemLook(db::Connection& posConfig, OemLook& look);
    bool hasRow_ = false;
    QMap<QString, text::Value> row_; // by upper-case column name
};

// Reads the first row of MMOemSet; a table without a row is no error.
db::DbError readOemLook(db::Connection& posConfig, OemLook& look);

} // namespace wy::startup
