// Chat photos for jigsaw rooms: the send, the recall, the local lookup and the four-photo cache.
#include "games/chat/game_chat_photos.h"

#include "base/async.h"
#include "base/clock.h"
#include "base/errors.h"
#include "base/json.h"
#include "games/chat/game_chat_conversation.h"
#include "games/chat/game_chat_registries.h"
#include "games/chat/game_chat_social.h"
#include "home/home_ports.h"
#include "messaging/chat_outbox.h"
#include "messaging/outbox_entry.h"
#include "messaging/send_operations.h"
#include "model/media_attachment.h"
#include "net/api_client.h"
#include "session/app_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace kavo {
namespace {

// The installation's photo services (a copy: a coroutine keeps them across its waits), empty without one.
GameChatPhotoServices photoServicesOf(const AppState& state)
{
    const GameChatRegistries* chat = gameChatRegistriesOf(state);
    return chat != nullptr ? chat->photoServices : GameChatPhotoServices{};
}

// Points into the registries and is null without them. Unlike the services this is no copy, so
// code that has waited fetches it again through a checked app pointer.
GameChatPhotoCache* photoCacheOf(const AppState& state)
{
    GameChatRegistries* chat = gameChatRegistriesOf(state);
    return chat != nullptr ? &chat->photos : nullptr;
}

QString cacheKey(const QString& mediaId, const QString& messageId) { return mediaId + QLatin1Char('|') + messageId; }

// The local ids a photo of that protocol message id is stored under: its own, or a group member's copy.
QStringList localIdsOf(const QString& messageId, const QString& ownId)
{
    // For message "m1" and own id "u7" this gives "m1" and "m1:u7".
    return {messageId, messageId + QLatin1Char(':') + ownId};
}

// A file that does not open throws instead of giving none; readQuietly turns that into none for
// the readers of photo bytes.
QCoro::Task<std::optional<QByteArray>> readFile(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StateError("Media is unavailable");
    co_return file.readAll();
}

QCoro::Task<std::optional<QByteArray>> messagePhoto(GameChatPhotoServices services, ChatMessage message)
{
    // An existing preview file is preferred, and the media service is then not asked at all.
    if (message.mediaPreviewPath && QFileInfo::exists(*message.mediaPreviewPath)) {
        auto reading = readFile(*message.mediaPreviewPath);
        co_return co_await std::move(reading);
    }
    if (!services.ensureMediaAvailable)
        throw StateError("Media is unavailable");
    auto ensuring = services.ensureMediaAvailable(message);
    const QString path = co_await std::move(ensuring);
    auto reading = readFile(path);
    co_return co_await std::move(reading);
}

// Tries each local id the photo may be stored under and reads the first message that really is
// this photo. The services are copied and the user id is read before the first wait, so the loop
// does not touch the app again.
QCoro::Task<std::optional<QByteArray>> readPhoto(QPointer<AppState> app, QString mediaId, QString messageId)
{
    if (app.isNull() || !app->session().user || app->locked())
        co_return std::nullopt;
    const GameChatPhotoServices services = photoServicesOf(*app);
    if (!services.loadMessageById)
        co_return std::nullopt;
    for (const QString& id : localIdsOf(messageId, app->session().user->id)) {
        auto loading = services.loadMessageById(id);
        const std::optional<ChatMessage> message = co_await std::move(loading);
        // Finding a local id is not enough: the message must also carry this media id and this
        // protocol id. A group copy stored as "m1:u7" passes for "m1", because its protocol id
        // leaves out the tail. The usable test comes first since it guarantees the media that the
        // next test dereferences.
        if (!message || !gameChatPhotoUsable(*message) || message->media->mediaId != mediaId
            || gameChatProtocolMessageId(*message) != messageId)
            continue;
        auto reading = messagePhoto(services, *message);
        co_return co_await std::move(reading);
    }
    co_return std::nullopt;
}

// Wraps readPhoto so that a shared read ends in bytes or none, not in an exception.
// forgetWhenEmpty relies on this: it tells a failed read by its empty result.
QCoro::Task<std::optional<QByteArray>> readQuietly(QPointer<AppState> app, QString mediaId, QString messageId)
{
    try {
        auto reading = readPhoto(app, mediaId, messageId);
        co_return co_await std::move(reading);
    } catch (...) {
        // Every reader of photo bytes yields none: the room then reports its picture as unavailable.
        co_return std::nullopt;
    }
}

// Wraps bytes already at hand as a task, because the cache holds reads and not plain bytes;
// gameChatSendPhoto stores a just sent photo this way.
QCoro::Task<std::optional<QByteArray>> finished(QByteArray bytes) { co_return bytes; }

// Drops a read that gave nothing, so the next request tries again instead of joining the failed
// one. The read is compared along with the key: if a newer one was stored under that key during
// the wait, it stays.
QCoro::Task<void> forgetWhenEmpty(QPointer<AppState> app, QString key, SharedTask<std::optional<QByteArray>> read)
{
    auto joining = read.join();
    const std::optional<QByteArray> bytes = co_await std::move(joining);
    GameChatPhotoCache* cache = app ? photoCacheOf(*app) : nullptr;
    if (!bytes && cache != nullptr)
        cache->dropIfStill(key, read);
}

// Keeps the photo by value and the app by a guarded pointer, since it runs detached; once the app
// is gone it does nothing.
QCoro::Task<void> recallQuietly(QPointer<AppState> app, GameChatSentPhoto photo)
{
    if (app) {
        auto recalling = gameChatRecallPhoto(*app, std::move(photo));
        co_await std::move(recalling);
    }
}

// A photo sent after its flow gave up is taken back.
std::function<void(const ChatMessage&)> lateSentRecall(QPointer<AppState> app, bool inGroup,
                                                       std::shared_ptr<MediaSendOperation> operation)
{
    // Holds the operation itself, because its client message id is read only when the late message
    // arrives. In a group that id is the protocol id the recall needs; one-to-one it is the
    // message's own id.
    return [app, inGroup, operation](const ChatMessage& message) {
        GameChatSentPhoto late{message.media ? message.media->mediaId : QString(), message,
                               inGroup ? operation->clientMessageId : message.id};
        fireAndForget(recallQuietly(app, std::move(late)), "game chat photo recall");
    };
}

} // namespace

