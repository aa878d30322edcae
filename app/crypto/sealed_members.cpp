// Sealing and reading the shared envelope members.
#include "crypto/sealed_members.h"

#include "base/bytes.h"
#include "base/errors.h"
#include "base/json.h"
#include "crypto/crypto_primitives.h"

#include <QStringDecoder>

#include <algorithm>
#include <string>

namespace kavo::crypto {
namespace {

QByteArray decodedMember(const Json& object, const char* key)
{
    const Json* member = jsonMember(object, key);
    if (member && member->is_string()) {
        // Base64 is ASCII: its bytes are decoded where they stand, without a text made of them first.
        const std::string& ascii = member->get_ref<const std::string&>();
        if (std::all_of(ascii.begin(), ascii.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return fromBase64(QByteArray::fromRawData(ascii.data(), qsizetype(ascii.size())));
    }
    const std::optional<QString> text = member ? jsonString(*member) : std::nullopt;
    if (!text) throw FormatError(std::string("Envelope member \"") + key + "\" is missing or not a text");
    return fromBase64(*text);
}

} // namespace

void appendSealedMembers(Json& object, const QByteArray& key, const QByteArray& nonce, const QByteArray& plaintext)
{
    const GcmSealed sealed = aesGcmSeal(key, nonce, plaintext);
    object["nonce"] = toBase64(nonce);
    object["ciphertext"] = toBase64(sealed.ciphertext);
    object["mac"] = toBase64(sealed.tag);
}

SealedMembers readSealedMembers(const Json& object)
{
    if (!object.is_object()) throw FormatError("An envelope must be a JSON object");
    SealedMembers members;
    members.ciphertext = decodedMember(object, "ciphertext");
    members.nonce = decodedMember(object, "nonce");
    members.tag = decodedMember(object, "mac");
    return members;
}

QByteArray openSealedMembers(const QByteArray& key, const SealedMembers& members)
{
    return aesGcmOpen(key, members.nonce, members.ciphertext, members.tag);
}

QString decodeUtf8Strictly(const QByteArray& bytes)
{
    // A leading U+FEFF is part of the text (a message or signature must not change on its way).
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) throw FormatError("Invalid UTF-8 in the decrypted text");
    return text;
}

bool validReplyId(const QString& replyId)
{
    return !replyId.isEmpty() && replyId.size() <= 256;
}

} // namespace kavo::crypto
