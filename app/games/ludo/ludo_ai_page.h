// The game against the computer: the set-up sheet (rule set and one to three computers, remembered in the
// preferences) and the page that plays a LudoLocalGame on the ludo table, the computers one action at a
// time, each a pause after the table finished animating.
#pragma once

#include "base/clock.h"
#include "games/ludo/ludo_local_game.h"
#include "games/shell/game_coach_tip.h"
#include "verad/verad_painted_button.h"

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {
class GameFeedback;
class Preferences;
} // namespace kavo

namespace kavo::ludo {

class LudoSettings;
class LudoTableView;

struct LudoAiChoice {
    std::string rule = "flight";
    int computers = 3;
    bool operator==(const LudoAiChoice&) const = default;
};

struct LudoAiServices {
    std::function<Preferences&()> store;  // may throw: the default choice is kept, nothing is stored
    Clock* clock = nullptr;               // empty: the system clock
    LudoLocalGame::Random random;         // empty: a generator seeded from the clock
    GameFeedback* feedback = nullptr;     // the sound and vibration switches of the settings sheet
    std::shared_ptr<LudoSettings> settings;  // quick move, loaded once; empty: one on the store per page
};

// The stored choice: an unknown rule set gives "flight", the count is clamped to 1..3; any failure of the
// store keeps the default.
[[nodiscard]] LudoAiChoice readLudoAiChoice(const std::function<Preferences&()>& store);
// Failures are ignored.
void storeLudoAiChoice(const std::function<Preferences&()>& store, const LudoAiChoice& choice);

// The set-up sheet; none when dismissed.
QCoro::Task<std::optional<LudoAiChoice>> showLudoAiSetup(QWidget* context, LudoAiChoice initial);

// Reads the choice, shows the sheet, stores the answer and pushes the page (route "ludo-ai"); completes
// when the page is closed, at once when the sheet is dismissed.
QCoro::Task<void> openLudoAi(QWidget* context, LudoAiServices services);

// One rule set's card of the sheet: four planes over its title and subtitle.
class LudoRuleCard final : public VeradPaintedButton {
    Q_OBJECT
public:
    LudoRuleCard(std::string rule, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);
    [[nodiscard]] const std::string& rule() const { return rule_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintButton(QPainter& painter) override;

private:
    std::string rule_;
};

class LudoAiPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDelay{420};

    LudoAiPage(std::string rule, int computers, std::chrono::milliseconds delay, Clock& clock,
               LudoLocalGame::Random random = {}, QWidget* parent = nullptr, std::shared_ptr<LudoSettings> settings = {},
               GameFeedback* feedback = nullptr, GameCoachTip::StoreOpener store = {});
    ~LudoAiPage() override;

    [[nodiscard]] LudoLocalGame& game() const { return *game_; }
    [[nodiscard]] LudoTableView& table() const { return *table_; }
    [[nodiscard]] bool computerPending() const { return timer_.isActive(); }

private:
    [[nodiscard]] const Json& view();
    void sync();
    void idle();
    // The local match answers at once; a page that is gone takes nothing.
    static QCoro::Task<bool> actLocally(QPointer<LudoAiPage> self, Json action);

    Clock& clock_;
    std::chrono::milliseconds delay_;
    LudoLocalGame* game_;
    Json view_;
    std::int64_t viewRevision_ = -1;
    std::shared_ptr<LudoSettings> settings_;
    GameFeedback* feedback_;
    GameCoachTip::StoreOpener store_;
    LudoTableView* table_ = nullptr;
    ClockTimer timer_;
};

} // namespace kavo::ludo
