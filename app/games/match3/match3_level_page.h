// One level of the solo road: the play view with the restart control, the result overlay, and the guard
// that asks before a try in progress is left.
#pragma once

#include "base/life_guard.h"
#include "games/match3/match3_board.h"
#include "games/match3/match3_hud.h"
#include "games/match3/match3_play_view.h"
#include "games/match3/match3_level_pack.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>

class QVBoxLayout;
class QPushButton;

namespace kavo::match3 {

struct Match3Solo;
class Match3Game;
class M3Backdrop;

class Match3LevelPage final : public QWidget {
    Q_OBJECT
public:
    Match3LevelPage(Match3Solo& solo, std::shared_ptr<const Match3LevelPack> pack, int level, QWidget* parent = nullptr);
    ~Match3LevelPage() override;

    [[nodiscard]] int level() const { return level_; }
    [[nodiscard]] int tries() const { return tries_; }
    [[nodiscard]] int movesMade() const { return movesMade_; }
    [[nodiscard]] std::uint32_t seed() const { return seed_; }
    [[nodiscard]] Match3Game* game() const;
    [[nodiscard]] Match3Board* board() const;
    [[nodiscard]] Match3PlayView* playView() const { return view_; }
    [[nodiscard]] bool ended() const { return ended_; }
    [[nodiscard]] bool newBest() const { return newBest_; }
    [[nodiscard]] bool guided() const;
    [[nodiscard]] QWidget* resultPanel() const { return result_; }
    [[nodiscard]] M3HudPanel* hud() const;

    // The navigator asks the route's page before a back: the page wrapped for the navigator, or this one.
    void guardBack(QWidget* route);

    // A new try on a new seed; the try left behind is not recorded.
    void retry();
    // Whether the page may go: at once before the first move and after the end, otherwise when the player
    // confirms leaving the try unsaved.
    QCoro::Task<bool> askLeave();
    // The next level in this page, or the way back to the map after the last one.
    void next();

private:
    void startTry();
    void onEnded();
    void showResult();
    void leave();

    Match3Solo& solo_;
    std::shared_ptr<const Match3LevelPack> pack_;
    int level_;
    int tries_ = 0;
    int movesMade_ = 0;
    bool ended_ = false;
    bool newBest_ = false;
    std::uint32_t seed_ = 0;
    QWidget* body_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    Match3PlayView* view_ = nullptr;
    QPushButton* restart_ = nullptr;
    QWidget* result_ = nullptr;
    LifeGuard life_;
};

} // namespace kavo::match3
