// Building and checking request paths.
#include "net/api_path.h"

#include "base/errors.h"

#include <QByteArray>
#include <QUrl>

namespace kavo {
namespace {

// Matches the whole segment, so "..." and ".a" pass. It expects text without percent escapes:
// apiPathSegment calls it before encoding, requireSafeRequestPath after decoding.
bool isDotSegment(QStringView decoded) { return decoded == u"." || decoded == u".."; }

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

QString formEncode(const QString& text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    QString out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    // Works on UTF-8 bytes, so one character can give several escapes: "é" is the bytes C3 A9 and
    // becomes "%C3%A9". A "+" in the text becomes "%2B" and stays distinct from an encoded space.
    for (const char c : utf8) {
        if (isUnreserved(c)) {
            out += QLatin1Char(c);
        } else if (c == ' ') {
            out += QLatin1Char('+');
        } else {
            // Without the cast a byte from 0x80 up could be negative where char is signed, and the
            // shift would index before the hex table.
            const auto byte = static_cast<unsigned char>(c);
            out += QLatin1Char('%');
            out += QLatin1Char(hex[byte >> 4]);
            out += QLatin1Char(hex[byte & 0xF]);
        }
    }
    return out;
}

} // namespace

QString apiPathSegment(QStringView segment)
{
    if (segment.isEmpty()) throw ArgumentError("An empty path segment is not allowed");
    if (isDotSegment(segment)) throw ArgumentError("Path segment \"" + segment.toString().toStdString() + "\" is not allowed");
    return QString::fromLatin1(QUrl::toPercentEncoding(segment.toString()));
}

QString apiPath(std::initializer_list<QStringView> segments)
{
    QString path;
    for (const QStringView segment : segments) path += QLatin1Char('/') + apiPathSegment(segment);
    // An empty list leaves the loop without a segment and gives the root path.
    return path.isEmpty() ? QStringLiteral("/") : path;
}

QString formEncodedQuery(const QueryParameters& parameters)
{
    QString query;
    for (const auto& [name, value] : parameters) {
        if (!query.isEmpty()) query += QLatin1Char('&');
        query += formEncode(name) + QLatin1Char('=') + formEncode(value);
    }
    return query;
}

void requireSafeRequestPath(const QString& encodedPath)
{
    if (encodedPath.isEmpty()) return;
    if (!encodedPath.startsWith(QLatin1Char('/')))
        throw ArgumentError("Request path must begin with \"/\": " + encodedPath.toStdString());
    // The split comes before the decoding, so an encoded slash does not make a new segment.
    // "/a/%2E%2e/b" gives "", "a", ".." and "b", and is refused at the third.
    for (const QStringView segment : QStringView(encodedPath).split(QLatin1Char('/'))) {
        const QString decoded = QString::fromUtf8(QByteArray::fromPercentEncoding(segment.toUtf8()));
        if (isDotSegment(decoded))
            throw ArgumentError("Request path must not hold \".\" or \"..\" segments: " + encodedPath.toStdString());
    }
}

} // namespace kavo
