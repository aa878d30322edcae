// The online paodekuai screen: the top row with auto-play, the coaching tip and the table with the
// opponents, the own seat chip, the centre note, the own hand (a face-down fan for a spectator), the trick
// slots, the action row, the tracker, the auto-play banner, the toast and the effects; P plays, H hints.
#pragma once

#include "games/paodekuai/pdk_online_state.h"
#include "games/shell/game_coach_tip.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>
#include <map>

namespace kavo {
class GameServices;
}

namespace kavo::cards {
class DdzHandView;
}

namespace kavo::paodekuai {

struct PdkOnlineServices {
    GameFeedback* feedback = nullptr;
    Clock& clock; // the builder's: the turn timers run on it
    GameCoachTip::StoreOpener store; // the tip's; empty: no tip
};

class PdkOnlineView final : public GameOnlineView {
    Q_OBJECT
public:
    PdkOnlineView(const GameOnlineContract& contract, PdkOnlineServices services, QWidget* parent = nullptr);
    ~PdkOnlineView() override;

    void setContract(const GameOnlineContract& contract) override;
    [[nodiscard]] PdkOnlineState& state() const { return *state_; }
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] std::optional<QString> subtitleOf(int seat) const;
    [[nodiscard]] std::set<int> glow(const std::vector<int>& shown) const;
    [[nodiscard]] bool opens(int seat) const;
    // The prompt under the buttons, and whether it warns; none off the own turn.
    [[nodiscard]] std::optional<std::pair<QString, bool>> prompt() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();
    [[nodiscard]] QWidget* unavailablePage();
    [[nodiscard]] QWidget* table();
    [[nodiscard]] QWidget* opponent(int seat, QWidget* parent);
    [[nodiscard]] QWidget* seatChip(int count, QWidget* parent);
    [[nodiscard]] QWidget* banner(QWidget* parent);
    [[nodiscard]] QWidget* slot(int seat, const cards::DdzTrickArea& area, QPointF offset, QWidget* parent);
    [[nodiscard]] QWidget* mustTopNotice(double width, QWidget* parent);
    [[nodiscard]] QWidget* actions(QWidget* parent);
    [[nodiscard]] QWidget* spectatorActions(QWidget* parent);
    [[nodiscard]] QWidget* withClock(const std::vector<QWidget*>& buttons, const QString& prompt, bool warn, QWidget* parent);
    [[nodiscard]] QWidget* hand(const cards::DdzHandLayout& layout, QWidget* parent);
    [[nodiscard]] QWidget* faceDownHand(const cards::DdzHandLayout& layout, int count, QWidget* parent);
    [[nodiscard]] bool wide() const;
    void speakSeconds(QWidget* seat, const std::optional<cards::DdzCountdown>& countdown) const;

    PdkOnlineServices services_;
    PdkOnlineState* state_;
    QWidget* content_ = nullptr;
    // Kept across rebuilds so that a rebuild neither replays the deal nor loses the hand's focus.
    QPointer<cards::DdzHandView> hand_;
    // What each slot showed last, kept across rebuilds: the same key in the same area is the same entrance.
    struct HeldSlot {
        QString key;
        QPointer<QWidget> widget;
    };
    std::map<int, HeldSlot> slots_;
};

// A stadium button of the action row; drawn disabled it still answers a press through onDisabledTap.
class PdkActionButton final : public QAbstractButton {
    Q_OBJECT
public:
    PdkActionButton(const QString& text, std::function<void()> onPress, QRgb color, QRgb ink,
                    std::function<void()> onDisabledTap = {}, QWidget* parent = nullptr);
    [[nodiscard]] bool drawnEnabled() const { return bool(onPress_); }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> onPress_;
    std::function<void()> onDisabledTap_;
    QRgb color_;
    QRgb ink_;
};

void registerPdkOnlineView(GameOnlineViews& views, PdkOnlineServices services);

} // namespace kavo::paodekuai
