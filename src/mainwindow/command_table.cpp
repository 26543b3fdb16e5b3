/*
 * Builds the table that ties command words to windows, a procedure and main window actions, and
 * searches it. window() and act() start a row, guarded() adds a right to it, and a few rows get
 * another action or a target afterwards. commandTable() keeps the built rows for the life of the
 * program, and findCommand() searches them for the word that commandWord() cut from the menu text.
 * Argument arrays outlast the windows that read them, so rows sharing an array also write the
 * slots they need empty.
 */
#include "mainwindow/command_table.h"

#include "mainwindow/report_opening.h"
#include "startup/has_right.h"

using namespace Qt::StringLiterals;

namespace wy::mainwindow {

using wy::ui::ShowAs;
using A = CommandAction;

// Blanks are kept: "备    份(&B)" gives "备    份", which is why the table's words hold their inner
// blanks too. Only the ASCII bracket cuts, not the full-width one.
QString commandWord(const QString& commandText)
{
    const qsizetype open = commandText.indexOf(u'(');
    return open < 0 ? commandText : commandText.left(open);
}

namespace {

// The action stays OpenWindow; a row that needs steps around its window changes it after this
// call.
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

// The key is what the dispatcher checks; the function name only goes into the refusal message.
// Rows not passed through here are opened without a check by the dispatcher.
CommandRow guarded(CommandRow row, QString rightKey, const QString& function)
{
    row.rightKey = std::move(rightKey);
    row.refusal = wy::startup::refusalMessage(function);
    return row;
}

// The target stays empty, so the dispatcher's availability check lets the row through.
CommandRow act(QStringList words, CommandAction action)
{
    CommandRow row;
    row.words = std::move(words);
    row.action = action;
    return row;
}

CommandRow baseData(const QString& word, const QString& table)
{
    return window({word}, u"dlgSet"_s, u"SetPara"_s, {{1, table}}, ShowAs::ModalOwned);
}

// The report window starts on its conditions for the report ID.
CommandRow report(const QStringList& words, int id, const QString& table)
{
    // 用户资料查询 (316, 交费) writes "CONDITION", "316", "交费" and "交费" into slots 1 to 4 of RepPara.
    return window(words, QString::fromUtf16(ReportWindowName), u"RepPara"_s,
                  {{1, u"CONDITION"_s}, {2, QString::number(id)}, {3, table}, {4, table}}, ShowAs::Document);
}

std::vector<CommandRow> buildTable()
{
    const QString dbMan = u"dlgDBMan"_s;
    std::vector<CommandRow> rows;
    rows.push_back(window({u"帐务数据初始化"_s}, u"dlgAisInit"_s, u"AisInitPara"_s, {{1, u"增加"_s}, {2, u"TRUE"_s}},
                          ShowAs::Modal));
    // The words come with four ASCII blanks or two full-width ones.
    rows.push_back(
        guarded(window({u"备    份"_s, u"备　　份"_s}, dbMan, u"DBManPara"_s, {{1, u"备份"_s}}, ShowAs::Modal), u"BF"_s,
                u"帐套数据备份"_s));
    CommandRow restore =
        guarded(window({u"恢    复"_s, u"恢　　复"_s}, dbMan, u"DBManPara"_s, {{1, u"恢复"_s}}, ShowAs::Modal), u"HF"_s,
                u"帐套数据恢复"_s);
    // guarded() returned a plain OpenWindow row; without this action the tool would open over an
    // account set still in use. The tool is shown modally because the dispatcher reads its answer
    // as soon as the opening returns.
    restore.action = A::RestoreDatabase;
    rows.push_back(restore);
    CommandRow settings =
        guarded(window({u"连接数据库设置"_s}, dbMan, u"DBManPara"_s, {{1, u"连接数据库设置"_s}}, ShowAs::Modal),
                u"SJYSZ"_s, u"连接数据库设置"_s);
    settings.action = A::DatabaseTool;
    rows.push_back(settings);
    rows.push_back(act({u"退出系统"_s}, A::ExitProgram));
    rows.push_back(baseData(u"区域设置"_s, u"MM区域"_s));
    rows.push_back(baseData(u"楼座设置"_s, u"MM楼座"_s));
    rows.push_back(baseData(u"用户类型及单价设置"_s, u"MMHOUSETYPE"_s));
    rows.push_back(baseData(u"收费项目"_s, u"MM收费项目"_s));
    rows.push_back(baseData(u"打印样式定义"_s, u"MM打印样式"_s));
    rows.push_back(
        window({u"操作员管理"_s}, u"dlgSet"_s, u"SetPara"_s, {{1, u"EMPLOYEE"_s}, {3, {}}}, ShowAs::ModalOwned));
    rows.push_back(window({u"用户立户"_s}, u"FrmHouseHolderIn"_s, u"HouseHolderInPara"_s, {{1, {}}}, ShowAs::Modal));
    rows.push_back(
        window({u"用户管理"_s}, u"FrmHouseHolder"_s, u"HouseHolderPara"_s, {{1, {}}, {2, {}}}, ShowAs::ModalOwned));
    // Same window as 用户管理, told apart by slot 2 alone. That is why the row above writes slot 2
    // empty: otherwise a 注销 from this command would still be there when 用户管理 is opened next.
    rows.push_back(
        window({u"用户注销"_s}, u"FrmHouseHolder"_s, u"HouseHolderPara"_s, {{1, {}}, {2, u"注销"_s}}, ShowAs::Modal));
    rows.push_back(window({u"导入用户"_s}, u"FrmLoadIn"_s, nullptr, {}, ShowAs::ModalOwned));
    rows.push_back(report({u"用户资料查询"_s}, 316, u"交费"_s));
    // FormArgs is shared by the four entry and 审核 rows, so each writes all three slots; here the
    // empty slot 1 removes a 审核 left by another of them.
    rows.push_back(window({u"用户数据录入"_s, u"数据录入修改"_s}, u"FrmDataInput"_s, u"FormArgs"_s,
                          {{1, {}}, {2, {}}, {3, {}}}, ShowAs::ModalOwned));
    rows.push_back(window({u"审　　核"_s}, u"FrmDataInput"_s, u"FormArgs"_s, {{1, u"审核"_s}, {2, {}}, {3, {}}},
                          ShowAs::ModalOwned));
    rows.push_back(window({u"分摊数据录入"_s}, u"FrmDataInputFT"_s, u"FormArgs"_s, {{1, {}}, {2, {}}, {3, {}}},
                          ShowAs::ModalOwned));
    rows.push_back(window({u"分摊数据审核"_s}, u"FrmDataInputFT"_s, u"FormArgs"_s, {{1, u"审核"_s}, {2, {}}, {3, {}}},
                          ShowAs::ModalOwned));
    CommandRow calculation = guarded(act({u"费用综合计算"_s}, A::RunProcedure), u"FYCXJS"_s, u"费用综合计算"_s);
    // The name serves twice: the availability check looks it up as a procedure, and the dispatcher
    // then runs it.
    calculation.target = u"CalcAllFees"_s;
    rows.push_back(calculation);
    rows.push_back(window({u"用户缴费开单"_s, u"缴费开单"_s}, u"FrmJF"_s, u"JFPara"_s, {{1, {}}}, ShowAs::ModalOwned));
    rows.push_back(window({u"缴费管理"_s}, u"FrmJFMan"_s, u"JFManPara"_s, {{1, {}}}, ShowAs::ModalOwned));
    rows.push_back(report({u"打印缴费单"_s}, 323, u"交费"_s));
    rows.push_back(window({u"催缴通知单"_s}, u"FrmArrearsNotices"_s, nullptr, {}, ShowAs::ModalOwned));
    // Gives the words 报表400, 报表401 and so on, each with its own number as the report ID and no
    // table name.
    for (int id : {400, 401, 402, 403, 410, 411, 412, 413, 414, 415, 416, 417})
        rows.push_back(report({u"报表"_s + QString::number(id)}, id, {}));
    rows.push_back(window({u"期末结帐"_s}, u"dlgEndPeriod"_s, u"EndPeriodPara"_s, {{1, {}}}, ShowAs::Modal));
    // No right is set here because dlgOptions::load() checks it itself. The empty slot 3 leaves
    // the choice of the first tab to optionsTab().
    rows.push_back(window({u"系统设置"_s}, u"dlgOptions"_s, u"OptionsPara"_s, {{3, {}}}, ShowAs::Modal));
    rows.push_back(window({u"帐套属性"_s}, u"dlgAisInfo"_s, u"AisInfoPara"_s, {{1, {}}}, ShowAs::Modeless));
    rows.push_back(window({u"权限设置"_s}, u"dlgPowerSet"_s, u"PowerPara"_s, {{3, {}}}, ShowAs::Modal));
    // The third value of the second write marks it as a pattern for the operator's name, filled in
    // when the command runs and not when the table is built.
    rows.push_back(window({u"操作员密码"_s}, u"frmPassWord"_s, u"PassWordPara"_s,
                          {{1, u"修改操作员密码"_s}, {2, u"[%1]帐户登录密码修改："_s, true}}, ShowAs::ModalOwned));
    rows.push_back(window({u"服务器登录"_s}, u"dlgServerLogins"_s, nullptr, {}, ShowAs::Modal));
    rows.push_back(window({u"审计记录"_s}, u"FrmAuditTrail"_s, nullptr, {}, ShowAs::Modal));
    // Slot 1 is cleared because the dispatcher looks for "OK" there once the modal window has
    // closed.
    CommandRow start = window({u"启用帐套"_s}, u"dlgAisBegin"_s, u"AisBeginPara"_s, {{1, {}}}, ShowAs::Modal);
    start.action = A::StartAccountSet;
    rows.push_back(start);
    rows.push_back(act({u"业务导航"_s}, A::Navigation));
    rows.push_back(act({u"层叠"_s}, A::Cascade));
    rows.push_back(act({u"横向平铺"_s}, A::TileHorizontally));
    rows.push_back(act({u"纵向平铺"_s}, A::TileVertically));
    rows.push_back(act({u"排列图标"_s}, A::ArrangeIcons));
    rows.push_back(act({u"工具条"_s}, A::ToggleToolBar));
    rows.push_back(act({u"状态条"_s}, A::ToggleStatusBar));
    rows.push_back(act({u"操作手册"_s}, A::OperatorManual));
    rows.push_back(window({u"关于"_s}, u"frmAbout"_s, nullptr, {}, ShowAs::ModalOwned));
    return rows;
}

} // namespace

const std::vector<CommandRow>& commandTable()
{
    // Built at the first call and not changed afterwards, so pointers handed out by findCommand()
    // stay valid.
    static const std::vector<CommandRow> rows = buildTable();
    return rows;
}

const CommandRow* findCommand(const QString& word)
{
    // The first match wins: a word repeated in a later row would never reach that row.
    for (const CommandRow& row : commandTable())
        if (row.words.contains(word))
            return &row;
    return nullptr;
}

} // namespace wy::mainwindow
