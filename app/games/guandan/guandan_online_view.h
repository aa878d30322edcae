// The online guandan screen: the top bar with the tracker switch and auto-play, the coaching tip, and the
// table with the level bar, the three seats, the own seat chip, the tribute panel, the hand-over banner,
// the four played-card slots, the own hand (a face-down hand for a spectator), the tools, the action row
// with its reading chooser, the auto-play banner, the toast and the flights. P plays, Space passes, H
// hints, G gives, N asks for the next hand.
#pragma once

#include "games/guandan/gd_hand_layout.h"
#include "games/guandan/guandan_online_state.h"
#include "games/shell/game_coach_tip.h"

#include <QPointer>

#include <map>

namespace kavo {
class GameRulesSheets;
}

namespace kavo::guandan {

class GdHandView;
class GdTableLayout;

struct GdOnlineServices {
    GameFeedback* feedback = nullptr;
    Clock& clock; // the builder's: the turn timers run on it
    GameCoachTip::StoreOpener store; // the tip's and the two switches'; empty: no tip, defaults
    const GameRulesSheets* rules = nullptr; // looked up when opened: the sheet may come later
};

class GuandanOnlineView final : public GameOnlineView {
    Q_OBJECT
public:
    GuandanOnlineView(const GameOnlineContract& contract, GdOnlineServices services, QWidget* parent = nullptr);
    ~GuandanOnlineView() override;

    void setContract(const GameOnlineContract& contract) override;
    [[nodiscard]] GuandanOnlineViewState& state() const { return *state_; }
    [[nodiscard]] GdTableLayout* table() const { return table_; }
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] QString teamLabel(int team) const;
    [[nodiscard]] std::optional<QString> placeLabel(int seat) const;
    [[nodiscard]] std::optional<QString> centerText() const;
    // The prompt under the action row; none without one.
    [[nodiscard]] std::optional<QString> prompt() const;
    [[nodiscard]] bool wide() const;
    // The keyed action button of the current build ("gd-play", "gd-pass", ...), or none.
    [[nodiscard]] QWidget* keyed(const QString& key) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();
    void openRules(const std::optional<QString>& page);
    [[nodiscard]] QWidget* build();
    [[nodiscard]] QWidget* levelBar(QWidget* parent);
    [[nodiscard]] QWidget* middle(QWidget* parent);
    [[nodiscard]] QWidget* tributeRow(int payer, std::optional<int> target, std::optional<int> tributeCard,
                                      std::optional<int> returnCard, bool known, QWidget* parent);
    [[nodiscard]] QWidget* center(QWidget* parent);
    [[nodiscard]] QWidget* seat(GdSpot spot, QWidget* parent);
    [[nodiscard]] QWidget* mySeatChip(QWidget* parent);
    [[nodiscard]] QWidget* slot(GdSpot spot, const cards::DdzTrickArea& area, QWidget* parent);
    [[nodiscard]] QWidget* played(const std::vector<int>& cards, const std::optional<GdCombo>& reading,
                                  const cards::DdzTrickArea& area, bool own);
    [[nodiscard]] QWidget* hand(const GdHandLayout& layout, QWidget* parent);
    [[nodiscard]] QWidget* faceDownHand(const GdHandLayout& layout, std::optional<int> count, bool hidden, QWidget* parent);
    [[nodiscard]] QWidget* banner(QWidget* parent);
    [[nodiscard]] QWidget* tools(QWidget* parent);
    [[nodiscard]] QWidget* actions(QWidget* parent);
    [[nodiscard]] QWidget* readingChooser(const GdSelectionCheck& check);
    [[nodiscard]] QWidget* withClock(const std::vector<QWidget*>& buttons, const std::optional<QString>& prompt, QWidget* above,
                                     QWidget* parent);
    [[nodiscard]] QWidget* spectatorActions(QWidget* parent);
    [[nodiscard]] QWidget* status(const QString& text, QWidget* parent);
    [[nodiscard]] QWidget* button(const QString& text, std::function<void()> onPressed, QRgb color, QRgb ink, const QString& key);

    GdOnlineServices services_;
    GuandanOnlineViewState* state_;
    QWidget* content_ = nullptr;
    GdTableLayout* table_ = nullptr;
    QPointer<GdHandView> hand_;
    int dealtSerial_ = 0;
    bool focusHand_ = false;
    // The key of what each slot showed last: the same key is the same entrance.
    std::map<GdSpot, QString> shownKeys_;
    int generation_ = 0;
    // The keyed buttons of this build, by key.
    std::map<QString, QPointer<QWidget>> buttons_;
    // The hand as prepared for this rebuild.
    std::vector<int> shown_;
    std::vector<std::vector<int>> columns_;
    std::vector<int> order_;
};

void registerGuandanOnlineView(GameOnlineViews& views, GdOnlineServices services);

} // namespace kavo::guandan
