/*
 * Copies the settings row into memory once, so the screens can ask for texts and pictures after
 * the recordset is closed. Column names are put in upper case both when stored and when looked up,
 * which makes the lookup independent of case.
 */
#include "startup/oem_look.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "services/scrambler.h"
#include "services/settings_text.h"

using namespace Qt::StringLiterals;

namespace wy::startup {

QString OemLook::stored(const QString& column) const
{
    return row_.value(column.toUpper()).toText();
}

QString OemLook::text(const QString& column) const
{
    return services::UnscrambleText(stored(column), services::UnscramblingKey.exponent,
                                    services::UnscramblingKey.modulus);
}

QByteArray OemLook::picture(const QString& column) const
{
    const text::Value value = row_.value(column.toUpper());
    // A value that is not bytes counts as no picture, so hasPicture is then false.
    return value.kind() == text::Value::Kind::Bytes ? value.asBytes() : QByteArray();
}

bool OemLook::usesCustomPicture(const QString& settingsColumn, const QString& pictureColumn) const
{
    const QString mode = services::GetItemValueSep(text(settingsColumn), u"方式"_s, u"默认"_s, u","_s);
    return mode == u"自定义图片" && hasPicture(pictureColumn);
}

db::DbError readOemLook(db::Connection& posConfig, OemLook& look)
{
    // Emptied first, so a failed read does not leave the settings of an earlier one behind.
    look = OemLook();
    db::Recordset row;
    const db::DbError error = row.open(u"MMOemSet", posConfig, db::CursorType::Static, db::LockType::ReadOnly);
    if (error.isError())
        return error;
    // Without a row the map stays empty, and texts and pictures are looked up as missing columns.
    look.hasRow_ = !row.eof();
    if (look.hasRow_) {
        for (int i = 0; i < row.fieldCount(); ++i)
            look.row_.insert(row.field(i).name().toUpper(), row.value(i));
    }
    row.close();
    return {};
}

} // namespace wy::startup
