#pragma once
// Translates a parsed Access statement into the SQL of its engine (SQLite or
// PostgreSQL): names resolved against the schema cache, every expression typed
// and emitted fully parenthesised, Jet's operators and functions mapped to
// their acc_ forms; where the engines differ, the forms of sql_target.h.
#include "platform/db/dialect/access_engine.h"
#include "platform/db/dialect/jet_type.h"
#include "platform/db/dialect/schema_cache.h"
#include "platform/db/dialect/sql_target.h"
#include "platform/db/dialect/syntax.h"
#include "platform/db/dialect/view_notes.h"
#include "platform/db/engine/engine.h"
#include "platform/db/engine/sql_dialect.h"
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wy::db::dialect {

// An emitted expression and its Jet type. A predicate yields the engine's
// truth values; as a value it becomes Jet's -1 / 0.
struct Typed {
    std::string sql;
    JetType type;
    bool predicate = false;
    // Already what the column numberValue was given stores (no conversion).
    bool stored = false;
};

struct Source {
    std::string name; // how the FROM clause names it: the alias, or the object's own name
    const SchemaObject* object = nullptr;
    // Set for a view written directly: its columns are read as the columns of
    // this base table that they show.
    const SchemaObject* base = nullptr;
};

struct Scope {
    const Scope* outer = nullptr;
    std::vector<Source> sources;
    const std::vector<SelectItem>* aliases = nullptr; // names a select-list item may reuse
};

struct AccessFunction;  // function_catalog.h
struct JoinStep;        // join_order.h
struct LogicalOperator; // And, Or, Xor, Eqv, Imp as SQLite writes them

struct ResultColumn {
    std::string name;
    JetType type;
    bool declared = false; // SQLite reports the declared type itself
};

struct SelectOptions {
    bool expandStars = false;                                  // list the columns of * one by one
    const std::vector<const ColumnInfo*>* convertTo = nullptr; // INSERT … SELECT: the target columns
    std::vector<std::string> hiddenItems;                      // appended after the visible columns
    // Views of the FROM clause read through a leaner SELECT of their own (the SQL
    // written in their place), and tables of it left out.
    std::vector<std::pair<const TableRef*, std::string>> leanViews;
    std::vector<const TableRef*> omittedTables;
    // A table of the FROM clause that is not read: one row stands in its
    // place, and its columns, named as the table is, read the row of the
    // statement the SELECT is a subquery of (an UPDATE of that table).
    const TableRef* rowOfOuterStatement = nullptr;
    // Terms ORDER BY sorts by after the statement's own (the keys of a list read by page).
    std::vector<std::string> orderAfter;
    // Selects the hidden items and, named hiddenSortName(t), the value each
    // ORDER BY term sorts by, without the ORDER BY (KeyOrder::sql).
    bool keyOrder = false;
    // Without the ORDER BY (TranslatedStatement::rowsByKey).
    bool unordered = false;
};

// One ORDER BY term: the value it sorts by and how.
struct OrderValue {
    std::string sql;
    SortTerm term;
};

struct SelectTranslation {
    std::string sql;
    std::vector<ResultColumn> columns;
    std::vector<SortTerm> sortTerms; // with SelectOptions::keyOrder
};

class Translator {
public:
    Translator(const SchemaCache& schema, EngineConnection& engine)
        : schema_(schema), engine_(engine), target_(accessEngineOf(engine).sqlTarget())
    {
    }

    TranslatedStatement translate(const Statement& statement, const TranslateOptions& options);

    SelectTranslation select(const Select& select, const Scope* outer, const SelectOptions& options);
    // The WHERE, GROUP BY and HAVING clauses of the SELECT.
    std::string rowConditions(const Select& s, const Scope& scope);
    Typed expression(const Expr& e, const Scope& scope);
    Typed value(const Expr& e, const Scope& scope) { return asValue(expression(e, scope)); }
    // A value as a condition means what the value means: Iif, Switch and
    // Choose then choose among their values' truths (truthOf).
    std::string condition(const Expr& e, const Scope& scope)
    {
        return asCondition(choosesAValue(e) ? call(e, scope, true) : expression(e, scope));
    }
    // A value that is converted to a number at once (assigned to a number
    // column of the type): Format to a count of decimals, alone, read by Val
    // or as a branch of IIf, is rounded as a number instead of going through
    // its text, and into a money column written as the money where the
    // engine can.
    Typed numberValue(const Expr& e, const Scope& scope, const JetType& column);

    Typed asValue(Typed t) const;
    std::string asCondition(const Typed& t) const;
    std::string bitwiseOperand(const Typed& t) const;

    // What names one row of the view and which of its joins keep its rows,
    // proven from its Access SELECT (view_rows.cpp); the schema cache asks
    // once per view, after the views it reads.
    ViewRows viewRows(const SchemaObject& view);
    // Whether the view's Access SELECT (its notes') still translates to the
    // SELECT the view was made with.
    bool translatesAsKept(const SchemaObject& view, const ViewNotes& notes, const Select& body);
    // By view column, the table column it shows unchanged (through nested
    // views), read from its Access SELECT; empty when that does not parse.
    // A server names the view itself as the origin of its columns.
    std::vector<ColumnOrigin> viewColumnOrigins(const SchemaObject& view);
    // A statement that counts the rows of a SELECT without reading them: its
    // FROM and WHERE alone, so that no ORDER BY is sorted, and without the
    // joins that keep the rows and that nothing else reads (lean_view.cpp);
    // empty for a SELECT with TOP or without FROM.
    std::string rowCount(Select s);

private:
    struct Resolved {
        std::string sql;
        JetType type;
        bool declared = false;
        std::string name;
        bool notNull = false; // a table column declared NOT NULL, which an outer join may still show as Null
    };

    TranslatedStatement translateSelect(const Select& s, const TranslateOptions& options);
    // What the keys a SELECT hides say of its rows.
    struct HiddenKeys {
        std::optional<UpdateTarget> target;
        std::optional<KeyOrder> keys;
        std::string count;         // of the rows, read from a view's base table alone
        bool rowsNamed = true;     // the hidden columns name one row each
        bool keysMayBeNull = true; // outer joins: a row is found with IS NOT DISTINCT FROM, which no index serves
    };
    // The keys of a SELECT of one table or view, hidden after its columns.
    HiddenKeys hideSourceKeys(const Select& s, bool paged, SelectOptions& selectOptions);
    void hideJoinedRowids(const TableRef& from, std::vector<std::string>& hiddenItems) const;
    TranslatedStatement translateInsert(const Insert& s);
    TranslatedStatement translateUpdate(const Update& s);
    TranslatedStatement translateDelete(const Delete& s);
    TranslatedStatement translateCreateView(const CreateView& s);
    TranslatedStatement translateDropView(const DropView& s);
    TranslatedStatement translateAddColumn(const AlterTable& s);
    TranslatedStatement translateDropColumn(const AlterTable& s);

    const SchemaObject& object(const std::string& name) const;
    // The table that writes through a view go to; fails for a read-only view.
    const SchemaObject& baseOf(const SchemaObject& view) const;
    std::string keyJoin(const SchemaObject& view, const SchemaObject& base) const;
    // The keys of a list over the view read from its base table alone;
    // nullopt when the base does not serve.
    std::optional<KeyOrder> keysFromBase(const Select& s, const SchemaObject& view);
    // The count of their rows, where keysFromBase serves.
    std::string countFromBase(const Select& s, const SchemaObject& view);
    // The keys of a list over the view (the hidden items, which name the view
    // by qualifier) sorted by the columns of an earlier table that its ORDER
    // BY columns equal (ViewRows::sameOrderAs); empty when it sorts by none.
    std::optional<KeyOrder> keysInSameOrder(const Select& s, const SchemaObject& view, const std::string& qualifier,
                                            const std::vector<std::string>& hiddenItems);
    // The value of each term; a term by position names one of columns, whose
    // values columnSql holds where given (else the term stays the position).
    std::vector<OrderValue> orderValues(const std::vector<OrderTerm>& terms, const Scope& scope,
                                        const std::vector<ResultColumn>& columns,
                                        const std::vector<std::string>* columnSql = nullptr);
    // What ORDER BY sorts a value of the type by, and how; where the value
    // is never Null its place for Null is left out, so that an index on the
    // value serves the order.
    OrderValue orderValue(const std::string& value, const JetType& type, bool descending, bool mayBeNull = true) const;
    // A column of the statement's one source declared NOT NULL: no outer join can show it as Null.
    bool neverNull(const Expr& e, const Scope& scope);
    // " ORDER BY …" (empty for no terms), then the terms after.
    static std::string orderBy(const std::vector<OrderValue>& values, const std::vector<std::string>& after = {});
    // The hidden items, then the values as hiddenSortName(t): a KeyOrder's select list.
    static std::string keyOrderItems(const std::vector<std::string>& hiddenItems,
                                     const std::vector<OrderValue>& values);

    // Expressions.
    Resolved column(const Expr& e, const Scope& scope);
    std::optional<Resolved> columnIn(const Expr& e, const Scope& scope);
    std::optional<std::size_t> localSource(const Expr& column, const Scope& scope) const;
    Typed unary(const Expr& e, const Scope& scope);
    Typed binary(const Expr& e, const Scope& scope);
    Typed logicalChain(const Expr& e, const LogicalOperator& logical, const Scope& scope);
    Typed concatenation(const Expr& e, const Scope& scope);
    Typed comparison(const Expr& e, const Scope& scope);
    Typed between(const Expr& e, const Scope& scope);
    Typed inSelect(const Expr& e, const Scope& scope);
    Typed inList(const Expr& e, const Scope& scope);
    // With truths, the values Iif, Switch or Choose choose among (and
    // Switch's conditions) are given as their truths.
    Typed call(const Expr& e, const Scope& scope, bool truths = false);
    Typed iif(const Expr& e, const Scope& scope, bool truths);
    Typed aggregate(const AccessFunction& function, const Expr& e, const Scope& scope);
    // A function of the catalogue's own, its arguments as it takes them.
    Typed scalarCall(const AccessFunction& function, const Expr& e, const Scope& scope, bool truths);
    // Whether the expression is a call of Iif, Switch or Choose.
    static bool choosesAValue(const Expr& e);
    // A value's truth as a value (-1, 0, Null), taken by its own type: the
    // value Iif, Switch or Choose give loses a date's kind (a text on a
    // server, its stored text on a file), which its serial's truth keeps.
    Typed truthOf(const Expr& e, const Scope& scope);

    // FROM clause.
    void collectSources(const TableRef& ref, Scope& scope) const;
    // The columns of the scope's sources before position `before` (join_order.h).
    std::function<const ColumnInfo*(const Expr&)> earlierColumns(const Scope& scope, std::size_t before) const;
    std::string fromClause(const TableRef& from, const Scope& scope, const SelectOptions& options);
    // By join step of from: a named table joined on its whole unique key
    // (joinedByItsKey), which adds no row; false for the first step, a RIGHT
    // JOIN and a group left in brackets.
    std::vector<bool> joinsOnTheirKey(const TableRef& from, const Scope& scope,
                                      const std::vector<JoinStep>& steps) const;
    // ... those of them that are LEFT JOINs, which drop no row either
    // (ViewRows::joinKeepsRows).
    std::vector<bool> joinsKeepingRows(const TableRef& from, const Scope& scope,
                                       const std::vector<JoinStep>& steps) const;
    // The views of a grouped statement's FROM clause that read fewer tables
    // through a lean SELECT of their own (lean_view.cpp).
    void readViewsLean(const Select& s, SelectOptions& options);
    // extraColumns (source and column as the view's FROM clause names them)
    // are added to it, named hiddenOrderName(k). With overItsBaseRow it is
    // the view's row for the row of its base table that an UPDATE of that
    // table writes: the base table is not read, its columns read the
    // UPDATE's row (SelectOptions::rowOfOuterStatement); only where the base
    // table comes first, the view has no condition and each join left in is
    // a table's on its whole unique key, whose index finds its one row.
    std::optional<std::string> leanView(const SchemaObject& view, const std::vector<std::string>& namesRead,
                                        const std::vector<std::pair<std::string, std::string>>& extraColumns = {},
                                        bool overItsBaseRow = false);
    // leanView over its base row, with the columns the assigned values read;
    // none where a value holds a subquery.
    std::optional<std::string> viewOverItsBaseRow(const SchemaObject& view, const std::vector<Assignment>& assignments);

    const SchemaCache& schema_;
    EngineConnection& engine_;
    const SqlTarget& target_;
    std::vector<std::pair<const Scope*, std::string>> expanding_; // select-list aliases being substituted
};

bool containsAggregate(const Expr& e);
// The type of a value that is one of two: the wider; texts of the longer.
JetType commonType(JetType a, JetType b);
// A text used where Jet wants a number is converted, or the statement fails.
std::string numericOperand(const Typed& t, const SqlTarget& target);

inline std::string hiddenOrderName(std::size_t k)
{
    return "wy_order" + std::to_string(k);
}

} // namespace wy::db::dialect
