// Column names resolved against a statement's sources and the scopes
// around it: qualified or not, a select-list alias reused by a later item,
// and the row id of a single table.
#include "platform/db/dialect/dialect_error.h"
#include "platform/db/dialect/sql_text.h"
#include "platform/db/dialect/tokenizer.h"
#include "platform/db/dialect/translator.h"
#include <algorithm>

namespace wy::db::dialect {

std::optional<std::size_t> Translator::localSource(const Expr& e, const Scope& scope) const
{
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < scope.sources.size(); ++i) {
        const Source& source = scope.sources[i];
        if (!e.qualifier.empty() ? sameName(source.name, e.qualifier) && source.object->column(e.text)
                                 : source.object->column(e.text) != nullptr) {
            if (found)
                return std::nullopt;
            found = i;
        }
    }
    return found;
}

std::optional<Translator::Resolved> Translator::columnIn(const Expr& e, const Scope& scope)
{
    const auto resolvedAt = [&](const Source& source) {
        const ColumnInfo& info = *source.object->column(e.text);
        if (source.base) {
            const auto shown = source.object->writes->baseColumn(*source.object->columnIndex(e.text));
            const ColumnInfo& column = source.base->columns[*shown];
            return Resolved{quoteName(source.base->name) + "." + quoteName(column.name), info.type, info.declared,
                            info.name, column.notNull};
        }
        return Resolved{quoteName(source.name) + "." + quoteName(info.name), info.type, info.declared, info.name,
                        !source.object->isView && info.notNull};
    };
    if (!e.qualifier.empty()) {
        for (const Source& source : scope.sources) {
            if (!sameName(source.name, e.qualifier))
                continue;
            if (!source.object->column(e.text))
                failUnknownColumn(e.qualifier + "." + e.text);
            return resolvedAt(source);
        }
        return std::nullopt;
    }
    const Source* match = nullptr;
    for (const Source& source : scope.sources) {
        if (!source.object->column(e.text))
            continue;
        if (match)
            fail(ErrorCategory::Other,
                 "The specified field '" + e.text + "' could refer to more than one table listed in the FROM clause.");
        match = &source;
    }
    if (match)
        return resolvedAt(*match);
    // A select-list alias may be used by a later item when no source column has its name.
    if (scope.aliases) {
        for (const SelectItem& item : *scope.aliases) {
            if (!item.expr || item.alias.empty() || !sameName(item.alias, e.text))
                continue;
            for (const auto& [s, name] : expanding_)
                if (s == &scope && sameName(name, item.alias))
                    fail(ErrorCategory::Other,
                         "Circular reference caused by alias '" + item.alias + "' in query definition's SELECT list.");
            expanding_.emplace_back(&scope, item.alias);
            Typed t = value(*item.expr, scope);
            expanding_.pop_back();
            return Resolved{"(" + t.sql + ")", t.type, false, item.alias};
        }
    }
    // The row id of a single table, which recordsets use to write rows back;
    // named rowid on either engine, whatever the engine's own name for it. A
    // server table with a primary key has none of its own: a key of one
    // column names its rows.
    if (scope.sources.size() != 1)
        return std::nullopt;
    const Source& single = scope.sources[0];
    const std::string& rowid = single.object->rowid;
    if (!rowid.empty() && (sameName(e.text, rowid) || sameName(e.text, "rowid")))
        return Resolved{quoteName(single.name) + "." + rowid, {JetKind::Long}, false, rowid};
    if (rowid.empty() && !single.object->isView && sameName(e.text, "rowid")) {
        const auto keyColumns = std::count_if(single.object->columns.begin(), single.object->columns.end(),
                                              [](const ColumnInfo& c) { return c.primaryKey > 0; });
        const auto key = std::find_if(single.object->columns.begin(), single.object->columns.end(),
                                      [](const ColumnInfo& c) { return c.primaryKey > 0; });
        if (keyColumns == 1)
            return Resolved{quoteName(single.name) + "." + quoteName(key->name), key->type, key->declared, key->name};
    }
    return std::nullopt;
}

Translator::Resolved Translator::column(const Expr& e, const Scope& scope)
{
    for (const Scope* s = &scope; s; s = s->outer)
        if (auto resolved = columnIn(e, *s))
            return *resolved;
    failUnknownColumn(e.qualifier.empty() ? e.text : e.qualifier + "." + e.text);
}

} // namespace wy::db::dialect
