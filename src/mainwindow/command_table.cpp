#include "mainwindow/command_table.h"

#include "mainwindow/report_opening.h"
#include "startup/has_right.h"

namespace wy::mainwindow {

using wy::ui::ShowAs;
using A = CommandAction;

QString commandWord(const QString& commandText)
{
    const qsizetype open = commandText.indexOf(u'(');
    return open < 0 ? commandText : commandText.left(open);
}

namespace {

CommandRow window(QStringList words, QString target, QString arguments, std::vector<ArgumentWrite> writes, ShowAs show)
{
    CommandRow row;
    row.words = std::move(words);
    row.target = std::move(target);
    row.arguments = std::move(arguments);
    row.writes = std::move(writes);
    row.show = show;
    return row;
}

CommandRow guarded(CommandRow row, QString rightKey, const QString& function)
{
    row.rightKey = std::move(rightKey);
    row.refusal = wy::startup::refusalMessage(function);
    return row;
}

CommandRow act(QStringList words, CommandAction action)
{
    CommandRow row;
    row.words = std::move(words);
    row.action = action;
    return row;
}

CommandRow baseData(const QString& word, const QString& table)
{
    return window({word}, QStringLiteral("dlgSet"), QStringLiteral("SetPara"), {{1, table}}, ShowAs::ModalOwned);
}

// The report window starts on its conditions for the report ID.
CommandRow report(const QStringList& words, int id, const QString& table)
{
    return window(words, QString::fromUtf16(ReportWindowName), QStringLiteral("RepPara"),
                  {{1, QStringLiteral("CONDITION")}, {2, QString::number(id)}, {3, table}, {4, table}},
                  ShowAs::Document);
}

std::vector<CommandRow> buildTable()
{
    const QString dbMan = QStringLiteral("dlgDBMan");
    std::vector<CommandRow> rows;
    rows.push_back(window({QStringLiteral("帐务数据初始化")}, QStringLiteral("dlgAisInit"),
                          QStringLiteral("AisInitPara"), {{1, QStringLiteral("增加")}, {2, QStringLiteral("TRUE")}},
                          ShowAs::Modal));
    // The words come with four ASCII blanks or two full-width ones.
    rows.push_back(guarded(window({QStringLiteral("备    份"), QStringLiteral("备　　份")}, dbMan,
                                  QStringLiteral("DBManPara"), {{1, QStringLiteral("备份")}}, ShowAs::Modal),
                           QStringLiteral("BF"), QStringLiteral("帐套数据备份")));
    CommandRow restore = guarded(window({QStringLiteral("恢    复"), QStringLiteral("恢　　复")}, dbMan,
                                        QStringLiteral("DBManPara"), {{1, QStringLiteral("恢复")}}, ShowAs::Modal),
                                 QStringLiteral("HF"), QStringLiteral("帐套数据恢复"));
    restore.action = A::RestoreDatabase;
    rows.push_back(restore);
    rows.push_back(guarded(window({QStringLiteral("连接数据库设置")}, dbMan, QStringLiteral("DBManPara"),
                                  {{1, QStringLiteral("连接数据库设置")}}, ShowAs::Modal),
                           QStringLiteral("SJYSZ"), QStringLiteral("连接数据库设置")));
    rows.push_back(act({QStringLiteral("退出系统")}, A::ExitProgram));
    rows.push_back(baseData(QStringLiteral("区域设置"), QStringLiteral("MM区域")));
    rows.push_back(baseData(QStringLiteral("楼座设置"), QStringLiteral("MM楼座")));
    rows.push_back(baseData(QStringLiteral("用户类型及单价设置"), QStringLiteral("MMHOUSETYPE")));
    rows.push_back(baseData(QStringLiteral("收费项目"), QStringLiteral("MM收费项目")));
    rows.push_back(baseData(QStringLiteral("打印样式定义"), QStringLiteral("MM打印样式")));
    rows.push_back(window({QStringLiteral("操作员管理")}, QStringLiteral("dlgSet"), QStringLiteral("SetPara"),
                          {{1, QStringLiteral("EMPLOYEE")}, {3, {}}}, ShowAs::ModalOwned));
    rows.push_back(window({QStringLiteral("用户立户")}, QStringLiteral("FrmHouseHolderIn"),
                          QStringLiteral("HouseHolderInPara"), {{1, {}}}, ShowAs::Modal));
    rows.push_back(window({QStringLiteral("用户管理")}, QStringLiteral("FrmHouseHolder"),
                          QStringLiteral("HouseHolderPara"), {{1, {}}, {2, {}}}, ShowAs::ModalOwned));
    rows.push_back(window({QStringLiteral("用户注销")}, QStringLiteral("FrmHouseHolder"),
                          QStringLiteral("HouseHolderPara"), {{1, {}}, {2, QStringLiteral("注销")}}, ShowAs::Modal));
    rows.push_back(window({QStringLiteral("导入用户")}, QStringLiteral("FrmLoadIn"), nullptr, {}, ShowAs::ModalOwned));
    rows.push_back(report({QStringLiteral("用户资料查询")}, 316, QStringLiteral("交费")));
    rows.push_back(window({QStringLiteral("用户数据录入"), QStringLiteral("数据录入修改")},
                          QStringLiteral("FrmDataInput"), QStringLiteral("FormArgs"), {{1, {}}, {2, {}}, {3, {}}},
                          ShowAs::ModalOwned));
    rows.push_back(window({QStringLiteral("审　　核")}, QStringLiteral("FrmDataInput"), QStringLiteral("FormArgs"),
                          {{1, QStringLiteral("审核")}, {2, {}}, {3, {}}}, ShowAs::ModalOwned));
    rows.push_back(window({QStringLiteral("分摊数据录入")}, QStringLiteral("FrmDataInputFT"),
                          QStringLiteral("FormArgs"), {{1, {}}, {2, {}}, {3, {}}}, ShowAs::ModalOwned));
    rows.push_back(window({QStringLiteral("分摊数据审核")}, QStringLiteral("FrmDataInputFT"),
                          QStringLiteral("FormArgs"), {{1, QStringLiteral("审核")}, {2, {}}, {3, {}}},
                          ShowAs::ModalOwned));
    CommandRow calculation = guarded(act({QStringLiteral("费用综合计算")}, A::RunProcedure), QStringLiteral("FYCXJS"),
                                     QStringLiteral("费用综合计算"));
    calculation.target = QStringLiteral("CalcAllFees");
    rows.push_back(calculation);
    rows.push_back(window({QStringLiteral("用户缴费开单"), QStringLiteral("缴费开单")}, QStringLiteral("FrmJF"),
                          QStringLiteral("JFPara"), {{1, {}}}, ShowAs::ModalOwned));
    rows.push_back(window({QStringLiteral("缴费管理")}, QStringLiteral("FrmJFMan"), QStringLiteral("JFManPara"),
                          {{1, {}}}, ShowAs::ModalOwned));
    rows.push_back(report({QStringLiteral("打印缴费单")}, 323, QStringLiteral("交费")));
    for (int id : {400, 401, 402, 403, 410, 411, 412, 413, 414, 415, 416, 417})
        rows.push_back(report({QStringLiteral("报表") + QString::number(id)}, id, {}));
    rows.push_back(window({QStringLiteral("期末结帐")}, QStringLiteral("dlgEndPeriod"), QStringLiteral("EndPeriodPara"),
                          {{1, {}}}, ShowAs::Modal));
    rows.push_back(window({QStringLiteral("系统设置")}, QStringLiteral("dlgOptions"), QStringLiteral("OptionsPara"),
                          {{3, {}}}, ShowAs::Modal));
    rows.push_back(window({QStringLiteral("帐套属性")}, QStringLiteral("dlgAisInfo"), QStringLiteral("AisInfoPara"),
                          {{1, {}}}, ShowAs::Modeless));
    rows.push_back(window({QStringLiteral("权限设置")}, QStringLiteral("dlgPowerSet"), QStringLiteral("PowerPara"),
                          {{3, {}}}, ShowAs::Modal));
    rows.push_back(window({QStringLiteral("操作员密码")}, QStringLiteral("frmPassWord"), QStringLiteral("PassWordPara"),
                          {{1, QStringLiteral("修改操作员密码")}, {2, QStringLiteral("[%1]帐户登录密码修改："), true}},
                          ShowAs::ModalOwned));
    CommandRow start = window({QStringLiteral("启用帐套")}, QStringLiteral("dlgAisBegin"),
                              QStringLiteral("AisBeginPara"), {{1, {}}}, ShowAs::Modal);
    start.action = A::StartAccountSet;
    rows.push_back(start);
    rows.push_back(act({QStringLiteral("业务导航")}, A::Navigation));
    rows.push_back(act({QStringLiteral("层叠")}, A::Cascade));
    rows.push_back(act({QStringLiteral("横向平铺")}, A::TileHorizontally));
    rows.push_back(act({QStringLiteral("纵向平铺")}, A::TileVertically));
    rows.push_back(act({QStringLiteral("排列图标")}, A::ArrangeIcons));
    rows.push_back(act({QStringLiteral("工具条")}, A::ToggleToolBar));
    rows.push_back(act({QStringLiteral("状态条")}, A::ToggleStatusBar));
    rows.push_back(act({QStringLiteral("操作手册")}, A::OperatorManual));
    rows.push_back(window({QStringLiteral("关于")}, QStringLiteral("frmAbout"), nullptr, {}, ShowAs::ModalOwned));
    return rows;
}

} // namespace

const std::vector<CommandRow>& commandTable()
{
    static const std::vector<CommandRow> rows = buildTable();
    return rows;
}

const CommandRow* findCommand(const QString& word)
{
    for (const CommandRow& row : commandTable())
        if (row.words.contains(word))
            return &row;
    return nullptr;
}

} // namespace wy::mainwindow