GameChatPhotoFile gameChatWritePhotoFile(const QString& folder, const QByteArray& bytes, std::int64_t nowMicros)
{
    const bool png = bytes.size() > 4 && quint8(bytes[0]) == 0x89 && quint8(bytes[1]) == 0x50;
    // Made exclusively (never an existing file), the predictable name kept as its prefix.
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("kavo-jigsaw-%1-XXXXXX.%2").arg(nowMicros).arg(png ? QLatin1String("png") : QLatin1String("jpg"))));
    // The file must outlive this object, as the outbox is given its path. Removal is therefore up
    // to this code, including on the failed write below.
    file.setAutoRemove(false);
    if (!file.open())
        throw StateError("The photo could not be prepared");
    // A short write counts as a failure too, so a cut-off picture is not sent.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.remove();
        throw StateError("The photo could not be prepared");
    }
    const QString path = file.fileName();
    file.close();
    return {path, png ? QStringLiteral("image/png") : QStringLiteral("image/jpeg")};
}

int gameChatPhotoCacheCount(const AppState& state)
{
    // Reads still under way count as well as finished ones.
    const GameChatPhotoCache* cache = photoCacheOf(state);
    return cache != nullptr ? int(cache->reads.size()) : 0;
}

// Takes local ids. Each cached read lists the ids its message may be stored under, and one match
// is enough to drop it; an empty list changes nothing.
void gameChatForgetPhotos(const AppState& state, const QStringList& messageIds)
{
    GameChatPhotoCache* cache = photoCacheOf(state);
    if (cache != nullptr && !messageIds.isEmpty())
        cache->forget(messageIds);
}

bool gameChatPhotoUsable(const ChatMessage& message)
{
    return message.kind == MessageKind::image && message.media.has_value() && !message.burnAfterRead
        && message.status != QLatin1String("recalled") && message.status != QLatin1String("sending")
        && message.status != QLatin1String("failed");
}

