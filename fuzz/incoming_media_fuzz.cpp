// Fuzzes the checks of incoming deliveries: the delivery's JSON, a NUL byte, then the decrypted
// plaintext. A group envelope that is accepted belongs to the delivery; a manifest that is accepted names
// the delivery's kind and media id and reads back from its own JSON.
#include "base/json.h"
#include "fuzz/fuzz_harness.h"
#include "model/incoming_checks.h"
#include "model/media_attachment.h"

namespace {

using namespace kavo;

// Only the kind differs between seeds. The media id is the one both deliveries below carry,
// because an accepted manifest is compared with its delivery's media_id.
MediaAttachment attachment(MessageKind kind)
{
    MediaAttachment media;
    media.mediaId = QStringLiteral("med1");
    media.kind = kind;
    media.key = QString(44, u'A');
    media.noncePrefix = QStringLiteral("AAAAAAAAAAA=");
    media.encryptedSha256 = QString(64, u'a');
    media.plaintextSize = 10;
    media.encryptedSize = 38;
    return media;
}

// JSON writes control characters inside strings as escapes, so the first NUL of the result is the
// separator and the delivery is never cut short.
QByteArray input(const Json& delivery, const Json& plaintext)
{
    return dumpJson(delivery) + QByteArray(1, '\0') + dumpJson(plaintext);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    // Only the first NUL separates; later ones stay in the plaintext. A NUL at the very end gives
    // an empty plaintext, and input without one has no second half to check.
    const qsizetype split = bytes.indexOf('\0');
    if (split < 0) return 0;
    Json delivery;
    try {
        // The delivery is parsed once, ahead of both checks that share it, so a refusal here needs
        // its own catch and skips them both.
        delivery = parseJson(bytes.left(split));
    } catch (const KavoError&) {
        return 0;
    }
    const QString plaintext = QString::fromUtf8(bytes.mid(split + 1));
    // The envelope and the manifest are read in separate harness calls, so a plaintext refused as
    // a group envelope is still tried as a manifest.
    fuzz::refusesCleanly([&] {
        const Json envelope = validateGroupEnvelope(delivery, plaintext);
        fuzz::check(envelope.is_object(), "an accepted group envelope is an object");
    });
    fuzz::refusesCleanly([&] {
        const MediaAttachment media = parseIncomingMedia(delivery, plaintext);
        // Either member may be missing, so both pointers are tested before they are read. A
        // manifest accepted for a delivery without them fails the check.
        const Json* type = jsonMember(delivery, "message_type");
        const Json* mediaId = jsonMember(delivery, "media_id");
        fuzz::check(type && *type == toWire(media.kind).toStdString() && mediaId &&
                        *mediaId == media.mediaId.toStdString(),
                    "an accepted manifest names the delivery's kind and media");
        // The two JSON forms are compared, so a field that toJson writes but fromJson loses or
        // changes shows up here.
        fuzz::check(MediaAttachment::fromJson(media.toJson()).toJson() == media.toJson(), "manifest round trip");
    });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    Json direct = Json::object();
    direct["id"] = "d1";
    direct["message_type"] = "image";
    direct["media_id"] = "med1";
    Json group = parseJson(QByteArray(R"({"id":"gm1:u2","sender_id":"u1","receiver_id":"u2","burn_after_read":"1",)"
                                      R"("media_id":"med1","group_id":"g1","group_message_id":"gm1","group_revision":3,)"
                                      R"("message_type":"video"})"));
    Json envelope = parseJson(QByteArray(R"({"v":1,"group_id":"g1","message_id":"gm1","revision":3,"sender_id":"u1",)"
                                         R"("recipient_id":"u2","burn_after_read":true,"body":"hi","type":"video"})"));
    envelope["attachment"] = attachment(MessageKind::video).toJson();
    Json text = group;
    text["message_type"] = "text";
    // This copy is taken after the attachment was added, so both the type and the attachment have
    // to go to leave a plain text envelope. The delivery for it still carries its media_id.
    Json textEnvelope = envelope;
    textEnvelope.erase("type");
    textEnvelope.erase("attachment");
    // A valid group envelope with a pad nested far too deep beside its attachment.
    QByteArray padded = dumpJson(envelope);
    // Drops the closing brace so that another member can be appended as text; the seed below adds
    // the pad and puts the brace back.
    padded.chop(1);
    return {input(direct, attachment(MessageKind::image).toJson()), input(group, envelope), input(text, textEnvelope),
            dumpJson(group) + '\0' + padded + ",\"pad\":" + fuzz::tooDeepJson() + '}'};
}
