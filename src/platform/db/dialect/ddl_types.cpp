/*
 * Turns a type name and its bracketed numbers into the declared type of a new column. Text names
 * are tried first, then decimal names, as both check and use their numbers; what is left is looked
 * up in a fixed table whose entries take none. A bad number and an unknown name both end in
 * nullopt, so the caller can't tell them apart.
 */
#include "platform/db/dialect/ddl_types.h"
#include "platform/db/dialect/tokenizer.h"
#include <array>

namespace wy::db::dialect {

namespace {

struct DdlType {
    std::string_view name;
    std::string_view declared;
};

// Names are matched by sameName against the whole name, so the order of entries has no effect.
// Yes/No carries NOT NULL with a default of 0, which gives rows already in the table a value when
// the column is added.
constexpr std::array fixedTypes{
    DdlType{"money", "CURRENCY REAL"},
    DdlType{"currency", "CURRENCY REAL"},
    DdlType{"memo", "MEMO TEXT COLLATE NOCASE"},
    DdlType{"longtext", "MEMO TEXT COLLATE NOCASE"},
    DdlType{"longchar", "MEMO TEXT COLLATE NOCASE"},
    DdlType{"note", "MEMO TEXT COLLATE NOCASE"},
    DdlType{"integer", "LONG"},
    DdlType{"long", "LONG"},
    DdlType{"int", "LONG"},
    DdlType{"integer4", "LONG"},
    DdlType{"short", "SHORT"},
    DdlType{"smallint", "SHORT"},
    DdlType{"integer2", "SHORT"},
    DdlType{"byte", "BYTE"},
    DdlType{"tinyint", "BYTE"},
    DdlType{"integer1", "BYTE"},
    DdlType{"single", "SINGLE"},
    DdlType{"real", "SINGLE"},
    DdlType{"float4", "SINGLE"},
    DdlType{"double", "DOUBLE"},
    DdlType{"float", "DOUBLE"},
    DdlType{"float8", "DOUBLE"},
    DdlType{"number", "DOUBLE"},
    DdlType{"datetime", "DATETIME"},
    DdlType{"date", "DATETIME"},
    DdlType{"time", "DATETIME"},
    DdlType{"bit", "YESNO NOT NULL DEFAULT 0"},
    DdlType{"yesno", "YESNO NOT NULL DEFAULT 0"},
    DdlType{"logical", "YESNO NOT NULL DEFAULT 0"},
    DdlType{"logical1", "YESNO NOT NULL DEFAULT 0"},
    DdlType{"longbinary", "LONGBINARY"},
    DdlType{"image", "LONGBINARY"},
    DdlType{"general", "LONGBINARY"},
    DdlType{"oleobject", "LONGBINARY"},
};

constexpr std::array textTypes{"text", "varchar", "char", "string", "alphanumeric"};
constexpr std::array decimalTypes{"decimal", "numeric", "dec"};

} // namespace

std::optional<std::string> declaredTypeOfDdl(std::string_view typeName, const std::vector<long long>& arguments)
{
    for (const char* text : textTypes) {
        if (!sameName(typeName, text))
            continue;
        if (arguments.size() > 1 || (arguments.size() == 1 && (arguments[0] < 1 || arguments[0] > 255)))
            return std::nullopt;
        // Without a length the widest is taken: "text" gives TEXT(255), "text(10)" gives TEXT(10),
        // while "text(0)" and "text(256)" were refused above.
        return "TEXT(" + std::to_string(arguments.empty() ? 255 : arguments[0]) + ") COLLATE NOCASE";
    }
    for (const char* decimal : decimalTypes) {
        if (!sameName(typeName, decimal))
            continue;
        if (arguments.size() > 2 || (!arguments.empty() && (arguments[0] < 1 || arguments[0] > 28)))
            return std::nullopt;
        const long long precision = arguments.empty() ? 18 : arguments[0];
        const long long scale = arguments.size() > 1 ? arguments[1] : 0;
        // The scale counts digits within the precision: "decimal" gives (18,0), "decimal(10)"
        // gives (10,0) and "decimal(10,2)" gives (10,2), but "decimal(2,3)" is refused.
        if (scale < 0 || scale > precision)
            return std::nullopt;
        // Without an affinity a file keeps each value as given: a Decimal of
        // more digits than a Double keeps stays its exact text.
        return "DECIMAL BLOB(" + std::to_string(precision) + "," + std::to_string(scale) + ")";
    }
    // Text and decimal names have returned by now, so a number here belongs to a type that takes
    // none, as in "money(4)".
    if (!arguments.empty())
        return std::nullopt;
    for (const DdlType& type : fixedTypes)
        if (sameName(typeName, type.name))
            return std::string(type.declared);
    return std::nullopt;
}

} // namespace wy::db::dialect
