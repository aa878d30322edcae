/*
 * Decides whether a voice message can be transcribed, names its content by a key and hands the
 * transcript store a request bound to the present session. transcribeVoiceMessage() notes the lock
 * generation, the session generation and the token, and builds one check, isCurrent, from them.
 * That check is copied into the callback that supplies the audio path and the one that runs on
 * completion, and it also goes to the store. A request therefore stops having an effect here once
 * the app locks, the session changes or the page is left.
 */
#include "voice/voice_transcription.h"

#include "base/api_exception.h"
#include "base/clock.h"
#include "base/errors.h"
#include "base/json.h"
#include "conversation/conversation_neighbours.h"
#include "model/chat_message.h"
#include "session/app_state.h"
#include "voice/voice_feature.h"
#include "voice/voice_transcript_store.h"

#include <QFileInfo>
#include <QPointer>

namespace kavo {

bool canTranscribeVoiceMessage(const ChatMessage& message)
{
    if (!isVoiceMessage(message)) return false;
    return message.status != QLatin1String("recalled") && message.status != QLatin1String("sending") &&
           message.status != QLatin1String("failed");
}

QString voiceMessageContentKey(const ChatMessage& message)
{
    // A JSON array keeps the fields apart whatever characters they hold, and null stays different
    // from an empty hash. A message from peer p1 without media and with the preview /a.ogg starts
    // as ["p1","/a.ogg",null. The transcript line looks its entry up by this same key, so a change
    // here affects requests and lookups alike.
    Json key = Json::array();
    key.push_back(message.peerId.toStdString());
    const bool withMediaId = message.media && !message.media->mediaId.isEmpty();
    key.push_back((withMediaId ? message.media->mediaId : message.mediaPreviewPath.value_or(QString())).toStdString());
    if (message.media)
        key.push_back(message.media->encryptedSha256.toStdString());
    else
        key.push_back(nullptr);
    key.push_back(message.createdAt.toIso().toStdString());
    return QString::fromStdString(key.dump());
}

QCoro::Task<void> transcribeVoiceMessage(AppState& state, ChatMessage message,
                                         std::function<void(const VoiceModelsNeedDownload&)> onModelsNeeded,
                                         std::function<void()> onOpened, std::function<bool()> routeIsCurrent)
{
    if (!canTranscribeVoiceMessage(message)) co_return;
    VoiceFeature* feature = VoiceFeature::of(state);
    if (!feature) co_return;
    const QPointer<AppState> live(&state);
    const QPointer<VoiceFeature> voice(feature);
    const std::uint64_t lock = state.lockGeneration().current();
    const std::uint64_t account = state.sessionGeneration().current();
    const std::optional<QString> token = state.session().token;
    const QString messageId = message.id;
    const bool readOnce = message.burnAfterRead;
    auto isCurrent = [live, voice, lock, account, token, messageId, readOnce, routeIsCurrent]() -> bool {
        // The pointers are tested first because the rest of the check goes through them.
        if (!live || !voice || live->disposed() || !live->lock().foreground || live->locked()) return false;
        if (voice->callActive()) return false;
        if (!live->lockGeneration().is(lock) || !live->sessionGeneration().is(account) || live->session().token != token)
            return false;
        const VoiceServices& services = voice->services();
        if (services.mediaInvalidated && services.mediaInvalidated(messageId)) return false;
        if (routeIsCurrent && !routeIsCurrent()) return false;
        if (readOnce && services.readDeleteDeadline) {
            // No deadline lets the request go on; a deadline equal to the present microsecond
            // already counts as past.
            const std::optional<Timestamp> deadline = services.readDeleteDeadline(messageId);
            if (deadline && deadline->micros() <= live->clock().now().micros()) return false;
        }
        return true;
    };
    auto onDone = [voice, message, isCurrent, onOpened]() -> QCoro::Task<void> {
        if (!isCurrent()) co_return;
        if (message.hasMediaAttachment() && voice && voice->services().startMediaReadDeleteCountdown) {
            auto opening = voice->services().startMediaReadDeleteCountdown(message, isCurrent, 10);
            co_await std::move(opening);
        }
        // The countdown may have suspended this task for a while, so the check is repeated before
        // onOpened runs.
        if (isCurrent() && onOpened) onOpened();
    };
    auto audioPath = [voice, message, isCurrent]() -> QCoro::Task<QString> {
        if (!isCurrent()) throw StateError("Voice access is no longer current");
        // The preview path is used when a regular file is there at this moment; otherwise the
        // media service has to supply one.
        if (message.mediaPreviewPath && QFileInfo(*message.mediaPreviewPath).isFile()) co_return *message.mediaPreviewPath;
        if (!voice || !voice->services().ensureMediaAvailable) throw ApiException("Media is unavailable");
        auto ensuring = voice->services().ensureMediaAvailable(message);
        co_return co_await std::move(ensuring);
    };
    // onDone and audioPath already hold their own copies of isCurrent, so it can be moved from
    // here.
    auto requesting = feature->transcripts().request(std::move(onDone), state.resources().conserveEnergy,
                                                     voiceMessageContentKey(message), messageId, std::move(isCurrent),
                                                     std::move(onModelsNeeded), std::move(audioPath));
    co_await std::move(requesting);
}

} // namespace kavo
