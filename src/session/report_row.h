#pragma once
// One stored row of a report definition (a row of OUTINI): all rows of one
// ID form the definition, and the node gives each row's role ('方案', '表',
// '输出', '条件', '设置', '打印'). Null columns read as empty texts and 0.
#include <QString>
#include <map>
#include <vector>

namespace wy::session {

using namespace Qt::StringLiterals;

struct ReportRow {
    QString node;
    QString example;     // title, table word, caption, value or settings text, by node
    long long width = 0; // FWidth: twips
    QString orderNo;     // Order_No
    QString fieldName;   // HZField_Name: a display name, or "Exp:" and an expression
    QString symbol;
    QString logic;
    int serial = 0; // FSerialNum
    QString sum;
    QString groupRule; // FGroupRule
};

// The nodes of a definition's rows.
inline const QString TitleNode = u"方案"_s;
inline const QString TableNode = u"表"_s;
inline const QString PrintNode = u"打印"_s;
inline const QString OptionsNode = u"设置"_s;
inline const QString ConditionNode = u"条件"_s;
inline const QString OutputNode = u"输出"_s;

using ReportRows = std::vector<ReportRow>;
// Working copies of definitions by their working ID.
using ReportWorkingCopies = std::map<int, ReportRows>;

} // namespace wy::session
