// A Jet file opened: its header checked, its catalogue read; what the file
// answers of a table is read from the table's checked definition.
#include "platform/db/jet/jet_file.h"

#include "platform/db/jet/jet_file_impl.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <fstream>

using namespace Qt::StringLiterals;

namespace wy::db::jet {

namespace {

// Compared with the fifteen bytes at offset 4 of the head; the literal's closing zero takes no
// part.
constexpr char Signature[] = "Standard Jet DB";

} // namespace

DbError damaged(const std::string& path, const std::string& table, const std::string& what, const QString& chinese)
{
    const QString file = QString::fromStdString(path);
    const QString where = table.empty() ? QString() : QString::fromStdString(table);
    // arg() with several strings fills all places in one pass, so a percent sign in a path or a
    // table name is not taken for a place to fill.
    const QString jet = where.isEmpty()
        ? QStringLiteral("The Jet file '%1' is damaged: %2.").arg(file, QString::fromStdString(what))
        : QStringLiteral("The Jet file '%1' is damaged in table '%2': %3.")
              .arg(file, where, QString::fromStdString(what));
    const QString description = where.isEmpty()
        ? QStringLiteral("数据库文件“%1”已损坏：%2。").arg(file, chinese)
        : QStringLiteral("数据库文件“%1”的表“%2”已损坏：%3。").arg(file, where, chinese);
    return DbError::make(ErrorCategory::Other, jet, description);
}

bool isJetHead(std::string_view head)
{
    // The length is asked first: the comparison reaches as far as byte 18, and substr throws where
    // its start lies past the end.
    return head.size() >= std::size_t(JetHeadBytes) && head[0] == 0 && head.substr(4, 15) == Signature;
}

JetFile::JetFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl))
{
}

JetFile::~JetFile() = default;

DbError JetFile::open(const std::string& path, std::unique_ptr<JetFile>& out)
{
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    // Opened at its end so that tellg gives the size; the read of the head goes back to the start
    // first.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return DbError::make(ErrorCategory::Other,
                             QStringLiteral("Could not find file '%1'.").arg(QString::fromStdString(path)));
    const auto size = static_cast<std::uint64_t>(in.tellg());
    // Twenty-four bytes take in the version byte at 0x14, which isJetHead does not look at. A file
    // shorter than this fails the read and is refused as an unrecognized format, not as damaged.
    char head[0x18] = {};
    in.seekg(0);
    if (!in.read(head, sizeof head) || !isJetHead(std::string_view(head, sizeof head)))
        return DbError::make(ErrorCategory::Other,
                             QStringLiteral("Unrecognized database format '%1'.").arg(QString::fromStdString(path)),
                             QStringLiteral("无法识别的数据库格式“%1”。").arg(QString::fromStdString(path)));
    if (head[0x14] != 0 && head[0x14] != 1)
        return damaged(path, {}, "it is of a Jet version other than 3 and 4",
                       u"文件的版本无法识别（只能读第 3 版和第 4 版）"_s);
    impl->jet4 = head[0x14] == 1;
    impl->pageSize = impl->jet4 ? 4096 : 2048;
    impl->rowCountAt = impl->jet4 ? 12 : 8;
    // Whole pages, and at least three of them: a Jet 4 file of 12288 bytes passes, one of 12289 or
    // of 8192 is refused. The page count below is thus exact, and readPage holds page numbers
    // against it.
    if (size % static_cast<std::uint64_t>(impl->pageSize) != 0
        || size < 3u * static_cast<std::uint64_t>(impl->pageSize))
        return damaged(path, {}, "it is cut short", u"文件不完整（被截断）"_s);
    impl->pageCount = static_cast<std::uint32_t>(size / static_cast<std::uint64_t>(impl->pageSize));
    // From here on Impl's destructor closes the handle, also when a later check returns early.
    impl->mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (!impl->mdb)
        return damaged(path, {}, "libmdb cannot open it", u"文件无法打开"_s);
    // The password is not needed to read, and is not held.
    std::memset(impl->mdb->f->db_passwd, 0, sizeof impl->mdb->f->db_passwd);
    impl->codePage = impl->mdb->f->code_page;
    // The catalogue is a table libmdb reads whole: its rows are checked first.
    if (DbError error = readCatalogue(*impl); error.isError())
        return error;
    // The constructor is private, so make_unique cannot reach it. out is set only here, once the
    // catalogue has been read.
    out.reset(new JetFile(std::move(impl)));
    return {};
}

const std::vector<std::string>& JetFile::tableNames() const
{
    return impl_->names;
}

const std::vector<std::string>& JetFile::queryNames() const
{
    return impl_->queries;
}

DbError JetFile::columns(const std::string& table, std::vector<JetColumn>& out)
{
    Definition def;
    DbError error = impl_->define(table, def);
    // Handed over before the error is looked at: on a refusal out holds whatever define had
    // described, not its former content.
    out = std::move(def.described);
    return error;
}

DbError JetFile::indexes(const std::string& table, std::vector<JetIndex>& out)
{
    out.clear();
    Definition def;
    if (DbError error = impl_->define(table, def); error.isError())
        return error;
    for (const DeclaredIndex& declared : def.indexes) {
        // A primary key is told as unique even where its declaration does not say so.
        JetIndex index{declared.name, {}, declared.unique || declared.primaryKey, declared.primaryKey};
        for (const std::uint32_t number : declared.columns) {
            // The declaration names columns by col_num, so they are looked up by it and not by
            // their position.
            const auto column = std::find_if(def.columns.begin(), def.columns.end(), [&](const MdbColumn& c) {
                return static_cast<std::uint32_t>(c.col_num) == number;
            });
            if (column == def.columns.end())
                return damaged(impl_->path, table, "an index names no column of its table",
                               u"有索引指向不存在的字段"_s);
            index.columns.emplace_back(column->name);
        }
        out.push_back(std::move(index));
    }
    return {};
}

DbError JetFile::rows(const std::string& table, std::unique_ptr<JetRows>& out)
{
    Definition def;
    if (DbError error = impl_->define(table, def); error.isError())
        return error;
    // The pass keeps a reference to *impl_, so it must not outlive this JetFile; the definition
    // becomes its own.
    out = tableRows(*impl_, std::move(def));
    return {};
}

} // namespace wy::db::jet
