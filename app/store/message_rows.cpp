// Building records from stored message rows.
#include "store/message_rows.h"

#include "base/errors.h"
#include "base/json.h"
#include "model/chat_message.h"
#include "store/local_cipher.h"
#include "store/sql_value.h"

namespace kavo::store {

// Turns stored message rows into ChatMessage records and opens their sealed bodies. openRows
// decrypts the envelopes into texts, and messageFromRow joins one such text with the columns of
// its row, using rowKind to decide whether the text is a body or a media manifest in JSON. No
// state is kept between calls.
MessageKind rowKind(const SqlRow& row)
{
    const auto type = row.text(u"message_type");
    return type ? messageKindFromWire(*type) : MessageKind::text;
}

bool rowIsRecalled(const SqlRow& row)
{
    return !std::holds_alternative<std::monostate>(row.value(u"recalled_at")) || row.text(u"status") == u"recalled";
}

ChatMessage messageFromRow(const SqlRow& row, const QString& text, bool strictManifest)
{
    const MessageKind kind = rowKind(row);
    const QString createdText = row.text(u"created_at").value_or(QString());
    const auto created = Timestamp::tryParse(createdText);
    if (!created) throw FormatError("Stored message time does not parse: " + createdText.toStdString());
    std::optional<MediaAttachment> media;
    QString body = text;
    if (isMediaKind(kind)) {
        // The text of a media row is its manifest and not a body to show, so the body stays empty
        // whether or not the manifest parses.
        body.clear();
        try {
            const Json manifest = parseJson(text);
            if (!manifest.is_object()) throw FormatError("Stored media manifest is not an object");
            // The local path comes from its column, because updateMessageMediaPath rewrites that
            // column and leaves the sealed manifest as it was.
            media = MediaAttachment::fromJson(manifest, row.text(u"media_local_path"));
        } catch (const KavoError&) {
            if (strictManifest) throw;
        }
    }
    ChatMessage message(row.text(u"id").value_or(QString()), row.text(u"peer_id").value_or(QString()),
                        row.integer(u"from_me") == 1, body, *created, row.text(u"status").value_or(QString()),
                        row.integer(u"burn_after_read").value_or(0) != 0);
    message.kind = kind;
    message.media = std::move(media);
    const auto edited = row.text(u"edited_at");
    // Unlike created_at, an edit time that does not parse does not fail the row.
    if (edited && !edited->isEmpty()) message.editedAt = Timestamp::tryParse(*edited);
    message.editVersion = static_cast<int>(row.integer(u"edit_version").value_or(0));
    message.storageEnvelope = row.text(u"body_local");
    message.storageTimestamp = createdText;
    return message;
}

QCoro::Task<std::optional<std::vector<std::optional<QString>>>> openRows(
    LocalCipher& cipher, QStringList envelopes, std::function<bool()> current,
    std::function<void(qsizetype index, const std::exception_ptr&)> onRowFailure)
{
    std::vector<std::optional<QString>> texts;
    bool batchFailed = false;
    try {
        const QStringList opened = co_await cipher.decryptLocalBatch(envelopes);
        texts.assign(opened.begin(), opened.end());
    } catch (const KavoError&) {
        batchFailed = true; // each row on its own below
    }
    if (!current()) co_return std::nullopt;
    if (!batchFailed) co_return texts;
    // Adds one entry per envelope, opened or not, so positions keep matching. With three envelopes
    // and a bad second one the result is text, none, text, and onRowFailure gets index 1.
    for (qsizetype index = 0; index < envelopes.size(); ++index) {
        // Held until after the currency check, so a failure that arrives once the work is out of
        // date is not reported.
        std::exception_ptr failure;
        std::optional<QString> text;
        try {
            const QStringList one{envelopes[index]};
            const QStringList opened = co_await cipher.decryptLocalBatch(one);
            // An empty answer without an exception leaves the entry none and does not call
            // onRowFailure.
            if (!opened.isEmpty()) text = opened.front();
        } catch (const KavoError&) {
            failure = std::current_exception();
        }
        if (!current()) co_return std::nullopt;
        if (failure) onRowFailure(index, failure);
        texts.push_back(std::move(text));
    }
    co_return texts;
}

} // namespace kavo::store
