/*
 * Converts between Qt's UTF-16 strings and GBK bytes through iconv, and builds the byte counts,
 * cuts and character codes on top of that. Encoding runs through one chunked routine whose sink
 * either collects the bytes or only counts them, and pure ASCII text skips iconv altogether.
 * Decoding is lenient for whole texts and strict for a single character code. Each thread has its
 * own pair of descriptors, put back to their initial state before every use.
 */
#include "platform/text/gbk.h"

#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iconv.h>

namespace wy::text {

namespace {

// The byte order is named outright because plain "UTF-16" would let iconv write or expect a byte
// order mark.
const char* const Utf16 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE";

// One pair of iconv descriptors per thread: opening them costs far more than a
// conversion, and the key filter and bill printing convert often.
class Converters {
public:
    Converters() : toGbk_(open("GBK", Utf16)), fromGbk_(open(Utf16, "GBK")) {}
    ~Converters()
    {
        iconv_close(toGbk_);
        iconv_close(fromGbk_);
    }
    // A copy would close the same descriptors twice.
    Converters(const Converters&) = delete;
    Converters& operator=(const Converters&) = delete;

    iconv_t encoder() { return reset(toGbk_); }
    iconv_t decoder() { return reset(fromGbk_); }

private:
    static iconv_t open(const char* to, const char* from)
    {
        iconv_t cd = iconv_open(to, from);
        if (cd == iconv_t(-1))
            qFatal("iconv cannot convert from %s to %s", from, to);
        return cd;
    }
    // Calling iconv without input returns the descriptor to its initial state, so a conversion
    // that stopped halfway leaves nothing behind for the next one.
    static iconv_t reset(iconv_t cd)
    {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return cd;
    }
    iconv_t toGbk_;
    iconv_t fromGbk_;
};

Converters& converters()
{
    // A descriptor carries conversion state and must not be used by two threads at once;
    // thread_local also closes the pair when its thread ends.
    thread_local Converters instance;
    return instance;
}

bool isAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Converts text to GBK and hands the bytes to sink(const char*, size_t) in
// chunks. A character outside GBK (an unpaired surrogate too) becomes one "?".
template <class Sink>
void encode(const QString& text, Sink&& sink)
{
    iconv_t cd = converters().encoder();
    // iconv takes a non-const input pointer but does not write through it, so the shared string
    // data stays untouched.
    char* in = reinterpret_cast<char*>(const_cast<QChar*>(text.constData()));
    std::size_t inLeft = std::size_t(text.size()) * sizeof(QChar);
    char buffer[512];
    while (inLeft > 0) {
        char* out = buffer;
        // One byte is held back so that the "?" below fits even when iconv has filled the rest.
        std::size_t outLeft = sizeof buffer - 1;
        std::size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
        // A full buffer (E2BIG) is no failure here: the chunk goes to the sink and the loop
        // carries on from where iconv stopped.
        int error = rc == std::size_t(-1) ? errno : 0;
        if (error == EILSEQ || error == EINVAL) {
            *out++ = '?';
            // iconv leaves the input pointer at the character it could not convert. A whole
            // surrogate pair is skipped as one, so it gives a single "?" and not two.
            const char16_t* unit = reinterpret_cast<const char16_t*>(in);
            std::size_t skip = sizeof(char16_t);
            if (inLeft >= 2 * sizeof(char16_t) && QChar::isHighSurrogate(unit[0]) && QChar::isLowSurrogate(unit[1]))
                skip *= 2;
            in += skip;
            inLeft -= std::min(skip, inLeft);
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        sink(buffer, std::size_t(out - buffer));
    }
}

// Decodes GBK bytes. With strict, any byte that is not part of a GBK character
// fails the whole conversion; otherwise such a byte becomes "?".
bool decode(const char* bytes, std::size_t size, QString* result, bool strict)
{
    iconv_t cd = converters().decoder();
    QString out(qsizetype(size), Qt::Uninitialized); // never more characters than bytes
    char* in = const_cast<char*>(bytes);
    std::size_t inLeft = size;
    char* outStart = reinterpret_cast<char*>(out.data());
    char* outPos = outStart;
    std::size_t outLeft = size * sizeof(QChar);
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPos, &outLeft) != std::size_t(-1))
            break;
        // On failure the result is left as the caller passed it; only a bad or cut-off sequence in
        // lenient mode goes on.
        if (strict || (errno != EILSEQ && errno != EINVAL))
            return false;
        *reinterpret_cast<char16_t*>(outPos) = u'?';
        outPos += sizeof(char16_t);
        outLeft -= sizeof(char16_t);
        // Only one byte is given up, so the next one is read afresh: a lead byte followed by a
        // blank becomes "?" and the blank survives.
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.truncate(qsizetype((outPos - outStart) / qsizetype(sizeof(QChar))));
    *result = out;
    return true;
}

bool isLeadByte(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

} // namespace

QByteArray toGbk(const QString& text)
{
    if (isAscii(text))
        return text.toLatin1();
    QByteArray bytes;
    // A UTF-16 unit gives at most two GBK bytes, so this room is enough.
    bytes.reserve(text.size() * 2);
    encode(text, [&](const char* data, std::size_t size) { bytes.append(data, qsizetype(size)); });
    return bytes;
}

QString fromGbk(const QByteArray& bytes)
{
    QString text;
    decode(bytes.constData(), std::size_t(bytes.size()), &text, false);
    return text;
}

int gbkLength(const QString& text)
{
    if (isAscii(text))
        return int(text.size());
    std::size_t length = 0;
    // Counts the bytes as they are produced without storing them.
    encode(text, [&](const char*, std::size_t size) { length += size; });
    return int(length);
}

QString gbkLeft(const QString& text, int maxBytes)
{
    if (maxBytes <= 0)
        return {};
    if (isAscii(text))
        return text.left(maxBytes);
    // Each character becomes one GBK character (or one "?"): walk both side by side.
    const QByteArray bytes = toGbk(text);
    qsizetype chars = 0;
    int used = 0;
    // With "a中b" and a limit of 2, "a" uses one byte and "中" would bring the total to 3, so the
    // walk stops and "a" is returned.
    for (qsizetype b = 0; b < bytes.size();) {
        int width = isLeadByte(static_cast<unsigned char>(bytes[b])) ? 2 : 1;
        if (used + width > maxBytes)
            break;
        used += width;
        b += width;
        // A surrogate pair took up one "?" in the bytes but holds two units in the text, so the
        // text index must move by two to stay in step.
        chars += text[chars].isHighSurrogate() && chars + 1 < text.size() && text[chars + 1].isLowSurrogate() ? 2 : 1;
    }
    return text.left(chars);
}

int gbkCode(const QString& character)
{
    if (character.isEmpty())
        return 0;
    // Only the first character counts; a pair is kept whole so that it encodes to one "?" and not
    // to two.
    qsizetype units = character.size() > 1 && character[0].isHighSurrogate() && character[1].isLowSurrogate() ? 2 : 1;
    const QByteArray bytes = toGbk(character.left(units));
    auto byte = [&](int i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() == 2)
        return std::int16_t(std::uint16_t(byte(0) << 8 | byte(1)));
    return byte(0);
}

QString gbkChar(int code)
{
    if (code < -32768 || code > 65535)
        return {};
    char bytes[2];
    std::size_t size = 1;
    if (code >= 0 && code <= 255) {
        bytes[0] = char(code);
    } else {
        // Keeping the low 16 bits makes the signed and unsigned forms of a code meet: -10544 and
        // 54992 both give the bytes D6 D0. Codes from 256 to 32767 yield a high byte below 0x80
        // and are turned away by the lead byte test.
        unsigned value = unsigned(code) & 0xFFFF;
        bytes[0] = char(value >> 8);
        bytes[1] = char(value & 0xFF);
        size = 2;
        if (!isLeadByte(static_cast<unsigned char>(bytes[0])))
            return {};
    }
    QString text;
    // Strict decoding keeps a code that names no character from coming back as "?". A lone lead
    // byte such as 0x81 fails here too.
    if (!decode(bytes, size, &text, true) || text.isEmpty())
        return {};
    return text;
}

} // namespace wy::text
