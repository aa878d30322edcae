/*
 * Shares one message through the device's share sheet after a confirmation. shareChatMessage
 * fetches the decrypted file for media, asks the user, then hands the file or the text to the
 * sheet. Its allowed test runs again after the decryption and after the question, since session,
 * lock, foreground, view and media can each change while the coroutine waits. A failure becomes a
 * notice, shown if the test still passes.
 */
#include "media/save/chat_message_share.h"

#include "base/async.h"
#include "base/clock.h"
#include "messaging/media_names.h"
#include "model/media_file_name.h"
#include "platform/share_sheet.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "texts/neighbour_texts.h"
#include "verad/verad_dialogs.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace kavo {
namespace {

// The settings' and the composer's texts, borrowed from their one read.
QString shareOutsideText(const AppState& state)
{
    return settingsV72Text(state.config().language(), QStringLiteral("shareOutside"));
}

QString externalFileNotice(const AppState& state)
{
    return composerText(state.config().language(), QStringLiteral("externalFileNotice"));
}

} // namespace

// Base name and extension are picked separately: a blank sent name gives way to the decrypted
// file's own name, and safeFileName receives both.
QString sharedMediaFileName(const ChatMessage& message, const QString& decryptedPath)
{
    const QString sent = message.media ? message.media->originalName : QString();
    const QString base = sent.trimmed().isEmpty() ? QFileInfo(decryptedPath).fileName() : sent;
    QString extension;
    // Pictures and videos take the same extension here as in the gallery export.
    if (message.kind == MessageKind::image || message.kind == MessageKind::video) {
        extension = mediaExportExtension(message);
    } else if (message.media) {
        try {
            extension = safeMediaExtension(*message.media);
        } catch (const std::exception&) {
            extension = QFileInfo(decryptedPath).suffix(); // the program's own ready copy names it
        }
    } else {
        extension = QFileInfo(decryptedPath).suffix();
    }
    return safeFileName(base, extension);
}

QCoro::Task<void> shareChatMessage(QWidget* context, AppState& state, ChatMessage message, MediaSaveServices services)
{
    const QPointer<QWidget> view(context);
    const QPointer<AppState> alive(&state);
    const std::optional<QString> token = state.session().token;
    // The captures are references into this coroutine's frame, so the test must not leave it. view
    // and alive come first because the later reads go through them.
    const auto allowed = [&]() {
        if (!view || !alive || alive->disposed() || alive->session().token != token) return false;
        if (!alive->lock().foreground || alive->locked()) return false;
        return mediaStillAvailable(services, message, alive->clock().now());
    };
    if (!allowed()) co_return;
    std::optional<QString> failureText;
    try {
        QString decrypted;
        if (message.isMedia()) {
            // Thrown inside the try, so an unset callback ends in the notice below and not in the
            // caller.
            if (!services.ensureMediaAvailable) throw StateError("Media is unavailable");
            QCoro::Task<QString> decrypting = services.ensureMediaAvailable(message);
            decrypted = co_await std::move(decrypting);
        }
        // The dialog takes context and state directly; this check has just shown that both still
        // exist.
        if (!allowed()) co_return;
        const LocalText t = state.t();
        VeradConfirmOptions options;
        options.key = QStringLiteral("share-confirm");
        QCoro::Task<bool> asking = showVeradConfirmDialog(
            context, shareOutsideText(state), externalFileNotice(state), t.call(QStringLiteral("cancel")),
            t.call(QStringLiteral("confirm")), options);
        const bool confirmed = co_await std::move(asking);
        if (!confirmed || !allowed()) co_return;
        const QRect box(view->mapToGlobal(QPoint(0, 0)), view->size());
        // A view without area would give an empty anchor; a 1 by 1 rectangle at the origin
        // replaces it.
        const QRect anchor = box.isEmpty() ? QRect(0, 0, 1, 1) : box;
        // This hold keeps the sheet alive while the share is awaited.
        const std::shared_ptr<ShareSheet> sheet = state.devices().shareSheet;
        if (message.isMedia()) {
            SharedFileRequest request;
            request.path = decrypted;
            request.mimeType = message.media ? message.media->mimeType : QString();
            request.fileName = sharedMediaFileName(message, decrypted);
            request.subject = request.fileName;
            QCoro::Task<void> sharing = sheet->shareFile(view->window(), anchor, std::move(request));
            co_await std::move(sharing);
        } else {
            // The body is the plain text: the reply marker was read off when the message was made.
            QCoro::Task<void> sharing = sheet->shareText(view->window(), anchor, message.body());
            co_await std::move(sharing);
        }
    } catch (const std::exception& failure) {
        // The state may have gone during a wait, so its text is read through alive.
        if (alive) failureText = alive->t().error(failure);
    }
    if (failureText && allowed())
        fireAndForget(showVeradSnackBar(view, *failureText, QString(), alive->clock()), "the share notice");
}

} // namespace kavo
