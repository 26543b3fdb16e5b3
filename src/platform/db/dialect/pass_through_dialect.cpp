// The dialect that hands SQL on as written. Only a bare table name is
// rewritten: it reads the whole table, with the rowid as a hidden column when
// the recordset may write.
#include "platform/db/engine/sql_dialect.h"

#include "platform/db/dialect/sql_text.h"

#include <cctype>

namespace wy::db {

namespace {

std::string trimmed(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

bool isNameCharacter(unsigned char c)
{
    return c >= 0x80 || std::isalnum(c) || c == '_';
}

// The table name when the text is one identifier, plain or in brackets.
bool bareName(const EngineConnection& engine, const std::string& text, std::string& name)
{
    const std::string t = trimmed(text);
    if (t.size() >= 3 && t.front() == '[' && t.back() == ']') {
        // Inside the brackets "]]" stands for one "]"; a lone "]" ends the name early.
        name.clear();
        const size_t close = t.size() - 1;
        for (size_t i = 1; i < close; ++i) {
            if (t[i] == ']' && (i + 1 == close || t[++i] != ']'))
                return false;
            name.push_back(t[i]);
        }
        return true;
    }
    if (t.empty())
        return false;
    for (unsigned char c : t) {
        if (!isNameCharacter(c))
            return false;
    }
    // A lone keyword such as VACUUM is a statement, not a table.
    if (engine.isKeyword(t))
        return false;
    name = t;
    return true;
}

bool startsWithWord(const std::string& text, const char* upperWord)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    size_t k = 0;
    for (; upperWord[k]; ++k, ++i) {
        if (i >= text.size() || std::toupper(static_cast<unsigned char>(text[i])) != upperWord[k])
            return false;
    }
    return i >= text.size() || !isNameCharacter(static_cast<unsigned char>(text[i]));
}

// A bare table read with its keys as hidden columns: by them its rows are
// paged and written.
void readWithKeys(const std::string& name, const std::vector<std::string>& keys, TranslatedStatement& out)
{
    std::string hidden;
    for (std::size_t k = 0; k < keys.size(); ++k)
        hidden += (k ? ", " : "") + dialect::quoteName(keys[k]) + " AS " + dialect::quoteName(hiddenKeyName(int(k)));
    out.main = "SELECT *, " + hidden + " FROM " + dialect::quoteName(name);
    out.updateTarget = UpdateTarget{name, keys, static_cast<int>(keys.size())};
    out.keyColumns = static_cast<int>(keys.size());
    out.keysMayBeNull = false; // a rowid or a primary key
    out.keyOrder = KeyOrder{"SELECT " + hidden + " FROM " + dialect::quoteName(name), {}};
}

class PassThroughDialect final : public SqlDialect {
public:
    DbError attach(EngineConnection& engine) override
    {
        binaryCollation_ = engine.binaryCollation();
        return {};
    }

    bool translate(EngineConnection& engine, const std::string& accessSql, const TranslateOptions& options,
                   TranslatedStatement& out, DbError&) override
    {
        out = TranslatedStatement{};
        std::string name;
        if (bareName(engine, accessSql, name)) {
            std::vector<std::string> keys;
            if (options.updatable)
                (void)engine.rowKey(name, keys); // none found (or no answer): read, not written
            if (keys.empty())
                out.main = "SELECT * FROM " + dialect::quoteName(name);
            else
                readWithKeys(name, keys, out);
            return true;
        }
        out.main = accessSql;
        out.changesSchema = startsWithWord(accessSql, "CREATE") || startsWithWord(accessSql, "DROP")
            || startsWithWord(accessSql, "ALTER");
        return true;
    }

    long long changes(EngineConnection& engine) override { return engine.changes(); }

    std::string exactTextCondition(const std::string& quotedColumn) const override
    {
        return quotedColumn + " = ? COLLATE " + binaryCollation_;
    }

private:
    std::string binaryCollation_;
};

} // namespace

std::unique_ptr<SqlDialect> makePassThroughDialect()
{
    return std::make_unique<PassThroughDialect>();
}

} // namespace wy::db
