// Completion keeps the sent original as the ready copy (staged, cleaned, length-checked, then renamed);
// discard abandons the upload and deletes the draft and the owned files.
#include "messaging/media_completion.h"

#include "base/errors.h"
#include "base/json.h"
#include "messaging/media_availability.h"
#include "messaging/media_ports.h"
#include "messaging/media_upload.h"
#include "messaging/send_operations.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "store/media_cleanup.h"
#include "session/session_client.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace kavo {
namespace {

// A path from a stored row may name any file; only the program's own media folders are touched.
void removeOwnedFile(const StandardFolders& folders, const QString& path)
{
    if (store::isInsideMediaFolders(folders, path)) QFile::remove(path);
}

} // namespace

MediaSendCompletion::MediaSendCompletion(AppState& state, MediaAvailability& availability,
                                         MediaCompletionServices services)
    : state_(state), availability_(availability), services_(std::move(services))
{
}

QCoro::Task<void> MediaSendCompletion::completeMediaSend(std::shared_ptr<MediaSendOperation> media)
{
    if (!media) co_return;
    releaseShownSource(*media);
    if (!media->deleteSourceWhenDone) co_return;
    const bool shown = services_.gallery && services_.gallery->gallerySourceHeld(media->source);
    co_await keepSentOriginal(media, shown || !store::isInsideMediaFolders(state_.folders(), media->source));
    deleteUnlessShown(media->source); // after a rename this finds nothing
}

QCoro::Task<void> MediaSendCompletion::keepSentOriginal(std::shared_ptr<MediaSendOperation> media, bool copy)
{
    if (!media->sentMessage || !media->sentMessage->media || !isMediaKind(media->sentMessage->kind)) co_return;
    const ChatMessage message = *media->sentMessage;
    const std::uint64_t session = state_.sessionGeneration().current();
    if (!QFileInfo(media->source).isFile()) co_return;
    QString prepared;
    try {
        prepared = availability_.preparedMediaPath(message);
    } catch (const KavoError&) {
        co_return; // no ready copy for this name; it is decrypted when needed
    }
    if (!state_.sessionGeneration().is(session) || availability_.isInvalidated(message.id) || QFile::exists(prepared))
        co_return;
    const QString staged = prepared + QStringLiteral(".preparing");
    try {
        QFile::remove(staged);
        bool placed = false;
        if (!copy) {
            std::error_code error;
            std::filesystem::rename(media->source.toStdU16String(), staged.toStdU16String(), error);
            placed = !error;
        }
        if (!placed && !QFile::copy(media->source, staged)) throw StateError("Cannot stage the sent original");
        if ((message.kind == MessageKind::image || message.kind == MessageKind::video) && services_.processing)
            (void)co_await services_.processing->mediaLocationRemovedInPlace(staged);
        if (QFileInfo(staged).size() != message.media->plaintextSize) throw FormatError("Not what was sent");
        if (!state_.sessionGeneration().is(session) || availability_.isInvalidated(message.id))
            throw StateError("Media is unavailable");
        QFile::remove(prepared);
        if (!QFile::rename(staged, prepared)) throw StateError("Cannot move the sent original into place");
    } catch (const std::exception&) {
        // The ready copy is then decrypted from the encrypted file when it is first needed.
        QFile::remove(staged);
    }
}

void MediaSendCompletion::releaseShownSource(const MediaSendOperation& media)
{
    if (media.shown && media.shownOwned) deleteUnlessShown(*media.shown);
}

void MediaSendCompletion::deleteUnlessShown(const QString& file)
{
    if (!store::isInsideMediaFolders(state_.folders(), file)) return;
    if (services_.gallery && services_.gallery->deferGallerySourceDeletion(file)) return;
    QFile::remove(file);
}

QCoro::Task<void> MediaSendCompletion::discardMediaSend(std::shared_ptr<MediaSendOperation> media)
{
    if (!media) co_return;
    // Accepted (also in an earlier run, as the stored row says): the server has it and the draft may be
    // the stored message's encrypted file.
    const bool sent = media->sentMessage || media->accepted;
    if (!sent && media->preparedMediaId && media->preparedToken
        && state_.session().token == media->preparedToken && services_.road && services_.session) {
        try {
            const ApiClient client = services_.session->sessionApi(media->preparedToken);
            (void)co_await client.del(services_.road->mediaPath(*media->preparedMediaId) + QStringLiteral("/multipart"));
        } catch (const std::exception&) {
            // The server lets an abandoned upload expire on its own.
        }
        media->preparedMediaId.reset();
        if (media->progress) media->progress->parts.clear();
    }
    if (!sent && media->draft && !media->draft->path.isEmpty()) {
        removeOwnedFile(state_.folders(), media->draft->path);
        media->draft.reset();
    }
    // The user's own file is never touched; only the outbox's copy goes.
    if (media->deleteSourceWhenDone) removeOwnedFile(state_.folders(), media->source);
    releaseShownSource(*media);
}

} // namespace kavo
