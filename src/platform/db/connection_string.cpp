/*
 * Reads and writes semicolon-separated connection strings and tells whether a configured location
 * belongs to a file or a server. parse() walks the text entry by entry through EntryReader and
 * keeps four known keys; toString() writes those keys back, quoted so that parse() returns the
 * same values. The server questions go to the engine registry, which matches a location's form or
 * a provider's name, so neither is spelled out here.
 */
#include "platform/db/connection_string.h"

#include "platform/db/engine/engine_registry.h"

using namespace Qt::StringLiterals;

namespace wy::db {

namespace {

// Reads "key=value;..." as OLE DB writes it: a value may stand in " or '
// quotes, inside which that quote is doubled, so that any text fits.
class EntryReader {
public:
    explicit EntryReader(const QString& text) : text_(text) {}

    bool next(QString& key, QString& value)
    {
        while (pos_ < text_.size()) {
            const qsizetype equals = text_.indexOf(QLatin1Char('='), pos_);
            const qsizetype semicolon = text_.indexOf(QLatin1Char(';'), pos_);
            // A semicolon before the next "=" closes an entry without a value. In "abc;Provider=X"
            // the semicolon is at 3 and the "=" at 12, so reading goes on at 4.
            if (equals < 0 || (semicolon >= 0 && semicolon < equals)) {
                // An entry without "=" carries nothing.
                pos_ = semicolon < 0 ? text_.size() : semicolon + 1;
                continue;
            }
            key = text_.mid(pos_, equals - pos_).trimmed();
            pos_ = equals + 1;
            value = readValue();
            return true;
        }
        return false;
    }

private:
    QString readValue()
    {
        // Spaces are passed over first, so that a quote standing after them still opens a quoted
        // value.
        while (pos_ < text_.size() && text_[pos_].isSpace())
            ++pos_;
        QString value;
        if (pos_ < text_.size() && (text_[pos_] == QLatin1Char('"') || text_[pos_] == QLatin1Char('\''))) {
            const QChar quote = text_[pos_++];
            for (; pos_ < text_.size(); ++pos_) {
                if (text_[pos_] == quote) {
                    // Steps onto the second of two quotes and lets the append below add it once:
                    // "a""b" reads as a"b. The other kind of quote is plain text here, and a value
                    // whose quote is never closed runs to the end of the text.
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == quote) {
                        ++pos_;
                    } else {
                        ++pos_;
                        break;
                    }
                }
                value += text_[pos_];
            }
            // Anything between the closing quote and the next semicolon is dropped.
            skipToNextEntry();
            return value;
        }
        const qsizetype semicolon = text_.indexOf(QLatin1Char(';'), pos_);
        const qsizetype end = semicolon < 0 ? text_.size() : semicolon;
        value = text_.mid(pos_, end - pos_).trimmed();
        // Without a semicolon this lands one past the end of the text, which the test in next()
        // takes as finished.
        pos_ = end + 1;
        return value;
    }

    void skipToNextEntry()
    {
        const qsizetype semicolon = text_.indexOf(QLatin1Char(';'), pos_);
        pos_ = semicolon < 0 ? text_.size() : semicolon + 1;
    }

    // Held by reference, so the text must outlive the reader.
    const QString& text_;
    qsizetype pos_ = 0;
};

// A plain value stands as it is; any other is quoted, with " doubled inside.
QString quotedWhenNeeded(const QString& value)
{
    // An "=" needs no quotes, as an entry is split at its first one only. Spaces at either end do,
    // because the reader trims unquoted values.
    const bool plain = !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"'))
        && !value.contains(QLatin1Char('\'')) && value.trimmed() == value;
    if (plain)
        return value;
    QString doubled = value;
    return QLatin1Char('"') + doubled.replace(QLatin1Char('"'), u"\"\""_s) + QLatin1Char('"');
}

} // namespace

std::optional<ConnectionString> ConnectionString::parse(const QString& text)
{
    ConnectionString result;
    // Drops the default provider, so that a text without a Provider entry gives an empty one.
    result.provider.clear();
    EntryReader reader(text);
    QString key;
    QString value;
    // A key given twice keeps its last value; unknown keys are passed over.
    while (reader.next(key, value)) {
        auto is = [&key](const char* name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        if (is("Provider"))
            result.provider = value;
        else if (is("Data Source"))
            result.dataSource = value;
        else if (is("Jet OLEDB:System Database"))
            result.systemDatabase = value;
        else if (is("Jet OLEDB:Database Password"))
            result.password = value;
    }
    if (result.dataSource.isEmpty())
        return std::nullopt;
    return result;
}

QString ConnectionString::toString() const
{
    return u"Provider="_s + quotedWhenNeeded(provider) + u";Data Source="_s + quotedWhenNeeded(dataSource)
        + u";Jet OLEDB:System Database="_s + quotedWhenNeeded(systemDatabase)
        + u";Persist Security Info=False;Jet OLEDB:Database Password="_s + quotedWhenNeeded(password);
}

namespace {

QString providerOf(const EngineKind& kind)
{
    return QString::fromUtf8(kind.provider.data(), qsizetype(kind.provider.size()));
}

} // namespace

ConnectionString ConnectionString::forDatabase(const QString& configured)
{
    ConnectionString string;
    const EngineKind& server = engineOfRole(registeredEngines(), EngineRole::Server);
    // A file keeps the default provider of the struct. In both cases the configured text becomes
    // the data source unchanged.
    if (server.namesLocation(configured))
        string.provider = providerOf(server);
    string.dataSource = configured;
    return string;
}

bool ConnectionString::namesServer(const QString& configured)
{
    return forDatabase(configured).namesServer();
}

QString ConnectionString::serverProvider()
{
    return providerOf(engineOfRole(registeredEngines(), EngineRole::Server));
}

bool ConnectionString::namesServer() const
{
    // A provider no registered engine answers to gives null and counts as no server.
    const EngineKind* kind = engineOfProvider(registeredEngines(), provider);
    return kind && kind->plays(EngineRole::Server);
}

QString serverSetting(const QString& keyword, const QString& value)
{
    QString quoted = value;
    // Backslashes are doubled first; the other way round, the one put before a quote would be
    // doubled too and the quote would end the value. The value a'b\c comes out as 'a\'b\\c'.
    quoted.replace(u"\\"_s, u"\\\\"_s).replace(u"'"_s, u"\\'"_s);
    return keyword + u"='"_s + quoted + u"'"_s;
}

} // namespace wy::db
