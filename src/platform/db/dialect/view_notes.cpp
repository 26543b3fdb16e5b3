/*
 * Turns what is known of a view into one SQL comment of space-separated words and reads it back
 * from the view's stored text. Encoding and decoding share the markers, the table of kind names
 * and the percent escapes, so a change to one side needs its match on the other, and views already
 * stored still hold the old form. Decoding is lenient: a word it can't read is dropped and the
 * rest still count.
 */
#include "platform/db/dialect/view_notes.h"
#include "platform/db/dialect/tokenizer.h"
#include <array>
#include <charconv>

namespace wy::db::dialect {

namespace {

constexpr std::string_view Opening = "/*jet";
constexpr std::string_view SourceWord = "source=";
constexpr std::string_view BodyWord = "body=";
// A body= word counts as a digest only with exactly this many characters after the equals sign.
constexpr std::size_t DigestLength = 16;

struct KindName {
    JetKind kind;
    std::string_view name;
};
// These names are written into stored views, so renaming one makes the types already noted under
// it unreadable.
constexpr std::array kindNames{
    KindName{JetKind::Text, "Text"},       KindName{JetKind::Memo, "Memo"},     KindName{JetKind::Boolean, "Boolean"},
    KindName{JetKind::Byte, "Byte"},       KindName{JetKind::Short, "Short"},   KindName{JetKind::Long, "Long"},
    KindName{JetKind::Single, "Single"},   KindName{JetKind::Double, "Double"}, KindName{JetKind::Currency, "Currency"},
    KindName{JetKind::Decimal, "Decimal"}, KindName{JetKind::Date, "Date"},     KindName{JetKind::Binary, "Binary"},
};

// Besides what could close the comment, this covers the separators decoding splits on: space, =
// and :, and % itself. Bytes above ASCII pass unescaped, so UTF-8 names stay readable.
bool needsEscape(unsigned char c)
{
    return c <= ' ' || c == '%' || c == '=' || c == '*' || c == '/' || c == ':';
}

std::string encodeName(std::string_view name)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that a byte of 0x80 or more neither compares as below a space nor gives a
    // negative index into hex. A space, 0x20, becomes %20.
    for (unsigned char c : name) {
        if (needsEscape(c)) {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        } else {
            out.push_back(char(c));
        }
    }
    return out;
}

// Takes upper-case digits only, as encodeName writes them; -1 marks anything else.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> decodeName(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Both digits must be there: a text ending in %4 is refused as a whole.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out.push_back(char(high * 16 + low));
        i += 2;
    }
    return out;
}

// A text of size 50 gives Text:50; a size of 0 is left out. A kind missing from the table gives an
// empty string, at which the caller leaves the column out.
std::string encodeType(JetType type)
{
    for (const KindName& k : kindNames)
        if (k.kind == type.kind)
            return std::string(k.name) + (type.size > 0 ? ":" + std::to_string(type.size) : "");
    return {};
}

std::optional<JetType> decodeType(std::string_view text)
{
    const std::size_t colon = text.find(':');
    const std::string_view kindText = text.substr(0, colon);
    for (const KindName& k : kindNames) {
        if (k.name != kindText)
            continue;
        JetType type{k.kind};
        if (colon != std::string_view::npos) {
            const std::string_view sizeText = text.substr(colon + 1);
            const auto [ptr, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), type.size);
            // The number must fill the rest of the word, so Text: and Text:5x are both refused.
            if (ec != std::errc() || ptr != sizeText.data() + sizeText.size())
                return std::nullopt;
        }
        return type;
    }
    return std::nullopt;
}

} // namespace

std::optional<JetType> ViewNotes::typeOf(std::string_view column) const
{
    // With duplicate names the first entry wins.
    for (const auto& [name, type] : columnTypes)
        if (sameName(name, column))
            return type;
    return std::nullopt;
}

std::string encodeViewNotes(const ViewNotes& notes)
{
    std::string text(Opening);
    if (notes.singleTable)
        text += " single";
    for (const auto& [name, type] : notes.columnTypes) {
        const std::string typeText = encodeType(type);
        if (!typeText.empty())
            text += " " + encodeName(name) + "=" + typeText;
    }
    if (!notes.source.empty())
        text += " " + std::string(SourceWord) + encodeName(notes.source);
    if (!notes.bodyDigest.empty())
        text += " " + std::string(BodyWord) + notes.bodyDigest;
    return text + "*/";
}

ViewNotes decodeViewNotes(std::string_view sql)
{
    ViewNotes notes;
    const std::size_t start = sql.find(Opening);
    if (start == std::string_view::npos)
        return notes;
    const std::size_t end = sql.find("*/", start);
    if (end == std::string_view::npos)
        return notes;
    std::string_view body = sql.substr(start + Opening.size(), end - start - Opening.size());
    while (!body.empty()) {
        const std::size_t space = body.find(' ');
        const std::string_view word = body.substr(0, space);
        // After the last word the body becomes empty, which ends the loop.
        body = space == std::string_view::npos ? std::string_view() : body.substr(space + 1);
        // The text after the opening marker starts with a space, so the first word is normally
        // empty.
        if (word.empty())
            continue;
        if (word == "single") {
            notes.singleTable = true;
            continue;
        }
        // Checking the length too lets a column called body, written as body=Double, go on to be
        // read as a column type.
        if (word.substr(0, BodyWord.size()) == BodyWord && word.size() == BodyWord.size() + DigestLength) {
            notes.bodyDigest = word.substr(BodyWord.size());
            continue;
        }
        if (word.substr(0, SourceWord.size()) == SourceWord) {
            if (const auto source = decodeName(word.substr(SourceWord.size())))
                notes.source = *source;
            continue;
        }
        // The first = is the separator, since one inside a name is stored as %3D.
        const std::size_t equals = word.find('=');
        if (equals == std::string_view::npos)
            continue;
        const auto name = decodeName(word.substr(0, equals));
        const auto type = decodeType(word.substr(equals + 1));
        if (name && type)
            notes.columnTypes.emplace_back(*name, *type);
    }
    return notes;
}

} // namespace wy::db::dialect
