#pragma once
// A whole period of office work on a fresh copy of an account set: the real
// windows opened as their commands open them, driven through their public
// slots and keys, every box answered through the dialogs seam, and the stored
// rows read through a connection of the test's own.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/registry/registry.h"
#include "platform/text/clock.h"
#include "platform/ui/scripted_dialogs.h"
#include "session/ais_connection.h"
#include "session/ais_settings.h"
#include "session/ais_settings_cache.h"
#include "session/session.h"
#include "support/written_test_plant.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace wy::app::testing {

using namespace Qt::StringLiterals;

// Acts on the next window of class W once it shows: the operator's hand on a
// modal window that blocks the command that opened it.
template <class W>
class WhenShown : public QObject {
public:
    explicit WhenShown(std::function<void(W&)> act) : act_(std::move(act)) { qApp->installEventFilter(this); }
    bool acted() const { return acted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        W* window = dynamic_cast<W*>(watched);
        if (acted_ || event->type() != QEvent::Show || !window)
            return false;
        acted_ = true;
        qApp->removeEventFilter(this);
        QTimer::singleShot(0, window, [this, window] { act_(*window); });
        return false;
    }

private:
    std::function<void(W&)> act_;
    bool acted_ = false;
};

class OfficePeriodTest : public ::testing::Test {
protected:
    // The office works on the 25th of November 2026; an account set made
    // that day starts in period 202611.
    OfficePeriodTest() { text::Clock::setFixed(QDateTime(QDate(2026, 11, 25), QTime(9, 0))); }

    // Points the session at the set in the folder, logged in as the administrator.
    void openSession(const QString& fileName)
    {
        registry::setStorageFile(dir.filePath(u"registry.ini"_s));
        session::resetSession();
        session::AisSetCache::instance().clear();
        session::current().dataPath = dir.path();
        session::current().aisFile = fileName;
        session::current().aisName = u"演示帐套"_s;
        session::current().op.name = u"ADMIN"_s;
        session::current().op.rights = u"ALL=T"_s;
        ASSERT_EQ(session::OpenAisConn(), QString());
        ASSERT_EQ(session::loadAisSet(), "");
        ASSERT_FALSE(reader.openFile(dir.filePath(fileName)).isError());
    }
    void TearDown() override
    {
        session::CloseAisConn();
        session::resetSession();
        registry::setStorageFile(QString());
    }

    // The first column of the first row, read outside the windows; empty for none or Null.
    QString scalar(const QString& sql)
    {
        db::Recordset rs;
        const db::DbError error = rs.open(wy::db::Sql::asWritten(sql, wy::db::Sql::Written::TestPlant{}), reader);
        EXPECT_FALSE(error.isError()) << qPrintable(error.description) << qPrintable(sql);
        return error.isError() || rs.eof() || rs.value(0).isNull() ? QString() : rs.value(0).toText();
    }
    // Columns of one fee row joined by "|", each as the stored text.
    QString feeRow(const QString& householder, int period, const QStringList& columns)
    {
        QStringList parts;
        for (const QString& column : columns)
            parts << u"IIf([%1] IS NULL,'',[%1])"_s.arg(column);
        return scalar(u"SELECT "_s + parts.join(u" & '|' & "_s) + u" FROM 交费 WHERE 用户编号='"_s + householder
                      + u"' AND 期间="_s + QString::number(period));
    }
    int currentPeriod() { return scalar(u"SELECT FCurrPeriod FROM MMAisSet"_s).toInt(); }

    // Opens a window as its command does: the mode in slot 1 and slots 2
    // and 3 emptied, loaded, shown; null when its load refused.
    template <class W>
    static std::unique_ptr<W> open(QStringView arguments, const QString& mode = {})
    {
        session::ArgArray& para = session::argArray(arguments);
        para[1] = mode;
        para[2] = QString();
        para[3] = QString();
        auto window = std::make_unique<W>();
        window->load();
        if (window->resultSlot() == QLatin1String("ERROR"))
            return nullptr;
        window->show();
        return window;
    }

    // Types a text into a box as the operator does: focus, text, Enter.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    static QString pdfText(const QString& file)
    {
        QProcess process;
        process.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QTemporaryDir dir;
    db::Connection reader;
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scope{dialogs};
};

} // namespace wy::app::testing
