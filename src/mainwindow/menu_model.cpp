#include "mainwindow/menu_model.h"

namespace wy::mainwindow {

MenuPad fileMenu()
{
    return {QStringLiteral("文件(&F)"),
            {QStringLiteral("帐务数据初始化"), QStringLiteral("备    份(&B)"), QStringLiteral("恢    复(&E)"),
             MenuSeparator, QStringLiteral("连接数据库设置"), MenuSeparator, QStringLiteral("退出系统(&X)")}};
}

MenuPad toolsMenu()
{
    return {QStringLiteral("工具(&T)"),
            {QStringLiteral("操作员管理(&U)"), QStringLiteral("操作员密码(&C)..."), MenuSeparator,
             QStringLiteral("系统设置(&S)")}};
}

MenuPad windowMenu()
{
    return {QStringLiteral("窗口(&W)"),
            {QStringLiteral("层叠(&C)"), QStringLiteral("横向平铺(&H)"), QStringLiteral("纵向平铺(&V)"),
             QStringLiteral("排列图标(&A)"), MenuSeparator, QStringLiteral("工具条(&O)"),
             QStringLiteral("状态条(&S)")}};
}

MenuPad helpMenu()
{
    return {QStringLiteral("帮助(&H)"), {QStringLiteral("操作手册(&C)"), MenuSeparator, QStringLiteral("关于(&A) ")}};
}

MenuPad reportContextMenu()
{
    return {QStringLiteral("右键"),
            {QStringLiteral("打开报表"), MenuSeparator, QStringLiteral("建立报表"), MenuSeparator,
             QStringLiteral("删除报表")}};
}

const std::vector<MenuPad>& functionPads()
{
    static const std::vector<MenuPad> pads = {
        {BaseDataPad,
         {QStringLiteral("区域设置"), QStringLiteral("楼座设置"), MenuSeparator, QStringLiteral("用户类型及单价设置"),
          QStringLiteral("打印样式定义"), MenuSeparator, QStringLiteral("收费项目")}},
        {QStringLiteral("用户管理"),
         {QStringLiteral("用户立户"), QStringLiteral("用户注销"), MenuSeparator, QStringLiteral("用户管理"),
          QStringLiteral("用户资料查询")}},
        {ChargingPad,
         {QStringLiteral("用户数据录入"), QStringLiteral("审　　核"), QStringLiteral("分摊数据录入"),
          QStringLiteral("分摊数据审核"), MenuSeparator, QStringLiteral("费用综合计算"), MenuSeparator,
          QStringLiteral("用户缴费开单"), QStringLiteral("缴费管理"), QStringLiteral("打印缴费单"), MenuSeparator,
          QStringLiteral("报表"), QStringLiteral("报表"), QStringLiteral("报表"), QStringLiteral("报表")}},
        {QStringLiteral("期末处理"), {QStringLiteral("期末结帐")}},
        {QStringLiteral("维    护"),
         {QStringLiteral("系统设置"), QStringLiteral("帐套属性"), MenuSeparator, QStringLiteral("操作员管理"),
          QStringLiteral("权限设置"), QStringLiteral("操作员密码")}},
    };
    return pads;
}

QString functionItemCommand(const QString& padCaption, int index, const QString& itemCaption)
{
    if (padCaption == ChargingPad && index >= FirstReportItem && index < FirstReportItem + ReportItemCount)
        return QStringLiteral("报表") + QString::number(index + 400 - FirstReportItem);
    return itemCaption;
}

MenuVisibility menuVisibility(AccountSetView view)
{
    switch (view) {
    case AccountSetView::AtLoad: return {true, false, true, false};
    // With no account set open nothing may reach its data, the navigation
    // screen included.
    case AccountSetView::Closed: return {false, false, false, false};
    case AccountSetView::NotStarted: return {true, false, true, true};
    case AccountSetView::Started: return {true, true, true, true};
    }
    return {};
}

} // namespace wy::mainwindow
