// The live game card that stands in for a card message: it loads the linked room through the room cache,
// keeps it current while the room waits or plays and the card is in front, turns into the plain message
// when the room belongs elsewhere, folds an older result card of the same room, and draws the cover,
// status, seats or outcome with one action (join, continue, view) run by its button, a tap, Enter or Space.
#pragma once

#include "base/clock.h"
#include "base/json.h"
#include "conversation/game_card_host.h"
#include "games/chat/game_card.h"
#include "games/chat/game_chat_card_state.h"
#include "games/chat/game_chat_rooms.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace kavo {

class AppState;
class VeradLongPress;

class GameChatCardBubble final : public GameCardView {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds livePeriod{20};
    static constexpr std::chrono::seconds energySavingPeriod{45};
    static constexpr std::chrono::seconds failedPeriod{30};
    static constexpr double maxWidth = 280;

    GameChatCardBubble(AppState& state, GameCardHost& host, GameCardLink link, QWidget* parent = nullptr);
    ~GameChatCardBubble() override;

    // The host's message or place changed: the same link and message keep the room, anything else starts
    // over (loading).
    void hostChanged() override;

    [[nodiscard]] const GameCardLink& link() const { return link_; }
    [[nodiscard]] GameChatRoomStatus status() const;
    [[nodiscard]] const std::optional<GameChatRoomResult>& snapshot() const { return snapshot_; }
    [[nodiscard]] bool joining() const { return joining_; }
    [[nodiscard]] bool folded() const;
    [[nodiscard]] bool showsPlain() const { return showPlain_; }
    [[nodiscard]] GameChatAction action() const;
    [[nodiscard]] int mySeat() const { return gameChatMySeat(room()); }
    [[nodiscard]] QString conversation() const;
    [[nodiscard]] std::optional<QString> groupId() const;
    // "game name. status. caption": the card's accessible name.
    [[nodiscard]] QString accessibleLabel() const;
    [[nodiscard]] QString statusLabel() const;
    // The description the cover is drawn from.
    [[nodiscard]] Json artGame() const;
    [[nodiscard]] QString seatName(int seat) const;
    [[nodiscard]] QWidget* seatAvatar(int seat, double size, QWidget* parent) const;
    // The next refresh is armed.
    [[nodiscard]] bool refreshArmed() const { return timer_.isActive(); }

    // The tap, the button, Enter and Space; awaitable by tests.
    QCoro::Task<void> primary();
    QCoro::Task<void> load(bool force = false);

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] const std::optional<Json>& room() const;
    [[nodiscard]] bool failedSend() const;
    [[nodiscard]] int cardWidth(int width) const;
    void start();
    void schedule();
    void tick();
    void rebuild();
    [[nodiscard]] QWidget* fullCard(QWidget* parent);
    [[nodiscard]] QWidget* foldedCard(QWidget* parent);
    [[nodiscard]] QWidget* genericBody(QWidget* parent);
    [[nodiscard]] QWidget* seatsRow(QWidget* parent);
    [[nodiscard]] QWidget* actionButton(QWidget* parent);
    QCoro::Task<void> join();
    QCoro::Task<void> open(bool recorded = false);
    [[nodiscard]] bool routeCurrent() const;
    void layoutCard();

    AppState& state_;
    GameCardHost& host_;
    GameCardLink link_;
    QString messageId_;
    std::optional<GameChatRoomResult> snapshot_;
    ClockTimer timer_;
    int generation_ = 0;
    bool joining_ = false;
    bool showPlain_ = false;
    // The result card was noted as present in its conversation (after its room passed the binding check).
    bool resultNoted_ = false;
    bool pressed_ = false;
    bool menuOpened_ = false;
    bool lastFolded_ = false;
    QWidget* shell_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* retry_ = nullptr;
    QWidget* veil_ = nullptr;
    VeradLongPress* press_ = nullptr;
};

} // namespace kavo
