// What a user sees of transcription: the entry the menu and the retry line call, the dialog that asks to
// download the speech models, the transcript line under a voice message's player and the texts of all of
// them.
#pragma once

#include "model/chat_message.h"
#include "texts/app_language.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;

namespace kavo {

class AppState;
class VoiceTranscriptStore;

// English, Japanese and Chinese; every other language reads English. An unknown key reads as itself.
[[nodiscard]] QString voiceTranscriptionText(AppLanguage language, const QString& key);
[[nodiscard]] QString voiceTranscriptionText(const AppState& state, const QString& key);
// The download's size in MB: rounded, at least 1.
[[nodiscard]] std::int64_t voiceModelsMegabytes(std::int64_t bytes);

// Transcribes the message for the page of the context while it is mounted and on top; when the models are
// missing the user is asked to download them, and a confirmed download that started tries again at once.
QCoro::Task<void> transcribeVoiceWithModelConsent(QWidget* context, AppState& state, ChatMessage message,
                                                  std::function<void()> onOpened = {});

// The dialog "voice-models-download": true for "voice-models-now", false for "voice-models-later", none
// when it was closed otherwise. With a package named, it says how to install that package instead and
// offers only "voice-models-close" (no answer).
QCoro::Task<std::optional<bool>> showVoiceModelsDialog(QWidget* context, const AppState& state, std::int64_t bytes,
                                                       QString package = {});

// The transcript line of one message: loading, the retry row or the selectable text, hidden in the
// background, while locked, past a read-once deadline and when the store has nothing to show.
class VoiceTranscriptText final : public QWidget {
    Q_OBJECT
public:
    VoiceTranscriptText(AppState& state, ChatMessage message, QRgb color, std::function<void()> onOpened = {},
                        QWidget* parent = nullptr);
    ~VoiceTranscriptText() override;

    enum class Shown { nothing, loading, retry, text };
    [[nodiscard]] Shown shown() const { return shown_; }
    void setColor(QRgb color);

private:
    void refresh();
    void clearContent();

    QPointer<AppState> state_;
    ChatMessage message_;
    QRgb color_;
    std::function<void()> onOpened_;
    QWidget* content_ = nullptr;
    Shown shown_ = Shown::nothing;
    QString shownText_;
};

} // namespace kavo
