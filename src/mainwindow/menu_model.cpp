/*
 * Holds the menu captions as plain data, with two rules that turn them into behaviour. The pad
 * functions return captions in display order, with separators as ordinary entries that take up an
 * index. An item's position then goes into functionItemCommand to give the text sent for a click,
 * while menuVisibility maps the account-set state to what is shown. Nothing here changes after it
 * is built.
 */
#include "mainwindow/menu_model.h"

using namespace Qt::StringLiterals;

namespace wy::mainwindow {

MenuPad fileMenu()
{
    return {u"文件(&F)"_s,
            {u"帐务数据初始化"_s, u"备    份(&B)"_s, u"恢    复(&E)"_s, MenuSeparator, u"连接数据库设置"_s,
             MenuSeparator, u"退出系统(&X)"_s}};
}

MenuPad toolsMenu()
{
    return {u"工具(&T)"_s, {u"操作员管理(&U)"_s, u"操作员密码(&C)..."_s, MenuSeparator, u"系统设置(&S)"_s}};
}

MenuPad windowMenu()
{
    return {u"窗口(&W)"_s,
            {u"层叠(&C)"_s, u"横向平铺(&H)"_s, u"纵向平铺(&V)"_s, u"排列图标(&A)"_s, MenuSeparator, u"工具条(&O)"_s,
             u"状态条(&S)"_s}};
}

MenuPad helpMenu()
{
    return {u"帮助(&H)"_s, {u"操作手册(&C)"_s, MenuSeparator, u"关于(&A) "_s}};
}

MenuPad reportContextMenu()
{
    return {u"右键"_s, {u"打开报表"_s, MenuSeparator, u"建立报表"_s, MenuSeparator, u"删除报表"_s}};
}

const std::vector<MenuPad>& functionPads()
{
    // Built on the first call and kept, so the returned reference stays valid. An entry added
    // ahead of the report items in the charging pad shifts them, and FirstReportItem must move
    // with them.
    static const std::vector<MenuPad> pads = {
        {BaseDataPad,
         {u"区域设置"_s, u"楼座设置"_s, MenuSeparator, u"用户类型及单价设置"_s, u"打印样式定义"_s, MenuSeparator,
          u"收费项目"_s}},
        {u"用户管理"_s, {u"用户立户"_s, u"用户注销"_s, MenuSeparator, u"用户管理"_s, u"用户资料查询"_s}},
        {ChargingPad,
         {u"用户数据录入"_s, u"审　　核"_s, u"分摊数据录入"_s, u"分摊数据审核"_s, MenuSeparator, u"费用综合计算"_s,
          MenuSeparator, u"用户缴费开单"_s, u"缴费管理"_s, u"打印缴费单"_s, u"催缴通知单"_s, MenuSeparator, u"报表"_s,
          u"报表"_s, u"报表"_s, u"报表"_s}},
        {u"期末处理"_s, {u"期末结帐"_s}},
        {u"维    护"_s,
         {u"系统设置"_s, u"帐套属性"_s, MenuSeparator, u"操作员管理"_s, u"权限设置"_s, u"操作员密码"_s, MenuSeparator,
          u"服务器登录"_s, u"审计记录"_s}},
    };
    return pads;
}

QString functionItemCommand(const QString& padCaption, int index, const QString& itemCaption)
{
    // The four report items share one caption, so only the position tells them apart. Indexes
    // start at 0 and count separators: index 13 gives 13 + 400 - 12 = 401 and the command "报表401".
    if (padCaption == ChargingPad && index >= FirstReportItem && index < FirstReportItem + ReportItemCount)
        return u"报表"_s + QString::number(index + 400 - FirstReportItem);
    return itemCaption;
}

MenuVisibility menuVisibility(AccountSetView view)
{
    switch (view) {
    case AccountSetView::AtLoad: return {true, false, true, false};
    // With no account set open nothing may reach its data, the navigation
    // screen included.
    case AccountSetView::Closed: return {false, false, false, false};
    // An account set that is open but not started offers navigation while its function menus stay
    // hidden.
    case AccountSetView::NotStarted: return {true, false, true, true};
    case AccountSetView::Started: return {true, true, true, true};
    }
    return {};
}

} // namespace wy::mainwindow
