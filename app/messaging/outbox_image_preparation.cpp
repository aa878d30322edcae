// One picture preparation of an outbox entry: two bounded steps in the staging folder, the result moved
// into the outbox's account folder, and the operation rewritten to send it.
#include "messaging/outbox_image_preparation.h"

#include "base/async.h"
#include "base/bounded_wait.h"
#include "base/clock.h"
#include "messaging/chat_outbox.h"
#include "messaging/media_names.h"
#include "messaging/media_ports.h"
#include "messaging/messaging_ports.h"
#include "messaging/outbox_entry.h"
#include "messaging/send_operations.h"
#include "model/media_attachment.h"
#include "model/media_file_name.h"
#include "platform/folders.h"
#include "session/app_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <filesystem>

namespace kavo {
namespace {

using ImageStep = SharedTask<std::optional<ChatImageResult>>;

// timedOut tells a step that ran out of time from one that ended without a result. Only the first
// leads prepareImage to its fallback; the second sends the picture as picked.
struct StepOutcome {
    std::optional<ChatImageResult> result;
    bool timedOut = false;
};

// The late result of a step that ran out of time is not wanted: its file goes when it arrives.
QCoro::Task<void> deleteLateResult(ImageStep step)
{
    try {
        const std::optional<ChatImageResult> late = co_await step.join();
        if (late) QFile::remove(late->file);
    } catch (const std::exception&) {
        // A late failure leaves nothing behind.
    }
}

// The work is wrapped in a shared task because it is joined from two places: here when it ends in
// time, and in deleteLateResult when it does not. An exception it raises in time passes on to
// prepareImage.
QCoro::Task<StepOutcome> boundedStep(Clock& clock, QCoro::Task<std::optional<ChatImageResult>> work)
{
    const ImageStep step(std::move(work));
    const bool ended = co_await endsWithin(clock, step, OutboxImagePreparation::stepTimeout);
    if (!ended) {
        // The clean-up gets its own copy of the step, since the local one ends with this return
        // while the work may still be writing its file.
        fireAndForget(deleteLateResult(step), "late image preparation");
        co_return StepOutcome{std::nullopt, true};
    }
    const std::optional<ChatImageResult> result = co_await step.join();
    co_return StepOutcome{result, false};
}

QString withoutExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot in first place is no extension: "photo.tar.png" becomes "photo.tar", but ".png" stays
    // whole instead of leaving an empty name.
    return dot > 0 ? name.left(dot) : name;
}

// Rename, or copy and delete the staged file when the rename fails (another volume); false on failure,
// with neither the half-written target nor the staged file left behind.
bool moveInto(const QString& from, const QString& to)
{
    std::error_code error;
    // With an error code, a failed rename is reported and not thrown, so the copy below can still
    // be tried.
    std::filesystem::rename(from.toStdU16String(), to.toStdU16String(), error);
    if (!error) return true;
    if (QFile::copy(from, to)) {
        QFile::remove(from);
        return true;
    }
    QFile::remove(from);
    QFile::remove(to);
    return false;
}

} // namespace

// Each of the last three arguments may be empty. Without processing, pictures go out unprepared;
// without imageMetadata, a new ratio is only kept on the operation; without temporaryFolder, the
// app's own temporary folder is used.
OutboxImagePreparation::OutboxImagePreparation(AppState& state, std::shared_ptr<MediaProcessingPort> processing,
                                               std::shared_ptr<ImageMetadataPort> imageMetadata,
                                               std::function<QString()> temporaryFolder)
    : state_(state), processing_(std::move(processing)), imageMetadata_(std::move(imageMetadata)),
      temporaryFolder_(std::move(temporaryFolder))
{
}

// Held weakly because the outbox owns this object, and a shared pointer would keep both alive for
// good. Until it is set, stillQueued answers false and so does prepareImage.
void OutboxImagePreparation::setOutbox(std::weak_ptr<ChatOutbox> outbox)
{
    outbox_ = std::move(outbox);
}

// Both parts must match later on: the same user under another session generation counts as a
// different session.
OutboxImagePreparation::Mark OutboxImagePreparation::mark() const
{
    const std::optional<UserAccount>& user = state_.session().user;
    return Mark{user ? std::optional<QString>(user->id) : std::nullopt, state_.sessionGeneration().current()};
}

// Compares the entry by identity, so another entry object stored under the same key does not
// count. The answer holds only until the next wait and has to be asked for again after it.
bool OutboxImagePreparation::stillQueued(const std::shared_ptr<OutboxEntry>& entry, const Mark& started) const
{
    const std::shared_ptr<ChatOutbox> outbox = outbox_.lock();
    return outbox && !outbox->isDisposed() && mark() == started && outbox->entry(entry->key()) == entry;
}

