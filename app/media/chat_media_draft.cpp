/*
 * Checks a picked picture, video or document and gathers what sending it needs: size, MIME type
 * and, for a video, its duration. prepare validates twice, so that a wrong kind or size fails
 * before the slow reading of a duration, and the duration is checked once known. That duration
 * comes from the caller if usable, else from the platform channel, else from a player opened for a
 * limited time. The finished draft is a plain value, from which operation builds the send
 * operation.
 */
#include "media/chat_media_draft.h"

#include "base/api_exception.h"
#include "base/async.h"
#include "base/bounded_wait.h"
#include "base/errors.h"
#include "messaging/send_operations.h"
#include "model/document_types.h"
#include "platform/notifications_channel.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QVariantMap>

#include <cmath>

namespace kavo {
namespace {

// The shortest duration that validation accepts. It lets a video through the first check, and a
// known duration below it is treated as absent.
constexpr std::chrono::microseconds firstPassDuration{1};

[[noreturn]] void unavailable()
{
    throw ApiException("Media is unavailable");
}

// The lower-cased extension of the file name alone: a dot in a folder name never decides it.
QString fileExtension(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // "clip.final.MOV" gives ".mov"; a name without a dot gives an empty string, which matches no
    // table entry.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

// The extension decides first, whatever the kind; the kind only picks the fallback, MP4 for a
// video and JPEG for anything else.
QString pictureOrVideoMime(const QString& path, MessageKind kind)
{
    static const QHash<QString, QString> types{
        {QStringLiteral(".png"), QStringLiteral("image/png")},   {QStringLiteral(".webp"), QStringLiteral("image/webp")},
        {QStringLiteral(".gif"), QStringLiteral("image/gif")},   {QStringLiteral(".heic"), QStringLiteral("image/heic")},
        {QStringLiteral(".heif"), QStringLiteral("image/heif")}, {QStringLiteral(".mov"), QStringLiteral("video/quicktime")},
        {QStringLiteral(".webm"), QStringLiteral("video/webm")},
    };
    const auto found = types.constFind(fileExtension(path));
    if (found != types.constEnd()) return *found;
    return kind == MessageKind::video ? QStringLiteral("video/mp4") : QStringLiteral("image/jpeg");
}

QCoro::Task<std::chrono::milliseconds> durationFromPlayer(QString path, VideoDurationSource source)
{
    if (!source.players || !source.clock) unavailable();
    std::unique_ptr<VideoPlayer> player = source.players(path);
    if (!player) unavailable();
    // The opening is shared because it is awaited twice: once with a time limit, which tells only
    // whether it ended, and once through join, which brings out its failure.
    const SharedTask<void> opening(player->initialize());
    auto waiting = endsWithin(*source.clock, opening, VideoDurationSource::playerWait);
    const bool opened = co_await std::move(waiting);
    // A player that never finishes opening would keep the attachment busy for good.
    if (!opened) unavailable();
    auto joined = opening.join();
    co_await std::move(joined); // a failure releases the player on the way out
    co_return std::chrono::milliseconds(player->durationMs());
}

} // namespace

void validateChatMedia(std::int64_t sizeBytes, MessageKind kind, std::optional<std::chrono::microseconds> duration)
{
    if (kind != MessageKind::image && kind != MessageKind::video && kind != MessageKind::file)
        throw ArgumentError("Invalid argument (kind): " + toWire(kind).toStdString());
    if (sizeBytes < 1) unavailable();
    if (kind == MessageKind::file && sizeBytes > chatDocumentByteLimit) throw ApiException("Encrypted document is too large");
    // A duration is required for videos alone; for other kinds it is ignored.
    if (kind == MessageKind::video && (!duration || duration->count() <= 0)) unavailable();
}

// A video or image MIME type wins over the extension. A file with any other type is judged by
// name, so "clip.mkv" is a video and an unknown extension counts as an image; the answer is never
// a document.
MessageKind chatPickedMediaKind(const PickedMediaFile& picked)
{
    const QString mime = picked.mimeType.value_or(QString());
    if (mime.startsWith(QStringLiteral("video/"))) return MessageKind::video;
    if (mime.startsWith(QStringLiteral("image/"))) return MessageKind::image;
    static const QSet<QString> videos{QStringLiteral(".mp4"), QStringLiteral(".mov"), QStringLiteral(".m4v"),
                                      QStringLiteral(".webm"), QStringLiteral(".3gp"), QStringLiteral(".avi"),
                                      QStringLiteral(".mkv")};
    // The path is consulted only if the name is empty, not when the name lacks an extension.
    const QString name = picked.name.isEmpty() ? picked.path : picked.name;
    return videos.contains(fileExtension(name)) ? MessageKind::video : MessageKind::image;
}

QCoro::Task<std::chrono::milliseconds> readChatVideoDuration(QString path, VideoDurationSource source)
{
    QVariant reply;
    if (source.channel) {
        QVariantMap arguments;
        arguments.insert(QStringLiteral("path"), path);
        try {
            // The call is made before it is awaited: no temporary lives across the suspension.
            auto asking = source.channel->invoke(QStringLiteral("readVideoDuration"), QVariant(arguments));
            reply = co_await std::move(asking);
        } catch (const MissingPluginError&) {
            // A platform without this method is treated like an empty reply and leads to the
            // player. Other errors of the call reach the caller.
            reply = QVariant();
        }
    }
    if (reply.isValid() && !reply.isNull()) {
        bool number = false;
        const double ms = reply.toDouble(&number);
        const bool numeric = reply.typeId() != QMetaType::QString && number;
        if (!numeric || !std::isfinite(ms) || ms < 1) unavailable();
        // Fractions are dropped: 1533.7 becomes 1533 ms. The checks above make sure the value is
        // finite and at least 1 before the cast.
        co_return std::chrono::milliseconds(std::int64_t(std::floor(ms)));
    }
    auto playing = durationFromPlayer(std::move(path), std::move(source));
    co_return co_await std::move(playing);
}

QCoro::Task<ChatMediaDraft> ChatMediaDraft::prepare(PickedMediaFile picked, MessageKind kind, VideoDurationSource source,
                                                    bool deleteSourceWhenDone,
                                                    std::optional<std::chrono::microseconds> knownDuration)
{
    const QFileInfo info(picked.path);
    // A missing file or a folder counts as size 0, which the validation below refuses.
    const std::int64_t sizeBytes = info.isFile() ? info.size() : 0;
    validateChatMedia(sizeBytes, kind, firstPassDuration);
    std::optional<std::chrono::microseconds> duration;
    if (kind == MessageKind::video) {
        if (knownDuration && *knownDuration >= firstPassDuration) {
            duration = knownDuration;
        } else {
            auto reading = readChatVideoDuration(picked.path, std::move(source));
            const std::chrono::milliseconds read = co_await std::move(reading);
            duration = std::chrono::duration_cast<std::chrono::microseconds>(read);
        }
    }
    // A player that reports zero milliseconds is caught here.
    validateChatMedia(sizeBytes, kind, duration);
    QString mimeType;
    if (kind == MessageKind::file)
        mimeType = documentMimeType(info.fileName());
    else if (picked.mimeType && !picked.mimeType->isEmpty())
        mimeType = *picked.mimeType;
    else
        mimeType = pictureOrVideoMime(picked.path, kind);
    co_return ChatMediaDraft{picked.path, kind, mimeType, picked.name, duration, sizeBytes, deleteSourceWhenDone, false};
}

std::shared_ptr<MediaSendOperation> ChatMediaDraft::operation(bool burnAfterRead) const
{
    std::optional<std::int64_t> durationMs;
    // Division truncates to whole milliseconds: 1999 microseconds become 1.
    if (knownDuration) durationMs = knownDuration->count() / 1000;
    auto send = std::make_shared<MediaSendOperation>(burnAfterRead, kind, mimeType, name, file, durationMs, deleteSourceWhenDone);
    send->original = original;
    return send;
}

ChatMediaDraft ChatMediaDraft::withOriginal(bool value) const
{
    ChatMediaDraft copy = *this;
    copy.original = value;
    return copy;
}

} // namespace kavo
