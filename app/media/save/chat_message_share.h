// Sharing a message to another program through the system share sheet, only after the user confirmed that
// another program may keep a copy: a media message's decrypted file under a safe form of the name it was
// sent with, or a text message's text without its reply marker. A read-once message past its deadline,
// withdrawn media, a lock or a changed session share nothing.
#pragma once

#include "media/save/media_save.h"

namespace kavo {

// The name the file is shared under: the base name of the sent name (else of the decrypted file), made safe,
// with the extension of the ready copy for pictures and videos.
[[nodiscard]] QString sharedMediaFileName(const ChatMessage& message, const QString& decryptedPath);

QCoro::Task<void> shareChatMessage(QWidget* context, AppState& state, ChatMessage message, MediaSaveServices services);

} // namespace kavo