QString OutboxImagePreparation::preparationFolder() const
{
    const QString temporary = temporaryFolder_ ? temporaryFolder_() : state_.folders().temporary();
    return QDir(temporary).filePath(QStringLiteral("chat_image_prepare"));
}

QCoro::Task<bool> OutboxImagePreparation::prepareImage(std::shared_ptr<OutboxEntry> entry)
{
    const LifeGuard::Watch watch = life_.watch();
    const Mark started = mark();
    const std::shared_ptr<MediaSendOperation> media = entry->media;
    // With nothing to prepare, or nothing to prepare it with, the operation is left untouched and
    // may be sent as it stands.
    if (!media || !processing_) co_return stillQueued(entry, started);
    const QString folder = preparationFolder();
    std::optional<ChatImageResult> result;
    try {
        staging_.sweepOnce(folder);
        if (!QDir().mkpath(folder)) throw StateError("Cannot create the image staging folder");
        QCoro::Task<std::optional<ChatImageResult>> preparing =
            processing_->prepareChatImageFile(media->source, folder, media->original);
        const StepOutcome first = co_await boundedStep(state_.clock(), std::move(preparing));
        result = first.result;
        if (first.timedOut) {
            QCoro::Task<std::optional<ChatImageResult>> cleaning =
                processing_->chatImageWithoutLocation(media->source, folder);
            const StepOutcome fallback = co_await boundedStep(state_.clock(), std::move(cleaning));
            result = fallback.result;
        }
    } catch (const std::exception&) {
        // A failed preparation sends the picture as picked; no fallback is tried after a failure.
        result.reset();
    }
    if (!watch.alive()) co_return false;
    // The entry may have left the outbox or the session may have changed during the steps. The
    // staged copy then has no operation to belong to and is deleted.
    if (!stillQueued(entry, started)) {
        if (result) QFile::remove(result->file);
        co_return false;
    }

    std::optional<QString> preparedFile;
    if (result && !result->file.isEmpty()) {
        const std::shared_ptr<ChatOutbox> outbox = outbox_.lock();
        const std::optional<QString> accountFolder = outbox ? outbox->outboxFolder() : std::nullopt;
        // The media id becomes part of a file name, so it is checked before any path is built from
        // it. If a condition fails, the staged copy goes and the picture is sent as picked.
        if (!accountFolder || !isSafeMediaId(media->clientMediaId) || !QDir().mkpath(*accountFolder)) {
            QFile::remove(result->file);
        } else {
            const QString target = QDir(*accountFolder)
                                       .filePath(media->clientMediaId + QStringLiteral(".prepared.")
                                                 + pictureExtensionOfMime(result->mimeType));
            if (moveInto(result->file, target)) preparedFile = target;
        }
        // Once moved, the copy lies in the account folder under no operation, so it has to be
        // removed here if the entry is gone.
        if (preparedFile && !stillQueued(entry, started)) {
            QFile::remove(*preparedFile);
            co_return false;
        }
    }

    if (preparedFile) {
        // Must come before source and deleteSourceWhenDone are overwritten. Otherwise the prepared
        // copy would become the one shown, and whether the picked file is owned would be lost.
        if (!media->shown) {
            media->shown = media->source;
            media->shownOwned = media->deleteSourceWhenDone;
        }
        media->source = *preparedFile;
        media->mime = result->mimeType;
        // The name follows the new format: with "jpg" as the extension, "IMG_1.heic" becomes
        // "IMG_1.jpg".
        media->name = withoutExtension(media->name) + u'.' + pictureExtensionOfMime(result->mimeType);
        media->deleteSourceWhenDone = true;
        const std::optional<double> measured =
            result->aspectRatio() ? validMediaAspectRatio(*result->aspectRatio()) : std::nullopt;
        // A ratio within 2 % of the one known already keeps it, so the bubble does not jump.
        if (measured && (!media->aspectRatio || std::abs(*measured / *media->aspectRatio - 1.0) > 0.02)) {
            // With 1.50 known, a measured 1.52 differs by about 1.3 % and is ignored, while 1.60
            // differs by about 6.7 % and replaces it.
            media->aspectRatio = measured;
            if (imageMetadata_) imageMetadata_->remember(entry->key(), measured);
        }
        if (const std::shared_ptr<ChatOutbox> outbox = outbox_.lock()) emit outbox->changed();
    }
    // Cleared whether or not a copy was made, so a failed preparation is not asked for again. It
    // precedes noteProgress, which thus gets the operation in its final state.
    media->prepareImage = false;
    if (const std::shared_ptr<ChatOutbox> outbox = outbox_.lock()) outbox->noteProgress(media);
    // Asked once more because handlers of changed() can run inside the emit and alter the queue.
    co_return stillQueued(entry, started);
}

} // namespace kavo
