// The catalogue (MSysObjects) read into the file's lists of tables and
// queries, its rows checked like any table's; the Required property read
// from each table's properties.
#include "platform/db/jet/jet_file_impl.h"
#include "platform/db/jet/jet_values.h"

#include <QString>

#include <cstring>
#include <string_view>

using namespace Qt::StringLiterals;

namespace wy::db::jet {

namespace {

// The columns whose Required property is set, from the properties the
// catalogue keeps of a table (its LvProp): blocks of names, then a block per
// column of values naming them. Read here, every length checked, rather than
// by libmdb, whose reader of them runs past a damaged block.
std::set<std::string> requiredColumns(const JetFile::Impl& file, std::string_view blob)
{
    std::set<std::string> required;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(blob.data());
    const std::size_t size = blob.size();
    if (size < 4 || (std::memcmp(bytes, "MR2", 4) != 0 && std::memcmp(bytes, "KKD", 4) != 0))
        return required;
    const auto text = [&](std::size_t at, std::size_t length) {
        const std::string_view raw(blob.data() + at, length);
        return file.jet4 ? textOfJet4(raw) : textOfCodePage(raw, file.codePage).value_or(std::string());
    };
    std::vector<std::string> names;
    for (std::size_t at = 4; at + 6 <= size;) {
        const std::size_t length = u32(bytes + at);
        const std::uint32_t kind = u16(bytes + at + 4);
        if (length < 6 || length > size - at)
            break;
        const std::size_t end = at + length;
        std::size_t p = at + 6;
        if (kind == 0x80) {
            names.clear();
            while (p + 2 <= end) {
                const std::size_t n = u16(bytes + p);
                if (n > end - p - 2)
                    break;
                names.push_back(text(p + 2, n));
                p += 2 + n;
            }
        } else if (kind == 0x01 && p + 6 <= end) {
            const std::size_t n = u16(bytes + p + 4);
            if (n <= end - p - 6) {
                const std::string column = text(p + 6, n);
                for (p += 6 + n; p + 8 <= end;) {
                    const std::size_t entry = u16(bytes + p);
                    const std::size_t valueSize = u16(bytes + p + 6);
                    if (entry < 8 || entry > end - p || valueSize > entry - 8)
                        break;
                    const std::size_t nameIndex = u16(bytes + p + 4);
                    if (bytes[p + 3] == MDB_BOOL && valueSize >= 1 && nameIndex < names.size()
                        && names[nameIndex] == "Required" && bytes[p + 8] != 0)
                        required.insert(column);
                    p += entry;
                }
            }
        }
        at = end;
    }
    return required;
}

// Where the catalogue keeps what the file's list needs of each object.
struct CatalogueColumns {
    int id = -1;
    int name = -1;
    int type = -1;
    int flags = -1;
    int properties = -1;
};

CatalogueColumns catalogueColumns(const Definition& catalogue)
{
    const auto column = [&](const char* name) {
        for (std::size_t i = 0; i < catalogue.columns.size(); ++i)
            if (QString::fromUtf8(catalogue.columns[i].name).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        return -1;
    };
    return {column("Id"), column("Name"), column("Type"), column("Flags"), column("LvProp")};
}

// One catalogue row: a table or a query the file shows its users goes on its list.
DbError listObject(JetFile::Impl& file, const JetRows& rows, const CatalogueColumns& at)
{
    const RawCell nameCell = rows.cell(at.name);
    const RawCell typeCell = rows.cell(at.type);
    const RawCell flagsCell = rows.cell(at.flags);
    const RawCell idCell = rows.cell(at.id);
    if (nameCell.kind != RawCell::Kind::Text || typeCell.kind != RawCell::Kind::Integer
        || idCell.kind != RawCell::Kind::Integer)
        return {};
    const std::int64_t kind = typeCell.integer & 0x7F;
    if (kind != MDB_TABLE && kind != MDB_QUERY)
        return {};
    // A system object, or one the catalogue hides from its users.
    if (flagsCell.kind == RawCell::Kind::Integer && (flagsCell.integer & 0x80000002))
        return {};
    if (nameCell.size >= MDB_MAX_OBJ_NAME)
        return damaged(file.path, "MSysObjects", "a name longer than any Jet allows", u"有名称超出允许的长度"_s);
    if (kind == MDB_QUERY) {
        // Queries made for forms and controls (~sq_…) are Access's, not the office's.
        if (nameCell.size > 0 && nameCell.bytes[0] != '~')
            file.queries.emplace_back(nameCell.bytes, static_cast<std::size_t>(nameCell.size));
        return {};
    }
    JetFile::Impl::Table table;
    table.name.assign(nameCell.bytes, static_cast<std::size_t>(nameCell.size));
    table.page = static_cast<std::uint32_t>(idCell.integer) & 0x00FFFFFF;
    if (at.properties >= 0) {
        const RawCell blob = rows.cell(at.properties);
        if (blob.kind == RawCell::Kind::Blob)
            table.required = requiredColumns(file, std::string_view(blob.bytes, static_cast<std::size_t>(blob.size)));
    }
    file.names.push_back(table.name);
    file.tables.push_back(std::move(table));
    return {};
}

} // namespace

DbError readCatalogue(JetFile::Impl& file)
{
    Definition catalogue;
    if (DbError error = file.checkDefinition("MSysObjects", 2, catalogue); error.isError())
        return error;
    if (!file.libmdbColumns("MSysObjects", 2, catalogue.columns))
        return damaged(file.path, "MSysObjects", "libmdb cannot read its definition", u"表定义无法读取"_s);
    for (const MdbColumn& column : catalogue.columns)
        catalogue.described.push_back({column.name, {}, true});
    const CatalogueColumns at = catalogueColumns(catalogue);
    if (at.id < 0 || at.name < 0 || at.type < 0 || at.flags < 0)
        return damaged(file.path, "MSysObjects", "it lacks a column every catalogue has", u"缺少系统目录应有的字段"_s);
    const std::unique_ptr<JetRows> rows = tableRows(file, std::move(catalogue));
    DbError error;
    while (rows->next(error))
        if (DbError listed = listObject(file, *rows, at); listed.isError())
            return listed;
    return error;
}

} // namespace wy::db::jet
