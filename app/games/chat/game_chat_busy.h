// The busy card of a launch: a modal overlay of the window's overlay host whose veil ignores clicks and
// the back keys, with a progress line and, while a photo is sent, a cancel button. The flow that shows it
// closes it on every way out.
#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace kavo {

class GameChatBusyOverlay;

class GameChatBusy final {
public:
    // Shows the card over the context's whole window.
    static GameChatBusy show(QWidget* context, const QString& text);

    GameChatBusy(GameChatBusy&&) noexcept = default;
    GameChatBusy& operator=(GameChatBusy&&) noexcept = default;
    ~GameChatBusy();

    // Replaces the progress text; nothing once closed.
    void setText(const QString& text);
    // A cancel button with the label, or none when onPressed is empty; nothing once closed.
    void cancelable(const QString& label, std::function<void()> onPressed);
    // Removes the overlay; a second close does nothing.
    void close();
    [[nodiscard]] bool closed() const { return closed_; }
    [[nodiscard]] QString text() const;

private:
    GameChatBusy() = default;
    QPointer<GameChatBusyOverlay> overlay_;
    bool closed_ = false;
};

} // namespace kavo
