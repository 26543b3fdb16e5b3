/*
 * Gives each test a temporary program folder with a newly created configuration file and sets it
 * as the program folder until the test ends. After the set-up, a test can replace the file through
 * makePosConfig, run SQL on it through execute, or write a single row of look settings through
 * setLook. The last two open a connection of their own for the call, so no connection is held
 * between them.
 */
#pragma once
// POS_CONFIG.ZQ in a program folder of its own, with look settings written as
// the configuration tool stores them (texts scrambled, pictures as bytes);
// fresh process-wide values and every message box answered through the seam.
#include "platform/db/connection.h"
#include "platform/db/prepared_statement.h"
#include "schema/pos_config.h"
#include "services/scrambler.h"
#include "session/database_connections.h"
#include "startup/program_folder.h"
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace wy::startup::testing {

using namespace Qt::StringLiterals;

// The values are given in clear and setLook converts them. A null member is stored as Null,
// whereas an empty but non-null text is still scrambled, so the two can be tested apart.
struct Look {
    QString productName, corpName, productVer, startPicSet;
    QByteArray startPic;
    QString logoPicSet;
    QByteArray logoPic;
    QString corpInfo;
};

// Encodes a plain 40 by 20 picture in memory. PNG is lossless, so a test can recognise the picture
// by its colour after decoding.
inline QByteArray pngPicture(const QColor& colour)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ProgramFolderWithPosConfig : public ::testing::Test {
protected:
    void SetUp() override { makePosConfig(QString()); }
    void TearDown() override { setProgramFolder(QString()); }

    void makePosConfig(const QString& accountSetFile)
    {
        ASSERT_TRUE(programFolder.isValid());
        // The result is ignored because there is no file yet on the first call from SetUp. Later
        // calls remove the earlier file so that creation starts afresh.
        QFile::remove(QDir(programFolder.path()).filePath(u"POS_CONFIG.ZQ"_s));
        const QString created =
            schema::createPosConfig(QDir(programFolder.path()).filePath(u"POS_CONFIG.ZQ"_s), accountSetFile);
        ASSERT_TRUE(created.isEmpty()) << created.toStdString();
        // Reached only when the file was created, since a failed assertion above returns from this
        // method.
        setProgramFolder(programFolder.path());
    }

    // A failed assertion here ends only this helper. The calling test goes on unless it checks for
    // a fatal failure itself.
    void execute(const db::Sql& sql)
    {
        db::Connection posConfig;
        ASSERT_TRUE(session::OpenDB(u"ACCESS"_s, posConfig, posConfigPath()).isEmpty());
        const db::DbError error = posConfig.execute(sql);
        ASSERT_FALSE(error.isError()) << sql.text().toStdString() << ": " << error.description.toStdString();
    }

    void setLook(const Look& look)
    {
        db::Connection posConfig;
        ASSERT_TRUE(session::OpenDB(u"ACCESS"_s, posConfig, posConfigPath()).isEmpty());
        // The old rows go first, so that the table holds just the row inserted below.
        ASSERT_FALSE(posConfig.execute(u"DELETE FROM MMOemSet").isError());
        db::PreparedStatement insert;
        ASSERT_FALSE(posConfig
                         .prepare(u"INSERT INTO MMOemSet (FProductName,FCorpName,FProductVer,FStartPicSet,"
                                  "FStartPic,FLogoPicSet,FLogoPic,FCorpInfo) VALUES (?,?,?,?,?,?,?,?)",
                                  insert)
                         .isError());
        const auto scrambled = [](const QString& text) -> text::Value {
            if (text.isNull())
                return text::Value::null();
            return services::ScrambleText(text, services::ScramblingKey.exponent, services::ScramblingKey.modulus);
        };
        const auto picture = [](const QByteArray& bytes) {
            return bytes.isNull() ? text::Value::null() : text::Value(bytes);
        };
        // The order must follow the column list of the statement, as binding goes by position from
        // 0: values[4] is the start picture and lands in FStartPic.
        const text::Value values[] = {scrambled(look.productName), scrambled(look.corpName), scrambled(look.productVer),
                                      scrambled(look.startPicSet), picture(look.startPic),   scrambled(look.logoPicSet),
                                      picture(look.logoPic),       scrambled(look.corpInfo)};
        for (int i = 0; i < 8; ++i)
            ASSERT_FALSE(insert.bind(i, values[i]).isError());
        const db::DbError error = insert.execute();
        ASSERT_FALSE(error.isError()) << error.description.toStdString();
    }

    QTemporaryDir programFolder;
};

} // namespace wy::startup::testing
