#include "platform/ui/globals.h"
#include <QMainWindow>
#include <gtest/gtest.h>

using namespace wy::ui;

TEST(Globals, StartWithTheValuesStartUpGives)
{
    resetGlobals();
    const Globals& g = globals();
    EXPECT_EQ(Globals::DBTrue, -1);
    EXPECT_EQ(Globals::DBFalse, 0);
    EXPECT_EQ(g.AppTitle, QStringLiteral("物业管理系统"));
    EXPECT_EQ(g.AppVersion, QStringLiteral("3.01"));
    EXPECT_EQ(g.ProductCode, QStringLiteral("WY3.01"));
    EXPECT_EQ(g.RegKeyPath, QStringLiteral("Software\\Veltrasys\\WY3.01"));
    EXPECT_EQ(g.UIVersion, QStringLiteral("2.0"));
    EXPECT_EQ(g.ParamSep, QString(QChar(255)) + QLatin1Char(',') + QChar(255));
    EXPECT_EQ(g.ConnRefCount, 0);
    EXPECT_EQ(g.AppMajor, 4);
    EXPECT_EQ(g.ProgramTitle, QStringLiteral("物业管理"));
    EXPECT_TRUE(g.AisFile.isEmpty());
    EXPECT_TRUE(g.OperatorName.isEmpty());
    EXPECT_TRUE(g.MainForm.isNull());
}

TEST(Globals, ResetPutsBackValuesArraysAndWindows)
{
    QMainWindow main;
    Globals& g = globals();
    g.AppTitle = QStringLiteral("别的");
    g.ConnRefCount = 3;
    g.TransState = QStringLiteral("BEGIN");
    g.RepPara[2] = QStringLiteral("316");
    g.AisState[1] = QStringLiteral("Init");
    g.MenuRepNames[29] = QStringLiteral("未定义");
    g.NavRepNames[9][9] = QStringLiteral("月报");
    g.MainForm = &main;

    resetGlobals();

    EXPECT_EQ(g.AppTitle, QStringLiteral("物业管理系统"));
    EXPECT_EQ(g.ConnRefCount, 0);
    EXPECT_TRUE(g.TransState.isEmpty());
    EXPECT_EQ(g.RepPara.size(), 0);
    EXPECT_EQ(g.AisState.value(1), QString());
    EXPECT_TRUE(g.MenuRepNames[29].isEmpty());
    EXPECT_TRUE(g.NavRepNames[9][9].isEmpty());
    EXPECT_TRUE(g.MainForm.isNull());
}

TEST(Globals, WindowReferencesEmptyThemselvesWhenTheWindowGoes)
{
    resetGlobals();
    {
        QWidget nav;
        globals().NavForm = &nav;
        EXPECT_EQ(globals().NavForm.data(), &nav);
    }
    EXPECT_TRUE(globals().NavForm.isNull());
}
