// Local envelopes: AES-256-GCM of the UTF-8 text under a fresh nonce.
#include "crypto/local_envelope.h"

#include "base/bytes.h"
#include "base/json.h"
#include "crypto/crypto_primitives.h"
#include "crypto/sealed_members.h"

#include <optional>

namespace kavo::crypto {
namespace {

bool jsonSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// A string of printable ASCII without escapes, read where it stands from the quote at `at`; none for any
// other string, which only the full parser reads the same.
std::optional<QStringView> plainString(QStringView text, qsizetype& at)
{
    if (at >= text.size() || text[at] != u'"') return std::nullopt;
    const qsizetype start = ++at;
    for (; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c == u'"') return text.mid(start, at++ - start);
        if (c < 0x20 || c >= 0x7F || c == u'\\') return std::nullopt;
    }
    return std::nullopt;
}

// The sealed members of what every stored row holds, a flat object of plain strings, read without making
// the whole JSON value of it (the last of a repeated member counts, as in the full parse); none for any
// other text, which then goes through the full parse with its errors.
std::optional<SealedMembers> readPlainSealedMembers(QStringView text)
{
    std::optional<QStringView> nonce;
    std::optional<QStringView> ciphertext;
    std::optional<QStringView> mac;
    qsizetype at = 0;
    const auto skipSpace = [&] {
        while (at < text.size() && jsonSpace(text[at])) ++at;
    };
    skipSpace();
    if (at >= text.size() || text[at++] != u'{') return std::nullopt;
    for (int members = 0;; ++members) {
        if (members >= maxJsonMembers) return std::nullopt;
        skipSpace();
        const std::optional<QStringView> key = plainString(text, at);
        if (!key) return std::nullopt;
        skipSpace();
        if (at >= text.size() || text[at++] != u':') return std::nullopt;
        skipSpace();
        const std::optional<QStringView> value = plainString(text, at);
        if (!value) return std::nullopt;
        if (*key == u"nonce") nonce = value;
        else if (*key == u"ciphertext") ciphertext = value;
        else if (*key == u"mac") mac = value;
        skipSpace();
        if (at >= text.size()) return std::nullopt;
        const QChar next = text[at++];
        if (next == u'}') break;
        if (next != u',') return std::nullopt;
    }
    skipSpace();
    if (at != text.size() || !nonce || !ciphertext || !mac) return std::nullopt;
    SealedMembers members;
    members.ciphertext = fromBase64(*ciphertext);
    members.nonce = fromBase64(*nonce);
    members.tag = fromBase64(*mac);
    return members;
}

} // namespace

QString sealLocalEnvelope(const QByteArray& localKey, const QString& text, const RandomSource& random)
{
    Json envelope = Json::object();
    appendSealedMembers(envelope, localKey, drawRandom(random, gcmNonceBytes), text.toUtf8());
    return dumpJsonText(envelope);
}

QString openLocalEnvelope(const QByteArray& localKey, const QString& envelopeText)
{
    std::optional<SealedMembers> members = readPlainSealedMembers(envelopeText);
    if (!members) members = readSealedMembers(parseJson(envelopeText));
    return decodeUtf8Strictly(openSealedMembers(localKey, *members));
}

} // namespace kavo::crypto