QString gameChatProtocolMessageId(const ChatMessage& message)
{
    if (!message.peerId.startsWith(QLatin1String("group:")))
        return message.id;
    // The envelope's id is used only when it is a non-empty text; otherwise the local id decides.
    if (message.media && message.media->groupEnvelope) {
        const Json* id = jsonMember(*message.media->groupEnvelope, "message_id");
        if (const std::optional<QString> text = id != nullptr ? jsonString(*id) : std::nullopt; text && !text->isEmpty())
            return *text;
    }
    // "m1:u7" gives "m1"; an id without a colon comes back whole.
    return message.id.section(QLatin1Char(':'), 0, 0);
}

// Answers from the cache when it can, else starts a read, stores it and waits for it. There is no
// wait between the lookup and the store, so a second caller for the same photo finds the first
// one's read and joins it.
QCoro::Task<std::optional<QByteArray>> gameChatPhotoBytes(AppState& state, QString mediaId, QString messageId)
{
    GameChatPhotoCache* cache = photoCacheOf(state);
    if (state.locked()) {
        if (cache != nullptr) cache->reads.clear();
        co_return std::nullopt;
    }
    const QString key = cacheKey(mediaId, messageId);
    const std::optional<QString> token = state.session().token;
    // A cache filled under another session token is not searched; the store below then empties it
    // and binds it to the current token.
    if (cache != nullptr && cache->token == token) {
        if (const SharedTask<std::optional<QByteArray>>* held = cache->find(key)) {
            auto joining = held->join();
            co_return co_await std::move(joining);
        }
    }
    SharedTask<std::optional<QByteArray>> read(readQuietly(QPointer<AppState>(&state), mediaId, messageId));
    const QString ownId = state.session().user ? state.session().user->id : QString();
    // Without a cache the photo is still read, only not shared with other readers.
    if (cache != nullptr) {
        cache->store(token, key, read, localIdsOf(messageId, ownId));
        fireAndForget(forgetWhenEmpty(QPointer<AppState>(&state), key, read), "game chat photo read");
    }
    auto joining = read.join();
    co_return co_await std::move(joining);
}

