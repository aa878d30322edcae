// The outbox entry's key and its stored row: writing the row object and reading it back.
#include "messaging/outbox_entry.h"

#include "base/json.h"

#include <QFileInfo>

#include <array>

namespace kavo {
namespace {

// The position of each name is the enum's value: toWire indexes with it and outboxFailureFromWire
// casts it back. A new OutboxFailure needs its name at the same position. The names are part of
// the stored row, so a renamed one would no longer be recognised in rows already written.
constexpr std::array<const char*, 4> kFailureNames{"network", "held", "refused", "safetyKey"};

// Also thrown by required() for a member that is missing. Being noreturn, it lets callers
// dereference the checked value right after it.
[[noreturn]] void wrongType(const char* key)
{
    throw FormatError(std::string("Outbox entry member has the wrong type: ") + key);
}

// Refuses only a missing member and leaves the type to the caller. The reference points into
// `object`, which must outlive it.
const Json& required(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    if (!value) wrongType(key);
    return *value;
}

QString requiredText(const Json& object, const char* key)
{
    const std::optional<QString> text = jsonString(required(object, key));
    if (!text) wrongType(key);
    return *text;
}

// A missing member and a null both read as not set; any other value that is not a string throws
// instead of being dropped.
std::optional<QString> optionalText(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    if (!value || value->is_null()) return std::nullopt;
    const std::optional<QString> text = jsonString(*value);
    if (!text) wrongType(key);
    return text;
}

// A missing flag reads as `missing`; a present one must be a boolean.
bool flag(const Json& object, const char* key, bool missing)
{
    const Json* value = jsonMember(object, key);
    // An explicit null counts as missing too, so a null "burn" reads as true, the value its
    // callers pass.
    if (!value || value->is_null()) return missing;
    if (!value->is_boolean()) wrongType(key);
    return value->get<bool>();
}

// Never throws, unlike flag(): a missing member, a null, a number or a string all read as false,
// so a "failed" of 1 is not a failed entry.
bool exactlyTrue(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

// The display name is left out when unset, which contactFromRow reads back as unset.
Json contactJson(const Contact& contact)
{
    Json out = Json::object();
    out["id"] = contact.id;
    out["username"] = contact.username;
    if (contact.displayName) out["display_name"] = *contact.displayName;
    out["public_key"] = contact.publicKey;
    return out;
}

Contact contactFromRow(const Json& object)
{
    Contact contact;
    contact.id = requiredText(object, "id");
    contact.username = requiredText(object, "username");
    contact.displayName = optionalText(object, "display_name");
    // A row without a public key still loads, with an empty one; only the id and the username are
    // indispensable.
    contact.publicKey = optionalText(object, "public_key").value_or(QString());
    return contact;
}

Json mediaJson(const MediaSendOperation& media)
{
    Json out = Json::object();
    out["cmid"] = media.clientMessageId;
    out["mcid"] = media.clientMediaId;
    out["source"] = media.source;
    out["owned"] = media.deleteSourceWhenDone;
    out["kind"] = toWire(media.kind);
    out["mime"] = media.mime;
    out["name"] = media.name;
    if (media.durationMs) out["duration_ms"] = *media.durationMs;
    if (media.aspectRatio) out["aspect"] = *media.aspectRatio;
    // The object's presence is itself the flag: mediaFromRow turns prepareImage on whenever it
    // finds the object, so it is left out, not written as false.
    if (media.prepareImage) out["prepare_image"] = Json{{"original", media.original}};
    if (media.shown) out["shown"] = Json{{"path", *media.shown}, {"owned", media.shownOwned}};
    out["burn"] = media.burnAfterRead;
    if (media.draft) out["draft"] = Json{{"path", media.draft->path}, {"attachment", media.draft->attachment.toJson()}};
    // The prepared media id is written only together with its draft, just as mediaFromRow restores
    // it only with a usable draft.
    if (media.draft && media.preparedMediaId) out["prepared"] = *media.preparedMediaId;
    return out;
}

// An accepted row keeps its draft record and media id even when the file is gone: the message is only
// stored, under the media id the recipient got, never encrypted and sent again.
std::shared_ptr<MediaSendOperation> mediaFromRow(const Json& object, bool accepted)
{
    const Json* draftJson = jsonMember(object, "draft");
    std::optional<QString> draftPath;
    if (draftJson && draftJson->is_object()) draftPath = optionalText(*draftJson, "path");
    // Three cases follow from these two flags. No draft recorded: the stored "mcid" is kept and
    // there is no draft. Recorded and usable: id, draft and prepared id all come back. Recorded
    // but not usable: all three are dropped.
    const bool draftRecorded = draftJson && draftJson->is_object();
    const bool draftUsable = draftPath && (accepted || QFileInfo::exists(*draftPath));
    if (accepted && (!draftUsable || !optionalText(object, "prepared")))
        throw FormatError("Accepted outbox entry has no media manifest");

    std::optional<std::int64_t> duration;
    if (const Json* value = jsonMember(object, "duration_ms"); value && !value->is_null()) {
        if (!value->is_number()) wrongType("duration_ms");
        duration = jsonInt64(*value);
        if (!duration) {
            const std::optional<double> real = jsonDouble(*value);
            // Taken when jsonInt64 gives nothing. The cast cuts towards zero, 1500.7 becoming
            // 1500. The bounds keep it within 64 bits, whose limit is about 9.22e18; a cast beyond
            // that is undefined. A number outside them leaves the duration unset.
            if (real && *real > -9.0e18 && *real < 9.0e18) duration = static_cast<std::int64_t>(*real);
        }
    }
    // A recorded draft whose file is gone: the media is encrypted and uploaded afresh under a new id.
    std::optional<QString> clientMediaId;
    if (!draftRecorded || draftUsable) clientMediaId = requiredText(object, "mcid");
    auto media = std::make_shared<MediaSendOperation>(
        flag(object, "burn", true), messageKindFromJson(required(object, "kind")), requiredText(object, "mime"),
        requiredText(object, "name"), requiredText(object, "source"), duration, flag(object, "owned", false),
        clientMediaId, requiredText(object, "cmid"));
    if (const Json* aspect = jsonMember(object, "aspect")) media->aspectRatio = validMediaAspectRatio(*aspect);
    if (const Json* prepare = jsonMember(object, "prepare_image"); prepare && prepare->is_object()) {
        media->prepareImage = true;
        media->original = exactlyTrue(*prepare, "original");
    }
    if (const Json* shown = jsonMember(object, "shown"); shown && shown->is_object()) {
        media->shown = requiredText(*shown, "path");
        media->shownOwned = exactlyTrue(*shown, "owned");
    }
    if (draftUsable) {
        media->draft = EncryptedMediaDraft{MediaAttachment::fromJson(required(*draftJson, "attachment"), *draftPath),
                                           *draftPath};
        media->preparedMediaId = optionalText(object, "prepared");
    }
    return media;
}

} // namespace

QString toWire(OutboxFailure failure)
{
    return QString::fromLatin1(kFailureNames[static_cast<std::size_t>(failure)]);
}

// An unknown name gives nothing and is no error; fromJson then brings the entry back as pending.
std::optional<OutboxFailure> outboxFailureFromWire(QStringView name)
{
    for (std::size_t index = 0; index < kFailureNames.size(); ++index)
        if (name == QLatin1String(kFailureNames[index])) return static_cast<OutboxFailure>(index);
    return std::nullopt;
}

QString outboxTimeText(Timestamp time)
{
    QString iso = time.toIso(); // six fractional digits and "Z"
    // The second modulo keeps the fraction positive for times before 1970: -1 gives -1, then
    // 999999, and stays 999999.
    const std::int64_t micros = ((time.micros() % 1'000'000) + 1'000'000) % 1'000'000;
    // Drops the last three digits before the "Z" when they are zeros: "05.123000Z" becomes
    // "05.123Z", while "05.123456Z" stays whole.
    if (micros % 1000 == 0) iso.remove(iso.size() - 4, 3);
    return iso;
}

// Needs an entry that holds a text or a media operation, since without a text the media is
// dereferenced unchecked. fromJson guarantees one of them.
QString OutboxEntry::key() const
{
    return QStringLiteral("pending-") + (text ? text->clientMessageId : media->clientMessageId);
}

// Null when the entry holds neither; a text takes precedence over a media.
std::shared_ptr<SendOperation> OutboxEntry::operation() const
{
    if (text) return text;
    return media;
}

// The sending and sent flags, the error, the sent message, the group object and the rebind count
// are not written, so a restored entry starts with their defaults.
Json OutboxEntry::toJson() const
{
    Json row = Json::object();
    row["v"] = 1;
    row["peer"] = peerId;
    if (groupId) row["group"] = *groupId;
    if (contact) row["contact"] = contactJson(*contact);
    row["seq"] = seq;
    row["created_at"] = outboxTimeText(createdAt);
    if (flowBound) row["flow"] = true;
    row["failed"] = failed;
    if (failure) row["failure"] = toWire(*failure);
    if (text) {
        Json body = Json::object();
        body["cmid"] = text->clientMessageId;
        body["body"] = text->body;
        if (text->replyToId) body["reply_to"] = *text->replyToId;
        body["burn"] = text->burnAfterRead;
        row["text"] = std::move(body);
    }
    if (media) row["media"] = mediaJson(*media);
    // Its presence is what makes mediaFromRow insist on the draft and the prepared id, so an
    // accepted media entry must carry both when its row is written.
    if (const std::shared_ptr<SendOperation> op = operation(); op && op->accepted) {
        Json accepted = Json::object();
        accepted["message_id"] = op->accepted->messageId;
        if (op->accepted->sentAt) accepted["sent_at"] = *op->accepted->sentAt;
        row["accepted"] = std::move(accepted);
    }
    return row;
}

std::shared_ptr<OutboxEntry> OutboxEntry::fromJson(const Json& row)
{
    const Json* version = jsonMember(row, "v");
    // A version that is no integer gives an empty optional, which differs from 1 as well and is
    // refused here.
    if (!version || jsonInt64(*version) != 1) throw FormatError("Unknown outbox entry");

    auto entry = std::make_shared<OutboxEntry>();
    if (const Json* contact = jsonMember(row, "contact"); contact && contact->is_object())
        entry->contact = contactFromRow(*contact);
    if (const Json* text = jsonMember(row, "text"); text && text->is_object())
        entry->text = std::make_shared<TextSendOperation>(requiredText(*text, "body"), flag(*text, "burn", true),
                                                          requiredText(*text, "cmid"), optionalText(*text, "reply_to"));
    // Looked up before the media, because mediaFromRow treats an accepted row differently.
    const Json* accepted = jsonMember(row, "accepted");
    const bool wasAccepted = accepted && accepted->is_object();
    // When a row carries both, the text wins and the media is not even parsed.
    if (const Json* media = jsonMember(row, "media"); media && media->is_object() && !entry->text)
        entry->media = mediaFromRow(*media, wasAccepted);
    if (!entry->text && !entry->media) throw FormatError("Outbox entry carries neither text nor media");

    entry->peerId = requiredText(row, "peer");
    entry->groupId = optionalText(row, "group");
    const Json& seq = required(row, "seq");
    // Unlike "duration_ms", there is no fallback through a double: a number that jsonInt64 does
    // not take is refused.
    if (!seq.is_number() || !jsonInt64(seq)) wrongType("seq");
    entry->seq = *jsonInt64(seq);
    entry->createdAt = Timestamp::parse(requiredText(row, "created_at"));
    entry->flowBound = exactlyTrue(row, "flow");

    // Only the failures that need the user survive a restart; the others come back pending.
    if (const std::optional<QString> name = optionalText(row, "failure")) {
        const std::optional<OutboxFailure> failure = outboxFailureFromWire(*name);
        // An unknown name is an empty optional and matches neither. A row stored with "network"
        // and failed set to true comes back with no failure and failed false.
        if (failure == OutboxFailure::refused || failure == OutboxFailure::safetyKey) {
            entry->failure = failure;
            entry->failed = exactlyTrue(row, "failed");
        }
    }
    if (wasAccepted) {
        // operation() cannot be null here, as a row with neither text nor media has already been
        // refused.
        entry->operation()->accepted =
            AcceptedSend{requiredText(*accepted, "message_id"), optionalText(*accepted, "sent_at")};
    }
    return entry;
}

} // namespace kavo
