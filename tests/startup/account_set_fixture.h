#pragma once
// A real account-set file made from the template in a folder of its own, with
// a connection to it and a way to add system operators; for the windows on it,
// the set named where the program looks and every message box answered.
#include "platform/db/connection.h"
#include "services/text_helpers.h"
#include "session/database_connections.h"
#include "session/operator_password.h"
#include "session/session.h"
#include "support/template_account_set.h"
#include "support/written_test_plant.h"
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace wy::startup::testing {

using namespace Qt::StringLiterals;

class AccountSetFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = QDir(folder.path()).filePath(u"wy.ZQ"_s);
        ASSERT_NO_FATAL_FAILURE(wy::test::makeTemplateSet(path));
        const QString opened = session::OpenDB(u"ACCESS"_s, connection, path);
        ASSERT_TRUE(opened.isEmpty()) << opened.toStdString();
    }

    void execute(const db::Sql& sql)
    {
        const db::DbError error = connection.execute(sql);
        ASSERT_FALSE(error.isError()) << sql.text().toStdString() << ": " << error.description.toStdString();
    }

    // A system operator; a password of nullptr is stored as Null.
    void addOperator(const QString& number, const QString& name, const char* password, const QString& rights)
    {
        const QString stored = !password ? u"Null"_s
            : *password                  ? u"'"_s + session::hashPassword(QString::fromUtf8(password)) + u"'"_s
                                         : u"'"_s + session::emptyPasswordMark() + u"'"_s;
        execute(db::Sql::asWritten(u"Insert into MMEmployee (FNo,FName,工作,登录密码,权限) Values ('"_s
                                       + services::FixQuote(number) + u"','"_s + services::FixQuote(name)
                                       + u"','系统操作员',"_s + stored + u",'"_s + services::FixQuote(rights) + u"')"_s,
                                   db::Sql::Written::TestPlant{}));
    }

    QTemporaryDir folder;
    QString path;
    db::Connection connection{db::nativeSqlite()}; // the tests also drop tables
};

} // namespace wy::startup::testing
