/*
 * Fills the conversation's hooks for voice messages with the bar, the transcript and the
 * transcription entries. The transcript hooks look up the voice feature each time they are called,
 * so without one they find nothing and hide nothing. Transcripts are addressed by the message id
 * together with a key made from its content, and reading and hiding must use the same pair.
 */
#include "voice/voice_neighbours.h"

#include "base/async.h"
#include "conversation/conversation_neighbours.h"
#include "model/chat_message.h"
#include "session/app_state.h"
#include "voice/voice_feature.h"
#include "voice/voice_message_bar.h"
#include "voice/voice_transcript_store.h"
#include "voice/voice_transcription.h"
#include "voice/voice_transcription_ui.h"

#include <QApplication>
#include <QWidget>

namespace kavo {

QWidget* voiceMenuContext()
{
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    if (QWidget* active = QApplication::activeWindow()) return active;
    // Reached when no window of the program is active; with no visible window either, the result
    // is null.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) return top;
    return nullptr;
}

void registerVoiceNeighbours(AppState& state)
{
    amendConversationNeighbours(state, [](ConversationNeighbours& n) {
        n.voiceBar = [](AppState& state, const ChatMessage& message, std::function<QRgb(const VeradTokens&)> color,
                        std::function<void()> onOpened) -> QWidget* {
            // The bar is made without a parent, so the caller has to place it in a widget or
            // delete it.
            return new VoiceMessageBar(state, message, std::move(color), std::move(onOpened));
        };
        n.canTranscribe = [](const ChatMessage& message) { return canTranscribeVoiceMessage(message); };
        n.transcriptLabel = [](const AppState& state, const QString& key) { return voiceTranscriptionText(state, key); };
        n.transcript = [](const AppState& state, const ChatMessage& message) -> std::optional<VoiceTranscript> {
            VoiceFeature* feature = VoiceFeature::of(state);
            if (!feature) return std::nullopt;
            const std::optional<StoredVoiceTranscript> entry =
                feature->transcripts().lookup(message.id, voiceMessageContentKey(message));
            if (!entry) return std::nullopt;
            // A hidden transcript is still returned, with its flag, so the caller can tell it from
            // one that does not exist.
            return VoiceTranscript{entry->text, entry->hidden};
        };
        n.hideTranscript = [](AppState& state, const ChatMessage& message) {
            if (VoiceFeature* feature = VoiceFeature::of(state))
                feature->transcripts().hide(message.id, voiceMessageContentKey(message));
        };
        n.transcribe = [](AppState& state, const ChatMessage& message, std::function<void()> onOpened) {
            QWidget* context = voiceMenuContext();
            // The transcription is shown over a widget, so without one it is not started.
            if (!context) return;
            fireAndForget(transcribeVoiceWithModelConsent(context, state, message, std::move(onOpened)), "a voice transcription");
        };
    });
}

} // namespace kavo
