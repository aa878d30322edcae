// The card laid over a finished solo level: the veil, the card sliding up with the level, the outcome, the
// stars popping in (or the goals that were missed), the score, moves bonus and final score counting up,
// "New best!", and the buttons to go on.
#pragma once

#include "games/match3/match3_gems.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace kavo {
class GameFeedback;
class VeradAnimation;
}

namespace kavo::match3 {

class Match3Game;
class M3StarsReveal;
class M3GemRain;

class Match3ResultOverlay final : public QWidget {
public:
    static constexpr int kEntranceMs = 260;
    static constexpr int kCountMs = 660;

    struct Params {
        const Match3Game* game = nullptr; // finished; read only while the overlay is built
        bool newBest = false;
        std::function<void()> onRetry;
        std::function<void()> onLevels;
        std::function<void()> onNext; // a won level that is not the last one
    };

    // Covers the parent (the level page) and follows its size.
    Match3ResultOverlay(GameFeedback& feedback, Params params, QWidget* parent);

    [[nodiscard]] QWidget* card() const { return card_; }
    [[nodiscard]] QString headline() const { return headline_; }
    [[nodiscard]] QPushButton* mainButton() const { return main_; }
    [[nodiscard]] QList<QPushButton*> buttons() const;
    [[nodiscard]] M3StarsReveal* reveal() const { return reveal_; }
    [[nodiscard]] M3GemRain* rain() const { return rain_; }
    [[nodiscard]] bool showsNewBest() const { return newBestShown_; }
    [[nodiscard]] bool hasBonusLine() const { return bonusLine_; }
    [[nodiscard]] double entrance() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void place();

    M3GemArt art_;
    QWidget* card_ = nullptr;
    QString headline_;
    QPushButton* main_ = nullptr;
    M3StarsReveal* reveal_ = nullptr;
    M3GemRain* rain_ = nullptr;
    VeradAnimation* entrance_ = nullptr;
    bool newBestShown_ = false;
    bool bonusLine_ = false;
    bool started_ = false;
};

} // namespace kavo::match3
