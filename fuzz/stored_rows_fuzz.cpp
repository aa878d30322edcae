// Fuzzes the reading of stored message rows with their media manifests. The first byte says whether a
// manifest that does not parse fails the row; the rest is the message type, the creation time, the media's
// local path and the opened body, NUL apart. A row reads or is refused with a house error (without the
// strict reading, only for a time that does not parse); a read row keeps its kind, a text row has no manifest, a
// media row's body is empty and a manifest that reads back the same from its own JSON.
#include "base/json.h"
#include "base/timestamp.h"
#include "fuzz/fuzz_harness.h"
#include "model/chat_message.h"
#include "model/media_attachment.h"
#include "model/message_kind.h"
#include "store/message_rows.h"
#include "store/sql_value.h"

#include <memory>

namespace {

using namespace kavo;
using namespace kavo::store;

const std::shared_ptr<const QStringList> kColumns = std::make_shared<const QStringList>(QStringList{
    QStringLiteral("id"), QStringLiteral("peer_id"), QStringLiteral("from_me"), QStringLiteral("status"),
    QStringLiteral("message_type"), QStringLiteral("created_at"), QStringLiteral("media_local_path"),
    QStringLiteral("burn_after_read"), QStringLiteral("edit_version")});

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const bool strict = data[0] & 1;
    // Three fields, NUL apart, and the body as the rest (which may hold NULs of its own).
    QByteArray rest = fuzz::bytesOf(data + 1, size - 1);
    QStringList fields;
    for (int i = 0; i < 3; ++i) {
        const qsizetype end = rest.indexOf('\0');
        fields.push_back(QString::fromUtf8(end < 0 ? rest : rest.left(end)));
        rest = end < 0 ? QByteArray() : rest.mid(end + 1);
    }
    const QString& type = fields[0];
    const QString& created = fields[1];
    const QString& localPath = fields[2];
    const QString text = QString::fromUtf8(rest);
    const SqlRow row(kColumns, {sqlText(QStringLiteral("m-1")), sqlText(QStringLiteral("amy")), sqlInt(1),
                                sqlText(QStringLiteral("sent")), sqlText(type), sqlText(created), sqlText(localPath),
                                sqlInt(0), sqlInt(0)});
    MessageKind kind = MessageKind::text;
    try {
        kind = rowKind(row);
    } catch (const KavoError&) {
        return 0;
    }
    try {
        const ChatMessage message = messageFromRow(row, text, strict);
        fuzz::check(message.kind == kind, "a read row keeps its kind");
        if (!isMediaKind(kind)) {
            fuzz::check(!message.media, "a text row has no manifest");
            return 0;
        }
        fuzz::check(message.body().isEmpty(), "a media row's body is its manifest, never shown");
        if (message.media) {
            const MediaAttachment again = MediaAttachment::fromJson(message.media->toJson(), localPath);
            fuzz::check(again == *message.media, "a stored manifest reads back from its own JSON");
        }
    } catch (const KavoError&) {
        fuzz::check(strict || !Timestamp::tryParse(created), "only a time that does not parse fails a lenient read");
    }
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    const QByteArray manifest = R"({"media_id":"med1","kind":"image","key":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=",)"
                                R"("nonce_prefix":"AAAAAAAAAAA=","encrypted_sha256":")" + QByteArray(64, 'a')
                                + R"(","plaintext_size":10,"encrypted_size":38,"mime_type":"image/png","original_name":"a.png"})";
    const QByteArray time = "2026-01-02T03:04:05.000Z";
    return {QByteArray("\x01") + "image" + '\0' + time + '\0' + "/tmp/a.png" + '\0' + manifest,
            QByteArray("\x00", 1) + "image" + '\0' + time + '\0' + '\0' + "{\"media_id\":1}",
            QByteArray("\x01") + "text" + '\0' + time + '\0' + '\0' + "hello\0world",
            QByteArray("\x00", 1) + "video" + '\0' + "yesterday" + '\0' + '\0' + fuzz::tooDeepJson()};
}
