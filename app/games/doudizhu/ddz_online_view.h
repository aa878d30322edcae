// The online doudizhu screen: the top bar with its subtitle and the trust button, the coach tip, and the
// table drawn from the controller's state — the opponents, the bottom cards with base and multiplier, the
// three trick slots, the own hand (a watched seat's face down), the own seat chip, the action row of the
// phase, the trusted banner, the card tracker, the effects and the toast. P plays, H hints, Space passes.
#pragma once

#include "games/doudizhu/ddz_online_row.h"
#include "games/doudizhu/ddz_online_state.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_online_views.h"

#include <QPointer>

#include <array>
#include <map>
#include <memory>

namespace kavo {
class GameTopBar;
}

namespace kavo::doudizhu {

class DdzTableLayout;

struct DdzOnlineServices {
    GameFeedback* feedback = nullptr;
    Clock* clock = nullptr;
    GameCoachTip::StoreOpener store;
};

class DdzOnlineView final : public GameOnlineView {
public:
    DdzOnlineView(const GameOnlineContract& contract, DdzOnlineServices services, QWidget* parent = nullptr);
    ~DdzOnlineView() override;

    void setContract(const GameOnlineContract& contract) override;
    [[nodiscard]] DdzOnlineState& state() { return *state_; }
    [[nodiscard]] DdzTableLayout* table() const { return table_; }
    [[nodiscard]] GameTopBar* topBar() const { return topBar_; }

    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] static bool v2Round(const DdzView& view);
    [[nodiscard]] static QString signedText(int value);
    // "×" and 2 to the number of grabs while bidding, else the multiplier's total; none without one.
    [[nodiscard]] static std::optional<QString> multiplierText(const DdzView& view);
    [[nodiscard]] std::optional<cards::DdzHat> hatOf(int seat) const;
    [[nodiscard]] std::optional<QString> reasonText(const DdzSelectionCheck& check) const;
    [[nodiscard]] QString bidText(const DdzBidEvent& event) const;
    [[nodiscard]] std::optional<std::map<int, int>> trackerCounts() const;
    [[nodiscard]] int left() const { return (state_->me() + 2) % 3; }
    [[nodiscard]] int right() const { return (state_->me() + 1) % 3; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();
    [[nodiscard]] bool wide() const;
    [[nodiscard]] std::vector<int> shownHand() const;
    [[nodiscard]] QWidget* opponent(int seat, QWidget* parent);
    [[nodiscard]] QWidget* slot(int seat, const cards::DdzTrickArea& area, QPointF from, QWidget* parent);
    [[nodiscard]] QWidget* faceDownHand(const cards::DdzHandLayout& layout, int count, QWidget* parent);
    [[nodiscard]] QWidget* mySeatChip(QWidget* parent);
    [[nodiscard]] QWidget* banner(QWidget* parent);
    [[nodiscard]] QWidget* actions(QWidget* parent);
    [[nodiscard]] QWidget* spectatorActions(QWidget* parent);
    [[nodiscard]] QWidget* withClock(std::vector<QWidget*> buttons, const std::optional<QString>& prompt, QWidget* parent);
    [[nodiscard]] QWidget* button(const QString& text, std::function<void()> onPressed, QRgb fill, QRgb ink,
                                  const QString& key, bool busyBlocks = true);
    [[nodiscard]] QString text(const QString& key, const GameTextArgs& args = {}) const;
    QCoro::Task<void> runResult(bool cue);
    void runAction(QCoro::Task<void> task);

    DdzOnlineServices services_;
    std::unique_ptr<DdzOnlineState> state_;
    GameTopBar* topBar_ = nullptr;
    QWidget* trustButton_ = nullptr;
    GameCoachTip* tip_ = nullptr;
    QWidget* body_ = nullptr;
    DdzTableLayout* table_ = nullptr;
    std::map<QString, QPointer<DdzActionButton>> buttons_; // the row's buttons of the last build, by key
    struct SlotShown {
        QString id;
        QSizeF area;
        QPointer<QWidget> widget;
    };
    std::array<SlotShown, 3> slots_; // each seat's trick slot of the last build
    QPointer<QWidget> handView_;  // the own hand of the last build
    int dealtSerial_ = 0;         // the deal the hand has shown its deal for
    bool building_ = false;
    LifeGuard life_;
};

void registerDdzOnlineView(GameOnlineViews& views, DdzOnlineServices services);

} // namespace kavo::doudizhu
