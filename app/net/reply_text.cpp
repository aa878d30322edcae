// Charset choice and decoding of reply bodies.
#include "net/reply_text.h"

#include "base/errors.h"

#include <QList>
#include <QStringDecoder>

#include <algorithm>

namespace kavo {
namespace {

std::optional<ReplyCharset> charsetByName(QByteArray name)
{
    name = name.trimmed().toLower();
    // Takes the name out of a quoted parameter value, so "utf-8" with its quotes matches the
    // tables below. The size test keeps a lone quote from passing as both the opening and the
    // closing one.
    if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"')) name = name.mid(1, name.size() - 2);
    static const char* const utf8[] = {"utf-8", "csutf8"};
    static const char* const latin1[] = {"iso-8859-1", "iso_8859-1:1987", "iso-ir-100", "iso_8859-1", "latin1",
                                         "l1", "ibm819", "cp819", "csisolatin1"};
    static const char* const ascii[] = {"us-ascii", "iso-ir-6", "ansi_x3.4-1968", "ansi_x3.4-1986",
                                        "iso_646.irv:1991", "iso646-us", "us", "ibm367", "cp367", "csascii",
                                        "ascii"};
    const auto in = [&](const auto& names) {
        return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
    };
    if (in(utf8)) return ReplyCharset::Utf8;
    if (in(latin1)) return ReplyCharset::Latin1;
    if (in(ascii)) return ReplyCharset::Ascii;
    return std::nullopt;
}

QString decode(const QByteArray& body, ReplyCharset charset, bool strict)
{
    switch (charset) {
    case ReplyCharset::Latin1:
        return QString::fromLatin1(body);
    case ReplyCharset::Ascii: {
        const bool clean = std::all_of(body.begin(), body.end(), [](char c) { return (c & 0x80) == 0; });
        if (clean) return QString::fromLatin1(body);
        if (strict) throw FormatError("Reply is not valid US-ASCII text");
        // Latin-1 gives one character for each byte, so the loop can swap exactly the bytes above
        // 0x7F: for 0x61 0xE9 0x62 the length stays three and only the middle one becomes U+FFFD.
        QString text = QString::fromLatin1(body);
        for (QChar& c : text)
            if (c.unicode() > 0x7F) c = QChar::ReplacementCharacter;
        return text;
    }
    case ReplyCharset::Utf8:
        break;
    }
    // Stateless makes a sequence cut off at the end of the body an error instead of bytes kept for
    // a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body);
    // The decoding runs while its result is converted to QString, so hasError() tells something
    // only after the line above.
    if (strict && decoder.hasError()) throw FormatError("Reply is not valid UTF-8 text");
    return text;
}

} // namespace

ReplyCharset replyCharset(const std::optional<QByteArray>& contentType)
{
    if (!contentType) return ReplyCharset::Latin1;
    const QList<QByteArray> parts = contentType->split(';');
    const QByteArray mime = parts.value(0).trimmed().toLower();
    // Part 0 is the media type. The first charset parameter decides; later ones are not looked at.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        const qsizetype eq = parameter.indexOf('=');
        if (eq < 0 || parameter.left(eq).trimmed().toLower() != "charset") continue;
        // A name outside the tables does not fall back to the JSON rule below: "application/json;
        // charset=utf-16" is read as Latin-1.
        return charsetByName(parameter.mid(eq + 1)).value_or(ReplyCharset::Latin1);
    }
    return mime == "application/json" ? ReplyCharset::Utf8 : ReplyCharset::Latin1;
}

QString decodeReplyText(const QByteArray& body, const std::optional<QByteArray>& contentType)
{
    return decode(body, replyCharset(contentType), true);
}

QString decodeReplyTextLenient(const QByteArray& body, const std::optional<QByteArray>& contentType)
{
    return decode(body, replyCharset(contentType), false);
}

} // namespace kavo
