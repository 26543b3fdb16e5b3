#include "startup/right_grants.h"

using namespace Qt::StringLiterals;

namespace wy::startup {
namespace {

const QStringList Writes = {u"INSERT"_s, u"UPDATE"_s, u"DELETE"_s};
const QStringList Changes = {u"UPDATE"_s};
const QStringList Adds = {u"INSERT"_s};

// The columns of an operator's row that 操作员管理 may write: not the rights
// string, which only the rights editor's save writes.
const QStringList EmployeeColumns = {u"FFlag"_s, u"FNo"_s,      u"FName"_s,    u"别名"_s,     u"分机号码"_s,
                                     u"住址"_s,  u"联系电话"_s, u"聘用日期"_s, u"出生日期"_s, u"身份证号"_s,
                                     u"工作"_s,  u"折扣"_s,     u"状态"_s,     u"备注"_s,     u"登录密码"_s};

// A write of a fee row stamps it through the counter (template_server_triggers.sql).
const db::TableGrant FeeStamps{u"IC交费变更"_s, Changes, {}};
// A householder or a closing marks an area, a building or a type in use: that mark alone.
const QStringList InUseMark = {u"FFlag"_s};
const db::TableGrant AreaInUse{u"MM区域"_s, Changes, InUseMark};
const db::TableGrant BuildingInUse{u"MM楼座"_s, Changes, InUseMark};
const db::TableGrant TypeInUse{u"MMHouseType"_s, Changes, InUseMark};
// The initialisation starts the bill numbers again.
const db::TableGrant BillCounter{u"MM单据编号"_s, {u"INSERT"_s, u"UPDATE"_s}, {}};
// The settings 系统设置 writes: not the period's, which the closing moves
// forward through the set's function.
const QStringList OptionColumns = {u"FDecimalSJ"_s,  u"FDecimalZNJ"_s,     u"FDecimalQty"_s,  u"FDecimalJE"_s,
                                   u"FCorpName"_s,   u"FCurrencyFormat"_s, u"FLateFeeRule"_s, u"FLateFeeRate"_s,
                                   u"FJFBeginDay"_s, u"FJFEndDay"_s,       u"FSF_Option"_s,   u"FRefreshInterval"_s,
                                   u"FPrintInfo"_s,  u"FNoRule"_s,         u"FOtherHJItem"_s};

} // namespace

const std::vector<db::RightGrants>& rightGrants()
{
    static const std::vector<db::RightGrants> table = {
        {u"XQ"_s, {{u"MM区域"_s, Writes, {}}}},
        {u"LZ"_s, {{u"MM楼座"_s, Writes, {}}, {u"楼座单元居住户数"_s, Writes, {}}, {u"IC分摊费用"_s, Writes, {}}}},
        {u"FJ&DJ-SET"_s, {{u"MMHouseType"_s, Writes, {}}, {u"MM单价项目"_s, Writes, {}}}},
        {u"SFXM"_s,
         {{u"MM收费项目"_s, Writes, {}},
          {u"MM分摊收费项目"_s, Writes, {}},
          {u"MM辅助收费项目"_s, Writes, {}},
          {u"MMFieldInfo"_s, Writes, {}},
          {u"OUTINI"_s, Changes, {}}}},
        {u"打印样式"_s, {{u"MM打印样式"_s, Writes, {}}, {u"MM打印样式主体"_s, Writes, {}}}},
        {u"CLIENT-SET"_s,
         {{u"MM用户"_s, Writes, {}}, {u"IC交费"_s, Writes, {}}, FeeStamps, AreaInUse, BuildingInUse, TypeInUse}},
        {u"CLIENT-ADD"_s,
         {{u"MM用户"_s, {u"INSERT"_s, u"UPDATE"_s}, {}},
          {u"IC交费"_s, Writes, {}},
          FeeStamps,
          AreaInUse,
          BuildingInUse,
          TypeInUse}},
        {u"DATA-SET"_s, {{u"IC交费"_s, Changes, {}}, FeeStamps}},
        {u"DATAFT-SET"_s, {{u"IC分摊费用"_s, Changes, {}}}},
        // The cashier's 缴费期限 sets the period's deadline too.
        {u"JFD-SET"_s, {{u"IC交费"_s, Changes, {}}, FeeStamps, {u"MMAisSet"_s, Changes, {u"FLateJFDate"_s}}}},
        {u"JNGL"_s, {{u"IC交费"_s, Changes, {}}, FeeStamps}},
        // The calculation updates the period's unpaid fee rows and adds none; fee data
        // entry and the cashier hold the same (postgres/README.md, "Rights").
        {u"FYCXJS"_s, {{u"IC交费"_s, Changes, {}}, FeeStamps}},
        // The closing writes through the set's function (wy_close_period); the
        // counter's last stamp is written at the commit, as the operator.
        {u"QMJZ"_s, {FeeStamps}},
        {u"XTSZ"_s, {{u"MMAisSet"_s, Changes, OptionColumns}}},
        // 帐套属性 only shows the settings.
        {u"ZTSX"_s, {}},
        {u"EMPLOYEE-SET"_s, {{u"MMEmployee"_s, Writes, EmployeeColumns}}},
        {u"SJBB"_s, {{u"OUTINI"_s, Writes, {}}}},
        {u"YMSZ"_s, {{u"OUTINI"_s, Changes, {}}, {u"MMBillGroup"_s, Writes, {}}}},
        {u"ZT-INIT"_s,
         {{u"MMAisSet"_s, {u"INSERT"_s, u"UPDATE"_s}, {}},
          {u"IC交费"_s, Writes, {}},
          {u"IC分摊费用"_s, Writes, {}},
          {u"MM用户"_s, Writes, {}},
          {u"MM区域"_s, Writes, {}},
          {u"MM楼座"_s, Writes, {}},
          FeeStamps,
          BillCounter}},
        {u"QYZT"_s, {{u"MMAisSet"_s, Changes, {}}, {u"IC交费"_s, Adds, {}}, {u"IC分摊费用"_s, Adds, {}}, FeeStamps}},
        // A backup carries the trail too.
        {u"BF"_s, {{u"MM审计记录"_s, {u"SELECT"_s}, {}}}},
    };
    return table;
}

} // namespace wy::startup