// Finds the conversation, writes the picture to a file, queues that file and waits for its
// delivery, then caches the bytes under the ids the message got. Checks that need no file come
// first, so an unknown conversation or a missing outbox fails before anything is written.
QCoro::Task<GameChatSentPhoto> gameChatSendPhoto(AppState& appState, QString conversationKey, QByteArray bytes,
                                                 std::pair<double, double> aspect, std::shared_ptr<DeliveryCancel> cancel,
                                                 std::function<void()> onRetrying)
{
    QPointer<AppState> app(&appState);
    std::optional<Contact> contact;
    std::optional<OutboxGroup> group;
    if (conversationKey.startsWith(QLatin1String("group:"))) {
        for (const HomeGroup& known : gameChatGroups(appState)) {
            // A group that is known but not active counts as unavailable.
            if (QStringLiteral("group:") + known.id == conversationKey && known.active())
                group = OutboxGroup{known.id, known.status, 0};
        }
        if (!group)
            throw StateError("Group unavailable");
    } else {
        for (const Contact& known : appState.contacts().contacts) {
            if (known.id == conversationKey)
                contact = known;
        }
        if (!contact)
            throw StateError("Contact unavailable");
    }
    ChatOutbox* outbox = appState.features().outbox;
    if (outbox == nullptr)
        throw SendSessionGone();

    const GameChatPhotoServices services = photoServicesOf(appState);
    QString folder = services.temporaryFolder ? services.temporaryFolder() : QString();
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const GameChatPhotoFile written = gameChatWritePhotoFile(folder, bytes, appState.clock().now().micros());
    const QString path = written.path;

    auto operation = std::make_shared<MediaSendOperation>(false, MessageKind::image,
                                                          written.mime,
                                                          QFileInfo(path).fileName(), path, std::nullopt, true);
    // Guards the division; a pair of 4 and 3 gives about 1.33, and with a second value of 0 the
    // ratio is left unset.
    if (aspect.second > 0)
        operation->aspectRatio = validMediaAspectRatio(aspect.first / aspect.second);
    std::vector<std::shared_ptr<OutboxEntry>> entries;
    std::vector<std::shared_ptr<MediaSendOperation>> operations{operation};
    try {
        auto enqueuing = outbox->enqueueMedia(conversationKey, std::move(operations), contact, true, group);
        entries = co_await std::move(enqueuing);
    } catch (...) {
        // Nothing was queued, so the file written above has no further use and is removed before
        // the error goes on.
        QFile::remove(path);
        throw;
    }
    // One operation was queued, so exactly one entry must come back. The session may have ended
    // during the wait, which is why the outbox is fetched again from the app instead of using the
    // earlier pointer.
    if (entries.size() != 1 || app.isNull() || app->features().outbox == nullptr)
        throw SendSessionGone();
    auto delivering = app->features().outbox->delivery(entries.front(), cancel, lateSentRecall(app, group.has_value(), operation),
                                                       std::move(onRetrying));
    const ChatMessage message = co_await std::move(delivering);
    GameChatSentPhoto sent{message.media ? message.media->mediaId : QString(), message,
                           group ? operation->clientMessageId : message.id};
    // The delivered message may carry no media id; the one the operation prepared stands in. With
    // neither, the room could not name its picture, so the send fails.
    if (sent.mediaId.isEmpty())
        sent.mediaId = operation->preparedMediaId.value_or(QString());
    if (sent.mediaId.isEmpty())
        throw StateError("Photo not uploaded");
    // The sent bytes go straight into the cache, so the card and the room need not read them back
    // from a file. The delivery may outlast the app, hence the check.
    if (GameChatPhotoCache* cache = app ? photoCacheOf(*app) : nullptr) {
        // Both the message's own local id and the forms built from the protocol id are listed, so
        // that gameChatForgetPhotos finds the entry by whichever id is deleted. Repeated ids do no
        // harm.
        QStringList localIds{message.id};
        if (app->session().user) localIds << localIdsOf(sent.messageId, app->session().user->id);
        cache->store(app->session().token, cacheKey(sent.mediaId, sent.messageId),
                      SharedTask<std::optional<QByteArray>>(finished(bytes)), std::move(localIds));
    }
    co_return sent;
}

QCoro::Task<void> gameChatRecallPhoto(AppState& appState, GameChatSentPhoto photo)
{
    // The guarded pointer and the copied services are taken before the first wait; after it the
    // reference is not used again.
    QPointer<AppState> app(&appState);
    const GameChatPhotoServices services = photoServicesOf(appState);
    try {
        if (photo.message.peerId.startsWith(QLatin1String("group:"))) {
            // Skips the 6 characters of "group:", so "group:g5" gives "g5".
            const QString groupId = photo.message.peerId.mid(6);
            const SocialPorts ports = gameChatSocialPorts(appState);
            if (!ports.sessionApi)
                co_return;
            const ApiClient api = ports.sessionApi(appState.session().token);
            Json body = Json::object();
            // The server is told the protocol id, while the local deletion below uses the stored
            // message's own id; in a group the two can differ.
            body["message_id"] = photo.messageId.toStdString();
            // Encoded so that the id stays one path segment: "a/b" becomes "a%2Fb".
            const QString path = QStringLiteral("/groups/") + QString::fromLatin1(QUrl::toPercentEncoding(groupId))
                               + QStringLiteral("/recall");
            auto posting = api.post(path, std::move(body));
            (void)co_await std::move(posting);
            // Deleted here only after the server accepted the recall.
            if (app && services.deleteLocalMessage) {
                auto deleting = services.deleteLocalMessage(photo.message.id);
                co_await std::move(deleting);
            }
        } else if (services.recallMessage) {
            auto recalling = services.recallMessage(photo.message);
            co_await std::move(recalling);
        }
    } catch (...) {
        // A recall that fails leaves the picture in the conversation; nothing to report to the flow.
    }
}

} // namespace kavo
