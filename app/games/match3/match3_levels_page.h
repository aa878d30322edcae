// The level map: a scrolling trail of level nodes, ten to a chapter, over the backdrop; locked levels say
// how to open them, the current one pulses, and a tapped open level starts its level page. When the pack
// cannot be read the map says so and offers to try again.
#pragma once

#include "base/clock.h"
#include "base/json.h"
#include "base/life_guard.h"
#include "games/match3/match3_level_pack.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

namespace kavo {
class GameTopBar;
} // namespace kavo

namespace kavo::match3 {

struct Match3Solo;

class Match3LevelNode final : public QAbstractButton {
    Q_OBJECT
public:
    Match3LevelNode(int level, QWidget* parent = nullptr);
    void setState(int stars, bool locked, bool current);

    [[nodiscard]] int level() const { return level_; }
    [[nodiscard]] int stars() const { return stars_; }
    [[nodiscard]] bool locked() const { return locked_; }
    [[nodiscard]] bool current() const { return current_; }
    [[nodiscard]] QSize sizeHint() const override { return {72, 88}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int level_;
    int stars_ = 0;
    bool locked_ = false;
    bool current_ = false;
};

class Match3LevelsPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 520;
    static constexpr int kBanner = 96;
    static constexpr int kHeader = 64;
    static constexpr int kRow = 96;

    // Asks for an online challenge: with the level of a start card, or none from the banner.
    using Challenge = std::function<void(std::optional<int> level)>;

    Match3LevelsPage(Match3Solo& solo, std::optional<Json> levels, QWidget* parent = nullptr, Challenge onChallenge = {});

    // The pack read again after a failure (the map's "Try again").
    void loadPack();
    // The level's start card, then its page on top of the map; locked levels only say how to open them.
    void openLevel(int level);
    ~Match3LevelsPage() override;

    [[nodiscard]] const std::vector<Match3LevelNode*>& nodes() const { return nodes_; }
    // The challenge banner, shown when the hall can create a challenge.
    [[nodiscard]] QAbstractButton* challengeBanner() const { return banner_; }
    [[nodiscard]] QScrollArea* scroller() const { return scroller_; }
    [[nodiscard]] QLabel* message() const { return message_; }
    [[nodiscard]] QPushButton* retryButton() const { return retry_; }
    [[nodiscard]] bool packShown() const { return pack_ != nullptr; }
    // The offset that brings the current level's node about 300 pixels below the top.
    [[nodiscard]] static int initialOffset(std::int64_t cleared, int levelCount);
    // The centre of the 0-based level in its chapter's body for the content width.
    [[nodiscard]] static QPointF nodeCentre(int index, double width);

private:
    void build();
    void rebuild();
    void place();
    void showError();
    QCoro::Task<void> startLevel(int level);

    Match3Solo& solo_;
    std::optional<Json> levels_;
    std::shared_ptr<const Match3LevelPack> pack_;
    GameTopBar* top_ = nullptr;
    QScrollArea* scroller_ = nullptr;
    QWidget* content_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* retry_ = nullptr;
    QLabel* snack_ = nullptr;
    ClockTimer snackTimer_;
    std::vector<Match3LevelNode*> nodes_;
    Challenge onChallenge_;
    QAbstractButton* banner_ = nullptr;
    LifeGuard life_;
};

// Pushes the map under the games' text-scale bound; levels is the hall's "levels" object of the match-3 entry.
// With create, the map offers an online challenge: it closes and asks the hall to create a room with the
// options {"level": n}, or {} without a level.
using Match3RoomCreator = std::function<void(QWidget* context, std::optional<Json> options)>;
void openMatch3Levels(QWidget* context, Match3Solo& solo, const Json& game, Match3RoomCreator create = {});

} // namespace kavo::match3
