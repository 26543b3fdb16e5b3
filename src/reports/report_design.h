#pragma once
// A report definition as the designer edits it: title, query table, the print
// settings and options it carries unchanged, the fixed (basic) and ad hoc
// conditions, and the output columns in their grid positions. It is read from
// and written to the definition store (session/report_definitions.h) as rows,
// and checked before it is written.
#include "platform/db/db_error.h"
#include "session/report_definitions.h"

namespace wy::reports {

struct DesignCondition {
    QString field; // display name
    QString op;    // comparison
    QString value; // value text
    QString logic; // connective to the next row
};

inline constexpr int DesignerOutputColumns = 29; // the output grid's positions at least
inline constexpr int DefaultColumnTwips = 1300;

struct DesignColumn {
    QString caption;   // 标题
    QString field;     // 字段: a display name or "Exp:" and an expression
    QString aggregate; // 汇总
    QString order;     // 排序
    QString shown;     // 显示
    QString total;     // 合计
    QString rule;      // 准则
    int width = DefaultColumnTwips;

    bool isEmpty() const { return field.trimmed().isEmpty(); }
};

struct ReportDesign {
    QString title;
    QString table; // the stored table word, also when it is outside the catalogue
    QString printBlock;
    QString optionsBlock;
    long long headerTwips = 0; // the title row's height (方案 FWidth); 0 leaves the grid's own
    std::vector<DesignCondition> basic;
    std::vector<DesignColumn> columns; // grid position k + 1; as many as stored, at least 29
    std::vector<DesignCondition> adhoc;
};

// The design of stored rows: conditions and output columns in serial order,
// the n-th output column in position n; conditions marked neither basic nor
// ad hoc are left out. Without a 表 row the table is defaultTable.
ReportDesign designFromRows(const session::ReportRows& rows, const QString& defaultTable);
// The rows a design is stored as, in the order 方案, 表, 打印, 设置, basic
// and ad hoc conditions, output columns. A condition's texts go as they stand,
// the last one of each kind without a connective; an output column goes when
// it names a field, trimmed, its caption being the field when it has none,
// its group rule as parseGroupRule reads it back (call designProblems first).
session::ReportRows designRows(const ReportDesign& design);

// What refuses a design, as the operator is told; empty when it may be stored.
QString designProblems(const ReportDesign& design);

// Reads the definition of an ID (empty when it does not exist).
db::DbError readReportDesign(db::Connection& connection, int id, const QString& defaultTable, ReportDesign& design);
// Replaces the definition of an ID whole. Under a report's base ID the print
// settings stored there stay (the print settings dialog keeps them).
db::DbError storeReportDesign(db::Connection& connection, int id, const ReportDesign& design,
                              session::StoredPrintSettings print);

// A report ID as typed into the import box: a whole number of 32 bits,
// blanks around it allowed. False for anything else.
bool parseReportId(const QString& typed, int& id);

} // namespace wy::reports
