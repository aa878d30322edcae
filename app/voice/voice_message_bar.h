// The player of one voice message, in its bubble and in the recorder sheet: one message plays at a time in
// the whole program, a read-once one is opened by playing it, and playback pauses in the background, while
// locked, during a call and under another page. The message's transcript line sits below it.
#pragma once

#include "model/chat_message.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QRgb>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace kavo {

class VeradTokens;

class AppState;
class AudioPlayer;
class VeradNavigator;
class VoiceIconButton;
class VoiceTranscriptText;

// The one value of a program naming the voice message that may play; whoever sets it last plays.
class PlayingVoice final : public QObject {
    Q_OBJECT
public:
    // The state's value, made on first use.
    [[nodiscard]] static std::shared_ptr<PlayingVoice> of(AppState& state);
    [[nodiscard]] const std::optional<QString>& id() const { return id_; }
    void set(std::optional<QString> id);

signals:
    void changed();

private:
    std::optional<QString> id_;
};

class VoiceMessageBar final : public QWidget {
    Q_OBJECT
public:
    // The colour is read from the theme scope the bar stands in, again whenever that theme changes.
    VoiceMessageBar(AppState& state, ChatMessage message, std::function<QRgb(const VeradTokens&)> color,
                    std::function<void()> onOpened = {},
                    QWidget* parent = nullptr);
    ~VoiceMessageBar() override;

    // In front, unlocked, its page on top and no call.
    [[nodiscard]] bool mayPlay() const;
    [[nodiscard]] bool playing() const { return playing_; }
    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] bool hasPlayer() const { return player_ != nullptr; }
    [[nodiscard]] const ChatMessage& message() const { return message_; }
    // The play button's action.
    void toggle();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    static QCoro::Task<void> play(QPointer<VoiceMessageBar> self);
    void visibility();
    void watchPages();
    void releasePlayer();
    void refreshLook();
    void restyle();
    void playerChanged();
    void showPosition();
    void showFailure(const std::exception_ptr& failure);

    QPointer<AppState> state_;
    std::shared_ptr<PlayingVoice> playingVoice_;
    ChatMessage message_;
    std::function<QRgb(const VeradTokens&)> colorOf_;
    QRgb color_;
    std::function<void()> onOpened_;
    std::unique_ptr<AudioPlayer> player_;
    bool busy_ = false;
    bool playing_ = false;
    std::uint64_t generation_ = 0;
    VoiceIconButton* button_;
    QLabel* title_;
    QLabel* duration_ = nullptr;
    VoiceTranscriptText* transcript_;
    QList<QPointer<VeradNavigator>> navigators_;
};

} // namespace kavo
