// What tells a voice message that can be transcribed and the content its transcript belongs to, and the
// transcription of a message bound to the session it was asked in.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace kavo {

class AppState;
class ChatMessage;
class VoiceModelsNeedDownload;

// A voice message whose status is none of "recalled", "sending" and "failed".
[[nodiscard]] bool canTranscribeVoiceMessage(const ChatMessage& message);
// The JSON text of [peer id, media id or local preview path, encrypted SHA-256 or null, creation time].
[[nodiscard]] QString voiceMessageContentKey(const ChatMessage& message);

// Transcribes the message while the session, lock and account it started in hold, the app is in front and
// unlocked, no call is active, its media is not withdrawn, the page is current and a read-once deadline is
// still ahead. Opening counts as reading: a read-once message's countdown lasts at least 10 s.
QCoro::Task<void> transcribeVoiceMessage(AppState& state, ChatMessage message,
                                         std::function<void(const VoiceModelsNeedDownload&)> onModelsNeeded,
                                         std::function<void()> onOpened, std::function<bool()> routeIsCurrent);

} // namespace kavo
